// The Jet statements the program writes, as the engine runs them.
#include "data/dialect.h"
#include "data/errors.h"
#include "data/schema.h"

#include <QtTest>

// Each slot ending in _data fills a table for the slot of the same name without the suffix. QtTest
// runs that slot once per row added with newRow, and QFETCH reads each column by its name and
// type.
class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void alterColumnKeepsWidthsToTheDataLayer();
    void serverTranslate_data();
    void serverTranslate();
    void serverTypes();
    void bothEngines_data();
    void bothEngines();
    void refusedNames_data();
    void refusedNames();
    void nestingDepth();
};

void TestDialect::translate_data()
{
    // These column names and types must match the QFETCH calls in translate. A mismatch fails the
    // row at run time, not at compile time.
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QStringList>("engine");

    // The count after TOP is removed from the front and appended as LIMIT at the very end, after
    // ORDER BY, so TOP 1 becomes LIMIT 1.
    QTest::newRow("top at the front")
        << "SELECT TOP 1 * from product order by intno DESC"
        << QStringList{"SELECT * from product order by intno DESC LIMIT 1"};
    // TOP is matched in any letter case, and the whole number (500) moves. The column list and the
    // comma join stay as written.
    QTest::newRow("top in lower case with columns")
        << "SELECT top 500 gsbh,sphh from product a,provider b where a.pvintno=b.intno"
        << QStringList{"SELECT gsbh,sphh from product a,provider b where a.pvintno=b.intno LIMIT 500"};
    // The file engine has no boolean words, so bare true and false become 1 and 0.
    QTest::newRow("true and false")
        << "update config set flashbj=true" << QStringList{"update config set flashbj=1"};
    // Text between quotes is copied without being scanned for keywords.
    QTest::newRow("true inside text stays")
        << "select * from mark where mark='true'" << QStringList{"select * from mark where mark='true'"};
    // date() becomes today's local date, and a difference of two dates becomes a difference of
    // julianday values in parentheses, which is a number of days. The newline is kept, and the
    // true in the same statement still becomes 1.
    QTest::newRow("reminder over two lines")
        << "SELECT * from planlist\nWHERE (outdate-date()<=10) and (awake=true)"
        << QStringList{"SELECT * from planlist\nWHERE ((julianday(outdate)-julianday(date('now','localtime')))<=10) and (awake=1)"};
    // Double-quoted text is rewritten as single-quoted text, so an apostrophe inside it must be
    // doubled: O'Hara becomes 'O''Hara'.
    QTest::newRow("double-quoted text becomes single-quoted")
        << "select * from customer where name=\"O'Hara\""
        << QStringList{"select * from customer where name='O''Hara'"};
    // Named parameters and a plain like need no change on the file engine.
    QTest::newRow("parameters and like pass through")
        << "SELECT * from provider WHERE (name like :p1) order by id"
        << QStringList{"SELECT * from provider WHERE (name like :p1) order by id"};
    // Non-ASCII text and trim pass through, and nothing is appended.
    QTest::newRow("trim passes through")
        << "SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1)"
        << QStringList{"SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1)"};
    // Recognised ALTER statements are rebuilt in upper case. logical becomes BIT, and a true
    // default becomes 1.
    QTest::newRow("add logical column with true default")
        << "alter Table config add Column flashbj logical default true"
        << QStringList{"ALTER TABLE config ADD COLUMN flashbj BIT DEFAULT 1"};
    // A missing COLUMN keyword is supplied, nvarchar(6) becomes TEXT(6), and the trailing blank is
    // dropped.
    QTest::newRow("add nvarchar without COLUMN, trailing blank")
        << "alter Table bjdetail add splbh nvarchar(6) default '' "
        << QStringList{"ALTER TABLE bjdetail ADD COLUMN splbh TEXT(6) DEFAULT ''"};
    // The double blank collapses to one, and the false default becomes 0.
    QTest::newRow("add bit with two blanks")
        << "alter Table planlist add  awake bit default false"
        << QStringList{"ALTER TABLE planlist ADD COLUMN awake BIT DEFAULT 0"};
    // The double-quoted default goes through the same quoting rule as text in a query.
    QTest::newRow("add text with double-quoted default")
        << "alter Table config add Column upbj text(1) default \"T\""
        << QStringList{"ALTER TABLE config ADD COLUMN upbj TEXT(1) DEFAULT 'T'"};
    // Restarting a counter is done by deleting the table's row from sqlite_sequence, the table
    // where SQLite keeps the last number used by an AUTOINCREMENT column. The newline between the
    // two ALTER parts does not stop the match.
    QTest::newRow("counter restart over two lines")
        << "ALTER TABLE export\nALTER COLUMN intId COUNTER (1, 1)"
        << QStringList{"DELETE FROM sqlite_sequence WHERE name='export'"};
    // Only one statement is returned, so the closing semicolon is removed.
    QTest::newRow("trailing semicolon") << "delete from apperror;" << QStringList{"delete from apperror"};
}

// Each row builds a fresh SqliteDialect and compares the whole returned list. Both the number of
// statements and their text must match.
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
    // A SELECT with LIMIT 0 returns no rows. It fails only when the table or the column is
    // missing, and the text(60) width and the default are dropped.
    QCOMPARE(s, QStringList{"SELECT email FROM customer LIMIT 0"});
    // The mixed-case Alter Column without a default gives the same probe shape.
    QCOMPARE(sl::SqliteDialect().translate("alter Table employee Alter Column tel text(15)"),
             QStringList{"SELECT tel FROM employee LIMIT 0"});
}

// The same statements on the database server: every construct above, with
// the server's own types and functions.
void TestDialect::serverTranslate_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QStringList>("engine");

    // Here the statement already has an ORDER BY, so no sl_seq ordering is added. Only TOP is
    // moved.
    QTest::newRow("top at the front")
        << "SELECT TOP 1 * from product order by intno DESC"
        << QStringList{"SELECT * from product order by intno DESC LIMIT 1"};
    // true stays on the server, and LIMIT 5000 goes after the existing ORDER BY.
    QTest::newRow("top with columns and a join")
        << "select top 5000 a.intno,szbj from product a,provider b where a.pvintno=b.intno and szbj=true order by gsbh"
        << QStringList{"select a.intno,szbj from product a,provider b where a.pvintno=b.intno and szbj=true order by gsbh LIMIT 5000"};
    // An UPDATE gets no ordering. The server keeps its own false, and ss=1 stays a number.
    QTest::newRow("true and false are the server's own")
        << "update product set ss=1,szbj=false" << QStringList{"update product set ss=1,szbj=false"};
    // The difference of timestamps is turned into seconds with EXTRACT(EPOCH ...) and divided by
    // 86400 to give days, so a date ten days ahead gives 864000/86400 = 10. A SELECT without an
    // ORDER BY gets ORDER BY sl_seq.
    QTest::newRow("reminder: days until a date")
        << "SELECT * from planlist\nWHERE (outdate-date()<=10) and (awake=true)"
        << QStringList{"SELECT * from planlist\nWHERE ((EXTRACT(EPOCH FROM (outdate - CAST(CURRENT_DATE AS timestamp)))/86400)<=10) and (awake=true) ORDER BY sl_seq"};
    // With today on the left, the operands keep their order inside the subtraction, and the
    // qualified a.billdate is taken whole.
    QTest::newRow("days since a date")
        << "select * from bjlist where date()-a.billdate>30"
        << QStringList{"select * from bjlist where (EXTRACT(EPOCH FROM (CAST(CURRENT_DATE AS timestamp) - a.billdate))/86400)>30 ORDER BY sl_seq"};
    // now() becomes LOCALTIMESTAMP(0), and a date() outside a subtraction becomes today as a
    // timestamp(0). Both have whole-second precision.
    QTest::newRow("today and now")
        << "update hbzl set xgdate=now() where xgdate<date()"
        << QStringList{"update hbzl set xgdate=LOCALTIMESTAMP(0) where xgdate<CAST(CURRENT_DATE AS timestamp(0))"};
    // like becomes a case-insensitive ILIKE on the column cast to text, so it works on columns
    // that are not text. ESCAPE '' turns off the server's escape character, so a backslash in the
    // pattern matches itself.
    QTest::newRow("like on any column, case-insensitive, no escape character")
        << "SELECT * from provider WHERE (name like :p1) order by id"
        << QStringList{"SELECT * from provider WHERE (CAST(name AS text) ILIKE :p1 ESCAPE '') order by id"};
    // The cast wraps the whole qualified name a.gsbh, and NOT stays before ILIKE.
    QTest::newRow("like after a qualified column and with not")
        << "select * from product a where a.gsbh not like :p1"
        << QStringList{"select * from product a where CAST(a.gsbh AS text) not ILIKE :p1 ESCAPE '' ORDER BY sl_seq"};
    // A literal pattern is handled like a parameter, while the word like inside 'like this' stays
    // text.
    QTest::newRow("like with a literal pattern, like inside text stays")
        << "select * from mark where mark like 'A%' and rmark='like this'"
        << QStringList{"select * from mark where CAST(mark AS text) ILIKE 'A%' ESCAPE '' and rmark='like this' ORDER BY sl_seq"};
    // When the left side is a function call rather than a column name, no cast is added, only
    // ILIKE and ESCAPE.
    QTest::newRow("like after a function")
        << "select * from bjdetail where trim(spmc) like :p1"
        << QStringList{"select * from bjdetail where trim(spmc) ILIKE :p1 ESCAPE '' ORDER BY sl_seq"};
    QTest::newRow("trim passes through")
        << "SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1)"
        << QStringList{"SELECT * from bjdetail where (trim(spmc)<>'上期结转') and (mainintno=:p1) ORDER BY sl_seq"};
    // sl_seq is the identity column that createTable appends to every server table (see
    // serverTypes). Ordering by it gives rows in the order they were inserted.
    QTest::newRow("a plain list comes in the order its rows were added")
        << "SELECT * from employee" << QStringList{"SELECT * from employee ORDER BY sl_seq"};
    // ORDER BY sl_seq is inserted before the LIMIT that replaced TOP, not after it.
    QTest::newRow("the first row is the first one added")
        << "SELECT TOP 1 ID from config" << QStringList{"SELECT ID from config ORDER BY sl_seq LIMIT 1"};
    // With several tables, sl_seq is qualified with the alias of the first table, here a.
    QTest::newRow("samples with their suppliers come in the samples' order")
        << "select a.intno,b.name from product a,provider b where a.pvintno=b.intno and szbj=true"
        << QStringList{"select a.intno,b.name from product a,provider b where a.pvintno=b.intno and szbj=true ORDER BY a.sl_seq"};
    // A DISTINCT query gets no sl_seq ordering.
    QTest::newRow("distinct keeps its order")
        << "select distinct * from country where cybj='常用'" << QStringList{"select distinct * from country where cybj='常用'"};
    // An unnamed subquery in FROM gets the alias sl_sub1. The outer aggregate query gets no
    // ordering.
    QTest::newRow("a subquery gets the name the server wants")
        << "select count(*) from (select intno from cproduct group by intno having count(*) > 1)"
        << QStringList{"select count(*) from (select intno from cproduct group by intno having count(*) > 1) AS sl_sub1"};
    // An alias that is already present is kept, and no second one is added.
    QTest::newRow("a named subquery keeps its name")
        << "select x.n from (select count(*) as n from product) x where x.n > 0"
        << QStringList{"select x.n from (select count(*) as n from product) x where x.n > 0"};
    // Whether a number becomes a boolean depends on the column. On yes/no columns 0 becomes false
    // and -1 or 1 becomes true. ss=1 stays a number, and 1.5 is no yes/no value, so pass=1.5 stays
    // too.
    QTest::newRow("yes/no compared and set with numbers")
        << "update bjlist set cancel=0, awake = -1 where pass=1 and a.szbj<>0 and ss=1 and pass=1.5"
        << QStringList{"update bjlist set cancel=false, awake = true where pass=true and a.szbj<>false and ss=1 and pass=1.5"};
    // The server's two-argument round takes numeric, not double, so every round argument is cast
    // to numeric inside an extra pair of parentheses. A one-argument round is cast the same way.
    QTest::newRow("round of a double, nested")
        << "select round(sum(dj*sl),2) as je, round(dj) from bjdetail"
        << QStringList{"select round(CAST((sum(dj*sl)) AS numeric),2) as je, round(CAST((dj) AS numeric)) from bjdetail"};
    // The quoting rule is the same as on the file engine, plus the ordering.
    QTest::newRow("double-quoted text becomes single-quoted")
        << "select * from customer where name=\"O'Hara\""
        << QStringList{"select * from customer where name='O''Hara' ORDER BY sl_seq"};
    // logical maps to boolean, and the true default stays true.
    QTest::newRow("add logical column with true default")
        << "alter Table config add Column flashbj logical default true"
        << QStringList{"ALTER TABLE config ADD COLUMN flashbj boolean DEFAULT true"};
    // Text widths become varchar(n) COLLATE "C", which compares text byte by byte.
    QTest::newRow("add nvarchar without COLUMN, trailing blank")
        << "alter Table bjdetail add splbh nvarchar(6) default '' "
        << QStringList{"ALTER TABLE bjdetail ADD COLUMN splbh varchar(6) COLLATE \"C\" DEFAULT ''"};
    QTest::newRow("add bit with two blanks")
        << "alter Table planlist add  awake bit default false"
        << QStringList{"ALTER TABLE planlist ADD COLUMN awake boolean DEFAULT false"};
    // text(1) maps like nvarchar, and the double-quoted default becomes 'T'.
    QTest::newRow("add text with double-quoted default")
        << "alter Table config add Column upbj text(1) default \"T\""
        << QStringList{"ALTER TABLE config ADD COLUMN upbj varchar(1) COLLATE \"C\" DEFAULT 'T'"};
    // setval with false as its third argument makes the next generated value equal the given one.
    // So the counter continues at max+1, and at 1 on an empty table through COALESCE. The column
    // name is written in lower case as intid, e.g. a largest intid of 41 makes the next value 42.
    QTest::newRow("counter restart goes on after the largest number")
        << "ALTER TABLE export\nALTER COLUMN intId COUNTER (1, 1)"
        << QStringList{"SELECT setval(pg_get_serial_sequence('export', 'intid'), COALESCE((SELECT max(intid) FROM export), 0) + 1, false)"};
    // First the same existence probe as on the file engine, then a DO block. The block retypes the
    // column only when it is not already varchar of width 15, so running the statement again
    // changes nothing.
    QTest::newRow("retype only where the width differs")
        << "alter Table employee Alter Column tel text(15)"
        << QStringList{"SELECT tel FROM employee LIMIT 0",
                       "DO $$BEGIN IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                       "AND table_name = 'employee' AND column_name = 'tel' AND (data_type <> 'character varying' OR "
                       "character_maximum_length <> 15)) THEN ALTER TABLE employee ALTER COLUMN tel TYPE varchar(15) "
                       "COLLATE \"C\"; END IF; END$$"};
    // The default is folded into the same ALTER TABLE as SET DEFAULT, with "" becoming ''.
    QTest::newRow("retype with a default")
        << "alter Table customer alter Column email text(60) default \"\""
        << QStringList{"SELECT email FROM customer LIMIT 0",
                       "DO $$BEGIN IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                       "AND table_name = 'customer' AND column_name = 'email' AND (data_type <> 'character varying' OR "
                       "character_maximum_length <> 60)) THEN ALTER TABLE customer ALTER COLUMN email TYPE varchar(60) "
                       "COLLATE \"C\", ALTER COLUMN email SET DEFAULT ''; END IF; END$$"};
    // The semicolon rule is the same on the server.
    QTest::newRow("trailing semicolon") << "delete from apperror;" << QStringList{"delete from apperror"};
}

void TestDialect::serverTranslate()
{
    QFETCH(QString, jet);
    QFETCH(QStringList, engine);
    // The server dialect is checked against the same shape of table as translate.
    QCOMPARE(sl::PostgresDialect().translate(jet), engine);
}

void TestDialect::serverTypes()
{
    // Every schema type maps to a server type; the table gets its key index.
    const sl::TableDef *mark = sl::schemaTable("mark");
    // schemaTable can return null for an unknown name, so this check must come before the
    // dereference in createTable.
    QVERIFY(mark);
    // createTable returns the CREATE TABLE statement first and further statements, such as
    // indexes, after it.
    const QStringList create = sl::PostgresDialect().createTable(*mark);
    // Width-limited text maps to varchar(n) COLLATE "C" with an empty-text default.
    QVERIFY(create.first().startsWith("CREATE TABLE mark (intno varchar(10) COLLATE \"C\" DEFAULT '', "));
    // Text without a width maps to unbounded text.
    QVERIFY(create.first().contains("rmark text COLLATE \"C\" DEFAULT ''"));
    // Binary columns map to bytea with no default.
    QVERIFY(create.first().contains("rpic bytea"));
    // The unique key index is named ux_<table>_<column>. With IF NOT EXISTS, running the list
    // again on an existing database does not fail.
    QVERIFY(create.contains("CREATE UNIQUE INDEX IF NOT EXISTS ux_mark_intno ON mark (intno)"));
    // sl_seq is always the last column, generated by the server unless a value is given.
    QVERIFY(create.first().endsWith(", sl_seq bigint GENERATED BY DEFAULT AS IDENTITY)"));
    const sl::TableDef *config = sl::schemaTable("config");
    const QString configSql = sl::PostgresDialect().createTable(*config).first();
    // A table whose schema key is ID gets an integer identity primary key.
    QVERIFY(configSql.contains("ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // Yes/no defaults are written as false, and floating columns map to double precision with 0.
    QVERIFY(configSql.contains("autobj boolean DEFAULT false"));
    QVERIFY(configSql.contains("djbl double precision DEFAULT 0"));
    const sl::TableDef *product = sl::schemaTable("product");
    // Date columns map to timestamp(0), whole seconds.
    QVERIFY(sl::PostgresDialect().createTable(*product).first().contains("spdate timestamp(0)"));
}

// Statements where a construct could be found where there is none (inside
// text, a comment or a longer name) or missed (nested, bracketed, in a
// subquery): the file's and the server's text of each.
void TestDialect::bothEngines_data()
{
    // file is the SqliteDialect result and server the PostgresDialect result. Each is expected as
    // a single-statement list.
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");

    // Every keyword the translator rewrites appears here inside quotes. Only the double-quoted
    // "now()" changes, and only its quote marks, not into LOCALTIMESTAMP.
    const QString marks = "select * from mark where rmark='select top 5 true date() like round(x) -- /*' and mark=\"now()\"";
    QTest::newRow("keywords inside text stay text")
        << marks << "select * from mark where rmark='select top 5 true date() like round(x) -- /*' and mark='now()'"
        << "select * from mark where rmark='select top 5 true date() like round(x) -- /*' and mark='now()' ORDER BY sl_seq";
    // :p1 inside the quotes stays text, and an UPDATE gets no ordering on the server.
    QTest::newRow("a parameter inside text is text")
        << "update mark set rmark=':p1 and :p2' where intno=:p1"
        << "update mark set rmark=':p1 and :p2' where intno=:p1" << "update mark set rmark=':p1 and :p2' where intno=:p1";
    // Parameters named :top and :like are not taken as keywords. The real like before :like still
    // becomes ILIKE on the server.
    QTest::newRow("parameters named like keywords")
        << "select * from mark where intno=:top and rmark like :like"
        << "select * from mark where intno=:top and rmark like :like"
        << "select * from mark where intno=:top and CAST(rmark AS text) ILIKE :like ESCAPE '' ORDER BY sl_seq";
    // Inside double-quoted text, a doubled "" stands for one double quote, and an apostrophe is
    // doubled for the single quotes. "他说""好""，it's" becomes '他说"好"，it''s'.
    QTest::newRow("doubled quotes inside double-quoted text")
        << "select * from mark where rmark=\"他说\"\"好\"\"，it's\""
        << "select * from mark where rmark='他说\"好\"，it''s'"
        << "select * from mark where rmark='他说\"好\"，it''s' ORDER BY sl_seq";
    // Keywords are matched as whole words, so istrue, datex, likes and nowx are untouched. On the
    // file engine a lone date() becomes today's date followed by ' 00:00:00'.
    QTest::newRow("names that contain keywords")
        << "select intno from product where istrue=1 and datex=date() and likes=nowx"
        << "select intno from product where istrue=1 and datex=(date('now','localtime')||' 00:00:00') and likes=nowx"
        << "select intno from product where istrue=1 and datex=CAST(CURRENT_DATE AS timestamp(0)) and likes=nowx ORDER BY sl_seq";
    // Brackets around plain names are simply removed. -1 on the yes/no column szbj becomes true
    // only on the server.
    QTest::newRow("bracketed names")
        << "select [intno] from [mark] where [szbj]=-1"
        << "select intno from mark where szbj=-1" << "select intno from mark where szbj=true ORDER BY sl_seq";
    // Each comment becomes one blank, which leaves two blanks before the newline. LIMIT is placed
    // after the last real text, not inside the removed block comment.
    QTest::newRow("a comment is a blank; the limit stays outside it")
        << "select top 1 * from mark -- the first\nwhere intno>:p1 /* don't */"
        << "select * from mark  \nwhere intno>:p1 LIMIT 1" << "select * from mark  \nwhere intno>:p1 ORDER BY sl_seq LIMIT 1";
    // TOP inside a subquery becomes a LIMIT just before that subquery's closing parenthesis. The
    // outer query then gets no sl_seq ordering.
    QTest::newRow("top inside a subquery limits the subquery")
        << "select * from bjdetail where mainintno in (select top 1 intno from bjlist order by intno desc)"
        << "select * from bjdetail where mainintno in (select intno from bjlist order by intno desc LIMIT 1)"
        << "select * from bjdetail where mainintno in (select intno from bjlist order by intno desc LIMIT 1)";
    // The argument of round is found by matching parentheses, so the inner (1+0.05) does not end
    // it early.
    QTest::newRow("round of nested parentheses")
        << "select round((dj*(1+0.05)),2) from bjdetail" << "select round((dj*(1+0.05)),2) from bjdetail"
        << "select round(CAST(((dj*(1+0.05))) AS numeric),2) from bjdetail ORDER BY sl_seq";
    // The inner round is cast as well, and the outer cast wraps the whole expression that contains
    // it.
    QTest::newRow("round inside round")
        << "select round(round(dj,3)*sl, 2) as je from bjdetail" << "select round(round(dj,3)*sl, 2) as je from bjdetail"
        << "select round(CAST((round(CAST((dj) AS numeric),3)*sl) AS numeric), 2) as je from bjdetail ORDER BY sl_seq";
    // Blanks around the minus signs disappear in the rewritten subtraction. Blanks elsewhere stay,
    // and both directions appear in one statement.
    QTest::newRow("date arithmetic with a qualified column and blanks")
        << "select * from planlist a where a.outdate - date() <= 10 and date() - a.billdate > 1"
        << "select * from planlist a where (julianday(a.outdate)-julianday(date('now','localtime'))) <= 10 and "
           "(julianday(date('now','localtime'))-julianday(a.billdate)) > 1"
        << "select * from planlist a where (EXTRACT(EPOCH FROM (a.outdate - CAST(CURRENT_DATE AS timestamp)))/86400) <= 10 and "
           "(EXTRACT(EPOCH FROM (CAST(CURRENT_DATE AS timestamp) - a.billdate))/86400) > 1 ORDER BY sl_seq";
    // year() and month() become integer casts of strftime on the file engine and of EXTRACT on the
    // server. Blanks inside the call are kept, the GROUP BY copies are rewritten too, and a
    // grouped query gets no ordering.
    QTest::newRow("year and month of a date, grouped")
        << "select year(h.billdate) as y, month( h.billdate ) as m from bjlist h group by year(h.billdate), month( h.billdate )"
        << "select CAST(strftime('%Y',h.billdate) AS INTEGER) as y, CAST(strftime('%m', h.billdate ) AS INTEGER) as m from bjlist h "
           "group by CAST(strftime('%Y',h.billdate) AS INTEGER), CAST(strftime('%m', h.billdate ) AS INTEGER)"
        << "select CAST(EXTRACT(YEAR FROM h.billdate) AS integer) as y, CAST(EXTRACT(MONTH FROM  h.billdate ) AS integer) as m "
           "from bjlist h group by CAST(EXTRACT(YEAR FROM h.billdate) AS integer), CAST(EXTRACT(MONTH FROM  h.billdate ) AS integer)";
    // like is still found inside nested parentheses after not, and after not with a parameter.
    QTest::newRow("like inside parentheses and after not")
        << "select * from provider where (not (name like 'A%')) and (id not like :p1)"
        << "select * from provider where (not (name like 'A%')) and (id not like :p1)"
        << "select * from provider where (not (CAST(name AS text) ILIKE 'A%' ESCAPE '')) and "
           "(CAST(id AS text) not ILIKE :p1 ESCAPE '') ORDER BY sl_seq";
    // In an INSERT, values are matched to the column list by position. Only flashbj and startbj
    // are yes/no, so -1 and 0 become true and false, while 2 and 'T' stay.
    QTest::newRow("yes/no set by an insert")
        << "insert into config (flashbj, djbl, upbj, startbj) values (-1, 2, 'T', 0)"
        << "insert into config (flashbj, djbl, upbj, startbj) values (-1, 2, 'T', 0)"
        << "insert into config (flashbj, djbl, upbj, startbj) values (true, 2, 'T', false)";
    // Subqueries are numbered in the order their parentheses open, so the outer one is sl_sub1 and
    // the inner sl_sub2, though the inner alias is written first.
    QTest::newRow("subqueries named in the order they open")
        << "select count(*) from (select intno from (select intno from cproduct))"
        << "select count(*) from (select intno from (select intno from cproduct))"
        << "select count(*) from (select intno from (select intno from cproduct) AS sl_sub2) AS sl_sub1";
    // Only the final semicolon outside quotes is removed, and ';' inside the text stays.
    QTest::newRow("a semicolon inside text stays") << "delete from mark where rmark=';';"
                                                    << "delete from mark where rmark=';'" << "delete from mark where rmark=';'";
    // A short unclosed parenthesis is copied as it is. Only a deep one is refused (see
    // nestingDepth).
    QTest::newRow("an unclosed parenthesis passes through") << "select (1" << "select (1" << "select (1";
    // Brackets in a recognised ALTER are dropped before the statement is rebuilt.
    QTest::newRow("alter with bracketed names")
        << "alter table [config] add column [upbj] text(1) default 'T'"
        << "ALTER TABLE config ADD COLUMN upbj TEXT(1) DEFAULT 'T'"
        << "ALTER TABLE config ADD COLUMN upbj varchar(1) COLLATE \"C\" DEFAULT 'T'";
    // A bracketed name that is no plain name stays one name.
    QTest::newRow("alter adds a column with blanks and dashes in its name")
        << "alter table customer add column [zy text --] text(5)"
        << "ALTER TABLE customer ADD COLUMN \"zy text --\" TEXT(5)"
        << "ALTER TABLE customer ADD COLUMN \"zy text --\" varchar(5) COLLATE \"C\"";
    // A name with a blank is double-quoted where it stands as a name (max and FROM). It is written
    // as plain text inside quoted literals such as the sqlite_sequence name and the
    // pg_get_serial_sequence arguments.
    QTest::newRow("alter checks a column with a blank in its name")
        << "alter table [my table] alter column [a b] counter"
        << "DELETE FROM sqlite_sequence WHERE name='my table'"
        << "SELECT setval(pg_get_serial_sequence('my table', 'a b'), COALESCE((SELECT max(\"a b\") FROM \"my table\"), 0) + 1, false)";
    // -- inside brackets is part of the name, not a comment, and the bracketed name becomes
    // "a--b".
    QTest::newRow("a bracketed name with a comment mark in a select")
        << "select [a--b] from mark" << "select \"a--b\" from mark" << "select \"a--b\" from mark ORDER BY sl_seq";
    // When the brackets wrap the type, the statement is not treated as ADD COLUMN. It stays in
    // lower case, with the bracketed text quoted as one name.
    QTest::newRow("a type that is no plain word makes no column")
        << "alter table customer add column zy [text(5) default 1]"
        << "alter table customer add column zy \"text(5) default 1\""
        << "alter table customer add column zy \"text(5) default 1\"";
}

// A bracketed name that could end the name or the statement is refused on
// both engines before anything runs.
void TestDialect::refusedNames_data()
{
    // Each row holds a bracketed name containing a semicolon, a double quote, a single quote or
    // $$.
    QTest::addColumn<QString>("jet");
    QTest::newRow("a semicolon in an added column")
        << "alter table customer add column [zy text; delete from customer; commit; --] text(5)";
    QTest::newRow("a double quote in an altered column")
        << "alter table customer alter column [a\"; drop table customer; --] text(10)";
    QTest::newRow("a single quote in a table name") << "alter table [x' or '1'='1] alter column a counter";
    // $$ is the delimiter of the server's DO block, yet the name is refused on the file engine as
    // well.
    QTest::newRow("a dollar sign could close the server's block") << "alter table customer alter column [a$$b] text(5)";
    QTest::newRow("a semicolon in a selected name") << "select [a;delete from mark] from mark";
}

// Both dialects must throw DbError. QVERIFY_THROWS_EXCEPTION fails when nothing is thrown or when
// another type is thrown.
void TestDialect::refusedNames()
{
    QFETCH(QString, jet);
    QVERIFY_THROWS_EXCEPTION(sl::DbError, sl::SqliteDialect().translate(jet));
    QVERIFY_THROWS_EXCEPTION(sl::DbError, sl::PostgresDialect().translate(jet));
}

// Both dialects get the same input, and each result must be exactly one statement.
void TestDialect::bothEngines()
{
    QFETCH(QString, jet);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QCOMPARE(sl::SqliteDialect().translate(jet), QStringList{file});
    QCOMPARE(sl::PostgresDialect().translate(jet), QStringList{server});
}

// Parentheses nest up to a limit that no statement of the program reaches;
// deeper ones (an unclosed run included) are refused with a reason instead
// of exhausting the stack.
void TestDialect::nestingDepth()
{
    // The name nested builds depth opening and closing parentheses around 1, e.g. depth 2 gives
    // "select ((1)) from mark".
    const auto nested = [](int depth) { return "select " + QString(depth, '(') + "1" + QString(depth, ')') + " from mark"; };
    // Depth 150 is under the limit and comes back unchanged. The server only appends its ordering.
    QCOMPARE(sl::SqliteDialect().translate(nested(150)), QStringList{nested(150)});
    QCOMPARE(sl::PostgresDialect().translate(nested(150)), QStringList{nested(150) + " ORDER BY sl_seq"});
    // Depth 20000 is refused whether the parentheses are balanced or never closed.
    for (const QString &sql : {nested(20000), "select " + QString(20000, '(') + "1"}) {
        QVERIFY_THROWS_EXCEPTION(sl::DbError, sl::SqliteDialect().translate(sql));
        QVERIFY_THROWS_EXCEPTION(sl::DbError, sl::PostgresDialect().translate(sql));
    }
}

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
