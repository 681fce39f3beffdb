// Carton labels in the database: the label settings in the settings row,
// their upgrade into an older file, and the SSCCs of a shipment's cartons:
// drawn once and printed again unchanged, never given back, refused when
// the prefix's serials run out, and never the same on two machines
// labelling at once.
#include "data/appconfig.h"
#include "data/errors.h"
#include "data/schema.h"
#include "documents/documentfixture.h"
#include "documents/settlement.h"
#include "documents/shipments.h"
#include "labels/labelsettingstab.h"
#include "labels/labelstore.h"
#include "labels/sscc.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QThread>

#include <cstdio>

using namespace sl;
using namespace sl::labels;
using sl::test::TestLine;

namespace {

// Exercises the label store against the fixture's database. It covers label settings saved into
// and read from the single config row, and the upgrade that adds the label columns and the sscc
// and ssccserial tables to an older file. It also covers shipmentLabels, which gives each carton a
// stored SSCC drawn from a per-prefix counter in ssccserial. A stored code is read back on later
// prints whatever the current prefix, and the counter only moves forward. The last test runs this
// binary twice as other machines on one file, chosen in main by --other-machine.
const QString kCustomer = QStringLiteral("000012");
const QString kFirst = QStringLiteral("2403000001");
const QString kSecond = QStringLiteral("2403000002");

// Settings with the given prefix and extension and every other field at its default.
LabelSettings withPrefix(const QString &prefix, const QString &extension = QStringLiteral("3"))
{
    LabelSettings s;
    s.prefix = prefix;
    s.extension = extension;
    return s;
}

QStringList codesOf(const QVector<CartonLabel> &labels)
{
    QStringList out;
    for (const CartonLabel &l : labels) out << l.sscc;
    return out;
}

} // namespace

class TestLabelStore : public sl::test::DocumentTest {
    Q_OBJECT

    Database &db() { return *frdm->ADOCon; }

private slots:
    void settingsRoundTrip();
    void settingsRefused_data();
    void settingsRefused();
    void olderFileGetsTheLabelColumns();
    void optionsTab();
    void reprintGivesTheSameCodes();
    void numbersAreNeverGivenBack();
    void prefixesCountApart();
    void serialsRunOut();
    void frontMarkOfTheOrderLine();
    void twoMachinesLabellingAtOnce();
};

void TestLabelStore::settingsRoundTrip()
{
    // A fresh database has no prefix and so no SSCC, extension 0 and the 100 x 150 mm size.
    const LabelSettings fresh = readLabelSettings(db());
    QVERIFY(fresh.prefix.isEmpty());
    QVERIFY(!fresh.usesSscc());
    QCOMPARE(fresh.extension, QStringLiteral("0"));
    QCOMPARE(fresh.size, QStringLiteral("label100x150"));

    // Spaces around the prefix are trimmed on save, as read back below.
    LabelSettings s = withPrefix(QStringLiteral(" 6901234 "), QStringLiteral("7"));
    s.size = QStringLiteral("label4a4");
    QCOMPARE(saveLabelSettings(db(), s), std::nullopt);
    const LabelSettings back = readLabelSettings(db());
    QCOMPARE(back.prefix, QStringLiteral("6901234"));
    QCOMPARE(back.extension, QStringLiteral("7"));
    QCOMPARE(back.size, QStringLiteral("label4a4"));
    // The other settings of the row stay as they were.
    QCOMPARE(f->count(QStringLiteral("select count(*) from config")), 1);

    // An empty prefix switches the SSCC off again.
    s.prefix.clear();
    QCOMPARE(saveLabelSettings(db(), s), std::nullopt);
    QVERIFY(!readLabelSettings(db()).usesSscc());
}

void TestLabelStore::settingsRefused_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    // Prefixes of 6 and 11 digits are refused, while 7 and 10 digits are accepted elsewhere in
    // these tests.
    QTest::newRow("prefix of 6 digits") << "690123" << "0" << "label100x150" << kBadPrefix;
    QTest::newRow("prefix of 11 digits") << "69012345678" << "0" << "label100x150" << kBadPrefix;
    QTest::newRow("prefix with a letter") << "690123X" << "0" << "label100x150" << kBadPrefix;
    QTest::newRow("no extension") << "6901234" << "" << "label100x150" << kBadExtension;
    QTest::newRow("extension letter") << "6901234" << "A" << "label100x150" << kBadExtension;
    QTest::newRow("unknown size") << "6901234" << "0" << "label9x9" << kBadLabelSize;
}

void TestLabelStore::settingsRefused()
{
    QFETCH(QString, prefix);
    QFETCH(QString, extension);
    QFETCH(QString, size);
    QFETCH(QString, message);
    // A valid prefix is stored first, and after each refusal it must still be the stored one.
    QCOMPARE(saveLabelSettings(db(), withPrefix(QStringLiteral("1234567"))), std::nullopt);
    LabelSettings s = withPrefix(prefix, extension);
    s.size = size;
    // A refusal returns its message as the optional's value and stores nothing.
    QCOMPARE(saveLabelSettings(db(), s), std::optional<QString>(message));
    QCOMPARE(readLabelSettings(db()).prefix, QStringLiteral("1234567"));
}

void TestLabelStore::olderFileGetsTheLabelColumns()
{
    // A database of the release before labels: no label columns, no code tables.
    f.reset();
    test::TestFolder folder;
    QDir().mkpath(worksFolder());
    {
        Database old;
        old.open(databasePath(), databaseKey(), true);
        // Every table is created from the current schema, leaving out sscc, ssccserial and any
        // column whose name starts with gs1 or is labelsize.
        for (const TableDef &t : schemaTables()) {
            if (t.name == QLatin1String("sscc") || t.name == QLatin1String("ssccserial")) continue;
            TableDef def = t;
            def.columns.clear();
            for (const ColumnDef &c : t.columns)
                if (!c.name.startsWith(QLatin1String("gs1")) && c.name != QLatin1String("labelsize")) def.columns.push_back(c);
            for (const QString &s : old.dialect().createTable(def)) old.execNative(s);
        }
        // A config row with a known prechar shows that the upgrade keeps existing data.
        old.execNative(QStringLiteral("insert into config (prechar) values ('SL-')"));
        QVERIFY(!old.hasColumn(QStringLiteral("config"), QStringLiteral("gs1prefix")));
    }
    Tfrdm dm;
    frdm = &dm;
    // Connecting the data module upgrades the old file: it adds the columns and tables, keeps
    // prechar and defaults the size.
    dm.connectDatabase();
    for (const char *c : {"gs1prefix", "gs1ext", "labelsize"}) QVERIFY(dm.ADOCon->hasColumn("config", c));
    QVERIFY(dm.ADOCon->hasTable(QStringLiteral("sscc")));
    QVERIFY(dm.ADOCon->hasTable(QStringLiteral("ssccserial")));
    QCOMPARE(dm.ADOCon->scalar(QStringLiteral("select prechar from config")).toString(), QStringLiteral("SL-"));
    QCOMPARE(readLabelSettings(*dm.ADOCon).size, defaultLabelSize());
    QCOMPARE(saveLabelSettings(*dm.ADOCon, withPrefix(QStringLiteral("1234567"))), std::nullopt);
    // The code is unique in the file.
    dm.ADOCon->exec(QStringLiteral("insert into sscc (sscc, mainintno, lineintno, carton) values ('1', 'a', 'b', 1)"));
    // A second row with the same sscc value throws DbError, so the column is unique.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOCon->exec(QStringLiteral(
        "insert into sscc (sscc, mainintno, lineintno, carton) values ('1', 'c', 'd', 1)")));
    // frdm is cleared because dm goes out of scope at the end of this slot.
    frdm = nullptr;
}

void TestLabelStore::optionsTab()
{
    QCOMPARE(saveLabelSettings(db(), withPrefix(QStringLiteral("1234567"), QStringLiteral("5"))), std::nullopt);
    // The tab shows the settings stored just before it was built.
    LabelSettingsTab tab;
    tab.show();
    auto *prefix = tab.findChild<QLineEdit *>(QStringLiteral("EditGs1Prefix"));
    auto *extension = tab.findChild<QLineEdit *>(QStringLiteral("EditGs1Extension"));
    auto *size = tab.findChild<QComboBox *>(QStringLiteral("CBLabelSize"));
    auto *ok = tab.findChild<QPushButton *>(QStringLiteral("ButtonLabelsOk"));
    QVERIFY(prefix && extension && size && ok);
    // Shown as stored.
    QCOMPARE(prefix->text(), QStringLiteral("1234567"));
    QCOMPARE(extension->text(), QStringLiteral("5"));
    QCOMPARE(size->currentData().toString(), QStringLiteral("label100x150"));
    // Only digits can be typed.
    prefix->clear();
    // Letters and the dash are dropped while typing, so "69A01-23" leaves 690123: six digits,
    // refused on OK.
    QTest::keyClicks(prefix, QStringLiteral("69A01-23"));
    QCOMPARE(prefix->text(), QStringLiteral("690123"));
    ok->click();
    QCOMPARE(f->msgs.shown().last().text, kBadPrefix);
    QCOMPARE(readLabelSettings(db()).prefix, QStringLiteral("1234567"));

    // Appending 4 gives 6901234, seven digits, which is accepted together with the two-per-A4
    // size.
    QTest::keyClicks(prefix, QStringLiteral("4"));
    size->setCurrentIndex(size->findData(QStringLiteral("label2a4")));
    ok->click();
    const LabelSettings saved = readLabelSettings(db());
    QCOMPARE(saved.prefix, QStringLiteral("6901234"));
    QCOMPARE(saved.extension, QStringLiteral("5"));
    QCOMPARE(saved.size, QStringLiteral("label2a4"));
}

void TestLabelStore::reprintGivesTheSameCodes()
{
    // 2 + 0 + 3 = 5 cartons, so five labels and five codes.
    f->addShipment(kFirst, kCustomer, {{.spmc = "积木", .ss = 2}, {.spmc = "空箱", .ss = 0}, {.spmc = "小车", .ss = 3}});
    const LabelSettings s = withPrefix(QStringLiteral("1234567"));
    const QVector<CartonLabel> first = shipmentLabels(db(), kFirst, {}, s);
    QCOMPARE(first.size(), 5);
    QStringList expected;
    // Serials 1 to 5 under extension 3 and prefix 1234567.
    for (int serial = 1; serial <= 5; ++serial) expected << *composeSscc(QStringLiteral("3"), QStringLiteral("1234567"), serial);
    QCOMPARE(codesOf(first), expected);
    // Extension, prefix, nine-digit serial and check digit: 1 + 7 + 9 + 1 = 18 digits.
    QCOMPARE(first.first().ssccText, QStringLiteral("(00) 3 1234567 000000001 6"));
    QCOMPARE(f->count(QStringLiteral("select count(*) from sscc")), 5);

    // Again, and only the last line: the same numbers, nothing drawn.
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {}, s)), expected);
    const QStringList lines = f->lineColumn(QStringLiteral("outdetail"), kFirst, QStringLiteral("intno"));
    // The last line's three cartons get the third to fifth codes.
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {lines.last()}, s)), expected.mid(2));
    QCOMPARE(f->count(QStringLiteral("select count(*) from sscc")), 5);
    // The counter holds the next serial, 6, after five were drawn.
    QCOMPARE(f->scalar(QStringLiteral("select serial from ssccserial where prefix='1234567'")).toInt(), 6);

    // A reprint after the prefix changed keeps the printed numbers; a new
    // carton gets its number under the new prefix.
    f->exec(QStringLiteral("update outdetail set ss=4 where intno=:p1"), {{"p1", lines.last()}});
    const QStringList more = codesOf(shipmentLabels(db(), kFirst, {}, withPrefix(QStringLiteral("7654321"))));
    QCOMPARE(more.mid(0, 5), expected);
    // The new carton takes serial 1 of the new prefix's own counter.
    QCOMPARE(more.value(5), *composeSscc(QStringLiteral("3"), QStringLiteral("7654321"), 1));

    // Without a prefix nothing is drawn.
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {}, LabelSettings())), QStringList(6, QString()));
}

void TestLabelStore::numbersAreNeverGivenBack()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addShipment(kFirst, kCustomer, {{.spmc = "积木", .spintno = "0000000005", .ss = 2}});
    f->addShipment(kSecond, kCustomer, {{.spmc = "小车", .ss = 2}});
    const LabelSettings s = withPrefix(QStringLiteral("1234567"));
    // Serials 1-2 go to the first shipment and 3-4 to the second.
    QCOMPARE(shipmentLabels(db(), kFirst, {}, s).size(), 2);
    QCOMPARE(shipmentLabels(db(), kSecond, {}, s).size(), 2);

    // Posting and reversing the first, voiding the second.
    QCOMPARE(documents::postShipment(db(), kFirst), std::nullopt);
    QCOMPARE(documents::cancelShipment(db(), kFirst), std::nullopt);
    documents::voidShipment(db(), kSecond);
    // All four codes survive posting, reversal and voiding.
    QCOMPARE(f->count(QStringLiteral("select count(*) from sscc")), 4);

    // A new shipment goes on from the fifth serial.
    const QString third = QStringLiteral("2403000003");
    f->addShipment(third, kCustomer, {{.spmc = "积木", .ss = 1}});
    // The third shipment takes serial 5, not a freed one.
    QCOMPARE(codesOf(shipmentLabels(db(), third, {}, s)),
             QStringList{*composeSscc(QStringLiteral("3"), QStringLiteral("1234567"), 5)});
    // The reversed shipment still prints its own numbers.
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {}, s)),
             (QStringList{*composeSscc("3", "1234567", 1), *composeSscc("3", "1234567", 2)}));
}

void TestLabelStore::prefixesCountApart()
{
    f->addShipment(kFirst, kCustomer, {{.spmc = "积木", .ss = 1}});
    f->addShipment(kSecond, kCustomer, {{.spmc = "小车", .ss = 1}});
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {}, withPrefix("1234567"))), QStringList{*composeSscc("3", "1234567", 1)});
    // Each prefix has its own counter, so both shipments start at serial 1.
    QCOMPARE(codesOf(shipmentLabels(db(), kSecond, {}, withPrefix("6901234567", "0"))),
             QStringList{*composeSscc("0", "6901234567", 1)});
}

void TestLabelStore::serialsRunOut()
{
    // A 10-digit prefix leaves six digits: 999999 is the last serial.
    f->addShipment(kFirst, kCustomer, {{.spmc = "积木", .ss = 2}});
    // The counter is set so that 999999 is the next serial.
    f->exec(QStringLiteral("insert into ssccserial (prefix, serial) values ('6901234567', 999999)"));
    try {
        // Two cartons need 999999 and one beyond, so the call must throw and store nothing.
        shipmentLabels(db(), kFirst, {}, withPrefix("6901234567"));
        QFAIL("two cartons beyond the last serial were labelled");
    } catch (const Error &e) {
        QCOMPARE(e.message(), kSerialsUsedUp);
    }
    QCOMPARE(f->count(QStringLiteral("select count(*) from sscc")), 0);
    // After the refusal the counter still holds 999999.
    QCOMPARE(f->scalar(QStringLiteral("select serial from ssccserial")).toInt(), 999999);
    // One carton still fits.
    f->exec(QStringLiteral("update outdetail set ss=1"));
    QCOMPARE(codesOf(shipmentLabels(db(), kFirst, {}, withPrefix("6901234567"))),
             QStringList{*composeSscc("3", "6901234567", 999999)});
}

void TestLabelStore::frontMarkOfTheOrderLine()
{
    const QString order = QStringLiteral("2403050001");
    f->addOrder(order, kCustomer, {});
    const QString line = f->addOrderLine(order, {.spmc = "积木", .ss = 10});
    // The order line's rmark, line break included, becomes the mark of the shipment line linked to
    // it through planintno.
    f->exec(QStringLiteral("update plandetail set rmark=:p1 where intno=:p2"), {{"p1", "ABC\nHAMBURG"}, {"p2", line}});
    f->addShipment(kFirst, kCustomer, {{.spmc = "积木", .ss = 1, .planintno = line}, {.spmc = "小车", .ss = 1}});
    f->exec(QStringLiteral("update outlist set destport='Kiel'"));
    const QVector<CartonLabel> labels = shipmentLabels(db(), kFirst, {}, LabelSettings());
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[0].mark, QStringLiteral("ABC\nHAMBURG"));
    // The unlinked line's mark is the customer name and the destination port in upper case, on two
    // lines.
    QCOMPARE(labels[1].mark, QStringLiteral("TOYS INC\nKIEL"));
    // Neither item number nor company code: the carton number alone.
    QCOMPARE(labels[1].code128Data, QStringLiteral("2"));
}

void TestLabelStore::twoMachinesLabellingAtOnce()
{
    // Two shipments of 30 lines of 4 cartons; each machine labels its
    // shipment line by line, both starting at the same moment.
    constexpr int lines = 30, cartons = 4;
    for (const QString &no : {kFirst, kSecond}) {
        QList<TestLine> l;
        for (int i = 0; i < lines; ++i) l.append({.spmc = QStringLiteral("货%1").arg(i), .ss = cartons});
        f->addShipment(no, kCustomer, l);
    }
    QCOMPARE(saveLabelSettings(db(), withPrefix(QStringLiteral("1234567"))), std::nullopt);
    // The test's own connection is closed while the child processes write.
    f->dm->disconnectDatabase();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // SLTRADES_HOME points both children at the fixture's folder, so they open the same database
    // file.
    env.insert(QStringLiteral("SLTRADES_HOME"), f->folder.path());
    // Both children wait until 1.5 seconds from now, so their labelling overlaps.
    const QString at = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    QProcess machines[2];
    const QString numbers[2] = {kFirst, kSecond};
    for (int i = 0; i < 2; ++i) {
        machines[i].setProcessEnvironment(env);
        machines[i].start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-machine"), numbers[i], at});
    }
    for (QProcess &p : machines) {
        // Each child must exit with 0 and print 120, for 30 lines of 4 cartons.
        QVERIFY(p.waitForFinished(240000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::number(lines * cartons));
    }

    f->dm->connectDatabase();
    // 240 rows with 240 distinct codes, the largest being serial 240, mean serials 1 to 240 were
    // each drawn once.
    const int total = 2 * lines * cartons;
    QCOMPARE(f->count(QStringLiteral("select count(*) from sscc")), total);
    QCOMPARE(f->count(QStringLiteral("select count(*) from (select distinct sscc from sscc) x")), total);
    QCOMPARE(f->scalar(QStringLiteral("select max(sscc) from sscc")).toString(),
             *composeSscc(QStringLiteral("3"), QStringLiteral("1234567"), total));
    for (const QString &s : f->column(QStringLiteral("select sscc from sscc"))) QVERIFY2(isSscc(s), qPrintable(s));
    qInfo("%d cartons labelled on two machines, 0 duplicate codes", total);
}

// Another machine: labels a shipment line by line from a given moment and
// prints how many labels it made.
static int otherMachine(const QStringList &args)
{
    try {
        sl::Database db;
        db.open(sl::databasePath(), sl::databaseKey());
        const QString shipment = args.value(1);
        const qint64 at = args.value(2).toLongLong();
        // The shipment's line numbers are read in intno order before the wait.
        const QStringList lines = [&] {
            QStringList out;
            for (const auto &row : db.query(QStringLiteral("select intno from outdetail where mainintno=:p1 order by intno"),
                                            {{QStringLiteral("p1"), shipment}})
                                       .rows)
                out << row.value(0).toString();
            return out;
        }();
        const LabelSettings settings = readLabelSettings(db);
        while (QDateTime::currentMSecsSinceEpoch() < at) QThread::msleep(1);
        int made = 0;
        // Each line is labelled in its own call, so both processes draw from the counter many
        // times while the other does the same.
        for (const QString &line : lines) made += int(shipmentLabels(db, shipment, {line}, settings).size());
        std::printf("%d\n", made);
        return 0;
    } catch (const sl::Error &e) {
        // The error text goes to stderr with exit code 1, and the parent shows it in its QVERIFY2
        // message.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

int main(int argc, char **argv)
{
    // Four arguments starting with --other-machine make this run a child: a core application only,
    // with no test run.
    if (argc == 4 && qstrcmp(argv[1], "--other-machine") == 0) {
        QCoreApplication app(argc, argv);
        return otherMachine(app.arguments().mid(1));
    }
    QApplication app(argc, argv);
    TestLabelStore t;
    // The source path is set before qExec, as QTEST_MAIN would do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_labelstore.moc"
