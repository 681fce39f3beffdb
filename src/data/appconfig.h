#pragma once
// Where the program's files live and the few settings that cannot live in the
// database itself (its key, the preset administrator password).
#include <QString>

namespace sl {

// The program folder, where the data lives, with a trailing '/': the folder a
// test or tool gave setProgramFolder(), else dataFolderFor(executableFolder()).
QString programFolder();
// Lets tests and tools point the program at another folder.
void setProgramFolder(const QString &folder);

// Where the data of a program run from `executable` lives:
// - the folder named by the environment variable SLTRADES_HOME;
// - for an installed program (isInstalledProgram), [data] folder of the
//   office-wide settings file, else the user's data folder
//   ($XDG_DATA_HOME or ~/.local/share) + "sltrades/";
// - otherwise the executable's own folder.
QString dataFolderFor(const QString &executable);
// An installed program sits in <prefix>/bin beside <prefix>/share/sltrades,
// or in a folder its user may not write to; its data never goes beside it.
bool isInstalledProgram(const QString &executable);
// The office-wide settings file of installed programs,
// /etc/sltrades/sltrades.ini: [data] folder (a leading "~" is the user's home
// folder) and [database] engine / connection. Everyone may read it, so the
// database key and passwords are never taken from it.
QString systemSettingsFile();
// Lets tests use another file; empty goes back to the real one.
void setSystemSettingsFile(const QString &file);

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

// Settings file in the data folder: programFolder() + "sltrades.ini".
// Keys: database/key, admin/presetPassword. Environment overrides:
// SLTRADES_DB_KEY, SLTRADES_PRESET_PASSWORD. An installed program falls back
// on systemSettingsFile() for database/engine and database/connection only.
QString databaseKey();
QString presetAdminPassword();

} // namespace sl
