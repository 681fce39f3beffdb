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

// programFolder() + "works/sldb.mdb"
QString databasePath();
QString worksFolder();

// Settings file beside the program: programFolder() + "sltrades.ini".
// Keys: database/key, admin/presetPassword. Environment overrides:
// SLTRADES_DB_KEY, SLTRADES_PRESET_PASSWORD.
QString databaseKey();
QString presetAdminPassword();

} // namespace sl
