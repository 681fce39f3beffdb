#pragma once
// Where a server database is and what is done to it as a whole: the text
// that names it (a location), its copies through pg_dump / pg_restore, its
// tidying, and making and dropping databases (tests and the admin tool).
//
// A location is what Database::open() takes in place of a file path:
//   postgresql://user@host:5432/dbname   a libpq connection URI
//   pg:host=server dbname=sltrades       "pg:" + libpq keyword/value settings
//   pg:service=sltrades                  a service of pg_service.conf
// A password never belongs in a location: libpq takes it from ~/.pgpass or
// PGPASSWORD, so it is not in the settings file, the process list or a message.
#include <QString>
#include <QStringList>

namespace sl {

bool isServerLocation(const QString &location);
// The libpq connection string of a location ("" for all-default settings).
QString serverConnInfo(const QString &location);
// A location built from the settings' connection text (URI, keyword/value
// settings or a bare service name).
QString serverLocationFrom(const QString &connection);
// Throws DbError when the settings are not valid libpq settings or carry a
// password; says which.
void checkServerLocation(const QString &location);
// For messages: user@host:port/dbname or service=name; never a password.
QString displayLocation(const QString &location);
// The same location naming another database on the same server.
QString withDatabaseName(const QString &location, const QString &dbname);
// The database name a location names (as libpq would take it), "" if unset.
QString serverDatabaseName(const QString &location);

// pg_dump of the whole database in custom format into file, through a
// temporary name that replaces file only when the dump is complete.
void dumpServerDatabase(const QString &location, const QString &file);
// pg_restore of such a dump into the database, replacing its tables, in one
// transaction: when it fails, the database is as it was.
void restoreServerDatabase(const QString &location, const QString &file);
// VACUUM (ANALYZE) of the database. Other users may keep working meanwhile.
void tidyServerDatabase(const QString &location);
// The tables a custom-format dump holds (pg_restore --list), lower case.
// Throws DbError when the file is not such a dump.
QStringList dumpTableNames(const QString &file);

// CREATE DATABASE / DROP DATABASE ... WITH (FORCE) through the server's
// maintenance database (the location's server, database "postgres" unless
// the location names another one to connect through). Names are plain
// identifiers only.
void createServerDatabase(const QString &location, const QString &dbname);
void dropServerDatabase(const QString &location, const QString &dbname);

// Path of a PostgreSQL client program (pg_dump, pg_restore), "" if missing.
QString postgresTool(const QString &name);

// Shown where an operation exists only for the embedded file.
QString frontDeskCopyNotApplicable();

} // namespace sl
