#pragma once
// Small routines used all over the program: the folder copy of backups, the
// e-mail address check, the picture shrinking of the sample editor and the
// database compaction with its message.
#include <QString>

namespace sl {

// Copies the folder tree source into target (created with its parents when
// missing). Files of the same name in the target are replaced, other files
// of the target stay, each replaced in one rename once the new copy is
// complete and on disk. Returns 0 when source is empty, 1 otherwise. A source
// folder that cannot be entered throws FileOpenError; so does a file that
// cannot be copied (after all others were, the old target file kept).
int CopyDir(const QString &source, const QString &target);
// The backup copy of the works folder: as CopyDir, but each database file
// (*.mdb) is copied through the engine with key, a consistent snapshot even
// while another machine writes, and the engine's lock, journal and temporary
// files are left out.
int CopyWorksFolder(const QString &source, const QString &target, const QString &key);

// At least one character before the first '@', at least one between it and
// the next '.', and at least one after that '.'.
bool IsEMail(const QString &text);

// Loads the JPEG source, scales it smoothly to exactly width x height and
// stores it as a JPEG of the given quality (1..100) in target, replacing it.
// Throws FileOpenError when a file cannot be read or written and Error when
// the source is not a readable JPEG picture. Returns true.
bool JResize(const QString &source, const QString &target, int width, int height, int quality);

// Compacts the database file in place. On failure shows "压缩数据库失败" /
// "原因：可能此数据库正在被其他程序打开。" and returns false; never throws.
// The caller releases the file first.
bool CompactDb(const QString &path, const QString &key);

} // namespace sl
