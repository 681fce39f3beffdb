/*
 * The upload window runs each FTP step on a worker object on its own thread and brings every
 * result back to the window's thread. "开始上传" is a chain of callbacks: connect if needed, restore
 * or back up the working copy, download the website's file unless the last upload did not
 * complete, add the marked samples, upload their pictures one at a time, upload the file, then
 * disconnect and close. The steps share m_busy, m_running, m_connected and m_stopAsked. These
 * flags decide which boxes and buttons are enabled. A stop request is checked after each step
 * returns.
 */
#include "upload.h"

#include "catalogue/picturestore.h"
#include "data/appconfig.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"
#include "shell/uifont.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

using namespace admin;

namespace {
const QString kLineFailed = QStringLiteral("因线路连接失败，无法上传数据,请重新上传!");
}

// m_worker has no parent so that it can be moved to m_thread. When the thread finishes,
// deleteLater removes it there.
TMainForm::TMainForm() : QDialog(nullptr), m_worker(new QObject)
{
    installProgramKeys();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("上传数据及图片"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songti(13));
    setFixedSize(404, 212);

    // The host comes from FtpHost.ini. The user and password come from their environment variables
    // when those are set, else from sltrades.ini.
    m_host = new QLineEdit(savedFtpHost(), this);
    m_host->setObjectName(QStringLiteral("edtHost"));
    m_user = new QLineEdit(ftpUserSetting(), this);
    m_user->setObjectName(QStringLiteral("edtUser"));
    m_password = new QLineEdit(ftpPasswordSetting(), this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);

    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    m_connect->setObjectName(QStringLiteral("btnConnect"));
    m_connect->setDefault(true);
    m_upload = new QPushButton(QStringLiteral("开始上传"), this);
    m_upload->setObjectName(QStringLiteral("btnUpload"));
    m_upload->setAutoDefault(false);
    m_passive = new QCheckBox(QStringLiteral("Use passive transffer"), this);
    m_passive->setObjectName(QStringLiteral("chkPassive"));

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(8);
    const QList<std::pair<QString, QLineEdit *>> rows = {
        {QStringLiteral("FTP地 址"), m_host}, {QStringLiteral("用户名"), m_user}, {QStringLiteral("密  码"), m_password}};
    for (int i = 0; i < rows.size(); ++i) {
        auto *l = new QLabel(rows[i].first, this);
        l->setBuddy(rows[i].second);
        boxes->addWidget(l, i, 0, Qt::AlignRight | Qt::AlignVCenter);
        boxes->addWidget(rows[i].second, i, 1);
    }
    boxes->addWidget(m_passive, 3, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_connect);
    buttons->addWidget(m_upload);
    buttons->addStretch();
    for (QPushButton *b : {m_connect, m_upload}) b->setMinimumWidth(96);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(14, 12, 14, 6);
    top->setSpacing(14);
    top->addLayout(boxes, 1);
    top->addLayout(buttons);

    // The status bar: the progress bar over its first part, the client's
    // texts and the transfer speed in the second.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFrameShape(QFrame::StyledPanel);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFixedWidth(84);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("StatusPanel2"));
    m_status->setFont(songti(12));
    auto *status = new QHBoxLayout(bar);
    status->setContentsMargins(2, 1, 2, 1);
    status->setSpacing(6);
    status->addWidget(m_progress);
    status->addWidget(m_status, 1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(top, 1);
    v->addWidget(bar);

    connect(m_connect, &QPushButton::clicked, this, &TMainForm::connectClick);
    connect(m_upload, &QPushButton::clicked, this, &TMainForm::uploadClick);
    connect(m_passive, &QCheckBox::toggled, this, [this](bool on) { m_client.setPassive(on); });

    // The worker is moved before the thread starts, so the queued calls from inWorker run on
    // m_thread.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    QPointer<TMainForm> self(this);
    // The handler is called on the worker thread. It queues showProgress to the window's thread,
    // and the QPointer drops updates that arrive after the window is deleted.
    m_client.setProgressHandler([self](const TransferProgress &p) {
        QMetaObject::invokeMethod(
            self.data(), [self, p] { if (self) self->showProgress(p); }, Qt::QueuedConnection);
    });
    updateCommands();
}

// cancel makes the running work return early. quit only takes effect once that work has returned,
// and wait blocks until the thread has ended.
TMainForm::~TMainForm()
{
    // A running transfer ends at its next progress call.
    m_client.cancel();
    m_thread.quit();
    m_thread.wait();
}

void TMainForm::showEvent(QShowEvent *e)
{
    centreOnScreen(this);
    QDialog::showEvent(e);
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    // The running chain ends at its next stopIfAsked check.
    m_stopAsked = true;
    m_client.cancel();
    QDialog::closeEvent(e);
}

// Only one piece of work runs at a time: every caller checks m_busy first, or runs from a previous
// step's done after m_busy was cleared. The work fills `error` on the worker thread, and done runs
// back on the window's thread after m_busy is cleared. done is skipped if the window was deleted
// meanwhile.
void TMainForm::inWorker(const Work &work, const Done &done)
{
    m_busy = true;
    updateCommands();
    QPointer<TMainForm> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [this, self, work, done] {
            QString error;
            const bool ok = work(m_client, &error);
            QMetaObject::invokeMethod(
                self.data(),
                [self, ok, error, done] {
                    if (!self) return;
                    self->m_busy = false;
                    self->updateCommands();
                    done(ok, error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TMainForm::setStatus(const QString &text) { m_status->setText(text); }

void TMainForm::showProgress(const TransferProgress &p)
{
    // The total is capped to int, so a total of 5,000,000,000 becomes INT_MAX. A total of 0 keeps
    // the previous maximum (100 at first). done is clamped to the maximum, so the value never goes
    // past it.
    const int total = int(qMin<qint64>(p.total, std::numeric_limits<int>::max()));
    if (total > 0 && m_progress->maximum() != total) m_progress->setMaximum(total);
    m_progress->setValue(int(qMin<qint64>(p.done, m_progress->maximum())));
    setStatus(transferStatusText(p));
}

void TMainForm::transferComplete()
{
    setStatus(QStringLiteral("Transfer complete."));
    // Only the value is reset; the maximum stays that of the last transfer.
    m_progress->setValue(0);
}

void TMainForm::setConnected(bool on)
{
    m_connected = on;
    m_connect->setText(on ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    // Enter presses "Connect" only while disconnected.
    m_connect->setDefault(!on);
    updateCommands();
    emit connectionChanged(on);
}

void TMainForm::updateCommands()
{
    // m_connect is never disabled, so it can always cancel. The boxes also stay locked while a
    // session is open, because changing them would not affect that session.
    const bool idle = !m_busy && !m_running;
    m_upload->setEnabled(idle);
    for (QLineEdit *box : {m_host, m_user, m_password}) box->setEnabled(idle && !m_connected);
}

void TMainForm::startConnect(const std::function<void(bool)> &then)
{
    // The host and user are trimmed; the password is kept exactly as typed.
    FtpLogin login{m_host->text().trimmed(), m_user->text().trimmed(), m_password->text()};
    setStatus(QStringLiteral("正在连接 %1 …").arg(login.host));
    inWorker([login](FtpClient &c, QString *error) { return c.connectTo(login, error); },
             [this, host = login.host, then](bool ok, const QString &error) {
                 if (ok) {
                     // The host is saved only after a successful connection.
                     saveFtpHost(host);
                     setStatus(m_client.encrypted() ? QStringLiteral("已连接（加密传输）。") : QStringLiteral("已连接。"));
                     setConnected(true);
                 } else {
                     setStatus(m_stopAsked ? QStringLiteral("Disconnected.") : error);
                 }
                 // With `then` the caller handles the outcome, so no message is shown here.
                 // Without it, a failure shows "again..." unless the user stopped it.
                 if (then) then(ok);
                 else if (!ok && m_stopAsked) return; // cancelled with "Disconnect"
                 else if (!ok) showMessage(QStringLiteral("again..."));
             });
}

void TMainForm::disconnectSession(const std::function<void()> &then)
{
    // Disconnecting always reports success, so the window always ends up marked disconnected.
    inWorker([](FtpClient &c, QString *) {
                 c.disconnect();
                 return true;
             },
             [this, then](bool, const QString &) {
                 setStatus(QStringLiteral("Disconnected."));
                 m_progress->setValue(0);
                 setConnected(false);
                 if (then) then();
             });
}

void TMainForm::connectClick()
{
    // Three cases: stop the running step, disconnect an open session, or connect.
    if (m_busy) {
        // The running step sees the request when it returns.
        m_stopAsked = true;
        m_client.cancel();
        return;
    }
    if (m_connected) {
        disconnectSession();
        return;
    }
    // This clears a stop left from an earlier cancelled step, so it cannot cancel the new
    // connection.
    m_stopAsked = false;
    startConnect({});
}

void TMainForm::uploadClick()
{
    if (m_busy || m_running) return;
    // m_running is set before anything else, so a second press is ignored until finishRun.
    m_running = true;
    m_stopAsked = false;
    updateCommands();
    // Already connected: the session is used as it is.
    if (m_connected) {
        afterConnected();
        return;
    }
    startConnect([this](bool ok) {
        // A stop requested during the connect disconnects and ends the run, even if the connection
        // succeeded.
        if (stopIfAsked()) return;
        if (!ok) {
            showMessage(QStringLiteral("again..."));
            finishRun(false);
            return;
        }
        afterConnected();
    });
}

bool TMainForm::stopIfAsked()
{
    if (!m_stopAsked) return false;
    // The run ends only after the disconnect has finished, so runFinished is emitted with the
    // window already disconnected.
    disconnectSession([this] { finishRun(false); });
    return true;
}

void TMainForm::finishRun(bool completed)
{
    m_running = false;
    updateCommands();
    // Emitted for every run, whether it completed, failed or was stopped.
    emit runFinished(completed);
}

void TMainForm::afterConnected()
{
    Database &db = *frdm->ADOCon;
    QString why;
    // A download that did not complete: the working copy comes back from
    // its backup; otherwise it is backed up.
    if (!prepareWorkingCopy(transferCompleted(db, TransferFlag::Download), &why)) {
        setStatus(why);
        showMessage(why);
        finishRun(false);
        return;
    }
    if (!transferCompleted(db, TransferFlag::Upload)) {
        // The last upload did not complete: the working copy still holds
        // samples the website lacks, so it is sent again as it is.
        addSamples();
        return;
    }
    // Set only when the file really arrived.
    setTransferCompleted(db, TransferFlag::Download, false);
    setStatus(QStringLiteral("正在下载网站数据…"));
    inWorker(
        [](FtpClient &c, QString *error) { return c.download(remoteCatalogueFile(), webCatalogueFile(), error); },
        [this](bool ok, const QString &error) {
            catalogueTransferred(TransferFlag::Download, ok, error, [this] { addSamples(); });
        });
}

void TMainForm::addSamples()
{
    // On any exception the run is ended first, so m_running cannot stay true, and the exception is
    // then passed on.
    try {
        // A mark switched a moment ago in the catalogue counts.
        Dataset *kcsp = frdm->Aqkcsp;
        if (kcsp->state() == Dataset::State::Edit || kcsp->state() == Dataset::State::Insert) kcsp->post();
        const CatalogueUpdate update = addMarkedSamples(*frdm->ADOCon, webCatalogueFile(), databaseKey());
        for (const QString &refused : update.refused) showMessage(refused);
        // One message is shown for each sample whose company code is already on the website.
        for (int i = 0; i < update.existing.size(); ++i) showMessage(QStringLiteral("该公司编号已存在,不能再录入！ "));
        m_pictures = markedPictures(*frdm->ADOCon, catalogue::localPictureFolder());
    } catch (...) {
        finishRun(false);
        throw;
    }
    // The counter is reset before the first picture; each done callback moves it on by one.
    m_nextPicture = 0;
    uploadNextPicture();
}

void TMainForm::uploadNextPicture()
{
    if (m_nextPicture >= m_pictures.size()) {
        showMessage(QStringLiteral("图片上传完毕，继续上传数据！ "));
        uploadCatalogue();
        return;
    }
    const PictureTransfer t = m_pictures.at(m_nextPicture++);
    setStatus(QStringLiteral("正在上传 %1").arg(QFileInfo(t.local).fileName()));
    inWorker([t](FtpClient &c, QString *error) { return c.upload(t.local, t.remote, error); },
             [this, t](bool ok, const QString &error) {
                 // A failed picture only shows a message; the run goes on with the next one. Only
                 // a stop request ends it here.
                 if (stopIfAsked()) return;
                 if (ok) {
                     transferComplete();
                 } else {
                     setStatus(error);
                     showMessage(QDir::toNativeSeparators(t.local) + QStringLiteral("图片无法上传，继续上传下一个图片。"));
                 }
                 uploadNextPicture();
             });
}

void TMainForm::uploadCatalogue()
{
    // Without a working copy there is no file to send, and the run ends as completed.
    if (!QFileInfo::exists(webCatalogueFile())) {
        uploadFinished();
        return;
    }
    // The upload flag is set to "F" first. If this upload breaks off, the next run sends the
    // working copy again without downloading.
    setTransferCompleted(*frdm->ADOCon, TransferFlag::Upload, false);
    setStatus(QStringLiteral("正在上传网站数据…"));
    inWorker([](FtpClient &c, QString *error) { return c.uploadReplacing(webCatalogueFile(), remoteCatalogueFile(), error); },
             [this](bool ok, const QString &error) {
                 catalogueTransferred(TransferFlag::Upload, ok, error, [this] { uploadFinished(); });
             });
}

void TMainForm::catalogueTransferred(TransferFlag flag, bool ok, const QString &error,
                                     const std::function<void()> &then)
{
    // A stop takes precedence over the result: the transfer's flag stays "F".
    if (stopIfAsked()) return;
    if (!ok) {
        // Not "上传数据完毕!": the window stays open to try again.
        setStatus(error);
        m_progress->setValue(0);
        showMessage(kLineFailed);
        finishRun(false);
        return;
    }
    // The flag becomes "T" only after the transfer has succeeded.
    setTransferCompleted(*frdm->ADOCon, flag, true);
    transferComplete();
    then();
}

void TMainForm::uploadFinished()
{
    showMessage(QStringLiteral("上传数据完毕!"));
    // The window closes only after the disconnect. With WA_DeleteOnClose set by openWebUpload,
    // closing also deletes it.
    disconnectSession([this] {
        finishRun(true);
        close();
    });
}

void openWebUpload(QWidget *)
{
    // The QPointer becomes null when the window deletes itself on close, so the next call builds a
    // new window; otherwise the open one is raised. The opener is not used.
    static QPointer<TMainForm> open;
    if (!open) {
        open = new TMainForm;
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void registerWebUpload()
{
    registerFunction(QStringLiteral("WEBUPLOAD"), Right::None, [](QWidget *opener) { openWebUpload(opener); });
}

} // namespace sl
