#pragma once
// The folder tree of the windows where the user picks a folder (the backup
// and restore dialog, the batch import of pictures): the folders below a
// chosen root, names only, without a header.
#include <QTreeView>

class QFileSystemModel;

namespace sl {

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    QFileSystemModel *folders() const { return m_dirs; }
    // Shows the folders below root.
    void showRoot(const QString &root);
    // Makes path the current folder and scrolls to it, when the tree shows it.
    void selectFolder(const QString &path);

signals:
    // The current folder changed: a click, the keys or selectFolder.
    void folderChosen(const QString &path);

private:
    QFileSystemModel *m_dirs;
};

} // namespace sl
