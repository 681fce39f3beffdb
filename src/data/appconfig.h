#pragma once
// Where the program's files live and the few settings that cannot live in the
// database itself (its key, the preset administrator password).
#include <QString>

namespace sl {

// The program folder, with a trailing '/'. It is the folder of the executable
// unless the environment variable SLTRADES_HOME names another one.
QString programFolder();
// Lets tests and tools point the program at another folder.
void setProgramFolder(const QString &folder);

// The folder of the running executable, with a trailing '/'.
QString executableFolder();
// Where the program's own read-only files are (the factory templates in
// report0/, the user guide in help/), in the order they are searched: the
// folder a test or tool gave setProgramFolder(), the executable's folder,
// and <prefix>/share/sltrades/ for an executable installed in <prefix>/bin.
// SLTRADES_HOME moves only the data, never these.
QStringList resourceFolders(const QString &executable = executableFolder());
// The first of resourceFolders() that holds `relative`, joined with it; the
// executable's folder + relative when none does.
QString resourcePath(const QString &relative, const QString &executable = executableFolder());

// Where the database is: programFolder() + "works/sldb.mdb", or, with
// [database] engine=postgresql in sltrades.ini, the server location made from
// [database] connection: a libpq URI (postgresql://user@host/dbname),
// keyword/value settings (host=... dbname=...) or a pg_service.conf service
// name; empty means libpq's own defaults (PGHOST, PGDATABASE...). The
// password is never read from the settings file (see pgserver.h).
// Environment overrides: SLTRADES_DB_ENGINE, SLTRADES_DB_CONNECTION.
QString databasePath();
// The embedded file, whatever the engine.
QString databaseFilePath();
// True when the settings choose the database server.
bool databaseIsServer();
QString worksFolder();

// Settings file beside the program: programFolder() + "sltrades.ini".
// Keys: database/key, admin/presetPassword. Environment overrides:
// SLTRADES_DB_KEY, SLTRADES_PRESET_PASSWORD.
QString databaseKey();
QString presetAdminPassword();

} // namespace sl
