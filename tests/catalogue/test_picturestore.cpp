// The picture store: file names and folders, the copy from the host folder,
// storing a chosen picture at an exact size and quality, renaming pictures
// when a sample's code or category changes, saving a copy, and the sizes of
// the picture panels.
#include "catalogue/picturestore.h"

#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <turbojpeg.h>

#include "testjpeg.h"

#include <memory>

namespace cat = sl::catalogue;

namespace {

// Expected opening of every message from a refused store and from a failed copy during import. The
// tests check that a message starts with it followed by a newline, then look for the reason
// further on.
const QString kStoreFailed = QStringLiteral("保存图片失败，请检查选择图片、公司编号及系统设置中的图片\n"
                                            "保存位置是否正确,图片属性是否为非只读.");
// Expected opening of a refused rename in movePicture. It differs from kStoreFailed only in the
// clause about the read-only attribute, so a check for one of them does not accept the other.
const QString kMoveFailed = QStringLiteral("保存图片失败，请检查选择图片、公司编号及系统设置中的图片\n"
                                           "保存位置是否正确,图片属性是否为只读.");

// Creates any missing parent folders first, so callers can write "03/SL-1.jpg" under a folder that
// has no "03" yet. A failed open makes QVERIFY2 return from this helper only: the calling test
// records the failure but keeps running its own lines.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// A missing or unreadable file reads as an empty array, the same as an empty file, so a comparison
// against non-empty content also catches a file that is not there.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray makeJpeg(int w, int h) { return sl::test::gradientJpeg(w, h); }

// Reads only the JPEG header through TurboJPEG and decodes no pixels. Data that is not a JPEG
// gives an invalid QSize, which never equals a requested size, so a store that wrote something
// else fails the comparison.
QSize jpegSize(const QByteArray &jpeg)
{
    tjhandle h = tjInitDecompress();
    int w = 0, hh = 0, sub = 0, cs = 0;
    const int rc = tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                       static_cast<unsigned long>(jpeg.size()), &w, &hh, &sub, &cs);
    tjDestroy(h);
    return rc == 0 ? QSize(w, hh) : QSize();
}

// The qualities whose standard luminance table the file's first
// quantisation table equals (libjpeg scales one table by the quality).
QList<int> jpegQualities(const QByteArray &jpeg)
{
    // Listed in natural row order, with 16 as the first entry. At quality 70 (scale 60) the first
    // stored value must therefore be (16*60+50)/100 = 10.
    static const int natural[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // The file stores its table in zig-zag order, so stored byte i is compared with
    // natural[zigzag[i]]. For example, stored byte 2 holds natural[8], the first entry of the
    // second row.
    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // Takes the first DQT marker (0xFF 0xDB) in the data. Two length bytes follow the marker, then
    // one byte with the precision in its high nibble and the table id in its low nibble, then the
    // 64 values; hence the offset of 5.
    const int dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    // Each of these gives an empty list, which holds no quality and so fails the caller's check:
    // no marker, a table cut short by the end of the data, or 16-bit precision (a non-zero high
    // nibble).
    if (dqt < 0 || dqt + 5 + 64 > jpeg.size() || (uchar(jpeg.at(dqt + 4)) & 0xF0) != 0) return {};
    const uchar *table = reinterpret_cast<const uchar *>(jpeg.constData()) + dqt + 5;
    QList<int> found;
    // Every quality from 1 to 100 is tried, because more than one quality may scale to the same
    // clamped table. The caller only asks that the expected quality is among those found.
    for (int q = 1; q <= 100; ++q) {
        // Below 50 the scale is 5000/q, so q = 30 gives 166. From 50 up it is 200 - 2q, so q = 70
        // gives 60 and q = 100 gives 0. Each entry is then (value*scale+50)/100 kept within
        // 1..255, which turns every entry into 1 at q = 100.
        const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
        bool same = true;
        for (int i = 0; i < 64 && same; ++i)
            same = table[i] == qBound(1, (natural[zigzag[i]] * scale + 50) / 100, 255);
        if (same) found << q;
    }
    return found;
}

// Relative names of the files under folder, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    // A folder that does not exist lists as empty. An empty subfolder contributes no names, so
    // only files show up in these comparisons.
    QDir dir(folder);
    // Lists files and directories together, sorted by name. Dot entries are left out so the
    // recursion never climbs back up.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        // A subfolder adds its own files prefixed with its name and '/'. This gives names such as
        // 03/SL-1.jpg, in the same form as pictureFileName returns.
        if (e.isDir())
            for (const QString &n : filesUnder(e.filePath())) names << e.fileName() + '/' + n;
        else
            names << e.fileName();
    }
    // Sorted again because prefixed subfolder names mix with plain file names. A QCOMPARE against
    // a literal list then does not depend on listing order.
    names.sort();
    return names;
}

// "name=content" of every file under folder, sorted: one comparison shows
// which files are where, with what, and that no half copy is left.
QStringList contentsUnder(const QString &folder)
{
    QStringList out;
    // folder + n is plain concatenation, so folder must end with a separator, as local(), host()
    // and the export folder do. Contents are decoded as UTF-8, which matches how the tests write
    // them.
    for (const QString &n : filesUnder(folder)) out << n + '=' + QString::fromUtf8(readFile(folder + n));
    return out;
}

// "code|category" rows of a table as samples.
QList<cat::SamplePictureName> samplesOf(const QStringList &rows)
{
    QList<cat::SamplePictureName> out;
    // section('|', 1) takes everything after the first bar. "SL-2|" therefore gives an empty
    // category, and a row with no bar gives the whole row as code with an empty category.
    for (const QString &r : rows) out.append({r.section('|', 0, 0), r.section('|', 1)});
    return out;
}

void makeReadOnly(const QString &path)
{
    // Sets only the read bits, so owner, group and others all lose write permission. The import
    // and export tests use this to make replacing a file fail.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

// Each slot is a data-driven test. The _data slot lists the rows, and the slot with the same name
// fetches one row, builds files under the temporary program and host folders, calls one catalogue
// function, and checks both its result and what is left on disk.
class TestPictureStore : public QObject {
    Q_OBJECT
    std::unique_ptr<sl::test::TestFolder> program;
    // Stands for the host's shared picture folder. It is a separate temporary folder, so host
    // files can be listed apart from local ones.
    std::unique_ptr<QTemporaryDir> hostDir;
    // The tests expect this to be the program folder's picture/ subfolder, so it follows each new
    // program folder made in init.
    QString local() const { return cat::localPictureFolder(); }
    // Ends in '/', so names such as "03/SL-1.jpg" can be appended directly.
    QString host() const { return hostDir->path() + '/'; }

private slots:
    // QtTest runs init before every row of a data-driven slot, so every row starts with an empty
    // program folder and an empty host folder.
    void init()
    {
        program = std::make_unique<sl::test::TestFolder>();
        hostDir = std::make_unique<QTemporaryDir>();
        // Only the top picture folder is made here. Rows that need a category folder to be missing
        // still start without one.
        QDir().mkpath(local());
    }
    void cleanup()
    {
        // Dropping the QTemporaryDir deletes the host folder and everything in it; the program
        // folder is released after it.
        hostDir.reset();
        program.reset();
    }

    void fileName_data();
    void fileName();
    void folders_data();
    void folders();
    void pictureToShow_data();
    void pictureToShow();
    void placeholder();
    void chosenPicture_data();
    void chosenPicture();
    void store_data();
    void store();
    void storeRefused_data();
    void storeRefused();
    void makeReplaceable();
    void move_data();
    void move();
    void onSave_data();
    void onSave();
    void saveCopy_data();
    void saveCopy();
    void importPairs_data();
    void importPairs();
    void importFileRefusal_data();
    void importFileRefusal();
    void exportByCode_data();
    void exportByCode();
    void readAtSize_data();
    void readAtSize();
    void fit_data();
    void fit();
    void zoom_data();
    void zoom();
};

void TestPictureStore::fileName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name"); // "" : no picture

    // Rows that expect an empty name expect no picture at all. These are an empty code, and any
    // code or category holding a slash, a backslash, a drive colon, a newline or an up-level part,
    // so no name can reach outside the picture folder.
    QTest::newRow("with category") << "SL-000042" << "03" << "03/SL-000042.jpg";
    QTest::newRow("without category") << "SL-000042" << "" << "SL-000042.jpg";
    // Blanks around both parts are trimmed. A category that is only blanks puts the picture
    // directly in the picture folder.
    QTest::newRow("both trimmed") << " SL-1 " << " 03 " << "03/SL-1.jpg";
    QTest::newRow("blank category") << "SL-1" << "  " << "SL-1.jpg";
    QTest::newRow("Chinese code") << "晟澜01" << "05" << "05/晟澜01.jpg";
    QTest::newRow("empty code") << "" << "03" << "";
    QTest::newRow("code leading up") << "../../etc/passwd" << "" << "";
    QTest::newRow("code with a slash") << "a/b" << "03" << "";
    QTest::newRow("code with a backslash") << "..\\x" << "" << "";
    QTest::newRow("code with a drive") << "C:x" << "" << "";
    QTest::newRow("code with a newline") << "SL\n1" << "" << "";
    QTest::newRow("category up-level") << "SL-1" << ".." << "";
    QTest::newRow("category with a slash") << "SL-1" << "0/1" << "";
    QTest::newRow("absolute category") << "SL-1" << "/tmp" << "";
}

void TestPictureStore::fileName()
{
    QFETCH(QString, code);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QCOMPARE(cat::pictureFileName(code, category), name);
    // The path is the folder followed by the name, or empty whenever the name is refused. An empty
    // folder gives no path even for a valid code.
    QCOMPARE(cat::picturePath(local(), code, category), name.isEmpty() ? QString() : local() + name);
    QCOMPARE(cat::picturePath(QString(), code, category), QString());
}

void TestPictureStore::folders_data()
{
    QTest::addColumn<QString>("picpath");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("problem"); // start of hostProblem

    QTest::newRow("not set") << "" << "" << "没有设置主机图片位置,请到系统设置选项进行设置！";
    QTest::newRow("blanks") << "   " << "" << "没有设置主机图片位置,请到系统设置选项进行设置！";
    // The stored setting may end in a backslash or carry surrounding blanks. Each form is expected
    // to give the same host folder, ending in '/'.
    QTest::newRow("stored ending in a backslash") << "/mnt/share/picture\\" << "/mnt/share/picture/" << "";
    QTest::newRow("without separator") << " /mnt/share/picture " << "/mnt/share/picture/" << "";
    QTest::newRow("with separator") << "/mnt/share/picture/" << "/mnt/share/picture/" << "";
    // A Windows drive path is not a full path on this machine, so no host folder is set and the
    // problem quotes the setting as it was stored.
    QTest::newRow("a Windows drive") << "d:\\sltrade\\picture\\" << "" << "主机图片位置“d:\\sltrade\\picture\\”不是本机的完整路径";
}

void TestPictureStore::folders()
{
    QFETCH(QString, picpath);
    QFETCH(QString, host);
    QFETCH(QString, problem);
    const cat::PictureFolders f = cat::pictureFolders(picpath);
    // The local folder does not depend on the setting: in every row it is the program folder's
    // picture/ subfolder.
    QCOMPARE(f.local, program->path() + "picture/");
    QCOMPARE(f.host, host);
    QCOMPARE(f.hasHost(), !host.isEmpty());
    // Only the start of hostProblem is fixed, so more detail may follow it. An empty expected
    // problem requires no problem at all.
    QVERIFY2(problem.isEmpty() ? f.hostProblem.isEmpty() : f.hostProblem.startsWith(problem), qPrintable(f.hostProblem));
}

void TestPictureStore::pictureToShow_data()
{
    QTest::addColumn<QStringList>("localFiles");
    QTest::addColumn<QStringList>("hostFiles");
    QTest::addColumn<QString>("hostSetting"); // "host", "unset", "missing"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");       // content shown, "" : none
    QTest::addColumn<bool>("copyFailed");

    // Both folders hold the picture here. The local file is expected to win, which its local:
    // content prefix shows.
    QTest::newRow("local file") << QStringList{"03/SL-1.jpg"} << QStringList{"03/SL-1.jpg"} << "host" << "SL-1"
                                << "local:03/SL-1.jpg" << false;
    // A picture found only on the host is expected to be copied into a local 03 folder that does
    // not exist yet, and the copy is what is shown.
    QTest::newRow("copied from the host into a new category folder")
        << QStringList{} << QStringList{"03/SL-1.jpg"} << "host" << "SL-1" << "host:03/SL-1.jpg" << false;
    QTest::newRow("neither has it") << QStringList{"03/SL-2.jpg"} << QStringList{"SL-1.jpg"} << "host" << "SL-1"
                                    << "" << false;
    QTest::newRow("host folder not set: no copy") << QStringList{} << QStringList{"03/SL-1.jpg"} << "unset"
                                                  << "SL-1" << "" << false;
    QTest::newRow("host folder missing") << QStringList{} << QStringList{} << "missing" << "SL-1" << "" << false;
    // A file named 03 in the local folder blocks the category folder, so the copy cannot be made
    // and the copy-failed message is expected.
    QTest::newRow("local category is a file: copy fails") << QStringList{"03"} << QStringList{"03/SL-1.jpg"}
                                                           << "host" << "SL-1" << "" << true;
    // The code tries to leave the folders, so none of the files the test plants outside may be
    // shown.
    QTest::newRow("code leading out of the folders") << QStringList{} << QStringList{"03/x.jpg"} << "host"
                                                     << "../secret" << "" << false;
}

void TestPictureStore::pictureToShow()
{
    QFETCH(QStringList, localFiles);
    QFETCH(QStringList, hostFiles);
    QFETCH(QString, hostSetting);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QFETCH(bool, copyFailed);
    // Each file's content names its folder and its path, so reading the shown file tells where it
    // came from.
    for (const QString &n : localFiles) writeFile(local() + n, "local:" + n.toUtf8());
    for (const QString &n : hostFiles) writeFile(host() + n, "host:" + n.toUtf8());
    // Files a code leading out of the folders would reach.
    writeFile(program->path() + "picture/../secret.jpg", "secret");
    writeFile(program->path() + "03/secret.jpg", "secret");
    // "missing" points at a host subfolder that is never made, and "unset" gives an empty setting,
    // so pictureFolders finds no host.
    const QString picpath = hostSetting == "host" ? host() : hostSetting == "missing" ? host() + "gone/" : QString();
    const cat::PictureFolders folders = cat::pictureFolders(picpath);

    // The category is 03 in every row, which is why the planted files and the expected path use
    // 03.
    const cat::ShownPicture p = cat::pictureToShow(folders, code, "03");
    QCOMPARE(p.path.isEmpty() ? QByteArray() : readFile(p.path), shown.toUtf8());
    // A shown picture is always the local file under its category, even when it first came from
    // the host.
    if (!p.path.isEmpty()) QCOMPARE(p.path, local() + "03/" + code + ".jpg");
    QCOMPARE(p.message, copyFailed ? QStringLiteral("无法从主机复制图片,可能主机图片位置不对或网络不稳定靠造成！")
                                   : QString());
    // No half copy is left behind.
    for (const QString &n : filesUnder(local())) QVERIFY2(!n.endsWith(".part"), qPrintable(n));
    // The host folder is only read.
    QStringList hostNow = hostFiles;
    hostNow.sort();
    // Host files are checked only when a host is set. The lookup must leave the host listing
    // exactly as the test wrote it.
    if (hostSetting == "host") QCOMPARE(filesUnder(host()), hostNow);
}

void TestPictureStore::placeholder()
{
    // Without a 1.jpg in the program folder there is no placeholder; once one is written, its full
    // path is returned.
    QCOMPARE(cat::placeholderPicture(), QString());
    writeFile(program->path() + "1.jpg", makeJpeg(8, 8));
    QCOMPARE(cat::placeholderPicture(), program->path() + "1.jpg");
}

void TestPictureStore::chosenPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("taken");
    // Only the .jpg extension, in either case, is taken. .jpeg is refused just like .bmp, and the
    // refusal begins with the full file path.
    QTest::newRow("jpg") << "/media/card/DSC0001.jpg" << true;
    QTest::newRow("JPG") << "/media/card/DSC0001.JPG" << true;
    QTest::newRow("jpeg") << "/media/card/DSC0001.jpeg" << false;
    QTest::newRow("bmp") << "/media/card/DSC0001.bmp" << false;
}

void TestPictureStore::chosenPicture()
{
    QFETCH(QString, file);
    QFETCH(bool, taken);
    QCOMPARE(cat::chosenPictureRefusal(file),
             taken ? QString() : file + QStringLiteral("文件不是JPG格式图片,请转为JPG格式"));
}

void TestPictureStore::store_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("oldPicture");

    // Each row stores a 1600 x 1200 JPEG at the given width, height and quality. The size is
    // applied exactly, so 400 x 400 from a 4:3 source is stretched rather than cropped, and 389 x
    // 292 is 354 x 265 after one zoom in.
    QTest::newRow("400 x 300 at 70 into a new category folder") << QSize(400, 300) << 70 << "03" << false;
    QTest::newRow("without category, replacing the old picture") << QSize(400, 300) << 70 << "" << true;
    QTest::newRow("square from 4:3, distorted") << QSize(400, 400) << 70 << "03" << false;
    QTest::newRow("own size at quality 70") << QSize(1600, 1200) << 70 << "03" << true;
    QTest::newRow("zoomed in once") << QSize(389, 292) << 70 << "03" << false;
    QTest::newRow("lowest quality") << QSize(200, 150) << 30 << "03" << false;
    // Qualities are clamped to 30..100, so a requested 10 is expected to be stored at 30.
    QTest::newRow("quality below 30 stored at 30") << QSize(200, 150) << 10 << "03" << false;
    QTest::newRow("best quality") << QSize(200, 150) << 100 << "03" << false;
}

void TestPictureStore::store()
{
    QFETCH(QSize, size);
    QFETCH(int, quality);
    QFETCH(QString, category);
    QFETCH(bool, oldPicture);
    // The chosen file sits in the host temporary folder, outside the local picture folder, so the
    // final listing does not count it.
    const QString chosen = hostDir->filePath("chosen.jpg");
    writeFile(chosen, makeJpeg(1600, 1200));
    const QString target = cat::picturePath(local(), "SL-000042", category);
    // The old picture holds plain text. Reading back a valid JPEG of the new size therefore shows
    // it was replaced.
    if (oldPicture) writeFile(target, "old picture");

    const cat::PictureResult r =
        cat::storePicture(local(), chosen, "SL-000042", category, size.width(), size.height(), quality);
    QVERIFY2(r.ok, qPrintable(r.message));
    const QByteArray stored = readFile(target);
    QCOMPARE(jpegSize(stored), size);
    // The quality is recovered from the stored quantisation table, and for a requested 10 the
    // check expects 30. On failure, the message shows how many qualities matched.
    QVERIFY2(jpegQualities(stored).contains(qBound(30, quality, 100)),
             qPrintable(QStringLiteral("%1").arg(jpegQualities(stored).size())));
    // Only the picture itself is left in the folder.
    QCOMPARE(filesUnder(local()), QStringList{cat::pictureFileName("SL-000042", category)});
}

void TestPictureStore::storeRefused_data()
{
    QTest::addColumn<QString>("chosenContent"); // "jpeg" : a real picture
    QTest::addColumn<QString>("folder");        // "local", "host unset", "blocked"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("why");           // a part of the message after the first two lines

    // The why column is only a fragment of the reason. The message must start with kStoreFailed
    // and a newline and contain the fragment somewhere after that.
    QTest::newRow("chosen file is no JPEG") << "BM not a jpeg" << "local" << "SL-1" << "不是有效的 JPEG 图片";
    QTest::newRow("chosen file is gone") << "" << "local" << "SL-1" << "无法打开图片文件";
    // "blocked" puts a file named 04 where the category folder would be made.
    QTest::newRow("category folder cannot be made") << "jpeg" << "blocked" << "SL-1" << "无法建立文件夹";
    // "host unset" passes an empty target folder to storePicture.
    QTest::newRow("no host folder for a new sample") << "jpeg" << "host unset" << "SL-1" << "没有设置主机图片位置";
    QTest::newRow("code leading out") << "jpeg" << "local" << "../SL-1" << "公司编号中不能含有“..”";
    QTest::newRow("empty code") << "jpeg" << "local" << " " << "公司编号为空";
}

// A refused store keeps the old picture and leaves no file behind.
void TestPictureStore::storeRefused()
{
    QFETCH(QString, chosenContent);
    QFETCH(QString, folder);
    QFETCH(QString, code);
    QFETCH(QString, why);
    const QString chosen = hostDir->filePath("chosen.jpg");
    // An empty chosenContent writes no chosen file at all, which gives the row where the chosen
    // file is gone.
    if (!chosenContent.isEmpty()) writeFile(chosen, chosenContent == "jpeg" ? makeJpeg(64, 48) : chosenContent.toUtf8());
    writeFile(local() + "03/SL-1.jpg", "old picture");
    if (folder == "blocked") writeFile(local() + "04", "a file where the category folder goes");
    const QString target = folder == "host unset" ? QString() : local();
    const QString category = folder == "blocked" ? "04" : "03";

    const cat::PictureResult r = cat::storePicture(target, chosen, code, category, 400, 300, 70);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(kStoreFailed + '\n'), qPrintable(r.message));
    QVERIFY2(r.message.contains(why), qPrintable(r.message));
    QCOMPARE(readFile(local() + "03/SL-1.jpg"), QByteArray("old picture"));
    QStringList expected{"03/SL-1.jpg"};
    if (folder == "blocked") expected.append("04");
    // Only the files made before the call may remain: the old picture, plus the blocking file in
    // the blocked row.
    QCOMPARE(filesUnder(local()), expected);
    // With no target folder, the picture must not land relative to the program folder either.
    QVERIFY(!QFileInfo::exists(program->path() + "SL-1.jpg"));
}

// A read-only picture is made writable before the save replaces it.
void TestPictureStore::makeReplaceable()
{
    const QString path = local() + "03/SL-1.jpg";
    writeFile(path, "old");
    // Write permission is removed for owner and group only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // An empty string means success, and afterwards the owner may write the file again.
    QCOMPARE(cat::makeReplaceable(local(), "SL-1", "03"), QString());
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    QCOMPARE(cat::makeReplaceable(local(), "SL-9", "03"), QString()); // no file: nothing to do
    // A code that leads out of the folder is also expected to return an empty string, just as when
    // there is nothing to replace.
    QCOMPARE(cat::makeReplaceable(local(), "../x", "03"), QString());
}

void TestPictureStore::move_data()
{
    QTest::addColumn<QStringList>("localBefore");
    QTest::addColumn<QStringList>("hostBefore");
    QTest::addColumn<QString>("hostSetting"); // "host", "unset", "missing", "same"
    QTest::addColumn<QStringList>("change");  // old code, old category, new code, new category
    QTest::addColumn<QStringList>("localAfter");
    QTest::addColumn<QStringList>("hostAfter");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("message"); // parts the message holds; empty: no message

    // pic41 serves as both a before list and an after list. A row whose after list equals its
    // before list expects nothing to move.
    const QStringList pic41{"03/SL-000041.jpg"};
    QTest::newRow("code change") << pic41 << pic41 << "host" << QStringList{"SL-000041", "03", "SL-000141", "03"}
                                 << QStringList{"03/SL-000141.jpg"} << QStringList{"03/SL-000141.jpg"} << true
                                 << QStringList{};
    QTest::newRow("category change makes the folder")
        << pic41 << pic41 << "host" << QStringList{"SL-000041", "03", "SL-000041", "05"}
        << QStringList{"05/SL-000041.jpg"} << QStringList{"05/SL-000041.jpg"} << true << QStringList{};
    // Removing the category moves the local picture up into the picture folder itself. The host
    // has no picture in this row, and that is not treated as a failure.
    QTest::newRow("category removed") << pic41 << QStringList{} << "host"
                                      << QStringList{"SL-000041", "03", "SL-000041", ""}
                                      << QStringList{"SL-000041.jpg"} << QStringList{} << true << QStringList{};
    // Once blanks are trimmed, the old and new names match, so nothing moves and even the unset
    // host is no error.
    QTest::newRow("new sample: nothing to move, not even without host")
        << pic41 << QStringList{} << "unset" << QStringList{"SL-000041", "03", " SL-000041 ", "03"} << pic41
        << QStringList{} << true << QStringList{};
    QTest::newRow("only the host has it") << QStringList{} << pic41 << "host"
                                          << QStringList{"SL-000041", "03", "SL-000141", "03"} << QStringList{}
                                          << QStringList{"03/SL-000141.jpg"} << true << QStringList{};
    // When the new name is already taken, neither picture moves. The message names both the
    // existing file and the file left without its new name.
    QTest::newRow("never over another picture")
        << QStringList{"03/SL-000041.jpg", "03/SL-000141.jpg"} << QStringList{} << "host"
        << QStringList{"SL-000041", "03", "SL-000141", "03"} << QStringList{"03/SL-000041.jpg", "03/SL-000141.jpg"}
        << QStringList{} << false << QStringList{kMoveFailed, "03/SL-000141.jpg 已存在", "03/SL-000041.jpg 未改名"};
    // A file named 05 blocks the new category folder.
    QTest::newRow("target folder cannot be made") << QStringList{"03/SL-000041.jpg", "05"} << QStringList{} << "host"
                                                  << QStringList{"SL-000041", "03", "SL-000041", "05"}
                                                  << QStringList{"03/SL-000041.jpg", "05"} << QStringList{} << false
                                                  << QStringList{kMoveFailed, "无法建立文件夹", "05"};
    // Without a host, the local picture is still renamed, but ok is false and the message says the
    // host picture was not renamed. The expected message has no kMoveFailed lead, and move()
    // checks that it carries none.
    QTest::newRow("host folder unset") << pic41 << QStringList{} << "unset"
                                       << QStringList{"SL-000041", "03", "SL-000141", "03"}
                                       << QStringList{"03/SL-000141.jpg"} << QStringList{} << false
                                       << QStringList{"没有设置主机图片位置", "主机上的图片未改名"};
    QTest::newRow("host folder missing") << pic41 << QStringList{} << "missing"
                                         << QStringList{"SL-000041", "03", "SL-000141", "03"}
                                         << QStringList{"03/SL-000141.jpg"} << QStringList{} << false
                                         << QStringList{kMoveFailed, "无法进入主机图片位置", "主机上的图片未改名"};
    // The host setting equals the local folder, so the rename happens once and counts as success.
    QTest::newRow("host is the local folder") << pic41 << QStringList{} << "same"
                                              << QStringList{"SL-000041", "03", "SL-000141", "03"}
                                              << QStringList{"03/SL-000141.jpg"} << QStringList{} << true
                                              << QStringList{};
    // An old code that leads out is expected to be left alone and still report success. A new code
    // that leads out is refused, and nothing moves in either folder.
    QTest::newRow("old code from an old database leading out")
        << pic41 << QStringList{} << "host" << QStringList{"../SL-000041", "03", "SL-000141", "03"} << pic41
        << QStringList{} << true << QStringList{};
    QTest::newRow("new code leading out") << pic41 << pic41 << "host"
                                          << QStringList{"SL-000041", "03", "../SL-000041", "03"} << pic41 << pic41
                                          << false << QStringList{kMoveFailed, "公司编号中不能含有“..”", "未改名"};
    // An emptied code is refused with the empty-code reason, and the picture keeps its old name.
    QTest::newRow("code emptied") << pic41 << QStringList{} << "host" << QStringList{"SL-000041", "03", "", "03"}
                                  << pic41 << QStringList{} << false << QStringList{kMoveFailed, "公司编号为空"};
}

void TestPictureStore::move()
{
    QFETCH(QStringList, localBefore);
    QFETCH(QStringList, hostBefore);
    QFETCH(QString, hostSetting);
    QFETCH(QStringList, change);
    QFETCH(QStringList, localAfter);
    QFETCH(QStringList, hostAfter);
    QFETCH(bool, ok);
    QFETCH(QStringList, message);

    // Each picture's content names it, so a moved file can be followed.
    for (const QString &n : localBefore)
        if (n.endsWith(".jpg")) writeFile(local() + n, "local:" + n.toUtf8());
        else writeFile(local() + n, "a file where a folder would go");
    for (const QString &n : hostBefore) writeFile(host() + n, "host:" + n.toUtf8());
    // A picture outside the local picture folder, named after the old code, must keep its content
    // in every row.
    writeFile(program->path() + "SL-000041.jpg", "outside");
    // "same" sets the host folder to the local folder itself, and "missing" to a host subfolder
    // that is never made.
    const QString picpath = hostSetting == "host"      ? host()
                            : hostSetting == "missing" ? host() + "gone/"
                            : hostSetting == "same"    ? local()
                                                       : QString();
    const cat::PictureFolders folders = cat::pictureFolders(picpath);

    const cat::PictureResult r = cat::movePicture(folders, change[0], change[1], change[2], change[3]);
    QCOMPARE(r.ok, ok);
    // An empty list of parts means the message must be empty; otherwise every listed part must
    // appear in it.
    if (message.isEmpty()) QCOMPARE(r.message, QString());
    for (const QString &part : message) QVERIFY2(r.message.contains(part), qPrintable(r.message));
    // Rows whose parts leave out kMoveFailed must carry no store-failed lead at all, as in the
    // unset-host row where only the host step failed.
    if (!message.isEmpty() && !message.contains(kMoveFailed)) QVERIFY(!r.message.contains("保存图片失败"));

    QCOMPARE(filesUnder(local()), localAfter);
    if (hostSetting == "host") QCOMPARE(filesUnder(host()), hostAfter);
    // The picture travels with its content; nothing is lost.
    const QString oldName = cat::pictureFileName(change[0], change[1]);
    const QString newName = cat::pictureFileName(change[2], change[3]);
    // Content is followed only for a real rename: both names are valid and the new name is not
    // already present locally, which excludes the row that refuses to overwrite.
    const bool renamed = !oldName.isEmpty() && !newName.isEmpty() && !localBefore.contains(newName);
    // The renamed local file must hold the old file's content; for example, 03/SL-000141.jpg must
    // read local:03/SL-000041.jpg.
    if (renamed && localAfter.contains(newName) && localBefore.contains(oldName))
        QCOMPARE(readFile(local() + newName), "local:" + oldName.toUtf8());
    if (renamed && hostAfter.contains(newName) && hostBefore.contains(oldName))
        QCOMPARE(readFile(host() + newName), "host:" + oldName.toUtf8());
    // Every picture that stays where it was must keep its own content.
    for (const QString &n : localBefore)
        if (localAfter.contains(n) && n.endsWith(".jpg")) QCOMPARE(readFile(local() + n), "local:" + n.toUtf8());
    QCOMPARE(readFile(program->path() + "SL-000041.jpg"), QByteArray("outside"));
}

void TestPictureStore::onSave_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<QStringList>("localAfter");

    // A chosen picture is stored under the new code and the old file is not renamed, so both files
    // remain. Without a chosen file, a code change renames the old picture instead.
    QTest::newRow("chosen picture stored under the new code, the old one stays")
        << true << "SL-000141" << QStringList{"03/SL-000041.jpg", "03/SL-000141.jpg"};
    QTest::newRow("no picture chosen, code changed: renamed") << false << "SL-000141"
                                                              << QStringList{"03/SL-000141.jpg"};
    QTest::newRow("no picture chosen, nothing changed") << false << "SL-000041" << QStringList{"03/SL-000041.jpg"};
}

void TestPictureStore::onSave()
{
    QFETCH(bool, chosen);
    QFETCH(QString, newCode);
    QFETCH(QStringList, localAfter);
    writeFile(local() + "03/SL-000041.jpg", "old picture");
    const QString chosenFile = hostDir->filePath("chosen.jpg");
    writeFile(chosenFile, makeJpeg(320, 240));

    // Old and new category are both 03, so only the code differs between rows. The host folder is
    // set but empty.
    cat::PictureSave save;
    save.editorFolder = local();
    save.chosenFile = chosen ? chosenFile : QString();
    save.oldCode = "SL-000041";
    save.oldCategory = save.newCategory = "03";
    save.newCode = newCode;
    save.width = 160;
    save.height = 120;
    const cat::PictureResult r = cat::pictureOnSave(cat::pictureFolders(host()), save);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(filesUnder(local()), localAfter);
    // A chosen picture must be stored at 160 x 120 from its 320 x 240 source. Otherwise, the file
    // under the new code must still hold the old text, which proves a rename rather than a new
    // store.
    if (chosen) QCOMPARE(jpegSize(readFile(local() + "03/" + newCode + ".jpg")), QSize(160, 120));
    else QCOMPARE(readFile(local() + "03/" + newCode + ".jpg"), QByteArray("old picture"));
}

void TestPictureStore::saveCopy_data()
{
    QTest::addColumn<QString>("source"); // "shown", "missing"
    QTest::addColumn<QString>("target"); // relative to the host dir; "SHOWN" : the shown file itself
    QTest::addColumn<QString>("refusal");

    QTest::newRow("copy") << "shown" << "copy.jpg" << "";
    QTest::newRow("replaces a file") << "shown" << "existing.jpg" << "";
    // Copying the shown file onto itself must succeed and leave the file unchanged.
    QTest::newRow("onto itself") << "shown" << "SHOWN" << "";
    QTest::newRow("no picture shown") << "missing" << "copy.jpg" << "没有可以另存的图片。";
    // existing.jpg is a file, so a target that treats it as a folder cannot be written.
    QTest::newRow("folder cannot be written") << "shown" << "existing.jpg/copy.jpg" << "图片另存失败，无法写入";
}

void TestPictureStore::saveCopy()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    const QString shown = local() + "03/SL-1.jpg";
    const QByteArray picture = makeJpeg(32, 24);
    // In the "missing" row, the shown picture is never written.
    if (source == "shown") writeFile(shown, picture);
    writeFile(hostDir->filePath("existing.jpg"), "old");
    const QString to = target == "SHOWN" ? shown : hostDir->filePath(target);

    const cat::PictureResult r = cat::savePictureCopy(shown, to);
    QCOMPARE(r.ok, refusal.isEmpty());
    // A refusal is matched by its start; a success must bring no message at all.
    QVERIFY2(refusal.isEmpty() ? r.message.isEmpty() : r.message.startsWith(refusal), qPrintable(r.message));
    if (refusal.isEmpty()) QCOMPARE(readFile(to), picture);
    else QCOMPARE(readFile(hostDir->filePath("existing.jpg")), QByteArray("old"));
    if (source == "shown") QCOMPARE(readFile(shown), picture);
    // No temporary .part file may remain in the host folder, whether the copy worked or not.
    for (const QString &n : filesUnder(host())) QVERIFY2(!n.endsWith(".part"), qPrintable(n));
}

void TestPictureStore::importPairs_data()
{
    QTest::addColumn<QStringList>("files");      // chosen files, in list order; "gone…" is not there
    QTest::addColumn<QStringList>("samples");    // "code|category", in listing order
    QTest::addColumn<QStringList>("localBefore"); // old pictures, content "old"
    QTest::addColumn<QString>("readOnly");       // an old picture that is read-only
    QTest::addColumn<QStringList>("localAfter");  // "name=content"
    QTest::addColumn<int>("done");
    QTest::addColumn<QStringList>("problems");   // a part of each message, in order

    // Files and samples pair by position, so the first file goes to the first sample. A BMP is
    // copied unchanged under the .jpg name, and a third file with no sample is ignored.
    QTest::newRow("three files, two samples: two imported, a BMP kept unchanged")
        << QStringList{"DSC1.jpg", "scan.BMP", "DSC3.jpg"} << QStringList{"SL-1|03", "SL-2|"} << QStringList{} << ""
        << QStringList{"03/SL-1.jpg=file:DSC1.jpg", "SL-2.jpg=file:scan.BMP"} << 2 << QStringList{};
    // With fewer files than samples, the later samples keep their old pictures and are not counted
    // as done.
    QTest::newRow("one file, two samples: the second keeps its picture")
        << QStringList{"DSC1.jpg"} << QStringList{"SL-1|03", "SL-2|03"} << QStringList{"03/SL-2.jpg"} << ""
        << QStringList{"03/SL-1.jpg=file:DSC1.jpg", "03/SL-2.jpg=old"} << 1 << QStringList{};
    QTest::newRow("old picture replaced")
        << QStringList{"DSC1.jpg"} << QStringList{"SL-1|03"} << QStringList{"03/SL-1.jpg"} << ""
        << QStringList{"03/SL-1.jpg=file:DSC1.jpg"} << 1 << QStringList{};
    // The read-only picture stays and its problem is reported, yet the next pair is still stored.
    QTest::newRow("read-only picture kept, the walk goes on")
        << QStringList{"DSC1.jpg", "DSC2.jpg"} << QStringList{"SL-1|03", "SL-2|03"} << QStringList{"03/SL-1.jpg"}
        << "03/SL-1.jpg" << QStringList{"03/SL-1.jpg=old", "03/SL-2.jpg=file:DSC2.jpg"} << 1
        << QStringList{"为只读"};
    // A refused sample still uses up its file: DSC1 is skipped along with its sample, and SL-2
    // gets DSC2.
    QTest::newRow("code leading out skipped, its file not given to the next sample")
        << QStringList{"DSC1.jpg", "DSC2.jpg"} << QStringList{"../SL-1|", "SL-2|03"} << QStringList{} << ""
        << QStringList{"03/SL-2.jpg=file:DSC2.jpg"} << 1 << QStringList{"公司编号中不能含有“..”"};
    QTest::newRow("category leading out skipped")
        << QStringList{"DSC1.jpg"} << QStringList{"SL-1|.."} << QStringList{} << "" << QStringList{} << 0
        << QStringList{"类别编号中不能含有“..”"};
    QTest::newRow("empty code skipped") << QStringList{"DSC1.jpg"} << QStringList{" |03"} << QStringList{} << ""
                                        << QStringList{} << 0 << QStringList{"公司编号为空"};
    // A file named 04 blocks the category folder and keeps its old content; the second pair is
    // still stored.
    QTest::newRow("category folder cannot be made")
        << QStringList{"DSC1.jpg", "DSC2.jpg"} << QStringList{"SL-1|04", "SL-2|"} << QStringList{"04"} << ""
        << QStringList{"04=old", "SL-2.jpg=file:DSC2.jpg"} << 1 << QStringList{"无法建立文件夹"};
    // A missing chosen file fails only its own pair, and the next pair is stored.
    QTest::newRow("chosen file gone") << QStringList{"gone.jpg", "DSC2.jpg"} << QStringList{"SL-1|", "SL-2|"}
                                      << QStringList{} << "" << QStringList{"SL-2.jpg=file:DSC2.jpg"} << 1
                                      << QStringList{"无法把"};
    QTest::newRow("no samples") << QStringList{"DSC1.jpg"} << QStringList{} << QStringList{} << ""
                                << QStringList{} << 0 << QStringList{};
}

void TestPictureStore::importPairs()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, samples);
    QFETCH(QStringList, localBefore);
    QFETCH(QString, readOnly);
    QFETCH(QStringList, localAfter);
    QFETCH(int, done);
    QFETCH(QStringList, problems);
    QStringList chosen;
    for (const QString &n : files) {
        // Chosen files sit in a card subfolder of the host temporary folder, outside the local
        // folder. Names starting with gone are listed but never written.
        chosen << hostDir->filePath("card/" + n);
        if (!n.startsWith("gone")) writeFile(chosen.last(), "file:" + n.toUtf8());
    }
    for (const QString &n : localBefore) writeFile(local() + n, "old");
    if (!readOnly.isEmpty()) makeReadOnly(local() + readOnly);

    // done counts the pictures stored. problems holds one message per failed pair, in the order of
    // the walk.
    const cat::PictureBatch b = cat::importPictures(local(), chosen, samplesOf(samples));
    QCOMPARE(b.done, done);
    QCOMPARE(b.problems.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(b.problems[i].contains(problems[i]), qPrintable(b.problems[i]));
    // A failed copy says the store failed, in the system's words.
    for (const QString &p : b.problems)
        if (!p.startsWith("样品")) QVERIFY2(p.startsWith(kStoreFailed + '\n'), qPrintable(p));
    QCOMPARE(contentsUnder(local()), localAfter);
    // Nothing may land in the program folder, which a code leading out with no category could
    // otherwise reach.
    QVERIFY(!QFileInfo::exists(program->path() + "SL-1.jpg"));
    // The chosen files are only read.
    for (const QString &n : files)
        if (!n.startsWith("gone")) QCOMPARE(readFile(hostDir->filePath("card/" + n)), "file:" + n.toUtf8());
}

void TestPictureStore::importFileRefusal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    // JPEG files under .jpg or .jpeg in any case, and BMP files, are taken. Any other file is
    // refused with a message that begins with the upper-cased last three characters of its name,
    // so readme gives DME.
    QTest::newRow("jpg") << "/media/card/a.jpg" << "";
    QTest::newRow("JPG") << "/media/card/A.JPG" << "";
    QTest::newRow("jpeg") << "/media/card/a.Jpeg" << "";
    QTest::newRow("bmp") << "/media/card/a.bmp" << "";
    QTest::newRow("png") << "/media/card/a.png" << "PNG不是JPG或BMP图片";
    QTest::newRow("no extension") << "/media/card/readme" << "DME不是JPG或BMP图片";
}

void TestPictureStore::importFileRefusal()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QCOMPARE(cat::importFileRefusal(file), refusal);
}

void TestPictureStore::exportByCode_data()
{
    QTest::addColumn<QStringList>("localFiles"); // content "local:<name>"
    QTest::addColumn<QStringList>("samples");    // "code|category"
    QTest::addColumn<QStringList>("targetBefore"); // "name=content"; "name/" a folder; "name!" read-only
    QTest::addColumn<QStringList>("targetAfter");
    QTest::addColumn<int>("done");
    QTest::addColumn<QStringList>("problems");

    const QStringList two{"03/SL-1.jpg", "SL-2.jpg"};
    // Copies are named by code alone, so 03/SL-1.jpg becomes SL-1.jpg in the target folder.
    QTest::newRow("copied by code, without category folder")
        << two << QStringList{"SL-1|03", "SL-2|"} << QStringList{}
        << QStringList{"SL-1.jpg=local:03/SL-1.jpg", "SL-2.jpg=local:SL-2.jpg"} << 2 << QStringList{};
    // SL-3 has no picture, SL-2 is looked for under 05 where it is not, and the empty code is
    // passed over. None of these counts as a problem.
    QTest::newRow("samples without a picture passed over")
        << two << QStringList{"SL-3|03", "SL-1|03", "SL-2|05", "|03"} << QStringList{}
        << QStringList{"SL-1.jpg=local:03/SL-1.jpg"} << 1 << QStringList{};
    QTest::newRow("older copy replaced") << two << QStringList{"SL-1|03"} << QStringList{"SL-1.jpg=old"}
                                         << QStringList{"SL-1.jpg=local:03/SL-1.jpg"} << 1 << QStringList{};
    // A folder named SL-1.jpg in the target blocks that copy. Its own file stays, and SL-2 is
    // still exported.
    QTest::newRow("failed copy reported, the walk goes on")
        << two << QStringList{"SL-1|03", "SL-2|"} << QStringList{"SL-1.jpg/"}
        << QStringList{"SL-1.jpg/keep=x", "SL-2.jpg=local:SL-2.jpg"} << 1 << QStringList{"图片导出错误！"};
    // A read-only older copy cannot be replaced, so nothing is counted as done and the copy keeps
    // its old content.
    QTest::newRow("read-only copy kept") << two << QStringList{"SL-1|03"} << QStringList{"SL-1.jpg!"}
                                         << QStringList{"SL-1.jpg=old"} << 0 << QStringList{"图片导出错误！"};
    QTest::newRow("code leading out skipped")
        << two << QStringList{"../SL-1|03", "SL-2|"} << QStringList{} << QStringList{"SL-2.jpg=local:SL-2.jpg"} << 1
        << QStringList{"公司编号中不能含有“..”"};
}

void TestPictureStore::exportByCode()
{
    QFETCH(QStringList, localFiles);
    QFETCH(QStringList, samples);
    QFETCH(QStringList, targetBefore);
    QFETCH(QStringList, targetAfter);
    QFETCH(int, done);
    QFETCH(QStringList, problems);
    for (const QString &n : localFiles) writeFile(local() + n, "local:" + n.toUtf8());
    // This second SL-1, without a category, forces the export to choose the file by category: rows
    // with SL-1|03 expect the content local:03/SL-1.jpg.
    writeFile(local() + "SL-1.jpg", "the picture of another SL-1 without category");
    const QString out = hostDir->filePath("out/");
    QDir().mkpath(out);
    // A trailing '/' makes a folder holding a keep file, and a trailing '!' makes a read-only file
    // with the content old. Anything else is read as name=content.
    for (const QString &t : targetBefore) {
        if (t.endsWith('/')) writeFile(out + t + "keep", "x");
        else if (t.endsWith('!')) {
            writeFile(out + t.chopped(1), "old");
            makeReadOnly(out + t.chopped(1));
        } else writeFile(out + t.section('=', 0, 0), t.section('=', 1).toUtf8());
    }

    const cat::PictureBatch b = cat::exportPictures(local(), samplesOf(samples), out);
    QCOMPARE(b.done, done);
    QCOMPARE(b.problems.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(b.problems[i].contains(problems[i]), qPrintable(b.problems[i]));
    for (const QString &p : b.problems)
        if (!p.startsWith("样品")) QVERIFY2(p.startsWith("图片导出错误！\n"), qPrintable(p));
    QCOMPARE(contentsUnder(out), targetAfter);
    // Nothing may be written into the parent of the target folder, which a code leading out could
    // reach.
    QVERIFY(!QFileInfo::exists(hostDir->filePath("SL-1.jpg")));
}

void TestPictureStore::readAtSize_data()
{
    QTest::addColumn<QString>("kind"); // "jpeg", "bmp as jpg", "text", "gone"
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("read");
    // When a read succeeds, the image returned must have exactly the size asked for.
    QTest::newRow("stored 400 x 300 for a grid panel") << "jpeg" << cat::kGridPictureBox << true;
    // 800 x 201 is not 4:3, so this row checks that the picture is stretched to the size asked.
    QTest::newRow("stretched to the large window") << "jpeg" << QSize(800, 201) << true;
    QTest::newRow("a BMP under .jpg") << "bmp as jpg" << cat::kGridPictureBox << true;
    QTest::newRow("not a picture") << "text" << cat::kGridPictureBox << false;
    QTest::newRow("no file") << "gone" << cat::kGridPictureBox << false;
    // A size with zero width gives no image, even for a good file.
    QTest::newRow("no size") << "jpeg" << QSize(0, 164) << false;
}

void TestPictureStore::readAtSize()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(bool, read);
    const QString file = local() + "03/SL-1.jpg";
    if (kind == "jpeg") writeFile(file, makeJpeg(400, 300));
    if (kind == "text") writeFile(file, "not a picture");
    // A real BMP is saved under a .jpg name. Reading it shows the format is taken from the
    // content, and the red check at pixel 10,10 shows the pixels came through.
    if (kind == "bmp as jpg") {
        QDir().mkpath(local() + "03");
        QImage bmp(64, 48, QImage::Format_RGB32);
        bmp.fill(Qt::red);
        QVERIFY(bmp.save(file, "BMP"));
    }
    const QImage image = cat::readPictureAt(file, size);
    QCOMPARE(!image.isNull(), read);
    // A failed read must give a null image; only successful reads go on to have their size
    // checked.
    if (!read) return;
    QCOMPARE(image.size(), size);
    if (kind == "bmp as jpg") QCOMPARE(QColor(image.pixel(10, 10)), QColor(Qt::red));
}

void TestPictureStore::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");

    const QSize editor = cat::kEditorPictureBox, large = cat::kLargePictureBox, preview = cat::kImportPreviewBox;
    // Expected sizes keep the picture's ratio and are limited by the tighter side of the box. The
    // panel's own row shows the editor panel filled at 354 x 265, so 1600 x 1200 gives 265 * 4 / 3
    // = 353.3, expected as 353.
    QTest::newRow("4:3 is narrower than the panel") << QSize(1600, 1200) << editor << QSize(353, 265);
    // 4000 x 1000 is limited by the width: 354 / 4 = 88.5, expected as 89.
    QTest::newRow("wide picture") << QSize(4000, 1000) << editor << QSize(354, 89);
    // 1000 x 4000 is limited by the height: 265 / 4 = 66.25, expected as 66.
    QTest::newRow("tall picture") << QSize(1000, 4000) << editor << QSize(66, 265);
    QTest::newRow("the panel's own ratio") << QSize(708, 530) << editor << QSize(354, 265);
    // A picture smaller than the box is scaled up to fill it, not kept at its own size.
    QTest::newRow("small picture grows") << QSize(40, 30) << editor << QSize(353, 265);
    // From 353 x 265 into a window 600 high: 600 * 353 / 265 = 799.2, expected as 799.
    QTest::newRow("large window from a 4:3 frame") << QSize(353, 265) << large << QSize(799, 600);
    QTest::newRow("large window exactly 4:3") << QSize(400, 300) << large << QSize(800, 600);
    // 800 * 89 / 354 = 201.1, expected as 201. This is the size the readAtSize row stretches to.
    QTest::newRow("large window from a wide frame") << QSize(354, 89) << large << QSize(800, 201);
    QTest::newRow("preview at 1.2") << QSize(1200, 1000) << preview << QSize(180, 150);
    // 150 * 300 / 400 = 112.5, expected as 113.
    QTest::newRow("preview of a tall picture") << QSize(300, 400) << preview << QSize(113, 150);
    // The height would be 354 / 10000 of a pixel, yet one pixel is expected.
    QTest::newRow("thin line keeps a pixel") << QSize(10000, 1) << editor << QSize(354, 1);
    // A picture with a zero side gives an invalid QSize.
    QTest::newRow("no height") << QSize(100, 0) << editor << QSize();
    QTest::newRow("no width") << QSize(0, 100) << editor << QSize();
}

void TestPictureStore::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QCOMPARE(cat::fitInto(picture, box), fitted);
}

void TestPictureStore::zoom_data()
{
    QTest::addColumn<QSize>("current");
    QTest::addColumn<int>("step");
    QTest::addColumn<QSize>("zoomed");

    // The steps travel through the data table as int and are turned back into Zoom in the test.
    const int in = int(cat::Zoom::In), out = int(cat::Zoom::Out);
    // In multiplies each side by 1.1 and rounds: 354 x 265 gives 389.4 x 291.5, expected as 389 x
    // 292. Out multiplies by 0.9: 318.6 x 238.5, expected as 319 x 239.
    QTest::newRow("in from the panel") << QSize(354, 265) << in << QSize(389, 292);
    QTest::newRow("out from the panel") << QSize(354, 265) << out << QSize(319, 239);
    QTest::newRow("in from 1600 x 1200") << QSize(1600, 1200) << in << QSize(1760, 1320);
    // 1 x 1 zoomed out would be 0.9, but it is kept at one pixel.
    QTest::newRow("out never below a pixel") << QSize(1, 1) << out << QSize(1, 1);
    // 9500 * 1.1 = 10450 passes the largest expected side of 9999, so the size stays as it was.
    // 9090 * 1.1 = 9999 exactly is still allowed.
    QTest::newRow("in stops at the largest size") << QSize(9500, 100) << in << QSize(9500, 100);
    QTest::newRow("in up to the largest size") << QSize(9090, 100) << in << QSize(9999, 110);
}

void TestPictureStore::zoom()
{
    QFETCH(QSize, current);
    QFETCH(int, step);
    QFETCH(QSize, zoomed);
    QCOMPARE(cat::zoomed(current, cat::Zoom(step)), zoomed);
}

// Builds a QCoreApplication rather than a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestPictureStore)
#include "test_picturestore.moc"
