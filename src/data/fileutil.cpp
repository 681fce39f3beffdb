/*
 * POSIX helpers that flush a file or folder to disk and create owner-only files and folders;
 * replaceFile chains syncFile, rename and syncFolderOf.
 */
#include "fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {

namespace {
bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool syncFile(const QString &file) { return syncPath(file, O_RDONLY); }

bool syncFolderOf(const QString &file) { return syncPath(QFileInfo(file).absolutePath(), O_RDONLY | O_DIRECTORY); }

bool replaceFile(const QString &tmp, const QString &target)
{
    // On any failure tmp is deleted and target is left as it was; a failed folder sync after the
    // rename is ignored.
    if (!syncFile(tmp)
        || std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    syncFolderOf(target);
    return true;
}

void createPrivateFile(const QString &file)
{
    // O_EXCL makes open fail on an existing file, leaving it untouched; the umask may narrow 0600
    // further.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

bool makePrivateFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makePrivateFolder(parent)) return false;
    // Recursion ends at the root, whose parent is itself; a folder another process created
    // meanwhile still counts as success.
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

} // namespace sl
