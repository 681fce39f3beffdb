/*
 * Wraps a file-system model, filtered to directories, in a tree view that shows only the name
 * column. Every change of the current index emits the folder's path, so a click, the arrow keys
 * and selectFolder all reach folderChosen the same way.
 */
#include "foldertree.h"

#include <QDir>
#include <QFileSystemModel>

namespace sl {

FolderTree::FolderTree(QWidget *parent) : QTreeView(parent), m_dirs(new QFileSystemModel(this))
{
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c) hideColumn(c);
    setHeaderHidden(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) emit folderChosen(m_dirs->filePath(i));
    });
}

void FolderTree::showRoot(const QString &root)
{
    m_dirs->setRootPath(root);
    setRootIndex(m_dirs->index(root));
}

void FolderTree::selectFolder(const QString &path)
{
    const QModelIndex index = m_dirs->index(path);
    // A path the model does not know gives an invalid index, and then nothing changes.
    if (!index.isValid()) return;
    setCurrentIndex(index);
    scrollTo(index);
}

} // namespace sl
