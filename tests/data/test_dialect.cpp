// The Jet statements the program writes, as the engine runs them.
#include "data/dialect.h"

#include <QtTest>

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void alterColumnKeepsWidthsToTheDataLayer();
};

void TestDialect::translate_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QStringList>("engine");

    QTest::newRow("top at the front")
        << "SELECT TOP 1 * from product order by intno DESC"
        << QStringList{"SELECT * from product order by intno DESC LIMIT 1"};
    QTest::newRow("top in lower case with columns")
        << "SELECT top 500 gsbh,sphh from product a,provider b where a.pvintno=b.intno"
        << QStringList{"SELECT gsbh,sphh from product a,provider b where a.pvintno=b.intno LIMIT 500"};
    QTest::newRow("true and false")
        << "update config set flashbj=true" << QStringList{"update config set flashbj=1"};
    QTest::newRow("true inside text stays")
        << "select * from mark where mark='true'" << QStringList{"select * from mark where mark='true'"};
    QTest::newRow("reminder over two lines")
        << "SELECT * from planlist\nWHERE (outdate-date()<=10) and (awake=true)"
        << QStringList{"SELECT * from planlist\nWHERE ((julianday(outdate)-julianday(date('now','localtime')))<=10) and (awake=1)"};
    QTest::newRow("double-quoted text becomes single-quoted")
        << "select * from customer where name=\"O'Hara\""
        << QStringList{"select * from customer where name='O''Hara'"};
    QTest::newRow("parameters and like pass through")
        << "SELECT * from provider WHERE (name like :p1) order by id"
        << QStringList{"SELECT * from provider WHERE (name like :p1) order by id"};
    QTest::newRow("trim passes through")
        << "SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1)"
        << QStringList{"SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1)"};
    QTest::newRow("add logical column with true default")
        << "alter Table config add Column flashbj logical default true"
        << QStringList{"ALTER TABLE config ADD COLUMN flashbj BIT DEFAULT 1"};
    QTest::newRow("add nvarchar without COLUMN, trailing blank")
        << "alter Table bjdetail add splbh nvarchar(6) default '' "
        << QStringList{"ALTER TABLE bjdetail ADD COLUMN splbh TEXT(6) DEFAULT ''"};
    QTest::newRow("add bit with two blanks")
        << "alter Table planlist add  awake bit default false"
        << QStringList{"ALTER TABLE planlist ADD COLUMN awake BIT DEFAULT 0"};
    QTest::newRow("add text with double-quoted default")
        << "alter Table config add Column upbj text(1) default \"T\""
        << QStringList{"ALTER TABLE config ADD COLUMN upbj TEXT(1) DEFAULT 'T'"};
    QTest::newRow("counter restart over two lines")
        << "ALTER TABLE export\nALTER COLUMN intId COUNTER (1, 1)"
        << QStringList{"DELETE FROM sqlite_sequence WHERE name='export'"};
    QTest::newRow("trailing semicolon") << "delete from apperror;" << QStringList{"delete from apperror"};
}

void TestDialect::translate()
{
    QFETCH(QString, jet);
    QFETCH(QStringList, engine);
    QCOMPARE(sl::SqliteDialect().translate(jet), engine);
}

void TestDialect::alterColumnKeepsWidthsToTheDataLayer()
{
    // The engine cannot retype a column; the statement only proves that the
    // column exists, and the width comes from the schema.
    const QStringList s = sl::SqliteDialect().translate("alter Table customer alter Column email text(60) default \"\"");
    QCOMPARE(s, QStringList{"SELECT email FROM customer LIMIT 0"});
    QCOMPARE(sl::SqliteDialect().translate("alter Table employee Alter Column tel text(15)"),
             QStringList{"SELECT tel FROM employee LIMIT 0"});
}

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
