// Layout: the document's pages and primitives for a template and its data.
#include "reportfixtures.h"

#include "report/layout.h"
#include "report/templatefile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;
using namespace rpt::test;

namespace {

// Builds a three-field source whose rows are labelled R0, R1, … in order, so tests can tell which
// row lands where. The category is empty and every amount is 1.0; n of 0 gives a source with
// fields but no rows.
MemorySource numberedRows(int n)
{
    MemorySource s({"no", "cat", "amount"});
    for (int i = 0; i < n; ++i) s.addRow({QString("R%1").arg(i), QString(), 1.0});
    return s;
}

// Page 100 x 100, margins 10: page header 10, column header 5, page footer 5,
// data rows 10 high -> six rows on every page.
Template listTemplate()
{
    Template t = page(100, 100, 10);
    t.bands << band(BandType::PageHeader, 10, {text("HEAD")});
    t.bands << band(BandType::ColumnHeader, 5, {text("COL")});
    // The printable height is 100 - 2 × 10 = 80; taking away 10 + 5 + 5 for the page header,
    // column header and page footer leaves 60. Data rows therefore start at y 25, and six rows of
    // 10 end exactly at 85, where the page footer begins.
    t.bands << band(BandType::Data, 10, {text("[no]", 0, 60, 10)});
    t.bands << band(BandType::PageFooter, 5, {text("FOOT")});
    return t;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void pageBreaksRepeatHeaders_data();
    void pageBreaksRepeatHeaders();
    void groupHeaderKeepsWithFirstRow_data();
    void groupHeaderKeepsWithFirstRow();
    void groupFootersSumTheirGroup();
    void pageNumbersInTwoPasses();
    void pageFooterSumsItsPage();
    void canGrowTextStretchesTheRow();
    void textThatCannotGrowIsClipped();
    void shrinkToFitText_data();
    void shrinkToFitText();
    void titleAndFirstPageHeader();
    void childBandPrintsDetailRows();
    void barcodes_data();
    void barcodes();
    void rowsSideBySide();
    void images();
    void unknownNamesAreReported();
};

// The expected page count is the row count divided by six, rounded up, but never less than one: an
// empty source still gives one page with its headers and footer, and 40 rows need ceil(40 / 6) = 7
// pages.
void LayoutTest::pageBreaksRepeatHeaders_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("page exactly full") << 6 << 1;
    QTest::newRow("one row over") << 7 << 2;
    QTest::newRow("two pages full") << 12 << 2;
    QTest::newRow("many") << 40 << 7;
}

// On every page, checks that the page header, column header and page footer repeat at the same
// positions. It also checks that each R row lies between the column header (25) and the footer
// (85), and that the rows appear once each, in source order, across all pages.
void LayoutTest::pageBreaksRepeatHeaders()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    const MemorySource data = numberedRows(rows);
    const Document doc = layoutReport(listTemplate(), {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), pages);
    QStringList seen;
    for (const Page &p : doc.pages) {
        QCOMPARE(findText(p, "HEAD")->rect.top(), 10.0);
        QVERIFY(findText(p, "COL"));
        QCOMPARE(findText(p, "COL")->rect.top(), 20.0);
        QCOMPARE(findText(p, "FOOT")->rect.top(), 85.0);
        for (const Item *it : textItems(p)) {
            if (!it->text.startsWith('R')) continue;
            seen << it->text;
            // The small tolerance absorbs floating-point error from adding up band heights; a row
            // placed even slightly into the footer fails with its own text in the message.
            QVERIFY2(it->rect.bottom() <= 85.0001, qPrintable(it->text + " runs into the page footer"));
            QVERIFY(it->rect.top() >= 25 - 0.0001);
        }
    }
    QStringList expected;
    for (int i = 0; i < rows; ++i) expected << QString("R%1").arg(i);
    // Comparing the full list catches rows that are dropped or printed twice at a page break, not
    // only rows that are misplaced.
    QCOMPARE(seen, expected);
    // With six rows per page, R6 is the first row on the second page and must sit directly under
    // the repeated column header.
    if (rows > 6) QCOMPARE(findText(doc.pages[1], "R6")->rect.top(), 25.0);
}

// headerPage is the index of the page that must hold the heading of group B; the other page must
// not hold it.
void LayoutTest::groupHeaderKeepsWithFirstRow_data()
{
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<int>("headerPage");
    QTest::newRow("kept together: moves on") << true << 1;
    QTest::newRow("free: stays at the foot") << false << 0;
}

void LayoutTest::groupHeaderKeepsWithFirstRow()
{
    QFETCH(bool, keepTogether);
    QFETCH(int, headerPage);
    // Body 80 mm: header A (10) and six rows (60) leave exactly room for
    // header B but not for B's first row.
    Template t = page(100, 100, 10);
    // The header prints again whenever the value of cat changes, so the data produces two group
    // headings, "G A" and "G B".
    Band gh = band(BandType::GroupHeader, 10, {text("G [cat]", 0, 60, 10)});
    gh.expression = "cat";
    gh.keepTogether = keepTogether;
    t.bands << gh << band(BandType::Data, 10, {text("[no]", 0, 60, 10)});
    MemorySource data({"no", "cat"});
    for (int i = 0; i < 6; ++i) data.addRow({QString("A%1").arg(i), "A"});
    for (int i = 0; i < 3; ++i) data.addRow({QString("B%1").arg(i), "B"});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    // Page 0 holds "G A", A0 to A5 and, when it is not kept with its first row, "G B". B0 cannot
    // fit on page 0 in either case, so both variants need exactly two pages.
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(findText(doc.pages[headerPage], "G B"));
    QVERIFY(findText(doc.pages[1], "B0"));
    // 1 - headerPage picks the other of the two pages, so the heading must not be printed on both
    // pages.
    QVERIFY(!findText(doc.pages[1 - headerPage], "G B"));
}

void LayoutTest::groupFootersSumTheirGroup()
{
    Template t = page(210, 297, 10);
    Band outer = band(BandType::GroupHeader, 6, {text("国家 [country]")});
    // The outer header's name matches outerFoot.group below, which ties that footer to the country
    // group. innerFoot names no group; the expected texts show it closes the cat group.
    outer.name = "country";
    outer.expression = "country";
    Band inner = band(BandType::GroupHeader, 6, {text("类别 [cat]")});
    inner.expression = "cat";
    Band innerFoot = band(BandType::GroupFooter, 6, {text("[cat] 小计 [SUM(amount)] 共 [COUNT()] 行 平均 [AVG(amount)]")});
    Band outerFoot = band(BandType::GroupFooter, 6, {text("[country] 合计 [SUM(amount)]")});
    outerFoot.group = "country";
    t.bands << outer << inner << band(BandType::Data, 6, {text("[no]")}) << innerFoot << outerFoot
            << band(BandType::Summary, 6, {text("总计 [SUM(amount)] 最大 [MAX(amount)]")});
    MemorySource data({"no", "country", "cat", "amount"});
    data.addRow({"1", "US", "车", 10.0});
    data.addRow({"2", "US", "车", 5.5});
    data.addRow({"3", "US", "球", 2.0});
    data.addRow({"4", "UK", "球", 1.0});
    data.addRow({"5", "UK", "球", 4.0});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), 1);
    // Worked sums: 车 has 10 and 5.5, giving 15.5 over 2 rows, average 7.75. US totals 10 + 5.5 + 2
    // = 17.5, UK totals 1 + 4 = 5, and the grand total is 22.5 with a maximum of 10. The inner
    // group starts again at the country change even though cat stays 球, so 球 gets its own heading
    // and subtotal under each country. Whole numbers print without decimals.
    const QStringList expected{"国家 US", "类别 车", "1", "2", "车 小计 15.5 共 2 行 平均 7.75",
                               "类别 球", "3", "球 小计 2 共 1 行 平均 2", "US 合计 17.5",
                               "国家 UK", "类别 球", "4", "5", "球 小计 5 共 2 行 平均 2.5", "UK 合计 5",
                               "总计 22.5 最大 10"};
    QCOMPARE(texts(doc.pages[0]), expected);
}

void LayoutTest::pageNumbersInTwoPasses()
{
    Template t = listTemplate();
    // [PAGES] can only be filled in once every page is known, so the footer text is completed
    // after layout; 15 rows at six per page make three pages.
    t.band(BandType::PageFooter)->objects = {text("第 [PAGE] 页 共 [PAGES] 页")};
    const MemorySource data = numberedRows(15);
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const Item *f = findText(doc.pages[p], QString("第 %1 页 共 3 页").arg(p + 1));
        QVERIFY2(f, qPrintable(texts(doc.pages[p]).join('|')));
        // The footer band starts at 85 and is 5 high, so its bottom is 90, the page height of 100
        // less the 10 bottom margin.
        QCOMPARE(f->rect.bottom(), 90.0); // on the bottom margin
        // The filled-in footer must still be a single line equal to its text; the total page count
        // is written in without a re-wrap splitting it.
        QCOMPARE(f->lines, QStringList{f->text});
    }
}

// A page footer sum covers only that page's rows, while the summary covers the whole report. Rows
// 1 to 6 sum to 21 and rows 7 and 8 sum to 15; the report total is 36.
void LayoutTest::pageFooterSumsItsPage()
{
    Template t = listTemplate();
    t.band(BandType::PageFooter)->objects = {text("本页 [SUM(amount)]")};
    t.bands << band(BandType::Summary, 5, {text("合计 [SUM(amount)]")});
    MemorySource data({"no", "amount"});
    for (int i = 1; i <= 8; ++i) data.addRow({QString("R%1").arg(i), double(i)});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(findText(doc.pages[0], "本页 21"));  // rows 1..6
    QVERIFY(findText(doc.pages[1], "本页 15"));  // rows 7, 8
    QVERIFY(findText(doc.pages[1], "合计 36"));
}

void LayoutTest::canGrowTextStretchesTheRow()
{
    Template t = page(210, 297, 10);
    ReportObject name = makeText(QRectF(0, 0, 30, 6), "[name]");
    // wordWrap with canGrow lets the long name take as many lines as it needs and makes the row
    // taller. The code cell next to it has stretch set and takes the grown row's height, so the
    // framed cells stay level.
    name.wordWrap = name.canGrow = true;
    name.frame.setAll(true);
    ReportObject code = makeText(QRectF(30, 0, 20, 6), "[no]");
    code.stretch = true;
    code.frame.setAll(true);
    t.bands << band(BandType::Data, 6, {name, code});
    MemorySource data({"no", "name"});
    data.addRow({"1", "塑料玩具小汽车带遥控器和充电电池，红色与蓝色两种颜色可选"});
    data.addRow({"2", "球"});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    const Page &p = doc.pages[0];
    const Item *grown = findText(p, data.value(0, 1).toString());
    QVERIFY(grown->lines.size() >= 3);
    // The name has no spaces, so wrapping breaks between characters; joining the lines must give
    // back the whole text with nothing dropped.
    QCOMPARE(grown->lines.join(""), grown->text);
    QVERIFY(grown->rect.height() > 6);
    QVERIFY(!grown->clip);
    QCOMPARE(findText(p, "1")->rect.height(), grown->rect.height()); // stretched with the band
    // The second row starts at the grown row's bottom, so growth pushes later rows down rather
    // than overlapping them.
    QCOMPARE(findText(p, "2")->rect.top(), grown->rect.bottom());    // next row below the grown one
    // The short name in the second row keeps the band's 6 mm, so growth applies only to the row
    // whose text needs it.
    QCOMPARE(findText(p, "球")->rect.height(), 6.0);
}

// Without canGrow, the wrapped text keeps the 6 mm box and the item is flagged to be clipped when
// drawn, instead of growing the row.
void LayoutTest::textThatCannotGrowIsClipped()
{
    Template t = page(210, 297, 10);
    ReportObject o = makeText(QRectF(0, 0, 20, 6), "[name]");
    o.wordWrap = true;
    t.bands << band(BandType::Data, 6, {o});
    MemorySource data({"name"});
    data.addRow({"一行放不下的很长很长很长很长的品名"});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    const Item *it = textItems(doc.pages[0]).first();
    QCOMPARE(it->rect.height(), 6.0);
    QVERIFY(it->clip);
}

void LayoutTest::shrinkToFitText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wrap");
    // The minimum is 5 pt, half the template size of 10 pt. The last case is too long even at that
    // size, so it stops shrinking and is clipped.
    QTest::addColumn<bool>("smaller");  // printed below the template's 10 pt
    QTest::addColumn<bool>("clipped");
    QTest::newRow("short name keeps its size") << "Hans" << false << false << false;
    QTest::newRow("long name on one line shrinks") << "Hans Müller Spielwaren GmbH" << false << true << false;
    QTest::newRow("wrapped name shrinks to fit two lines")
        << "Hans Müller Spielwaren GmbH & Co. KG Hamburg Germany" << true << true << false;
    QTest::newRow("no smaller than half size, then cut")
        << "Hans Müller Spielwaren GmbH & Co. KG, Großer Burstah 12, 20457 Hamburg, Germany" << false << true << true;
}

void LayoutTest::shrinkToFitText()
{
    QFETCH(QString, name);
    QFETCH(bool, wrap);
    QFETCH(bool, smaller);
    QFETCH(bool, clipped);
    Template t = page(210, 297, 10);
    ReportObject o = makeText(QRectF(0, 0, 40, 9), "[name]");
    o.font.size = 10;
    o.wordWrap = wrap;
    o.shrinkToFit = true;
    t.bands << band(BandType::Data, 9, {o});
    MemorySource data({"name"});
    data.addRow({name});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    const Item *it = textItems(doc.pages[0]).first();
    // shrinkToFit lowers the font size until the text fits the 40 × 9 box, and leaves short text
    // at its template size.
    QCOMPARE(it->font.size < 10, smaller);
    QVERIFY(it->font.size >= 5);
    QCOMPARE(it->clip, clipped);
    // Shrinking never changes the box; with no canGrow set, the height stays 9.
    QCOMPARE(it->rect.height(), 9.0);
    // Lines are joined with nothing when wrapped and with a newline otherwise, and spaces are
    // removed before comparing, since a break may fall on a space. Even the clipped case must keep
    // all of its text in lines; only drawing cuts it.
    QCOMPARE(it->lines.join(wrap ? "" : "\n").remove(' '), name.remove(' '));
}

void LayoutTest::titleAndFirstPageHeader()
{
    Template t = listTemplate();
    // With the page header held back on page one, the title takes its place at the top margin. The
    // column header follows at 10 + 8 = 18, leaving 85 - 28 = 57 for six rows. The remaining four
    // rows go on page two under the usual page header, making two pages for ten rows.
    t.band(BandType::PageHeader)->printOnFirstPage = false;
    t.bands.prepend(band(BandType::ReportTitle, 8, {text("TITLE")}));
    const MemorySource data = numberedRows(10);
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(findText(doc.pages[0], "TITLE")->rect.top(), 10.0);
    QVERIFY(!findText(doc.pages[0], "HEAD"));
    QCOMPARE(findText(doc.pages[0], "COL")->rect.top(), 18.0);
    // The report title prints only once, at the start of the report.
    QVERIFY(!findText(doc.pages[1], "TITLE"));
    QCOMPARE(findText(doc.pages[1], "HEAD")->rect.top(), 10.0);
}

void LayoutTest::childBandPrintsDetailRows()
{
    Template t = page(210, 297, 10);
    t.bands << band(BandType::Data, 6, {text("单 [intno] [LINE]")});
    Band child = band(BandType::Child, 5, {text("  [RMDBDataSet2.sphh] x [qty] ([LINE])", 10)}, "RMDBDataSet2");
    // Each order row prints the detail rows of RMDBDataSet2 whose mainintno equals its intno, in
    // the detail source's own order. A gets X2, B gets X1 then X3, and C, which has no matches,
    // gets no child rows.
    child.masterField = "intno";
    child.detailField = "mainintno";
    t.bands << child;
    MemorySource orders({"intno"});
    orders.addRow({"A"});
    orders.addRow({"B"});
    orders.addRow({"C"});
    MemorySource lines({"mainintno", "sphh", "qty"});
    lines.addRow({"B", "X1", 1});
    lines.addRow({"A", "X2", 2});
    lines.addRow({"B", "X3", 3});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &orders}, {"RMDBDataSet2", &lines}});
    // [LINE] counts rows within its own dataset: the orders count 1, 2, 3, while the detail count
    // starts again at 1 under each order (X1 is 1 and X3 is 2 under B). The unqualified [qty] is
    // read from the child band's dataset.
    QCOMPARE(texts(doc.pages[0]), (QStringList{"单 A 1", "  X2 x 2 (1)", "单 B 2", "  X1 x 1 (1)", "  X3 x 3 (2)", "单 C 3"}));
}

void LayoutTest::barcodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("bars");
    // The twelve digits have weights 1, 3, 1, 3, …, which give a sum of 128, so the check digit is
    // (10 - 8) % 10 = 2. Codes that fail the check, or are not digits, fall back to plain text
    // rather than bars.
    QTest::newRow("EAN-13 gets its check digit") << int(BarcodeType::Ean13) << "690123456789" << "6901234567892" << true;
    QTest::newRow("EAN-13 complete") << int(BarcodeType::Ean13) << "6901234567892" << "6901234567892" << true;
    QTest::newRow("EAN-13 wrong check digit") << int(BarcodeType::Ean13) << "6901234567890" << "6901234567890" << false;
    QTest::newRow("EAN-13 letters") << int(BarcodeType::Ean13) << "SL-0001" << "SL-0001" << false;
    QTest::newRow("Code 128") << int(BarcodeType::Code128) << "SL-00012" << "SL-00012" << true;
    QTest::newRow("GS1-128 SSCC") << int(BarcodeType::Gs1_128) << "(00)006141411234567890" << "(00)006141411234567890"
                                  << true;
    // Square brackets around the application identifier are accepted and printed as round ones.
    // Data without any identifier, or with a wrong SSCC check digit, is printed as text.
    QTest::newRow("GS1-128 in brackets") << int(BarcodeType::Gs1_128) << "[00]106141411234567897"
                                         << "(00)106141411234567897" << true;
    QTest::newRow("GS1-128 wrong check digit") << int(BarcodeType::Gs1_128) << "(00)006141411234567891"
                                               << "(00)006141411234567891" << false;
    QTest::newRow("GS1-128 without identifier") << int(BarcodeType::Gs1_128) << "006141411234567890"
                                                << "006141411234567890" << false;
}

void LayoutTest::barcodes()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(QString, printed);
    QFETCH(bool, bars);
    Template t = page(210, 297, 10);
    ReportObject o;
    o.type = ObjectType::Barcode;
    o.barcodeType = BarcodeType(type);
    o.geometry = QRectF(20, 2, 40, 15);
    o.text = "[code]";
    t.bands << band(BandType::Data, 20, {o});
    MemorySource src({"code"});
    src.addRow({data});
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &src}});
    const QList<Item> &items = doc.pages[0].items;
    QCOMPARE(items.size(), 1);
    const Item &it = items[0];
    // The band sits at the 10 mm margins, so the object at (20, 2) in the band is placed at (30,
    // 12) on the page.
    const QRectF box(30, 12, 40, 15); // band at the margins
    QCOMPARE(it.rect, box);
    if (!bars) {
        // Printed as plain text, so the sheet still shows the code.
        QCOMPARE(it.kind, ItemKind::Text);
        QCOMPARE(it.text, printed);
        return;
    }
    QCOMPARE(it.kind, ItemKind::Barcode);
    QCOMPARE(it.barcodeText, printed);
    // More than 20 bars is only a lower bound showing that a real symbol was drawn; each bar is
    // then checked to lie within the object's box, with a small tolerance.
    QVERIFY(it.bars.size() > 20);
    for (const QRectF &b : it.bars) QVERIFY(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(b));
    QString labels;
    // The human-readable digits may be split into several labels; together they must spell out the
    // printed code, including an added check digit.
    for (const BarcodeLabel &l : it.labels) labels += l.text;
    QCOMPARE(labels, printed);
}

void LayoutTest::rowsSideBySide()
{
    // Labels two across a page of 100 x 100 with margins 10: cells 40 wide,
    // rows of cells 35 high, two rows of cells on a page; a summary below.
    Template t = page(100, 100, 10);
    Band labels = band(BandType::Data, 35, {text("[no]", 1, 30, 5)});
    // With two columns, each cell is 80 / 2 = 40 wide and rows go left to right: the text at x 1
    // lands at 11 and 51. Rows 35 high fit twice into the 80 mm body, at 10 and 45, so the fifth
    // row goes to page two.
    labels.columns = 2;
    t.bands << labels << band(BandType::Summary, 5, {text("END")});
    const MemorySource data = numberedRows(5);
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(texts(doc.pages[0]), (QStringList{"R0", "R1", "R2", "R3"}));
    const QList<QPointF> at{{11, 10}, {51, 10}, {11, 45}, {51, 45}};
    for (int i = 0; i < 4; ++i) QCOMPARE(findText(doc.pages[0], QString("R%1").arg(i))->rect.topLeft(), at[i]);
    // The fifth starts the next page at the left; the summary goes under its row.
    QCOMPARE(findText(doc.pages[1], "R4")->rect.topLeft(), QPointF(11, 10));
    // The summary goes below the row holding R4, at 10 + 35 = 45, not into the empty right-hand
    // cell beside it.
    QCOMPARE(findText(doc.pages[1], "END")->rect.top(), 45.0);

    // Written and read back with the template.
    QCOMPARE(readTemplate(writeTemplate(t)).bands.first().columns, 2);
}

void LayoutTest::images()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/picture/A");
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.path() + "/picture/A/SL-1.jpg"));
    QByteArray logo;
    QBuffer buf(&logo);
    buf.open(QIODevice::WriteOnly);
    QImage blue(50, 50, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(&buf, "BMP");

    Template t = page(210, 297, 10);
    ReportObject file;
    file.type = ObjectType::Image;
    file.imageSource = ImageSource::File;
    // A file image builds its path from the pattern with the row's fields filled in, relative to
    // baseFolder. A field image decodes the bytes held in RMDBDataSet3.pic, here the BMP written
    // above.
    file.text = "picture/[splbh]/[gsbh].jpg";
    file.geometry = QRectF(0, 0, 20, 15);
    ReportObject field;
    field.type = ObjectType::Image;
    field.imageSource = ImageSource::Field;
    field.text = "RMDBDataSet3.pic";
    field.geometry = QRectF(30, 0, 10, 10);
    t.bands << band(BandType::Data, 15, {file, field});
    MemorySource samples({"splbh", "gsbh"});
    samples.addRow({"A", "SL-1"});
    samples.addRow({"A", "SL-missing"});
    MemorySource company({"name", "pic"});
    company.addRow({"晟澜", logo});
    LayoutOptions opt;
    opt.baseFolder = dir.path();
    opt.imageDpi = 100;
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &samples}, {"RMDBDataSet3", &company}}, opt);
    const QList<Item> &items = doc.pages[0].items;
    // Two rows times two image objects give four items, in the order first row file, first row
    // field, second row file, second row field.
    QCOMPARE(items.size(), 4);
    // Decoded no larger than the object needs at 100 dpi (20 mm -> 79 px).
    const QImage picture = items[0].image.image();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() <= 80);
    QVERIFY(picture.pixelColor(5, 5).red() > 200);
    QCOMPARE(items[1].image.image().pixelColor(5, 5), QColor(Qt::blue));
    QVERIFY(items[2].image.isNull()); // missing picture: an empty box, no error
    // The second row's logo has the same image key as the first row's, so the one company image is
    // decoded once and shared.
    QCOMPARE(items[3].image.key(), items[1].image.key()); // one logo, decoded once
    // The second row starts at the 10 mm margin plus the first row's 15 mm band height.
    QCOMPARE(items[2].rect, QRectF(10, 25, 20, 15));
}

void LayoutTest::unknownNamesAreReported()
{
    Template t = listTemplate();
    t.band(BandType::Data)->objects << text("[nosuch]") << text("[SUM(amount]");
    // An extra data band bound to a dataset that is not in the source set adds a third problem
    // after the two bad object texts.
    t.bands << band(BandType::Data, 5, {}, "RMDBDataSet9");
    const MemorySource data = numberedRows(1);
    const QStringList problems = checkTemplate(t, {{"RMDBDataSet1", &data}});
    // The three problems are the unknown field nosuch, the SUM call missing its closing bracket,
    // and the unknown dataset; the first and last are checked by name.
    QCOMPARE(problems.size(), 3);
    QVERIFY(problems[0].contains("nosuch"));
    QVERIFY(problems[2].contains("RMDBDataSet9"));
    // Printed as written, so the mistake shows on the page.
    const Document doc = layoutReport(t, {{"RMDBDataSet1", &data}});
    // checkTemplate only reports; layout still runs, and a field it cannot resolve is printed as
    // written, brackets included.
    QVERIFY(findText(doc.pages[0], "[nosuch]"));
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
