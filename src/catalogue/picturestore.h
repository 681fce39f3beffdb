#pragma once
// Where a sample's picture file lives (local and host picture folder), and
// how it is fetched, stored at a chosen size, renamed and copied, imported
// and exported for many samples at once, and read at a panel's size; the
// sizes of the picture panels.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace sl::catalogue {

// The two picture folders, each ending in '/'.
struct PictureFolders {
    QString local;       // programFolder() + "picture/"
    QString host;        // the setting picpath; empty when it cannot be used
    QString hostProblem; // why host is empty ("没有设置主机图片位置..." when unset)
    bool hasHost() const { return !host.isEmpty(); }
};

QString localPictureFolder();
// The folders for the setting picpath: trimmed, backslashes read as
// separators (the setting is stored ending in one), a '/' appended. Empty
// means not set; a path that is not absolute on this machine (a drive letter
// written on Windows) cannot be used either.
PictureFolders pictureFolders(const QString &picpath);

// The picture file name inside a picture folder: trimmed category number +
// "/" when it is not empty, then trimmed company code + ".jpg". Empty (no
// picture) for an empty code and for a code or category that could lead out
// of the folder (see pathRefusal): an old database may hold such codes.
QString pictureFileName(const QString &companyCode, const QString &categoryNumber);
// folder + pictureFileName, or empty (no picture, or no folder).
QString picturePath(const QString &folder, const QString &companyCode, const QString &categoryNumber);

// What a picture operation did: ok false when something was not done; the
// message says what, for the user.
struct PictureResult {
    bool ok = true;
    QString message;
};

// The local file of a sample's picture, copied from the host folder first
// when only the host has it (the category sub-folder is made when missing).
// Empty path when there is no picture to show; message set when the host
// copy failed. Nothing is copied when the host folder is not set.
struct ShownPicture {
    QString path;
    QString message;
};
ShownPicture pictureToShow(const PictureFolders &folders, const QString &companyCode, const QString &categoryNumber);

// programFolder() + "1.jpg" when it exists (shown for samples without a
// picture), else empty.
QString placeholderPicture();

// Empty when the chosen file may be taken (its name ends in "jpg", any
// case), else file + "文件不是JPG格式图片,请转为JPG格式".
QString chosenPictureRefusal(const QString &file);

// Before the save writes over the editor's picture: a read-only file is made
// writable; "图片文件为只读无法替换." when that fails (the save goes on).
QString makeReplaceable(const QString &folder, const QString &companyCode, const QString &categoryNumber);

// Stores the chosen JPEG as the sample's picture in folder: scaled to exactly
// width x height (the aspect ratio is not kept), encoded at quality (30 to
// 100), written under a temporary name and renamed over the old picture.
PictureResult storePicture(const QString &folder, const QString &chosenFile, const QString &companyCode,
                           const QString &categoryNumber, int width, int height, int quality);

// Renames the picture after the company code or category changed, in the
// local and the host folder: the new category sub-folder is made, the file is
// renamed (never over another file, never removed before the new name is in
// place). A folder without the old file is left alone; an unset or missing
// host folder and every failure are reported and keep the old file.
PictureResult movePicture(const PictureFolders &folders, const QString &oldCode, const QString &oldCategory,
                          const QString &newCode, const QString &newCategory);

// The picture step of the editor's save, after the sample was written: a
// chosen picture is stored in the editor's folder under the new name;
// otherwise a changed code or category renames the picture.
struct PictureSave {
    QString editorFolder; // local for an existing sample, host after "新增"/"添加"
    QString chosenFile;   // empty when none was chosen
    QString oldCode, oldCategory, newCode, newCategory;
    int width = 400, height = 300, quality = 70;
};
PictureResult pictureOnSave(const PictureFolders &folders, const PictureSave &save);

// "图片另存": the shown picture file copied unchanged to target (through a
// temporary name), replacing it. The save dialog's default suffix is "jpg".
PictureResult savePictureCopy(const QString &shownFile, const QString &target);

// --- many samples at once: the batch import and the export ---

// A sample as its picture file knows it: the stored company code and
// category number.
struct SamplePictureName {
    QString code;
    QString category;
};

// What a walk over many pictures did: how many files were written, and one
// message for each sample that was skipped or failed (the walk goes on).
struct PictureBatch {
    int done = 0;
    QStringList problems;
};

// "导入图片": the n-th file goes to the n-th sample; files or samples left
// over are ignored. Each file is copied unchanged (a BMP keeps its content
// under the ".jpg" name) to localFolder + the sample's picture name, the
// category folder made when missing, through a temporary name renamed over
// an old picture. A read-only old picture is kept and reported. A sample
// whose code or category is refused as a path (or whose code is empty) is
// skipped with a message; its file is not given to the next sample, so the
// pairs stay as the user saw them.
PictureBatch importPictures(const QString &localFolder, const QStringList &files,
                            const QList<SamplePictureName> &samples);

// Clicking a file of the import list: empty when it may be shown (its name
// ends in jpg, jpeg or bmp, any case), else the name's last three
// characters, upper-cased, + "不是JPG或BMP图片".
QString importFileRefusal(const QString &file);

// "导出选中样品图片": each sample's picture in localFolder is copied to
// targetFolder as trimmed code + ".jpg" (no category folder), replacing an
// older copy (a read-only one is kept and reported). Samples without a
// picture are passed over; a failed copy gives "图片导出错误！" and the walk
// goes on; a sample whose code or category is refused as a path is skipped
// with a message.
PictureBatch exportPictures(const QString &localFolder, const QList<SamplePictureName> &samples,
                            const QString &targetFolder);

// A picture file decoded straight at size, stretched (the aspect ratio is not
// kept): a JPEG is decoded at a reduced scale first, so a large photo costs
// little. The content decides the format, so a BMP stored under ".jpg" shows
// too. A null image when the file cannot be read. Safe to call off the UI
// thread.
QImage readPictureAt(const QString &file, const QSize &size);

// Largest width or height of a stored picture, in pixels.
constexpr int kMaxPictureSide = 10000;

// --- panel sizes ---
constexpr QSize kEditorPictureBox{354, 265};
constexpr QSize kLargePictureBox{800, 600};  // the large picture window
constexpr QSize kImportPreviewBox{180, 150}; // the batch import preview
constexpr QSize kGridPictureBox{201, 164};   // a panel of the picture grid

// The picture of size picture shown whole in box, keeping its aspect ratio:
// as high as the box when it is narrower than the box, else as wide
// (rounded). An empty size for a picture without width or height.
QSize fitInto(const QSize &picture, const QSize &box);

enum class Zoom { In, Out };
// One "放大" (x 1.1) or "缩小" (x 0.9) step, rounded; a side never goes
// below 1 pixel, and zooming in stops before a side passes the largest size a
// picture is stored at.
QSize zoomed(const QSize &current, Zoom step);

} // namespace sl::catalogue
