/*
 * This manages the website's product file: it creates the file with the products table, copies the
 * program's samples marked with szbj into it, and lists their pictures for upload. Download and
 * upload completion are kept as "T"/"F" in the config row, in downbj and upbj. prepareWorkingCopy
 * uses the download flag to choose whether the backup restores the working copy or the working
 * copy is backed up. The FTP host is kept in FtpHost.ini; the user and password come from the
 * environment or from sltrades.ini.
 */
#include "webcatalogue.h"

#include "catalogue/picturestore.h"
#include "catalogue/samplecodes.h"
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace sl::admin {

namespace {

// The website's product table as the website reads it.
TableDef productsTable()
{
    using T = ColumnType;
    // Text columns carry their width; all other types are given width 0.
    const auto text = [](const char *name, int width) { return ColumnDef{QLatin1String(name), T::Text, width}; };
    const auto col = [](const char *name, T type) { return ColumnDef{QLatin1String(name), type, 0}; };
    return TableDef{QStringLiteral("products"),
                    {col("ID", T::AutoNumber),         text("ProduceID", 20),
                     text("Name", 50),                 text("NameEn", 50),
                     text("FactryNo", 30),             col("PubDate", T::DateTime),
                     text("Units", 20),                text("UnitsEn", 20),
                     col("Recommend", T::Memo),        col("NewProduct", T::Integer),
                     col("ShowProduct", T::Integer),   col("Hot", T::Integer),
                     text("TypeNo", 20),               text("SupTypeNo", 50),
                     text("PackStyleNo", 20),          text("PackStyleCn", 50),
                     text("PackStyleEn", 50),          col("Price", T::Currency),
                     text("Video", 255),               text("ImgSrc1", 255),
                     text("ImgSrc2", 255),             text("ImgSrc3", 50),
                     text("ImgSrc4", 50),              text("ImgSrc5", 50),
                     text("ImgSrc6", 50),              col("PLong", T::Double),
                     col("PWidth", T::Double),         col("PHeight", T::Double),
                     col("PackLong", T::Double),       col("PackWidth", T::Double),
                     col("PackHeight", T::Double),     col("InnerBoxAmount", T::Integer),
                     col("OuterBoxAmount", T::Integer), text("PackUnits", 10),
                     col("GrossWeight", T::Double),    col("NetWeight", T::Double),
                     col("Pinfo", T::Memo),            col("PinfoEn", T::Memo),
                     col("PNumber", T::Integer)}};
}

QVariant wholeNumber(const QVariant &v)
{
    // Box counts become integers for the website's Integer columns: 12.5 becomes 13 and 2.4
    // becomes 2. A null value stays null.
    return v.isNull() ? QVariant() : QVariant(qRound64(v.toDouble()));
}

// A copy that never leaves half a file under the target's name.
bool copyOver(const QString &from, const QString &to, QString *error)
{
    // A missing source copies nothing and counts as success, so a first run with no backup yet
    // goes on.
    if (!QFileInfo::exists(from)) return true;
    // The file is written under a temporary name that includes the process id, and replaceFile
    // then puts it in place. The stale temporary is removed first because QFile::copy does not
    // overwrite an existing file.
    const QString tmp = to + QStringLiteral(".copy-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    if (!makePrivateFolder(QFileInfo(to).absolutePath()) || !QFile::copy(from, tmp) || !replaceFile(tmp, to)) {
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("无法将 %1 复制到 %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

QString setting(const char *env, const QString &key)
{
    // An environment variable that is set but empty counts as unset.
    const QByteArray v = qgetenv(env);
    if (!v.isEmpty()) return QString::fromUtf8(v);
    QSettings s(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
    return s.value(key).toString();
}

QString flagColumn(TransferFlag flag)
{
    return flag == TransferFlag::Download ? QStringLiteral("downbj") : QStringLiteral("upbj");
}

} // namespace

QString webCatalogueFile() { return programFolder() + QStringLiteral("database/products.asp"); }
QString webCatalogueBackup() { return programFolder() + QStringLiteral("BAK/products.asp"); }
QString remoteCatalogueFile() { return QStringLiteral("/database/products.asp"); }
QString remotePictureFolder() { return QStringLiteral("/htdocs/img/"); }

void createWebCatalogue(const QString &path, const QString &key)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    Database web;
    // The third argument is true only when the file does not exist yet.
    web.open(path, key, !QFileInfo::exists(path));
    // An existing products table is left exactly as it is.
    if (web.hasTable(QStringLiteral("products"))) return;
    Transaction tx(web);
    for (const QString &statement : web.dialect().createTable(productsTable())) web.exec(statement);
    tx.commit();
}

QString sampleRefusal(const QString &companyCode, const QString &categoryNumber)
{
    using catalogue::PathField;
    // The company code is checked first; only the first refusal is reported. The text names the
    // trimmed code.
    QString why = catalogue::pathRefusal(PathField::CompanyCode, companyCode);
    if (why.isEmpty()) why = catalogue::pathRefusal(PathField::CategoryNumber, categoryNumber);
    if (why.isEmpty()) return {};
    return QStringLiteral("公司编号为“%1”的样品没有上传：%2").arg(companyCode.trimmed(), why);
}

CatalogueUpdate addMarkedSamples(Database &ours, const QString &catalogueFile, const QString &key)
{
    // at() returns null for a column the product table lacks, so the insert stores null for it.
    const ResultSet samples = ours.query(QStringLiteral("SELECT * from product WHERE szbj=true"));
    const auto at = [&samples](const QVector<QVariant> &row, const char *column) {
        const int i = samples.columnIndex(QLatin1String(column));
        return i < 0 ? QVariant() : row.value(i);
    };
    Database web;
    web.open(catalogueFile, key);
    // This error is thrown before any row is read or written.
    if (!web.hasTable(QStringLiteral("products")))
        throw DbError(QStringLiteral("网站数据文件中没有产品表 products：%1").arg(QDir::toNativeSeparators(catalogueFile)));

    CatalogueUpdate result;
    Transaction tx(web);
    for (const auto &row : samples.rows) {
        const QString code = at(row, "gsbh").toString();
        const QString category = at(row, "splbh").toString();
        // Each marked sample ends up in exactly one of three places: refused, existing (its
        // ProduceID is already on the website) or added. All inserts happen in one transaction.
        if (const QString why = sampleRefusal(code, category); !why.isEmpty()) {
            result.refused << why;
            continue;
        }
        const int found = web.scalar(QStringLiteral("SELECT count(*) from products WHERE (ProduceID=:p1)"), {{"p1", code}})
                              .toInt();
        if (found > 0) {
            result.existing << code;
            continue;
        }
        web.exec(QStringLiteral(
                     "insert into products (ProduceID, Name, NameEn, Price, PLong, PWidth, PHeight, PackLong, "
                     "PackWidth, PackHeight, InnerBoxAmount, OuterBoxAmount, GrossWeight, NetWeight, PackStyleCn, "
                     "PackStyleEn, PackUnits, Pinfo, SupTypeNo, TypeNo, ImgSrc1, ImgSrc2) values (:p1, :p2, :p3, "
                     ":p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, "
                     ":p20, :p21, :p22)"),
                 {{"p1", code},
                  {"p2", at(row, "spmc")},
                  {"p3", at(row, "spmc1")},
                  {"p4", at(row, "dj")},
                  {"p5", at(row, "l1")},
                  {"p6", at(row, "w1")},
                  {"p7", at(row, "h1")},
                  {"p8", at(row, "l")},
                  {"p9", at(row, "w")},
                  {"p10", at(row, "h")},
                  {"p11", wholeNumber(at(row, "spnh"))},
                  {"p12", wholeNumber(at(row, "sl_s"))},
                  {"p13", at(row, "spmz")},
                  {"p14", at(row, "spzz")},
                  {"p15", at(row, "spbzxh")},
                  {"p16", at(row, "spbzxh1")},
                  {"p17", at(row, "spds")},
                  {"p18", at(row, "remark")},
                  {"p19", category.left(2)},
                  {"p20", category},
                  // The website names pictures with Windows separators.
                  {"p21", category + QLatin1Char('\\') + code + QStringLiteral("s.jpg")},
                  {"p22", category + QLatin1Char('\\') + code + QStringLiteral(".jpg")}});
        ++result.added;
    }
    tx.commit();
    return result;
}

QList<PictureTransfer> markedPictures(Database &ours, const QString &localPictureFolder)
{
    QString folder = localPictureFolder;
    if (!folder.endsWith('/')) folder += '/';
    // At most 5000 samples are listed, in intno order.
    const ResultSet rs =
        ours.query(QStringLiteral("select top 5000 gsbh, splbh from product where szbj=true order by intno"));
    QList<PictureTransfer> out;
    for (const auto &row : rs.rows) {
        const QString code = row.value(0).toString().trimmed();
        const QString category = row.value(1).toString().trimmed();
        // Samples that addMarkedSamples would refuse get no pictures either.
        if (code.isEmpty() || !sampleRefusal(code, category).isEmpty()) continue;
        // Example: category "0312", code "A100" gives "/htdocs/img/0312/A100", sent as ".jpg" and
        // "s.jpg". An empty category gives "/htdocs/img/A100".
        const QString remote = remotePictureFolder() + (category.isEmpty() ? QString() : category + '/') + code;
        // The picture store keeps a categorised sample's picture in the
        // category's folder; a picture put beside the others by hand is
        // found too.
        QString large = catalogue::picturePath(folder, code, category);
        if (large.isEmpty() || !QFileInfo::exists(large)) large = folder + code + QStringLiteral(".jpg");
        if (QFileInfo::exists(large)) out << PictureTransfer{large, remote + QStringLiteral(".jpg")};
        const QString small = folder + QStringLiteral("smallpic/") + code + QStringLiteral(".jpg");
        if (QFileInfo::exists(small)) out << PictureTransfer{small, remote + QStringLiteral("s.jpg")};
    }
    return out;
}

bool transferCompleted(Database &ours, TransferFlag flag)
{
    // Only a trimmed "T" counts as completed; "F", null or anything else does not.
    return ours.scalar(QStringLiteral("select %1 from config").arg(flagColumn(flag))).toString().trimmed()
           == QLatin1String("T");
}

void setTransferCompleted(Database &ours, TransferFlag flag, bool completed)
{
    ours.exec(QStringLiteral("update config set %1=:p1").arg(flagColumn(flag)),
              {{"p1", completed ? QStringLiteral("T") : QStringLiteral("F")}});
}

bool prepareWorkingCopy(bool lastDownloadCompleted, QString *error)
{
    // Example: an interrupted download leaves downbj "F", so BAK/products.asp is copied over
    // database/products.asp. After a completed download the copy goes the other way.
    if (!lastDownloadCompleted) return copyOver(webCatalogueBackup(), webCatalogueFile(), error);
    return copyOver(webCatalogueFile(), webCatalogueBackup(), error);
}

QString savedFtpHost()
{
    QSettings s(programFolder() + QStringLiteral("FtpHost.ini"), QSettings::IniFormat);
    // If no host has been saved yet, the box shows "FTPHOST".
    return s.value(QStringLiteral("Server/FTPHOST"), QStringLiteral("FTPHOST")).toString();
}

void saveFtpHost(const QString &host)
{
    QSettings s(programFolder() + QStringLiteral("FtpHost.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("Server/FTPHOST"), host);
    // sync writes the file at once rather than only when the settings object goes out of scope.
    s.sync();
}

QString ftpUserSetting() { return setting("SLTRADES_FTP_USER", QStringLiteral("ftp/user")); }
QString ftpPasswordSetting() { return setting("SLTRADES_FTP_PASSWORD", QStringLiteral("ftp/password")); }

} // namespace sl::admin
