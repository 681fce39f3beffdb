// The common spreadsheet export: query, file name, heading captions, rows,
// messages, and what a failure leaves behind.
#include "scriptedmessages.h"
#include "testfolder.h"
#include "xlsxreader.h"

#include "data/dataset.h"
#include "data/tfrdm.h"
#include "report/reportapi.h"

#include <QtTest>

using namespace rpt;
using namespace rpt::test;
using sl::test::ScriptedMessages;
using sl::test::TestFolder;

namespace {

// Takes one parameter, :p1. The tests show it is the document number passed to exportToWorkbook:
// "2403000001" gives two lines and "2403999999" gives none. The eight fields keep their query
// order in the heading.
const QString kQuery = QStringLiteral("SELECT gsbh,sphh,spmc,sl_s,ss,sl,dj,billdate from plandetail WHERE (mainintno=:p1)");
// Captions are matched to fields without regard to case, as GSBH captions gsbh. SPSL captions
// nothing because the query has sl, not spsl, so sl keeps its own name in the heading.
const QVector<Caption> kCaptions{{"GSBH", "编号"}, {"SPHH", "货号"}, {"SPMC", "中文品名"}, {"DJ", "销售价"},
                                 {"SS", "箱数"}, {"SPSL", "数量"}};
// The expected first row: a caption where one matches, otherwise the field name as the query
// writes it, as with sl_s, sl and billdate.
const QStringList kHeading{"编号", "货号", "中文品名", "sl_s", "箱数", "sl", "销售价", "billdate"};
// Always the last message after a successful write, including a write with no data rows.
const QString kDone = QStringLiteral("数据库到Excel的数据传输完毕!");
// Follows the open-file warning when the workbook cannot be written.
const QString kNoExcel = QStringLiteral("没有发现Excel!");

// Shown before anything is written, with the final path after trimming and adding the extension,
// so it appears even when the write then fails.
QString openWarning(const QString &file) { return QStringLiteral("若") + file + QStringLiteral("已打开,请先关闭!"); }

// Each test builds its own, so it gets a fresh folder and database. Document 2403000001 has two
// lines and 2403000002 has one, so a query by document must leave one line out.
struct Orders {
    TestFolder folder;
    sl::Tfrdm dm;
    Orders()
    {
        // Must come before the inserts below, which go through ADOCon.
        dm.connectDatabase();
        // Only intno, mainintno, gsbh and dj vary. The fixed 48, 10 and 480 come back as the texts
        // "48", "10" and "480", and the midnight billdate comes back as the date alone,
        // "2024-03-05".
        auto line = [&](const QString &intno, const QString &main, const QString &gsbh, double dj) {
            dm.ADOCon->exec("insert into plandetail (intno,mainintno,gsbh,sphh,spmc,sl_s,ss,sl,dj,billdate) "
                            "values (:i,:m,:g,'HH-01','遥控车',48,10,480,:d,'2024-03-05 00:00:00')",
                            {{"i", intno}, {"m", main}, {"g", gsbh}, {"d", dj}});
        };
        // The leading zeros of 000123 must survive into the sheet as text.
        line("0000000001", "2403000001", "000123", 12.5);
        line("0000000002", "2403000001", "SL-0002", 3.25);
        line("0000000003", "2403000002", "SL-0003", 1);
    }
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesHeadingAndRows();
    void fileNames_data();
    void fileNames();
    void documentWithoutLinesGivesTheHeadingOnly();
    void cancelEndsSilently();
    void failureWhileWritingSaysSo();
    void numbersAsShown_data();
    void numbersAsShown();
};

void ExportTest::initTestCase()
{
    if (!QFile::exists(kPython)) QSKIP("no /usr/bin/python3 to read workbooks back");
}

// The scripted file answer is the path that exportToWorkbook returns. The rows follow insert
// order, and the messages are exactly the warning then kDone.
void ExportTest::writesHeadingAndRows()
{
    Orders db;
    ScriptedMessages msgs;
    const QString file = db.folder.path() + "订单.xlsx";
    msgs.answerFile(file);
    QCOMPARE(exportToWorkbook(kQuery, "2403000001", kCaptions), file);
    QCOMPARE(msgs.texts(), (QStringList{openWarning(file), kDone}));
    const QJsonObject sheet = readWorkbook(file);
    QCOMPARE(cellTexts(sheet), (QList<QStringList>{kHeading,
                                                   {"000123", "HH-01", "遥控车", "48", "10", "480", "12.5", "2024-03-05"},
                                                   {"SL-0002", "HH-01", "遥控车", "48", "10", "480", "3.25", "2024-03-05"}}));
    // Row 1, column 6 is the dj cell, and index 1 of a cell is its kind. The price is written as a
    // number even though its text reads "12.5".
    QCOMPARE(sheet["rows"].toArray()[1].toArray()[6].toArray()[1].toString(), QString("n"));
    // After a successful export the AQKCSPXLS dataset is left closed.
    QVERIFY(!db.dm.AQKCSPXLS->active());
}

void ExportTest::fileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "out" << "out.xlsx";
    QTest::newRow("upper case stays") << "OUT.XLSX" << "OUT.XLSX";
    QTest::newRow("mixed case stays") << "out.XlSx" << "out.XlSx";
    // Only a name ending in .xlsx, in any case, is kept as typed. Any other ending gets .xlsx
    // added, so .xls is not replaced.
    QTest::newRow("old extension gets the new one") << "out.xls" << "out.xls.xlsx";
    QTest::newRow("blanks are trimmed") << "  out.xlsx  " << "out.xlsx";
}

void ExportTest::fileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Orders db;
    ScriptedMessages msgs;
    const QString dir = db.folder.path();
    // For the trimmed row the blanks go around the whole path, "  <dir>out.xlsx  ", not inside it
    // after the folder.
    msgs.answerFile(typed.startsWith(' ') ? "  " + dir + typed.trimmed() + "  " : dir + typed);
    QCOMPARE(exportToWorkbook(kQuery, "2403000001", kCaptions), dir + written);
    QCOMPARE(msgs.texts().first(), openWarning(dir + written));
    QVERIFY(QFile::exists(dir + written));
}

void ExportTest::documentWithoutLinesGivesTheHeadingOnly()
{
    Orders db;
    ScriptedMessages msgs;
    const QString file = db.folder.path() + "empty.xlsx";
    msgs.answerFile(file);
    // No line has this document number, so only the heading is written, and it still ends with
    // kDone.
    QCOMPARE(exportToWorkbook(kQuery, "2403999999", kCaptions), file);
    QCOMPARE(cellTexts(readWorkbook(file)), QList<QStringList>{kHeading});
    QCOMPARE(msgs.texts().last(), kDone);
}

void ExportTest::cancelEndsSilently()
{
    Orders db;
    ScriptedMessages msgs;
    // An empty answer stands for a cancelled dialog. The export then returns an empty path, shows
    // no message and closes the dataset.
    msgs.answerFile(QString());
    QCOMPARE(exportToWorkbook(kQuery, "2403000001", kCaptions), QString());
    QVERIFY(msgs.texts().isEmpty());
    QVERIFY(!db.dm.AQKCSPXLS->active());
}

void ExportTest::failureWhileWritingSaysSo()
{
    Orders db;
    ScriptedMessages msgs;
    // The folder does not exist, so the write fails after the warning. No file is left and the
    // dataset is closed.
    const QString file = db.folder.path() + "no-such-folder/x.xlsx";
    msgs.answerFile(file);
    QCOMPARE(exportToWorkbook(kQuery, "2403000001", kCaptions), QString());
    QCOMPARE(msgs.texts(), (QStringList{openWarning(file), kNoExcel}));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!db.dm.AQKCSPXLS->active());
}


void ExportTest::numbersAsShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("format");
    // Prices and amounts show two decimals (the data settings), quantities none.
    QTest::newRow("price with float noise") << "dj" << 56.40000000000001 << 56.4 << "0.00";
    QTest::newRow("price below its precision") << "dj" << 1.797 << 1.8 << "0.00";
    QTest::newRow("amount with float noise") << "amount" << 4312.799999999999 << 4312.8 << "0.00";
    QTest::newRow("whole price keeps its decimals") << "dj" << 3.0 << 3.0 << "0.00";
    QTest::newRow("quantity with float noise") << "sl" << 479.99999999999994 << 480.0 << "General";
    QTest::newRow("negative amount") << "amount" << -0.30000000000000004 << -0.3 << "0.00";
}

void ExportTest::numbersAsShown()
{
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(double, written);
    QFETCH(QString, format);
    Orders db;
    // Applied before the export, since the decimals checked below come from the data settings.
    db.dm.applySettings(false);
    // Changes only intno 0000000001, the first line of document 2403000001, which the sheet puts
    // in row 1 under the heading.
    db.dm.ADOCon->exec("update plandetail set " + field + "=:v where intno='0000000001'", {{"v", stored}});
    ScriptedMessages msgs;
    const QString file = db.folder.path() + "numbers.xlsx";
    msgs.answerFile(file);
    const QString query = QStringLiteral("SELECT gsbh,sl,dj,amount from plandetail WHERE (mainintno=:p1)");
    QCOMPARE(exportToWorkbook(query, "2403000001", kCaptions), file);
    const QJsonArray rows = readWorkbook(file)["rows"].toArray();
    // sl has no caption, because kCaptions names SPSL and not SL.
    QCOMPARE(rows[0].toArray()[1].toArray()[0].toString(), QString("sl")); // the heading stays the field name
    // The column index follows the query's field order.
    const int column = QStringList{"gsbh", "sl", "dj", "amount"}.indexOf(field);
    const QJsonArray cell = rows[1].toArray()[column].toArray();
    QCOMPARE(cell[1].toString(), QString("n"));
    QCOMPARE(cell[0].toDouble(), written); // exactly: no noise left
    // Index 2 of a cell is its number format. For example, 1.797 is written as 1.8 with format
    // 0.00, and 479.99999999999994 as 480 with General.
    QCOMPARE(cell[2].toString(), format);
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
