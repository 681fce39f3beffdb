// The batch data conversion: who gets in (access code, then operator 999),
// the statement built from the typed lines (blank lines dropped, a colon in
// a text taken literally), "Sqlexe" after a copy of the database that opens,
// "查表" showing rows and changing nothing, and "开始" appending all rows of
// one table to another in one transaction: a row that fails leaves the
// target as it was.
#include "shellfixture.h"

#include "admin/dbcopy.h"
#include "admin/dbcopyrules.h"
#include "data/appconfig.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QtTest>

using namespace sl;
using namespace sl::test;

namespace {

// Expected message texts, compared exactly; the prompt's trailing spaces are part of it.
const QString kWarning = QStringLiteral("这是系统管理员对数据的处理维护，若没有管理员授权，请不要使用此功能！");
const QString kWrongCode = QStringLiteral("输入密码错误,请重新操作！");
const QString kNoRight = QStringLiteral("该用户无权使用此功能！");
// The access code the fixture writes into sltrades.ini.
const QString kCode = QStringLiteral("Ab12Cd34Ef56");
const QString kPrompt = QStringLiteral("请输入操作密码:          ");

// Each test builds its own fixture: it signs in as 999, sets the access code, and adds three
// products with intno 0000000001 to 0000000003 and codes SL-000001 to SL-000003.
struct DbcopyFixture : ShellFixture {
    DbcopyFixture()
    {
        login(QStringLiteral("999"));
        QSettings ini(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("admin/dataAccessCode"), kCode);
        ini.sync();
        // A price of 12.3456 lets sqlExe see the preset statement round it to 12.35.
        addSample(QStringLiteral("0000000001"), QStringLiteral("SL-000001"), QStringLiteral("遥控车"), 12.3456);
        addSample(QStringLiteral("0000000002"), QStringLiteral("SL-000002"), QStringLiteral("积木"), 7.891);
        addSample(QStringLiteral("0000000003"), QStringLiteral("SL-000003"), QStringLiteral("布娃娃"), 3.5);
    }
    Database &db() { return *frdm->ADOCon; }
    // Inserts into the given database, or into the program's own one when none is given.
    void addSample(const QString &intno, const QString &gsbh, const QString &spmc, double dj, Database *in = nullptr)
    {
        (in ? *in : db()).exec(QStringLiteral("insert into product (intno, gsbh, spmc, dj, szbj) values (:p1, :p2, :p3, :p4, false)"),
                               {{"p1", intno}, {"p2", gsbh}, {"p3", spmc}, {"p4", dj}});
    }
    // Codes in intno order, not code order: copied rows with intno 1 to 3 come before a row with
    // intno 9 whatever their codes.
    QStringList codes(Database &in)
    {
        QStringList out;
        for (const auto &row : in.query(QStringLiteral("select gsbh from product order by intno")).rows)
            out << row.value(0).toString();
        return out;
    }
    // The copy opens and holds the samples as they were before the change.
    void checkBackup(const QString &file, const QStringList &expectedCodes)
    {
        // The copy must be non-empty and lie directly in the program folder's BAK.
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(programFolder() + "BAK").absoluteFilePath());
        // A server copy is only checked for size and place, since it cannot be opened as a
        // database.
        if (serverEngine()) return; // a pg_dump file
        Database copy;
        copy.open(file, databaseKey());
        QCOMPARE(codes(copy), expectedCodes);
    }
};

} // namespace

class TestDbcopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerDataProcessing(); }
    void statementFromLines_data();
    void statementFromLines();
    void severalStatements_data();
    void severalStatements();
    void opening_data();
    void opening();
    void sqlExe_data();
    void sqlExe();
    void queryShowsRowsAndChangesNothing();
    void copiesBeforeChangesKeepTheNewest();
    void bracketedNameRunsNothingElse_data();
    void bracketedNameRunsNothingElse();
    void copyAppendsAllRows();
    void jetFileIsASource();
    void copyFailingMidwayLeavesTargetUnchanged();
    void copyRefusesUnusableTables_data();
    void copyRefusesUnusableTables();
    void unencryptedFileAsksForItsKey();
};

void TestDbcopy::statementFromLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("statement");
    // Blank and whitespace-only lines are dropped; the other lines are joined with "\n" and keep
    // their own spaces and tabs.
    QTest::newRow("blank lines dropped") << QStringList{"update product", "", "   ", "set dj=1", "\t"}
                                         << "update product\nset dj=1";
    QTest::newRow("lines kept as typed") << QStringList{"  select *  ", " from product"} << "  select *  \n from product";
    QTest::newRow("colon kept") << QStringList{"update product set remark='规格:大号'"}
                                << "update product set remark='规格:大号'";
    // Nothing but blank lines gives an empty statement.
    QTest::newRow("nothing typed") << QStringList{"", " "} << "";
}

void TestDbcopy::statementFromLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, statement);
    QCOMPARE(admin::statementFromLines(lines), statement);
}

void TestDbcopy::severalStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("several");
    QTest::newRow("one") << "update product set dj=1" << false;
    // A closing semicolon with trailing whitespace still counts as one statement.
    QTest::newRow("one with a closing semicolon") << "update product set dj=1;  \n" << false;
    QTest::newRow("two") << "update product set dj=1; delete from product" << true;
    // Semicolons inside quoted text, including text with a doubled quote, and inside a bracketed
    // name do not split the statement.
    QTest::newRow("semicolon in a text") << "update product set remark='a;b'" << false;
    QTest::newRow("doubled quote in a text") << "update product set remark='it''s; ok'" << false;
    QTest::newRow("semicolon in a bracketed name") << "select [a;b] from product" << false;
}

void TestDbcopy::severalStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, several);
    QCOMPARE(admin::severalStatements(sql), several);
}

void TestDbcopy::opening_data()
{
    QTest::addColumn<QString>("opno");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("codeSet");
    QTest::addColumn<QStringList>("messages");
    // messages is the whole sequence expected: the warning and the prompt, then nothing if the
    // window opens, or one refusal.
    QTest::newRow("administrator with the code") << "999" << kCode << true << QStringList{kWarning, kPrompt};
    // The typed code is trimmed but compared with case, so blanks around it pass and lower case
    // does not.
    QTest::newRow("blanks round the code") << "999" << "  " + kCode + " " << true << QStringList{kWarning, kPrompt};
    QTest::newRow("wrong code") << "999" << "Ab12Cd34Ef57" << true << QStringList{kWarning, kPrompt, kWrongCode};
    QTest::newRow("code in other case") << "999" << kCode.toLower() << true << QStringList{kWarning, kPrompt, kWrongCode};
    QTest::newRow("nothing typed") << "999" << "" << true << QStringList{kWarning, kPrompt, kWrongCode};
    // The default code opens the window only while no code of the office's own is set.
    QTest::newRow("no code set: the default opens it") << "999" << admin::kDefaultDataAccessCode << false
                                                       << QStringList{kWarning, kPrompt};
    QTest::newRow("no code set: nothing typed") << "999" << "" << false << QStringList{kWarning, kPrompt, kWrongCode};
    QTest::newRow("own code set: the default no longer opens it")
        << "999" << admin::kDefaultDataAccessCode << true << QStringList{kWarning, kPrompt, kWrongCode};
    // The code is checked before the operator's right: operator 901 with the right code is told it
    // has no right, and with a wrong one only that the code is wrong.
    QTest::newRow("operator knowing the code") << "901" << kCode << true << QStringList{kWarning, kPrompt, kNoRight};
    QTest::newRow("wrong code before the right") << "901" << "x" << true << QStringList{kWarning, kPrompt, kWrongCode};
}

void TestDbcopy::opening()
{
    QFETCH(QString, opno);
    QFETCH(QString, typed);
    QFETCH(bool, codeSet);
    QFETCH(QStringList, messages);
    DbcopyFixture fx;
    if (!codeSet) {
        // Removes the code the fixture wrote, so the default applies.
        QSettings ini(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
        ini.remove(QStringLiteral("admin/dataAccessCode"));
    }
    fx.login(opno);
    QWidget main;
    main.setObjectName(QStringLiteral("frmain"));
    // Queues the typed text as the answer to the password prompt.
    fx.msgs.answerPrompt(typed);
    QVERIFY(runFunction(QStringLiteral("M59"), &main));
    QCOMPARE(fx.msgs.texts(), messages);
    // The second message shown, the prompt, must carry the title 提示信息.
    QCOMPARE(fx.msgs.shown().at(1).title, QStringLiteral("提示信息"));
    Tfrdbcopy *form = nullptr;
    // The form, if it opened, is found among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Tfrdbcopy *>(w)) form = f;
    // The window opens exactly when no refusal follows the prompt.
    const bool opened = messages.size() == 2;
    QCOMPARE(form != nullptr, opened);
    // The main window is disabled while the form is open.
    QCOMPARE(main.isEnabled(), !opened);
    if (!opened) return;
    QCOMPARE(form->windowTitle(), QStringLiteral("成批数据转换、删除、合并"));
    // Closing gives the main window back.
    form->close();
    // Checked with a retry, since the main window may be enabled again only once events are
    // processed.
    QTRY_VERIFY(main.isEnabled());
}

void TestDbcopy::sqlExe_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // The preset statement, as it is in the box.
    QTest::newRow("preset rounding over two lines") << QString() << "select dj from product where gsbh='SL-000001'"
                                                    << "12.35";
    // The colon and ":p1" inside quoted text must be stored literally, not taken as a parameter.
    QTest::newRow("blank lines and a colon in a text")
        << "update product\n\n   \nset remark='尺寸:大号 :p1'\n\nwhere gsbh='SL-000002'"
        << "select remark from product where gsbh='SL-000002'" << "尺寸:大号 :p1";
}

void TestDbcopy::sqlExe()
{
    QFETCH(QString, typed);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    DbcopyFixture fx;
    Tfrdbcopy form;
    // isNull tells the null row apart from text typed into the box.
    if (!typed.isNull()) form.memo()->setPlainText(typed);
    QVERIFY(form.sqlExeClick());
    QCOMPARE(fx.msgs.texts(), QStringList{QStringLiteral("处理完毕！")});
    QCOMPARE(fx.db().scalar(check).toString(), expected);
    // The copy was written before the change and says so.
    fx.checkBackup(form.lastBackup(), {"SL-000001", "SL-000002", "SL-000003"});
    QVERIFY(form.statusLabel()->text().contains(QDir::toNativeSeparators(form.lastBackup())));
    if (!serverEngine()) {
        Database copy;
        copy.open(form.lastBackup(), databaseKey());
        // The copy still holds the unrounded 12.3456, which shows it was made before the change.
        QCOMPARE(copy.scalar(QStringLiteral("select dj from product where gsbh='SL-000001'")).toDouble(), 12.3456);
    }
}

void TestDbcopy::queryShowsRowsAndChangesNothing()
{
    DbcopyFixture fx;
    Tfrdbcopy form;
    form.memo()->setPlainText("select gsbh, spmc\n\nfrom product\n  \nwhere spmc<>'积木:x' order by gsbh");
    QVERIFY(form.queryClick());
    QCOMPARE(fx.msgs.texts(), QStringList{QStringLiteral("可查看数据表了.")});
    DatasetModel *m = form.grid()->datasetModel();
    // All three rows match, since no name equals '积木:x'; the third row in code order is SL-000003,
    // named 布娃娃.
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->columnCount(), 2);
    QCOMPARE(m->data(m->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("布娃娃"));
    // A query writes no copy.
    QVERIFY(form.lastBackup().isEmpty());

    // Two statements are refused as a whole: nothing runs, nothing is copied.
    fx.msgs.clear();
    // Two statements are refused before any copy is written or any part runs.
    form.memo()->setPlainText("update product set dj=0;\ndelete from product");
    QVERIFY(!form.sqlExeClick());
    QCOMPARE(fx.msgs.texts(), QStringList{QStringLiteral("一次只能执行一条语句,请分开执行！")});
    QCOMPARE(fx.db().scalar("select count(*) from product where dj=0").toInt(), 0);
    QVERIFY(form.lastBackup().isEmpty());

    // A statement that changes data shows nothing and changes nothing.
    fx.msgs.clear();
    // queryClick succeeds on a delete but removes nothing: the count stays at 3.
    form.memo()->setPlainText("delete from product");
    QVERIFY(form.queryClick());
    QCOMPARE(fx.db().scalar("select count(*) from product").toInt(), 3);
    // A wrong statement reaches the error report; the window stays usable.
    form.memo()->setPlainText("select nosuchcolumn from product");
    // A failing statement throws DbError out of the click and leaves no transaction open, so the
    // next query runs.
    QVERIFY_THROWS_EXCEPTION(DbError, form.queryClick());
    QVERIFY(!fx.db().inTransaction());
    form.memo()->setPlainText("select count(*) from product");
    QVERIFY(form.queryClick());
}

// Every change writes a copy first; only the newest ones (a setting) stay,
// and files of other names in the folder are left alone.
void TestDbcopy::copiesBeforeChangesKeepTheNewest()
{
    DbcopyFixture fx;
    // Ten copies are kept by default; admin/keptChangeCopies in sltrades.ini overrides that.
    QCOMPARE(admin::keptChangeCopies(), 10);
    QSettings ini(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("admin/keptChangeCopies"), 2);
    ini.sync();
    QCOMPARE(admin::keptChangeCopies(), 2);
    QDir().mkpath(programFolder() + "BAK");
    QFile other(programFolder() + "BAK/sldb-notes.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QStringList made;
    // With two kept, the third copy removes the first one.
    for (int i = 0; i < 3; ++i) made << admin::backupBeforeChange(fx.db());
    QVERIFY(!QFileInfo::exists(made[0]));
    QVERIFY(QFileInfo::exists(made[1]));
    QVERIFY(QFileInfo::exists(made[2]));
    QVERIFY(other.exists());
    Tfrdbcopy form;
    form.memo()->setPlainText("update product set dj=1 where gsbh='SL-000003'");
    QVERIFY(form.sqlExeClick());
    // The status text states how many copies are kept.
    QVERIFY(form.statusLabel()->text().contains(QStringLiteral("只保留最近2份")));
}

// A name in brackets that holds a whole statement passes the one-statement
// check (the ";" is inside the brackets) but is never run as SQL: the
// customers stay, whichever button runs it.
void TestDbcopy::bracketedNameRunsNothingElse_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("typed");
    // One name hides statements behind a semicolon; the other closes a double quote inside the
    // brackets.
    const QString add = QStringLiteral("alter table customer add column [zy text; delete from customer; commit; --] text(5)");
    const QString alter = QStringLiteral("alter table customer alter column [zy\"; delete from customer; --] text(5)");
    QTest::newRow("查表, added column") << true << add;
    QTest::newRow("Sqlexe, added column") << false << add;
    QTest::newRow("查表, altered column") << true << alter;
}

void TestDbcopy::bracketedNameRunsNothingElse()
{
    QFETCH(bool, query);
    QFETCH(QString, typed);
    DbcopyFixture fx;
    fx.db().exec(QStringLiteral("insert into customer (intno, id, name) values ('000001', 'C01', 'Toys Inc')"));
    Tfrdbcopy form;
    form.memo()->setPlainText(typed);
    // Either button throws DbError, leaves no transaction open, keeps the one customer and adds no
    // zy column.
    if (query) QVERIFY_THROWS_EXCEPTION(DbError, form.queryClick());
    else QVERIFY_THROWS_EXCEPTION(DbError, form.sqlExeClick());
    QVERIFY(!fx.db().inTransaction());
    QCOMPARE(fx.db().scalar(QStringLiteral("select count(*) from customer")).toInt(), 1);
    QVERIFY(!fx.db().hasColumn(QStringLiteral("customer"), QStringLiteral("zy")));
}

void TestDbcopy::copyAppendsAllRows()
{
    DbcopyFixture fx;
    // The other database starts with one row of its own, OT-000009.
    const QString other = fx.folder.path() + "other/sldb.mdb";
    QDir().mkpath(fx.folder.path() + "other");
    createDatabaseFile(other, databaseKey());
    {
        Database target;
        target.open(other, databaseKey());
        fx.addSample("0000000009", "OT-000009", "旧样品", 1, &target);
    }
    Tfrdbcopy form;
    // The file becomes the second entry in both database boxes; entry 0 is the program's own
    // database.
    QVERIFY(form.openOtherFile(other));
    form.sourceDatabaseBox()->setCurrentIndex(0);
    form.targetDatabaseBox()->setCurrentIndex(1);
    QVERIFY(form.sourceTableBox()->findText("product") >= 0);
    form.sourceTableBox()->setCurrentText("product");
    form.targetTableBox()->setCurrentText("product");
    // A successful copy returns true and shows no message.
    QVERIFY(form.startClick());
    QVERIFY(fx.msgs.texts().isEmpty());
    // The target's own row stays; the copy of the target was made first.
    fx.checkBackup(form.lastBackup(), {"OT-000009"});
    // The copy's name starts with "sldb-" even though the target is another file.
    QVERIFY(QFileInfo(form.lastBackup()).fileName().startsWith("sldb-"));
    Database target;
    target.open(other, databaseKey());
    // The three copied rows come first because the codes are ordered by intno.
    QCOMPARE(fx.codes(target), (QStringList{"SL-000001", "SL-000002", "SL-000003", "OT-000009"}));
    QCOMPARE(target.scalar("select spmc from product where gsbh='SL-000003'").toString(), QStringLiteral("布娃娃"));
    QVERIFY(form.statusLabel()->text().contains(QStringLiteral("3 条记录")));
}

// An old office's Jet file is offered as a source only; its table goes into
// ours by the shared columns, with codes drawn for the new rows.
void TestDbcopy::jetFileIsASource()
{
    DbcopyFixture fx;
    Tfrdbcopy form;
    // The Jet sample file is read from the source tree given by SLTRADES_SOURCE_DIR.
    const QString jet = qEnvironmentVariable("SLTRADES_SOURCE_DIR") + QStringLiteral("/tests/data/jet/nwind.mdb");
    QVERIFY(form.openOtherFile(jet));
    // The entry's label names the Jet version, and the file is not added to the target box, which
    // keeps only one entry.
    QCOMPARE(form.sourceDatabaseBox()->currentText(), QStringLiteral("nwind.mdb (Jet 3)"));
    QCOMPARE(form.targetDatabaseBox()->count(), 1);
    // Table names with non-ASCII letters are listed.
    QVERIFY(form.sourceTableBox()->findText(QStringLiteral("Umsätze")) >= 0);
    form.sourceTableBox()->setCurrentText(QStringLiteral("Customers"));
    form.targetTableBox()->setCurrentText(QStringLiteral("customer"));
    const qint64 before = fx.db().scalar(QStringLiteral("select count(*) from customer")).toLongLong();
    QVERIFY(form.startClick());
    QVERIFY(fx.msgs.texts().isEmpty());
    // All 91 customers are added to the rows already there.
    QCOMPARE(fx.db().scalar(QStringLiteral("select count(*) from customer")).toLongLong(), before + 91);
    QVERIFY2(form.statusLabel()->text().contains(QStringLiteral("91 条记录")), qPrintable(form.statusLabel()->text()));
    QVERIFY(form.statusLabel()->text().contains(QStringLiteral("fax")));
    // A damaged Jet file is refused with its reason.
    const QString cut = fx.folder.path() + "cut.mdb";
    QFile in(jet), out(cut);
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    // Only the first 2048 bytes are copied, which gives a truncated file.
    out.write(in.read(2048));
    out.close();
    QVERIFY(!form.openOtherFile(cut));
    // The refusal's first message must say the file is damaged.
    QVERIFY2(fx.msgs.texts().value(0).contains(QStringLiteral("损坏")), qPrintable(fx.msgs.texts().join('|')));
}

void TestDbcopy::copyFailingMidwayLeavesTargetUnchanged()
{
    DbcopyFixture fx;
    const QString other = fx.folder.path() + "old.mdb";
    createDatabaseFile(other, databaseKey());
    {
        Database source;
        source.open(other, databaseKey());
        fx.addSample("0000000007", "NEW-07", "新样品", 1, &source);
        // The second row's key is taken in the target: the copy fails there.
        fx.addSample("0000000002", "DUP-02", "重复", 2, &source);
        fx.addSample("0000000008", "NEW-08", "新样品", 3, &source);
    }
    Tfrdbcopy form;
    QVERIFY(form.openOtherFile(other));
    // The old file (entry 1) is the source and the program's own database (entry 0) the target.
    form.sourceDatabaseBox()->setCurrentIndex(1);
    form.targetDatabaseBox()->setCurrentIndex(0);
    form.sourceTableBox()->setCurrentText("product");
    form.targetTableBox()->setCurrentText("product");
    // The row with intno 0000000002 collides with a sample and throws DbError. NEW-07, inserted
    // before it, is gone again, and no transaction is left open.
    QVERIFY_THROWS_EXCEPTION(DbError, form.startClick());
    QCOMPARE(fx.codes(fx.db()), (QStringList{"SL-000001", "SL-000002", "SL-000003"}));
    QVERIFY(!fx.db().inTransaction());
    // The copy of the target was still made before the failed run.
    fx.checkBackup(form.lastBackup(), {"SL-000001", "SL-000002", "SL-000003"});
}

void TestDbcopy::copyRefusesUnusableTables_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Table names are compared without case, so product and PRODUCT are the same table.
    QTest::newRow("same table") << "product" << "PRODUCT" << "源表与目标表是同一个表。";
    QTest::newRow("no such table") << "product" << "nosuch" << "数据库中没有数据表“nosuch”。";
    // A name that is not a plain name is refused before use: the provider table still exists
    // afterwards.
    QTest::newRow("not a plain name") << "product; drop table provider" << "provider"
                                      << "数据表名“product; drop table provider”不正确。";
    QTest::newRow("nothing chosen") << "" << "provider" << "请选择数据表。";
}

void TestDbcopy::copyRefusesUnusableTables()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    DbcopyFixture fx;
    Tfrdbcopy form;
    form.sourceTableBox()->setCurrentText(source);
    form.targetTableBox()->setCurrentText(target);
    // Each refusal returns false, shows exactly one message, writes no copy and leaves the
    // products as they were.
    QVERIFY(!form.startClick());
    QCOMPARE(fx.msgs.texts(), QStringList{message});
    QVERIFY(form.lastBackup().isEmpty());
    QVERIFY(fx.db().hasTable("provider"));
    QCOMPARE(fx.db().scalar("select count(*) from product").toInt(), 3);
}

void TestDbcopy::unencryptedFileAsksForItsKey()
{
    if (serverEngine()) QSKIP("the other file is an SQLite file");
    DbcopyFixture fx;
    const QString plain = fx.folder.path() + "plain.db";
    {
        Database p;
        p.open(plain, QString(), true);
        // The file's table has only two of the product columns.
        p.exec("create table product (gsbh text(18), spmc text(40))");
        p.exec("insert into product (gsbh, spmc) values ('PL-1', '皮球')");
    }
    Tfrdbcopy form;
    // An empty answer to the key prompt; no unused answer afterwards shows the prompt was asked.
    fx.msgs.answerPrompt(QString());
    QVERIFY(form.openOtherFile(plain));
    QCOMPARE(fx.msgs.unusedAnswers(), 0);
    // The entry's label is just the file name, without an engine note.
    QCOMPARE(form.sourceDatabaseBox()->itemText(1), QStringLiteral("plain.db"));
    form.sourceDatabaseBox()->setCurrentIndex(1);
    form.sourceTableBox()->setCurrentText("product");
    form.targetTableBox()->setCurrentText("product");
    QVERIFY(form.startClick());
    // Columns only the target has take their defaults.
    QCOMPARE(fx.db().scalar("select spmc from product where gsbh='PL-1'").toString(), QStringLiteral("皮球"));
    // The three samples plus the one copied row make 4.
    QCOMPARE(fx.db().scalar("select count(*) from product").toInt(), 4);
    // The copy made first is of the program's own database, the target here.
    QVERIFY(QFileInfo(form.lastBackup()).fileName().startsWith("sldb-"));

    // Cancelling the key prompt opens nothing.
    Tfrdbcopy second;
    fx.msgs.cancelPrompt();
    // After the key prompt is cancelled the file is not added: the box keeps only the program's
    // own database.
    QVERIFY(!second.openOtherFile(plain));
    QCOMPARE(second.sourceDatabaseBox()->count(), 1);
}

// Needs a full QApplication, since the tests build widgets.
QTEST_MAIN(TestDbcopy)
#include "test_dbcopy.moc"
