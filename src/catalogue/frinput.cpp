/*
 * Builds the batch picture import window and the export of the marked samples' pictures. The place
 * combo roots the folder tree and lists a folder's picture files. The tree's folderChosen lists a
 * subfolder. A click on a file previews it. The grid on the right shows the catalogue dataset
 * Aqkcsp as it stands. importSelected passes the selected files, in list order, and the dataset's
 * rows, in row order, to importPictures. Both entry functions first post any pending catalogue
 * edit and relist the marked samples, so the dataset rows are exactly the marked samples.
 */
#include "frinput.h"

#include "catalogue/kcsp.h"
#include "catalogue/picturestore.h"
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/tfrdm.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace sl {

namespace {

const QStringList kPictureFilters = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")};

// The marked samples as the dataset lists them.
QList<catalogue::SamplePictureName> listedSamples()
{
    // Reads every row by index without moving the current record. An inactive dataset gives an
    // empty list, which makes importSelected and the export do nothing with samples.
    QList<catalogue::SamplePictureName> out;
    Dataset *ds = frdm->Aqkcsp;
    if (!ds->active()) return out;
    const int code = ds->fieldIndex(QStringLiteral("gsbh")), category = ds->fieldIndex(QStringLiteral("splbh"));
    for (int r = 0; r < ds->recordCount(); ++r)
        out.append({ds->value(r, code).toString(), ds->value(r, category).toString()});
    return out;
}

void postPendingRow()
{
    Dataset *ds = frdm->Aqkcsp;
    // A row still in edit or insert state is written now, because the relisting that follows
    // closes and reopens the dataset and would drop the typed value.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
}

QLabel *caption(const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold"));
    return l;
}

} // namespace

QList<PicturePlace> picturePlaces()
{
    QList<PicturePlace> places;
    // A path already listed is skipped and the first caption wins. For example, a pictures folder
    // equal to home stays listed once, as 主文件夹.
    const auto add = [&](const QString &caption, const QString &path) {
        for (const PicturePlace &p : places)
            if (p.path == path) return;
        places.append({caption, path});
    };
    const QString home = QDir::homePath();
    add(QStringLiteral("主文件夹 (%1)").arg(home), home);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) add(QStringLiteral("图片 (%1)").arg(pictures), pictures);
    const QString user = qEnvironmentVariable("USER");
    QStringList media;
    // The per-user mount roots come first, then the shared roots /media and /mnt.
    if (!user.isEmpty()) media << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    media << QStringLiteral("/media") << QStringLiteral("/mnt");
    for (const QString &base : media) {
        const QFileInfoList entries = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &e : entries) {
            // /media/$USER is itself a child of /media. It was already walked as a base, so it is
            // not added again as a drive. For example, with USER=ann, /media/ann/STICK comes from
            // the first base, and /media/ann is skipped while /media is walked.
            if (!user.isEmpty() && e.absoluteFilePath() == QStringLiteral("/media/") + user) continue;
            add(QStringLiteral("移动存储 %1 (%2)").arg(e.fileName(), e.absoluteFilePath()), e.absoluteFilePath());
        }
    }
    // The root comes last, so it is at the end of the combo unless an earlier entry already had
    // the path "/".
    add(QStringLiteral("根目录 (/)"), QStringLiteral("/"));
    return places;
}

TFrinput::TFrinput(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frinput"));
    setWindowTitle(QStringLiteral("批量导入图片"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(caption("选择图片所在盘", central));
    m_places = new QComboBox(central);
    m_places->setObjectName(QStringLiteral("ComboBoxPlace"));
    for (const PicturePlace &p : picturePlaces()) m_places->addItem(p.caption, p.path);
    left->addWidget(m_places);
    left->addWidget(caption("选择图片所在文件夹", central));
    m_tree = new FolderTree(central);
    m_tree->setObjectName(QStringLiteral("TreeViewFolders"));
    left->addWidget(m_tree, 1);
    auto *previewBox = new QFrame(central);
    previewBox->setFrameShape(QFrame::StyledPanel);
    // The frame is 2 px larger than the preview, and the label sits at (1, 1), which leaves a 1 px
    // border for the frame line.
    previewBox->setFixedSize(catalogue::kImportPreviewBox + QSize(2, 2));
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(QStringLiteral("ImagePreview"));
    m_preview->move(1, 1);
    m_preview->resize(catalogue::kImportPreviewBox);
    left->addWidget(previewBox);
    auto *leftBox = new QWidget(central);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(catalogue::kImportPreviewBox.width() + 12);
    columns->addWidget(leftBox);

    auto *middle = new QVBoxLayout;
    middle->addWidget(caption("选择导入图片文件", central));
    m_files = new QListWidget(central);
    m_files->setObjectName(QStringLiteral("ListBoxFiles"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    middle->addWidget(m_files, 1);
    auto *middleBox = new QWidget(central);
    middleBox->setLayout(middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middleBox->setFixedWidth(150);
    columns->addWidget(middleBox);

    auto *right = new QVBoxLayout;
    right->addWidget(caption("导入图片对应样品", central));
    m_grid = new DatasetGrid(frdm->Aqkcsp, QStringLiteral("product"),
                             {{QStringLiteral("gsbh"), QStringLiteral("公司编号"), 76},
                              {QStringLiteral("sphh"), QStringLiteral("货号"), 52},
                              {QStringLiteral("spmc"), QStringLiteral("品名"), 70},
                              {QStringLiteral("spbzxh"), QStringLiteral("包装方式"), 40},
                              {QStringLiteral("splbh"), QStringLiteral("英文类别名"), 40},
                              {QStringLiteral("splb"), QStringLiteral("产品类别"), 40}},
                             central);
    m_grid->setObjectName(QStringLiteral("DBGridSamples"));
    right->addWidget(m_grid, 1);
    columns->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Each button gets its object name, is connected to a member and is added right of the stretch
    // in call order. 返回 is built apart because it connects to close().
    const auto button = [&](const char *name, const char *text, void (TFrinput::*run)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), central);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
        return b;
    };
    button("ButtonSelectAll", "全选", &TFrinput::selectAll);
    button("ButtonBrowse", "浏览图片", &TFrinput::browse)->setToolTip(QStringLiteral("循环显示选中图片"));
    button("ButtonImport", "导入图片", &TFrinput::importSelected);
    auto *back = new QPushButton(QStringLiteral("返回"), central);
    back->setObjectName(QStringLiteral("ButtonBack"));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(back);
    outer->addLayout(buttons);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    auto *hint = new QLabel(QStringLiteral("在左边的列表框中分别选择要导入图片所在盘、文件夹，再选择要导入图片后,"
                                           "按导入图片按钮则将所选图片文件添加到相应样品。"),
                            statusBar());
    hint->setObjectName(QStringLiteral("StatusHint"));
    hint->setWordWrap(true);
    statusBar()->addWidget(hint, 3);
    m_result = new QLabel(statusBar());
    m_result->setObjectName(QStringLiteral("StatusResult"));
    statusBar()->addWidget(m_result, 1);

    connect(m_places, &QComboBox::currentIndexChanged, this, &TFrinput::placeChosen);
    connect(m_tree, &FolderTree::folderChosen, this, &TFrinput::setFolder);
    connect(m_files, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPreview(item->data(Qt::UserRole).toString()); });

    // The pictures folder when there is one, else home.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // findData compares the stored paths. The pictures folder is therefore found only when
    // picturePlaces listed it, that is, when it is an existing directory and not home itself.
    const int start = m_places->findData(pictures);
    m_places->setCurrentIndex(start >= 0 ? start : 0);
    // After addItem the combo is already on index 0. When start is 0, setCurrentIndex emits
    // nothing, so this call is what lists the first folder. When start is another index, the
    // signal has already run placeChosen, and this call runs it once more.
    placeChosen(m_places->currentIndex());

    resize(769, 612);
    centreOnScreen(this);
}

void TFrinput::placeChosen(int index)
{
    const QString path = m_places->itemData(index).toString();
    // Index -1 or an item without a path gives an empty string and changes nothing.
    if (path.isEmpty()) return;
    m_places->setToolTip(m_places->itemText(index));
    m_tree->showRoot(path);
    setFolder(path);
}

void TFrinput::setFolder(const QString &path)
{
    m_folder = path;
    m_files->clear();
    const QFileInfoList entries =
        QDir(path).entryInfoList(kPictureFilters, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entries) {
        auto *item = new QListWidgetItem(e.fileName(), m_files);
        item->setData(Qt::UserRole, e.absoluteFilePath());
    }
}

QStringList TFrinput::selectedFiles() const
{
    QStringList out;
    // Rows are walked in list order, so the pairing with samples follows the list and not the
    // order in which files were clicked.
    for (int r = 0; r < m_files->count(); ++r)
        if (m_files->item(r)->isSelected()) out << m_files->item(r)->data(Qt::UserRole).toString();
    return out;
}

void TFrinput::selectAll() { m_files->selectAll(); }

void TFrinput::showPreview(const QString &file)
{
    const QString refusal = catalogue::importFileRefusal(file);
    // A refused file is reported and not decoded. The previous preview stays on screen.
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    // The size comes from the reader before decoding, is fitted into kImportPreviewBox, and the
    // file is decoded at that size. An unknown size gives an invalid fit and clears the preview.
    const QSize fitted = catalogue::fitInto(reader.size(), catalogue::kImportPreviewBox);
    const QImage image = fitted.isValid() ? catalogue::readPictureAt(file, fitted) : QImage();
    if (image.isNull()) {
        m_preview->clear();
        return;
    }
    // The label takes the fitted size, so the picture sits at the box's top-left corner,
    // unstretched.
    m_preview->resize(fitted);
    m_preview->setPixmap(QPixmap::fromImage(image));
}

void TFrinput::browse()
{
    // Each selected file is named with its native separators and then previewed, so the preview
    // ends on the last selected file.
    for (const QString &file : selectedFiles()) {
        showMessage(QDir::toNativeSeparators(file));
        showPreview(file);
    }
}

void TFrinput::importSelected()
{
    const QStringList files = selectedFiles();
    const QList<catalogue::SamplePictureName> samples = listedSamples();
    // With no file selected or no sample listed, nothing runs and the status count is not touched.
    if (files.isEmpty() || samples.isEmpty()) return;
    const catalogue::PictureBatch b = catalogue::importPictures(catalogue::localPictureFolder(), files, samples);
    // Each problem is reported separately. The status line then gives the number of pictures
    // imported.
    for (const QString &problem : b.problems) showMessage(problem);
    m_result->setText(QStringLiteral("已导入%1个图片").arg(b.done));
}

TFrinput *openPictureImport(TFrkcsp *catalogue)
{
    // Posted before the window opens, because listMarkedUnordered closes and reopens the dataset.
    postPendingRow();
    auto *w = new TFrinput;
    showChildWindow(catalogue, w);
    // The samples the files go to: the marked ones, listed once the
    // catalogue has given up the focus (leaving its search box searches).
    if (catalogue) catalogue->listMarkedUnordered();
    return w;
}

void exportMarkedPictures(TFrkcsp *catalogue)
{
    postPendingRow();
    if (catalogue) catalogue->listMarkedUnordered();
    const QString start = programFolder() + QStringLiteral("jpg");
    // The dialog only supplies a folder. The file name typed there is dropped by absolutePath().
    QDir().mkpath(start); // where the dialog starts; nothing is lost when it cannot be made
    const QString chosen = MessageService::instance().saveFile(
        QStringLiteral("选择图片存放位置"), start + QStringLiteral("/11.jpg"), QStringLiteral("jpg (*.jpg)"),
        QStringLiteral("jpg"));
    // A cancelled dialog returns an empty name and gets the hint to type any file name. Nothing is
    // exported.
    if (chosen.trimmed().isEmpty()) {
        showMessage(QStringLiteral("选择图片导出位置无效！请在导出时输入任意文件名。"));
    } else {
        const catalogue::PictureBatch b = catalogue::exportPictures(
            catalogue::localPictureFolder(), listedSamples(), QFileInfo(chosen.trimmed()).absolutePath());
        for (const QString &problem : b.problems) showMessage(problem);
        showMessage(QStringLiteral("图片导出完毕！ "));
    }
    Dataset *ds = frdm->Aqkcsp;
    // Runs whether or not the export ran, so the catalogue shows the marked list from its first
    // row.
    if (ds->active() && !ds->isEmpty()) ds->first();
}

} // namespace sl
