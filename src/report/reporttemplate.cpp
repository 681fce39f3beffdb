/*
 * Gives a page setup its page and printable sizes in millimetres, finds a template's first band of
 * a type, builds bands and text objects with per-type defaults, and maps band types to and from
 * file names and user captions. All three name functions scan the one kBandNames table, so a band
 * type missing from it gets an empty name and caption and cannot be read back from a file.
 */
#include "reporttemplate.h"

namespace rpt {

QSizeF paperSize(PaperSize paper, QSizeF custom)
{
    switch (paper) {
    case PaperSize::A4: return {210, 297};
    case PaperSize::A5: return {148, 210};
    case PaperSize::Letter: return {215.9, 279.4};
    case PaperSize::Custom: break;
    }
    // A Custom size that is null or has no area falls back to A4 portrait; for example a custom
    // (0, 297) gives 210 x 297.
    return custom.isValid() && !custom.isEmpty() ? custom : QSizeF(210, 297);
}

QSizeF PageSetup::pageSize() const
{
    const QSizeF s = paperSize(paper, customSize);
    // Landscape swaps width and height, so A5 landscape is 210 x 148.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

QSizeF PageSetup::printableSize() const
{
    const QSizeF s = pageSize();
    // Each side is clamped to at least 1 mm, so margins wider than the page never give a zero or
    // negative area; A4 portrait with 15 + 15 mm margins leaves 180 mm across.
    return {qMax(1.0, s.width() - leftMargin - rightMargin),
            qMax(1.0, s.height() - topMargin - bottomMargin)};
}

const Band *Template::band(BandType type) const
{
    for (const Band &b : bands)
        if (b.type == type) return &b;
    return nullptr;
}

Band *Template::band(BandType type)
{
    for (Band &b : bands)
        if (b.type == type) return &b;
    return nullptr;
}

Band makeBand(BandType type, double height, const QString &dataset)
{
    Band b;
    b.type = type;
    b.height = height;
    b.dataset = dataset;
    // A Data or Child band given no dataset iterates RMDBDataSet1.
    if ((type == BandType::Data || type == BandType::Child) && dataset.isEmpty())
        b.dataset = QStringLiteral("RMDBDataSet1");
    b.repeatOnNewPage = type == BandType::ColumnHeader;
    return b;
}

ReportObject makeText(const QRectF &geometry, const QString &text, Qt::Alignment align)
{
    ReportObject o;
    o.type = ObjectType::Text;
    o.geometry = geometry;
    o.text = text;
    o.alignment = align;
    return o;
}

namespace {
struct BandName {
    BandType type;
    const char *name;
    const char *caption;
};
const BandName kBandNames[] = {
    {BandType::ReportTitle, "title", "报表标题"},
    {BandType::PageHeader, "pageheader", "页眉"},
    {BandType::ColumnHeader, "columnheader", "栏目标题"},
    {BandType::GroupHeader, "groupheader", "分组头"},
    {BandType::Data, "data", "数据"},
    {BandType::Child, "child", "明细数据"},
    {BandType::GroupFooter, "groupfooter", "分组尾"},
    {BandType::Summary, "summary", "报表合计"},
    {BandType::PageFooter, "pagefooter", "页脚"},
};
} // namespace

QString bandTypeName(BandType type)
{
    for (const BandName &n : kBandNames)
        if (n.type == type) return QString::fromLatin1(n.name);
    return {};
}

bool bandTypeFromName(const QString &name, BandType *type)
{
    // Case-insensitive, so "PageHeader" in a file matches "pageheader"; *type is left untouched
    // when no row matches.
    for (const BandName &n : kBandNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *type = n.type;
            return true;
        }
    return false;
}

QString bandTypeCaption(BandType type)
{
    for (const BandName &n : kBandNames)
        if (n.type == type) return QString::fromUtf8(n.caption);
    return {};
}

} // namespace rpt
