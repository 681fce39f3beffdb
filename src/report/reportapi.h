#pragma once
// What the rest of the program calls to print, design, restore and export.
// Template N is the file programFolder() + "report/N.rmf"; its factory copy
// is "report0/N.rmf" among the program's own files (beside the executable or
// in the installed share folder).
#include "datasource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QWidget;

namespace sl {
class Dataset;
struct RMDBDataSet;
}

namespace rpt {

class DataSource;

// A dataset a template sees under a name ("RMDBDataSet1" ...), or rows the
// caller prepared (kept alive by the caller while the preview is open).
struct Binding {
    QString name;
    sl::Dataset *dataset = nullptr;
    const DataSource *rows = nullptr;
};

// The data module's five bridges as bindings.
QList<Binding> bridges();

// Preview template N with the given datasets (modal preview window). A
// missing template shows a message naming the file and offers to restore the
// factory copy. A template that reads a dataset not among `data` is refused
// with a warning naming it. Returns false when nothing was shown.
bool previewTemplate(const QString &name, const QList<Binding> &data, QWidget *parent = nullptr);
// The same with sources the caller made (rows held in memory); they must
// live until the call returns.
bool previewTemplateSources(const QString &name, const SourceSet &sources, QWidget *parent = nullptr);
// Template N laid out over the sources and written to a PDF file, without
// showing anything.
bool exportTemplatePdf(const QString &name, const SourceSet &sources, const QString &path, QString *error = nullptr);
// Open the designer on template N (modal); saving writes the template file.
bool designTemplate(const QString &name, const QList<Binding> &data, QWidget *parent = nullptr);
// Copy report0/N.rmf over report/N.rmf. With ask, first "是否恢复默认报表?".
// Shows "默认报表恢复完毕！ " or "请检查本系统的默认报表是否存在！ ".
bool restoreTemplate(const QString &name, bool ask);
// Copies every template missing from report/ out of report0/ (first start).
void installFactoryTemplates();

// Caption of one exported column: field name (matched in upper case) -> title.
struct Caption {
    QString field;
    QString title;
};

// The common workbook export: runs `query` (Jet SQL; ":p1" bound to p1 when
// given) through the scratch dataset AQKCSPXLS, asks for the file name,
// writes the heading row (captions replace matching field names) and one row
// per record, with the messages of the export. Returns the written file, or
// empty when cancelled or failed.
//
// With `options`: fields named in `hidden` stay out of the sheet (read only
// by `pictureFile`, or not for this operator's eyes); when `pictureFile` is
// set, a column "图片/PHOTO" after the first holds each record's picture
// (pictureFile(rows, row) names its file), at workbookPictureSettings(); the
// finishing message then counts the records whose picture is missing or
// damaged.
struct ExportOptions {
    QStringList hidden;
    std::function<QString(const DataSource &rows, int row)> pictureFile;
};
QString exportToWorkbook(const QString &query, const QString &p1, const QVector<Caption> &captions,
                         QWidget *parent = nullptr, const ExportOptions &options = {});

} // namespace rpt
