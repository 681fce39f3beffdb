#pragma once
// Small helpers the designer's parts share.
#include "reporttemplate.h"

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace rpt::designer {

// What each bound dataset usually carries, shown beside its name.
QString sourceCaption(const QString &name);
// "数据  RMDBDataSet1", "分组头  [khbh]" ... for the band's caption bar.
QString bandLabel(const Band &band);
// Where a band of this type goes among the others (report title first,
// page footer last).
int bandOrder(BandType type);
double defaultBandHeight(BandType type);
QList<BandType> allBandTypes();
// Caption bar colour: headers, data, footers.
QColor bandColor(BandType type);

// Background colours offered in the property panel: caption and colour
// (invalid = transparent).
struct NamedColor {
    QString caption;
    QColor color;
};
const QList<NamedColor> &backgroundColors();
const QList<NamedColor> &textColors();

// Display formats offered for numbers and dates, with a caption each.
struct NamedFormat {
    QString caption;
    QString format;
};
const QList<NamedFormat> &displayFormats();

// Turns off autoDefault on every push button below `root`, so Enter in the
// panels never triggers a button of the dialog.
void noAutoDefault(QWidget *root);

} // namespace rpt::designer
