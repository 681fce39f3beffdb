// Template files: reading and writing, the factory templates, restoring them,
// and what printing does when a template is missing.
#include "reportfixtures.h"
#include "scriptedmessages.h"
#include "testfolder.h"

#include "data/dataset.h"
#include "data/tfrdm.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "report/templatefile.h"
#include "report/templatestore.h"

#include "report/designer.h"

#include <QtTest>

using namespace rpt;
using namespace rpt::test;
using sl::MsgResult;
using sl::test::ScriptedMessages;
using sl::test::TestFolder;

namespace {

// Expected text of the message shown after a successful restore; QCOMPARE matches strings exactly,
// so the trailing space is part of what is checked.
const QString kRestored = QStringLiteral("默认报表恢复完毕！ ");
// Expected text of the message shown when there is no factory copy under report0 to restore from,
// as restoreWithoutFactoryCopyKeepsTheTemplate checks.
const QString kNoFactory = QStringLiteral("请检查本系统的默认报表是否存在！ ");

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent directories first, so tests can write straight into report/ or report0/ under
// a fresh TestFolder.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The SLTRADES_SOURCE_DIR environment variable takes precedence over the compile-time
// SL_SOURCE_DIR path, which lets the factory .rmf files be found when the tests run from another
// tree.
QString sourceDir() { return qEnvironmentVariable("SLTRADES_SOURCE_DIR", QStringLiteral(SL_SOURCE_DIR)); }

// A template using every kind of object and band option.
Template everything()
{
    Template t = page(148, 210, 8);
    t.title = "测试";
    t.page.paper = PaperSize::A5;
    t.page.orientation = Orientation::Landscape;
    Band title = band(BandType::ReportTitle, 12, {});
    // The text mixes brackets, a newline, an ampersand and angle brackets, so writing and reading
    // it back checks that these characters survive the XML form that readTemplate parses.
    ReportObject caption = makeText(QRectF(0, 0, 100, 10), "报价单 [[草稿]\n第二行 & <符号>", Qt::AlignHCenter | Qt::AlignTop);
    caption.font = FontSpec{"黑体", 14.5, true, true, true};
    caption.color = QColor("#123456");
    caption.frame = Frame{true, false, true, false, 0.5, QColor("#ff0000")};
    caption.background = QColor("#eeeeee");
    caption.wordWrap = caption.canGrow = caption.stretch = true;
    caption.displayFormat = "0,.00";
    title.objects << caption;
    ReportObject logo;
    logo.type = ObjectType::Image;
    logo.imageSource = ImageSource::Embedded;
    // The explicit length of 12 is the eight-byte PNG signature plus the four letters "fake";
    // without it, the embedded zero-free bytes would still be cut at the first NUL if one were
    // added.
    logo.imageData = QByteArray("\x89PNG\r\n\x1a\nfake", 12);
    logo.keepAspect = false;
    logo.geometry = QRectF(100, 0, 20, 10);
    // Starts from a copy of logo, then switches it to a file source: the image bytes are cleared
    // and the text holds a path with a field in brackets.
    ReportObject picture = logo;
    picture.imageSource = ImageSource::File;
    picture.imageData.clear();
    picture.text = "picture/[gsbh].jpg";
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.barcodeType = BarcodeType::Ean13;
    code.showText = false;
    code.text = "[barcode]";
    // Fractional coordinates check that non-integer geometry is kept exactly through writing and
    // reading.
    code.geometry = QRectF(1.5, 2.25, 30, 12);
    ReportObject line;
    line.type = ObjectType::Line;
    // A line has zero height; its thickness comes from frame.width.
    line.geometry = QRectF(0, 11, 120, 0);
    line.frame.width = 0.4;
    ReportObject box;
    box.type = ObjectType::Rect;
    box.geometry = QRectF(0, 0, 120, 12);
    box.background = QColor("#fafafa");
    title.objects << logo << picture << code << line << box;
    t.bands << title;
    Band gh = band(BandType::GroupHeader, 6, {});
    gh.name = "g1";
    gh.expression = "RMDBDataSet1.splb";
    gh.keepTogether = false;
    gh.repeatOnNewPage = true;
    gh.startNewPage = true;
    Band gf = band(BandType::GroupFooter, 6, {});
    // Refers back to the group header by the name "g1" set on gh above.
    gf.group = "g1";
    Band ph = band(BandType::PageHeader, 5, {});
    ph.printOnFirstPage = false;
    Band col = band(BandType::ColumnHeader, 5, {});
    col.repeatOnNewPage = false;
    // A child band bound to RMDBDataSet2 and linked to its master through intno and mainintno.
    Band child = band(BandType::Child, 5, {}, "RMDBDataSet2");
    child.masterField = "intno";
    child.detailField = "mainintno";
    // Bands are added in a different order from their types' usual order;
    // writeThenReadGivesTheSameTemplate compares them by index, so the order itself must be kept.
    t.bands << ph << col << gh << band(BandType::Data, 7, {}, "RMDBDataSet5") << child << gf;
    return t;
}

} // namespace

class TemplateTest : public QObject {
    Q_OBJECT
private slots:
    void writeThenReadGivesTheSameTemplate();
    void savedFileReadsBack();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void factoryTemplatesFitTheirData_data();
    void factoryTemplatesFitTheirData();

    void restoreCopiesTheFactoryTemplate();
    void restoreAsksFirstWhenTold_data();
    void restoreAsksFirstWhenTold();
    void restoreWithoutFactoryCopyKeepsTheTemplate();
    void firstStartInstallsMissingTemplatesOnly();
    void missingTemplateOffersTheFactoryCopy_data();
    void missingTemplateOffersTheFactoryCopy();
    void missingTemplateWithoutFactoryCopy();
    void unboundDatasetIsRefused();
    void brokenTemplateIsNamed();
    void designerOpensOnTheTemplate();
    void printsTheSupplierListFromTheDatabase();
};

void TemplateTest::writeThenReadGivesTheSameTemplate()
{
    const Template t = everything();
    // An in-memory round trip with no file involved.
    const Template back = readTemplate(writeTemplate(t));
    // Bands and objects are compared one at a time before the whole template, so a failure reports
    // which band and object differ instead of a bare false at the end.
    QCOMPARE(back.bands.size(), t.bands.size());
    for (int i = 0; i < t.bands.size(); ++i) {
        const Band &a = t.bands[i], &b = back.bands[i];
        QCOMPARE(b.objects.size(), a.objects.size());
        for (int o = 0; o < a.objects.size(); ++o)
            QVERIFY2(b.objects[o] == a.objects[o], qPrintable(QString("band %1 object %2").arg(i).arg(o)));
        QVERIFY2(a == b, qPrintable(QString("band %1").arg(i)));
    }
    QCOMPARE(back.page, t.page);
    QVERIFY(back == t);
    // Defaults are not written out, and a second trip changes nothing.
    QCOMPARE(writeTemplate(back), writeTemplate(t));
}

void TemplateTest::savedFileReadsBack()
{
    TestFolder folder;
    // folder.path() is joined without a separator, and the other tests do the same, so it ends
    // with one.
    const QString path = folder.path() + "x.rmf";
    saveTemplateFile(path, everything());
    QVERIFY(loadTemplateFile(path) == everything());
    // A missing file and a missing directory both throw sl::FileOpenError; saving does not create
    // the directory.
    QVERIFY_THROWS_EXCEPTION(sl::FileOpenError, loadTemplateFile(folder.path() + "none.rmf"));
    QVERIFY_THROWS_EXCEPTION(sl::FileOpenError, saveTemplateFile(folder.path() + "no/such/dir/x.rmf", everything()));
}

void TemplateTest::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Every row must make readTemplate throw TemplateError: non-XML bytes, a different root
    // element, a version other than "1" or none at all, unknown band or object kinds, unparsable
    // attribute values, and a truncated document.
    QTest::newRow("not XML") << QByteArray("RMF\x01\x02 binary");
    QTest::newRow("another document") << QByteArray("<html/>");
    QTest::newRow("newer version") << QByteArray("<report version=\"2\"/>");
    QTest::newRow("no version") << QByteArray("<report/>");
    QTest::newRow("unknown band") << QByteArray("<report version=\"1\"><band type=\"sidebar\"/></report>");
    QTest::newRow("unknown object") << QByteArray("<report version=\"1\"><band type=\"data\"><chart/></band></report>");
    QTest::newRow("bad number") << QByteArray("<report version=\"1\"><band type=\"data\" height=\"high\"/></report>");
    QTest::newRow("bad colour") << QByteArray("<report version=\"1\"><band type=\"data\"><text background=\"greenish\"/></band></report>");
    QTest::newRow("cut off") << QByteArray("<report version=\"1\"><band type=\"data\"><text>abc");
}

void TemplateTest::brokenFilesAreRefused()
{
    QFETCH(QByteArray, xml);
    QVERIFY_THROWS_EXCEPTION(TemplateError, readTemplate(xml));
}

void TemplateTest::factoryTemplatesFitTheirData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("provider") << "provider"
                              << QStringList{"intno", "id", "name", "tel", "fax", "movetel", "persondeal", "email",
                                             "addr", "tel2", "movetel2", "url"};
    QTest::newRow("customer") << "customer"
                              << QStringList{"intno", "id", "name", "tel", "fax", "movetel", "persondeal", "addr",
                                             "email", "custdate", "sprate", "hbzl", "nation", "url"};
}

void TemplateTest::factoryTemplatesFitTheirData()
{
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    // Loads the real factory templates from the source tree, not from a TestFolder.
    const Template t = loadTemplateFile(sourceDir() + "/report0/" + name + ".rmf");
    QCOMPARE(t.page.pageSize(), QSizeF(297, 210));
    MemorySource list(fields);
    // Seventy rows are enough for doc.pageCount() to reach at least three, as checked below.
    for (int i = 0; i < 70; ++i) {
        QVariantList row;
        for (const QString &f : fields)
            row << (f == "name"                  ? QString("东莞市第%1玩具制品厂").arg(i)
                    : f == "id" || f == "intno" ? QString("%1").arg(i + 1, 6, 10, QChar('0'))
                                                : f + QString::number(i));
        list.addRow(row);
    }
    MemorySource company({"name", "name1", "addr", "tel1", "fax", "email", "url", "pic"});
    company.addRow({"晟澜玩具贸易有限公司", "Shenglan Toys", "汕头市澄海区", "0754-1234567", "", "", "", QVariant()});
    // Only RMDBDataSet1 and RMDBDataSet3 are bound; an empty list from checkTemplate means the
    // template asks for nothing beyond them.
    const SourceSet sources{{"RMDBDataSet1", &list}, {"RMDBDataSet3", &company}};
    QCOMPARE(checkTemplate(t, sources), QStringList());
    LayoutOptions opt;
    // A fixed date makes the printed-date text predictable, so it can be compared exactly.
    opt.today = QDate(2024, 3, 5);
    const Document doc = layoutReport(t, sources, opt);
    const QString out = qEnvironmentVariable("SL_REPORT_SNAPSHOTS");
    // Page images are written only when SL_REPORT_SNAPSHOTS names a folder.
    if (!out.isEmpty()) exportImages(doc, out + "/" + name + ".png", 110);
    QVERIFY(doc.pageCount() >= 3);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page &page = doc.pages[p];
        QVERIFY(findText(page, "晟澜玩具贸易有限公司"));
        QVERIFY(findText(page, "编号"));
        QVERIFY(findText(page, "打印日期：2024-03-05"));
        // Every page must carry its own number and the final total, e.g. "第 2 页 共 3 页" on the
        // second of three pages.
        QVERIFY(findText(page, QString("第 %1 页 共 %2 页").arg(p + 1).arg(doc.pageCount())));
        for (const Item &it : page.items) {
            QVERIFY2(!it.clip, qPrintable(name + ": clipped " + it.text));
            // Six-digit codes stay on one line.
            if (it.text.size() == 6 && it.text.startsWith("0000")) QCOMPARE(it.lines.size(), 1);
        }
    }
    // The last row (i = 69) must land on the last page, so no row is dropped at a page break.
    QVERIFY(findText(doc.pages.last(), "东莞市第69玩具制品厂"));
}

void TemplateTest::restoreCopiesTheFactoryTemplate()
{
    TestFolder folder;
    ScriptedMessages msgs;
    writeFile(folder.path() + "report0/bjdetail.rmf", "factory");
    writeFile(folder.path() + "report/bjdetail.rmf", "user's own, redesigned");
    QVERIFY(restoreTemplate("bjdetail", false));
    QCOMPARE(readAll(folder.path() + "report/bjdetail.rmf"), QByteArray("factory"));
    QCOMPARE(msgs.texts(), QStringList{kRestored});
    // Exactly one file remains in report/, hidden ones included, so the restore leaves no backup
    // or temporary copy behind.
    QCOMPARE(QDir(folder.path() + "report").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TemplateTest::restoreAsksFirstWhenTold_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK restores") << true;
    QTest::newRow("Cancel stops") << false;
}

void TemplateTest::restoreAsksFirstWhenTold()
{
    QFETCH(bool, ok);
    TestFolder folder;
    ScriptedMessages msgs;
    writeFile(folder.path() + "report0/kcsp.rmf", "factory");
    writeFile(folder.path() + "report/kcsp.rmf", "user");
    // Scripts the answer to the confirmation question that restoreTemplate shows when its second
    // argument is true.
    msgs.answer(ok ? MsgResult::Ok : MsgResult::Cancel);
    // The return value follows the answer: true after OK, false after Cancel.
    QCOMPARE(restoreTemplate("kcsp", true), ok);
    QCOMPARE(msgs.shown().first().text, QString("是否恢复默认报表?"));
    QCOMPARE(msgs.shown().first().title, QString("提示！"));
    QCOMPARE(msgs.shown().first().buttons, sl::MsgButtons::OkCancel);
    QCOMPARE(readAll(folder.path() + "report/kcsp.rmf"), ok ? QByteArray("factory") : QByteArray("user"));
    // mid(1) skips the question; after OK only the restored message follows, and after Cancel
    // nothing does.
    QCOMPARE(msgs.texts().mid(1), ok ? QStringList{kRestored} : QStringList());
}

void TemplateTest::restoreWithoutFactoryCopyKeepsTheTemplate()
{
    TestFolder folder;
    ScriptedMessages msgs;
    writeFile(folder.path() + "report/mylabels.rmf", "user");
    // Without report0/mylabels.rmf, the restore fails, shows kNoFactory and leaves the user's file
    // as it was.
    QVERIFY(!restoreTemplate("mylabels", false));
    QCOMPARE(msgs.texts(), QStringList{kNoFactory});
    QCOMPARE(readAll(folder.path() + "report/mylabels.rmf"), QByteArray("user"));
}

void TemplateTest::firstStartInstallsMissingTemplatesOnly()
{
    TestFolder folder;
    ScriptedMessages msgs;
    writeFile(folder.path() + "report0/provider.rmf", "factory provider");
    writeFile(folder.path() + "report0/customer.rmf", "factory customer");
    writeFile(folder.path() + "report0/readme.txt", "not a template");
    writeFile(folder.path() + "report/customer.rmf", "user customer");
    // Only .rmf files missing from report/ are copied: provider is installed, the user's customer
    // file is kept, readme.txt is skipped, and no message is shown.
    installFactoryTemplates();
    QCOMPARE(readAll(folder.path() + "report/provider.rmf"), QByteArray("factory provider"));
    QCOMPARE(readAll(folder.path() + "report/customer.rmf"), QByteArray("user customer"));
    QVERIFY(!QFile::exists(folder.path() + "report/readme.txt"));
    QVERIFY(msgs.texts().isEmpty());
}

void TemplateTest::missingTemplateOffersTheFactoryCopy_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("restore and print") << true;
    QTest::newRow("cancel") << false;
}

void TemplateTest::missingTemplateOffersTheFactoryCopy()
{
    QFETCH(bool, ok);
    TestFolder folder;
    ScriptedMessages msgs;
    Template t = page(210, 297, 10);
    t.bands << band(BandType::Summary, 10, {text("恢复后的报表")});
    // The factory copy is a real template with recognisable text, so the preview can prove that
    // the restored copy is what gets printed.
    writeFile(folder.path() + "report0/customer.rmf", writeTemplate(t));
    int shown = 0;
    // The presenter hook receives the preview window instead of it being shown; counting the calls
    // tells whether a preview happened.
    setPreviewPresenter([&](PreviewWindow &w) {
        ++shown;
        QVERIFY(findText(w.document().pages[0], "恢复后的报表"));
    });
    msgs.answer(ok ? MsgResult::Ok : MsgResult::Cancel);
    QCOMPARE(previewTemplate("customer", {}), ok);
    // Resets the hook, because the lambda holds references to this test's locals.
    setPreviewPresenter({});
    QCOMPARE(shown, ok ? 1 : 0);
    const QString question = msgs.shown().first().text;
    // The question names the missing user template by its native-separator path.
    QVERIFY2(question.contains(QDir::toNativeSeparators(folder.path() + "report/customer.rmf")), qPrintable(question));
    QVERIFY(question.contains("是否恢复默认报表?"));
    QCOMPARE(QFile::exists(folder.path() + "report/customer.rmf"), ok);
    QCOMPARE(msgs.texts().mid(1), ok ? QStringList{kRestored} : QStringList());
}

void TemplateTest::missingTemplateWithoutFactoryCopy()
{
    TestFolder folder;
    ScriptedMessages msgs;
    // Any preview here fails the test.
    setPreviewPresenter([](PreviewWindow &) { QFAIL("no preview without a template"); });
    QVERIFY(!previewTemplate("mylabels", {}));
    setPreviewPresenter({});
    QCOMPARE(msgs.shown().size(), 1);
    QVERIFY(msgs.last().contains(QDir::toNativeSeparators(folder.path() + "report/mylabels.rmf")));
}

void TemplateTest::unboundDatasetIsRefused()
{
    // A template for a window that binds more than this caller: its field
    // names must not reach the paper.
    TestFolder folder;
    ScriptedMessages msgs;
    Template t = page(210, 297, 10);
    // No bindings are passed, yet the template names RMDBDataSet1, RMDBDataSet4 and rmdbdataset5,
    // the last inside an expression; the message must list all three in order of appearance,
    // joined by "、" and spelled as written.
    t.bands << band(BandType::Data, 5, {text("[RMDBDataSet1.name]")}, "RMDBDataSet1")
            << band(BandType::Summary, 10, {text("唛头 [RMDBDataSet4.rmark] [UPPER(rmdbdataset5.name)]")});
    writeFile(folder.path() + "report/sheet.rmf", writeTemplate(t));
    setPreviewPresenter([](PreviewWindow &) { QFAIL("no preview with a dataset missing"); });
    QVERIFY(!previewTemplate("sheet", {}));
    setPreviewPresenter({});
    QCOMPARE(msgs.shown().size(), 1);
    QVERIFY2(msgs.last().contains("sheet") && msgs.last().contains("RMDBDataSet1、RMDBDataSet4、rmdbdataset5"),
             qPrintable(msgs.last()));
}

void TemplateTest::brokenTemplateIsNamed()
{
    TestFolder folder;
    ScriptedMessages msgs;
    // The unknown band type must surface in the one message shown, together with the file's path.
    writeFile(folder.path() + "report/bjdetail.rmf", "<report version=\"1\"><band type=\"nonsense\"/></report>");
    QVERIFY(!previewTemplate("bjdetail", {}));
    QCOMPARE(msgs.shown().size(), 1);
    QVERIFY(msgs.last().contains(folder.path() + "report/bjdetail.rmf"));
    QVERIFY(msgs.last().contains("nonsense"));
}

void TemplateTest::designerOpensOnTheTemplate()
{
    TestFolder folder;
    ScriptedMessages msgs;
    writeFile(folder.path() + "report/bjdetail.rmf", writeTemplate(everything()));
    writeFile(folder.path() + "report0/provider.rmf", writeTemplate(everything()));
    // A missing template with a factory copy: declining the restore opens nothing.
    msgs.answer(sl::MsgResult::Cancel);
    QVERIFY(!designTemplate("provider", {}));
    QVERIFY(msgs.last().contains("provider.rmf"));
    QVERIFY(!QFile::exists(folder.path() + "report/provider.rmf"));

    Template seen;
    QTimer timer;
    timer.setSingleShot(true);
    // The designer runs modally, so this zero-delay single-shot timer fires inside its event loop,
    // records the template it holds and closes it; if no designer is the active modal widget, it
    // does nothing.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *d = qobject_cast<DesignerWindow *>(QApplication::activeModalWidget());
        if (!d) return;
        seen = d->currentTemplate();
        d->close();
    });
    timer.start(0);
    // Closing without saving makes designTemplate return false.
    QVERIFY(!designTemplate("bjdetail", {})); // closed without saving
    QCOMPARE(seen, everything());
}

void TemplateTest::printsTheSupplierListFromTheDatabase()
{
    TestFolder folder;
    ScriptedMessages msgs;
    sl::Tfrdm dm;
    dm.connectDatabase();
    // Sets the company name so the report header can be checked against it.
    dm.ADOCon->exec("update company set name='晟澜玩具贸易有限公司'");
    // Thirty providers; odd i leaves tel2 empty. For i = 2, tel is "0754-8571" + 1002 =
    // "0754-85711002" and tel2 is "0754-85721002", which is the two-line cell checked at the end.
    for (int i = 1; i <= 30; ++i)
        dm.ADOCon->exec("insert into provider (intno,id,name,tel,tel2,addr,persondeal) values (:k,:k,:n,:t,:t2,:a,:p)",
                        {{"k", QString("%1").arg(i, 6, 10, QChar('0'))},
                         {"n", QString("汕头澄海第%1玩具厂").arg(i)},
                         {"t", "0754-8571" + QString::number(1000 + i)},
                         {"t2", i % 2 ? QString() : "0754-8572" + QString::number(1000 + i)},
                         {"a", "广东省汕头市澄海区莲下镇工业区第" + QString::number(i) + "号厂房"},
                         {"p", "陈先生"}});
    // Puts the real factory provider template into the test folder's report0, so that
    // installFactoryTemplates copies it into report/.
    writeFile(folder.path() + "report0/provider.rmf", readAll(sourceDir() + "/report0/provider.rmf"));
    installFactoryTemplates();
    dm.AQprovider->open();
    dm.ATcompany->open();
    QList<Binding> bindings = bridges();
    // bridges() yields five bindings, the third named RMDBDataSet3; the test gives only the first
    // one the provider query.
    QCOMPARE(bindings.size(), 5);
    QCOMPARE(bindings[2].name, QString("RMDBDataSet3"));
    bindings[0].dataset = dm.AQprovider;
    Document doc;
    setPreviewPresenter([&](PreviewWindow &w) {
        doc = w.document();
        const QString out = qEnvironmentVariable("SL_REPORT_SNAPSHOTS");
        if (!out.isEmpty()) {
            w.resize(1100, 800);
            w.show();
            w.grab().save(out + "/preview.png");
        }
    });
    QVERIFY(previewTemplate("provider", bindings));
    setPreviewPresenter({});
    // A successful print shows no message at all.
    QVERIFY(msgs.texts().isEmpty());
    QCOMPARE(doc.title, QString("厂家资料"));
    QVERIFY(doc.pageCount() >= 2);
    const Page &first = doc.pages[0];
    QVERIFY(findText(first, "晟澜玩具贸易有限公司"));
    // The total counts all thirty inserted providers, even though they span several pages.
    QVERIFY(findText(first, "厂家总数：30"));
    QVERIFY(findText(first, "汕头澄海第1玩具厂"));
    QVERIFY(findText(first, "0754-85711002\n0754-85721002")); // both telephones in one cell
    QVERIFY(findText(doc.pages.last(), "汕头澄海第30玩具厂"));
}

QTEST_MAIN(TemplateTest)
#include "tst_templates.moc"
