// Moving a whole database: the file to the server and back gives the same
// rows, row by row; a target that holds rows is refused unless it is to be
// replaced; a copy that fails leaves the target as it was; values a column
// type cannot hold are reported. The server cases run when the tests run
// against a server; the file-to-file cases always.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/migrate.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/tfrdm.h"
#include "testfolder.h"

#include <QtTest>

using namespace sl;

namespace {

// A file with demo data: samples, partners and documents with history.
QString demoFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("source.mdb");
    createDatabaseFile(path, databaseKey());
    Database db;
    db.open(path, databaseKey());
    DemoSizes sizes;
    sizes.samples = 300;
    sizes.suppliers = 20;
    sizes.customers = 15;
    sizes.documents = 12;
    fillDemoData(db, sizes);
    return path;
}

// Every row of every schema table as text, sorted: two databases with equal
// lists hold the same rows.
QMap<QString, QStringList> allRows(const QString &location)
{
    Database db;
    db.open(location, databaseKey());
    QMap<QString, QStringList> out;
    for (const TableDef &t : schemaTables()) {
        QStringList cols;
        for (const ColumnDef &c : t.columns) cols << c.name;
        QStringList rows;
        for (const auto &row : db.queryNative(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(','), t.name)).rows) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i) {
                const QVariant &v = row[i];
                const ColumnType type = t.columns[size_t(i)].type;
                cells << (v.isNull() ? QStringLiteral("∅")
                          : type == ColumnType::Double || type == ColumnType::Currency ? QString::number(v.toDouble(), 'g', 17)
                          : type == ColumnType::Blob ? QString::fromLatin1(v.toByteArray().toHex())
                          : type == ColumnType::Bool ? QString::number(v.toLongLong() != 0)
                                                     : v.toString());
            }
            rows << cells.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(t.name, rows);
    }
    return out;
}

MigrationResult migrate(const QString &from, const QString &to, bool replace = false)
{
    MigrationOptions o;
    o.from = from;
    o.to = to;
    o.fromKey = o.toKey = databaseKey();
    o.replace = replace;
    return migrateDatabase(o);
}

} // namespace

class TestMigrate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordCostForTests(true); }
    void fileToServerAndBackIsIdenticalRowByRow();
    void fileToFileKeepsEveryRowAndReportsValuesTheTypeCannotHold();
    void targetWithRowsIsRefusedUnlessReplaced();
    void failedCopyLeavesTheTargetAsItWas();
};

void TestMigrate::fileToServerAndBackIsIdenticalRowByRow()
{
    if (!test::serverEngine()) QSKIP("needs the test server (SLTRADES_TEST_ENGINE=postgresql)");
    test::TestFolder folder;
    const QString source = demoFile(folder.path());
    const QString server = databasePath();
    const MigrationResult there = migrate(source, server);
    const QString back = folder.path() + QStringLiteral("back/sldb.mdb");
    const MigrationResult again = migrate(server, back);

    const auto before = allRows(source);
    QVERIFY(before.value("product").size() == 300);
    QVERIFY(!before.value("cproduct").isEmpty());
    QCOMPARE(allRows(server), before);
    QCOMPARE(allRows(back), before);
    QCOMPARE(there.tables, again.tables);
    QVERIFY(there.adjusted.isEmpty());

    // The program works on the copy: it logs in, numbers go on, and an
    // autonumbered row gets the next number after the copied ones.
    Tfrdm dm;
    dm.connectDatabase();
    const int exportRows = dm.ADOCon->scalar("select count(*) from export").toInt();
    dm.ADOCon->exec("insert into export (fieldnameen) values ('extra')");
    QCOMPARE(dm.ADOCon->scalar("select count(*) from export").toInt(), exportRows + 1);
}

void TestMigrate::fileToFileKeepsEveryRowAndReportsValuesTheTypeCannotHold()
{
    test::TestFolder folder;
    const QString source = demoFile(folder.path());
    {
        // The file takes any text in a number column; the copy cannot.
        Database db;
        db.open(source, databaseKey());
        db.execNative("UPDATE product SET dj='abc' WHERE intno='0000000001'");
        db.execNative("UPDATE product SET szbj=-1 WHERE intno='0000000002'"); // Jet's true
    }
    const QString target = folder.path() + QStringLiteral("copy.mdb");
    const MigrationResult r = migrate(source, target);
    QCOMPARE(r.adjusted.size(), 1);
    QVERIFY(r.adjusted.first().startsWith("product.dj"));
    Database db;
    db.open(target, databaseKey());
    QVERIFY(db.scalar("select dj from product where intno='0000000001'").isNull());
    QCOMPARE(db.scalar("select szbj from product where intno='0000000002'").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from product").toInt(), 300);
}

void TestMigrate::targetWithRowsIsRefusedUnlessReplaced()
{
    test::TestFolder folder;
    const QString source = demoFile(folder.path());
    // A target the program has already started on holds its first rows.
    const QString target = test::serverEngine() ? databasePath() : folder.path() + QStringLiteral("used.mdb");
    {
        Tfrdm dm;
        dm.connectTo(target, databaseKey());
        dm.ADOCon->exec("insert into package (intno, name) values ('0000000001', '彩盒')");
    }
    Database probe;
    probe.open(target, databaseKey());
    const auto before = fingerprintDatabase(probe);
    probe.close();
    try {
        migrate(source, target);
        QFAIL("a target with rows must be refused");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains("--replace"), qPrintable(e.message()));
        QVERIFY(e.message().contains("package"));
    }
    probe.open(target, databaseKey());
    QCOMPARE(fingerprintDatabase(probe), before);
    probe.close();

    migrate(source, target, true);
    QCOMPARE(allRows(target), allRows(source));
}

void TestMigrate::failedCopyLeavesTheTargetAsItWas()
{
    test::TestFolder folder;
    const QString source = demoFile(folder.path());
    {
        // A company code longer than its column, written past the checks.
        Database db;
        db.open(source, databaseKey());
        db.execNative("DROP TRIGGER slw_product_u");
        db.execNative("UPDATE product SET gsbh='SL-0000000000000000000042' WHERE intno='0000000300'");
    }
    const QString target = test::serverEngine() ? databasePath() : folder.path() + QStringLiteral("new.mdb");
    try {
        migrate(source, target);
        QFAIL("a value too long for the target must stop the copy");
    } catch (const Error &) {
    }
    if (test::serverEngine()) {
        Database db;
        db.open(target, QString());
        QVERIFY(!db.hasTable("product")); // not even the schema was kept
    } else {
        QVERIFY(!QFile::exists(target));
    }
}

QTEST_GUILESS_MAIN(TestMigrate)
#include "test_migrate.moc"
