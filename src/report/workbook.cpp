/*
 * Writes xlsx workbooks with libxlsxwriter in two ways: a table of rows from a DataSource, and a
 * laid-out Document whose printed items are placed on a grid of cells made from their edges. Both
 * write to a temporary file beside the target, held by TempTarget. That file is renamed onto the
 * target only when every write and workbook_close succeed; otherwise it is removed when TempTarget
 * goes out of scope. numberText turns number texts into numeric cells whose formats show the same
 * digits. Picture bytes are kept in vectors until the workbook is closed.
 */
#include "workbook.h"

#include "render.h"
#include "workbookpictures.h"

#include "data/formats.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace rpt {

namespace {

// A temporary name beside the target; removed again unless committed.
class TempTarget {
public:
    // For "/out/a.xlsx" the temporary file is "/out/.a.xlsx.<8 UUID characters>.tmp", hidden and
    // in the same folder as the target.
    explicit TempTarget(const QString &path) : m_path(path)
    {
        const QFileInfo fi(path);
        m_temp = fi.absolutePath() + "/." + fi.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
    }
    // Unless commit succeeded, the temporary file is removed, so early returns and failed writes
    // leave no stray file behind.
    ~TempTarget()
    {
        if (!m_done) QFile::remove(m_temp);
    }
    // The name is in the local 8-bit encoding, which is what workbook_new and std::rename take.
    QByteArray tempName() const { return QFile::encodeName(m_temp); }
    bool commit(QString *error)
    {
        // rename() replaces an existing file in one step.
        if (std::rename(tempName().constData(), QFile::encodeName(m_path).constData()) != 0) {
            if (error) *error = QStringLiteral("不能写入 %1").arg(m_path);
            return false;
        }
        m_done = true;
        return true;
    }

private:
    QString m_path, m_temp;
    bool m_done = false;
};

QByteArray utf8(const QString &s) { return s.toUtf8(); }

// workbook_close writes the file to disk, so write errors first appear here. The error text is set
// only when the caller passes somewhere to put it.
bool closeWorkbook(lxw_workbook *wb, QString *error)
{
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

lxw_datetime toLxw(const QVariant &v)
{
    // A plain date becomes midnight of that day; any other value is read as a date-time.
    const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second();
    return d;
}

// Excel's spelling of the program's date format ("yyyy-mm-dd").
QString excelDateFormat()
{
    // The program's format is lowercased, and '-' and '/' become its separator: "yyyy/MM/dd" with
    // separator '.' gives "yyyy.mm.dd". An empty format falls back to "yyyy-mm-dd".
    QString f = sl::shortDateFormat().toLower();
    const QChar sep = sl::dateSeparator();
    f.replace('-', sep).replace('/', sep);
    return f.isEmpty() ? QStringLiteral("yyyy-mm-dd") : f;
}

// "1234", "-12.50", "1,234.50": written as numbers showing the same text.
bool numberText(const QString &t, double *value, QString *format)
{
    // An optional minus, then either digits grouped by commas in threes, a lone 0, or up to 15
    // digits with no leading zero, then an optional fraction. "0123" and "1,23" do not match and
    // stay text. Capture 4 holds the decimals.
    static const QRegularExpression re(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|0|[1-9]\\d{0,14})(\\.(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) return false;
    QString plain = t;
    // The value is read from the text without its commas: "1,234.50" gives 1234.5.
    plain.remove(',');
    bool ok = false;
    *value = plain.toDouble(&ok);
    // The format keeps grouping and decimals: "1,234.50" gives "#,##0.00", "-12.5" gives "0.0",
    // and "1234" gives "0".
    const int decimals = m.captured(4).size();
    *format = QString(t.contains(',') ? "#,##0" : "0") + (decimals ? "." + QString(decimals, '0') : QString());
    return ok;
}

} // namespace

// Characters from U+2E80 up count 2.1 and all others 1.1, so "厂家" is 4.2 and "id" is 2.2.
double columnWidthFor(const QString &text)
{
    double w = 0;
    for (const QChar c : text) w += c.unicode() >= 0x2E80 ? 2.1 : 1.1;
    return w;
}

bool writeTableWorkbook(const QString &path, const QStringList &headings, const DataSource &data,
                        const Progress &progress, QString *error)
{
    return writeTableWorkbook(path, headings, data, TableLayout{}, progress, error);
}

namespace {

// The bytes of a picture cell's file: the value itself, or the file a text
// names. Empty when there is none or it cannot be read.
QByteArray pictureBytes(const QVariant &v)
{
    // Bytes are used as they are; any other value is trimmed and read as a file name.
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    const QString file = v.toString().trimmed();
    if (file.isEmpty()) return {};
    QFile f(file);
    constexpr qint64 kLargest = 64 * 1024 * 1024; // no sample photo is larger
    // A missing file reports size 0 and then fails to open; a file over 64 MiB, or one that cannot
    // be opened, gives empty bytes.
    if (f.size() > kLargest || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

bool writeTableWorkbook(const QString &path, const QStringList &headings, const DataSource &data,
                        const TableLayout &layout, const Progress &progress, QString *error, TableResult *result)
{
    TableResult counted;
    // A local result stands in when the caller passes none, so the counting below can always write
    // through the pointer.
    if (!result) result = &counted;
    *result = {};
    TempTarget target(path);
    const QByteArray temp = target.tempName();
    lxw_workbook *wb = workbook_new(temp.constData());
    if (!wb) {
        if (error) *error = QStringLiteral("不能建立 %1").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, utf8(excelDateFormat()).constData());
    lxw_format *dateTimeFormat = workbook_add_format(wb);
    format_set_num_format(dateTimeFormat, utf8(excelDateFormat() + " hh:mm:ss").constData());
    lxw_format *cellFormat = nullptr, *headingFormat = nullptr;
    // Without borders cellFormat and headingFormat stay null, so cells get the default format and
    // blanks are skipped. With borders the two date formats get thin borders too.
    if (layout.borders) {
        cellFormat = workbook_add_format(wb);
        format_set_border(cellFormat, LXW_BORDER_THIN);
        headingFormat = workbook_add_format(wb);
        format_set_border(headingFormat, LXW_BORDER_THIN);
        format_set_align(headingFormat, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(dateFormat, LXW_BORDER_THIN);
        format_set_border(dateTimeFormat, LXW_BORDER_THIN);
    }
    // Number formats by their Excel spelling; "0" and "" stay General.
    QHash<QString, lxw_format *> numberFormats;
    // Each distinct spelling is added to the workbook once and then reused. "" and "0" return
    // cellFormat, which is null without borders.
    const auto numberFormat = [&](const QString &f) -> lxw_format * {
        if (f.isEmpty() || f == QLatin1String("0")) return cellFormat;
        if (auto it = numberFormats.constFind(f); it != numberFormats.constEnd()) return *it;
        lxw_format *nf = workbook_add_format(wb);
        format_set_num_format(nf, utf8(f).constData());
        if (layout.borders) format_set_border(nf, LXW_BORDER_THIN);
        numberFormats.insert(f, nf);
        return nf;
    };
    // A width of 0 means the column has no fixed width; columns past the end of either list get 0
    // width and are not text columns.
    const auto fixedWidth = [&](int c) { return c < layout.widths.size() ? layout.widths[c] : 0.0; };
    const auto asText = [&](int c) { return c < layout.textColumns.size() && layout.textColumns[c]; };

    const int cols = headings.size();
    const int rows = data.rowCount();
    QVector<double> widths(cols, 0);
    QVector<FieldKind> kinds(cols);
    bool ok = true;
    for (int c = 0; c < cols && ok; ++c) {
        // Headings beyond the data's fields count as text.
        kinds[c] = c < data.fieldCount() ? data.fieldKind(c) : FieldKind::Text;
        // The heading fills row 0, so data row r is written to sheet row r + 1.
        ok = worksheet_write_string(ws, 0, c, utf8(headings[c]).constData(), headingFormat) == LXW_NO_ERROR;
        widths[c] = columnWidthFor(headings[c]);
    }
    if (ok && layout.headingHeight > 0) ok = worksheet_set_row(ws, 0, layout.headingHeight, nullptr) == LXW_NO_ERROR;

    // The picture cell: rows of the chosen height, a column for a 4:3
    // picture of that height; a picture fits inside with a small margin.
    const bool pictures = layout.pictureColumn >= 0 && layout.pictureColumn < cols;
    // Millimetres to points: a 30 mm height gives 85.04 points.
    const double pictureRowPoints = layout.pictureHeightMm * 72 / 25.4;
    const int cellHeightPx = rowPixels(pictureRowPoints);
    const double pictureColumnWidth = columnWidthForPixels(cellHeightPx * 4 / 3);
    const int cellWidthPx = columnPixels(pictureColumnWidth);
    constexpr int kMargin = 2;
    // The picture must fit 2 px inside each side of the cell.
    const QSize pictureBox(cellWidthPx - 2 * kMargin, cellHeightPx - 2 * kMargin);
    std::vector<QByteArray> placed; // alive until the workbook is closed
    for (int r = 0; r < rows && ok; ++r) {
        // Progress is reported every 250 rows (0, 250, 500…); a false answer cancels the export.
        if (progress && r % 250 == 0 && !progress(r, rows)) {
            ok = false;
            if (error) *error = QStringLiteral("已取消");
            break;
        }
        // When there is a picture column, every data row gets the picture height.
        if (pictures) ok = worksheet_set_row(ws, lxw_row_t(r + 1), pictureRowPoints, nullptr) == LXW_NO_ERROR;
        for (int c = 0; c < cols && ok; ++c) {
            const QVariant v = data.value(r, c);
            if (pictures && c == layout.pictureColumn) {
                const CellPicture pic = cellPicture(pictureBytes(v), pictureBox, layout.pictureQuality);
                // A picture cell still gets a bordered blank when borders are on. Its value is
                // never written as text, whether or not a picture is found.
                if (cellFormat) ok = worksheet_write_blank(ws, r + 1, c, cellFormat) == LXW_NO_ERROR;
                if (pic.isNull()) {
                    ++result->picturesMissing;
                    continue;
                }
                placed.push_back(pic.bytes);
                // The picture is centred in the cell: a 120 px wide cell with an 80 px picture
                // gives an x offset of 20.
                const QPoint offset((cellWidthPx - pic.size.width()) / 2, (cellHeightPx - pic.size.height()) / 2);
                if (ok) ok = placePicture(ws, r + 1, c, placed.back(), pic.size, QSizeF(pic.size), offset);
                if (!ok && error) *error = QStringLiteral("不能放入图片");
                if (ok) ++result->pictures;
                continue;
            }
            // An empty value writes a blank only when it needs a border.
            if (!v.isValid() || v.isNull()) {
                if (cellFormat) ok = worksheet_write_blank(ws, r + 1, c, cellFormat) == LXW_NO_ERROR;
                continue;
            }
            lxw_error rc = LXW_NO_ERROR;
            QString shown;
            FieldKind kind = kindOf(v);
            // A number in a column marked as text takes the text branch below.
            if (kind == FieldKind::Number && asText(c)) kind = FieldKind::Text;
            switch (kind) {
            case FieldKind::Number: {
                // The number as the program shows it: rounded to its display
                // format (a stored 56.40000000000001 shown as 56.40 is 56.4),
                // with the same decimals in the cell.
                double d = v.toDouble();
                QString numFormat;
                // The displayed text decides value and format: "56.40" gives 56.4 with format
                // "0.00". A display the pattern rejects, such as one with a currency sign, falls
                // back to the stored value.
                if (!numberText(data.displayText(r, c).trimmed(), &d, &numFormat)) {
                    // Rounding to 15 significant digits turns 56.40000000000001 into 56.4. It is
                    // written with cellFormat, which is General unless borders are on.
                    d = QString::number(v.toDouble(), 'g', 15).toDouble();
                    numFormat.clear();
                }
                rc = worksheet_write_number(ws, r + 1, c, d, numberFormat(numFormat));
                // shown is used only to estimate the column width.
                shown = plainText(d);
                break;
            }
            case FieldKind::Date: {
                lxw_datetime d = toLxw(v);
                // A value at exactly midnight gets the date-only format.
                const bool hasTime = d.hour || d.min || d.sec;
                rc = worksheet_write_datetime(ws, r + 1, c, &d, hasTime ? dateTimeFormat : dateFormat);
                shown = plainText(v);
                break;
            }
            case FieldKind::Boolean:
                rc = worksheet_write_boolean(ws, r + 1, c, v.toBool(), cellFormat);
                shown = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                break;
            // Binary values are not written; the cell is left blank, with a border when borders
            // are on.
            case FieldKind::Binary:
                if (cellFormat) rc = worksheet_write_blank(ws, r + 1, c, cellFormat);
                break;
            case FieldKind::Text:
                // Codes and phone numbers stay text ("000123" keeps its zeros).
                shown = kindOf(v) == FieldKind::Text ? v.toString() : plainText(v);
                if (!shown.isEmpty())
                    rc = worksheet_write_string(ws, r + 1, c, utf8(shown).constData(), cellFormat);
                else if (cellFormat)
                    rc = worksheet_write_blank(ws, r + 1, c, cellFormat);
                break;
            }
            if (rc != LXW_NO_ERROR) {
                ok = false;
                if (error) *error = QString::fromUtf8(lxw_strerror(rc));
            }
            // Empty shown text, as for binary cells, leaves the width as it was.
            widths[c] = qMax(widths[c], columnWidthFor(shown));
        }
    }
    for (int c = 0; c < cols && ok; ++c) {
        // An estimated width gets 2 added and is kept between 6 and 60: 10 becomes 12 and 100
        // becomes 60. A fixed width is used as given.
        double width = fixedWidth(c) > 0 ? fixedWidth(c) : qBound(6.0, widths[c] + 2, 60.0);
        if (pictures && c == layout.pictureColumn) width = pictureColumnWidth;
        worksheet_set_column(ws, c, c, width, nullptr);
    }
    // The heading stays in view while scrolling and offers a filter per column.
    if (ok && cols > 0 && layout.freezeAndFilter) {
        worksheet_freeze_panes(ws, 1, 0);
        // The filter covers the heading row 0 through the last data row, which is sheet row
        // `rows`.
        ok = worksheet_autofilter(ws, 0, 0, lxw_row_t(rows), lxw_col_t(cols - 1)) == LXW_NO_ERROR;
        if (!ok && error) *error = QStringLiteral("不能设置筛选");
    }
    if (progress && ok) progress(rows, rows);
    // If an earlier step already failed, the error from closing is not kept, so the first message
    // stands.
    const bool closed = closeWorkbook(wb, ok ? error : nullptr);
    return ok && closed && target.commit(error);
}

// --- a laid-out report into cells ---------------------------------------------

namespace {

// 96 pixels per inch: one pixel is about 0.2646 mm.
constexpr double kMmPerPx = 25.4 / 96;

// After sorting, a value is kept only when it lies more than `tolerance` beyond the last kept one.
// With a tolerance of 1.5, 10, 10.8, 11.9 and 20 give 10, 11.9 and 20, because 11.9 is compared
// with 10, not with 10.8.
QVector<double> clusterEdges(QVector<double> v, double tolerance)
{
    std::sort(v.begin(), v.end());
    QVector<double> out;
    for (double x : v)
        if (out.isEmpty() || x - out.last() > tolerance) out.append(x);
    return out;
}

// lower_bound finds the first edge at or past x. A value past the end maps to the last edge, and
// the lower edge wins only when it is strictly nearer. With edges 10 and 20, x = 14 gives index 0
// and x = 15 gives index 1.
int nearestEdge(const QVector<double> &edges, double x)
{
    auto it = std::lower_bound(edges.begin(), edges.end(), x);
    int i = int(it - edges.begin());
    if (i >= edges.size()) return edges.size() - 1;
    if (i > 0 && x - edges[i - 1] < edges[i] - x) --i;
    return i;
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook *wb) : wb(wb) {}

    lxw_format *format(const Item &it, const QString &numFormat)
    {
        // The key holds every property the format sets, so items that look the same share one
        // workbook format, and each new combination adds one.
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8%9%10%11|%12|%13|%14|%15")
                                .arg(it.font.family)
                                .arg(it.font.size)
                                .arg(it.font.bold)
                                .arg(it.font.italic)
                                .arg(it.font.underline)
                                .arg(it.color.name())
                                .arg(int(it.alignment))
                                .arg(it.frame.left)
                                .arg(it.frame.top)
                                .arg(it.frame.right)
                                .arg(it.frame.bottom)
                                .arg(it.background.isValid() ? it.background.name() : QString())
                                .arg(numFormat)
                                .arg(it.lines.size() > 1)
                                .arg(it.frame.width > 0.4);
        if (auto f = formats.constFind(key); f != formats.constEnd()) return *f;
        lxw_format *f = workbook_add_format(wb);
        format_set_font_name(f, utf8(it.font.family).constData());
        format_set_font_size(f, it.font.size);
        if (it.font.bold) format_set_bold(f);
        if (it.font.italic) format_set_italic(f);
        if (it.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // Black is left as the default. The colour is masked to its 24-bit RGB value.
        if (it.color.isValid() && it.color != Qt::black) format_set_font_color(f, it.color.rgb() & 0xffffff);
        // Centre wins over right, and anything else is left-aligned; vertically, top and bottom
        // are checked and the middle is the default.
        if (it.alignment & Qt::AlignHCenter) format_set_align(f, LXW_ALIGN_CENTER);
        else if (it.alignment & Qt::AlignRight) format_set_align(f, LXW_ALIGN_RIGHT);
        else format_set_align(f, LXW_ALIGN_LEFT);
        if (it.alignment & Qt::AlignTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (it.alignment & Qt::AlignBottom) format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        else format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (it.lines.size() > 1) format_set_text_wrap(f);
        // A frame wider than 0.4 gets a medium border on every side it has, and any other frame a
        // thin one.
        const uint8_t border = it.frame.width > 0.4 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
        if (it.frame.left) format_set_left(f, border);
        if (it.frame.top) format_set_top(f, border);
        if (it.frame.right) format_set_right(f, border);
        if (it.frame.bottom) format_set_bottom(f, border);
        if (it.background.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, it.background.rgb() & 0xffffff);
        }
        if (!numFormat.isEmpty()) format_set_num_format(f, utf8(numFormat).constData());
        formats.insert(key, f);
        return f;
    }

    lxw_workbook *wb;
    QHash<QString, lxw_format *> formats;
};

QImage itemPicture(const Item &it)
{
    if (it.kind == ItemKind::Image) {
        QImage img = it.image.image();
        if (img.isNull()) return {};
        // Photos become opaque RGB32. With keepAspect the pixels are kept as they are; otherwise
        // they are scaled to the box at 96 dpi, so 50.8 mm becomes 192 px.
        img = img.convertToFormat(QImage::Format_RGB32);
        if (it.keepAspect) return img;
        const QSize px(qMax(1, qRound(it.rect.width() / kMmPerPx)), qMax(1, qRound(it.rect.height() / kMmPerPx)));
        return img.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A barcode, drawn alone at 300 dpi.
    const double k = 300 / 25.4;
    QImage img(qMax(1, qRound(it.rect.width() * k)), qMax(1, qRound(it.rect.height() * k)), QImage::Format_RGB32);
    img.fill(Qt::white);
    Page page;
    Item moved = it;
    // The item, its bars and its label baselines are moved so the item's top-left corner is at the
    // origin, and the item is painted alone on a white image.
    const QPointF d = -it.rect.topLeft();
    moved.rect.translate(d);
    for (QRectF &b : moved.bars) b.translate(d);
    for (BarcodeLabel &l : moved.labels) l.baseline += d;
    page.items.append(moved);
    QPainter p(&img);
    paintPage(p, page, k);
    return img;
}

} // namespace

bool exportSheet(const Document &doc, const QString &path, QString *error)
{
    // Cell edges from the edges of what is printed; all pages stacked.
    QVector<double> xs, ys;
    // An item paired with its rectangle on the stacked sheet.
    struct Placed {
        const Item *item;
        QRectF rect;
    };
    QVector<Placed> placed;
    for (int p = 0; p < doc.pages.size(); ++p) {
        // Page p is shifted down by p page heights, so all pages form one tall grid.
        const double dy = p * doc.pageSize.height();
        for (const Item &it : doc.pages[p].items) {
            // Lines and rectangles are not placed. Text with no content, no frame and no
            // background adds no edges.
            if (it.kind == ItemKind::Line || it.kind == ItemKind::Rect) continue;
            if (it.kind == ItemKind::Text && it.text.isEmpty() && !it.frame.any() && !it.background.isValid()) continue;
            const QRectF r = it.rect.normalized().translated(0, dy);
            placed.append({&it, r});
            xs << r.left() << r.right();
            ys << r.top() << r.bottom();
        }
    }
    // Edges closer than 1.5 across or 1.0 down merge into one, in the units of the item
    // rectangles, which are treated as millimetres below.
    const QVector<double> colEdges = clusterEdges(xs, 1.5);
    const QVector<double> rowEdges = clusterEdges(ys, 1.0);

    TempTarget target(path);
    const QByteArray temp = target.tempName();
    lxw_workbook *wb = workbook_new(temp.constData());
    if (!wb) {
        if (error) *error = QStringLiteral("不能建立 %1").arg(path);
        return false;
    }
    // Excel allows sheet names of at most 31 characters and none of []:*?/\. Cutting comes before
    // removing, so the name can end up shorter. An empty name becomes "报表".
    QString sheetName = doc.title.left(31);
    sheetName.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? "报表" : utf8(sheetName).constData());
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    SheetWriter sw(wb);
    bool ok = true;

    for (int c = 0; c + 1 < colEdges.size(); ++c) {
        const double px = (colEdges[c + 1] - colEdges[c]) / kMmPerPx;
        // The gap in pixels, less 5 and divided by 7, gives the width in characters: 20 mm is 75.6
        // px, which gives 10.08. The width is at least 0.5.
        worksheet_set_column(ws, c, c, qMax(0.5, (px - 5) / 7), nullptr);
    }
    for (int r = 0; r + 1 < rowEdges.size(); ++r)
        worksheet_set_row(ws, r, (rowEdges[r + 1] - rowEdges[r]) * 72 / 25.4, nullptr);

    QSet<qint64> used;
    // The key packs the row into the high bits and the column into the low 20 bits.
    auto cellKey = [](int r, int c) { return (qint64(r) << 20) | c; };
    std::vector<QByteArray> pictures; // alive until the workbook is closed
    pictures.reserve(placed.size());
    for (const Placed &pl : placed) {
        const Item &it = *pl.item;
        const int r0 = nearestEdge(rowEdges, pl.rect.top());
        const int c0 = nearestEdge(colEdges, pl.rect.left());
        // An item whose top-left corner snaps to the last edge has no cell after it and is
        // dropped.
        if (r0 + 1 >= rowEdges.size() || c0 + 1 >= colEdges.size()) continue;
        if (it.kind == ItemKind::Image || it.kind == ItemKind::Barcode) {
            QImage img = itemPicture(it);
            if (img.isNull()) continue;
            // The target size is in pixels. With keepAspect the picture is fitted inside the box,
            // keeping its proportions.
            QSizeF target = pl.rect.size() / kMmPerPx;
            if (it.kind == ItemKind::Image && it.keepAspect) target = QSizeF(img.size()).scaled(target, Qt::KeepAspectRatio);
            // 3780 dots per metre is 96 dpi, the same scale as kMmPerPx.
            img.setDotsPerMeterX(3780);
            img.setDotsPerMeterY(3780);
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            pictures.push_back(png);
            // The offset is the distance in pixels from the cell's corner to the item's corner.
            const QPoint offset(qRound((pl.rect.left() - colEdges[c0]) / kMmPerPx),
                                qRound((pl.rect.top() - rowEdges[r0]) / kMmPerPx));
            if (!placePicture(ws, r0, c0, pictures.back(), img.size(), target, offset)) ok = false;
            continue;
        }
        // The last cell is the one before the edge nearest the bottom or right, but never before
        // the first cell.
        int r1 = qMax(r0, nearestEdge(rowEdges, pl.rect.bottom()) - 1);
        int c1 = qMax(c0, nearestEdge(colEdges, pl.rect.right()) - 1);
        bool free = true;
        for (int r = r0; r <= r1 && free; ++r)
            for (int c = c0; c <= c1 && free; ++c) free = !used.contains(cellKey(r, c));
        // When the span overlaps cells already used, the item keeps just its first cell; if that
        // cell is taken too, the item is dropped.
        if (!free) {
            if (used.contains(cellKey(r0, c0))) continue;
            r1 = r0;
            c1 = c0;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) used.insert(cellKey(r, c));
        double number = 0;
        QString numFormat;
        // A text that reads as a number becomes a number cell, formatted to show the same digits.
        const bool isNumber = numberText(it.text, &number, &numFormat);
        lxw_format *f = sw.format(it, isNumber ? numFormat : QString());
        const QByteArray text = utf8(it.text);
        lxw_error rc;
        if (r1 > r0 || c1 > c0) {
            // A merged range is written with an empty string when the text is a number; the number
            // then goes into its top-left cell with the same format.
            rc = worksheet_merge_range(ws, r0, c0, r1, c1, isNumber ? "" : text.constData(), f);
            if (rc == LXW_NO_ERROR && isNumber) rc = worksheet_write_number(ws, r0, c0, number, f);
        } else if (isNumber) {
            rc = worksheet_write_number(ws, r0, c0, number, f);
        } else if (it.text.isEmpty()) {
            rc = worksheet_write_blank(ws, r0, c0, f);
        } else {
            rc = worksheet_write_string(ws, r0, c0, text.constData(), f);
        }
        if (rc != LXW_NO_ERROR) {
            ok = false;
            if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        }
    }
    // The temporary file becomes the workbook only when every cell was written and the workbook
    // closed.
    const bool closed = closeWorkbook(wb, ok ? error : nullptr);
    return ok && closed && target.commit(error);
}

} // namespace rpt
