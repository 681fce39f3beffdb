#pragma once
// Durable file replacement and private modes for the program's own files
// (database, its copies and backups, settings): readable by their owner only.
#include <QString>

namespace sl {

// fsync of a file / of the folder that holds its name.
bool syncFile(const QString &file);
bool syncFolderOf(const QString &file);
// Puts a complete file in place of target: syncs it, renames it over target
// in one step (at every moment either the old or the new file is there) and
// syncs the folder. False (and tmp removed) when it could not.
bool replaceFile(const QString &tmp, const QString &target);
// Creates an empty file with mode 0600 unless it exists.
void createPrivateFile(const QString &file);
// Creates the folder (and its parents) with mode 0700 where they are new.
bool makePrivateFolder(const QString &folder);

} // namespace sl
