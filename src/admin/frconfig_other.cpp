// The tab "其它设置": input method, host picture folder, company-code
// prefix and scheme, front-desk folder and the start-up pictures.
#include "frconfig.h"

#include "admin/frconfig_parts.h"
#include "admin/options.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/session.h"
#include "shell/functions.h"
#include "shell/inputmethod.h"
#include "shell/messageservice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace sl {

using namespace configparts;

namespace {

bool isRevealKey(const QKeyEvent *k)
{
    return k->key() == Qt::Key_S && (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

// The "drives": the disks' roots on Windows, the mounted file systems
// elsewhere (the system's own pseudo file systems left out).
QStringList driveRoots()
{
    QStringList roots;
#ifdef Q_OS_WIN
    for (const QFileInfo &d : QDir::drives()) roots << QDir::toNativeSeparators(d.absoluteFilePath());
#else
    roots << QStringLiteral("/");
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        const QString root = s.rootPath();
        if (!s.isValid() || !s.isReady() || !QFileInfo(root).isDir()) continue;
        bool system = false;
        for (const char *p : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot"})
            system = system || root == QLatin1String(p) || root.startsWith(QLatin1String(p) + QLatin1Char('/'));
        if (!system) roots << root;
    }
    roots.removeDuplicates();
    std::sort(roots.begin() + 1, roots.end());
#endif
    return roots;
}

} // namespace

// ---------------------------------------------------------------- input method box

InputMethodCombo::InputMethodCombo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CBimename"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(columnWidth(QStringLiteral("config"), QStringLiteral("imename")));
    lineEdit()->installEventFilter(this);
}

void InputMethodCombo::showPopup()
{
    const QString text = currentText();
    clear();
    addItems(installedInputMethods());
    setEditText(text);
    QComboBox::showPopup();
}

bool InputMethodCombo::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && isRevealKey(static_cast<QKeyEvent *>(e))) {
        revealFunction(QStringLiteral("M59"));
        return true;
    }
    return QComboBox::eventFilter(o, e);
}

void InputMethodCombo::keyPressEvent(QKeyEvent *e)
{
    if (isRevealKey(e)) {
        revealFunction(QStringLiteral("M59"));
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- folder lists

FolderChooser::FolderChooser(const QString &driveName, const QString &driveLabel, const QString &folderName,
                             const QString &folderLabel, QLineEdit *target, QWidget *parent)
    : QWidget(parent), m_target(target)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    m_drives = new QComboBox(this);
    m_drives->setObjectName(driveName);
    m_drives->addItems(driveRoots());
    // Long mount points do not widen the window.
    m_drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_drives->setMinimumContentsLength(8);
    auto *driveRow = new QHBoxLayout;
    QLabel *dl = new QLabel(driveLabel, this);
    dl->setBuddy(m_drives);
    driveRow->addWidget(dl);
    driveRow->addWidget(m_drives, 1);
    v->addLayout(driveRow);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_folders = new QTreeView(this);
    m_folders->setObjectName(folderName);
    m_folders->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c) m_folders->hideColumn(c);
    m_folders->setHeaderHidden(true);
    m_folders->setMinimumHeight(120);
    QLabel *fl = new QLabel(folderLabel, this);
    fl->setBuddy(m_folders);
    v->addWidget(fl);
    v->addWidget(m_folders, 1);

    connect(m_drives, &QComboBox::activated, this, &FolderChooser::driveChosen);
    // A folder chosen with the mouse or the keys goes into the box.
    connect(m_folders, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        m_target->setText(QDir::toNativeSeparators(m_model->filePath(i)));
    });
    connect(m_folders, &QTreeView::activated, this, [this](const QModelIndex &i) {
        m_target->setText(QDir::toNativeSeparators(m_model->filePath(i)));
    });
    driveChosen(0);
}

void FolderChooser::driveChosen(int index)
{
    const QString root = m_drives->itemText(index);
    if (root.isEmpty()) return;
    m_model->setRootPath(root);
    m_folders->setRootIndex(m_model->index(root));
}

void FolderChooser::showFolder(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path.trimmed());
    // The nearest folder that exists.
    while (!p.isEmpty() && !QFileInfo(p).isDir()) {
        const int cut = p.lastIndexOf(QLatin1Char('/'), p.endsWith(QLatin1Char('/')) ? -2 : -1);
        p = cut <= 0 ? QString() : p.left(cut);
    }
    // The drive that holds it: the longest root it begins with.
    int best = 0, bestLength = -1;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = QDir::fromNativeSeparators(m_drives->itemText(i));
        if ((p + QLatin1Char('/')).startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))
            && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    m_drives->setCurrentIndex(best);
    driveChosen(best);
    if (p.isEmpty()) return;
    const QModelIndex i = m_model->index(p);
    if (!i.isValid()) return;
    m_folders->setCurrentIndex(i);
    m_folders->scrollTo(i);
}

// ---------------------------------------------------------------- the tab

QWidget *Tfrconfig::buildOtherTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    // 设置输入法
    auto *ime = new QGroupBox(QStringLiteral("设置输入法"), page);
    ime->setObjectName(QStringLiteral("GroupBoxIme"));
    auto *iv = new QVBoxLayout(ime);
    iv->addWidget(noteLabel(QStringLiteral("使在需要输入汉字时自动切换为设置的输入法."), ime));
    CBimename = new InputMethodCombo(ime);
    iv->addWidget(CBimename);
    iv->addStretch(1);
    grid->addWidget(ime, 0, 0);

    // 公司编号
    auto *code = new QGroupBox(QStringLiteral("公司编号"), page);
    code->setObjectName(QStringLiteral("GroupBoxCode"));
    auto *cv = new QVBoxLayout(code);
    auto *prefixRow = new QHBoxLayout;
    auto *prefix = new QLineEdit(QStringLiteral("SL-"), code);
    prefix->setObjectName(QStringLiteral("Edit21"));
    prefix->setMaxLength(columnWidth(QStringLiteral("config"), QStringLiteral("prechar")));
    prefix->setFixedWidth(80);
    installArrowKeys(prefix);
    QLabel *pl = new QLabel(QStringLiteral("公司编号前导字符:"), code);
    pl->setBuddy(prefix);
    prefixRow->addWidget(pl);
    prefixRow->addWidget(prefix);
    prefixRow->addStretch(1);
    cv->addLayout(prefixRow);
    auto *scheme = new QGroupBox(QStringLiteral("公司编号的编码方式"), code);
    scheme->setObjectName(QStringLiteral("RadioGroupScheme"));
    auto *sv = new QVBoxLayout(scheme);
    m_scheme = new QButtonGroup(scheme);
    const char *const schemes[] = {"编号前导字符+样品顺序号,可手工修改.", "编号前导字符+厂家号+产品货号,自动生成."};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(schemes[i]), scheme);
        r->setObjectName(QStringLiteral("RadioScheme%1").arg(i + 1));
        m_scheme->addButton(r, i);
        sv->addWidget(r);
    }
    m_scheme->button(0)->setChecked(true);
    cv->addWidget(scheme);
    grid->addWidget(code, 0, 1);

    // The two folders.
    const auto folderGroup = [&](const QString &title, const QString &boxName, const QString &initial,
                                 const QString &hint, const QString &driveName, const QString &driveLabel,
                                 const QString &folderName, const QString &folderLabel, const QString &note,
                                 QPushButton *extra, FolderChooser **chooser) {
        auto *g = new QGroupBox(title, page);
        auto *gv = new QVBoxLayout(g);
        auto *box = new QLineEdit(initial, g);
        box->setObjectName(boxName);
        box->setToolTip(hint);
        installArrowKeys(box);
        *chooser = new FolderChooser(driveName, driveLabel, folderName, folderLabel, box, g);
        gv->addWidget(*chooser, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        if (extra) row->addWidget(extra);
        gv->addLayout(row);
        gv->addWidget(noteLabel(note, g));
        return g;
    };
    auto *picFile = new QPushButton(QStringLiteral("..."), page);
    picFile->setObjectName(QStringLiteral("ButtonPicFile"));
    picFile->setFixedWidth(32);
    connect(picFile, &QPushButton::clicked, this, &Tfrconfig::picFileClick);
    QGroupBox *pictures = folderGroup(
        QStringLiteral("选择设置主机图片存放的位置："), QStringLiteral("Edit20"), QStringLiteral("d:\\sltrade\\picture"),
        QStringLiteral("请用上面的选择框设置图片存放的位置."), QStringLiteral("DriveComboBox1"),
        QStringLiteral("选择图片存放磁盘"), QStringLiteral("DirectoryListBox1"), QStringLiteral("选择图片存放位置"),
        QStringLiteral("选择主机图片存放位置,是指样品资料录入,选择样品图片文件存放中的磁盘位置.如:\\\\pc1\\d\\sltrade\\picture"),
        picFile, &m_picFolder);
    pictures->setObjectName(QStringLiteral("GroupBoxPicture"));
    QGroupBox *front = folderGroup(
        QStringLiteral("你选择设置前台数据存放的位置是："), QStringLiteral("Edit25"), QStringLiteral("h:\\sltrade\\works"),
        QString(), QStringLiteral("DriveComboBox2"), QStringLiteral("选择前台共享磁盘"),
        QStringLiteral("DirectoryListBox2"), QStringLiteral("选择前台数据存放位置"),
        QStringLiteral("选择的前台数据存放位置,是指准备复制到后台的数据,如:h:\\sltrade\\works"), nullptr, &m_topFolder);
    front->setObjectName(QStringLiteral("GroupBoxFront"));
    grid->addWidget(pictures, 1, 0);
    grid->addWidget(front, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The start-up windows, and "确定".
    auto *flash = new QCheckBox(QStringLiteral("启动时显示欢迎图示"), page);
    flash->setObjectName(QStringLiteral("CheckBoxFlash"));
    auto *start = new QCheckBox(QStringLiteral("启动时显示“如何开始”"), page);
    start->setObjectName(QStringLiteral("CheckBoxStart"));
    QPushButton *ok = button(QStringLiteral("ButtonOtherOk"), QStringLiteral("确定"), page);
    connect(ok, &QPushButton::clicked, this, &Tfrconfig::otherOkClick);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(flash);
    bottom->addSpacing(16);
    bottom->addWidget(start);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    grid->addLayout(bottom, 2, 0, 1, 2);
    return page;
}

void Tfrconfig::otherShown()
{
    readConfig([&](Dataset *c) {
        CBimename->setEditText(c->asString(QStringLiteral("imename")).trimmed());
        edit("Edit20")->setText(c->asString(QStringLiteral("picpath")).trimmed());
        edit("Edit21")->setText(c->asString(QStringLiteral("prechar")).trimmed());
        edit("Edit25")->setText(c->asString(QStringLiteral("toppath")).trimmed());
        m_scheme->button(c->asBool(QStringLiteral("autobj")) ? 1 : 0)->setChecked(true);
        findChild<QCheckBox *>(QStringLiteral("CheckBoxFlash"))->setChecked(c->asBool(QStringLiteral("flashbj")));
        findChild<QCheckBox *>(QStringLiteral("CheckBoxStart"))->setChecked(!c->asBool(QStringLiteral("startbj")));
    });
    m_picFolder->showFolder(edit("Edit20")->text());
    m_topFolder->showFolder(edit("Edit25")->text());
    CBimename->setFocus();
}

void Tfrconfig::picFileClick()
{
    const QString file = MessageService::instance().openFile(
        QStringLiteral("选择图片"), edit("Edit20")->text().trimmed(),
        QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png);;所有文件 (*)"));
    if (file.isEmpty()) return;
    const QString folder = options::folderOfFile(file);
    showMessage(options::storedFolder(folder));
    edit("Edit20")->setText(folder);
    m_picFolder->showFolder(folder);
}

void Tfrconfig::otherOkClick()
{
    const QString ime = CBimename->currentText();
    writeConfig([&](Dataset *c) {
        c->setValue(QStringLiteral("imename"), ime.trimmed());
        c->setValue(QStringLiteral("prechar"), edit("Edit21")->text().trimmed());
        c->setValue(QStringLiteral("autobj"), m_scheme->checkedId() == 1);
        c->setValue(QStringLiteral("picpath"), options::storedFolder(edit("Edit20")->text()));
        c->setValue(QStringLiteral("toppath"), options::storedFolder(edit("Edit25")->text()));
        c->setValue(QStringLiteral("flashbj"), findChild<QCheckBox *>(QStringLiteral("CheckBoxFlash"))->isChecked());
        c->setValue(QStringLiteral("startbj"), !findChild<QCheckBox *>(QStringLiteral("CheckBoxStart"))->isChecked());
    });
    session().imename = ime;
    close();
}

} // namespace sl
