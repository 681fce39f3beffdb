// The company code and record number proposed for a new sample in both
// schemes, the duplicate test of company codes, and which codes may name a
// picture file.
#include "catalogue/samplecodes.h"
#include "data/database.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace sl;
namespace cat = sl::catalogue;

namespace {

// Members are destroyed in reverse order, so db is destroyed before the temporary folder it lives
// in is removed.
struct Fixture {
    QTemporaryDir dir;
    Database db;
    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("sldb.mdb")), QStringLiteral("k"), true);
        db.createSchema();
    }
    // "intno|gsbh" rows.
    void insert(const QStringList &rows)
    {
        // Only intno and gsbh are filled. section('|', 1) keeps everything after the first '|',
        // blanks included, e.g. " sl-000042 ".
        for (const QString &r : rows)
            db.exec(QStringLiteral("insert into product (intno, gsbh) values (:p1, :p2)"),
                    {{"p1", r.section('|', 0, 0)}, {"p2", r.section('|', 1)}});
    }
};

} // namespace

class TestSampleCodes : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    // init and cleanup run around every data row, so each row gets an empty database of its own.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void proposal_data();
    void proposal();
    void supplierScheme_data();
    void supplierScheme();
    void codeTaken_data();
    void codeTaken();
    void pathRefusal_data();
    void pathRefusal();
};

void TestSampleCodes::proposal_data()
{
    QTest::addColumn<QStringList>("rows");    // "intno|gsbh"
    QTest::addColumn<QStringList>("deleted"); // intnos deleted afterwards
    QTest::addColumn<QString>("prechar");
    QTest::addColumn<QString>("gsbh");
    QTest::addColumn<QString>("spbs");

    // Shared by the deletion rows: codes SL-000001 to SL-000003 on record numbers 1 to 3.
    const QStringList three{"0000000001|SL-000001", "0000000002|SL-000002", "0000000003|SL-000003"};
    // With no rows, the first proposal is number 1: the prefix plus six digits for gsbh, and eight
    // digits for spbs.
    QTest::newRow("empty table") << QStringList() << QStringList() << "SL-" << "SL-000001" << "00000001";
    // The number follows the last code's digits (41 + 1 = 42), not the record number 3.
    QTest::newRow("after SL-000041") << QStringList{"0000000003|SL-000041"} << QStringList() << "SL-" << "SL-000042"
                                     << "00000042";
    // After record 3 is deleted, SL-000002 is the last code, so 3 is proposed again.
    QTest::newRow("after the last row was deleted") << three << QStringList{"0000000003"} << "SL-" << "SL-000003"
                                                    << "00000003";
    // Record 3 still holds SL-000003, so the gap left by record 2 is not reused and 4 is proposed.
    QTest::newRow("after a row in between was deleted") << three << QStringList{"0000000002"} << "SL-"
                                                        << "SL-000004" << "00000004";
    QTest::newRow("all rows deleted") << three << QStringList{"0000000001", "0000000002", "0000000003"} << "SL-"
                                      << "SL-000001" << "00000001";
    // The last code has no trailing digits, so the expected number falls back to the row's record
    // number: 7 + 1 = 8.
    QTest::newRow("last code ends in letters: row code + 1") << QStringList{"0000000007|SL-00ABCD"} << QStringList()
                                                             << "SL-" << "SL-000008" << "00000008";
    // The prefix " K- " is trimmed to "K-", while the digits still come from SL-000041.
    QTest::newRow("prefix trimmed, another prefix") << QStringList{"0000000003|SL-000041"} << QStringList() << " K- "
                                                    << "K-000042" << "00000042";
    // The last row gives 42, but 42 and 43 are taken by codes typed in other rows, so the proposal
    // moves on to 44.
    QTest::newRow("proposal taken by a code changed by hand")
        << QStringList{"0000000001|SL-000042", "0000000002|SL-000043", "0000000003|SL-000041"} << QStringList()
        << "SL-" << "SL-000044" << "00000044";
    // " sl-000042 " counts as taken once trimmed and compared without case, so 43 is proposed.
    QTest::newRow("taken in other case, with blanks") << QStringList{"0000000001| sl-000042 ", "0000000002|SL-000041"}
                                                      << QStringList() << "SL-" << "SL-000043" << "00000043";
    // SL-0000420 only contains SL-000042; whole-code comparison leaves 42 free.
    QTest::newRow("a longer code holding it is not taken")
        << QStringList{"0000000001|SL-0000420", "0000000002|SL-000041"} << QStringList() << "SL-" << "SL-000042"
        << "00000042";
}

void TestSampleCodes::proposal()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, deleted);
    QFETCH(QString, prechar);
    QFETCH(QString, gsbh);
    QFETCH(QString, spbs);
    f->insert(rows);
    // Deletions happen after all inserts, so a proposal sees only the remaining rows.
    for (const QString &intno : deleted)
        f->db.exec(QStringLiteral("delete from product where intno=:p1"), {{"p1", intno}});
    const numbering::SampleCode code = cat::proposeSampleCode(f->db, prechar);
    QCOMPARE(code.gsbh, gsbh);
    QCOMPARE(code.spbs, spbs);
}

void TestSampleCodes::supplierScheme_data()
{
    QTest::addColumn<bool>("autobj");
    QTest::addColumn<QString>("prechar");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected"); // "-" : the box keeps its text

    // With autobj true the code is prefix + supplier code + '-' + item number.
    QTest::newRow("A12 and 7788") << true << "SL-" << "A12" << "7788" << "SL-A12-7788";
    QTest::newRow("every part trimmed") << true << " SL- " << " A12 " << " 7788 " << "SL-A12-7788";
    // An empty item number still leaves the dash after the supplier code.
    QTest::newRow("empty item number") << true << "SL-" << "A12" << "" << "SL-A12-";
    // With autobj false no code is returned.
    QTest::newRow("sequence scheme") << false << "SL-" << "A12" << "7788" << "-";
}

void TestSampleCodes::supplierScheme()
{
    QFETCH(bool, autobj);
    QFETCH(QString, prechar);
    QFETCH(QString, supplier);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    const std::optional<QString> code = cat::codeOnItemNumberExit(autobj, prechar, supplier, item);
    // value_or maps an empty optional to "-", the marker for a box that keeps its text.
    QCOMPARE(code.value_or(QStringLiteral("-")), expected);
}

void TestSampleCodes::codeTaken_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<bool>("taken");

    QTest::newRow("same code") << "SL-000041" << "" << true;
    QTest::newRow("typed with blanks") << " SL-000041 " << "" << true;
    QTest::newRow("other case") << "sl-000041" << "" << true;
    // The row is stored as "SL-000050 ", and typing it without the blank still counts as taken.
    QTest::newRow("stored with a blank") << "SL-000050" << "" << true;
    QTest::newRow("part of a longer code") << "SL-00004" << "" << false;
    QTest::newRow("the sample's own code") << "SL-000041" << "0000000001" << false;
    // Excluding sample 0000000001 hides only its own code, not SL-000050 of sample 0000000002.
    QTest::newRow("another sample's code") << "SL-000050" << "0000000001" << true;
    // In SQL LIKE '_' matches any single character; here it must be compared literally, so
    // SL_000041 does not find SL-000041.
    QTest::newRow("like wildcard is no match") << "SL_000041" << "" << false;
}

void TestSampleCodes::codeTaken()
{
    QFETCH(QString, code);
    QFETCH(QString, exclude);
    QFETCH(bool, taken);
    // The second code carries a trailing blank, which the stored-with-a-blank row relies on.
    f->insert({"0000000001|SL-000041", "0000000002|SL-000050 "});
    QCOMPARE(cat::companyCodeTaken(f->db, code, exclude), taken);
}

void TestSampleCodes::pathRefusal_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // a part of the message; "" = accepted

    // Stored as ints in the data table and cast back to PathField in pathRefusal().
    const int code = int(cat::PathField::CompanyCode), category = int(cat::PathField::CategoryNumber);
    QTest::newRow("plain code") << code << "SL-000042" << "";
    QTest::newRow("Chinese code") << code << "晟澜-玩具 01" << "";
    QTest::newRow("empty code") << code << "" << "";
    // A single dot inside the code is allowed; only ".." and a trailing dot are refused.
    QTest::newRow("dot inside") << code << "SL.42" << "";
    QTest::newRow("blanks around are trimmed") << code << "  SL-1  " << "";
    QTest::newRow("slash") << code << "SL/42" << "公司编号中不能含有“/”";
    QTest::newRow("backslash") << code << "SL\\42" << "公司编号中不能含有“\\”";
    QTest::newRow("colon") << code << "C:SL" << "公司编号中不能含有“:”";
    QTest::newRow("two dots") << code << "SL..42" << "公司编号中不能含有“..”";
    // "../etc" holds both ".." and "/", and the expected ".." message shows that ".." is tested
    // before "/".
    QTest::newRow("leading up-level") << code << "../etc" << "公司编号中不能含有“..”";
    QTest::newRow("trailing dot") << code << "SL-42." << "公司编号不能以“.”结尾";
    QTest::newRow("tab") << code << "SL\t42" << "公司编号中不能含有控制字符";
    QTest::newRow("newline") << code << "SL\n42" << "公司编号中不能含有控制字符";
    // 0x7f counts as a control character, just like tab and newline.
    QTest::newRow("delete character") << code << QString("SL") + QChar(0x7f) << "公司编号中不能含有控制字符";
    QTest::newRow("category 03") << category << "03" << "";
    QTest::newRow("empty category") << category << "" << "";
    // A lone "." gets the trailing-dot message, not the ".." one.
    QTest::newRow("category dot") << category << "." << "类别编号不能以“.”结尾";
    QTest::newRow("category up-level") << category << ".." << "类别编号中不能含有“..”";
    QTest::newRow("category with slash") << category << "0/" << "类别编号中不能含有“/”";
}

void TestSampleCodes::pathRefusal()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const QString message = cat::pathRefusal(cat::PathField(field), text);
    // An empty expected refusal demands an empty message; otherwise only the message's start is
    // compared.
    if (refusal.isEmpty())
        QVERIFY2(message.isEmpty(), qPrintable(message));
    else
        QVERIFY2(message.startsWith(refusal), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestSampleCodes)
#include "test_samplecodes.moc"
