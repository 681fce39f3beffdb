/*
 * Builds the quotation workbook a buyer receives. loadBuyerSheet collects the company row, the
 * number formats from the data settings, the quotation header and its lines with their picture
 * files into a BuyerSheet. writeBuyerSheet lays that out with libxlsxwriter on one worksheet: the
 * heading block in rows 0 to 6, the column headings at kBuyerHeadingRow, then one row per line,
 * each with its picture fitted and centred in the photo cell. The workbook is written to a hidden
 * temporary file beside the target, which is renamed onto the target only when every call has
 * succeeded.
 */
#include "buyersheet.h"

#include "catalogue/picturestore.h"
#include "data/database.h"
#include "documentrows.h"
#include "linemodel.h"
#include "report/workbookpictures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace sl {

using documents::Row;
using documents::kSkipCarriedForwardSql;

// The texts must stay in BuyerColumn order, because the writer puts headings[c] in column c. A
// blank currency shows as RMB: "" gives "UNIT PRICE (RMB)" and " USD " gives "UNIT PRICE (USD)".
QStringList buyerSheetHeadings(const QString &currency)
{
    return {QStringLiteral("NO."),
            QStringLiteral("PHOTO"),
            kItemNoHeading,
            QStringLiteral("DESCRIPTION"),
            QStringLiteral("中文品名"),
            QStringLiteral("PACKING"),
            QStringLiteral("QTY/CTN (PCS)"),
            QStringLiteral("CARTON SIZE (CM)"),
            QStringLiteral("CBM"),
            QStringLiteral("G.W. (KG)"),
            QStringLiteral("N.W. (KG)"),
            QStringLiteral("UNIT PRICE (%1)").arg(currency.trimmed().isEmpty() ? QStringLiteral("RMB") : currency.trimmed()),
            kOrderQtyHeading,
            kRemarkHeading};
}

QString excelNumberFormat(const QString &format, const QString &fallback)
{
    // Only plain digit patterns pass, such as "0", "0.000" or "#,##0.00". Anything else, including
    // "0%" and empty text, returns the fallback. Every trailing dot is chopped, so "0.00." becomes
    // "0.00", while "." becomes empty and then fails the pattern.
    QString f = format.trimmed();
    // "0." shows whole numbers with a dot in Excel: the dot goes.
    while (f.endsWith('.')) f.chop(1);
    static const QRegularExpression plain(QStringLiteral("^[#,0]*0(\\.[0#]+)?$"));
    return plain.match(f).hasMatch() ? f : fallback;
}

BuyerSheet loadBuyerSheet(Database &db, const QString &intno)
{
    BuyerSheet s;
    // Only the first company row is read. With an empty table the name, address and contact stay
    // empty and no logo is drawn.
    const ResultSet company = db.query(QStringLiteral("SELECT * from company"));
    if (!company.rows.isEmpty()) {
        const Row c(company, 0);
        // Each of the name and the address prefers its "1" column and falls back to the plain
        // column when that is blank.
        s.companyName = c.text(QStringLiteral("name1")).trimmed();
        if (s.companyName.isEmpty()) s.companyName = c.text(QStringLiteral("name")).trimmed();
        s.address = c.text(QStringLiteral("addr1")).trimmed();
        if (s.address.isEmpty()) s.address = c.text(QStringLiteral("addr")).trimmed();
        s.phone = c.text(QStringLiteral("tel1")).trimmed();
        s.fax = c.text(QStringLiteral("fax")).trimmed();
        s.email = c.text(QStringLiteral("email")).trimmed();
        s.logo = c.value(QStringLiteral("pic")).toByteArray();
    }
    const ResultSet config = db.query(QStringLiteral("SELECT * from config"));
    QString picpath;
    if (!config.rows.isEmpty()) {
        const Row c(config, 0);
        // A stored format that is not a plain pattern keeps the BuyerSheet default. For example,
        // "0." becomes "0", but "abc" leaves the price at "0.00".
        s.priceFormat = excelNumberFormat(c.text(QStringLiteral("priceformat")), s.priceFormat);
        s.quantityFormat = excelNumberFormat(c.text(QStringLiteral("qtyformat")), s.quantityFormat);
        s.volumeFormat = excelNumberFormat(c.text(QStringLiteral("qtypformat")), s.volumeFormat);
        s.weightFormat = excelNumberFormat(c.text(QStringLiteral("weightformat")), s.weightFormat);
        // Stays empty when config has no row; the picture folders are then worked out from an
        // empty path.
        picpath = c.text(QStringLiteral("picpath"));
    }
    const ResultSet header = db.query(QStringLiteral("SELECT * from bjlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    // Set before the header is looked up, so the sheet carries the asked number even when bjlist
    // has no such row.
    s.quotation = intno;
    if (!header.rows.isEmpty()) {
        const Row h(header, 0);
        s.customer = h.text(QStringLiteral("custname")).trimmed();
        s.date = documents::dateOf(h.value(QStringLiteral("billdate")));
        s.currency = h.text(QStringLiteral("hbzl")).trimmed();
        s.terms = h.text(QStringLiteral("trademeans")).trimmed();
        s.port = h.text(QStringLiteral("bgport")).trimmed();
    }
    const catalogue::PictureFolders folders = catalogue::pictureFolders(picpath);
    // Carried-forward lines are left out by the shared SQL condition. Ordering by intno puts the
    // sheet rows in the lines' order.
    const ResultSet lines = db.query(QStringLiteral("SELECT * from bjdetail where (") + kSkipCarriedForwardSql +
                                         QStringLiteral(") and (mainintno=:p1) order by intno"),
                                     {{QStringLiteral("p1"), intno}});
    for (int r = 0; r < lines.rows.size(); ++r) {
        const Row l(lines, r);
        BuyerSheetLine line;
        line.itemNo = l.text(QStringLiteral("gsbh")).trimmed();
        line.description = l.text(QStringLiteral("spmc1")).trimmed();
        line.chinese = l.text(QStringLiteral("spmc")).trimmed();
        line.packing = l.text(QStringLiteral("spbzxh1")).trimmed();
        // English packing first, the Chinese packing when the English is blank.
        if (line.packing.isEmpty()) line.packing = l.text(QStringLiteral("spbzxh")).trimmed();
        line.qtyPerCarton = l.number(QStringLiteral("sl_s"));
        line.l = l.number(QStringLiteral("l"));
        line.w = l.number(QStringLiteral("w"));
        line.h = l.number(QStringLiteral("h"));
        line.cbm = l.number(QStringLiteral("sptj"));
        line.grossWeight = l.number(QStringLiteral("spmz"));
        line.netWeight = l.number(QStringLiteral("spzz"));
        line.price = l.number(QStringLiteral("dj"));
        // Only the path is kept here. Whether the file exists or can be read is found out at write
        // time through readFile.
        line.pictureFile = catalogue::pictureToShow(folders, line.itemNo, l.text(QStringLiteral("splbh"))).path;
        s.lines << line;
    }
    return s;
}

namespace {

QByteArray utf8(const QString &s) { return s.toUtf8(); }

// Uses one decimal and drops ".0": 45 gives "45" and 12.5 gives "12.5".
QString number(double v)
{
    QString t = QString::number(v, 'f', 1);
    if (t.endsWith(QLatin1String(".0"))) t.chop(2);
    return t;
}

// Returns empty bytes for an empty path, a file over 64 MiB or one that cannot be opened. The
// writer counts such a line as missing when no picture results.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || f.size() > 64 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

// On success *missingPictures is set. On failure it is left untouched and *error holds the first
// failure met.
bool writeBuyerSheet(const QString &path, const BuyerSheet &s, double pictureHeightMm, int pictureQuality,
                     QString *error, int *missingPictures)
{
    const QFileInfo fi(path);
    // Example: for "/out/q.xlsx" the temporary file is "/out/.q.xlsx.<8 chars>.tmp", using the
    // first eight characters of a fresh UUID. Being in the same folder lets the final rename stay
    // on one file system.
    const QString temp =
        fi.absolutePath() + "/." + fi.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
    // Removes the temporary file on every return, including early ones, until keep is set after
    // the rename.
    struct Remove {
        QString path;
        bool keep = false;
        ~Remove()
        {
            if (!keep) QFile::remove(path);
        }
    } cleanup{temp};

    // If the workbook cannot be created, nothing has been written and the guard removes nothing
    // that exists.
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb) {
        if (error) *error = QStringLiteral("不能建立 %1").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, utf8(kBuyerSheetName).constData());

    // Each call adds a new format to the workbook. All of them use Arial and are centred
    // vertically.
    auto format = [&](bool bold, double size, bool border, bool wrap, uint8_t align) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, size);
        if (bold) format_set_bold(f);
        if (border) format_set_border(f, LXW_BORDER_THIN);
        if (wrap) format_set_text_wrap(f);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        return f;
    };
    lxw_format *companyFmt = format(true, 16, false, false, LXW_ALIGN_LEFT);
    lxw_format *plainFmt = format(false, 10, false, false, LXW_ALIGN_LEFT);
    lxw_format *labelFmt = format(true, 10, false, false, LXW_ALIGN_LEFT);
    lxw_format *titleFmt = format(true, 14, false, false, LXW_ALIGN_CENTER);
    lxw_format *dateFmt = format(false, 10, false, false, LXW_ALIGN_LEFT);
    format_set_num_format(dateFmt, "yyyy-mm-dd");
    lxw_format *headingFmt = format(true, 9, true, true, LXW_ALIGN_CENTER);
    format_set_bg_color(headingFmt, 0xD9E1F2);
    format_set_pattern(headingFmt, LXW_PATTERN_SOLID);
    lxw_format *textFmt = format(false, 9, true, true, LXW_ALIGN_LEFT);
    lxw_format *centreFmt = format(false, 9, true, true, LXW_ALIGN_CENTER);
    auto numberFmt = [&](const QString &numFormat) {
        lxw_format *f = format(false, 9, true, false, LXW_ALIGN_RIGHT);
        format_set_num_format(f, utf8(numFormat).constData());
        return f;
    };
    lxw_format *qtyFmt = numberFmt(s.quantityFormat);
    lxw_format *cbmFmt = numberFmt(s.volumeFormat);
    lxw_format *weightFmt = numberFmt(s.weightFormat);
    lxw_format *priceFmt = numberFmt(s.priceFormat);
    // The "0" number format shows typed cartons as whole numbers in the buyer's yellow cells.
    lxw_format *inputFmt = format(false, 10, true, true, LXW_ALIGN_CENTER); // the buyer's columns
    format_set_bg_color(inputFmt, 0xFFF2CC);
    format_set_pattern(inputFmt, LXW_PATTERN_SOLID);
    format_set_num_format(inputFmt, "0");

    // Columns: the picture column fits a 4:3 picture of the chosen height.
    const double rowPoints = pictureHeightMm * 72 / 25.4;
    // A height in millimetres becomes points (mm × 72 / 25.4; for example 40 mm gives about 113.4
    // points) and then the row's pixel height. The photo column is given the width of a 4:3
    // picture of that height.
    const int cellHeight = rpt::rowPixels(rowPoints);
    const double photoWidth = rpt::columnWidthForPixels(cellHeight * 4 / 3);
    const int cellWidth = rpt::columnPixels(photoWidth);
    // Fourteen widths, one for each BuyerColumn up to BcCount.
    const double widths[BcCount] = {5, photoWidth, 14, 28, 18, 14, 9, 15, 8, 8, 8, 11, 12, 18};
    for (int c = 0; c < BcCount; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);

    std::vector<QByteArray> pictures; // alive until the workbook is closed
    pictures.reserve(size_t(s.lines.size()) + 1);
    bool ok = true;
    // Only the first failure is kept in *error. Once ok is false, the line loop stops.
    auto check = [&](lxw_error rc) {
        if (rc != LXW_NO_ERROR && ok) {
            ok = false;
            if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        }
    };

    // The heading block: logo, company, title, quotation details.
    check(worksheet_set_row(ws, 0, 42, nullptr));
    if (!s.logo.isEmpty()) {
        // The logo may span column 0 and the photo column, 4 pixels smaller each way than row 0's
        // 42 points, and is placed 2 pixels in from the corner.
        const QSize box(rpt::columnPixels(widths[0]) + cellWidth - 4, rpt::rowPixels(42) - 4);
        const rpt::CellPicture logo = rpt::cellPicture(s.logo, box, 90);
        if (!logo.isNull()) {
            pictures.push_back(logo.bytes);
            rpt::placePicture(ws, 0, 0, pictures.back(), logo.size, QSizeF(logo.size), QPoint(2, 2));
        }
    }
    // The company, address and contact rows run from the item-number column to the remark column,
    // beside the logo.
    check(worksheet_merge_range(ws, 0, BcItemNo, 0, BcRemark, utf8(s.companyName).constData(), companyFmt));
    check(worksheet_merge_range(ws, 1, BcItemNo, 1, BcRemark, utf8(s.address).constData(), plainFmt));
    QStringList contact;
    if (!s.phone.isEmpty()) contact << QStringLiteral("TEL: ") + s.phone;
    if (!s.fax.isEmpty()) contact << QStringLiteral("FAX: ") + s.fax;
    if (!s.email.isEmpty()) contact << QStringLiteral("E-MAIL: ") + s.email;
    check(worksheet_merge_range(ws, 2, BcItemNo, 2, BcRemark, utf8(contact.join(QStringLiteral("    "))).constData(), plainFmt));
    check(worksheet_set_row(ws, 3, 24, nullptr));
    check(worksheet_merge_range(ws, 3, 0, 3, BcRemark, "QUOTATION", titleFmt));
    // The label takes two columns and the value the next three. For example, labelled(4, 0, …)
    // merges columns 0 to 1 and 2 to 4 of row 4.
    auto labelled = [&](int row, int col, const QString &label, const QString &value) {
        check(worksheet_merge_range(ws, row, col, row, col + 1, utf8(label).constData(), labelFmt));
        check(worksheet_merge_range(ws, row, col + 2, row, col + 4, utf8(value).constData(), plainFmt));
    };
    labelled(4, 0, kQuotationNoLabel, s.quotation);
    labelled(5, 0, QStringLiteral("CUSTOMER:"), s.customer);
    labelled(6, 0, QStringLiteral("TERMS:"), s.port.isEmpty() ? s.terms : s.terms + QLatin1Char(' ') + s.port);
    check(worksheet_merge_range(ws, 4, BcCartonSize, 4, BcCbm, "DATE:", labelFmt));
    // The date range is merged empty first, so it has its format even without a date. A valid date
    // then goes into its first cell as a real Excel date.
    check(worksheet_merge_range(ws, 4, BcGrossWeight, 4, BcUnitPrice, "", dateFmt));
    if (s.date.isValid()) {
        lxw_datetime d{};
        d.year = s.date.year();
        d.month = s.date.month();
        d.day = s.date.day();
        check(worksheet_write_datetime(ws, 4, BcGrossWeight, &d, dateFmt));
    }
    labelled(5, BcCartonSize, QStringLiteral("CURRENCY:"), s.currency);

    // The column headings, frozen and printed on every page.
    check(worksheet_set_row(ws, kBuyerHeadingRow, 30, nullptr));
    const QStringList headings = buyerSheetHeadings(s.currency);
    for (int c = 0; c < BcCount; ++c)
        check(worksheet_write_string(ws, kBuyerHeadingRow, c, utf8(headings[c]).constData(), headingFmt));

    int missing = 0;
    constexpr int kMargin = 2;
    const QSize box(cellWidth - 2 * kMargin, cellHeight - 2 * kMargin);
    // Line i goes in row kBuyerHeadingRow + 1 + i, so the first line is row 9.
    for (int i = 0; i < s.lines.size() && ok; ++i) {
        const BuyerSheetLine &l = s.lines[i];
        const int r = kBuyerHeadingRow + 1 + i;
        check(worksheet_set_row(ws, r, rowPoints, nullptr));
        check(worksheet_write_number(ws, r, BcNo, i + 1, centreFmt));
        // The photo cell is written blank with a bordered format, so it looks the same whether or
        // not a picture is placed over it.
        check(worksheet_write_blank(ws, r, BcPhoto, centreFmt));
        const rpt::CellPicture pic = rpt::cellPicture(readFile(l.pictureFile), box, pictureQuality);
        if (pic.isNull()) {
            ++missing;
        } else {
            pictures.push_back(pic.bytes);
            // Centres the picture in the cell. For example, a 150-pixel-wide picture in a
            // 160-pixel cell gets a horizontal offset of 5.
            const QPoint offset((cellWidth - pic.size.width()) / 2, (cellHeight - pic.size.height()) / 2);
            if (!rpt::placePicture(ws, r, BcPhoto, pictures.back(), pic.size, QSizeF(pic.size), offset)) {
                ok = false;
                if (error) *error = QStringLiteral("不能放入图片");
            }
        }
        check(worksheet_write_string(ws, r, BcItemNo, utf8(l.itemNo).constData(), centreFmt));
        check(worksheet_write_string(ws, r, BcDescription, utf8(l.description).constData(), textFmt));
        check(worksheet_write_string(ws, r, BcChinese, utf8(l.chinese).constData(), textFmt));
        check(worksheet_write_string(ws, r, BcPacking, utf8(l.packing).constData(), textFmt));
        check(worksheet_write_number(ws, r, BcQtyPerCarton, l.qtyPerCarton, qtyFmt));
        // The carton size is left blank only when all three sides are zero; otherwise it reads
        // like "60×40×35".
        const QString size = l.l || l.w || l.h
                                 ? QStringLiteral("%1×%2×%3").arg(number(l.l), number(l.w), number(l.h))
                                 : QString();
        check(worksheet_write_string(ws, r, BcCartonSize, utf8(size).constData(), centreFmt));
        check(worksheet_write_number(ws, r, BcCbm, l.cbm, cbmFmt));
        check(worksheet_write_number(ws, r, BcGrossWeight, l.grossWeight, weightFmt));
        check(worksheet_write_number(ws, r, BcNetWeight, l.netWeight, weightFmt));
        check(worksheet_write_number(ws, r, BcUnitPrice, l.price, priceFmt));
        // The order quantity and remark cells are left empty in the input format for the buyer to
        // fill in.
        check(worksheet_write_blank(ws, r, BcOrderQty, inputFmt));
        check(worksheet_write_blank(ws, r, BcRemark, inputFmt));
    }
    // The last data row, used for the print area. For example, 3 lines take rows 9 to 11, so
    // lastRow is 11.
    const int lastRow = kBuyerHeadingRow + int(s.lines.size());

    // A4 landscape, one page wide, headings on every page.
    worksheet_freeze_panes(ws, kBuyerHeadingRow + 1, 0);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
    worksheet_repeat_rows(ws, kBuyerHeadingRow, kBuyerHeadingRow);
    worksheet_print_area(ws, 0, 0, lxw_row_t(lastRow), BcRemark);

    // Closing writes the file. Its error counts only if no earlier call failed, so the first cause
    // stays in *error.
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR && ok) {
        ok = false;
        if (error) *error = QString::fromUtf8(lxw_strerror(closed));
    }
    if (!ok) return false;
    // The finished workbook replaces the target only after close has succeeded.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error) *error = QStringLiteral("不能写入 %1").arg(path);
        return false;
    }
    // From here on, the renamed file must not be removed.
    cleanup.keep = true;
    if (missingPictures) *missingPictures = missing;
    return true;
}

} // namespace sl
