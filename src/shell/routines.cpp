/*
 * Implements the shell's small routines: a recursive folder copy driven by a per-file choice of
 * how to copy, the e-mail check, a JPEG shrink through libjpeg-turbo, and database compaction that
 * reports its own failure. CopyDir and CopyWorksFolder both run copyTree. They differ only in the
 * function that sorts each file into plain copy, engine snapshot or skip, and in the key handed to
 * snapshotDatabase. JResize decodes, scales with QImage and encodes, and a small owner frees each
 * libjpeg-turbo handle.
 */
#include "routines.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <turbojpeg.h>

#include <functional>
#include <memory>

namespace sl {

// ---------------------------------------------------------------- CopyDir

namespace {
// Builds child paths without doubling a separator: "/bak/" with "x" and "/bak" with "x" both give
// "/bak/x".
QString joined(const QString &folder, const QString &name)
{
    // A folder given with its trailing separator takes the name directly.
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + '/' + name;
}
} // namespace

namespace {

// How copyTree treats one entry that is not a real folder; the caller's function makes the choice
// for each file.
enum class CopyKind { Plain, Database, Skip };

// The engine's own lock and journal files, and the half-written files of
// copies, are never copied.
bool engineScratch(const QString &name)
{
    for (const char *suffix : {".lck", "-journal", "-wal", "-shm", ".tmp", ".part"})
        if (name.endsWith(QLatin1String(suffix))) return true;
    return name.contains(QLatin1String(".mdb.new-"));
}

// Copies one folder level and recurses into real subfolders. Failures of files and of subfolders
// are gathered and thrown together as one FileOpenError after every entry was tried, so one bad
// file never stops the rest. A subfolder's whole message becomes one line of its parent's list.
void copyTree(const QString &source, const QString &target, const std::function<CopyKind(const QFileInfo &)> &kind,
              const QString &key)
{
    const QFileInfo src(source);
    if (!src.isDir() || !src.isReadable() || !src.isExecutable())
        throw FileOpenError(QStringLiteral("无法进入文件夹 %1").arg(QDir::toNativeSeparators(source)));
    // The target is created before any entry is read, so an empty source still leaves an empty
    // target folder.
    if (!makePrivateFolder(target))
        throw FileOpenError(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(target)));

    // Hidden and system entries are included so that the copy is complete. Sorting by name makes
    // the copy order, and the order of the failure list, repeatable.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList failed;
    for (const QFileInfo &e : entries) {
        const QString from = joined(source, e.fileName());
        const QString to = joined(target, e.fileName());
        // A symbolic link to a folder is not followed; it goes to kind like a file.
        if (e.isDir() && !e.isSymLink()) {
            try {
                copyTree(from, to, kind, key);
            } catch (const FileOpenError &err) {
                failed << err.message();
            }
            continue;
        }
        switch (kind(e)) {
        case CopyKind::Skip: break;
        case CopyKind::Database:
            try {
                // Snapshot errors are caught as Error, so one bad database is listed with its
                // reason in brackets and the walk goes on.
                snapshotDatabase(from, key, to);
            } catch (const Error &err) {
                failed << QDir::toNativeSeparators(from) + QStringLiteral("（") + err.message() + QStringLiteral("）");
            }
            break;
        case CopyKind::Plain: {
            // The copy is written beside the old file and renamed over it
            // when complete and on disk, so a failed or interrupted copy
            // never costs the previous backup. The other files are still
            // copied; the failure is reported at the end.
            const QString part = to + QStringLiteral(".part");
            // Removes a part file left by an earlier interrupted run, because QFile::copy fails
            // when its target already exists.
            QFile::remove(part);
            if (!QFile::copy(from, part) || !replaceFile(part, to)) {
                QFile::remove(part);
                failed << QDir::toNativeSeparators(from);
            }
            break;
        }
        }
    }
    if (!failed.isEmpty())
        throw FileOpenError(QStringLiteral("以下文件未能复制到 %1：\n%2")
                                .arg(QDir::toNativeSeparators(target), failed.join('\n')));
}

} // namespace

int CopyDir(const QString &source, const QString &target)
{
    // An empty source leaves the target untouched and returns 0.
    if (source.isEmpty()) return 0;
    // Every file, database or not, is copied byte for byte. The empty key is never used because no
    // entry is sorted as Database.
    copyTree(source, target, [](const QFileInfo &) { return CopyKind::Plain; }, QString());
    return 1;
}

int CopyWorksFolder(const QString &source, const QString &target, const QString &key)
{
    if (source.isEmpty()) return 0;
    copyTree(source, target,
             [](const QFileInfo &f) {
                 // The scratch test comes first, so a journal beside a database is skipped rather
                 // than snapshotted. The suffix test ignores case, so "Data.MDB" also counts as a
                 // database.
                 if (engineScratch(f.fileName())) return CopyKind::Skip;
                 return f.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 ? CopyKind::Database
                                                                                        : CopyKind::Plain;
             },
             key);
    return 1;
}

// ---------------------------------------------------------------- IsEMail

bool IsEMail(const QString &text)
{
    const int at = text.indexOf(QChar(64));
    // indexOf gives -1 when the character is missing and 0 when the text starts with it; both
    // cases fail.
    if (at <= 0) return false;
    const QString rest = text.mid(at + 1);
    const int dot = rest.indexOf('.');
    // The dot needs at least one character on each side within rest. For a rest of "b.c", dot is 1
    // and the size is 3, and 1 < 2 holds; "b." gives dot 1 and size 2, and 1 < 1 fails.
    return dot >= 1 && dot < rest.size() - 1;
}

// ---------------------------------------------------------------- JResize

namespace {
// Owns a libjpeg-turbo handle, so every throw below still destroys it.
struct TjHandle {
    tjhandle h;
    explicit TjHandle(tjhandle handle) : h(handle) {}
    ~TjHandle() { if (h) tjDestroy(h); }
};
} // namespace

bool JResize(const QString &source, const QString &target, int width, int height, int quality)
{
    // Checked before any file is opened, so a bad size never touches the disk.
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("图片尺寸无效: %1 x %2").arg(width).arg(height));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileOpenError(QStringLiteral("无法打开图片文件 %1").arg(QDir::toNativeSeparators(source)));
    const QByteArray jpeg = in.readAll();
    in.close();

    TjHandle dec(tjInitDecompress());
    if (!dec.h) throw Error(QStringLiteral("JPEG 解码器无法启动"));
    int w0 = 0, h0 = 0, subsamp = 0, colorspace = 0;
    // Reads only the header to learn the stored size w0 x h0 before any pixel buffer is made.
    if (tjDecompressHeader3(dec.h, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &w0, &h0, &subsamp, &colorspace)
        != 0)
        throw Error(QStringLiteral("不是有效的 JPEG 图片: %1 (%2)")
                        .arg(QDir::toNativeSeparators(source), QString::fromUtf8(tjGetErrorStr2(dec.h))));

    // The decoder scales only by M/8; take the smallest factor that still
    // gives at least the wanted size, and finish with a smooth scale.
    int nf = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&nf);
    int dw = w0, dh = h0;
    // For example, a 4000 x 3000 picture is wanted at 800 x 600. The factor 2/8 gives 1000 x 750,
    // still large enough, while 1/8 gives 500 x 375 and is rejected, so the decoder outputs 1000 x
    // 750. A picture smaller than wanted keeps its stored size, because factors above 1 only
    // enlarge the area and are never taken.
    for (int i = 0; i < nf; ++i) {
        const int sw = TJSCALED(w0, factors[i]);
        const int sh = TJSCALED(h0, factors[i]);
        if (sw >= width && sh >= height && sw * sh < dw * dh) {
            dw = sw;
            dh = sh;
        }
    }
    QImage decoded(dw, dh, QImage::Format_RGB888);
    // Decodes straight into the QImage buffer. Its bytesPerLine is passed as the pitch because
    // QImage rows can be padded beyond dw * 3 bytes.
    if (tjDecompress2(dec.h, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), decoded.bits(), dw,
                      int(decoded.bytesPerLine()), dh, TJPF_RGB, TJFLAG_ACCURATEDCT)
        != 0)
        throw Error(QStringLiteral("JPEG 图片解码失败: %1 (%2)")
                        .arg(QDir::toNativeSeparators(source), QString::fromUtf8(tjGetErrorStr2(dec.h))));

    // Ignoring the aspect ratio gives exactly width x height. The result is converted back to
    // RGB888 because tjCompress2 reads it as packed TJPF_RGB rows with this pitch.
    QImage scaled = decoded.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB888);

    TjHandle enc(tjInitCompress());
    if (!enc.h) throw Error(QStringLiteral("JPEG 编码器无法启动"));
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // Quality outside 1..100 is clamped: 0 becomes 1 and 150 becomes 100.
    const int q = qBound(1, quality, 100);
    if (tjCompress2(enc.h, scaled.constBits(), width, int(scaled.bytesPerLine()), height, TJPF_RGB,
                    &out, &outSize, TJSAMP_420, q, TJFLAG_ACCURATEDCT)
        != 0) {
        if (out) tjFree(out);
        throw Error(QStringLiteral("JPEG 图片编码失败 (%1)").arg(QString::fromUtf8(tjGetErrorStr2(enc.h))));
    }
    // From here the encoded buffer is freed on every path, including the write failure below.
    std::unique_ptr<unsigned char, void (*)(unsigned char *)> guard(out, [](unsigned char *p) { tjFree(p); });

    // QSaveFile writes to a temporary file and replaces target only on commit, so a failed write
    // leaves the previous target file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(out), qint64(outSize)) != qint64(outSize)
        || !file.commit())
        throw FileOpenError(QStringLiteral("无法写入图片文件 %1").arg(QDir::toNativeSeparators(target)));
    return true;
}

// ---------------------------------------------------------------- CompactDb

bool CompactDb(const QString &path, const QString &key)
{
    bool ok = false;
    try {
        // Any exception from the engine counts as a plain failure, so CompactDb never throws and
        // always reports through the message below.
        ok = compactDatabase(path, key);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        MessageService::instance().message(
            QStringLiteral("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。"),
            QStringLiteral("提示"), MsgIcon::Error, MsgButtons::Ok);
    return ok;
}

} // namespace sl
