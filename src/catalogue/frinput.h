#pragma once
// The batch import of pictures TFrinput "批量导入图片": the user picks a
// place (home, pictures, mounted media, the root folder), a folder and the
// picture files (*.jpg, *.jpeg, *.bmp); "导入图片" gives the n-th chosen
// file to the n-th marked sample of the grid on the right. Also the export of
// the marked samples' pictures ("导出选中样品图片") of the catalogue.
//
// Object names: ComboBoxPlace, TreeViewFolders, ListBoxFiles, ImagePreview,
// DBGridSamples, ButtonSelectAll "全选", ButtonBrowse "浏览图片",
// ButtonImport "导入图片", ButtonBack "返回", StatusBar1 with StatusHint and
// StatusResult.
#include "shell/foldertree.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;

namespace sl {

class DatasetGrid;
class TFrkcsp;

// A place pictures may come from: its caption in the place list and folder.
struct PicturePlace {
    QString caption;
    QString path;
};
// The home folder, the pictures folder, the mounted media (under
// /media/$USER, /run/media/$USER, /media and /mnt) and the root folder.
QList<PicturePlace> picturePlaces();

class TFrinput : public QMainWindow {
    Q_OBJECT
public:
    // The grid shows the catalogue's dataset as it is; openPictureImport
    // lists the marked samples in it.
    explicit TFrinput(QWidget *parent = nullptr);

    QComboBox *placeBox() const { return m_places; }
    QTreeView *folderTree() const { return m_tree; }
    QListWidget *fileList() const { return m_files; }
    DatasetGrid *sampleGrid() const { return m_grid; }
    QLabel *preview() const { return m_preview; }

    // The folder whose pictures the list shows.
    void setFolder(const QString &path);
    QString folder() const { return m_folder; }
    // The selected files, full paths, in list order.
    QStringList selectedFiles() const;
    void selectAll();                      // "全选"
    void browse();                         // "浏览图片"
    void importSelected();                 // "导入图片"
    void showPreview(const QString &file); // a click on a file

private:
    void placeChosen(int index);
    QComboBox *m_places = nullptr;
    FolderTree *m_tree = nullptr;
    QListWidget *m_files = nullptr;
    DatasetGrid *m_grid = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_result = nullptr;
    QString m_folder;
};

// "批量导入图片到选中样品": the window over the catalogue, which is disabled
// until it closes.
TFrinput *openPictureImport(TFrkcsp *catalogue);

// "导出选中样品图片": asks where to (any file name in the chosen folder),
// copies the marked samples' pictures there as code + ".jpg", and leaves the
// catalogue listing the marked samples from the first one.
void exportMarkedPictures(TFrkcsp *catalogue);

} // namespace sl
