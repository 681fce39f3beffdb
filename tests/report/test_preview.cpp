// The preview window as a clerk uses it: saving under the kind of file
// chosen in the dialog, being told where the file went, the page counter
// while paging and scrolling, the whole-page zoom; and the data-table form of
// a report (one row per record) that "保存" offers beside the printed form.
#include "reportfixtures.h"
#include "scriptedmessages.h"
#include "testfolder.h"
#include "xlsxreader.h"

#include "data/columncaptions.h"
#include "report/datatable.h"
#include "report/layout.h"
#include "report/previewwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

using namespace rpt;
using namespace rpt::test;
using sl::test::ScriptedMessages;
using sl::test::TestFolder;

namespace {

// A quotation's lines: number, code, name, quantity per carton and cartons
// in one cell, price, amount with a currency sign, a unit label that is not
// data. Three lines fit on one page.
struct QuotationLines {
    // The three quotation lines that feed the data band; their field names are the ones the
    // template's bracketed texts and picture object refer to.
    MemorySource lines;
    Template tmpl;

    // Each row carries a case the tests check: "000123" keeps leading zeros, the first line's
    // picture bytes are not an image, the third line has no carton count and a zero amount.
    QuotationLines()
    {
        lines.setFields({"gsbh", "spmc", "sl_s", "ss", "dj", "amount", "pic"});
        lines.setTableName("bjdetail");
        lines.addRow({"000123", "遥控赛车", 48, 10, 12.5, 6000.0, QByteArray("not a picture")});
        lines.addRow({"SL-0002", "毛绒熊", 24, 5, 3.25, 390.0, QVariant()});
        // The null "ss" gives an empty cell in row 3's fifth column of the table and an empty cell
        // in the workbook, and the 0.0 amount prints as "¥0".
        lines.addRow({"SL-0003", "积木", 12, QVariant(), 0.5, 0.0, QVariant()});
        tmpl = page(210, 297, 10);
        tmpl.title = "报价单";
        Band header = band(BandType::ColumnHeader, 8,
                           {text("序号", 0, 10, 8), text("编号", 10, 30, 8), text("品名", 40, 50, 8),
                            text("数量", 90, 30, 8), text("单价", 120, 20, 8), text("金额", 140, 30, 8)});
        // The display format only governs printing: the data table still carries the raw 12.5 and
        // 3.25, not "12.50" and "3.25".
        ReportObject price = text("[dj]", 120, 20, 6);
        price.displayFormat = "0.00";
        // The picture takes its bytes from the field named in text, so the line's "pic" value
        // decides what is drawn; it becomes the last table column.
        ReportObject picture;
        picture.type = ObjectType::Image;
        picture.imageSource = ImageSource::Field;
        picture.text = "pic";
        picture.geometry = QRectF(170, 0, 20, 6);
        // The band's data-set name must match the key in sources(); the two-field cell yields two
        // columns, "¥[amount]" one text column, and the bare "PCS" label none, giving eight
        // headings in all.
        Band data = band(BandType::Data, 6,
                         {text("[LINE]", 0, 10, 6), text("[gsbh]", 10, 30, 6), text("[spmc]", 40, 50, 6),
                          text("[sl_s]\n[ss]", 90, 30, 6), price, text("¥[amount]", 140, 25, 6),
                          text("PCS", 165, 5, 6), picture},
                         "RMDBDataSet1");
        tmpl.bands << header << data;
    }
    // The set holds a pointer to this object's own source, so it is only usable while this
    // QuotationLines lives.
    SourceSet sources() const { return {{"RMDBDataSet1", &lines}}; }
    // Both layout() and table() rebuild from the template on every call, so a table requested
    // later by the window sees the same rows as the layout.
    Document layout() const { return layoutReport(tmpl, sources()); }
    DataTable table() const { return reportTable(tmpl, sources()); }
};

// Five landscape A4 pages: at 50% two of them fit one under the other.
Document fivePages()
{
    // Landscape page with one 38 mm data band per row; the 25 rows give the five pages the paging
    // tests move through.
    Template t = page(297, 210, 10);
    t.bands << band(BandType::Data, 38, {text("第[LINE]行", 0, 80, 10)}, "RMDBDataSet1");
    MemorySource s({"n"});
    for (int i = 0; i < 25; ++i) s.addRow({i});
    return layoutReport(t, {{"RMDBDataSet1", &s}});
}

// Matches the visible action text exactly and returns the first match, or null so the caller's
// QVERIFY2 can name the missing step.
QAction *toolbarAction(QWidget &w, const QString &text)
{
    for (QAction *a : w.findChildren<QAction *>())
        if (a->text() == text) return a;
    return nullptr;
}

// Reads at most n bytes; an unreadable file gives an empty array, so a signature comparison fails
// instead of aborting the run.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Receives what QDesktopServices::openUrl() is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The slot name is passed as a string to QDesktopServices::setUrlHandler, so renaming it stops
    // the catcher from receiving anything.
    void open(const QUrl &url) { opened << url; }
};

// Picks the zoom by its item data, not its label, and emits activated() itself because
// setCurrentIndex() only emits currentIndexChanged(); a failing QVERIFY here returns from this
// helper only, though the test is already marked failed.
void applyZoom(PreviewWindow &w, const QString &zoom)
{
    auto *box = w.findChild<QComboBox *>();
    const int i = box->findData(zoom);
    QVERIFY(i >= 0);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveFollowsTheChosenType_data();
    void saveFollowsTheChosenType();
    void saysWhereTheFileWent();
    void pageCounterFollowsTheView_data();
    void pageCounterFollowsTheView();
    void wholePageZoom_data();
    void wholePageZoom();
    void dataTableOfAReport_data();
    void dataTableOfAReport();
    void dataTableWorkbook();
    void reportWithoutDataBandHasNoTable();
};

void PreviewTest::initTestCase()
{
    // QSKIP in initTestCase skips every test of the class, including those that never read a
    // workbook back.
    if (!QFile::exists(kPython)) QSKIP("no /usr/bin/python3 to read workbooks back");
}

// Each row gives the typed name, the chosen filter, the one file expected in the folder and the
// check to run on it; for example "suppliers.pdf" with the data-table filter gets ".xlsx"
// appended, while "Suppliers.XLSX" already matches and is kept as typed.
void PreviewTest::saveFollowsTheChosenType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    const QString table = PreviewWindow::tableFilter();
    const QString sheet = PreviewWindow::sheetFilter();
    QTest::newRow("data table, no extension") << "suppliers" << table << "suppliers.xlsx" << "table";
    QTest::newRow("printed workbook, no extension") << "suppliers" << sheet << "suppliers.xlsx" << "sheet";
    QTest::newRow("pdf typed, data table chosen") << "suppliers.pdf" << table << "suppliers.pdf.xlsx" << "table";
    QTest::newRow("matching extension kept as typed") << "Suppliers.XLSX" << sheet << "Suppliers.XLSX" << "sheet";
    QTest::newRow("pdf, no extension") << "suppliers" << PreviewWindow::pdfFilter() << "suppliers.pdf" << "pdf";
    QTest::newRow("trailing dot") << "suppliers." << PreviewWindow::pdfFilter() << "suppliers.pdf" << "pdf";
    QTest::newRow("blanks round the name") << "  suppliers  " << PreviewWindow::pdfFilter() << "suppliers.pdf" << "pdf";
    QTest::newRow("second extension of a type") << "page.htm" << PreviewWindow::htmlFilter() << "page.htm" << "html";
    QTest::newRow("xlsx typed, web page chosen") << "page.xlsx" << PreviewWindow::htmlFilter() << "page.xlsx.html" << "html";
    QTest::newRow("picture") << "lines" << PreviewWindow::jpegFilter() << "lines.jpg" << "jpeg";
    QTest::newRow("prepared report") << "lines" << PreviewWindow::preparedFilter() << "lines.rmp" << "rmp";
    // A message service that cannot tell the chosen type: the name decides.
    QTest::newRow("type unknown") << "lines.xlsx" << "" << "lines.xlsx" << "sheet";
}

void PreviewTest::saveFollowsTheChosenType()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    TestFolder folder;
    ScriptedMessages msgs;
    const QuotationLines q;
    PreviewWindow w(q.layout());
    w.setDataTable([&q] { return q.table(); });
    const QString dir = folder.path();
    // For the blanks case the whole path is wrapped in blanks, since blanks before the bare name
    // would otherwise sit inside the path after the folder.
    msgs.answerSave(typed.startsWith(' ') ? "  " + dir + typed.trimmed() + "  " : dir + typed, filter);
    w.save();
    // Every row also checks that the dialog offered the data-table type.
    QVERIFY(msgs.offeredFilters().contains(PreviewWindow::tableFilter()));
    // No message at all means the save went through without complaint.
    QCOMPARE(msgs.texts(), QStringList());
    // Hidden files are listed too, so a temporary or extra file left behind fails the comparison.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{written}));
    const QString path = dir + written;
    if (kind == "pdf") QCOMPARE(head(path, 4), QByteArray("%PDF"));
    if (kind == "html") QVERIFY(head(path, 200).contains("<html"));
    if (kind == "jpeg") QCOMPARE(head(path, 2), QByteArray("\xFF\xD8"));
    // A prepared report only has to load back without error.
    if (kind == "rmp") {
        Document back;
        QVERIFY(loadDocumentFile(&back, path));
    }
    if (kind == "table" || kind == "sheet") {
        const QJsonObject sheet = readWorkbook(path);
        // Only the data table has a frozen heading row; the printed form
        // keeps the report's title above its column captions.
        QCOMPARE(sheet["frozen"].toString(), kind == "table" ? QString("A2") : QString());
    }
}

void PreviewTest::saysWhereTheFileWent()
{
    TestFolder folder;
    ScriptedMessages msgs;
    UrlCatcher catcher;
    // File URLs go to the catcher instead of opening a real file manager; the handler is removed
    // again at the end.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const QuotationLines q;
    PreviewWindow w(q.layout());
    // The label is found by its object name and must start empty before any save.
    auto *saved = w.findChild<QLabel *>("savedLabel");
    QVERIFY(saved);
    QVERIFY(saved->text().isEmpty());

    const QString path = folder.path() + "报价单.pdf";
    msgs.answerSave(path, PreviewWindow::pdfFilter());
    w.save();
    QVERIFY(QFile::exists(path));
    // The label shows the path with the platform's separators, not the Qt form.
    QVERIFY2(saved->text().contains(QDir::toNativeSeparators(path)), qPrintable(saved->text()));
    // The link opens the folder the file is in.
    const QRegularExpressionMatch link = QRegularExpression("href=\"([^\"]+)\"").match(saved->text());
    QVERIFY(link.hasMatch());
    // Emitting linkActivated with the captured href stands in for a click on the link.
    emit saved->linkActivated(link.captured(1));
    QCOMPARE(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())}));

    // Pictures of a report with several pages: the first file and how many.
    const Document five = fivePages();
    PreviewWindow pages(five);
    auto *pagesSaved = pages.findChild<QLabel *>("savedLabel");
    // Several pages saved as pictures give one file per page, named after the typed base with "_1"
    // to "_5"; the label names the first file and the count.
    msgs.answerSave(folder.path() + "页", PreviewWindow::pngFilter());
    pages.save();
    QVERIFY(QFile::exists(folder.path() + "页_5.png"));
    QVERIFY2(pagesSaved->text().contains("5 个文件") && pagesSaved->text().contains("页_1.png"),
             qPrintable(pagesSaved->text()));

    // A file that cannot be written says so and claims nothing.
    const QString before = saved->text();
    // A missing subfolder makes the write fail; exactly one message appears and the label keeps
    // its earlier text.
    msgs.answerSave(folder.path() + "no-such-folder/x", PreviewWindow::pdfFilter());
    w.save();
    QCOMPARE(msgs.texts().size(), 1);
    QVERIFY(msgs.last().startsWith("保存报表失败："));
    QCOMPARE(saved->text(), before);
    QDesktopServices::unsetUrlHandler("file");
}

void PreviewTest::pageCounterFollowsTheView_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("shown"); // what the page box says, 1-based
    // Three zooms times seven step lists give 21 rows; "shown" is compared both to currentPage()+1
    // and to the spin box.
    for (const QString zoom : {"fitpage", "fitwidth", "50"}) {
        QTest::addRow("%s: next twice", qPrintable(zoom)) << zoom << QStringList{"下页", "下页"} << 3;
        QTest::addRow("%s: last", qPrintable(zoom)) << zoom << QStringList{"末页"} << 5;
        QTest::addRow("%s: last, then previous", qPrintable(zoom)) << zoom << QStringList{"末页", "上页"} << 4;
        QTest::addRow("%s: last, then first", qPrintable(zoom)) << zoom << QStringList{"末页", "首页"} << 1;
        QTest::addRow("%s: scrolled to the end", qPrintable(zoom)) << zoom << QStringList{"scroll end"} << 5;
        QTest::addRow("%s: scrolled back to the top", qPrintable(zoom)) << zoom << QStringList{"scroll end", "scroll top"} << 1;
        QTest::addRow("%s: scrolled a quarter into page 3", qPrintable(zoom)) << zoom << QStringList{"scroll into 3"} << 3;
    }
}

void PreviewTest::pageCounterFollowsTheView()
{
    QFETCH(QString, zoom);
    QFETCH(QStringList, steps);
    QFETCH(int, shown);
    TestFolder folder;
    PreviewWindow w(fivePages());
    // A fixed, exposed window gives the view a real viewport, and the scroll bar must have a range
    // or the scroll steps would test nothing.
    w.resize(900, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    applyZoom(w, zoom);
    QScrollBar *bar = w.view()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    for (const QString &step : steps) {
        if (step == "scroll end") {
            bar->setValue(bar->maximum());
        } else if (step == "scroll top") {
            bar->setValue(0);
        } else if (step == "scroll into 3") {
            // goToPage(2) is used only to learn the scroll value of page 3's top; the view then
            // goes back and scrolls to that top plus a quarter page, e.g. 210 mm at a scale of 2
            // is 420 pixels, so 105 pixels below the top.
            w.goToPage(2);
            const int top = bar->value();
            w.goToPage(0);
            bar->setValue(top + int(w.document().pageSize.height() * w.view()->scale() / 4));
        } else {
            QAction *a = toolbarAction(w, step);
            QVERIFY2(a, qPrintable(step));
            a->trigger();
        }
    }
    QCOMPARE(w.currentPage() + 1, shown);
    // The spin box must agree with the window's own page, not lag behind a scroll.
    QCOMPARE(w.findChild<QSpinBox *>()->value(), shown);
}

void PreviewTest::wholePageZoom_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSize>("window");
    // Both page orientations against both window shapes, so each of width and height gets to be
    // the limiting side.
    QTest::newRow("portrait page, wide window") << false << QSize(1200, 600);
    QTest::newRow("portrait page, tall window") << false << QSize(500, 900);
    QTest::newRow("landscape page, wide window") << true << QSize(1200, 600);
    QTest::newRow("landscape page, tall window") << true << QSize(500, 900);
}

void PreviewTest::wholePageZoom()
{
    QFETCH(bool, landscape);
    QFETCH(QSize, window);
    TestFolder folder;
    Template t = landscape ? page(297, 210, 10) : page(210, 297, 10);
    t.bands << band(BandType::Data, 10, {text("[n]")}, "RMDBDataSet1");
    MemorySource s({"n"});
    s.addRow({1});
    PreviewWindow w(layoutReport(t, {{"RMDBDataSet1", &s}}));
    w.resize(window);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *box = w.findChild<QComboBox *>();
    // The "fitpage" entry must carry the whole-page label shown to the user.
    QCOMPARE(box->itemText(box->findData("fitpage")), QString("整页"));
    applyZoom(w, "fitpage");
    const QSize view = w.view()->viewport()->size();
    const QSizeF pagePx = w.document().pageSize * w.view()->scale();
    // The whole page shows, and it fills the view one way.
    QVERIFY(pagePx.width() <= view.width() && pagePx.height() <= view.height());
    QVERIFY(pagePx.width() > view.width() - 30 || pagePx.height() > view.height() - 30);
}

void PreviewTest::dataTableOfAReport_data()
{
    QTest::addColumn<bool>("captions");
    QTest::addColumn<QStringList>("headings");
    // The column header names a column when the column is alone under it;
    // the two fields of one cell are named by their captions, or without
    // captions by their names.
    QTest::newRow("with the program's captions")
        << true << QStringList{"序号", "编号", "品名", "数量/箱", "箱数", "单价", "金额", "图片/PHOTO"};
    QTest::newRow("without captions") << false << QStringList{"序号", "编号", "品名", "sl_s", "ss", "单价", "金额", "图片/PHOTO"};
}

void PreviewTest::dataTableOfAReport()
{
    QFETCH(bool, captions);
    QFETCH(QStringList, headings);
    // The caption lookup is global, so it is set only while the table is built and cleared at
    // once, leaving other tests with field names.
    if (captions) setFieldCaptionLookup(sl::columnCaption);
    const QuotationLines q;
    const DataTable t = q.table();
    setFieldCaptionLookup({});
    QCOMPARE(t.headings, headings);
    // One row per line; fields keep their values, a text with more than a
    // field is the printed text; the label is no data; the line's picture
    // is the last column.
    QCOMPARE(t.rows.size(), 3);
    // Only the first seven columns are compared: the line number is 1, "000123" stays text, the
    // price is 12.5 despite its display format, and the amount is the printed "¥6000".
    QCOMPARE(t.rows[0].mid(0, 7), (QVariantList{1, "000123", "遥控赛车", 48, 10, 12.5, "¥6000"}));
    QCOMPARE(t.rows[2][4], QVariant());
    // The amount column is text because its cell prints a sign beside the field, while the price
    // stays a number.
    QCOMPARE(t.kinds[0], FieldKind::Number);
    QCOMPARE(t.kinds[1], FieldKind::Text);
    QCOMPARE(t.kinds[5], FieldKind::Number);
    QCOMPARE(t.kinds[6], FieldKind::Text);
}

void PreviewTest::dataTableWorkbook()
{
    TestFolder folder;
    const QuotationLines q;
    const QString path = folder.path() + "lines.xlsx";
    QString error;
    // The error text is shown only when writing fails.
    QVERIFY2(writeDataTable(q.table(), path, &error), qPrintable(error));
    const QJsonObject sheet = readWorkbook(path);
    // No caption lookup is set here, so the two-field cell's headings are the field names; the
    // picture heading is present though no row has a picture value.
    QCOMPARE(cellTexts(sheet), (QList<QStringList>{{"序号", "编号", "品名", "sl_s", "ss", "单价", "金额", "图片/PHOTO"},
                                                   {"1", "000123", "遥控赛车", "48", "10", "12.5", "¥6000"},
                                                   {"2", "SL-0002", "毛绒熊", "24", "5", "3.25", "¥390"},
                                                   {"3", "SL-0003", "积木", "12", "", "0.5", "¥0"}}));
    // Entry 0 of "rows" is the heading, so entry 1 is the first line; each cell is an array whose
    // second element is its cell type.
    const QJsonArray first = sheet["rows"].toArray()[1].toArray();
    QCOMPARE(first[1].toArray()[1].toString(), QString("s")); // "000123" keeps its zeros
    QCOMPARE(first[5].toArray()[1].toString(), QString("n")); // the price is a number
    QCOMPARE(sheet["frozen"].toString(), QString("A2"));
    // Eight columns and one heading row plus three lines give the range A1:H4.
    QCOMPARE(sheet["filter"].toString(), QString("A1:H4")); // the picture column is the last
    QVERIFY(sheet["merged"].toArray().isEmpty());
}

void PreviewTest::reportWithoutDataBandHasNoTable()
{
    TestFolder folder;
    ScriptedMessages msgs;
    Template t = page(210, 297, 10);
    t.bands << band(BandType::PageHeader, 10, {text("[name]")});
    MemorySource company({"name"});
    company.addRow({"晟澜玩具贸易有限公司"});
    const SourceSet sources{{"RMDBDataSet3", &company}};
    // A template with only a page header has no data band, so there is nothing to tabulate.
    QVERIFY(reportTable(t, sources).isEmpty());
    // Unbound data band: nothing to tabulate either.
    Template unbound = t;
    // The data band names a data set absent from the sources, which also yields an empty table.
    unbound.bands << band(BandType::Data, 6, {text("[gsbh]")}, "RMDBDataSet1");
    QVERIFY(reportTable(unbound, sources).isEmpty());

    PreviewWindow w(layoutReport(t, sources));
    // The lambda captures t and sources by reference; both outlive the window.
    w.setDataTable([&] { return reportTable(t, sources); });
    msgs.answerSave(folder.path() + "公司", PreviewWindow::tableFilter());
    w.save();
    // The message is compared exactly, and no workbook may be written.
    QCOMPARE(msgs.texts(), QStringList{"保存报表失败：这份报表没有明细数据，不能存为数据表"});
    QVERIFY(!QFile::exists(folder.path() + "公司.xlsx"));
}

QTEST_MAIN(PreviewTest)
#include "test_preview.moc"
