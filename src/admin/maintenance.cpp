/*
 * Checks, replaces, compacts, backs up and restores the program's database, and clears or tidies
 * its rows. Every change to a working or backup file first goes to a copy beside it under another
 * name (.incoming, .compact, .new, .part). That copy is checked with checkDatabaseFile or
 * checkServerDump and only then renamed over the target, so a failure leaves the target as it was.
 * copyAsItIs or snapshotDatabase make the copy, requireSound checks it and deletes it on failure,
 * and putInPlace keeps the old file as .prev until the rename has succeeded. Replacement and
 * compaction run only while ExclusiveFileHold holds the target.
 */
#include "maintenance.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/numbering.h"
#include "data/pgserver.h"
#include "data/tfrdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <unistd.h>

namespace sl::maintenance {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Lists the names of requiredTables() absent from have, in requiredTables() order and joined with
// ", ". With only "opcrl" and "nextno" absent the result is "opcrl, nextno"; it is empty when none
// is missing.
QString missingTables(const QStringList &have)
{
    QStringList missing;
    for (const QString &t : requiredTables())
        if (!have.contains(t)) missing << t;
    return missing.join(QStringLiteral(", "));
}

// The lock file a check leaves beside a file it opened; removed unless some
// connection made it before (it may hold it now).
class LockFileTidy {
public:
    explicit LockFileTidy(const QString &path)
        : m_lock(path + QStringLiteral(".lck")), m_existed(QFileInfo::exists(m_lock)) {}
    ~LockFileTidy()
    {
        if (!m_existed) QFile::remove(m_lock);
    }

private:
    QString m_lock;
    // Read at construction, before the check opens the file, so a lock file made by the check
    // itself is told apart from one that was already there.
    bool m_existed;
};

// Deletes a file together with its journal and lock file, so a later file under the same name
// never meets a stale journal that the engine would roll into it.
void removeWithJournal(const QString &file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(file + QStringLiteral(".lck"));
}

// Copies a file as it is, with the journal a crash may have left beside it
// (the engine rolls it back when the copy is first opened), readable by its
// owner only.
void copyAsItIs(const QString &source, const QString &copy)
{
    // Without this, a journal left from an earlier copy of this name would be applied to the new
    // copy when it is first opened.
    removeWithJournal(copy);
    if (!QFile::copy(source, copy)) {
        QFile::remove(copy);
        throw FileOpenError(QStringLiteral("无法复制 %1 到 %2").arg(native(source), native(copy)));
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString journal = source + QStringLiteral("-journal");
    // A missing or empty journal has size 0 and is not copied. When the journal copy fails, the
    // whole copy is discarded, since the file alone may not be complete.
    if (QFileInfo(journal).size() > 0 && !QFile::copy(journal, copy + QStringLiteral("-journal"))) {
        removeWithJournal(copy);
        throw FileOpenError(QStringLiteral("无法复制 %1").arg(native(journal)));
    }
}

// Deletes the copy with its journal before throwing, so a copy that failed the check can never be
// put in place; what is prefixed to the reason.
void requireSound(const QString &copy, const QString &key, const QString &what)
{
    const QString problem = checkDatabaseFile(copy, key);
    if (problem.isEmpty()) return;
    removeWithJournal(copy);
    throw Error(what + problem);
}

// Renames the checked copy over target. The previous file is kept under
// target + ".prev" (with the journal that belongs to it) until the new one
// is in place, so at every moment one complete database is there.
void putInPlace(const QString &copy, const QString &target)
{
    const QString prev = target + QStringLiteral(".prev");
    const QString journal = target + QStringLiteral("-journal");
    const QString prevJournal = prev + QStringLiteral("-journal");
    QFile::remove(prev);
    QFile::remove(prevJournal);
    bool movedJournal = false;
    // A hard link keeps the old file as .prev without copying its data, and a full copy is used
    // when linking fails. If neither works, target is untouched and the copy is discarded.
    if (QFileInfo::exists(target)) {
        const bool kept = ::link(QFile::encodeName(target).constData(), QFile::encodeName(prev).constData()) == 0
                          || QFile::copy(target, prev);
        if (!kept) {
            removeWithJournal(copy);
            throw FileOpenError(QStringLiteral("无法保留原数据库文件的备份：%1").arg(native(prev)));
        }
        // A journal beside target belongs to the old file: it must never be
        // applied to the new one.
        if (QFileInfo::exists(journal)) movedJournal = QFile::rename(journal, prevJournal);
    }
    // On failure, the old journal goes back beside target and .prev is dropped, leaving target
    // with the journal that belongs to it.
    if (!replaceFile(copy, target)) {
        if (movedJournal) QFile::rename(prevJournal, journal);
        QFile::remove(prev);
        removeWithJournal(copy);
        throw FileOpenError(QStringLiteral("无法用新文件替换 %1").arg(native(target)));
    }
    // Once the copy has been renamed, its name no longer exists, so its lock file and the .prev
    // pair are not needed.
    QFile::remove(copy + QStringLiteral(".lck"));
    QFile::remove(prev);
    QFile::remove(prevJournal);
}

} // namespace

QStringList requiredTables()
{
    return {QStringLiteral("config"),   QStringLiteral("company"),  QStringLiteral("opcrl"),
            QStringLiteral("nextno"),   QStringLiteral("product"),  QStringLiteral("provider"),
            QStringLiteral("customer"), QStringLiteral("employee"), QStringLiteral("cproduct"),
            QStringLiteral("bjlist"),   QStringLiteral("bjdetail"), QStringLiteral("planlist"),
            QStringLiteral("plandetail"), QStringLiteral("outlist"), QStringLiteral("outdetail")};
}

QString checkDatabaseFile(const QString &path, const QString &key)
{
    const QFileInfo info(path);
    if (!info.isFile()) return QStringLiteral("文件不存在：%1").arg(native(path));
    if (info.size() == 0) return QStringLiteral("文件是空的：%1").arg(native(path));
    // Declared before db, so it is destroyed after db has closed the file, and a lock file made by
    // the open can then be removed.
    LockFileTidy tidy(path);
    try {
        Database db;
        db.open(path, key, false);
        const QString integrity = db.integrityCheck();
        // Only the first three lines of a failing integrity report are shown.
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("文件已损坏：%1\n（%2）").arg(native(path), integrity.section('\n', 0, 2));
        QStringList have;
        for (const QString &t : requiredTables())
            if (db.hasTable(t)) have << t;
        const QString missing = missingTables(have);
        if (!missing.isEmpty())
            return QStringLiteral("不是本系统的数据库：%1\n（缺少表 %2）").arg(native(path), missing);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

QString checkServerDump(const QString &file)
{
    try {
        // dumpTableNames gives the tables the dump holds; a read failure is returned as its
        // message.
        const QString missing = missingTables(dumpTableNames(file));
        if (!missing.isEmpty())
            return QStringLiteral("不是本系统的数据库备份：%1\n（缺少表 %2）").arg(native(file), missing);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

bool sameFile(const QString &a, const QString &b)
{
    // When both files exist, their canonical paths are compared, which resolves links and "."
    // parts. Otherwise the cleaned absolute paths are compared as text, so "db/../sldb.mdb" and
    // "sldb.mdb" match.
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

void replaceDatabaseFile(const QString &source, const QString &target, const QString &key, SourceKind kind)
{
    if (!QFileInfo(source).isFile()) throw FileOpenError(QStringLiteral("文件不存在：%1").arg(native(source)));
    // Refused before any file is touched or locked.
    if (sameFile(source, target))
        throw Error(QStringLiteral("%1 就是正在使用的数据库文件，不能用它替换自己。").arg(native(source)));
    // The hold lasts until the function returns, covering the copy, the check and the rename, so
    // no connection opens target between the check and the replacement.
    ExclusiveFileHold hold(target);
    if (!hold.held())
        throw LockError(QStringLiteral("数据库正被其他程序或其他电脑上的本系统打开，不能替换。\n"
                                       "请先退出其他电脑上的本系统后再试。"));
    const QString copy = target + QStringLiteral(".incoming");
    removeWithJournal(copy);
    // A live source is read through snapshotDatabase, so rows another machine is writing arrive
    // consistent. An idle one is copied byte for byte with its journal.
    if (kind == SourceKind::Live) {
        try {
            snapshotDatabase(source, key, copy);
        } catch (const Error &e) {
            removeWithJournal(copy);
            throw Error(QStringLiteral("无法读取 %1：\n%2").arg(native(source), e.message()));
        }
    } else {
        copyAsItIs(source, copy);
    }
    requireSound(copy, key, QStringLiteral("复制来的数据库没有通过检查：\n"));
    putInPlace(copy, target);
}

void compactDatabaseFile(const QString &target, const QString &key)
{
    ExclusiveFileHold hold(target);
    if (!hold.held()) throw LockError(QStringLiteral("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。"));
    // Compaction works on a copy: a damaged file is never rewritten, and
    // the working file changes only when the compacted copy is sound.
    const QString copy = target + QStringLiteral(".compact");
    copyAsItIs(target, copy);
    // Checked before compaction as well, so a damaged file is reported as damaged rather than as a
    // failed compaction.
    requireSound(copy, key, QStringLiteral("压缩数据库失败\n原因："));
    QString why;
    if (!compactDatabase(copy, key, &why)) {
        removeWithJournal(copy);
        // When compactDatabase gives no reason, the generic message is used.
        throw Error(why.isEmpty() ? QStringLiteral("压缩数据库失败") : why);
    }
    requireSound(copy, key, QStringLiteral("压缩数据库失败\n原因："));
    putInPlace(copy, target);
}

QString backupFileIn(const QString &folder, bool server)
{
    const QString name = server ? QStringLiteral("sldb.dump") : QStringLiteral("sldb.mdb");
    // An existing trailing slash or backslash is kept: "D:\bk\" gives "D:\bk\sldb.mdb", and "/bk"
    // gives "/bk/sldb.mdb".
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + '/' + name;
}

void backupDatabase(const QString &location, const QString &key, const QString &backupFile)
{
    // The new backup is made and checked under another name; only a sound
    // one takes the place of an older backup.
    const QString fresh = backupFile + QStringLiteral(".new");
    removeWithJournal(fresh);
    try {
        if (isServerLocation(location)) {
            dumpServerDatabase(location, fresh);
            const QString problem = checkServerDump(fresh);
            if (!problem.isEmpty()) throw Error(problem);
        } else {
            snapshotDatabase(location, key, fresh);
            const QString problem = checkDatabaseFile(fresh, key);
            if (!problem.isEmpty()) throw Error(problem);
        }
    } catch (...) {
        removeWithJournal(fresh);
        throw;
    }
    // Removed before the rename, because the .new name stops existing afterwards.
    QFile::remove(fresh + QStringLiteral(".lck"));
    if (!replaceFile(fresh, backupFile)) {
        QFile::remove(fresh);
        throw FileOpenError(QStringLiteral("无法写入文件：%1").arg(native(backupFile)));
    }
}

void restoreDatabase(const QString &backupFile, const QString &location, const QString &key)
{
    // A file database is restored from the backup as an idle source; the hold on the working file
    // and the checks come from replaceDatabaseFile.
    if (!isServerLocation(location)) {
        replaceDatabaseFile(backupFile, location, key, SourceKind::Idle);
        return;
    }
    if (!QFileInfo(backupFile).isFile()) throw FileOpenError(QStringLiteral("文件不存在：%1").arg(native(backupFile)));
    // The dump is checked before the server database is touched.
    const QString problem = checkServerDump(backupFile);
    if (!problem.isEmpty()) throw Error(problem);
    restoreServerDatabase(location, backupFile);
}

void whileReleased(Tfrdm &dm, const std::function<void()> &work)
{
    dm.releaseFile();
    // The exception is held rather than let through, so retakeFile runs on every path before the
    // exception is rethrown.
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    dm.retakeFile();
    if (failure) std::rethrow_exception(failure);
}

bool completedWhileReleased(Tfrdm &dm, const std::function<void()> &work, QString *why)
{
    bool done = false;
    // Only Error is turned into *why, so why must be non-null whenever work can throw Error. Any
    // other exception passes out through whileReleased after the file is taken back.
    whileReleased(dm, [&] {
        try {
            work();
            done = true;
        } catch (const Error &e) {
            *why = e.message();
        }
    });
    return done;
}

void tidyRows(Database &db)
{
    Transaction tx(db);
    // Detail lines are deleted when either the product name or the key is empty; the other tables
    // lose only rows with an empty key.
    for (const char *table : {"bjdetail", "plandetail", "outdetail"})
        db.exec(QStringLiteral("delete from %1\nWHERE spmc='' or intno=''").arg(QLatin1String(table)));
    for (const char *table : {"bjlist", "planlist", "outlist", "product", "cproduct", "provider", "customer", "employee"})
        db.exec(QStringLiteral("delete from %1\nWHERE intno=''").arg(QLatin1String(table)));
    // commit is reached only when every delete succeeded.
    tx.commit();
}

void clearDocuments(Database &db, const QDate &sequenceDate)
{
    Transaction tx(db);
    for (const char *table : {"bjlist", "bjdetail", "outlist", "outdetail", "planlist", "plandetail"})
        db.exec(QStringLiteral("delete from ") + QLatin1String(table));
    // The sequence reset runs inside the same transaction as the deletes.
    numbering::resetSequence(db, sequenceDate);
    tx.commit();
}

// Going sixty days back decides the year: 2024-02-15 gives 2023-12-17, so "2023", and 2024-03-01
// gives 2024-01-01, so "2024".
QString yearlyFolderName(const QDate &today) { return QString::number(today.addDays(-60).year()); }

QStringList programFiles()
{
    const QString folder = executableFolder();
    return {folder + QStringLiteral("sltrades"), folder + QStringLiteral("sltrades-admin")};
}

bool copyProgramFiles(const QStringList &files, const QString &folder)
{
    // An empty list counts as failure, not success.
    if (files.isEmpty()) return false;
    bool ok = true;
    for (const QString &file : files) {
        const QFileInfo from(file);
        // A missing file makes the result false, but the remaining files are still copied.
        if (!from.isFile()) {
            ok = false;
            continue;
        }
        const QString to = QDir(folder).filePath(from.fileName());
        const QString part = to + QStringLiteral(".part");
        QFile::remove(part);
        // Each file is first written as .part and then swapped in by replaceFile, so an existing
        // program file is never left half-copied.
        if (!QFile::copy(file, part) || !replaceFile(part, to)) {
            QFile::remove(part);
            ok = false;
        }
    }
    return ok;
}

QString frontDeskFile(const QString &toppath)
{
    // Surrounding spaces are dropped, so " /srv/sl " becomes "/srv/sl/sldb.mdb"; a blank setting
    // gives an empty path.
    const QString folder = toppath.trimmed();
    if (folder.isEmpty()) return {};
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + QStringLiteral("sldb.mdb");
    return folder + QStringLiteral("/sldb.mdb");
}

} // namespace sl::maintenance
