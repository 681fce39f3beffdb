/*
 * Wraps one libcurl easy handle as an FTP session, checking hosts and paths before use. Each
 * request goes prepare, then its own callbacks, then perform: prepare resets the handle but keeps
 * its connection and sets login, timeouts and the progress callback, and perform turns curl's
 * result into an error text. connectTo stores the login the other requests use and lists "/" to
 * test it. Downloads land in a temporary file that then replaces the target; uploadReplacing sends
 * a ".part" file and renames it on the server. Progress reaches m_progress through onProgress and
 * report, at most once every 100 ms.
 */
#include "ftpclient.h"

#include "data/fileutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace sl::admin {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init runs only once per process, before the first handle is made, even when
    // clients are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control; }

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = qint64(size * count);
    // Returning 0 instead of the full count makes curl stop with a write error, so a short disk
    // write fails the download.
    return static_cast<QFile *>(file)->write(data, n) == n ? size_t(n) : 0;
}

size_t writeToBuffer(char *data, size_t size, size_t count, void *buffer)
{
    static_cast<QByteArray *>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

size_t readFromFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(data, qint64(size * count));
    // A failed read from the file aborts the upload instead of sending a short file.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// A list of FTP commands for CURLOPT_QUOTE / CURLOPT_POSTQUOTE, freed with
// the request.
struct Commands {
    curl_slist *list = nullptr;
    ~Commands() { curl_slist_free_all(list); }
    void add(const QString &command) { list = curl_slist_append(list, command.toUtf8().constData()); }
};

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// "/a/b.txt" gives "/a/"; a path with no slash gives an empty string, since lastIndexOf returns -1
// and left takes 0 characters.
QString folderOf(const QString &path) { return path.left(path.lastIndexOf('/') + 1); }

} // namespace

QString transferStatusText(const TransferProgress &p)
{
    const double seconds = p.elapsedMs / 1000.0;
    // Example: 2048000 bytes done in 10 s is 200 KB/s. With 4096000 bytes in total, 2000 KB
    // remain, which takes 10 s, printed as " 0: 0:10". With no speed yet, no time is shown.
    const double speed = seconds > 0 ? p.done / 1024.0 / seconds : 0.0;
    QString text = QLatin1String(p.upload ? "Uploade speed " : "Download speed ")
                   + QString::asprintf("%.2f KB/s", speed) + QStringLiteral("; Time remaining ");
    if (speed > 0) {
        const qint64 left = qMax<qint64>(0, qint64((p.total - p.done) / 1024.0 / speed));
        text += QString::asprintf("%2d:%2d:%2d", int(left / 3600), int(left / 60 % 60), int(left % 60));
    }
    return text;
}

QString hostRefusal(const QString &host)
{
    const QString h = host.trimmed();
    const QString bad = QStringLiteral("FTP地址不正确：");
    if (h.isEmpty()) return bad + QStringLiteral("地址为空。");
    for (QChar c : h)
        if (isControl(c) || c.isSpace() || QStringLiteral("/\\@?#%").contains(c))
            return bad + QStringLiteral("地址中不能含有空格、“/”、“\\”、“@”、“?”、“#”、“%”或控制字符。");
    // Either a bracketed address or a name without ':' or brackets, then an optional port of 1 to
    // 5 digits. "ftp.x:21" and "[::1]:2121" pass, while "a:b:c" fails. Ports 0 and 99999 match the
    // pattern but are refused below.
    static const QRegularExpression form(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^:\\[\\]]+)(:(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(h);
    if (!m.hasMatch()) return bad + QStringLiteral("应为“主机名”或“主机名:端口”。");
    if (m.hasCaptured(3)) {
        const int port = m.captured(3).toInt();
        if (port < 1 || port > 65535) return bad + QStringLiteral("端口应在 1 到 65535 之间。");
    }
    return {};
}

QString remotePathRefusal(const QString &path)
{
    // "/" and "/a/b/" pass. "/a//b", "//", "/a/../b" and any part containing "\" are refused. Only
    // the last part may be empty, which marks a folder.
    if (!path.startsWith('/')) return QStringLiteral("服务器路径应以“/”开头：") + path;
    const QStringList parts = path.mid(1).split('/');
    for (int i = 0; i < parts.size(); ++i) {
        const QString &p = parts[i];
        // A folder path ends in "/": its last part is empty.
        if (p.isEmpty() && i + 1 == parts.size() && i > 0) continue;
        if (p.isEmpty() && parts.size() == 1) continue; // "/"
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.contains('\\'))
            return QStringLiteral("服务器路径不正确：") + path;
        for (QChar c : p)
            if (isControl(c)) return QStringLiteral("服务器路径中不能含有控制字符。");
    }
    return {};
}

FtpClient::FtpClient() { initCurlOnce(); }

FtpClient::~FtpClient()
{
    if (m_curl) curl_easy_cleanup(m_curl);
}

QString FtpClient::urlFor(const QString &path, bool folder) const
{
    // "%2F" makes the path absolute: curl changes to "/" first and then
    // into each folder, as the session does on the server.
    QString url = QStringLiteral("ftp://") + m_login.host.trimmed() + QStringLiteral("/%2F");
    const QStringList parts = path.mid(1).split('/', Qt::SkipEmptyParts);
    QStringList encoded;
    for (const QString &p : parts) encoded << QString::fromLatin1(QUrl::toPercentEncoding(p));
    url += QLatin1Char('/') + encoded.join('/');
    if (folder && !url.endsWith('/')) url += '/';
    return url;
}

void FtpClient::prepare(Request kind, const QString &url, bool upload)
{
    if (!m_curl) m_curl = curl_easy_init();
    // A reset keeps the open connection, so the session goes on.
    curl_easy_reset(m_curl);
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, u.constData()); // copied by curl
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // Like the URL, curl copies the user name and password strings, so these local byte arrays may
    // go out of scope.
    const QByteArray user = m_login.user.toUtf8();
    const QByteArray password = m_login.password.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
    // Encrypted when the server offers it, plain otherwise.
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // "-" selects active mode on the default address; passive mode is curl's default and needs no
    // option.
    if (!m_passive) curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // A line that carries nothing for two minutes counts as cut.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 120L);
    // Turning progress on is what makes curl call onProgress, which is also how a cancel gets
    // through.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // The buffer is emptied so that perform can tell whether curl wrote a message for this
    // request.
    m_errorBuffer[0] = 0;
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L); // binary
    // A listing returns names only. A Commands request transfers nothing; only its quote commands
    // run.
    if (kind == Request::Listing) curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    if (kind == Request::Commands) curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (upload) {
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        // Remote folders that are missing from the upload path are created.
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    }
    m_uploading = upload;
    // Listings and commands are not transfers the window shows.
    m_showsProgress = kind == Request::Download || kind == Request::Upload;
    m_startMs = nowMs();
    // -1 lets the first report through the 100 ms throttle.
    m_lastReportMs = -1;
}

bool FtpClient::perform(QString *error)
{
    m_lastCode = 0;
    // A cancel made before the request returns at once, without contacting the server.
    if (m_cancelled) {
        if (error) *error = QStringLiteral("传输已取消。");
        return false;
    }
    const CURLcode rc = curl_easy_perform(m_curl);
    m_lastCode = int(rc);
    if (rc == CURLE_OK) return true;
    if (error) {
        // CURLE_ABORTED_BY_CALLBACK arises when onProgress returns nonzero after a cancel, so the
        // user sees "cancelled" instead of curl's text.
        if (rc == CURLE_ABORTED_BY_CALLBACK) *error = QStringLiteral("传输已取消。");
        else
            *error = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(rc)).trimmed();
    }
    return false;
}

int FtpClient::onProgress(void *self, long long dltotal, long long dlnow, long long ultotal, long long ulnow)
{
    auto *c = static_cast<FtpClient *>(self);
    // A nonzero return makes curl abort the transfer.
    if (c->m_cancelled) return 1;
    struct curl_tlssessioninfo *tls = nullptr;
    // m_encrypted is true only when curl reports a TLS backend with session internals, that is,
    // when the connection is actually encrypted.
    if (curl_easy_getinfo(c->m_curl, CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK)
        c->m_encrypted = tls && tls->backend != CURLSSLBACKEND_NONE && tls->internals;
    // The upload total prefers the file size saved in m_expected. A download is reported only once
    // curl knows a total or has received bytes.
    if (c->m_uploading) c->report(true, ulnow, c->m_expected > 0 ? c->m_expected : ultotal, false);
    else if (dltotal > 0 || dlnow > 0) c->report(false, dlnow, dltotal, false);
    return 0;
}

void FtpClient::report(bool upload, qint64 done, qint64 total, bool last)
{
    if (!m_progress || !m_showsProgress) return;
    const qint64 now = nowMs();
    // Reports at 0, 50 and 120 ms pass the first and the third. A report marked last always
    // passes.
    if (!last && m_lastReportMs >= 0 && now - m_lastReportMs < 100) return;
    m_lastReportMs = now;
    m_progress({upload, done, total, now - m_startMs});
}

bool FtpClient::connectTo(const FtpLogin &login, QString *error)
{
    m_cancelled = false;
    // The host is checked before the old handle is dropped, so a bad host leaves the current
    // session as it was.
    if (const QString why = hostRefusal(login.host); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    // Dropping the old handle makes the new login open a new connection instead of reusing the old
    // one.
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    m_login = login;
    m_connected = false;
    // Listing "/" is the login test; m_connected stays false when it fails.
    if (!changeFolder(QStringLiteral("/"), error)) return false;
    m_connected = true;
    return true;
}

void FtpClient::disconnect()
{
    // Closing the handle ends the session with QUIT.
    if (m_curl) curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    m_connected = false;
    m_encrypted = false;
    // The current folder goes back to "/" and the listing is emptied.
    m_folder = QStringLiteral("/");
    m_listing.clear();
}

bool FtpClient::changeFolder(const QString &folder, QString *error)
{
    if (const QString why = remotePathRefusal(folder); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    QByteArray names;
    prepare(Request::Listing, urlFor(folder, true), false);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &names);
    if (!perform(error)) return false;
    // The folder is stored with a trailing "/". Folder and listing change only on success; a
    // failed change keeps the previous ones.
    m_folder = folder.endsWith('/') ? folder : folder + '/';
    // Lines are split on CRLF or LF and blank lines are dropped.
    m_listing = QString::fromUtf8(names).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    return true;
}

bool FtpClient::download(const QString &remote, const QString &localFile, QString *error)
{
    if (const QString why = remotePathRefusal(remote); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    const QFileInfo target(localFile);
    // The local folder is created first; if that fails, nothing is sent.
    if (!makePrivateFolder(target.absolutePath())) {
        if (error) *error = QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(target.absolutePath());
        return false;
    }
    // Never resumed onto an old file: a new temporary file each time.
    const QString tmp = localFile + QStringLiteral(".download-%1").arg(QCoreApplication::applicationPid());
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(tmp);
        return false;
    }
    // The temporary file can be read and written only by its owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // m_expected is only used for uploads, so it is cleared here to keep an old upload size out of
    // download progress.
    m_expected = 0;
    prepare(Request::Download, urlFor(remote, false), false);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &file);
    bool ok = perform(error);
    // A failed flush fails the download even when curl itself succeeded.
    if (ok && !file.flush()) {
        ok = false;
        if (error) *error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(tmp);
    }
    file.close();
    if (ok) {
        curl_off_t size = 0;
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &size);
        // The final report uses the downloaded size for both done and total, so the display ends
        // complete.
        report(false, size, size, true);
        // The target is replaced only after the transfer and the flush both succeeded. On any
        // failure the temporary file is removed.
        if (!replaceFile(tmp, localFile)) {
            ok = false;
            if (error) *error = QStringLiteral("无法替换文件：") + QDir::toNativeSeparators(localFile);
        }
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

bool FtpClient::upload(const QString &localFile, const QString &remote, QString *error)
{
    if (const QString why = remotePathRefusal(remote); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(localFile);
        return false;
    }
    // The file size becomes the total shown in upload progress.
    m_expected = file.size();
    prepare(Request::Upload, urlFor(remote, false), true);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const bool ok = perform(error);
    if (ok) report(true, m_expected, m_expected, true);
    return ok;
}

bool FtpClient::uploadReplacing(const QString &localFile, const QString &remote, QString *error)
{
    if (const QString why = remotePathRefusal(remote); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    // The data is sent under the ".part" name; the remote file keeps its old content until the
    // rename.
    const QString part = remote + QStringLiteral(".part");
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(localFile);
        return false;
    }
    m_expected = file.size();
    Commands rename;
    rename.add(QStringLiteral("RNFR ") + part);
    rename.add(QStringLiteral("RNTO ") + remote);
    prepare(Request::Upload, urlFor(part, false), true);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // The POSTQUOTE commands run on the same connection once the upload has finished.
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, rename.list);
    QString why;
    if (perform(&why)) {
        report(true, m_expected, m_expected, true);
        return true;
    }
    // The file arrived but the server does not rename over an existing
    // file: the old one is deleted first.
    if (m_lastCode != CURLE_QUOTE_ERROR || m_cancelled) {
        if (error) *error = why;
        return false;
    }
    Commands replace;
    // The "*" prefix makes curl carry on if DELE fails, so a missing old file does not stop the
    // rename.
    replace.add(QStringLiteral("*DELE ") + remote);
    replace.add(QStringLiteral("RNFR ") + part);
    replace.add(QStringLiteral("RNTO ") + remote);
    // This request targets the folder that holds the file and transfers nothing. The command lists
    // are freed when both Commands objects go out of scope after perform.
    prepare(Request::Commands, urlFor(folderOf(remote), true), false);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, replace.list);
    if (!perform(error)) return false;
    report(true, m_expected, m_expected, true);
    return true;
}

} // namespace sl::admin
