#pragma once
// The rules of the batch data conversion without widgets: the statement
// built from the typed lines, the access code that guards the window, the
// copy of the database written before anything is changed, and the copy of
// all rows of one table into another in one transaction.
#include <QString>
#include <QStringList>

namespace sl {
class Database;
class TableSource;
}

namespace sl::admin {

// The typed lines in order without the empty or blank ones, each as typed,
// joined by line breaks. A colon is kept as it is (never a parameter).
QString statementFromLines(const QStringList &lines);
// True when the text holds more than one statement: a ";" outside quotes
// with more text after it. Only the first would run, so such a text is
// refused rather than run in part.
bool severalStatements(const QString &sql);

// The access code an office has until it sets its own.
inline const QString kDefaultDataAccessCode = QStringLiteral("sltrades2010");
// The access code: the environment variable SLTRADES_DATA_ACCESS_CODE, or
// [admin] dataAccessCode of sltrades.ini, or kDefaultDataAccessCode when
// neither sets one.
QString dataAccessCode();
// Whether the typed answer, trimmed, is the access code.
bool accessCodeAccepted(const QString &typed);

// Writes a copy of the open database to programFolder() + "BAK/" under a
// name with the date and time ("sldb-20240315-093012.mdb"; a server
// database as a pg_dump file ".dump") and returns its path. Throws an
// sl::Error when the copy could not be written; then nothing may be changed.
// Of the copies of that base name only the newest keptChangeCopies()
// stay; older ones are removed.
QString backupBeforeChange(Database &db, const QString &baseName = QStringLiteral("sldb"));
// How many copies before a change are kept: [admin] keptChangeCopies of
// sltrades.ini, 10 when not set (at least 1).
int keptChangeCopies();
// Removes all but the newest `keep` copies named baseName-<date>-<time>...
// in `folder`; returns how many were removed.
int pruneChangeCopies(const QString &folder, const QString &baseName, int keep);

// The tables of db the administrator can pick: the program's own tables that
// the database has, in the schema's order.
QStringList copyableTables(Database &db);
// Empty when name is a plain table name that db has, else why not.
QString tableRefusal(Database &db, const QString &name);

// Appends every row of sourceTable (in source) to targetTable (in target):
// the columns both tables have, matched by name; columns only the target has
// take their defaults. One transaction on the target: when any row fails,
// no row is added. Returns the number of rows copied. Throws DbError.
int copyTableRows(Database &source, const QString &sourceTable, Database &target, const QString &targetTable);

// The same from a table of another kind of file (an old Jet file): the
// columns both have, matched by name regardless of case, each value
// converted to the target column's type (texts cut to its width, OLE and
// binary columns left out). One transaction. *notes says what was cut or
// left out. Throws DbError (nothing added) or Error.
int copySourceTableRows(TableSource &source, const QString &sourceTable, Database &target, const QString &targetTable,
                        QString *notes);

} // namespace sl::admin
