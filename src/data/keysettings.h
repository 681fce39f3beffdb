#pragma once
// Changing the database key: the file is re-encrypted and sltrades.ini is
// rewritten in an order that never leaves a database whose key nobody has;
// and the message shown when a file does not open with the current key.
#include <QDateTime>
#include <QString>

namespace sl {

// Sets [database] key in programFolder() + "sltrades.ini" and stamps
// [database] rekeyed with the current UTC time. Every other line of the file
// is kept. The file is replaced in one step by a new one readable by its
// owner only. Throws FileOpenError when the file cannot be written, or when
// sltrades.ini.new is left over from a change that did not finish (it may
// hold the key the database has now, so it is never overwritten).
void writeDatabaseKeySetting(const QString &newKey);

// Re-encrypts the file with newKey and checks that a second connection opens
// it with newKey. Throws DbError (LockError while another program has the
// file open) without ever naming a key; the file then still has oldKey.
// Refuses an empty key, a key with control characters and newKey == oldKey
// before touching anything.
void rekeyDatabase(const QString &path, const QString &oldKey, const QString &newKey);

// What the office runs: rekeys databasePath() from databaseKey() to newKey
// and then puts the new sltrades.ini in place. The new settings file is
// prepared first, so if the re-encryption fails it is simply dropped and
// nothing has changed.
void changeDatabaseKey(const QString &newKey);

// A key change stopped after the file was re-encrypted and before the new
// settings were put in place leaves the file on the key of
// sltrades.ini.new. When the file at path does not open with the current
// key but opens with that one, the new settings take the place of
// sltrades.ini and true is returned; otherwise nothing changes.
bool finishInterruptedKeyChange(const QString &path);
// What a left-over sltrades.ini.new means for the file at path, for the
// admin tool's check; empty when there is none.
QString interruptedKeyChangeState(const QString &path);

// True when SLTRADES_DB_KEY decides the key, so sltrades.ini is not read for it.
bool databaseKeyFromEnvironment();

// When the key was last changed ([database] rekeyed), invalid if never.
QDateTime databaseRekeyedAt();

// The message for a file that does not open with the current key: not a
// database of this program at all, most likely made before the key was
// changed, or simply the wrong key. Names the file, never a key.
QString describeUnopenableDatabase(const QString &path);

} // namespace sl
