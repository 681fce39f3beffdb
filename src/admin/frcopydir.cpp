/*
 * Builds the backup and restore dialog and the list of places a backup may go. The drive box and
 * the folder tree are kept in step: choosing a drive shows its root, and setFolder picks the drive
 * that holds a given folder without running driveChosen again. On first show the folder is the
 * program's BAK folder. Both actions check the folder, ask through confirmedBackupFile, run the
 * copy inside maintenance::completedWhileReleased on frdm, report the outcome and close the
 * dialog.
 */
#include "frcopydir.h"

#include "maintenance.h"

#include "data/appconfig.h"
#include "data/fileutil.h"
#include "data/tfrdm.h"
#include "shell/formhelpers.h"
#include "shell/destructive.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace sl {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QLabel *caption(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The backup file in the chosen folder, shown, then the question: empty when
// no folder is chosen or the answer is Cancel.
QString confirmedBackupFile(const QString &folder, const QString &question, bool replacesWork)
{
    // With no folder chosen, neither the message nor the question is shown.
    if (folder.isEmpty()) return {};
    // maintenance::backupFileIn names the backup file inside the folder; the name depends on
    // whether the database is a server one.
    const QString file = maintenance::backupFileIn(folder, databaseIsServer());
    showMessage(QStringLiteral("你选择的数据备份位置是:") + native(file));
    // A restore replaces the working data: Enter alone does not start it.
    if (!(replacesWork ? askDestructive(question) : askOkCancel(question))) return {};
    return file;
}

} // namespace

QList<BackupDrive> backupDrives()
{
    QList<BackupDrive> drives;
    // add skips a path that is already listed, so the first caption wins. For example, if a
    // mounted volume's root equals the program folder's root, only the "程序所在盘" entry stays.
    const auto add = [&](const QString &caption, const QString &path) {
        for (const BackupDrive &d : drives)
            if (d.path == path) return;
        drives.append({caption, path});
    };
    add(QStringLiteral("程序所在盘 (%1)").arg(QStorageInfo(programFolder()).rootPath()),
        QStorageInfo(programFolder()).rootPath());
    add(QStringLiteral("主文件夹 (%1)").arg(QDir::homePath()), QDir::homePath());
    // Disks and network drives the user may keep backups on; the system's
    // own mounts are left out.
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        // Read-only volumes cannot take a backup, so they are skipped along with invalid and
        // unready ones.
        if (!s.isValid() || !s.isReady() || s.isReadOnly()) continue;
        const QString root = s.rootPath();
        // "/run" itself and anything under "/run/user" are dropped. Other paths under "/run", such
        // as "/run/media/u/usb", are kept.
        if (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))
            || root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run/user"))
            || root == QLatin1String("/run") || root.startsWith(QLatin1String("/boot")))
            continue;
        // The caption is "name (root)" unless the display name is just the root.
        const QString name = s.displayName() == root ? root : QStringLiteral("%1 (%2)").arg(s.displayName(), root);
        add(name, root);
    }
    return drives;
}

Tfrcopydir::Tfrcopydir()
{
    setObjectName(QStringLiteral("frcopydir"));
    setWindowTitle(QStringLiteral("数据备份恢复-请慎重选择!"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 4);
    body->setSpacing(4);
    outer->addLayout(body, 1);

    body->addWidget(caption(QStringLiteral("选择数据备份磁盘"), this, "Label1"));
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    // The caption is what the user sees. The path goes in as item data, and that is what
    // driveChosen and setFolder read.
    for (const BackupDrive &d : backupDrives()) m_drives->addItem(d.caption, d.path);
    body->addWidget(m_drives);

    body->addWidget(caption(QStringLiteral("选择数据备份位置"), this, "Label2"));
    m_tree = new FolderTree(this);
    m_tree->setObjectName(QStringLiteral("DirectoryListBox1"));
    body->addWidget(m_tree, 1);

    body->addWidget(caption(QStringLiteral("你选择的数据备份位置是："), this, "Label3"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    setBoxReadOnly(m_edit, true);
    body->addWidget(m_edit);

    auto *careful = caption(QStringLiteral("请慎重操作!"), this, "Label4");
    careful->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    careful->setAlignment(Qt::AlignCenter);
    body->addWidget(careful);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // autoDefault is off on all three buttons, so Enter does not press any of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("BitBtn1", QStringLiteral("开始备份")), &QPushButton::clicked, this, [this] { backupClick(); });
    connect(button("BitBtn2", QStringLiteral("开始恢复")), &QPushButton::clicked, this, [this] { restoreClick(); });
    connect(button("BitBtn3", QStringLiteral("取消")), &QPushButton::clicked, this, &QWidget::close);
    body->addLayout(buttons);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto *hint = new QLabel(QStringLiteral("将数据复制到备份位置或从备份位置复制到工作位置。"), status);
    status->addWidget(hint, 1);
    outer->addWidget(status);

    // currentIndexChanged also fires on changes made in code, which is why setFolder blocks this
    // signal.
    connect(m_drives, &QComboBox::currentIndexChanged, this, &Tfrcopydir::driveChosen);
    connect(m_tree, &FolderTree::folderChosen, this, [this](const QString &path) { m_edit->setText(native(path)); });

    resize(323, 367);
}

void Tfrcopydir::driveChosen(int index)
{
    // The path comes from item data, not from the caption; an index of -1 gives an empty path and
    // nothing happens.
    const QString root = m_drives->itemData(index).toString();
    if (root.isEmpty()) return;
    m_tree->showRoot(root);
    // Choosing a drive resets the chosen folder to that drive's root.
    setFolder(root);
}

void Tfrcopydir::setFolder(const QString &path)
{
    // "/home/u/x/../BAK" cleans to "/home/u/BAK". With "/" and "/home" both listed, "/home" wins
    // as the longer root. The equality test covers a folder that is itself a root without a
    // trailing slash, such as "/home".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The drive that holds the folder, the longest root that is a prefix.
    int best = -1, bestLength = -1;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = m_drives->itemData(i).toString();
        const QString prefix = root.endsWith('/') ? root : root + '/';
        if ((clean == root || clean.startsWith(prefix)) && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    // Signals are blocked so driveChosen does not run and reset the folder to the root; the tree
    // root is changed here by hand instead. If no listed drive holds the folder, the drive box
    // stays as it was.
    if (best >= 0 && best != m_drives->currentIndex()) {
        const QSignalBlocker block(m_drives);
        m_drives->setCurrentIndex(best);
        m_tree->showRoot(m_drives->itemData(best).toString());
    }
    m_tree->selectFolder(clean);
    m_edit->setText(native(clean));
}

// The box holds native separators, so they are turned back here. The result is empty when nothing
// has been chosen.
QString Tfrcopydir::folder() const { return QDir::fromNativeSeparators(m_edit->text()); }

void Tfrcopydir::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show sets the default folder; later shows keep the user's last choice.
    if (m_shown) return;
    m_shown = true;
    // The folder the backups at exit and before a batch change go to.
    const QString bak = programFolder() + QStringLiteral("BAK");
    makePrivateFolder(bak);
    setFolder(bak);
    centreOnScreen(this);
}

bool Tfrcopydir::backupClick()
{
    // A copy beside the working file is no backup: it goes with the file.
    const QString works = QFileInfo(databaseIsServer() ? programFolder() + QStringLiteral("works/x") : databasePath())
                              .absolutePath();
    // Canonical paths resolve links and "..", so the works folder is still refused when it is
    // reached by another spelling.
    if (!folder().isEmpty() && QFileInfo(folder()).canonicalFilePath() == QFileInfo(works).canonicalFilePath()) {
        showMessage(QStringLiteral("不能备份到工作数据所在的文件夹,请选择其他位置！"));
        return false;
    }
    const QString file = confirmedBackupFile(folder(), QStringLiteral("是否进行备份数据?"), false);
    if (file.isEmpty()) return false;
    QString why;
    // why receives the reason for a failed copy, and that reason is added to the warning.
    const bool done = maintenance::completedWhileReleased(
        *frdm, [&] { maintenance::backupDatabase(databasePath(), databaseKey(), file); }, &why);
    if (done) showMessage(QStringLiteral("数据备份完毕！ "));
    else showWarning(QStringLiteral("请检查本系统的数据备份是否存在！ ") + '\n' + why);
    // The dialog closes once the copy was tried, whether it worked or not. A refusal or a Cancel
    // returns earlier and leaves the dialog open.
    close();
    return done;
}

bool Tfrcopydir::restoreClick()
{
    // Passing true routes the question through askDestructive, because a restore overwrites the
    // working database.
    const QString file = confirmedBackupFile(folder(), QStringLiteral("是否进行数据恢复?"), true);
    if (file.isEmpty()) return false;
    QString why;
    const bool done = maintenance::completedWhileReleased(
        *frdm, [&] { maintenance::restoreDatabase(file, databasePath(), databaseKey()); }, &why);
    if (done) showMessage(QStringLiteral("数据恢复完毕！ "));
    else
        showWarning(QStringLiteral("请检查本系统的数据备份是否存在！ ") + '\n' + why + '\n'
                    + QStringLiteral("工作数据库没有改动。"));
    close();
    return done;
}

} // namespace sl
