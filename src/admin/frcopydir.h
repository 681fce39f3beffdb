#pragma once
// The backup and restore dialog "数据备份恢复-请慎重选择!": the user picks a
// drive and a folder; "开始备份" writes the database there as sldb.mdb (a
// server database as the dump sldb.dump), "开始恢复" puts that backup back
// in place of the working database after checking it.
//
// Object names: DriveComboBox1, DirectoryListBox1, Edit1 (the chosen folder,
// read-only), Label1 ... Label4, BitBtn1 "开始备份", BitBtn2 "开始恢复",
// BitBtn3 "取消", StatusBar1.
#include "shell/foldertree.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace sl {

// A place backups may go to: the program folder's disk, home and the
// mounted disks.
struct BackupDrive {
    QString caption;
    QString path;
};
QList<BackupDrive> backupDrives();

class Tfrcopydir : public QDialog {
    Q_OBJECT
public:
    Tfrcopydir();

    QComboBox *driveBox() const { return m_drives; }
    QTreeView *folderTree() const { return m_tree; }
    QLineEdit *folderBox() const { return m_edit; }

    // The folder the list shows as current (and the box beside it).
    void setFolder(const QString &path);
    QString folder() const;

    // "开始备份" / "开始恢复": whether the backup or restore was done. The
    // dialog closes once the copy was tried.
    bool backupClick();
    bool restoreClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void driveChosen(int index);
    QComboBox *m_drives;
    FolderTree *m_tree;
    QLineEdit *m_edit;
    bool m_shown = false;
};

} // namespace sl
