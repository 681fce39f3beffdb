// Data maintenance: backup and restore (refused restores leave the working
// database as it was and the connection working), tidying and compaction,
// initialisation and year-end in one transaction with the numbering reset,
// the yearly backup and its folder, who may run what, and the front-desk
// copy. On the database server the file-only cases are skipped.
#include "shellfixture.h"

#include "admin/frcopydir.h"
#include "admin/frpack.h"
#include "admin/maintenance.h"
#include "admin/maintenancefunctions.h"
#include "admin/operators.h"
#include "data/appconfig.h"
#include "data/errors.h"
#include "data/numbering.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "support/enginefaults.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace sl;
using namespace sl::test;

namespace {

// The opening of every refused-restore message; the tests match it as a prefix followed by a
// newline, then the reason.
const QString kBackupFailed = QStringLiteral("请检查本系统的数据备份是否存在！ ");
// Expected when the front-desk setting is empty or its folder holds no database file.
const QString kFrontDeskMissing = QStringLiteral("数据没有成功复制,请检查前台连接线路及前台数据位置的设置！ ");
// Expected when a database is found at the front-desk location but cannot be taken; those messages
// also end by saying this machine's data is unchanged.
const QString kFrontDeskFailed = QStringLiteral("不能复制数据,请检查系统的前台数据位置的设置是否正确！ ");
// Shown first by initialisation, year-end and the yearly backup; the trailing blanks are part of
// the compared text, so it must match exactly.
const QString kPrompt = QStringLiteral("请输入操作员密码:          ");

// Each test builds its own fixture, so every case starts from a freshly logged-in session with the
// company table open.
struct MaintenanceFixture : ShellFixture {
    MaintenanceFixture()
    {
        // Operator 999 is the one the rights cases let through; tests that need a refusal log in
        // again as 912 with the same password.
        login(QStringLiteral("999"), QStringLiteral("1234"));
        // Open for the whole run, as the main window keeps it.
        frdm->ATcompany->open();
    }

    Database &db() { return *frdm->ADOCon; }
    // Runs on the fixture's own connection, the same one the code under test uses, so rows added
    // here are visible to it at once.
    void exec(const QString &sql, const Params &p = {}) { db().exec(sql, p); }

    void addSupplier(const QString &intno, const QString &name)
    {
        // The number is written to both intno and id from one parameter; an empty number gives the
        // unnumbered rows that tidying is expected to remove.
        exec(QStringLiteral("insert into provider (intno, id, name) values (:p1, :p1, :p2)"), {{"p1", intno}, {"p2", name}});
    }
    QStringList suppliers()
    {
        QStringList names;
        // Ordered by intno so the list compares in a fixed order; an unnumbered supplier would
        // sort first.
        for (const auto &row : db().query(QStringLiteral("select name from provider order by intno")).rows)
            names << row.value(0).toString();
        return names;
    }

    // Two quotations, an order and a shipment, each with lines.
    void addDocuments()
    {
        for (const char *no : {"1012000001", "1012000002"}) {
            exec(QStringLiteral("insert into bjlist (intno, custname) values (:p1, 'Toys Inc')"), {{"p1", QLatin1String(no)}});
            exec(QStringLiteral("insert into bjdetail (intno, mainintno, spmc) values (:p2, :p1, '遥控车')"),
                 {{"p1", QLatin1String(no)}, {"p2", QStringLiteral("00000000") + QLatin1String(no).right(2)}});
        }
        exec(QStringLiteral("insert into planlist (intno, custname) values ('1012150001', 'Toys Inc')"));
        exec(QStringLiteral("insert into plandetail (intno, mainintno, spmc) values ('0000000001', '1012150001', '积木')"));
        exec(QStringLiteral("insert into outlist (intno, custname) values ('1012000001', 'Toys Inc')"));
        exec(QStringLiteral("insert into outdetail (intno, mainintno, spmc) values ('0000000001', '1012000001', '积木')"));
        // No where clause, so every nextno row moves to 1012000003, past both quotations; a reset
        // then shows as a change in nextNumbers.
        exec(QStringLiteral("update nextno set intno='1012000003'"));
    }
    int documentRows()
    {
        int n = 0;
        // After addDocuments alone this totals 8: two quotations, their two lines, and one row
        // each for the plan header, plan line, shipment header and shipment line.
        for (const char *t : {"bjlist", "bjdetail", "planlist", "plandetail", "outlist", "outdetail"})
            n += count(QStringLiteral("select count(*) from ") + QLatin1String(t));
        return n;
    }
    QStringList nextNumbers()
    {
        QStringList out;
        // Ordered by tablename so lists taken before and after an operation compare position by
        // position.
        for (const auto &row : db().query(QStringLiteral("select intno from nextno order by tablename")).rows)
            out << row.value(0).toString();
        return out;
    }
    // The connection was taken back and reads and writes.
    bool connectionWorks()
    {
        // Both the connection and the company table opened in the constructor must still be live
        // after the working file was replaced.
        if (!frdm->ADOCon->isOpen() || !frdm->ATcompany->active()) return false;
        // A zero count shows the connection reaches a database without the expected rows, so this
        // also catches reopening onto the wrong or an empty file.
        if (count(QStringLiteral("select count(*) from opcrl")) == 0) return false;
        // It writes as well (done last: the callers compare the file first).
        exec(QStringLiteral("update config set prechar=prechar"));
        return true;
    }
    // What a replacement may leave beside the working file.
    QStringList leftovers()
    {
        QStringList found;
        // Only plain files directly in the working folder are scanned; a name counts if it
        // contains one of the three markers anywhere or ends in .tmp.
        for (const QString &name : QDir(worksFolder()).entryList(QDir::Files))
            if (name.contains(QLatin1String(".incoming")) || name.contains(QLatin1String(".prev"))
                || name.contains(QLatin1String(".compact")) || name.endsWith(QLatin1String(".tmp")))
                found << name;
        return found;
    }
    // The server engine backs up to a dump, the file engine to a copy of the database file; every
    // expected backup path is built from this name.
    QString backupName() const { return databaseIsServer() ? QStringLiteral("sldb.dump") : QStringLiteral("sldb.mdb"); }

    // The backup dialog's "开始备份" into folder.
    bool backupTo(const QString &folder)
    {
        Tfrcopydir dialog;
        dialog.setFolder(folder);
        // A single Ok is queued for the dialog's question; the other messages in these flows are
        // compared as texts only.
        msgs.answer(MsgResult::Ok);
        return dialog.backupClick();
    }
    bool restoreFrom(const QString &folder)
    {
        Tfrcopydir dialog;
        dialog.setFolder(folder);
        msgs.answer(MsgResult::Ok);
        // Returns the dialog's own result, which the tests expect to be false for every refused
        // restore.
        return dialog.restoreClick();
    }
};

// A database file of this program at path, made with key.
void makeDatabase(const QString &path, const QString &key, const QString &supplier = QString())
{
    // The parent folder is made first because callers pass paths under folders that may not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    createDatabaseFile(path, key);
    // Without a supplier the file stays as created; otherwise one provider row numbered 000009
    // marks whose data the file holds, so a test can tell which file ended up working.
    if (supplier.isEmpty()) return;
    Database db;
    db.open(path, key);
    db.exec(QStringLiteral("insert into provider (intno, id, name) values ('000009', '000009', :p1)"), {{"p1", supplier}});
}

} // namespace

// Each _data slot supplies the rows for the test slot of the same name.
class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void backupThenRestore();
    void backupReplacesOlderBackup();
    void restoreRefused_data();
    void restoreRefused();
    void restoreRefusedWhileAnotherMachineHasTheFile();
    void tidying();
    void tidyingAsksWhenWindowsAreOpen();
    void compactionKeepsADamagedFile();
    void compactionRefusedWhileTheFileIsInUse();
    void clearDocuments_data();
    void clearDocuments();
    void clearDocumentsIsOneTransaction_data();
    void clearDocumentsIsOneTransaction();
    void yearlyFolder_data();
    void yearlyFolder();
    void yearlyBackup();
    void yearlyBackupWithoutProgramFile();
    void rights_data();
    void rights();
    void backupDialogNeedsAdministrator();
    void frontDeskCopy_data();
    void frontDeskCopy();
    void frontDeskCopyRefused_data();
    void frontDeskCopyRefused();
    void frontDeskCopyOnServer();
};

void TestMaintenance::backupThenRestore()
{
    MaintenanceFixture fx;
    fx.addSupplier("000001", "长城玩具厂");
    const QString folder = fx.folder.path() + "backups";
    QDir().mkpath(folder);
    // On success three messages appear in order: the chosen location with native separators, the
    // question, then completion.
    QVERIFY(fx.backupTo(folder));
    const QString file = folder + '/' + fx.backupName();
    QCOMPARE(fx.msgs.texts(), (QStringList{"你选择的数据备份位置是:" + QDir::toNativeSeparators(file), "是否进行备份数据?",
                                          "数据备份完毕！ "}));
    QVERIFY(QFileInfo(file).size() > 0);
    // Taking a backup must leave the session's connection usable.
    QVERIFY(fx.connectionWorks());

    // Work after the backup is lost by the restore, the backup's rows return.
    fx.addSupplier("000002", "东方塑胶");
    fx.exec("delete from provider where intno='000001'");
    fx.msgs.clear();
    // The change made after the backup is what the restore must discard.
    QVERIFY(fx.restoreFrom(folder));
    QCOMPARE(fx.msgs.texts(), (QStringList{"你选择的数据备份位置是:" + QDir::toNativeSeparators(file), "是否进行数据恢复?",
                                          "数据恢复完毕！ "}));
    QVERIFY(fx.connectionWorks());
    // Only the state at backup time remains: the later supplier is gone and the deleted one is
    // back.
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
    // A restore that replaced the working file must leave none of its intermediate files behind.
    QVERIFY(fx.leftovers().isEmpty());
    // The single queued Ok was consumed by the restore question.
    QCOMPARE(fx.msgs.unusedAnswers(), 0);
}

void TestMaintenance::backupReplacesOlderBackup()
{
    MaintenanceFixture fx;
    const QString folder = fx.folder.path() + "bak";
    QDir().mkpath(folder);
    // A short text file already sits under the backup name in the target folder.
    QFile old(folder + '/' + fx.backupName());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    fx.addSupplier("000001", "长城玩具厂");
    QVERIFY(fx.backupTo(folder));
    // More than 100 bytes shows the short text was replaced by a real backup.
    QVERIFY(QFileInfo(old.fileName()).size() > 100);
    // Cancelled at the question: nothing is written.
    Tfrcopydir dialog;
    dialog.setFolder(fx.folder.path() + "elsewhere");
    // Cancel at the question: the dialog returns false and no backup file appears in the new
    // folder.
    fx.msgs.answer(MsgResult::Cancel);
    QVERIFY(!dialog.backupClick());
    QVERIFY(!QFileInfo::exists(fx.folder.path() + "elsewhere/" + fx.backupName()));
    // The working folder itself is refused before anything is asked.
    fx.msgs.clear();
    dialog.setFolder(worksFolder());
    // Choosing the working folder itself is refused, and only the refusal message is shown.
    QVERIFY(!dialog.backupClick());
    QCOMPARE(fx.msgs.texts(), QStringList{"不能备份到工作数据所在的文件夹,请选择其他位置！"});
    QCOMPARE(fx.msgs.unusedAnswers(), 0);
}

void TestMaintenance::restoreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("engine"); // "" both, "file", "server"
    // "missing" and "text" suit both engines because the backup name differs per engine; the other
    // kinds depend on the file or dump format and are skipped on the other engine.
    QTest::newRow("no backup in the folder") << "missing" << "";
    QTest::newRow("backup is not a database") << "text" << "";
    QTest::newRow("backup damaged") << "damaged" << "file";
    QTest::newRow("backup made with another key") << "other key" << "file";
    QTest::newRow("database of another program") << "foreign" << "file";
    QTest::newRow("empty backup file") << "empty" << "file";
    QTest::newRow("dump of another database") << "foreign dump" << "server";
}

void TestMaintenance::restoreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, engine);
    if (engine == "file" && serverEngine()) QSKIP("a database file's contents; the server restores dumps only");
    if (engine == "server" && !serverEngine()) QSKIP("a server dump");
    MaintenanceFixture fx;
    fx.addSupplier("000001", "长城玩具厂");
    const QString folder = fx.folder.path() + "backups";
    QDir().mkpath(folder);
    const QString file = folder + '/' + fx.backupName();
    // "text" fills the file with 9000 'x' bytes; "empty" only opens it for writing, leaving a
    // zero-byte file.
    if (kind == "text" || kind == "empty") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text") f.write(QByteArray(9000, 'x'));
    } else if (kind == "damaged") {
        // A genuine backup is taken first, then 2048 bytes are overwritten at its midpoint, so the
        // start of the file stays as it was made.
        QVERIFY(fx.backupTo(folder));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8192);
        f.seek(f.size() / 2);
        f.write(QByteArray(2048, '\x5a'));
    } else if (kind == "other key") {
        // A valid program database, but made with a different key.
        makeDatabase(file, "another key", "别人的厂家");
    } else if (kind == "foreign") {
        Database other;
        // A database at the backup path holding only a notes table, so its contents, not its key,
        // differ from the program's.
        other.open(file, databaseKey(), true);
        other.execNative("CREATE TABLE notes (body TEXT)");
    } else if (kind == "foreign dump") {
        // A temporary server database named after the test database plus _other gets a notes
        // table, is dumped to the backup path, then dropped, so only the dump remains.
        const QString name = fx.folder.serverDatabase() + "_other";
        createServerDatabase(testServerLocation(), name);
        const QString other = withDatabaseName(testServerLocation(), name);
        Database db;
        db.open(other, QString());
        db.execNative("CREATE TABLE notes (body text)");
        db.close();
        dumpServerDatabase(other, file);
        dropServerDatabase(testServerLocation(), name);
    }
    fx.msgs.clear();
    // The hash is taken after preparing the backup and before the restore, to prove the working
    // file is byte-for-byte untouched.
    const QByteArray before = fileHash(databaseFilePath());
    QVERIFY(!fx.restoreFrom(folder));
    // Three messages: location, question, refusal; the refusal carries the reason between the
    // fixed opening and the closing sentence.
    QCOMPARE(fx.msgs.shown().size(), 3);
    QVERIFY2(fx.msgs.last().startsWith(kBackupFailed + '\n'), qPrintable(fx.msgs.last()));
    QVERIFY(fx.msgs.last().endsWith("工作数据库没有改动。"));
    // Compared before connectionWorks, which writes and would change the file; the server has no
    // file to hash.
    if (!serverEngine()) QCOMPARE(fileHash(databaseFilePath()), before);
    QVERIFY(fx.connectionWorks());
    // The supplier added before the refused restore is still there.
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
    QVERIFY(fx.leftovers().isEmpty());
}

void TestMaintenance::restoreRefusedWhileAnotherMachineHasTheFile()
{
    if (serverEngine()) QSKIP("the file's presence lock; on the server others keep their sessions");
    MaintenanceFixture fx;
    const QString folder = fx.folder.path() + "backups";
    QDir().mkpath(folder);
    // The backup predates the supplier, so if the restore went through the supplier would be
    // missing.
    QVERIFY(fx.backupTo(folder));
    fx.addSupplier("000001", "长城玩具厂");
    Database otherMachine;
    // A second connection to the working file, held open for the rest of the test, acts as another
    // machine using it.
    otherMachine.open(databaseFilePath(), databaseKey());
    fx.msgs.clear();
    const QByteArray before = fileHash(databaseFilePath());
    QVERIFY(!fx.restoreFrom(folder));
    // The refusal names other computers using the file, and the checks below show nothing was
    // replaced.
    QVERIFY(fx.msgs.last().contains("其他电脑"));
    QCOMPARE(fileHash(databaseFilePath()), before);
    QVERIFY(fx.connectionWorks());
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
}

void TestMaintenance::tidying()
{
    MaintenanceFixture fx;
    // Expected outcome: rows with an empty number and the quotation line with an empty item name
    // are removed; numbered rows with names stay.
    fx.exec("insert into bjlist (intno) values ('1012000001')");
    fx.exec("insert into bjlist (intno) values ('')");
    fx.exec("insert into bjdetail (intno, mainintno, spmc) values ('0000000001', '1012000001', '遥控车')");
    fx.exec("insert into bjdetail (intno, mainintno, spmc) values ('0000000002', '1012000001', '')");
    fx.exec("insert into plandetail (intno, mainintno, spmc) values ('', '1012150001', '积木')");
    fx.exec("insert into product (intno, gsbh, spmc) values ('', 'SL-000001', '无编号样品')");
    fx.exec("insert into product (intno, gsbh, spmc) values ('0000000001', 'SL-000002', '小熊')");
    fx.addSupplier("", "无编号厂家");
    fx.addSupplier("000001", "长城玩具厂");
    // Many rows deleted: the compacted file is smaller.
    {
        // The 2000 rows go in one transaction; all have an empty intno so tidying deletes them,
        // and each carries 40 characters so the freed space is enough for compaction to shrink the
        // file.
        Transaction tx(fx.db());
        for (int i = 0; i < 2000; ++i)
            fx.exec("insert into cproduct (intno, intno1, spmc) values ('', :p1, :p2)",
                    {{"p1", QString::number(i).rightJustified(10, '0')}, {"p2", QString(40, QChar(0x73A9))}});
        tx.commit();
    }
    // Measured after the inserts; left at zero on the server, where no file size is compared.
    const qint64 sizeBefore = serverEngine() ? 0 : QFileInfo(databaseFilePath()).size();

    Tfrpack w;
    // The label starts with the preparation text and must change to the completion text after the
    // click.
    QCOMPARE(w.label()->text(), QStringLiteral("准备数据整理……"));
    QVERIFY(w.packClick());
    QCOMPARE(w.label()->text(), QStringLiteral("数据的压缩整理完毕！"));
    // A successful tidy shows no message at all; on failure the joined texts are printed.
    QVERIFY2(fx.msgs.shown().isEmpty(), qPrintable(fx.msgs.texts().join('|')));
    QVERIFY(fx.connectionWorks());
    QCOMPARE(fx.count("select count(*) from bjdetail"), 1);
    QCOMPARE(fx.db().scalar("select spmc from bjdetail").toString(), QStringLiteral("遥控车"));
    QCOMPARE(fx.count("select count(*) from bjlist"), 1);
    QCOMPARE(fx.count("select count(*) from plandetail"), 0);
    QCOMPARE(fx.count("select count(*) from product"), 1);
    QCOMPARE(fx.count("select count(*) from cproduct"), 0);
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
    if (!serverEngine()) {
        // The compacted file must be smaller than before, with no work files left beside it.
        QVERIFY(QFileInfo(databaseFilePath()).size() < sizeBefore);
        QVERIFY(fx.leftovers().isEmpty());
    }
}

void TestMaintenance::tidyingAsksWhenWindowsAreOpen()
{
    MaintenanceFixture fx;
    fx.addSupplier("", "无编号厂家");
    // The company table is open in every test and doesn't trigger the question, so opening this
    // query is what makes the click ask first.
    frdm->AQprovider->open();
    Tfrpack w;
    // Cancel: the click returns false, the label is unchanged and the unnumbered supplier
    // survives.
    fx.msgs.answer(MsgResult::Cancel);
    QVERIFY(!w.packClick());
    QCOMPARE(fx.msgs.shown().size(), 1);
    QCOMPARE(fx.msgs.shown()[0].text, QStringLiteral("还有程序未退出,是否整理数据?"));
    QCOMPARE(fx.msgs.shown()[0].title, QStringLiteral("提示?"));
    QCOMPARE(w.label()->text(), QStringLiteral("准备数据整理……"));
    QCOMPARE(fx.count("select count(*) from provider"), 1);
}

void TestMaintenance::compactionKeepsADamagedFile()
{
    if (serverEngine()) QSKIP("the database file only");
    MaintenanceFixture fx;
    fx.dm->releaseFile();
    const QString path = databaseFilePath();
    {
        // The damage is written straight into the working file: 4096 bytes at its midpoint.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, '\x13'));
    }
    const QByteArray before = fileHash(path);
    try {
        // Compaction is called directly, not through the dialog, so the thrown Error can be
        // inspected.
        maintenance::compactDatabaseFile(path, databaseKey());
        QFAIL("a damaged file was compacted");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith("压缩数据库失败\n原因："), qPrintable(e.message()));
    }
    // A failed compaction leaves the damaged file exactly as it was and creates no side files.
    QCOMPARE(fileHash(path), before);
    QVERIFY(fx.leftovers().isEmpty());
}

void TestMaintenance::compactionRefusedWhileTheFileIsInUse()
{
    if (serverEngine()) QSKIP("the file's presence lock; the server tidies while others work");
    MaintenanceFixture fx;
    fx.addSupplier("000001", "长城玩具厂");
    Database otherMachine;
    otherMachine.open(databaseFilePath(), databaseKey());
    Tfrpack w;
    // The click still returns true: tidying counts as done and the compaction refusal is only
    // reported, with the label reaching its completion text.
    QVERIFY(w.packClick());
    QCOMPARE(fx.msgs.shown().size(), 1);
    QCOMPARE(fx.msgs.shown()[0].text, QStringLiteral("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。"));
    QCOMPARE(fx.msgs.shown()[0].title, QStringLiteral("提示"));
    QCOMPARE(w.label()->text(), QStringLiteral("数据的压缩整理完毕！"));
    // The session keeps working and the data is intact after the refused compaction.
    QVERIFY(fx.connectionWorks());
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
    QVERIFY(fx.leftovers().isEmpty());
}

void TestMaintenance::clearDocuments_data()
{
    QTest::addColumn<bool>("yearEnd");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("next");
    // Initialisation resets to today's month: on the last day of December the next number is
    // 1012000001.
    QTest::newRow("initialisation on 31 December") << false << QDate(2010, 12, 31) << "1012000001";
    // Year-end resets to the month of the following day: after the last day of December the next
    // number is 1101000001.
    QTest::newRow("year-end on 31 December") << true << QDate(2010, 12, 31) << "1101000001";
    QTest::newRow("year-end in the year") << true << QDate(2011, 6, 15) << "1106000001";
    // Even in a leap year the last day of February is followed by March, so the expected prefix is
    // 1203.
    QTest::newRow("year-end on the last day of February") << true << QDate(2012, 2, 29) << "1203000001";
}

void TestMaintenance::clearDocuments()
{
    QFETCH(bool, yearEnd);
    QFETCH(QDate, today);
    QFETCH(QString, next);
    MaintenanceFixture fx;
    fx.addDocuments();
    fx.addSupplier("000001", "长城玩具厂");
    // A customer-history row with a number; it must survive the clearing together with the
    // suppliers.
    fx.exec("insert into cproduct (intno, intno1, spmc) values ('000001', '0000000001', '遥控车')");
    // The password is typed with blanks around it and must still be accepted.
    fx.msgs.answerPrompt(" 1234 ");
    fx.msgs.answer(MsgResult::Ok);
    QVERIFY(yearEnd ? yearEndProcessing(today) : systemInitialisation(today));
    const QStringList expected =
        yearEnd ? QStringList{kPrompt, "年终数据处理将清除所有单据,请先备份年度数据后再进行年终处理!!!",
                              "年终处理将清除所有单据,请再次确认是否年终处理?", "年终数据处理完成，请到数据维护中进行数据整理。"}
                : QStringList{kPrompt, "初始化将清除所有单据,请再次确认是否初始化?", "初始化完成，请到数据维护中进行数据整理。"};
    // The password prompt carries this title.
    QCOMPARE(fx.msgs.shown()[0].title, QStringLiteral("提示信息"));
    QCOMPARE(fx.msgs.texts(), expected);
    QCOMPARE(fx.documentRows(), 0);
    // All three nextno rows hold the same reset value.
    QCOMPARE(fx.nextNumbers(), QStringList(3, next));
    // Partners and the customer history stay.
    QCOMPARE(fx.suppliers(), QStringList{"长城玩具厂"});
    QCOMPARE(fx.count("select count(*) from cproduct"), 1);
    // The next quotation drawn in the new month begins the sequence.
    QCOMPARE(numbering::drawDocumentNumber(fx.db(), "bjlist", today.addDays(yearEnd ? 1 : 0)), next);
}

void TestMaintenance::clearDocumentsIsOneTransaction_data()
{
    QTest::addColumn<bool>("yearEnd");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    // Each row makes one step fail: deleting from a line table or updating the numbering.
    QTest::newRow("initialisation: a line table refuses") << false << "plandetail" << "DELETE";
    QTest::newRow("initialisation: the numbering refuses") << false << "nextno" << "UPDATE";
    QTest::newRow("year-end: the last table refuses") << true << "plandetail" << "DELETE";
    QTest::newRow("year-end: the numbering refuses") << true << "nextno" << "UPDATE";
}

void TestMaintenance::clearDocumentsIsOneTransaction()
{
    QFETCH(bool, yearEnd);
    QFETCH(QString, table);
    QFETCH(QString, event);
    MaintenanceFixture fx;
    fx.addDocuments();
    const int rows = fx.documentRows();
    const QStringList numbers = fx.nextNumbers();
    // Makes the named event on the table fail with the given reason, which the failure message
    // must then carry.
    refuseWrites(fx.db(), table, event, "磁盘已满");
    fx.msgs.answerPrompt("1234");
    fx.msgs.answer(MsgResult::Ok);
    // The operation returns false instead of leaving a half-cleared database.
    QVERIFY(!(yearEnd ? yearEndProcessing(QDate(2010, 12, 31)) : systemInitialisation(QDate(2010, 12, 31))));
    QVERIFY2(fx.msgs.last().startsWith(yearEnd ? "年终数据处理没有完成：" : "初始化没有完成："), qPrintable(fx.msgs.last()));
    QVERIFY(fx.msgs.last().contains("磁盘已满"));
    // Whichever step fails, every document row and every number is as before, so the clearing is
    // undone as a whole.
    QCOMPARE(fx.documentRows(), rows);
    QCOMPARE(fx.nextNumbers(), numbers);
}

void TestMaintenance::yearlyFolder_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("folder");
    // The rows put the boundary by day count, not calendar date: 1 March is day 60 of a common
    // year and stays with the year just ended, but day 61 of a leap year and goes to the current
    // year.
    QTest::newRow("15 February goes to the year just ended") << QDate(2011, 2, 15) << "2010";
    QTest::newRow("15 March goes to this year") << QDate(2011, 3, 15) << "2011";
    QTest::newRow("1 March is still the year ended") << QDate(2011, 3, 1) << "2010";
    QTest::newRow("2 March begins this year") << QDate(2011, 3, 2) << "2011";
    QTest::newRow("1 March of a leap year") << QDate(2012, 3, 1) << "2012";
    QTest::newRow("31 December") << QDate(2011, 12, 31) << "2011";
}

void TestMaintenance::yearlyFolder()
{
    QFETCH(QDate, today);
    QFETCH(QString, folder);
    // Depends on the date alone; no fixture is needed.
    QCOMPARE(maintenance::yearlyFolderName(today), folder);
}

void TestMaintenance::yearlyBackup()
{
    MaintenanceFixture fx;
    fx.addSupplier("000001", "长城玩具厂");
    QTemporaryDir bin;
    QStringList programs;
    // Two small files named like the programs are written so that their copies can be compared by
    // hash.
    for (const char *name : {"sltrades", "sltrades-admin"}) {
        QFile f(bin.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("program " + QByteArray(name));
        programs << f.fileName();
    }
    fx.msgs.answerPrompt("1234");
    fx.msgs.answer(MsgResult::Ok);
    // A February date, so everything goes under the previous year's folder inside the program
    // folder.
    QVERIFY(sl::yearlyBackup(QDate(2011, 2, 15), programs));
    const QString year = programFolder() + "2010";
    QCOMPARE(fx.msgs.texts(), (QStringList{kPrompt, "年度数据备份以备今后查数,请确认是否备份?",
                                          "年度数据将备份到:" + QDir::toNativeSeparators(year),
                                          "继续进行年度数据备份！ ", "年度数据备份完毕！ "}));
    // Each program file is copied unchanged into the year folder.
    QCOMPARE(fileHash(year + "/sltrades"), fileHash(programs[0]));
    QCOMPARE(fileHash(year + "/sltrades-admin"), fileHash(programs[1]));
    const QString data = year + "/works/" + fx.backupName();
    // The data goes into a works subfolder and must pass the engine's own check, which reports
    // nothing for it.
    QCOMPARE(serverEngine() ? maintenance::checkServerDump(data) : maintenance::checkDatabaseFile(data, databaseKey()),
             QString());
    QVERIFY(fx.connectionWorks());
}

void TestMaintenance::yearlyBackupWithoutProgramFile()
{
    MaintenanceFixture fx;
    fx.msgs.answerPrompt("1234");
    fx.msgs.answer(MsgResult::Ok);
    // The only program path given doesn't exist; the call still returns true.
    QVERIFY(sl::yearlyBackup(QDate(2011, 3, 15), {fx.folder.path() + "no-such-program"}));
    // The data is saved even so.
    QVERIFY(fx.msgs.contains("年度程序备份失败,请通过手工备份！ "));
    QCOMPARE(fx.msgs.last(), QStringLiteral("年度数据备份完毕！ "));
    // A mid-March date, so the data goes under the current year's folder.
    QVERIFY(QFileInfo::exists(programFolder() + "2011/works/" + fx.backupName()));
}

void TestMaintenance::rights_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("opno");
    QTest::addColumn<QString>("typed");      // "" = no prompt expected
    QTest::addColumn<QStringList>("answers"); // "ok" / "cancel"
    QTest::addColumn<QStringList>("shown");
    const QString wrong = "输入操作员密码错误,请重新操作！";
    const QString no999 = "该用户无此权限,请用999登录系统！";
    // Initialisation checks the password and then the operator before asking anything, so these
    // refusals show only the prompt and the refusal.
    QTest::newRow("initialisation: wrong password") << "init" << "999" << "4321" << QStringList() << QStringList{wrong};
    QTest::newRow("initialisation: not 999") << "init" << "912" << "1234" << QStringList()
                                             << QStringList{"该用户无权对系统进行初始化！"};
    QTest::newRow("initialisation: cancelled") << "init" << "999" << "1234" << QStringList{"cancel"}
                                               << QStringList{"初始化将清除所有单据,请再次确认是否初始化?"};
    QTest::newRow("year-end: wrong password") << "yearend" << "999" << "" << QStringList() << QStringList{wrong};
    // Year-end shows its warning before refusing an operator other than 999.
    QTest::newRow("year-end: not 999") << "yearend" << "912" << "1234" << QStringList()
                                       << QStringList{"年终数据处理将清除所有单据,请先备份年度数据后再进行年终处理!!!", no999};
    QTest::newRow("yearly backup: wrong password") << "yearly" << "999" << "12345" << QStringList() << QStringList{wrong};
    // The yearly backup asks its question and takes the Ok before refusing the operator, so one
    // answer is queued.
    QTest::newRow("yearly backup: not 999") << "yearly" << "912" << "1234" << QStringList{"ok"}
                                            << QStringList{"年度数据备份以备今后查数,请确认是否备份?", no999};
    QTest::newRow("yearly backup: cancelled") << "yearly" << "999" << "1234" << QStringList{"cancel"}
                                              << QStringList{"年度数据备份以备今后查数,请确认是否备份?"};
    // The front-desk copy has no password prompt; it refuses a non-999 operator straight away.
    QTest::newRow("front-desk copy: not 999") << "frontdesk" << "912" << "" << QStringList()
                                              << QStringList{"该用户无此权限,请用999登录！"};
}

void TestMaintenance::rights()
{
    QFETCH(QString, function);
    QFETCH(QString, opno);
    QFETCH(QString, typed);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, shown);
    // Every function but the front-desk copy shows the password prompt first.
    if (function != "frontdesk") shown.prepend(kPrompt);
    MaintenanceFixture fx;
    // The login password is always 1234; only the typed password differs between rows.
    fx.login(opno, "1234");
    fx.addDocuments();
    const QStringList numbers = fx.nextNumbers();
    if (function != "frontdesk") fx.msgs.answerPrompt(typed);
    // Answers are queued in order; unusedAnswers below proves each was consumed.
    for (const QString &a : answers) fx.msgs.answer(a == "ok" ? MsgResult::Ok : MsgResult::Cancel);
    bool done = true;
    if (function == "init") done = systemInitialisation(QDate(2010, 12, 31));
    else if (function == "yearend") done = yearEndProcessing(QDate(2010, 12, 31));
    else if (function == "yearly") done = sl::yearlyBackup(QDate(2011, 2, 15), {});
    else done = copyFrontDeskData();
    QVERIFY(!done);
    QCOMPARE(fx.msgs.texts(), shown);
    QCOMPARE(fx.msgs.unusedAnswers(), 0);
    // No document was deleted: still the 8 rows from addDocuments, with the numbering unchanged.
    QCOMPARE(fx.documentRows(), 8);
    QCOMPARE(fx.nextNumbers(), numbers);
    // No yearly folder was created for the February date's year.
    QVERIFY(!QFileInfo::exists(programFolder() + "2010"));
}

void TestMaintenance::backupDialogNeedsAdministrator()
{
    MaintenanceFixture fx;
    // Registration makes M42 known to runFunction.
    registerAdminFunctions();
    fx.login("912", "1234");
    QWidget main;
    // Operator 912 is refused with a message and the main window stays enabled.
    QVERIFY(!runFunction("M42", &main));
    QCOMPARE(fx.msgs.texts(), QStringList{"该用户无权使用此功能！"});
    QVERIFY(main.isEnabled());
    // The administrator gets the dialog, and the main window waits for it.
    fx.login("999", "1234");
    QVERIFY(runFunction("M42", &main));
    // The main window is disabled while the dialog is open.
    QVERIFY(!main.isEnabled());
    int dialogs = 0;
    // Exactly one backup dialog must be among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Tfrcopydir *>(w)) {
            ++dialogs;
            // Where the backups at exit are, so "开始恢复" finds them there.
            QCOMPARE(d->folder(), programFolder() + "BAK");
            d->close();
        }
    QCOMPARE(dialogs, 1);
    // QTRY_VERIFY keeps processing events until main is enabled again, since re-enabling may
    // follow the close later.
    QTRY_VERIFY(main.isEnabled());
}

void TestMaintenance::frontDeskCopy_data()
{
    QTest::addColumn<QString>("toppath");
    QTest::addColumn<bool>("inUse");
    // %1 is replaced by the front-desk folder: with a trailing separator, without one, or padded
    // with blanks.
    QTest::newRow("folder with its separator") << "%1/" << false;
    QTest::newRow("folder without separator") << "%1" << false;
    QTest::newRow("blanks round the folder") << "  %1/  " << false;
    // The front desk's own connection stays open during the copy, and the copy must still succeed.
    QTest::newRow("front desk working meanwhile") << "%1/" << true;
}

void TestMaintenance::frontDeskCopy()
{
    QFETCH(QString, toppath);
    QFETCH(bool, inUse);
    if (serverEngine()) QSKIP("the front-desk copy is for the database file only");
    MaintenanceFixture fx;
    fx.addSupplier("000001", "本机厂家");
    const QString front = fx.folder.path() + "front";
    // The front desk's file is made with this machine's key and its own supplier, so the copy can
    // be recognised afterwards.
    makeDatabase(front + "/sldb.mdb", databaseKey(), "前台厂家");
    Database frontDesk;
    if (inUse) frontDesk.open(front + "/sldb.mdb", databaseKey());
    fx.exec("update config set toppath=:p1", {{"p1", toppath.arg(front)}});
    fx.msgs.answer(MsgResult::Ok);
    // After the confirmation and the completion message, this machine's suppliers are exactly the
    // front desk's.
    QVERIFY(copyFrontDeskData());
    QCOMPARE(fx.msgs.texts(), (QStringList{"确实要复制前台数据?", "数据备份完毕！ "}));
    QVERIFY(fx.connectionWorks());
    QCOMPARE(fx.suppliers(), QStringList{"前台厂家"});
    QVERIFY(fx.leftovers().isEmpty());
}

void TestMaintenance::frontDeskCopyRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // Nothing to copy gives the "missing" message; a file that is found but unusable, or this
    // machine's own folder, gives the "failed" one.
    QTest::newRow("no setting") << "empty" << kFrontDeskMissing;
    QTest::newRow("folder without a database") << "missing" << kFrontDeskMissing;
    QTest::newRow("front desk's file damaged") << "damaged" << kFrontDeskFailed;
    QTest::newRow("front desk's file with another key") << "other key" << kFrontDeskFailed;
    QTest::newRow("the setting names this machine's database") << "self" << kFrontDeskFailed;
}

void TestMaintenance::frontDeskCopyRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    if (serverEngine()) QSKIP("the front-desk copy is for the database file only");
    MaintenanceFixture fx;
    fx.addSupplier("000001", "本机厂家");
    const QString front = fx.folder.path() + "front/";
    // The folder always exists, so "missing" means a folder without a database file.
    QDir().mkpath(front);
    QString toppath = front;
    if (setup == "empty") toppath.clear();
    if (setup == "damaged") {
        makeDatabase(front + "sldb.mdb", databaseKey(), "前台厂家");
        QFile f(front + "sldb.mdb");
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, '\x13'));
    }
    if (setup == "other key") makeDatabase(front + "sldb.mdb", "another key", "前台厂家");
    // The setting points at this machine's working folder, which must be refused.
    if (setup == "self") toppath = worksFolder();
    fx.exec("update config set toppath=:p1", {{"p1", toppath}});
    fx.msgs.answer(MsgResult::Ok);
    // Hashed before the copy to prove the working file is untouched by every refusal.
    const QByteArray before = fileHash(databaseFilePath());
    QVERIFY(!copyFrontDeskData());
    QVERIFY2(fx.msgs.last().startsWith(message), qPrintable(fx.msgs.last()));
    // Only the "failed" refusals also state that this machine's data is unchanged.
    if (message == kFrontDeskFailed) QVERIFY(fx.msgs.last().endsWith("本机的数据没有改动。"));
    QCOMPARE(fileHash(databaseFilePath()), before);
    QVERIFY(fx.connectionWorks());
    QCOMPARE(fx.suppliers(), QStringList{"本机厂家"});
    QVERIFY(fx.leftovers().isEmpty());
}

void TestMaintenance::frontDeskCopyOnServer()
{
    if (!serverEngine()) QSKIP("the server engine only");
    MaintenanceFixture fx;
    // On the server the copy is refused with one message and no question.
    QVERIFY(!copyFrontDeskData());
    QCOMPARE(fx.msgs.texts(), QStringList{frontDeskCopyNotApplicable()});
    QVERIFY(fx.connectionWorks());
}

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
