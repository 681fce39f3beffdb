#pragma once
// An FTP session over libcurl for the website upload: log in, keep the
// connection between transfers, binary downloads into a temporary file that
// replaces the local file only when complete, binary uploads that create the
// missing server folders, a server file replaced through a temporary name,
// progress and cancel. TLS is used whenever the server offers it. No
// widgets; a session is used by one thread at a time, cancel() from any.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

typedef void CURL;

namespace sl::admin {

struct FtpLogin {
    QString host;      // "name" or "name:port"
    QString user;
    QString password;  // kept in memory only; never in a message or log
};

struct TransferProgress {
    bool upload = false;
    qint64 done = 0;       // bytes
    qint64 total = 0;      // expected size; 0 when unknown
    qint64 elapsedMs = 0;  // since the transfer started
};

// The status panel during a transfer: "Download speed " or "Uploade speed ",
// the speed in KB/s ("0.00 KB/s"), "; ", "Time remaining " and the remaining
// time as "%2d:%2d:%2d" (empty while the speed is 0).
QString transferStatusText(const TransferProgress &p);

// Empty when the address box text can be used as a server address (a host
// name or address with an optional ":port"), else why not, in Chinese.
QString hostRefusal(const QString &host);

// Empty when path is an absolute server path ("/htdocs/img/03/SL-1.jpg")
// whose parts are plain names: no "." or "..", no backslash, no control
// character, no empty part; else why not.
QString remotePathRefusal(const QString &path);

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    using ProgressHandler = std::function<void(const TransferProgress &)>;
    // Called from the transferring thread, at most every 100 ms and once at
    // the end of each transfer.
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    // Passive (the server opens the data port) or active mode; taken by the
    // next transfer.
    void setPassive(bool on) { m_passive = on; }
    bool passive() const { return m_passive; }

    // Logs in, changes to "/" and reads its listing. False with the reason
    // in *error when the server cannot be reached or refuses the login.
    bool connectTo(const FtpLogin &login, QString *error);
    // Quits the session (a running transfer is cancelled first by the caller).
    void disconnect();
    bool isConnected() const { return m_connected; }
    // Whether the control connection of the last request was encrypted.
    bool encrypted() const { return m_encrypted; }

    // Aborts the call that is running and every later one until the next
    // connectTo(). Safe from any thread.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

    // The server folder the session is in and what its listing named.
    QString currentFolder() const { return m_folder; }
    QStringList listing() const { return m_listing; }
    // Changes to an absolute server folder and reads its listing.
    bool changeFolder(const QString &folder, QString *error);

    // remote (absolute) into localFile: written to a temporary file beside
    // it, which replaces localFile only when the whole file arrived. On any
    // failure localFile is as it was.
    bool download(const QString &remote, const QString &localFile, QString *error);
    // localFile to remote (absolute), overwriting; missing folders are made.
    bool upload(const QString &localFile, const QString &remote, QString *error);
    // As upload(), but sent under a temporary name and renamed over remote
    // when complete, so the server never holds a part of the file under its
    // name.
    bool uploadReplacing(const QString &localFile, const QString &remote, QString *error);

private:
    enum class Request { Listing, Download, Upload, Commands };
    void prepare(Request kind, const QString &url, bool upload);
    bool perform(QString *error);
    QString urlFor(const QString &path, bool folder) const;
    static int onProgress(void *self, long long dltotal, long long dlnow, long long ultotal, long long ulnow);
    void report(bool upload, qint64 done, qint64 total, bool last);

    CURL *m_curl = nullptr;
    FtpLogin m_login;
    std::atomic<bool> m_passive{false};
    std::atomic<bool> m_cancelled{false};
    bool m_connected = false;
    bool m_encrypted = false;
    QString m_folder = QStringLiteral("/");
    QStringList m_listing;
    ProgressHandler m_progress;
    // State of the running transfer.
    bool m_uploading = false;
    bool m_showsProgress = false;
    qint64 m_expected = 0;
    qint64 m_startMs = 0;
    qint64 m_lastReportMs = -1;
    int m_lastCode = 0; // CURLcode of the last request
    char m_errorBuffer[256] = {};
};

} // namespace sl::admin
