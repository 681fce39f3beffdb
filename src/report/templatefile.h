#pragma once
// The template file (.rmf): versioned XML.
//
//   <report version="1" title="厂家资料">
//     <page paper="A4" orientation="landscape" left="10" top="10" right="10" bottom="10"/>
//     <band type="data" height="7" dataset="RMDBDataSet1">
//       <text x="0" y="0" w="20" h="7" frame="ltrb" wrap="1" cangrow="1">[id]</text>
//       (shrink="1": a text too large for its box prints smaller)
//     </band>
//   </report>
#include "reporttemplate.h"

#include "data/errors.h"

#include <QByteArray>
#include <QString>

namespace rpt {

// A template that cannot be read (broken XML, newer format, unknown band).
class TemplateError : public sl::Error {
    using sl::Error::Error;
};

Template readTemplate(const QByteArray &xml);       // throws TemplateError
QByteArray writeTemplate(const Template &t);

// Files. load throws sl::FileOpenError or TemplateError; save writes through a
// temporary file, so a failed save leaves the old template intact.
Template loadTemplateFile(const QString &path);
void saveTemplateFile(const QString &path, const Template &t);

} // namespace rpt
