// The compiled statements a connection keeps: a statement run again is not
// compiled again; a kept SELECT * names the columns a table has now, also
// after another connection added one; a statement that failed leaves the
// connection usable and holds no lock; the number kept is bounded; closing
// lets go of the file.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/tfrdm.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sl;

namespace {

// Open descriptors of this process on the file.
int openHandles(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    int n = 0;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target) ++n;
    return n;
}

} // namespace

class TestStatementCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordCostForTests(true); }
    void init();
    void cleanup();
    void repeatedStatementIsCompiledOnce_data();
    void repeatedStatementIsCompiledOnce();
    void keptSelectSeesAnAddedColumn_data();
    void keptSelectSeesAnAddedColumn();
    void failedStatementLeavesTheConnectionUsable();
    void keptStatementsAreBounded();
    void closeLetsGoOfTheFile();

private:
    std::unique_ptr<test::TestFolder> m_folder;
    std::unique_ptr<Tfrdm> m_dm;
    Database &db() { return *m_dm->ADOCon; }
};

void TestStatementCache::init()
{
    m_folder = std::make_unique<test::TestFolder>();
    m_dm = std::make_unique<Tfrdm>();
    m_dm->connectDatabase();
    db().execNative(QStringLiteral("CREATE TABLE kept (code TEXT PRIMARY KEY, name TEXT)"));
    db().execNative(QStringLiteral("INSERT INTO kept VALUES ('001', '毛绒熊'), ('002', '遥控赛车')"));
}

void TestStatementCache::cleanup()
{
    m_dm.reset();
    m_folder.reset();
}

void TestStatementCache::repeatedStatementIsCompiledOnce_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("jet");
    QTest::newRow("engine SELECT with a parameter") << "SELECT name FROM kept WHERE code=:c" << false;
    QTest::newRow("engine UPDATE") << "UPDATE kept SET name=name WHERE code=:c" << false;
    QTest::newRow("Jet text through the dialect") << "select top 1 name from kept where code=:c and true" << true;
}

void TestStatementCache::repeatedStatementIsCompiledOnce()
{
    QFETCH(QString, sql);
    QFETCH(bool, jet);
    const qint64 before = db().statements().compiled();
    for (const char *code : {"001", "002", "001", "003"}) {
        const Params p{{"c", QString::fromLatin1(code)}};
        if (jet) db().query(sql, p);
        else if (sql.startsWith("SELECT")) db().queryNative(sql, p);
        else db().execNative(sql, p);
    }
    QCOMPARE(db().statements().compiled() - before, 1);
    // The values bound last time are not left behind.
    if (sql.startsWith("SELECT"))
        QCOMPARE(db().queryNative(sql, {{"c", "002"}}).rows.value(0).value(0).toString(), QString("遥控赛车"));
}

void TestStatementCache::keptSelectSeesAnAddedColumn_data()
{
    QTest::addColumn<bool>("otherConnection");
    QTest::newRow("added by this connection") << false;
    QTest::newRow("added by another machine") << true;
}

void TestStatementCache::keptSelectSeesAnAddedColumn()
{
    QFETCH(bool, otherConnection);
    const QString all = QStringLiteral("SELECT * FROM kept");
    QCOMPARE(db().queryNative(all).columns, QStringList({"code", "name"}));
    QCOMPARE(db().tableColumns("kept").size(), 2);

    const QString add = QStringLiteral("ALTER TABLE kept ADD COLUMN remark TEXT DEFAULT '新'");
    if (otherConnection) {
        Database other;
        other.open(databasePath(), databaseKey());
        other.execNative(add);
    } else {
        db().execNative(add);
    }

    const ResultSet rs = db().queryNative(all);
    QCOMPARE(rs.columns, QStringList({"code", "name", "remark"}));
    QCOMPARE(rs.rows.value(0).size(), 3);
    QCOMPARE(rs.rows.value(0).value(2).toString(), QString("新"));
    QVERIFY(db().hasColumn("kept", "remark"));
    // A dataset opened on the same text has the field, and writes it.
    Dataset ds(&db(), "ds", Dataset::Kind::Query, all);
    ds.open();
    QVERIFY(ds.hasField("remark"));
    ds.append();
    ds.setValue("code", "003");
    ds.setValue("remark", "改");
    ds.post();
    QCOMPARE(db().scalar("select remark from kept where code='003'").toString(), QString("改"));
}

void TestStatementCache::failedStatementLeavesTheConnectionUsable()
{
    const QString insert = QStringLiteral("INSERT INTO kept (code, name) VALUES (:c, :n)");
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, db().execNative(insert, {{"c", "001"}, {"n", "重复"}}));
    // The same kept statement runs again with other values.
    QCOMPARE(db().execNative(insert, {{"c", "004"}, {"n", "积木"}}), 1);
    // A query that fails half-way (a bad value in the second row) holds no
    // read lock afterwards: another connection can write at once.
    db().execNative(QStringLiteral("INSERT INTO kept VALUES ('zzz', 'x')"));
    const QString failing = QStringLiteral("SELECT code, abs(CASE WHEN code='zzz' THEN -9223372036854775807-1 ELSE 1 END) "
                                           "FROM kept ORDER BY code");
    QVERIFY_THROWS_EXCEPTION(DbError, db().queryNative(failing));
    QVERIFY_THROWS_EXCEPTION(DbError, db().queryNative(failing));
    Database other;
    other.open(databasePath(), databaseKey());
    QCOMPARE(other.execNative(QStringLiteral("UPDATE kept SET name='改' WHERE code='001'")), 1);
    QCOMPARE(db().scalar("select name from kept where code='001'").toString(), QString("改"));
    // And transactions still begin and end on the first connection.
    Transaction tx(db());
    db().execNative(insert, {{"c", "005"}, {"n", "拼图"}});
    tx.commit();
    QCOMPARE(db().scalar("select count(*) from kept").toInt(), 5);
}

void TestStatementCache::keptStatementsAreBounded()
{
    const int cap = db().statements().capacity();
    for (int i = 0; i < cap * 2; ++i)
        QCOMPARE(db().queryNative(QStringLiteral("SELECT %1 + count(*) FROM kept").arg(i)).rows.value(0).value(0).toInt(),
                 i + 2);
    QCOMPARE(db().statements().size(), cap);
    // The most recent ones are kept.
    const qint64 before = db().statements().compiled();
    db().queryNative(QStringLiteral("SELECT %1 + count(*) FROM kept").arg(cap * 2 - 1));
    QCOMPARE(db().statements().compiled(), before);
    db().queryNative(QStringLiteral("SELECT %1 + count(*) FROM kept").arg(0));
    QCOMPARE(db().statements().compiled(), before + 1);
}

void TestStatementCache::closeLetsGoOfTheFile()
{
    for (int i = 0; i < 10; ++i) db().queryNative(QStringLiteral("SELECT name FROM kept WHERE code=:c"), {{"c", "001"}});
    QVERIFY(db().statements().size() > 0);
    QVERIFY(openHandles(databasePath()) > 0);
    m_dm->disconnectDatabase();
    QCOMPARE(db().statements().size(), 0);
    QCOMPARE(openHandles(databasePath()), 0);
    // The file can be compacted (it needs every connection gone) and opened again.
    QString why;
    QVERIFY2(compactDatabase(databasePath(), databaseKey(), &why), qPrintable(why));
    m_dm->connectDatabase();
    QCOMPARE(db().scalar("select count(*) from kept").toInt(), 2);
}

QTEST_MAIN(TestStatementCache)
#include "test_statementcache.moc"
