// The database file and its copies survive a program that is killed or a
// machine that writes at the wrong moment, with real processes:
// - a first start killed while it makes the database leaves no file or a
//   complete one, and the next start finishes the job;
// - an empty file or missing seed rows are reported by `check` and put right
//   by `init`;
// - a backup killed at any moment leaves the previous backup in place, and
//   the name is never without a complete copy;
// - a copy of the works folder taken while another program commits holds
//   each transaction wholly or not at all, and leaves the engine's lock and
//   journal files behind;
// - the database, its folder and every copy are readable by the owner only.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "shell/routines.h"
#include "testfolder.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace sl;

namespace {

// Not the program's built-in key, so that a copy made without the key (or
// with the wrong one) cannot pass.
const QString kKey = QStringLiteral("crash test key 7");

constexpr int kKillRounds = 30;
constexpr int kDemoSamples = 300;
constexpr int kCopies = 50;

QString adminTool() { return QCoreApplication::applicationDirPath() + QStringLiteral("/sltrades-admin"); }

int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void startAdmin(QProcess &p, const QString &home, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLTRADES_HOME"), home);
    env.insert(QStringLiteral("SLTRADES_DB_KEY"), kKey);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(adminTool(), args);
}

// Runs the tool to the end; the exit code, or -1 when it crashed or hung.
int runAdmin(const QString &home, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    startAdmin(p, home, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Microseconds from a started process to its end; the median of a few runs.
qint64 medianRunTime(const std::function<QString()> &freshHome, const QStringList &args)
{
    QList<qint64> times;
    for (int i = 0; i < 3; ++i) {
        const QString home = freshHome();
        QProcess p;
        startAdmin(p, home, args);
        if (!p.waitForStarted()) return -1;
        QElapsedTimer t;
        t.start();
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
        times << t.nsecsElapsed() / 1000;
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// Starts the tool, kills it with SIGKILL delayUs after it started and waits
// for it to be gone. True when it had already finished by itself.
bool runAndKill(const QString &home, const QStringList &args, qint64 delayUs)
{
    QProcess p;
    startAdmin(p, home, args);
    if (!p.waitForStarted()) return false;
    QThread::usleep(quint64(delayUs));
    p.kill();
    p.waitForFinished(30000);
    return p.exitStatus() == QProcess::NormalExit;
}

QRandomGenerator &rng()
{
    static QRandomGenerator rng = [] {
        const quint32 seed = qEnvironmentVariableIsSet("SLTRADES_TEST_SEED")
                                 ? qgetenv("SLTRADES_TEST_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        qInfo("random seed %u (SLTRADES_TEST_SEED repeats a run)", seed);
        return QRandomGenerator(seed);
    }();
    return rng;
}

// Leftovers of a creation that was cut off: sldb.mdb.new-<pid> and its
// lock and journal.
QStringList creationLeftovers(const QString &works)
{
    return QDir(works).entryList({QStringLiteral("sldb.mdb.new-*")}, QDir::Files);
}

qint64 productCount(const QString &file)
{
    Database db;
    db.open(file, kKey);
    if (db.quickCheck() != QLatin1String("ok")) return -1;
    return db.queryNative(QStringLiteral("SELECT count(*) FROM product")).rows[0][0].toLongLong();
}

struct Counters {
    qint64 first = -1, second = -1;
};

Counters readCounters(const QString &file, QString *integrity = nullptr)
{
    Database db;
    db.open(file, kKey);
    if (integrity) *integrity = db.quickCheck();
    Counters c;
    const ResultSet rs = db.queryNative(
        QStringLiteral("SELECT tablename, fieldx1 FROM nextno WHERE tablename IN ('bjlist', 'outlist')"));
    for (const auto &row : rs.rows)
        (row[0].toString() == QLatin1String("bjlist") ? c.first : c.second) = row[1].toString().toLongLong();
    return c;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void interruptedCreation();
    void damagedDatabaseIsReportedAndRepaired_data();
    void damagedDatabaseIsReportedAndRepaired();
    void killedBackupKeepsThePreviousOne();
    void copyDuringWritesIsConsistent();
    void filesArePrivate_data();
    void filesArePrivate();
};

void TestCrashSafety::initTestCase()
{
    qputenv("SLTRADES_DB_KEY", kKey.toUtf8());
    QVERIFY2(QFileInfo(adminTool()).isExecutable(), qPrintable(adminTool()));
}

// A first start killed at any moment: the file is absent or passes the
// check; never a file that exists and cannot be logged into.
void TestCrashSafety::interruptedCreation()
{
    QList<std::shared_ptr<QTemporaryDir>> homes;
    auto freshHome = [&] {
        homes << std::make_shared<QTemporaryDir>();
        return homes.last()->path() + '/';
    };
    const qint64 initUs = medianRunTime(freshHome, {QStringLiteral("init")});
    QVERIFY2(initUs > 0, "init did not succeed on a fresh program folder");
    homes.clear();

    int absent = 0, cutInCreation = 0, finishedFirst = 0;
    for (int round = 0; round < kKillRounds; ++round) {
        QTemporaryDir dir;
        const QString home = dir.path() + '/';
        const QString works = home + QStringLiteral("works/");
        const qint64 delay = qint64(rng().bounded(double(initUs) * 1.2));
        if (runAndKill(home, {QStringLiteral("init")}, delay)) ++finishedFirst;

        const QString where = QStringLiteral("round %1, kill after %2 µs").arg(round).arg(delay);
        if (!QFileInfo::exists(works + QStringLiteral("sldb.mdb"))) {
            ++absent;
            if (!creationLeftovers(works).isEmpty()) ++cutInCreation;
        } else {
            QString out;
            const int rc = runAdmin(home, {QStringLiteral("check")}, &out);
            QVERIFY2(rc == 0, qPrintable(where + QStringLiteral(": the file left behind fails check\n") + out));
        }

        // The next start completes the database, whatever was left.
        QString out;
        QVERIFY2(runAdmin(home, {QStringLiteral("init")}, &out) == 0, qPrintable(where + '\n' + out));
        QVERIFY2(runAdmin(home, {QStringLiteral("check")}, &out) == 0, qPrintable(where + '\n' + out));
    }
    qInfo("init takes %lld µs; %d kills: %d before the database was in place (%d of them inside the creation, "
          "leaving a temporary file), %d after, %d after init had finished",
          initUs, kKillRounds, absent, cutInCreation, kKillRounds - absent, finishedFirst);
    QVERIFY2(absent > 0, "no kill landed before the database was in place; the rounds showed nothing");
}

void TestCrashSafety::damagedDatabaseIsReportedAndRepaired_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("reported");  // patterns in check's output
    QTest::addColumn<QString>("initSays");

    QTest::newRow("zero-byte file") << "empty" << QStringList{QStringLiteral("数据库文件是空的")}
                                    << QStringLiteral("数据库已创建");
    QTest::newRow("operator 999 and one sequence deleted")
        << "rows" << QStringList{QStringLiteral("缺少基础记录: opcrl: 999"), QStringLiteral("缺少基础记录: nextno: planlist")}
        << QStringLiteral("数据库已升级");
    // What a creation cut off after the tables used to leave.
    QTest::newRow("tables without any seed row")
        << "schema only"
        << QStringList{QStringLiteral("缺少基础记录: nextno: bjlist"), QStringLiteral("缺少基础记录: nextno: planlist"),
                       QStringLiteral("缺少基础记录: nextno: outlist"), QStringLiteral("缺少基础记录: config"),
                       QStringLiteral("缺少基础记录: company"), QStringLiteral("缺少基础记录: dateconfig"),
                       QStringLiteral("缺少基础记录: opcrl: 999")}
        << QStringLiteral("数据库已升级");
}

void TestCrashSafety::damagedDatabaseIsReportedAndRepaired()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, reported);
    QFETCH(QString, initSays);
    test::TestFolder folder;
    const QString kept = QStringLiteral("晟澜玩具 kept");

    if (damage == QLatin1String("empty")) {
        QVERIFY(QDir().mkpath(worksFolder()));
        QFile f(databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (damage == QLatin1String("rows")) {
        QCOMPARE(runAdmin(folder.path(), {QStringLiteral("init")}), 0);
        Database db;
        db.open(databasePath(), kKey);
        QCOMPARE(db.execNative(QStringLiteral("DELETE FROM opcrl WHERE bh='999'")), 1);
        QCOMPARE(db.execNative(QStringLiteral("DELETE FROM nextno WHERE tablename='planlist'")), 1);
        db.execNative(QStringLiteral("UPDATE company SET name=:n"), {{"n", kept}});
    } else {
        QVERIFY(QDir().mkpath(worksFolder()));
        Database db;
        db.open(databasePath(), kKey, true);
        db.createSchema();
    }

    QString out;
    QCOMPARE(runAdmin(folder.path(), {QStringLiteral("check")}, &out), 1);
    for (const QString &pattern : reported) QVERIFY2(out.contains(QRegularExpression(pattern)), qPrintable(out));

    QVERIFY2(runAdmin(folder.path(), {QStringLiteral("init")}, &out) == 0, qPrintable(out));
    QVERIFY2(out.contains(initSays), qPrintable(out));
    QVERIFY2(runAdmin(folder.path(), {QStringLiteral("check")}, &out) == 0, qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("缺少")), qPrintable(out));

    Database db;
    db.open(databasePath(), kKey);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM opcrl WHERE bh='999'")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM nextno")).toInt(), 3);
    // Repaired in place, not made anew.
    if (damage == QLatin1String("rows"))
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM company")).toString(), kept);
}

// While backups are started and killed over and over, a watcher looks at the
// backup's name without pause: it must always find a complete copy there.
void TestCrashSafety::killedBackupKeepsThePreviousOne()
{
    test::TestFolder folder;
    QString out;
    QVERIFY2(runAdmin(folder.path(), {QStringLiteral("demo"), QString::number(kDemoSamples)}, &out) == 0,
             qPrintable(out));
    const QString dir = folder.path() + QStringLiteral("BAK");
    const QString backup = dir + QStringLiteral("/sldb.mdb");
    const QStringList args{QStringLiteral("backup"), dir};
    QVERIFY2(runAdmin(folder.path(), args, &out) == 0, qPrintable(out));
    QCOMPARE(productCount(backup), qint64(kDemoSamples));
    const qint64 size = QFileInfo(backup).size();

    std::atomic<bool> stop{false};
    std::atomic<qint64> looks{0}, missing{0}, otherSize{0};
    const QByteArray name = QFile::encodeName(backup);
    std::thread watcher([&] {
        while (!stop) {
            struct stat st {};
            if (::stat(name.constData(), &st) != 0) ++missing;
            else if (st.st_size != size) ++otherSize;
            ++looks;
        }
    });
    auto stopWatcher = qScopeGuard([&] {
        stop = true;
        watcher.join();
    });
    // Measured while the watcher runs, as the killed backups will; these
    // backups replace the copy too, under the watcher's eyes.
    const qint64 backupUs = medianRunTime([&] { return folder.path(); }, args);
    QVERIFY2(backupUs > 0, "backup did not succeed");

    int finishedFirst = 0, cutInCopy = 0;
    for (int round = 0; round < kKillRounds; ++round) {
        // A half-written copy of an earlier round may stay; it is not counted twice.
        QFile::remove(backup + QStringLiteral(".tmp"));
        const qint64 delay = qint64(rng().bounded(double(backupUs) * 1.5));
        if (runAndKill(folder.path(), args, delay)) ++finishedFirst;
        if (QFileInfo::exists(backup + QStringLiteral(".tmp"))) ++cutInCopy;
        const QString where = QStringLiteral("round %1, kill after %2 µs").arg(round).arg(delay);
        QVERIFY2(QFileInfo::exists(backup), qPrintable(where + ": no backup left"));
        try {
            QVERIFY2(productCount(backup) == kDemoSamples, qPrintable(where + ": the backup is not complete"));
        } catch (const Error &e) {
            QFAIL(qPrintable(where + ": the backup does not open: " + e.message()));
        }
    }
    stopWatcher.dismiss();
    stop = true;
    watcher.join();

    qInfo("backup takes %lld µs; %d kills: %d with the new copy half-written, %d after the backup had finished; "
          "the watcher looked %lld times, %lld without a complete copy there",
          backupUs, kKillRounds, cutInCopy, finishedFirst, qint64(looks), qint64(missing + otherSize));
    QCOMPARE(qint64(missing), qint64(0));
    QCOMPARE(qint64(otherSize), qint64(0));
    QVERIFY(looks > 0);
}

// Another program (the engine's own shell, as another machine would) commits
// transactions that raise two counters together, while the works folder is
// copied again and again. The counters sit far apart in the file, so a copy
// of bytes taken during a commit could show one raised and not the other. Every copy must show them equal, and never older than the copy
// before it.
void TestCrashSafety::copyDuringWritesIsConsistent()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty()) QSKIP("the sqlcipher shell is not installed");

    test::TestFolder folder;
    QString out;
    QVERIFY2(runAdmin(folder.path(), {QStringLiteral("init")}, &out) == 0, qPrintable(out));
    {
        // The outlist counter moves to a page written after eight megabytes of
        // ballast, far from the bjlist counter: a copy of bytes spends a
        // while between the two.
        Database db;
        db.open(databasePath(), kKey);
        Transaction tx(db);
        const QVariant intno = db.scalar(QStringLiteral("SELECT intno FROM nextno WHERE tablename='outlist'"));
        db.execNative(QStringLiteral("DELETE FROM nextno WHERE tablename='outlist'"));
        db.execNative(QStringLiteral("CREATE TABLE ballast (b BLOB)"));
        for (int i = 0; i < 256; ++i) db.execNative(QStringLiteral("INSERT INTO ballast VALUES (randomblob(32768))"));
        for (int i = 0; i < 400; ++i)
            db.execNative(QStringLiteral("INSERT INTO nextno (tablename) VALUES (:t)"),
                          {{"t", QStringLiteral("pad%1").arg(i, 4, 10, QChar('0'))}});
        db.execNative(QStringLiteral("INSERT INTO nextno (tablename, intno) VALUES ('outlist', :i)"), {{"i", intno}});
        tx.commit();
    }

    // A thousand transactions, read two hundred times over: far more than the
    // copies give the writer time for; it is killed when they are done.
    const QString chunk = folder.path() + QStringLiteral("writer-chunk.sql");
    const QString script = folder.path() + QStringLiteral("writer.sql");
    {
        QFile f(chunk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QTextStream s(&f);
        for (int i = 0; i < 1000; ++i)
            s << "BEGIN IMMEDIATE; "
                 "UPDATE nextno SET fieldx1=CAST(coalesce(fieldx1,0)+1 AS TEXT) WHERE tablename='bjlist'; "
                 "UPDATE nextno SET fieldx1=CAST(coalesce(fieldx1,0)+1 AS TEXT) WHERE tablename='outlist'; "
                 "COMMIT;\n";
    }
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QTextStream s(&f);
        // The writer waits for a copy to finish rather than failing, and
        // stops at the first error so that it never commits half a pair.
        s << "PRAGMA key='" << QString(kKey).replace('\'', QStringLiteral("''")) << "';\n"
          << "PRAGMA cipher_page_size=" << kFilePageSize << ";\n"
          << ".timeout 10000\n.bail on\nPRAGMA synchronous=OFF;\n";
        for (int i = 0; i < 200; ++i) s << ".read \"" << chunk << "\"\n";
    }
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.setStandardInputFile(script);
    writer.start(shell, {databasePath()});
    QVERIFY(writer.waitForStarted());
    auto stopWriter = qScopeGuard([&] {
        writer.kill();
        writer.waitForFinished();
    });
    auto writerStarted = [&] {
        try {
            return readCounters(databasePath()).first > 0;
        } catch (const Error &) {
            return false;
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(writerStarted() || writer.state() == QProcess::NotRunning, 60000);
    QVERIFY2(writer.state() == QProcess::Running || writer.exitCode() == 0, writer.readAll().constData());

    QList<qint64> seen;
    qint64 previous = 0;
    for (int i = 0; i < kCopies; ++i) {
        const QString target = folder.path() + QStringLiteral("COPY%1").arg(i % 3);
        const QString copy = target + QStringLiteral("/sldb.mdb");
        const QString what = QStringLiteral("copy %1").arg(i);
        try {
            QCOMPARE(CopyWorksFolder(worksFolder(), target, kKey), 1);
        } catch (const Error &e) {
            QFAIL(qPrintable(what + QStringLiteral(" failed: ") + e.message()));
        }
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sldb.mdb"});

        QString integrity;
        Counters c;
        try {
            c = readCounters(copy, &integrity);
        } catch (const Error &e) {
            QFAIL(qPrintable(what + QStringLiteral(" does not open: ") + e.message()));
        }
        QVERIFY2(integrity == QLatin1String("ok"), qPrintable(what + ": " + integrity));
        QVERIFY2(c.first == c.second, qPrintable(what + QStringLiteral(" holds half a transaction: %1 / %2")
                                                        .arg(c.first).arg(c.second)));
        QVERIFY2(c.first >= previous, qPrintable(what + QStringLiteral(" is older than the one before it")));
        previous = c.first;
        seen << c.first;
        // The check's own lock file, so that the next copy into this folder
        // is judged by what the copy alone wrote.
        QFile::remove(copy + QStringLiteral(".lck"));
    }

    const bool writerDone = writer.state() == QProcess::NotRunning;
    if (writerDone) QVERIFY2(writer.exitCode() == 0, writer.readAll().constData());
    // A writer killed in the middle of a transaction: the next reader rolls
    // it back, and the pair is still equal.
    stopWriter.dismiss();
    writer.kill();
    writer.waitForFinished();
    QString integrity;
    const Counters last = readCounters(databasePath(), &integrity);
    QCOMPARE(integrity, QStringLiteral("ok"));
    QCOMPARE(last.first, last.second);
    const int during = int(std::count_if(seen.begin(), seen.end(), [&](qint64 v) { return v > 0 && v < last.first; }));
    qInfo("%d copies while the writer committed %lld transactions%s; %d copies taken during writing",
          kCopies, last.first, writerDone ? " (all of its script, too few)" : "", during);
    QVERIFY2(during > 0, "no copy was taken while the writer ran; the copies showed nothing");
}

void TestCrashSafety::filesArePrivate_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");  // in the program folder
    QTest::addColumn<int>("mode");

    QTest::newRow("init: works folder") << "init" << "works" << 0700;
    QTest::newRow("init: database") << "init" << "works/sldb.mdb" << 0600;
    QTest::newRow("backup: new folder") << "backup" << "BAK" << 0700;
    QTest::newRow("backup: copy") << "backup" << "BAK/sldb.mdb" << 0600;
    QTest::newRow("backup over a world-readable old copy") << "backup over" << "BAK/sldb.mdb" << 0600;
    QTest::newRow("works copy: target folder") << "copy" << "COPY" << 0700;
    QTest::newRow("works copy: database") << "copy" << "COPY/sldb.mdb" << 0600;
}

// With no umask to help: whatever is made must set its own mode.
void TestCrashSafety::filesArePrivate()
{
    QFETCH(QString, how);
    QFETCH(QString, file);
    QFETCH(int, mode);
    const mode_t oldMask = ::umask(0);
    auto restore = qScopeGuard([&] { ::umask(oldMask); });
    test::TestFolder folder;

    QString out;
    QVERIFY2(runAdmin(folder.path(), {QStringLiteral("init")}, &out) == 0, qPrintable(out));
    const QString bak = folder.path() + QStringLiteral("BAK");
    if (how == QLatin1String("backup over")) {
        QVERIFY(QDir().mkpath(bak));
        QFile old(bak + QStringLiteral("/sldb.mdb"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);
    }
    if (how.startsWith(QLatin1String("backup")))
        QVERIFY2(runAdmin(folder.path(), {QStringLiteral("backup"), bak}, &out) == 0, qPrintable(out));
    if (how == QLatin1String("copy"))
        QCOMPARE(CopyWorksFolder(worksFolder(), folder.path() + QStringLiteral("COPY"), kKey), 1);

    QCOMPARE(QString::number(fileMode(folder.path() + file), 8), QString::number(mode, 8));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
