#pragma once
// What the website upload sends: the web catalogue file products.asp (an
// encrypted database file with the table `products`, opened with the same
// key as ours) with a row for every marked sample, the marked samples'
// pictures with their server names, the two flags that make a cut run
// recoverable, and the last server address in FtpHost.ini. No widgets.
#include <QList>
#include <QString>
#include <QStringList>

namespace sl {
class Database;
}

namespace sl::admin {

// programFolder() + "database/products.asp": the local working copy.
QString webCatalogueFile();
// programFolder() + "BAK/products.asp": its backup.
QString webCatalogueBackup();
// Server paths of the web catalogue file and the picture folder.
QString remoteCatalogueFile();   // "/database/products.asp"
QString remotePictureFolder();   // "/htdocs/img/"

// Makes the table `products` in the file at path when it is missing (the
// file too when it does not exist).
void createWebCatalogue(const QString &path, const QString &key);

// Why a marked sample cannot go to the website (its company code or
// category number cannot be a file or folder name there), or empty.
QString sampleRefusal(const QString &companyCode, const QString &categoryNumber);

// Step "add the marked samples": for every marked sample of ours a row of
// `products` in the file at catalogueFile, filled from the sample, in one
// transaction. A sample whose code is already there keeps its row; a sample
// whose code or category is refused as a path is left out.
struct CatalogueUpdate {
    int added = 0;
    QStringList existing;   // codes already on the website, one per sample
    QStringList refused;    // one message per sample left out
};
CatalogueUpdate addMarkedSamples(Database &ours, const QString &catalogueFile, const QString &key);

// The pictures of the marked samples (at most 5000 samples): the large
// picture as the picture store keeps it (picture/<category>/<code>.jpg, or
// picture/<code>.jpg), sent as /htdocs/img/<category>/<code>.jpg, and the
// small one picture/smallpic/<code>.jpg as .../<code>s.jpg; each only when
// the local file exists. Refused samples are left out.
struct PictureTransfer {
    QString local;
    QString remote;
};
QList<PictureTransfer> markedPictures(Database &ours, const QString &localPictureFolder);

// The settings flags `downbj` and `upbj`: "T" when the last download /
// upload of the web catalogue file completed.
enum class TransferFlag { Download, Upload };
bool transferCompleted(Database &ours, TransferFlag flag);
void setTransferCompleted(Database &ours, TransferFlag flag, bool completed);

// Before a run: when the last download did not complete, the working copy is
// put back from its backup; otherwise the working copy is backed up. Each
// copy goes through a temporary file. False with the reason when a copy
// failed; a missing source is no failure (nothing to copy).
bool prepareWorkingCopy(bool lastDownloadCompleted, QString *error);

// FtpHost.ini beside the program: [Server] FTPHOST. "FTPHOST" when the file
// or the key is missing. Only the address is kept there.
QString savedFtpHost();
void saveFtpHost(const QString &host);

// The FTP user name and password that preset the boxes: [ftp] user and
// [ftp] password of sltrades.ini, or SLTRADES_FTP_USER / SLTRADES_FTP_PASSWORD.
QString ftpUserSetting();
QString ftpPasswordSetting();

} // namespace sl::admin
