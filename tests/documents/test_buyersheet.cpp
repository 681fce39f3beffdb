// The buyer's quotation sheet and the reply read back: the sheet as an
// independent reader sees it (heading block, frozen headings, A4 landscape
// one page wide, codes as text, numbers with the data settings' formats,
// photos in their rows, the buyer's columns empty); the round trip (the
// buyer fills the order column, the reply proposes an order with those
// cartons, the order made from it); what the proposal reports; and the
// files the reader refuses.
#include "documentfixture.h"

#include "catalogue/picturestore.h"
#include "data/appconfig.h"
#include "documents/buyerreply.h"
#include "documents/buyersheet.h"
#include "../report/xlsxreader.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using sl::test::TestLine;

namespace {

// kQuote is the quotation that fillQuotation creates and writeSheet exports, and the reply is
// expected to name it in C5; the refusal text in proposal_data quotes it too.
const QString kQuote = QStringLiteral("2403000001");

// Runs a Python snippet with the workbook path as argv[1] (and more
// arguments after it); its printed output.
QString python(const QString &script, const QStringList &args, QString *error = nullptr)
{
    // Runs /usr/bin/python3 -c script with args after it and waits up to 60 s; stderr goes into
    // error only on a non-zero exit code, and the return value is the trimmed stdout, which is
    // empty when nothing was printed.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    if (p.exitCode() != 0 && error) *error = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The buyer's answer: the given cells set (column letter + row = value),
// saved as a spreadsheet program saves it.
bool fillReply(const QString &path, const QStringList &cells)
{
    // Each argument is split at its first '=': a value containing a dot becomes a float, any other
    // an int, and one that fails to convert stays text. So M10=2.5 gives 2.5, M11=abc gives "abc"
    // and N10=red only gives "red only". The workbook is saved in place.
    static const char *script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['QUOTATION']
for a in sys.argv[2:]:
    ref, value = a.split('=', 1)
    try:
        ws[ref] = float(value) if '.' in value else int(value)
    except ValueError:
        ws[ref] = value
wb.save(sys.argv[1])
print('ok')
)";
    QString error;
    // Success means stdout is exactly "ok", which the script prints only after saving; any
    // exception leaves no "ok", and stderr is then logged.
    const bool ok = python(QString::fromUtf8(script), QStringList{path} + cells, &error) == QLatin1String("ok");
    if (!ok) qWarning() << error;
    return ok;
}

} // namespace

class TestBuyerSheet : public sl::test::DocumentTest {
    Q_OBJECT

    // Three quoted lines and a carried-forward one; the first sample has a
    // picture in its category folder.
    void fillQuotation()
    {
        // Four lines: the second, a carried-forward line with no sample and no price, is expected
        // to stay out of the sheet, so the data rows are 10 to 12, holding samples 5, 6 and 7.
        f->addQuotation(kQuote, QStringLiteral("000012"),
                        {{.spmc = "积木", .spintno = "0000000005", .dj = 1.8},
                         {.spmc = "上期结转"},
                         {.spmc = "小车", .spintno = "0000000006", .dj = 2.25},
                         {.spmc = "布娃娃", .spintno = "0000000007", .dj = 3}});
        f->exec(QStringLiteral("update bjlist set trademeans='FOB', bgport='SHANTOU' where intno=:p1"), {{"p1", kQuote}});
        // Only sample 0000000005 gets a picture file, in the 01/ folder; 6 and 7 have none, which
        // is why sheetReadBack expects two missing.
        const QString folder = sl::catalogue::localPictureFolder() + QStringLiteral("01/");
        QDir().mkpath(folder);
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(folder + QStringLiteral("0000000005.jpg"), "JPG"));
    }
    // Returns the path on success, or an empty string after logging the error; missing is handed
    // straight to writeBuyerSheet.
    QString writeSheet(const QString &path, int *missing = nullptr)
    {
        QString error;
        if (!sl::writeBuyerSheet(path, sl::loadBuyerSheet(*sl::frdm->ADOCon, kQuote), 30, 70, &error, missing)) {
            qWarning() << error;
            return {};
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        // Without the interpreter no workbook can be filled or read back, so the whole test is
        // skipped.
        if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) QSKIP("no /usr/bin/python3 to read workbooks back");
    }
    void sheetReadBack();
    void roundTrip();
    void proposal_data();
    void proposal();
    void refusedFiles_data();
    void refusedFiles();
};

void TestBuyerSheet::sheetReadBack()
{
    fillQuotation();
    QTemporaryDir dir;
    // Starting at -1 shows that writeBuyerSheet really set the count.
    int missing = -1;
    const QString path = writeSheet(dir.filePath("quote.xlsx"), &missing);
    QVERIFY(!path.isEmpty());
    QCOMPARE(missing, 2);
    // Each cell is read back as [value, data_type, number_format], with dates turned into
    // yyyy-mm-dd strings, so they compare as plain JSON.
    static const char *script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['QUOTATION']
def cell(ref):
    c = ws[ref]
    return [c.value if not hasattr(c.value, 'strftime') else c.value.strftime('%Y-%m-%d'), c.data_type, c.number_format]
print(json.dumps({
  'heading': [c.value for c in ws[9]],
  'frozen': ws.freeze_panes, 'orientation': ws.page_setup.orientation, 'paper': ws.page_setup.paperSize,
  'fitWidth': ws.page_setup.fitToWidth, 'fitHeight': ws.page_setup.fitToHeight, 'fit': ws.sheet_properties.pageSetUpPr.fitToPage,
  'titles': ws.print_title_rows, 'area': ws.print_area, 'rows': ws.max_row,
  'quotation': cell('C5'), 'customer': cell('C6'), 'terms': cell('C7'), 'date': cell('J5'), 'currency': cell('J6'),
  'item': cell('C10'), 'qtyPerCarton': cell('G10'), 'size': cell('H10'), 'cbm': cell('I10'), 'price': cell('L10'),
  'order': cell('M10'), 'remark': cell('N10'), 'lastItem': cell('C12'), 'lastPrice': cell('L12')}, ensure_ascii=False))
)";
    QString error;
    // If the script fails, the JSON parses to an empty object and the captured stderr is shown.
    const QJsonObject s = QJsonDocument::fromJson(python(QString::fromUtf8(script), {path}, &error).toUtf8()).object();
    QVERIFY2(!s.isEmpty(), qPrintable(error));
    QJsonArray heading;
    for (const QString &h : sl::buyerSheetHeadings(QStringLiteral("USD"))) heading << h;
    QCOMPARE(s["heading"].toArray(), heading);
    QCOMPARE(s["frozen"].toString(), QString("A10"));
    QCOMPARE(s["orientation"].toString(), QString("landscape"));
    // paperSize can come back as a string or as a number; one of the two terms is 0, so "9" gives
    // 9+0 and 9 gives 0+9.
    QCOMPARE(s["paper"].toString().toInt() + s["paper"].toInt(), 9);
    QVERIFY(s["fitWidth"].isNull() || s["fitWidth"].toInt() == 1); // one page wide: 1 is the default, left out
    QCOMPARE(s["fitHeight"].toInt(), 0);
    QVERIFY(s["fit"].toBool());
    QCOMPARE(s["titles"].toString(), QString("$9:$9"));
    // Headings are in row 9 and the three quoted lines in rows 10 to 12, so max_row is 12.
    QCOMPARE(s["rows"].toInt(), 12); // three lines: the carried-forward one stays out
    QCOMPARE(s["quotation"].toArray()[0].toString(), kQuote);
    QCOMPARE(s["customer"].toArray()[0].toString(), QString("Toys Inc"));
    QCOMPARE(s["terms"].toArray()[0].toString(), QString("FOB SHANTOU"));
    QCOMPARE(s["date"].toArray()[0].toString(), QString("2024-03-05"));
    QCOMPARE(s["currency"].toArray()[0].toString(), QString("USD"));
    // Codes with leading zeros are text; numbers are numbers in the formats
    // of the data settings.
    QCOMPARE(s["item"].toArray(), (QJsonArray{"0000000005", "s", "General"}));
    QCOMPARE(s["qtyPerCarton"].toArray()[1].toString(), QString("n"));
    QCOMPARE(s["size"].toArray()[0].toString(), QString("60×40×50"));
    QCOMPARE(s["cbm"].toArray(), (QJsonArray{0.1, "n", "0.00"}));
    QCOMPARE(s["price"].toArray(), (QJsonArray{1.8, "n", "0.00"}));
    // Row 12 holds the third quoted line, sample 7 at price 3, confirming that the carried-forward
    // line leaves no gap.
    QCOMPARE(s["lastPrice"].toArray()[0].toDouble(), 3.0);
    QCOMPARE(s["lastItem"].toArray()[0].toString(), QString("0000000007"));
    // The buyer's columns are there and empty.
    QVERIFY(s["order"].toArray()[0].isNull());
    QVERIFY(s["remark"].toArray()[0].isNull());

    // Only sample 5 has a file, so exactly one picture is expected: in the photo column, anchored
    // at one row with the same start and end row.
    const QJsonArray pictures = rpt::test::readPictures(path, &error)["pictures"].toArray();
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].toObject()["row"].toInt(), 9);
    QCOMPARE(pictures[0].toObject()["col"].toInt(), sl::BcPhoto);
    QCOMPARE(pictures[0].toObject()["toRow"].toInt(), 9);
}

void TestBuyerSheet::roundTrip()
{
    fillQuotation();
    // The next order number is fixed so that the order created from the reply gets a known number.
    f->setNextNumber(QStringLiteral("planlist"), QStringLiteral("2403000040"));
    QTemporaryDir dir;
    const QString path = writeSheet(dir.filePath("reply.xlsx"));
    QVERIFY(!path.isEmpty());
    // M10 orders 5 cartons of sample 5 and M12 orders 3 cartons of sample 7; row 11 (sample 6)
    // stays empty, so it appears in notOrdered.
    QVERIFY(fillReply(path, {"M10=5", "M12=3"}));
    const sl::BuyerReply reply = sl::readBuyerReply(path);
    QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
    QCOMPARE(reply.quotation, kQuote);
    sl::Database &db = *sl::frdm->ADOCon;
    const sl::ReplyProposal p = sl::proposeOrder(db, kQuote, reply);
    QVERIFY2(p.canOrder(), qPrintable(p.summary()));
    QCOMPARE(p.matched.size(), 2);
    QCOMPARE(p.notOrdered, QStringList{"0000000006"});
    QVERIFY(p.unmatched.isEmpty() && p.changed.isEmpty());
    // Nothing is written before the clerk agrees.
    QCOMPARE(f->count("select count(*) from planlist"), 0);
    const QString order = sl::createOrderFromReply(db, kQuote, p, QDate(2024, 3, 9));
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("spintno")),
             (QStringList{"0000000005", "0000000007"}));
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("ss")), (QStringList{"5", "3"}));
    // sl is the cartons times the quantity per carton: 5 → 60 and 3 → 36, so 12 each; amount is
    // then 60×1.8 = 108 and 36×3 = 108.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("sl")), (QStringList{"60", "36"}));
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("amount")), (QStringList{"108", "108"}));
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("css")), (QStringList{"5", "3"}));
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), order, QStringLiteral("custname")), QStringLiteral("Toys Inc"));
}

void TestBuyerSheet::proposal_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("matched");
    QTest::addColumn<QStringList>("unmatched");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing ordered") << QStringList{} << 0 << QStringList{} << 0 << QString();
    // Row 13 lies past the quoted lines, so its item is reported as unmatched with its row number,
    // while M10 still matches.
    QTest::newRow("an item we did not quote")
        << QStringList{"M10=2", "C13=SL-9999", "M13=4"} << 1 << QStringList{"SL-9999（第 13 行）"} << 0 << QString();
    // A changed price or a remark is listed under changed, but the line still counts as matched.
    QTest::newRow("a price the buyer changed") << QStringList{"M10=2", "L10=1.6"} << 1 << QStringList{} << 1 << QString();
    QTest::newRow("a remark") << QStringList{"M10=2", "N10=red only"} << 1 << QStringList{} << 1 << QString();
    // 2.5 arrives as a float and "abc" as text; the row expects two changed entries, and M12=1 is
    // the only match.
    QTest::newRow("cartons that are not a whole number")
        << QStringList{"M10=2.5", "M11=abc", "M12=1"} << 1 << QStringList{} << 2 << QString();
    // When C5 names another quotation, the reply is refused outright and nothing is matched.
    QTest::newRow("another quotation's reply")
        << QStringList{"C5=2403000999", "M10=2"} << 0 << QStringList{} << 0
        << QStringLiteral("这份回单属于报价单 2403000999，不是当前的报价单 2403000001。");
}

void TestBuyerSheet::proposal()
{
    QFETCH(QStringList, cells);
    QFETCH(int, matched);
    QFETCH(QStringList, unmatched);
    QFETCH(int, changed);
    QFETCH(QString, refusal);
    fillQuotation();
    QTemporaryDir dir;
    const QString path = writeSheet(dir.filePath("reply.xlsx"));
    // With no cells to set, the sheet is read exactly as written, with every order cell empty.
    if (!cells.isEmpty()) QVERIFY(fillReply(path, cells));
    const sl::ReplyProposal p = sl::proposeOrder(*sl::frdm->ADOCon, kQuote, sl::readBuyerReply(path));
    QCOMPARE(p.refusal, refusal);
    QCOMPARE(p.matched.size(), matched);
    QCOMPARE(p.unmatched, unmatched);
    QCOMPARE(p.changed.size(), changed);
    // Across these rows, canOrder holds exactly when at least one line matched.
    QCOMPARE(p.canOrder(), matched > 0);
}

void TestBuyerSheet::refusedFiles_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("message");
    // Each file is made by a Python snippet from argv[1] (a sheet we wrote)
    // into argv[2].
    QTest::newRow("not a workbook") << "open(sys.argv[2], 'w').write('just text')"
                                    << "这不是本系统导出的工作簿（文件不是 xlsx 格式），不能导入。";
    QTest::newRow("another workbook")
        << "import openpyxl; wb = openpyxl.Workbook(); wb.active['A1'] = 'x'; wb.save(sys.argv[2])"
        << "这不是本系统导出的工作簿（没有工作表 QUOTATION），不能导入。";
    QTest::newRow("our sheet with other headings")
        << "import openpyxl; wb = openpyxl.load_workbook(sys.argv[1]); wb['QUOTATION']['M9'] = 'QTY'; wb.save(sys.argv[2])"
        << "这不是本系统的客户报价表（第 13 列的标题不对），不能导入。";
    // 40 MiB of spaces replaces the shared strings part; every other part is copied from our
    // sheet.
    QTest::newRow("a part that unpacks to a huge size")
        << "import zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
           "[dst.writestr(n, src.read(n)) for n in src.namelist() if n != 'xl/sharedStrings.xml']\n"
           "dst.writestr('xl/sharedStrings.xml', b'<sst>' + b' ' * (40 * 1024 * 1024) + b'</sst>')"
        << "这不是本系统导出的工作簿（xl/sharedStrings.xml 解压后过大），不能导入。";
    // 8 MiB of spaces compresses to a very small entry; this row expects the same message as the
    // 40 MiB one.
    QTest::newRow("a part that packs far too well")
        << "import zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
           "[dst.writestr(n, src.read(n)) for n in src.namelist() if n != 'xl/sharedStrings.xml']\n"
           "dst.writestr('xl/sharedStrings.xml', b'<sst>' + b' ' * (8 * 1024 * 1024) + b'</sst>')"
        << "这不是本系统导出的工作簿（xl/sharedStrings.xml 解压后过大），不能导入。";
    // workbook.xml gets a DOCTYPE declaring an entity in front of its original body, and the
    // reader refuses it as invalid XML.
    QTest::newRow("a document type declaration")
        << "import zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
           "[dst.writestr(n, src.read(n)) for n in src.namelist() if n != 'xl/workbook.xml']\n"
           "dst.writestr('xl/workbook.xml', b'<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]>' + src.read('xl/workbook.xml').split(b'?>', 1)[1])"
        << "这不是本系统导出的工作簿（xl/workbook.xml 不是有效的 XML），不能导入。";
}

void TestBuyerSheet::refusedFiles()
{
    QFETCH(QString, make);
    QFETCH(QString, message);
    fillQuotation();
    QTemporaryDir dir;
    const QString ours = writeSheet(dir.filePath("ours.xlsx"));
    const QString theirs = dir.filePath("theirs.xlsx");
    QString error;
    // "import sys" is prefixed because the snippets use sys.argv; our sheet is argv[1] and the
    // file to make is argv[2].
    python(QStringLiteral("import sys\n") + make, {ours, theirs}, &error);
    // If the snippet failed, the Python error explains why the file is missing.
    QVERIFY2(QFile::exists(theirs), qPrintable(error));
    const sl::BuyerReply reply = sl::readBuyerReply(theirs);
    QCOMPARE(reply.error, message);
    // The reader's error passes into the proposal: it cannot order, and its summary is the same
    // message.
    const sl::ReplyProposal p = sl::proposeOrder(*sl::frdm->ADOCon, kQuote, reply);
    QVERIFY(!p.canOrder());
    QCOMPARE(p.summary(), message);
}

QTEST_MAIN(TestBuyerSheet)
#include "test_buyersheet.moc"
