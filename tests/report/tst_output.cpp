// What a laid-out report becomes: PDF, pictures, web pages, a sheet, a
// prepared-report file, the preview window; and the table workbook writer.
#include "reportfixtures.h"
#include "scriptedmessages.h"
#include "testfolder.h"
#include "xlsxreader.h"

#include "report/htmlexport.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/workbook.h"

#include <QBuffer>
#include <QImageReader>
#include <QComboBox>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using namespace rpt;
using namespace rpt::test;
using sl::test::ScriptedMessages;
using sl::test::TestFolder;

namespace {

// An empty environment value turns the snapshot images off, so ordinary runs write nothing outside
// their temporary folders.
QString snapshots() { return qEnvironmentVariable("SL_REPORT_SNAPSHOTS"); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a missing export fails a content
    // comparison instead of raising an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files in a folder, hidden ones included (left-over temporary files show).
QStringList filesIn(const QString &dir)
{
    // Sorting by name makes the result comparable with literal lists in a fixed order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A sample list with pictures, EAN-13 and Code 128 barcodes, groups by
// category with subtotals, a logo and page x of y: 25 samples on two pages.
struct SampleReport {
    // Holds the sample pictures; layout() points baseFolder here, so image paths such as
    // picture/SL-1.jpg resolve inside it. The folder is removed when the struct is destroyed.
    QTemporaryDir dir;
    MemorySource samples;
    MemorySource company;
    Template tmpl;

    SampleReport()
    {
        QDir().mkpath(dir.path() + "/picture");
        const QList<QColor> colours{QColor(220, 60, 60), QColor(60, 140, 220), QColor(250, 190, 40), QColor(80, 170, 90)};
        // Only SL-1 to SL-4 get a picture file, while the rows use SL-1 to SL-5 (i % 5 + 1). Every
        // fifth row therefore has a missing picture: five of the 25.
        for (int i = 0; i < 4; ++i) {
            QImage img(400, 300, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(colours[i]);
            p.setPen(QPen(Qt::black, 6));
            p.drawRoundedRect(60, 120, 280, 110, 30, 30);
            p.setBrush(Qt::darkGray);
            p.drawEllipse(90, 200, 70, 70);
            p.drawEllipse(240, 200, 70, 70);
            p.end();
            img.save(dir.path() + QString("/picture/SL-%1.jpg").arg(i + 1), "JPG", 90);
        }
        samples.setFields({"splb", "gsbh", "barcode", "spmc", "dj", "ss"});
        const QStringList cats{"电动车", "毛绒玩具", "积木"};
        // i * 3 / 25 splits the 25 rows into categories of 9, 8 and 8 rows. Each barcode is
        // 69012345 plus four digits, twelve in all, so EAN-13 adds the check digit. Row 3 has a
        // long name that forces its row to grow. Prices run 12.5, 13.5, …, and cartons are 10 + i
        // % 4.
        for (int i = 0; i < 25; ++i)
            samples.addRow({cats[i * 3 / 25], QString("SL-%1").arg(i % 5 + 1), QString("69012345%1").arg(i, 4, 10, QChar('0')),
                            i == 3 ? QString("遥控越野赛车（带充电电池、USB 充电线和备用轮胎，适合六岁以上儿童）")
                                   : QString("玩具样品 %1 号").arg(i + 1),
                            12.5 + i, 10 + i % 4});
        QByteArray logo;
        QBuffer buf(&logo);
        buf.open(QIODevice::WriteOnly);
        QImage l(120, 120, QImage::Format_RGB32);
        l.fill(QColor(0, 90, 160));
        QPainter lp(&l);
        lp.setPen(QPen(Qt::white, 10));
        lp.drawEllipse(20, 20, 80, 80);
        lp.end();
        l.save(&buf, "BMP");
        company.setFields({"name", "pic"});
        company.addRow({"晟澜玩具贸易有限公司", logo});

        tmpl.title = "样品清单";
        // With 15 mm side margins, the 180 mm wide objects below fill the width between the
        // margins.
        tmpl.page.leftMargin = tmpl.page.rightMargin = 15;
        // Every table cell is framed, wrapping, growing and stretching, so one tall cell makes its
        // whole row taller and the neighbouring frames follow.
        auto cell = [](double x, double w, double h, const QString &t) {
            ReportObject o = makeText(QRectF(x, 0, w, h), t);
            o.frame.setAll(true);
            o.wordWrap = o.canGrow = o.stretch = true;
            o.font.size = 9;
            return o;
        };
        Band title = makeBand(BandType::PageHeader, 18);
        ReportObject logoObj;
        logoObj.type = ObjectType::Image;
        logoObj.imageSource = ImageSource::Field;
        logoObj.text = "[RMDBDataSet3.pic]";
        logoObj.geometry = QRectF(0, 0, 14, 14);
        ReportObject name = makeText(QRectF(0, 0, 180, 9), "[RMDBDataSet3.name]", Qt::AlignCenter);
        name.font.size = 15;
        name.font.bold = true;
        ReportObject heading = makeText(QRectF(0, 9, 180, 7), "样 品 清 单", Qt::AlignCenter);
        heading.font.size = 12;
        title.objects << logoObj << name << heading;
        Band columns = makeBand(BandType::ColumnHeader, 7);
        // Each cell is taken by value, so the bold, centred, grey-background changes apply only to
        // the copies added to the column header.
        for (ReportObject o : {cell(0, 30, 7, "图片"), cell(30, 40, 7, "条码"), cell(70, 35, 7, "编号"),
                               cell(105, 45, 7, "品名"), cell(150, 15, 7, "单价"), cell(165, 15, 7, "箱数")}) {
            o.font.bold = true;
            o.alignment = Qt::AlignCenter;
            o.background = QColor("#e6e6e6");
            columns.objects << o;
        }
        Band group = makeBand(BandType::GroupHeader, 7);
        group.expression = "splb";
        // repeatOnNewPage prints the category heading again at the top of a page when a group
        // carries on across a page break.
        group.repeatOnNewPage = true;
        ReportObject gtext = makeText(QRectF(0, 0, 180, 7), "类别：[splb]");
        gtext.font.bold = true;
        group.objects << gtext;
        Band data = makeBand(BandType::Data, 24);
        ReportObject pic;
        pic.type = ObjectType::Image;
        pic.text = "picture/[gsbh].jpg";
        pic.geometry = QRectF(0, 0, 30, 24);
        pic.frame.setAll(true);
        pic.stretch = true;
        ReportObject ean;
        ean.type = ObjectType::Barcode;
        ean.barcodeType = BarcodeType::Ean13;
        ean.text = "[barcode]";
        ean.geometry = QRectF(32, 3, 36, 18);
        // The empty framed cell gives the EAN column its frame, and is listed before the barcode
        // that sits inside it.
        ReportObject eanBox = cell(30, 40, 24, "");
        ReportObject code128;
        code128.type = ObjectType::Barcode;
        code128.text = "[gsbh]";
        code128.geometry = QRectF(72, 12, 31, 10);
        ReportObject codeBox = cell(70, 35, 24, "[gsbh]");
        codeBox.alignment = Qt::AlignHCenter | Qt::AlignTop;
        ReportObject price = cell(150, 15, 24, "[dj]");
        // The "0.00" format shows 12.5 as 12.50; the sheet export keeps the value as a number
        // carrying this format.
        price.displayFormat = "0.00";
        price.alignment = Qt::AlignRight | Qt::AlignVCenter;
        ReportObject cartons = cell(165, 15, 24, "[ss]");
        cartons.alignment = Qt::AlignRight | Qt::AlignVCenter;
        data.objects << pic << eanBox << ean << codeBox << code128 << cell(105, 45, 24, "[spmc]") << price << cartons;
        Band footer = makeBand(BandType::GroupFooter, 7);
        // Worked sums: the first category (rows 0–8) has i % 4 values adding up to 12, giving 90 +
        // 12 = 102 cartons. The other two categories have eight rows each, giving 80 + 12 = 92.
        ReportObject sum = makeText(QRectF(105, 0, 75, 7), "[splb] 小计：[SUM(ss)] 箱", Qt::AlignRight | Qt::AlignVCenter);
        footer.objects << sum;
        Band pageFooter = makeBand(BandType::PageFooter, 7);
        ReportObject line;
        line.type = ObjectType::Line;
        // A height of 0 makes this a horizontal rule across the top of the page footer.
        line.geometry = QRectF(0, 0.5, 180, 0);
        pageFooter.objects << line << makeText(QRectF(0, 1, 180, 6), "第 [PAGE] 页 共 [PAGES] 页", Qt::AlignCenter);
        tmpl.bands << title << columns << group << data << footer << pageFooter;
    }

    Document layout() const
    {
        LayoutOptions opt;
        opt.baseFolder = dir.path();
        // Fixes the date the layout sees, so results do not depend on the day the test runs.
        opt.today = QDate(2024, 3, 5);
        return layoutReport(tmpl, {{"RMDBDataSet1", &samples}, {"RMDBDataSet3", &company}}, opt);
    }
};

Document twoPages()
{
    // The 60 mm page with 10 mm margins leaves a 40 mm body; after the 5 mm footer, three 10 mm
    // rows fit, so five rows give two pages. The last name contains HTML special characters, to
    // test escaping.
    Template t = page(100, 60, 10);
    t.title = "两页";
    t.bands << band(BandType::Data, 10, {text("第[LINE]行 [name]", 0, 80, 10)});
    t.bands << band(BandType::PageFooter, 5, {text("[PAGE]/[PAGES]")});
    MemorySource s({"name"});
    for (int i = 0; i < 5; ++i) s.addRow({i == 4 ? "<末行&>" : "玩具"});
    return layoutReport(t, {{"RMDBDataSet1", &s}});
}

} // namespace

class OutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sampleReportLaysOut();
    void pdfHoldsEveryPage();
    void picturesOnePerPage_data();
    void picturesOnePerPage();
    void webPagesAreLinked();
    void sheetPlacesTextsInCells();
    void preparedReportReadsBack();
    void previewNavigatesAndFinds();
    void previewRemembersTheZoom();
    void previewSavesAndLoads();
    void pageSetupLaysOutAgain();
    void tableWorkbook();
    void tableWorkbookWithoutRows();
    void failedWorkbookLeavesNoFile();
};

void OutputTest::initTestCase()
{
    // Skipping in initTestCase skips every test in this class, not only the ones that read
    // workbooks.
    if (!QFile::exists(kPython)) QSKIP("no /usr/bin/python3 to read workbooks back");
}

void OutputTest::sampleReportLaysOut()
{
    SampleReport r;
    const Document doc = r.layout();
    if (!snapshots().isEmpty()) exportImages(doc, snapshots() + "/samples.png", 110);
    // With the page header, column header, repeated group headings and the grown row 3, the 25
    // rows take three pages.
    QCOMPARE(doc.pageCount(), 3);
    int pictures = 0, barcodes = 0;
    QStringList codes;
    for (const Page &p : doc.pages)
        for (const Item &it : p.items) {
            if (it.kind == ItemKind::Image && !it.image.image().isNull()) ++pictures;
            if (it.kind == ItemKind::Barcode) {
                ++barcodes;
                codes << it.barcodeText;
            }
        }
    // A picture per sample (SL-5 has none: an empty box) and the logo on every page.
    QCOMPARE(pictures, 20 + doc.pageCount());
    // Each of the 25 rows has an EAN-13 code and a Code 128 code, and all of them are valid, so
    // none falls back to text: 50 barcodes.
    QCOMPARE(barcodes, 50);
    QVERIFY(codes.contains("6901234500004")); // check digit added
    QVERIFY(findText(doc.pages[0], "电动车 小计：102 箱"));
    QVERIFY(findText(doc.pages[1], "毛绒玩具 小计：92 箱"));
    // 积木 starts at the foot of page 2; its heading repeats on page 3.
    QVERIFY(findText(doc.pages[1], "类别：积木"));
    QVERIFY(findText(doc.pages[2], "类别：积木"));
    QVERIFY(findText(doc.pages[2], "积木 小计：92 箱"));
}

void OutputTest::pdfHoldsEveryPage()
{
    TestFolder folder;
    SampleReport r;
    const Document doc = r.layout();
    const QString path = folder.path() + "样品.pdf";
    QString error;
    QVERIFY2(exportPdf(doc, path, &error), qPrintable(error));
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // Counting "/Type /Page" followed by a newline or a space skips the "/Type /Pages" tree node,
    // so the count is the number of page objects.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), qsizetype(doc.pageCount()));
    // The folder must hold only the finished PDF, with no temporary file left beside it.
    QCOMPARE(filesIn(folder.path()), QStringList{"样品.pdf"});
    // Writing into a folder that does not exist must fail and fill in the error text.
    QVERIFY(!exportPdf(doc, folder.path() + "missing/x.pdf", &error));
    QVERIFY(!error.isEmpty());
}

void OutputTest::picturesOnePerPage_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "png" << QByteArray("png");
    QTest::newRow("jpeg") << "jpg" << QByteArray("jpeg");
    QTest::newRow("bitmap") << "bmp" << QByteArray("bmp");
}

void OutputTest::picturesOnePerPage()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, format);
    TestFolder folder;
    const Document doc = twoPages();
    QCOMPARE(doc.pageCount(), 2);
    // A document with several pages gets _1, _2, … appended to the base name, and the list of
    // files is returned in page order.
    const QStringList files = exportImages(doc, folder.path() + "out." + suffix, 127);
    QCOMPARE(files, (QStringList{folder.path() + "out_1." + suffix, folder.path() + "out_2." + suffix}));
    for (const QString &f : files) {
        QImageReader reader(f);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(500, 300)); // 100 x 60 mm at 127 dpi
    }
    Document one = doc;
    one.pages.removeLast();
    // A single page keeps the given file name with no number added.
    QCOMPARE(exportImages(one, folder.path() + "one." + suffix, 50), QStringList{folder.path() + "one." + suffix});
}

void OutputTest::webPagesAreLinked()
{
    TestFolder folder;
    SampleReport r;
    const Document doc = r.layout();
    // The first page keeps the given name and later pages get _2, _3, …. Each page links to the
    // first, previous, next and last pages, and a link with no target is shown as a plain span.
    const QStringList files = exportHtml(doc, folder.path() + "list.html");
    QCOMPARE(files.size(), doc.pageCount());
    QCOMPARE(files[1], folder.path() + "list_2.html");
    const QString first = QString::fromUtf8(readAll(files[0]));
    const QString last = QString::fromUtf8(readAll(files.last()));
    QVERIFY(first.contains("<span>第一页</span>"));
    QVERIFY(first.contains("<span>上一页</span>"));
    QVERIFY(first.contains("<a href=\"list_2.html\">下一页</a>"));
    QVERIFY(first.contains(QString("<a href=\"list_%1.html\">最后页</a>").arg(doc.pageCount())));
    QVERIFY(last.contains("<a href=\"list.html\">第一页</a>"));
    QVERIFY(last.contains(QString("<a href=\"list_%1.html\">上一页</a>").arg(doc.pageCount() - 1)));
    QVERIFY(last.contains("<span>下一页</span>"));
    QVERIFY(first.contains("晟澜玩具贸易有限公司"));
    QVERIFY(first.contains("<img src=\"list_files/"));
    // One JPEG per distinct picture: four sample pictures and the logo.
    QCOMPARE(QDir(folder.path() + "list_files").entryList(QDir::Files).size(), 5);

    // Texts are escaped.
    const QStringList small = exportHtml(twoPages(), folder.path() + "small.html");
    // The fifth row is on the last page of the small report, and its name must appear with <, >
    // and & escaped.
    QVERIFY(QString::fromUtf8(readAll(small.last())).contains("第5行 &lt;末行&amp;&gt;"));
}

void OutputTest::sheetPlacesTextsInCells()
{
    TestFolder folder;
    SampleReport r;
    const Document doc = r.layout();
    const QString path = folder.path() + "list.xlsx";
    QString error;
    QVERIFY2(exportSheet(doc, path, &error), qPrintable(error));
    const QJsonObject sheet = readWorkbook(path, &error);
    QVERIFY2(!sheet.isEmpty(), qPrintable(error));
    QCOMPARE(sheet["sheets"].toInt(), 1);
    // cellTexts turns the read-back JSON into the text of each row of cells, in sheet order.
    const QList<QStringList> rows = cellTexts(sheet);
    // The heading cells in one row, in order.
    int headingRow = -1;
    for (int i = 0; i < rows.size() && headingRow < 0; ++i)
        if (rows[i].contains("品名")) headingRow = i;
    QVERIFY(headingRow >= 0);
    QStringList heading = rows[headingRow];
    // Empty cells are removed so that only the order of the heading texts is compared, whatever
    // columns the cells were placed in.
    heading.removeAll(QString());
    QCOMPARE(heading, (QStringList{"图片", "条码", "编号", "品名", "单价", "箱数"}));
    // Every sample name, every page's page number, a price as a number
    // that shows the same "12.50".
    QString all;
    for (const QStringList &row : rows) all += row.join('|') + '\n';
    for (int i = 0; i < 25; ++i) QVERIFY(all.contains(r.samples.value(i, 3).toString()));
    // The page footer of the last page reads page N of N, so the same number appears twice.
    QVERIFY(all.contains(QString("第 %1 页 共 %1 页").arg(doc.pageCount())));
    bool priceFound = false;
    for (const QJsonValue &row : sheet["rows"].toArray())
        for (const QJsonValue &c : row.toArray()) {
            const QJsonArray cell = c.toArray();
            // Each cell comes back as [value, type, number format]; the 12.5 price must be a
            // numeric cell that still shows as 12.50.
            if (cell[0].isDouble() && cell[0].toDouble() == 12.5) {
                priceFound = true;
                QCOMPARE(cell[1].toString(), QString("n"));
                QCOMPARE(cell[2].toString(), QString("0.00"));
            }
        }
    QVERIFY(priceFound);
    QVERIFY(!sheet["merged"].toArray().isEmpty()); // the page title spans the columns
    // Images in the sheet are the 20 found pictures, one image per barcode (50) and one logo per
    // page.
    QCOMPARE(sheet["images"].toInt(), 20 + 50 + doc.pageCount()); // pictures, barcodes, logos
    QCOMPARE(filesIn(folder.path()), QStringList{"list.xlsx"});
}

void OutputTest::preparedReportReadsBack()
{
    SampleReport r;
    const Document doc = r.layout();
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    QVERIFY(saveDocument(doc, &buf));
    // The buffer must be rewound after writing, or loading would start reading at its end.
    buf.seek(0);
    Document back;
    QVERIFY(loadDocument(&back, &buf));
    QCOMPARE(back.title, doc.title);
    QCOMPARE(back.pageSize, doc.pageSize);
    QCOMPARE(back.pageCount(), doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p) {
        QCOMPARE(back.pages[p].items.size(), doc.pages[p].items.size());
        for (int i = 0; i < doc.pages[p].items.size(); ++i) {
            const Item &a = doc.pages[p].items[i], &b = back.pages[p].items[i];
            QCOMPARE(b.kind, a.kind);
            QCOMPARE(b.rect, a.rect);
            QCOMPARE(b.text, a.text);
            QCOMPARE(b.lines, a.lines);
            QCOMPARE(b.bars, a.bars);
            QCOMPARE(b.image.image().size(), a.image.image().size());
        }
    }
    // The same rendering, pixel for pixel.
    QCOMPARE(renderPage(back, 0, 60), renderPage(doc, 0, 60));

    QBuffer junk;
    junk.setData("not a report at all");
    junk.open(QIODevice::ReadOnly);
    QString error;
    QVERIFY(!loadDocument(&back, &junk, &error));
    QVERIFY(!error.isEmpty());
    // A failed load must leave the document it was given unchanged.
    QCOMPARE(back.pageCount(), doc.pageCount()); // left as it was
}

void OutputTest::previewNavigatesAndFinds()
{
    TestFolder folder;
    ScriptedMessages msgs;
    SampleReport r;
    PreviewWindow w(r.layout());
    w.resize(900, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.currentPage(), 0);
    w.goToPage(2);
    QCOMPARE(w.currentPage(), 2);
    // Going to a page past the end stops at the last page.
    w.goToPage(99);
    QCOMPARE(w.currentPage(), w.document().pageCount() - 1);
    w.goToPage(0);
    // 积木 starts at the foot of page 2; the next hit is its repeated
    // heading on page 3, then its subtotal, then round again.
    QVERIFY(w.findNext("积木"));
    QCOMPARE(w.currentPage(), 1);
    QVERIFY(w.findNext("积木"));
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(w.findNext("积木"));
    QVERIFY(w.findNext("积木"));
    QCOMPARE(w.currentPage(), 1);
    if (!snapshots().isEmpty()) w.grab().save(snapshots() + "/preview-find.png");
    QVERIFY(!w.findNext("不存在的内容"));
    // A search with no hit returns false and shows one message naming the text that was searched
    // for.
    QCOMPARE(msgs.texts(), QStringList{"没有找到“不存在的内容”。"});
}

void OutputTest::previewRemembersTheZoom()
{
    TestFolder folder;
    const Document doc = twoPages();
    {
        PreviewWindow w(doc);
        QCOMPARE(w.view()->zoomMode(), PageView::Zoom::FitWidth);
        auto *zoom = w.findChild<QComboBox *>();
        const int i = zoom->findData("150");
        QVERIFY(i >= 0);
        zoom->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which QComboBox emits only on user
        // choice, so the signal is emitted here to act as the user.
        emit zoom->activated(i);
        QCOMPARE(w.view()->zoomPercent(), 150.0);
    }
    PreviewWindow again(doc);
    QCOMPARE(again.view()->zoomMode(), PageView::Zoom::Percent);
    QCOMPARE(again.view()->zoomPercent(), 150.0);
    QVERIFY(QFile::exists(folder.path() + "reportsettings.ini"));
}

void OutputTest::previewSavesAndLoads()
{
    TestFolder folder;
    ScriptedMessages msgs;
    PreviewWindow w(twoPages());
    // The output kind is chosen from the file suffix. Pictures and web pages write one file per
    // page, which is why the folder ends up with a_1.png, a_2.png, a.html and a_2.html.
    for (const QString &name : QStringList{"a.pdf", "a.xlsx", "a.html", "a.png", "a.rmp"}) {
        QString error;
        QVERIFY2(w.saveTo(folder.path() + name, &error), qPrintable(name + ": " + error));
    }
    QCOMPARE(filesIn(folder.path()),
             (QStringList{"a.html", "a.pdf", "a.rmp", "a.xlsx", "a_1.png", "a_2.html", "a_2.png"}));
    PreviewWindow other(Document{});
    QCOMPARE(other.document().pageCount(), 0);
    // A window that starts with an empty document can load a prepared report file in its place.
    QVERIFY(other.loadFrom(folder.path() + "a.rmp"));
    QCOMPARE(other.document().pageCount(), 2);
    QVERIFY(findText(other.document().pages[1], "2/2"));
    QString error;
    // A file that is not a prepared report fails to load and the current document stays as it was.
    // With an error pointer given, no message box appears, so the script records nothing.
    QVERIFY(!other.loadFrom(folder.path() + "a.pdf", &error));
    QCOMPARE(other.document().pageCount(), 2);
    QVERIFY(msgs.texts().isEmpty());
}

void OutputTest::pageSetupLaysOutAgain()
{
    SampleReport r;
    LayoutOptions opt;
    opt.baseFolder = r.dir.path();
    const SourceSet sources{{"RMDBDataSet1", &r.samples}, {"RMDBDataSet3", &r.company}};
    PreviewWindow w(r.layout());
    // The relayout function holds r, sources and opt by reference, so these must outlive the
    // window; they are declared before it here.
    w.setRelayout(r.tmpl.page, [&](const PageSetup &page) {
        Template t = r.tmpl;
        t.page = page;
        return layoutReport(t, sources, opt);
    });
    PageSetup a5 = r.tmpl.page;
    a5.paper = PaperSize::A5;
    a5.orientation = Orientation::Landscape;
    a5.leftMargin = a5.rightMargin = 10;
    QVERIFY(w.applyPageSetup(a5));
    // A5 landscape is 210 × 148 mm. The shorter page holds fewer rows, so the same data needs more
    // than the three A4 pages.
    QCOMPARE(w.document().pageSize, QSizeF(210, 148));
    QVERIFY(w.document().pageCount() > 3);
    QCOMPARE(w.pageSetup(), a5);
    // A loaded prepared report has no template to lay out again.
    TestFolder folder;
    QVERIFY(saveDocumentFile(w.document(), folder.path() + "a.rmp"));
    QVERIFY(w.loadFrom(folder.path() + "a.rmp"));
    // After a prepared report is loaded there is no template, so page setup is refused and the
    // page size stays as it was.
    QVERIFY(!w.applyPageSetup(r.tmpl.page));
    QCOMPARE(w.document().pageSize, QSizeF(210, 148));
}

void OutputTest::tableWorkbook()
{
    TestFolder folder;
    MemorySource data({"gsbh", "spmc", "dj", "ss", "spdate", "szbj"},
                      {FieldKind::Text, FieldKind::Text, FieldKind::Number, FieldKind::Number, FieldKind::Date,
                       FieldKind::Boolean});
    // The field kinds decide the cell types. The text 000123 keeps its leading zeros, numbers stay
    // numeric, dates get a yyyy-mm-dd format, a null value gives an empty cell, and booleans read
    // as true or false.
    data.addRow({"000123", "遥控赛车", 12.5, 10, QDate(2008, 2, 9), true});
    data.addRow({"SL-2", "毛绒熊", 0.125, QVariant(), QDate(2024, 12, 31), false});
    const QString path = folder.path() + "out.xlsx";
    // The given headings replace the field names in the first row, one heading per field, in
    // order.
    QVERIFY(writeTableWorkbook(path, {"编号", "中文品名", "销售价", "ss", "日期", "szbj"}, data));
    const QJsonObject sheet = readWorkbook(path);
    QCOMPARE(cellTexts(sheet), (QList<QStringList>{{"编号", "中文品名", "销售价", "ss", "日期", "szbj"},
                                                   {"000123", "遥控赛车", "12.5", "10", "2008-02-09", "true"},
                                                   {"SL-2", "毛绒熊", "0.125", "", "2024-12-31", "false"}}));
    // Row 0 is the heading row, so index 1 is the first data row; each cell is [value, type,
    // format].
    const QJsonArray first = sheet["rows"].toArray()[1].toArray();
    QCOMPARE(first[0].toArray()[1].toString(), QString("s")); // text stays text, zeros kept
    QCOMPARE(first[2].toArray()[1].toString(), QString("n")); // numbers are numbers
    QCOMPARE(first[4].toArray()[2].toString(), QString("yyyy-mm-dd"));
    // Widths follow the content: the Chinese heading column is wider than "ss".
    const QJsonObject widths = sheet["widths"].toObject();
    QVERIFY(widths["B"].toDouble() > widths["D"].toDouble());
}

void OutputTest::tableWorkbookWithoutRows()
{
    TestFolder folder;
    MemorySource empty({"gsbh", "dj"});
    const QString path = folder.path() + "empty.xlsx";
    // A source with no rows still gives a workbook with its heading row.
    QVERIFY(writeTableWorkbook(path, {"编号", "dj"}, empty));
    QCOMPARE(cellTexts(readWorkbook(path)), (QList<QStringList>{{"编号", "dj"}}));
}

void OutputTest::failedWorkbookLeavesNoFile()
{
    TestFolder folder;
    MemorySource data({"a"});
    for (int i = 0; i < 1000; ++i) data.addRow({i});
    const QString path = folder.path() + "old.xlsx";
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous export");
    old.close();
    // Cancelled half way: the old file stays, no temporary file is left.
    int calls = 0;
    // The progress callback returns true on its first call and false on its second, which cancels
    // the write partway through the 1000 rows; writeTableWorkbook then reports failure.
    QVERIFY(!writeTableWorkbook(path, {"a"}, data, [&](int done, int) { return ++calls < 2 && done >= 0; }));
    QCOMPARE(readAll(path), QByteArray("the previous export"));
    // The cancelled write must leave neither a partial workbook nor a temporary file beside the
    // old one.
    QCOMPARE(filesIn(folder.path()), QStringList{"old.xlsx"});
    // A folder that does not exist.
    QString error;
    QVERIFY(!writeTableWorkbook(folder.path() + "nowhere/x.xlsx", {"a"}, data, {}, &error));
    QVERIFY(!error.isEmpty());
    // The writer does not create missing folders; it fails with an error and leaves the folder
    // absent.
    QVERIFY(!QFile::exists(folder.path() + "nowhere"));
}

QTEST_MAIN(OutputTest)
#include "tst_output.moc"
