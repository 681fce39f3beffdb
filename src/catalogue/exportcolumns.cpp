/*
 * Holds the fixed list of exportable sample columns and builds from it what the export window
 * needs: the fields an operator may tick, a SELECT whose names come only from that list, column
 * widths, the file name and the workbook itself. writeSampleWorkbook takes the rows the query
 * returned. When pictures are wanted it drops the category number and inserts a computed picture
 * column. It then passes headings, widths and text flags to the report library in the sheet's
 * column order.
 */
#include "exportcolumns.h"

#include "report/datasource.h"
#include "report/workbook.h"
#include "report/workbookpictures.h"

namespace sl {

namespace {
using R = ExportRight;
} // namespace

const QVector<ExportColumn> &exportColumns()
{
    // Order here is the order offered in the export list and the order fields reach the query; the
    // text flag keeps codes, phone numbers and barcodes from turning into numbers in the sheet.
    static const QVector<ExportColumn> columns = {
        {"gsbh", "公司编号", true, R::Anyone},      {"sphh", "货号", true, R::Anyone},
        {"spmc", "品名", false, R::Anyone},         {"name", "厂名", false, R::Trading},
        {"tel", "电话1", true, R::Trading},         {"movetel", "手机1", true, R::Trading},
        {"tel2", "电话2", true, R::Trading},        {"movetel2", "手机2", true, R::Trading},
        {"fax", "传真", true, R::Trading},          {"persondeal", "联系人", false, R::Trading},
        {"spbzxh", "包装方式", false, R::Anyone},   {"splb", "类别", true, R::Anyone},
        {"units", "单位", true, R::Anyone},         {"dj_j", "厂价", false, R::FactoryPrice},
        {"dj", "销售价", false, R::Anyone},         {"l", "外箱长", false, R::Anyone},
        {"w", "外箱宽", false, R::Anyone},          {"h", "外箱高", false, R::Anyone},
        {"l1", "产品长", false, R::Anyone},         {"w1", "产品宽", false, R::Anyone},
        {"h1", "产品高", false, R::Anyone},         {"spnh", "内盒个数", false, R::Anyone},
        {"sl_s", "每箱装量", false, R::Anyone},     {"spds", "PCS/DOZ", false, R::Anyone},
        {"spmz", "毛重", false, R::Anyone},         {"spzz", "净重", false, R::Anyone},
        {"sptj", "材积", false, R::Anyone},         {"barcode", "条形码", true, R::Anyone},
        {"spmc1", "英文品名", false, R::Anyone},    {"spbzxh1", "英文包装方式", false, R::Anyone},
        {"splb1", "英文类别", false, R::Anyone},    {"remark", "备注", false, R::Anyone},
    };
    return columns;
}

const ExportColumn *exportColumn(const QString &field)
{
    const QString f = field.trimmed();
    for (const ExportColumn &c : exportColumns())
        if (f.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

bool isPhotoField(const QString &field) { return field.trimmed().compare(QLatin1String(kPhotoField), Qt::CaseInsensitive) == 0; }

QStringList allowedExportFields(bool tradingRight, bool factoryPriceShown)
{
    QStringList out;
    for (const ExportColumn &c : exportColumns()) {
        if (c.right == R::Trading && !tradingRight) continue;
        // The factory price needs both the trading right and the price being shown; with the
        // trading right alone it is left out.
        if (c.right == R::FactoryPrice && !(tradingRight && factoryPriceShown)) continue;
        out << QLatin1String(c.field);
    }
    return out;
}

QString exportQuery(const QStringList &ticked, const QStringList &allowed)
{
    // gsbh is seeded first, so a ticked gsbh is skipped as a duplicate and the company code always
    // leads, which puts the picture column right after it.
    QStringList fields{QStringLiteral("gsbh")};
    bool photo = false;
    for (const QString &t : ticked) {
        // The photo tick is noted before the lookup because "photo" is not in the fixed list and
        // is otherwise dropped as unknown.
        if (isPhotoField(t)) photo = true;
        const ExportColumn *c = exportColumn(t);
        if (!c) continue;
        const QString f = QLatin1String(c->field);
        // Example: ticked {"SPMC", "dj_j", "spmc"} with dj_j not allowed gives "SELECT gsbh,spmc
        // from ..."; the name is spelled as the list has it, and the repeat is skipped.
        if (!allowed.contains(f) || fields.contains(f)) continue;
        fields << f;
    }
    if (photo) fields << QStringLiteral("a.splbh");
    return QStringLiteral("SELECT ") + fields.join(QLatin1Char(',')) +
           QStringLiteral(" from product a,provider b where a.pvintno=b.intno and szbj=true order by sptime");
}

double exportColumnWidth(const QString &field)
{
    const QString f = field.trimmed().toLower();
    if (f == QLatin1String("spmc")) return 18;
    if (f == QLatin1String("units")) return 4;
    if (f == QLatin1String("movetel")) return 12;
    return 0;
}

QString workbookFileName(const QString &chosen)
{
    QString name = chosen.trimmed();
    if (!name.isEmpty() && !name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) name += QStringLiteral(".xlsx");
    return name;
}

bool writeSampleWorkbook(const QString &path, const rpt::DataSource &data, QString *error,
                         const PictureFile &pictureFile, int *missingPictures)
{
    QVector<rpt::ColumnView::Column> columns;
    const QStringList names = data.fieldNames();
    for (int f = 0; f < names.size(); ++f) {
        // splbh came along only to name picture files, so it stays off the sheet when pictures are
        // written.
        if (pictureFile && names[f].compare(QLatin1String("splbh"), Qt::CaseInsensitive) == 0) continue;
        columns.append({names[f], f, {}, rpt::FieldKind::Text});
    }
    rpt::TableLayout layout;
    if (pictureFile) {
        const rpt::PictureSettings settings = rpt::workbookPictureSettings();
        // Index 1 places the picture right after gsbh; with no data columns at all, qMin gives 0.
        layout.pictureColumn = qMin(1, int(columns.size()));
        layout.pictureHeightMm = settings.heightMm;
        layout.pictureQuality = settings.quality;
        // Field index -1 marks a computed column whose cell is the picture path for the row; data
        // and pictureFile are captured by reference and must outlive the write below.
        columns.insert(layout.pictureColumn, {QString::fromUtf8(kPhotoCaption), -1,
                                              [&data, &pictureFile](int row) { return QVariant(pictureFile(data, row)); },
                                              rpt::FieldKind::Text});
    }
    const rpt::ColumnView sheet(data, columns);
    const QStringList fields = sheet.fieldNames();
    QStringList headings;
    layout.borders = true;
    layout.headingHeight = kExportHeadingHeight;
    layout.freezeAndFilter = false;
    for (const QString &f : fields) {
        const ExportColumn *known = exportColumn(f);
        // A field not in the fixed list keeps its own name as heading and gets width 0 and a
        // non-text cell.
        headings << (known ? QString::fromUtf8(known->caption) : f);
        layout.widths << exportColumnWidth(f);
        // Codes, phone numbers and barcodes stay text ("0000000000000" keeps
        // its zeros); stored numbers are numbers.
        layout.textColumns << (known && known->text);
    }
    rpt::TableResult result;
    const bool ok = rpt::writeTableWorkbook(path, headings, sheet, layout, {}, error, &result);
    if (missingPictures) *missingPictures = result.picturesMissing;
    return ok;
}

} // namespace sl
