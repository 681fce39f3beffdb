/*
 * Provides the lookups that the designer's panels and band captions share. One function gives a
 * caption for a few known dataset names and feeds band labels, which join a band's type caption
 * with its dataset, group expression and name. A single ordered list of band types also sets
 * sorting order, default heights and caption-bar colours. Fixed colour and display-format lists
 * are each built once and returned by reference, and one function stops the panel buttons from
 * reacting to Enter.
 */
#include "designer_util.h"

#include <QPushButton>
#include <QWidget>

namespace rpt::designer {

// Compares the name case-insensitively against the five fixed entries, one after another. An
// unknown or empty name returns an empty string, which bandLabel checks so it can leave out the
// parenthesised caption.
QString sourceCaption(const QString &name)
{
    static const struct {
        const char *name;
        const char *caption;
    } known[] = {
        {"RMDBDataSet1", "明细行"},
        {"RMDBDataSet2", "表头"},
        {"RMDBDataSet3", "公司资料"},
        {"RMDBDataSet4", "系统设置"},
        {"RMDBDataSet5", "附加数据"},
    };
    for (const auto &k : known)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(k.caption);
    return {};
}

// Example: a Data band with dataset "RMDBDataSet2" and name "b1" gives the type caption, two
// spaces, "RMDBDataSet2", " (" plus that dataset's caption plus ")", then two spaces and "b1". A
// group header adds its expression after a fixed prefix. Other types add only the name.
QString bandLabel(const Band &band)
{
    QString s = bandTypeCaption(band.type);
    switch (band.type) {
    case BandType::Data:
    case BandType::Child:
        if (!band.dataset.isEmpty()) {
            s += QStringLiteral("  ") + band.dataset;
            const QString c = sourceCaption(band.dataset);
            if (!c.isEmpty()) s += QStringLiteral(" (") + c + ')';
        }
        break;
    case BandType::GroupHeader:
        if (!band.expression.isEmpty()) s += QStringLiteral("  按 ") + band.expression;
        break;
    default: break;
    }
    if (!band.name.isEmpty()) s += QStringLiteral("  ") + band.name;
    return s;
}

// The order of this list is the layout order of bands, and bandOrder reads positions from it, so
// reordering it changes how bands sort.
QList<BandType> allBandTypes()
{
    return {BandType::ReportTitle, BandType::PageHeader, BandType::ColumnHeader,
            BandType::GroupHeader, BandType::Data,       BandType::Child,
            BandType::GroupFooter, BandType::Summary,    BandType::PageFooter};
}

// Rebuilds the list on each call. ReportTitle gives 0 and PageFooter gives 8, and a type missing
// from the list would give -1 from indexOf.
int bandOrder(BandType type) { return int(allBandTypes().indexOf(type)); }

double defaultBandHeight(BandType type)
{
    switch (type) {
    case BandType::ReportTitle: return 15;
    case BandType::PageHeader: return 12;
    case BandType::ColumnHeader: return 8;
    case BandType::GroupHeader: return 8;
    case BandType::Data: return 7;
    case BandType::Child: return 7;
    case BandType::GroupFooter: return 8;
    case BandType::Summary: return 10;
    case BandType::PageFooter: return 8;
    }
    // Reached only for a value outside the enumerators handled by the switch.
    return 8;
}

// Types fall into three colour groups: title and header bands, data and child bands, and footer
// and summary bands. Light gray is returned only for an unlisted value.
QColor bandColor(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
    case BandType::PageHeader:
    case BandType::ColumnHeader:
    case BandType::GroupHeader: return QColor(0xd6, 0xe4, 0xf5);
    case BandType::Data:
    case BandType::Child: return QColor(0xfb, 0xef, 0xc6);
    case BandType::GroupFooter:
    case BandType::Summary:
    case BandType::PageFooter: return QColor(0xd9, 0xef, 0xdc);
    }
    return Qt::lightGray;
}

// Function-local statics are built once, on first call, and the returned reference stays valid for
// the rest of the program. The first entry's invalid QColor marks transparency.
const QList<NamedColor> &backgroundColors()
{
    static const QList<NamedColor> list = {
        {QStringLiteral("透明"), QColor()},
        {QStringLiteral("白色"), QColor(Qt::white)},
        {QStringLiteral("浅灰"), QColor(0xe8, 0xe8, 0xe8)},
        {QStringLiteral("灰色"), QColor(0xc0, 0xc0, 0xc0)},
        {QStringLiteral("浅黄"), QColor(0xff, 0xf5, 0xc0)},
        {QStringLiteral("浅蓝"), QColor(0xd8, 0xe8, 0xff)},
        {QStringLiteral("浅绿"), QColor(0xdc, 0xf5, 0xdc)},
        {QStringLiteral("黑色"), QColor(Qt::black)},
    };
    return list;
}

const QList<NamedColor> &textColors()
{
    static const QList<NamedColor> list = {
        {QStringLiteral("黑色"), QColor(Qt::black)},
        {QStringLiteral("深灰"), QColor(0x55, 0x55, 0x55)},
        {QStringLiteral("红色"), QColor(Qt::red)},
        {QStringLiteral("蓝色"), QColor(Qt::blue)},
        {QStringLiteral("深蓝"), QColor(0x00, 0x00, 0x80)},
        {QStringLiteral("绿色"), QColor(0x00, 0x80, 0x00)},
        {QStringLiteral("白色"), QColor(Qt::white)},
    };
    return list;
}

// The format strings are stored exactly as shown in the captions. The first entry carries an empty
// format.
const QList<NamedFormat> &displayFormats()
{
    static const QList<NamedFormat> list = {
        {QStringLiteral("(原样)"), QString()},
        {QStringLiteral("整数  0."), QStringLiteral("0.")},
        {QStringLiteral("两位小数  0.00"), QStringLiteral("0.00")},
        {QStringLiteral("千分位两位小数  0,.00"), QStringLiteral("0,.00")},
        {QStringLiteral("三位小数  0.000"), QStringLiteral("0.000")},
        {QStringLiteral("日期  yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("日期  yy-mm-dd"), QStringLiteral("yy-mm-dd")},
    };
    return list;
}

// findChildren searches recursively, so buttons inside nested group boxes are covered as well.
// Buttons created after this call keep their default behaviour.
void noAutoDefault(QWidget *root)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace rpt::designer
