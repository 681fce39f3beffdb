/*
 * Keeps sample pictures as JPG files named after a sample's trimmed company code, inside an
 * optional category subfolder, in a local folder beside the program and a host folder taken from
 * the settings. Every picture path is built by picturePath, which returns empty for a code or
 * category that pathRefusal rejects; callers treat that empty path as "no picture". New files are
 * written under a random .part name in the target's folder before they replace the target.
 * pictureToShow prefers the local copy and fetches from the host when needed, while pictureOnSave
 * either resizes a newly chosen file or renames the existing pictures in both folders. Batch
 * import and export count their successes and collect one problem line per failing sample instead
 * of stopping.
 */
#include "picturestore.h"

#include "samplecodes.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "shell/routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace sl::catalogue {

namespace {

const QString kHostNotSet = QStringLiteral("没有设置主机图片位置,请到系统设置选项进行设置！");
const QString kHostCopyFailed = QStringLiteral("无法从主机复制图片,可能主机图片位置不对或网络不稳定靠造成！");
const QString kStoreFailed = QStringLiteral("保存图片失败，请检查选择图片、公司编号及系统设置中的图片\n"
                                            "保存位置是否正确,图片属性是否为非只读.");
const QString kMoveFailed = QStringLiteral("保存图片失败，请检查选择图片、公司编号及系统设置中的图片\n"
                                           "保存位置是否正确,图片属性是否为只读.");

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Failures carry false and the message; the functions below return a default-built result on
// success.
PictureResult failed(const QString &message) { return {false, message}; }

// The folder of a picture file, made when missing. Picture folders are shared
// between users and machines, so they get the ordinary modes.
bool makeFolderOf(const QString &file, QString *why)
{
    // absolutePath gives the parent folder, category subfolder included; mkpath creates every
    // missing level.
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
    *why = QStringLiteral("无法建立文件夹 %1").arg(native(folder));
    return false;
}

// A temporary name beside target that nobody else uses: the picture grid's
// workers and the windows may fetch the same picture at the same time.
QString partName(const QString &target)
{
    // generate64 in base 36 is at most 13 characters, giving for example A12.jpg.<number>.part in
    // the same folder as A12.jpg.
    return target + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 36)
           + QStringLiteral(".part");
}

// Copies source to target through a temporary name, renamed over target once
// complete and on disk: a picture is never half there.
bool copyThroughTemporary(const QString &source, const QString &target)
{
    const QString part = partName(target);
    // A failed copy may leave a partial file, so the temporary name is removed; the target itself
    // has not been touched.
    if (!QFile::copy(source, part)) {
        QFile::remove(part);
        return false;
    }
    return replaceFile(part, target);
}

// Renames from to to unless to exists. The old name stays until the new one
// is in place.
bool renameNoReplace(const QString &from, const QString &to, QString *why)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    // With RENAME_NOREPLACE the kernel fails with EEXIST instead of overwriting a picture that
    // already has the new name.
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(to);
        return true;
    }
    // errno is saved at once because the existence checks and calls below may change it before the
    // message uses it.
    const int err = errno;
    if (err == EEXIST) {
        *why = QStringLiteral("图片文件 %1 已存在，原图片 %2 未改名").arg(native(to), native(from));
        return false;
    }
    // File systems without the no-replace rename (some network shares): the
    // target was checked to be missing just before.
    if ((err == EINVAL || err == ENOSYS || err == ENOTSUP) && !QFileInfo::exists(to)
        && std::rename(f.constData(), t.constData()) == 0) {
        syncFolderOf(to);
        return true;
    }
    // Another device: copy, and remove the old file only once the copy is in
    // place.
    if (err == EXDEV && !QFileInfo::exists(to) && copyThroughTemporary(from, to)) {
        QFile::remove(from);
        return true;
    }
    *why = QStringLiteral("无法把 %1 改名为 %2（%3）")
               .arg(native(from), native(to), QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

// Moves the picture inside one folder. Empty when done or nothing to do,
// else why not.
QString moveIn(const QString &folder, const QString &oldCode, const QString &oldCategory, const QString &newCode,
               const QString &newCategory)
{
    // An unusable old code, or an old picture that is not there, leaves nothing to rename, and
    // that counts as success.
    const QString from = picturePath(folder, oldCode, oldCategory);
    if (from.isEmpty() || !QFileInfo::exists(from)) return {};
    const QString to = picturePath(folder, newCode, newCategory);
    // For an unusable new name, the reason given prefers the code's refusal, then the category's,
    // and otherwise blames an empty code.
    if (to.isEmpty()) {
        const QString refusal = pathRefusal(PathField::CompanyCode, newCode);
        const QString categoryRefusal = pathRefusal(PathField::CategoryNumber, newCategory);
        return QStringLiteral("原图片 %1 未改名：%2")
            .arg(native(from), !refusal.isEmpty()           ? refusal
                                   : !categoryRefusal.isEmpty() ? categoryRefusal
                                                                : QStringLiteral("公司编号为空。"));
    }
    if (to == from) return {};
    QString why;
    // The new category folder is made before the rename, which refuses to overwrite an existing
    // picture.
    if (!makeFolderOf(to, &why) || !renameNoReplace(from, to, &why)) return why;
    return {};
}

bool sameFolder(const QString &a, const QString &b)
{
    // Canonical paths resolve links and ".."; a missing folder gives an empty path, which never
    // counts as the same folder.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString localPictureFolder() { return programFolder() + QStringLiteral("picture/"); }

PictureFolders pictureFolders(const QString &picpath)
{
    PictureFolders f;
    f.local = localPictureFolder();
    // Backslashes become slashes before the checks; a trimmed "/srv/pics" becomes the host folder
    // "/srv/pics/".
    QString host = picpath.trimmed();
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (host.isEmpty()) {
        f.hostProblem = kHostNotSet;
    } else if (QDir::isRelativePath(host)) {
        f.hostProblem = QStringLiteral("主机图片位置“%1”不是本机的完整路径,请到系统设置选项进行设置！").arg(picpath.trimmed());
    } else {
        f.host = host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
    }
    return f;
}

QString pictureFileName(const QString &companyCode, const QString &categoryNumber)
{
    const QString code = companyCode.trimmed();
    const QString category = categoryNumber.trimmed();
    if (code.isEmpty() || !pathRefusal(PathField::CompanyCode, code).isEmpty()
        || !pathRefusal(PathField::CategoryNumber, category).isEmpty())
        return {};
    // Code " A12 " with category "3" gives "3/A12.jpg"; an empty category puts "A12.jpg" straight
    // in the folder.
    return (category.isEmpty() ? QString() : category + QLatin1Char('/')) + code + QStringLiteral(".jpg");
}

QString picturePath(const QString &folder, const QString &companyCode, const QString &categoryNumber)
{
    const QString name = pictureFileName(companyCode, categoryNumber);
    if (folder.isEmpty() || name.isEmpty()) return {};
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString path = base + name;
    // The name holds no separator but the category's and no "..", so the
    // file is inside the folder; checked once more all the same.
    if (!QDir::cleanPath(path).startsWith(QDir::cleanPath(base) + QLatin1Char('/'))) return {};
    return path;
}

ShownPicture pictureToShow(const PictureFolders &folders, const QString &companyCode, const QString &categoryNumber)
{
    // An unusable code gives no path at all, so neither folder is tried and no message is
    // returned.
    const QString local = picturePath(folders.local, companyCode, categoryNumber);
    if (local.isEmpty()) return {};
    if (QFileInfo(local).isFile()) return {local, {}};
    const QString host = picturePath(folders.host, companyCode, categoryNumber);
    if (host.isEmpty() || !QFileInfo(host).isFile()) return {};
    QString why;
    // A picture fetched from the host is kept in the local folder, so the next call finds it there
    // without the host.
    if (!makeFolderOf(local, &why) || !copyThroughTemporary(host, local)) return {{}, kHostCopyFailed};
    return {local, {}};
}

QString placeholderPicture()
{
    // The placeholder is 1.jpg beside the program; empty when that file is absent.
    const QString path = programFolder() + QStringLiteral("1.jpg");
    return QFileInfo(path).isFile() ? path : QString();
}

QString chosenPictureRefusal(const QString &file)
{
    // Only the last three characters are compared, whatever their case: "a.jpg" and "A.JPG" pass,
    // "a.jpeg" does not.
    if (file.right(3).toUpper() == QLatin1String("JPG")) return {};
    return file + QStringLiteral("文件不是JPG格式图片,请转为JPG格式");
}

QString makeReplaceable(const QString &folder, const QString &companyCode, const QString &categoryNumber)
{
    const QString path = picturePath(folder, companyCode, categoryNumber);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // The mode, not access(): the owner's write bit is what the file shows.
    if (!info.isFile() || (info.permissions() & QFileDevice::WriteOwner)) return {};
    // Only the owner's write bit is added and the other bits stay; a missing or already writable
    // file needs nothing.
    if (QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner)) return {};
    return QStringLiteral("图片文件为只读无法替换.");
}

PictureResult storePicture(const QString &folder, const QString &chosenFile, const QString &companyCode,
                           const QString &categoryNumber, int width, int height, int quality)
{
    const QString target = picturePath(folder, companyCode, categoryNumber);
    if (target.isEmpty()) {
        // The reasons are tried in order: a missing folder first, then the code's refusal, then
        // the category's, and last an empty code.
        const QString why = folder.isEmpty() ? kHostNotSet
                            : !pathRefusal(PathField::CompanyCode, companyCode).isEmpty()
                                ? pathRefusal(PathField::CompanyCode, companyCode)
                            : !pathRefusal(PathField::CategoryNumber, categoryNumber).isEmpty()
                                ? pathRefusal(PathField::CategoryNumber, categoryNumber)
                                : QStringLiteral("公司编号为空。");
        return failed(kStoreFailed + QLatin1Char('\n') + why);
    }
    // Sizes outside 1..kMaxPictureSide are refused before any folder is made or file touched.
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        return failed(kStoreFailed + QStringLiteral("\n图片尺寸无效: %1 x %2").arg(width).arg(height));
    QString why;
    if (!makeFolderOf(target, &why)) return failed(kStoreFailed + QLatin1Char('\n') + why);
    try {
        // JResize writes a temporary file beside the target and renames it
        // over the old picture once complete.
        JResize(chosenFile, target, width, height, qBound(30, quality, 100));
    } catch (const Error &e) {
        // JResize reports failure by throwing Error, which becomes a failed result with the store
        // message first.
        return failed(kStoreFailed + QLatin1Char('\n') + e.message());
    }
    return {};
}

PictureResult movePicture(const PictureFolders &folders, const QString &oldCode, const QString &oldCategory,
                          const QString &newCode, const QString &newCategory)
{
    // Names are compared after trimming, so " A1" to "A1" is no change; two unusable codes both
    // give empty names and also move nothing.
    if (pictureFileName(oldCode, oldCategory) == pictureFileName(newCode, newCategory)) return {};
    QStringList problems;
    QString hostNote;
    // The local folder is done first, and a failure there is recorded while the host is still
    // tried.
    if (const QString why = moveIn(folders.local, oldCode, oldCategory, newCode, newCategory); !why.isEmpty())
        problems << why;
    if (!folders.hasHost()) {
        // Without a host folder the local rename still stands, but the result fails with a note
        // that the host pictures kept their names.
        hostNote = (folders.hostProblem.isEmpty() ? kHostNotSet : folders.hostProblem)
            + QStringLiteral("\n主机上的图片未改名。");
    } else if (!sameFolder(folders.local, folders.host)) {
        if (!QFileInfo(folders.host).isDir())
            problems << QStringLiteral("无法进入主机图片位置 %1，主机上的图片未改名。").arg(native(folders.host));
        else if (const QString why = moveIn(folders.host, oldCode, oldCategory, newCode, newCategory); !why.isEmpty())
            problems << why;
    }
    if (problems.isEmpty() && hostNote.isEmpty()) return {};
    QStringList message;
    // Rename problems follow kMoveFailed; the host note comes last on its own lines.
    if (!problems.isEmpty()) message << kMoveFailed << problems;
    if (!hostNote.isEmpty()) message << hostNote;
    return failed(message.join(QLatin1Char('\n')));
}

PictureResult pictureOnSave(const PictureFolders &folders, const PictureSave &save)
{
    // A newly chosen file is resized into editorFolder under the new code and category; the old
    // picture is neither renamed nor removed here.
    if (!save.chosenFile.isEmpty())
        return storePicture(save.editorFolder, save.chosenFile, save.newCode, save.newCategory, save.width,
                            save.height, save.quality);
    return movePicture(folders, save.oldCode, save.oldCategory, save.newCode, save.newCategory);
}

PictureResult savePictureCopy(const QString &shownFile, const QString &target)
{
    if (shownFile.isEmpty() || !QFileInfo(shownFile).isFile())
        return failed(QStringLiteral("没有可以另存的图片。"));
    if (target.isEmpty()) return failed(QStringLiteral("没有选择图片另存的位置。"));
    // Saving onto the shown file itself succeeds without copying.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(shownFile).absoluteFilePath()) return {};
    if (!copyThroughTemporary(shownFile, target))
        return failed(QStringLiteral("图片另存失败，无法写入 %1").arg(native(target)));
    return {};
}

namespace {

// Puts a copy of source at target through a temporary name in the target's
// folder. An old file at target is replaced, unless it is read-only (the
// owner's write bit): the user protected it. The copy is made writable, so
// a picture taken from a read-only card can be replaced later.
bool copyReplacing(const QString &source, const QString &target, QString *why)
{
    const QFileInfo old(target);
    if (old.exists() && !old.isFile()) {
        *why = QStringLiteral("%1 不是文件").arg(native(target));
        return false;
    }
    // An existing read-only file is reported and left as it is, unlike makeReplaceable, which adds
    // the write bit.
    if (old.isFile() && !(old.permissions() & QFileDevice::WriteOwner)) {
        *why = QStringLiteral("图片文件 %1 为只读").arg(native(target));
        return false;
    }
    const QString part = partName(target);
    if (!QFile::copy(source, part)) {
        QFile::remove(part);
        *why = QStringLiteral("无法把 %1 复制到 %2").arg(native(source), native(target));
        return false;
    }
    // The copy gets owner read and write before it takes the target's place.
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!replaceFile(part, target)) {
        *why = QStringLiteral("无法写入 %1").arg(native(target));
        return false;
    }
    return true;
}

// Why a stored code or category cannot name a picture (empty when it can).
QString nameRefusal(const SamplePictureName &s)
{
    // The code's refusal is checked before the category's and an empty code last, so the message
    // names the first problem found.
    if (const QString r = pathRefusal(PathField::CompanyCode, s.code); !r.isEmpty()) return r;
    if (const QString r = pathRefusal(PathField::CategoryNumber, s.category); !r.isEmpty()) return r;
    if (s.code.trimmed().isEmpty()) return QStringLiteral("公司编号为空。");
    return {};
}

} // namespace

PictureBatch importPictures(const QString &localFolder, const QStringList &files,
                            const QList<SamplePictureName> &samples)
{
    PictureBatch batch;
    // Files and samples are paired by index, and extras in the longer list are skipped: 5 files
    // and 3 samples import at most 3.
    const qsizetype pairs = qMin(files.size(), samples.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        const SamplePictureName &s = samples[i];
        if (const QString refusal = nameRefusal(s); !refusal.isEmpty()) {
            batch.problems << QStringLiteral("样品“%1”没有导入图片 %2：%3")
                                  .arg(s.code.trimmed(), native(files[i]), refusal);
            continue;
        }
        const QString target = picturePath(localFolder, s.code, s.category);
        QString why;
        if (target.isEmpty()) why = QStringLiteral("没有本机图片位置。");
        // why is filled by whichever step fails, so the problem line says whether the folder or
        // the copy went wrong.
        if (why.isEmpty() && makeFolderOf(target, &why) && copyReplacing(files[i], target, &why)) {
            ++batch.done;
            continue;
        }
        batch.problems << kStoreFailed + QLatin1Char('\n') + why;
    }
    return batch;
}

QString importFileRefusal(const QString &file)
{
    const QString tail = file.right(3).toUpper();
    if (tail == QLatin1String("JPG") || tail == QLatin1String("BMP") || file.right(5).toUpper() == QLatin1String(".JPEG"))
        return {};
    // The message shows the last three characters, so "x.png" gives "PNG" followed by the refusal.
    return tail + QStringLiteral("不是JPG或BMP图片");
}

PictureBatch exportPictures(const QString &localFolder, const QList<SamplePictureName> &samples,
                            const QString &targetFolder)
{
    PictureBatch batch;
    const QString folder = targetFolder.endsWith(QLatin1Char('/')) ? targetFolder : targetFolder + QLatin1Char('/');
    for (const SamplePictureName &s : samples) {
        // A sample without a code is skipped silently, while a refused name is reported.
        if (s.code.trimmed().isEmpty()) continue; // no code, no picture
        if (const QString refusal = nameRefusal(s); !refusal.isEmpty()) {
            batch.problems << QStringLiteral("样品“%1”的图片没有导出：%2").arg(s.code.trimmed(), refusal);
            continue;
        }
        const QString source = picturePath(localFolder, s.code, s.category);
        // A sample without a local picture is skipped and not counted.
        if (source.isEmpty() || !QFileInfo(source).isFile()) continue;
        // The exported name keeps no category folder: category "3" with code "A12" exports as
        // A12.jpg in the target folder.
        const QString target = folder + s.code.trimmed() + QStringLiteral(".jpg");
        // Exporting into the local folder for a picture without a category means source and target
        // coincide, which counts as done without copying.
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
            ++batch.done;
            continue;
        }
        QString why;
        if (copyReplacing(source, target, &why))
            ++batch.done;
        else
            batch.problems << QStringLiteral("图片导出错误！") + QLatin1Char('\n') + why;
    }
    return batch;
}

QImage readPictureAt(const QString &file, const QSize &size)
{
    if (file.isEmpty() || size.width() < 1 || size.height() < 1) return {};
    QImageReader reader(file);
    // The format is read from the content, not the file name, so a BMP saved under a .jpg name
    // still reads.
    reader.setDecideFormatFromContent(true);
    // When the reader knows the size it decodes straight at the requested size; otherwise the full
    // image is scaled after reading.
    if (reader.size().isValid()) reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The result always has exactly the requested size, without keeping its proportions.
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSize fitInto(const QSize &picture, const QSize &box)
{
    // qint64 keeps the cross products below from overflowing int.
    const qint64 w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0 || box.width() <= 0 || box.height() <= 0) return {};
    // w / h < box w / box h, compared without rounding.
    if (w * box.height() < qint64(box.width()) * h)
        return {qMax(1, qRound(double(box.height()) * double(w) / double(h))), box.height()};
    return {box.width(), qMax(1, qRound(double(box.width()) * double(h) / double(w)))};
}

QSize zoomed(const QSize &current, Zoom step)
{
    // Each step is 10%: 100x80 zooms in to 110x88 and out to 90x72.
    const double factor = step == Zoom::In ? 1.1 : 0.9;
    const QSize next(qMax(1, qRound(current.width() * factor)), qMax(1, qRound(current.height() * factor)));
    // A step past kMaxPictureSide on either side leaves the size unchanged; zooming out never goes
    // below 1.
    if (next.width() > kMaxPictureSide || next.height() > kMaxPictureSide) return current;
    return next;
}

} // namespace sl::catalogue
