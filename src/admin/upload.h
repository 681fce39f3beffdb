#pragma once
// "上传数据及图片": fetches the website's product file over FTP, adds the
// marked samples, uploads their pictures and sends the file back. The
// transfers run on a worker thread, so the window stays responsive and
// "Disconnect" cancels a running transfer.
#include "ftpclient.h"
#include "webcatalogue.h"

#include <QDialog>
#include <QThread>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sl {

class TMainForm : public QDialog {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;

    QLineEdit *hostBox() const { return m_host; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QCheckBox *passiveBox() const { return m_passive; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *uploadButton() const { return m_upload; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusPanel() const { return m_status; }

    bool isConnected() const { return m_connected; }
    // A connection or transfer is running on the worker.
    bool isBusy() const { return m_busy; }
    // "开始上传" is under way (from the press until its end or stop).
    bool isRunning() const { return m_running; }

    // "Connect" / "Disconnect". While something runs, it cancels it.
    void connectClick();
    // "开始上传".
    void uploadClick();

signals:
    void connectionChanged(bool connected);
    // A run of "开始上传" ended: completed, or stopped (by a failure or a
    // disconnect).
    void runFinished(bool completed);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    using Work = std::function<bool(admin::FtpClient &, QString *)>;
    using Done = std::function<void(bool ok, const QString &error)>;
    void inWorker(const Work &work, const Done &done);
    void startConnect(const std::function<void(bool)> &then);
    void disconnectSession(const std::function<void()> &then = {});
    void setConnected(bool on);
    void updateCommands();
    void setStatus(const QString &text);
    void showProgress(const admin::TransferProgress &p);
    void transferComplete();

    // The steps of "开始上传".
    void afterConnected();
    void addSamples();
    void uploadNextPicture();
    void uploadCatalogue();
    void finishRun(bool completed);
    // The website's file came or went (ok): its flag is set and the run goes
    // on with `then`. Otherwise the run ends with the error in the status bar
    // and the window open to try again. A stop asked meanwhile ends the run.
    void catalogueTransferred(admin::TransferFlag flag, bool ok, const QString &error,
                              const std::function<void()> &then);
    // "上传数据完毕!", then the session ends and the window closes.
    void uploadFinished();
    // Ends a run that the user stopped with "Disconnect" or a closed window.
    bool stopIfAsked();

    QLineEdit *m_host, *m_user, *m_password;
    QCheckBox *m_passive;
    QPushButton *m_connect, *m_upload;
    QProgressBar *m_progress;
    QLabel *m_status;

    admin::FtpClient m_client;
    QThread m_thread;
    QObject *m_worker;
    bool m_connected = false;
    bool m_busy = false;
    bool m_running = false;
    bool m_stopAsked = false;
    QList<admin::PictureTransfer> m_pictures;
    int m_nextPicture = 0;
};

// Opens the upload window (one at a time), centred on the desktop.
void openWebUpload(QWidget *opener);
// Registers "WEBUPLOAD", the catalogue's "将选中样品上传到网站".
void registerWebUpload();

} // namespace sl
