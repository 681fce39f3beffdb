// The checks before a sample is saved: their order, messages and the box
// that takes the focus, driven through a fake catalogue; and the same
// lookups on a real database.
#include "catalogue/samplechecks.h"
#include "data/database.h"
#include "data/formats.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sl;
namespace cat = sl::catalogue;
using Kind = cat::SaveCheck::Kind;

namespace {

// One product row as the fake holds it: its record number, company code, item number and the
// record number of its supplier.
struct Sample {
    QString intno, gsbh, sphh, pvintno;
};

// Three samples of two suppliers, and the supplier codes A12 (000001) and
// B7 (000002).
class FakeCatalogue : public cat::SampleLookups {
public:
    // Supplier 000001 owns items 7788 and 5555, and supplier 000002 owns A-1. Reusing 7788
    // therefore trips the item lookup only when the supplier key is 000001.
    QList<Sample> samples{{"0000000001", "SL-000041", "7788", "000001"},
                          {"0000000002", "SL-000042", "A-1", "000002"},
                          {"0000000003", "SL-000050", "5555", "000001"}};
    // These are plain codes with no link to supplier keys, and supplierCodeExists consults only
    // this list.
    QStringList supplierCodes{"A12", "B7"};

    // The typed code is trimmed and compared case-insensitively as a whole string, skipping the
    // row whose intno equals excludeIntno. So " sl-000041 " matches SL-000041 unless excludeIntno
    // is "0000000001", and "SL-00004" matches nothing. Stored codes are not trimmed here.
    bool companyCodeTaken(const QString &code, const QString &excludeIntno) override
    {
        for (const Sample &s : samples)
            if (s.intno != excludeIntno && s.gsbh.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    // Exact, case-sensitive match on the trimmed item number, and only among rows of the same
    // supplier key, skipping the excluded row. "7788" with supplier 000002 is not taken.
    bool itemNumberTaken(const QString &itemNo, const QString &supplierIntno, const QString &excludeIntno) override
    {
        for (const Sample &s : samples)
            if (s.intno != excludeIntno && s.pvintno == supplierIntno && s.sphh == itemNo.trimmed()) return true;
        return false;
    }
    // Trimmed and case-insensitive, so "b7" finds B7 while "A1" finds nothing.
    bool supplierCodeExists(const QString &code) override
    {
        return supplierCodes.contains(code.trimmed(), Qt::CaseInsensitive);
    }
};

// A new sample of supplier A12 that passes every check.
cat::SampleBoxes goodBoxes()
{
    cat::SampleBoxes b;
    b.supplierCode = "A12";
    b.companyCode = "SL-000043";
    b.itemNo = "9999";
    b.categoryNumber = "03";
    // Every number box starts as "0" so the number checks pass; a row spoils one box through
    // apply.
    for (QString *n : {&b.spzs, &b.spnh, &b.sl_s, &b.l, &b.w, &b.h, &b.l1, &b.w1, &b.h1, &b.spmz, &b.spzz, &b.dj_j,
                       &b.dj, &b.sptj})
        *n = "0";
    b.spdate = b.xgdate = "2024-05-06";
    // Width and height lie within 1 to 10000 and quality within 30 to 100, the ranges the picture
    // rows expect. They are looked at only when a picture is chosen.
    b.pictureWidth = "400";
    b.pictureHeight = "300";
    b.pictureQuality = "70";
    return b;
}

// "field=value" changes to the good boxes.
void apply(cat::SampleBoxes &b, const QStringList &changes)
{
    // Member pointers let a row name a box by text. Only these boxes can be changed; an unknown
    // name fails the row through QVERIFY2, which returns from apply before later changes are made.
    const QHash<QString, QString cat::SampleBoxes::*> fields{
        {"supplierCode", &cat::SampleBoxes::supplierCode},   {"companyCode", &cat::SampleBoxes::companyCode},
        {"itemNo", &cat::SampleBoxes::itemNo},               {"categoryNumber", &cat::SampleBoxes::categoryNumber},
        {"spnh", &cat::SampleBoxes::spnh},                   {"l", &cat::SampleBoxes::l},
        {"dj", &cat::SampleBoxes::dj},                       {"dj_j", &cat::SampleBoxes::dj_j},
        {"sptj", &cat::SampleBoxes::sptj},                   {"spdate", &cat::SampleBoxes::spdate},
        {"xgdate", &cat::SampleBoxes::xgdate},               {"pictureWidth", &cat::SampleBoxes::pictureWidth},
        {"pictureHeight", &cat::SampleBoxes::pictureHeight}, {"pictureQuality", &cat::SampleBoxes::pictureQuality},
    };
    for (const QString &c : changes) {
        // The name is the text before the first '='. The value on the next line is everything
        // after it, so "companyCode= sl-000041 " keeps its blanks and "spnh=" stores an empty
        // string.
        const QString name = c.section('=', 0, 0);
        QVERIFY2(fields.contains(name), qPrintable(name));
        b.*fields.value(name) = c.section('=', 1);
    }
}

// Compared exactly in checks(), including the blank after the exclamation mark.
const QString kCodeExists = QStringLiteral("该公司编号已存在,不能再录入！ ");

} // namespace

class TestSampleChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setFixedDateFormat(); }
    void checks_data();
    void checks();
    void databaseLookups_data();
    void databaseLookups();
};

void TestSampleChecks::checks_data()
{
    QTest::addColumn<bool>("newSample");
    QTest::addColumn<bool>("newSupplier");
    QTest::addColumn<QString>("editintno");
    QTest::addColumn<QString>("editpvintno");
    QTest::addColumn<bool>("pictureChosen");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // exact, or its start when it ends in "…"
    QTest::addColumn<QString>("focus");

    // The kinds are stored as ints in the data table, and checks() casts check.kind to int to
    // compare them.
    const int ok = int(Kind::Ok), refused = int(Kind::Refused), ask = int(Kind::Ask);
    // An empty string, expected as both message and focus whenever the save passes.
    const QString none;
    // New sample of an existing supplier (000001, A12).
    auto fresh = [&](const char *name, const QStringList &changes, int kind, const QString &message,
                     const QString &focus, bool confirmed = false, bool picture = false) {
        // A new sample (newSample true, newSupplier false) with no edited record and supplier key
        // 000001; picture and confirmation default to false.
        QTest::newRow(name) << true << false << "" << "000001" << picture << confirmed << changes << kind << message
                            << focus;
    };
    fresh("new sample passes", {}, ok, none, none);
    fresh("new: code exists", {"companyCode=SL-000041"}, refused, kCodeExists, "Edit2");
    fresh("new: code exists in other case, typed with blanks", {"companyCode= sl-000041 "}, refused, kCodeExists,
          "Edit2");
    // Whole-code comparison: a prefix of SL-000041 is not a duplicate.
    fresh("new: a code inside a longer one is no duplicate", {"companyCode=SL-00004"}, ok, none, none);
    // Item 7788 already belongs to supplier 000001, so the result is a question with focus on
    // Edit7 rather than a refusal.
    fresh("new: item of the same supplier asks", {"itemNo=7788"}, ask, "该产品货号已存在,是否要保存?", "Edit7");
    // duplicateItemConfirmed set to true lets the same item pass.
    fresh("new: item question answered Yes", {"itemNo=7788"}, ok, none, none, true);
    fresh("new: item of another supplier", {"itemNo=A-1"}, ok, none, none);
    // Both faults are present, and the expected duplicate-code message shows that the company code
    // is tested before the item.
    fresh("new: code is checked before the item", {"companyCode=SL-000041", "itemNo=7788"}, refused, kCodeExists,
          "Edit2");
    // Expected messages ending in "…" are matched by their start only; see checks().
    fresh("code with a slash", {"companyCode=SL/43"}, refused, "公司编号中不能含有“/”…", "Edit2");
    fresh("code with a colon", {"companyCode=SL:41"}, refused, "公司编号中不能含有“:”…",
          "Edit2");
    fresh("category leading out", {"categoryNumber=.."}, refused, "类别编号中不能含有“..”…", "Edit14");
    fresh("empty supplier code", {"supplierCode= "}, refused, "厂家号不能为空,请输入厂家号！", "Edit25");
    // Whatever the text holds, the number is refused as a whole, and the message names the box's
    // label and repeats the bad text.
    fresh("number box with two points", {"l=1.2.3"}, refused, "“外箱规格(长)”中的“1.2.3”不是有效的数字。", "Edit10");
    fresh("price with letters", {"dj=12元"}, refused, "“销售价”中的“12元”不是有效的数字。", "Edit18");
    // Box l is not a number, yet the duplicate code is reported, so the number boxes are checked
    // after the duplicate test.
    fresh("numbers after the duplicate test", {"companyCode=SL-000041", "l=x"}, refused, kCodeExists, "Edit2");
    fresh("empty number box counts as 0", {"spnh="}, ok, none, none);
    fresh("number with blanks", {"dj= 12.5 "}, ok, none, none);
    // February 30 does not exist, so the date is refused even though its form is right.
    fresh("invalid entry date", {"spdate=2024-02-30"}, refused, "2024-02-30是无效日期!", "MaskEdit1");
    fresh("invalid change date", {"xgdate=2024-13-01"}, refused, "2024-13-01是无效日期!", "MaskEdit2");
    fresh("picture width with decimals", {"pictureWidth=400.5"}, refused, "图片的“宽”须为 1 到 10000 之间的整数。",
          "eWidth", false, true);
    fresh("picture height 0", {"pictureHeight=0"}, refused, "图片的“高”须为 1 到 10000 之间的整数。", "eHeight",
          false, true);
    fresh("picture too wide", {"pictureWidth=10001"}, refused, "图片的“宽”须为 1 到 10000 之间的整数。", "eWidth",
          false, true);
    fresh("quality below 30", {"pictureQuality=20"}, refused, "图片的“压比%”须为 30 到 100 之间的整数。",
          "ecompress", false, true);
    // With a picture chosen, the empty quality box wins over the duplicate code: the picture boxes
    // are checked first.
    fresh("picture boxes come first", {"companyCode=SL-000041", "pictureQuality="}, refused,
          "图片的“压比%”须为 30 到 100 之间的整数。", "ecompress", false, true);
    // pictureChosen is false here, so the invalid width is never looked at.
    fresh("picture boxes unused without a chosen picture", {"pictureWidth=abc"}, ok, none, none);

    // New sample of a new supplier: its key is not yet in use.
    QTest::newRow("new supplier code exists") << true << true << "" << "000003" << false << false
                                              << QStringList{"supplierCode=b7"} << refused
                                              << "新增的厂家编号已存在,不能保存！" << "Edit25";
    // Supplier key 000003 is used by no sample. B7 already exists, yet the duplicate company code
    // is reported first.
    QTest::newRow("new supplier: the code duplicate comes first")
        << true << true << "" << "000003" << false << false << QStringList{"supplierCode=B7", "companyCode=SL-000041"}
        << refused << kCodeExists << "Edit2";
    // C9 is not in the fake's code list, so the new supplier passes.
    QTest::newRow("new supplier with a new code") << true << true << "" << "000003" << false << false
                                                  << QStringList{"supplierCode=C9"} << ok << none << none;

    // Changing sample 0000000001 (SL-000041, 7788, supplier 000001).
    auto existing = [&](const char *name, const QStringList &changes, int kind, const QString &message,
                        const QString &focus, bool confirmed = false) {
        // Edits sample 0000000001 (newSample false); these rows never choose a picture.
        QTest::newRow(name) << false << false << "0000000001" << "000001" << false << confirmed << changes << kind
                            << message << focus;
    };
    // The sample's own code and item are excluded through editintno, so keeping them passes.
    existing("existing keeps its own code and item", {"companyCode=SL-000041", "itemNo=7788"}, ok, none, none);
    existing("existing takes another sample's code", {"companyCode=SL-000042"}, refused, kCodeExists, "Edit2");
    // Item 5555 belongs to sample 0000000003 of the same supplier, so saving asks.
    existing("existing takes another sample's item", {"companyCode=SL-000041", "itemNo=5555"}, ask,
             "该产品货号已存在,是否要保存?", "Edit7");
    existing("existing: the question answered Yes", {"companyCode=SL-000041", "itemNo=5555"}, ok, none, none, true);
    // B7 is an existing code, yet the row passes: the rows expect supplier codes to be looked up
    // only for a new supplier.
    existing("existing: supplier codes are not checked", {"companyCode=SL-000041", "supplierCode=B7"}, ok, none,
             none);
}

// Each row starts from goodBoxes plus its changes and a new FakeCatalogue, so no row sees
// another's state.
void TestSampleChecks::checks()
{
    QFETCH(bool, newSample);
    QFETCH(bool, newSupplier);
    QFETCH(QString, editintno);
    QFETCH(QString, editpvintno);
    QFETCH(bool, pictureChosen);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, changes);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    cat::SampleBoxes boxes = goodBoxes();
    apply(boxes, changes);
    cat::SaveState state;
    state.newSample = newSample;
    state.newSupplier = newSupplier;
    state.editintno = editintno;
    state.editpvintno = editpvintno;
    state.pictureChosen = pictureChosen;
    state.duplicateItemConfirmed = confirmed;
    FakeCatalogue catalogue;

    const cat::SaveCheck check = cat::checkSampleSave(boxes, state, catalogue);
    QCOMPARE(int(check.kind), kind);
    // "…" marks a prefix: the ellipsis is chopped and the real message must start with the rest.
    // Otherwise the comparison is exact.
    if (message.endsWith(QStringLiteral("…")))
        QVERIFY2(check.message.startsWith(message.chopped(1)), qPrintable(check.message));
    else
        QCOMPARE(check.message, message);
    QCOMPARE(check.focus, focus);
    // A title is expected only for Ask ("提示！"); Ok and Refused carry an empty title.
    QCOMPARE(check.title, kind == int(Kind::Ask) ? QStringLiteral("提示！") : QString());
}

void TestSampleChecks::databaseLookups_data()
{
    QTest::addColumn<QString>("lookup"); // code, item, supplier
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<bool>("found");

    QTest::newRow("code") << "code" << "SL-000041" << "" << "" << true;
    // The second product is stored as "SL-000050 " with a trailing blank, yet the lower-case code
    // without the blank finds it.
    QTest::newRow("code stored with a blank, typed in small letters") << "code" << "sl-000050" << "" << "" << true;
    QTest::newRow("code of the sample itself") << "code" << "SL-000041" << "" << "0000000001" << false;
    // "SL-0000" is a prefix of both stored codes, and the lookup must compare whole codes.
    QTest::newRow("code inside a longer one") << "code" << "SL-0000" << "" << "" << false;
    QTest::newRow("item of the supplier") << "item" << "7788" << "000001" << "" << true;
    QTest::newRow("item typed with blanks") << "item" << " 7788 " << "000001" << "" << true;
    QTest::newRow("item of another supplier") << "item" << "7788" << "000002" << "" << false;
    // The item matches supplier and text, but it belongs to the excluded sample.
    QTest::newRow("item of the sample itself") << "item" << "7788" << "000001" << "0000000001" << false;
    QTest::newRow("supplier code") << "supplier" << "A12" << "" << "" << true;
    QTest::newRow("supplier code in small letters") << "supplier" << "a12" << "" << "" << true;
    QTest::newRow("part of a supplier code") << "supplier" << "A1" << "" << "" << false;
}

// Each row builds a new database in its own temporary folder with two products and two suppliers,
// then runs one of the real lookups.
void TestSampleChecks::databaseLookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, text);
    QFETCH(QString, supplier);
    QFETCH(QString, exclude);
    QFETCH(bool, found);

    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("sldb.mdb")), QStringLiteral("k"), true);
    db.createSchema();
    // The second product's company code carries a trailing blank on purpose. The provider rows
    // link key 000001 to code A12 and key 000002 to B7.
    for (const auto &[intno, gsbh, sphh, pvintno] :
         {std::tuple{"0000000001", "SL-000041", "7788", "000001"}, std::tuple{"0000000002", "SL-000050 ", "A-1", "000002"}})
        db.exec(QStringLiteral("insert into product (intno, gsbh, sphh, pvintno) values (:p1, :p2, :p3, :p4)"),
                {{"p1", intno}, {"p2", gsbh}, {"p3", sphh}, {"p4", pvintno}});
    db.exec(QStringLiteral("insert into provider (intno, id) values ('000001', 'A12')"));
    db.exec(QStringLiteral("insert into provider (intno, id) values ('000002', 'B7')"));

    cat::DatabaseSampleLookups lookups(db);
    bool got = false;
    // Any lookup value other than "code" or "item" runs supplierCodeExists.
    if (lookup == QLatin1String("code")) got = lookups.companyCodeTaken(text, exclude);
    else if (lookup == QLatin1String("item")) got = lookups.itemNumberTaken(text, supplier, exclude);
    else got = lookups.supplierCodeExists(text);
    QCOMPARE(got, found);
}

QTEST_GUILESS_MAIN(TestSampleChecks)
#include "test_samplechecks.moc"
