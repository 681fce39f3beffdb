#pragma once
// Data maintenance without windows: checking a database file, putting a
// checked copy in place of the working file, compaction through such a copy,
// backups and restores (a file copy, or pg_dump / pg_restore on the server),
// clearing the documents at initialisation and year-end, the rows tidying
// removes, the yearly folder and the front desk's database file.
#include "data/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace sl {

class Tfrdm;

namespace maintenance {

// The tables every database of this program has: a file or dump without
// them is not one of ours, whatever it holds.
QStringList requiredTables();

// Opens the file with the key (never creating it), runs the full integrity
// check and looks for the required tables. "" when the file is sound, else
// what is wrong, as the user reads it.
QString checkDatabaseFile(const QString &path, const QString &key);
// The same for a server backup (a pg_dump in custom format).
QString checkServerDump(const QString &file);

// How the source of a replacement is read: a file nobody uses (a backup) is
// copied as it is; a file another machine may be writing (the front desk's)
// through the engine's consistent snapshot.
enum class SourceKind { Idle, Live };

// Puts a copy of source in place of the working database file target. The
// copy is made beside target and checked (key, integrity, tables); then,
// while no connection anywhere has target open, it is renamed over target.
// The previous file stays beside it as target + ".prev" until the new one is
// in place. Throws Error with the reason when anything fails; target is
// then as it was. The caller has released the file.
void replaceDatabaseFile(const QString &source, const QString &target, const QString &key, SourceKind kind);

// Compacts the working file the same way: a copy beside it is compacted,
// checked and renamed over it. Throws LockError while another connection
// has the file open, Error when the file or its copy is not sound; the file
// is then as it was. The caller has released the file.
void compactDatabaseFile(const QString &target, const QString &key);

// The backup file of a folder: folder + "sldb.mdb", or "sldb.dump" for a
// server database.
QString backupFileIn(const QString &folder, bool server);
// Writes a consistent copy of the database at location (file or server)
// into backupFile and checks it. Throws Error; an older backup of that name
// is replaced only by a complete copy.
void backupDatabase(const QString &location, const QString &key, const QString &backupFile);
// Puts the backup back: the checked file in place of the working file, or
// the dump into the server database in one transaction. Throws Error; the
// database is then as it was.
void restoreDatabase(const QString &backupFile, const QString &location, const QString &key);

// Releases the data module's file, runs work and takes the file back, also
// when work throws (its exception is passed on afterwards).
void whileReleased(Tfrdm &dm, const std::function<void()> &work);
// The same for a copy the user asked for and is told about: whether work
// completed; when it threw an Error, false with the Error's text in *why.
bool completedWhileReleased(Tfrdm &dm, const std::function<void()> &work, QString *why);

// The deletes of tidying: lines without a product name or key, and headers,
// samples, partners and history rows without a key. One transaction.
void tidyRows(Database &db);
// Deletes every quotation, order and shipment with their lines and restarts
// the document numbers at the yymm of sequenceDate, in one transaction:
// when any step fails, nothing is changed.
void clearDocuments(Database &db, const QDate &sequenceDate);

// The yearly backup's folder name: the four-digit year of the date 60 days
// before today (January and February count to the year just ended).
QString yearlyFolderName(const QDate &today);
// The program files the yearly backup keeps: the program and its tool from
// the folder of the running program.
QStringList programFiles();
// Copies the files into folder, each replacing a file of the same name only
// when complete. False when one is missing or cannot be copied.
bool copyProgramFiles(const QStringList &files, const QString &folder);

// The front desk's database file from the setting toppath (trimmed); a
// folder given without its trailing separator works as well.
QString frontDeskFile(const QString &toppath);
// Whether two paths name the same file.
bool sameFile(const QString &a, const QString &b);

} // namespace maintenance
} // namespace sl
