#pragma once
// Layout: template + data -> document. Pure: reads the sources, touches no
// widgets and no files except the pictures that image objects name.
//
// Page flow: report title (first page), page header, column header (again on
// every page the data continues on), group headers, one data band per row of
// its source with its child bands, group footers, summary; the page footer
// sits at the bottom margin. A band never splits across pages; a group
// header that keeps together moves to the next page with its first row.
// Texts that print PAGE or PAGES are filled in once all pages are known.
#include "datasource.h"
#include "document.h"
#include "reporttemplate.h"

#include <QDate>

namespace rpt {

struct LayoutOptions {
    QDate today = QDate::currentDate();
    QString baseFolder;        // relative picture paths start here
    double imageDpi = 200;     // pictures are decoded at most at this resolution
};

Document layoutReport(const Template &tmpl, const SourceSet &sources, const LayoutOptions &options = {});

// Problems a template has against these sources (unknown fields, broken
// expressions), one line each; for the designer and for tests.
QStringList checkTemplate(const Template &tmpl, const SourceSet &sources);

// The datasets the template reads that are not among the sources (a data
// band's dataset also when bound to nothing), each once. A report with any
// would print its expressions as text: the preview refuses it.
QStringList unboundDatasets(const Template &tmpl, const SourceSet &sources);

} // namespace rpt
