/*
 * Builds and runs the system options window: a tab widget with the company, data-settings,
 * option-list, two order-notes, other, container and label tabs. No tab reads the data at build
 * time. tabChanged loads the tab being shown, and does so only after the first show, which sets
 * m_shown. Each "确定" writes its tab through writeCompany or writeConfig and closes the window.
 * closeEvent then drops any unposted edit and closes the datasets the tabs opened. An
 * application-wide event filter makes dialogs opened meanwhile transient to this stays-on-top
 * window.
 */
#include "frconfig.h"

#include "labels/labelsettingstab.h"

#include "admin/frconfig_parts.h"
#include "admin/options.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/formhelpers.h"
#include "shell/functions.h"
#include "shell/inputmethod.h"
#include "shell/keyfilters.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QButtonGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <iterator>
#include <tuple>

namespace sl {

using namespace configparts;

namespace {

// name is the box's object name, column the field of the company table it shows and writes, label
// its caption. chinese marks boxes given the Chinese input treatment.
struct CompanyBox {
    const char *name, *column, *label;
    bool chinese;
};
// Order matters twice. The first four entries span the whole width, and the logo sits beside the
// others. companyShown and companyOkClick also pair these entries with m_companyBoxes by index.
const CompanyBox kCompanyBoxes[] = {
    {"DBEdit1", "name", "公司中文名称", true},  {"DBEdit2", "name1", "公司英文名称", false},
    {"DBEdit3", "addr", "公司中文地址", true},  {"DBEdit4", "addr1", "公司英文地址", false},
    {"DBEdit5", "tel1", "电话1", false},        {"DBEdit6", "tel2", "电话2", false},
    {"DBEdit7", "tel3", "电话3", false},        {"DBEdit8", "fax", "传真", false},
    {"DBEdit9", "postcode", "邮政编码", false}, {"DBEdit10", "email", "电子邮箱", false},
    {"DBEdit11", "url", "公司网址", false},
};
// Also the fixed width of the logo box; showLogo shrinks larger pictures to that box, keeping
// their proportions.
constexpr int kLogoWidth = 145;

// Indexed by page position in the constructor, so the pages must be added in this order and may
// not outnumber these entries.
const char *const kTabTitles[] = {"公司资料", "数据设置", "包装方式", "产品类别", "国家地区",
                                  "货币种类", "运费设置", "订单注意内容", "定单注意内容", "其它设置",
                                  "货柜规格"};

// One row of the data settings: label and box.
struct DataBox {
    // name is the box's object name, label its caption, initial the text it starts with before
    // dataShown fills it.
    const char *name, *label;
    const char *initial;
    // Grid cell of the label; the box goes one column to its right.
    int row, col;
};
const DataBox kDataBoxes[] = {
    {"Edit1", "金额整数位数：", "12", 0, 0},  {"Edit4", "金额小数位数：", "2", 0, 2},
    {"Edit3", "数量整数位数：", "8", 1, 0},   {"Edit6", "数量小数位数：", "0", 1, 2},
    {"Edit2", "单价整数位数：", "10", 2, 0},  {"Edit5", "单价小数位数：", "2", 2, 2},
    {"Edit13", "重量整数位数：", "8", 3, 0},  {"Edit14", "重量小数位数：", "2", 3, 2},
    {"Edit16", "体积小数位数:", "2", 4, 0},   {"Edit15", "公司编号前缀字符:", "SL-", 4, 2},
};

// Writes the company row, which stays open for the whole run: edited (or
// its row appended), set and posted; on failure the change is dropped.
void writeCompany(const std::function<void(Dataset *)> &set)
{
    // ATcompany is opened here if needed, because the write can come from a tab that has not been
    // shown yet.
    Dataset *company = frdm->ATcompany;
    if (!company->active()) company->open();
    try {
        // An empty table gets its first row appended; otherwise the one row is edited.
        if (company->isEmpty()) company->append();
        else company->edit();
        set(company);
        company->post();
    } catch (...) {
        // Any failure in set or post cancels the row before rethrowing, so the row is never left
        // half edited for the rest of the run.
        company->cancel();
        throw;
    }
}

} // namespace

Tfrconfig::Tfrconfig(QWidget *parent) : QWidget(parent, editorWindowFlags() | Qt::WindowStaysOnTopHint)
{
    // installProgramKeys comes first, before any child exists.
    installProgramKeys();
    setObjectName(QStringLiteral("frconfig"));
    setWindowTitle(QStringLiteral("系统选项"));
    setFont(formFont());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    PC1 = new QTabWidget(this);
    PC1->setObjectName(QStringLiteral("PC1"));
    // All ten tabs in one row across the window's width (the scroll buttons
    // only where a large font leaves no room).
    PC1->tabBar()->setExpanding(false);
    PC1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    v->addWidget(PC1);

    // The list tabs and the container tab share OptionListTab; their "back" request closes the
    // whole window like "取消".
    QList<QWidget *> pages;
    pages << buildCompanyTab() << buildDataTab();
    m_lists = buildListTabs();
    for (OptionListTab *t : m_lists) {
        pages << t;
        connect(t, &OptionListTab::backRequested, this, &QWidget::close);
    }
    m_containers = buildContainerTab();
    connect(m_containers, &OptionListTab::backRequested, this, &QWidget::close);
    pages << buildNotesTab(false) << buildNotesTab(true) << buildOtherTab() << m_containers;
    for (int i = 0; i < pages.size(); ++i) {
        // Object names TabSheet1 onward follow the page order, matching kTabTitles.
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PC1->addTab(pages[i], QString::fromUtf8(kTabTitles[i]));
    }
    // The label settings tab comes after the titled pages and has its own title, so it never
    // indexes kTabTitles.
    auto *labelTab = new labels::LabelSettingsTab(PC1);
    labelTab->setObjectName(QStringLiteral("TabSheetLabels"));
    PC1->addTab(labelTab, QStringLiteral("箱唛设置"));
    // The start tab is set before currentChanged is connected, and tabChanged ignores calls until
    // the first show anyway. showEvent then loads that tab once.
    PC1->setCurrentIndex(OtherTab);
    connect(PC1, &QTabWidget::currentChanged, this, &Tfrconfig::tabChanged);
    resize(723, 600);
    // Installed on qApp, so eventFilter sees Show events of every object in the application while
    // this window lives.
    qApp->installEventFilter(this);
}

Tfrconfig::~Tfrconfig() = default;

bool Tfrconfig::eventFilter(QObject *o, QEvent *e)
{
    // Show events of this window itself are skipped; only other windows matter here.
    if (e->type() == QEvent::Show && o != this) {
        auto *dialog = qobject_cast<QDialog *>(o);
        // Only a top-level QDialog without a transient parent is changed; a dialog that already
        // has one keeps it.
        if (dialog && dialog->isWindow() && dialog->windowHandle() && windowHandle()
            && !dialog->windowHandle()->transientParent())
            dialog->windowHandle()->setTransientParent(windowHandle());
    }
    // The event always goes on, so nothing is filtered out.
    return QWidget::eventFilter(o, e);
}

// Looks up by object name among all descendants, including boxes on other tabs; an unknown name
// gives null.
QLineEdit *Tfrconfig::edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

void Tfrconfig::showTab(Tab tab) { PC1->setCurrentIndex(tab); }

OptionListTab *Tfrconfig::listTab(Tab tab) const
{
    if (tab == ContainerTab) return m_containers;
    // List tabs are found by their offset from PackageTab in m_lists. Any tab outside that range,
    // or past the list's end, gives null; ContainerTab is handled before.
    const int i = int(tab) - int(PackageTab);
    return i >= 0 && i < m_lists.size() ? m_lists[i] : nullptr;
}

void Tfrconfig::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Later shows do not reload the tab, so an edit left open between shows stays as it was.
    if (m_shown) return;
    m_shown = true;
    centreOnScreen(this);
    tabChanged(PC1->currentIndex());
}

void Tfrconfig::closeEvent(QCloseEvent *e)
{
    // The company row stays open for the whole run; a change not confirmed
    // with "确定" is dropped.
    Dataset *company = frdm->ATcompany;
    // ATcompany is cancelled but not closed, unlike the datasets below.
    if (company->state() == Dataset::State::Edit || company->state() == Dataset::State::Insert) company->cancel();
    for (Dataset *d : {frdm->Atconfig, frdm->AQpackage, frdm->AQptype, frdm->AQhbzl, frdm->AQcountry, frdm->AQpcyh,
                       frdm->dataset(QStringLiteral("AQhjgg"))}) {
        // Each dataset still editing or inserting is cancelled before it is closed, so an
        // unconfirmed change is never posted by the close.
        if (d->state() == Dataset::State::Edit || d->state() == Dataset::State::Insert) d->cancel();
        d->close();
    }
    QWidget::closeEvent(e);
}

void Tfrconfig::tabChanged(int index)
{
    if (!m_shown) return;
    switch (index) {
    case CompanyTab: companyShown(); break;
    case DataTab: dataShown(); break;
    case OrderNotesTab: notesShown(false); break;
    case FactoryNotesTab: notesShown(true); break;
    case OtherTab: otherShown(); break;
    default:
        // Any other index goes to its list tab. An index with no list tab, such as the label tab,
        // does nothing.
        if (OptionListTab *t = listTab(Tab(index))) t->tabShown();
    }
}

// ---------------------------------------------------------------- 公司资料

QWidget *Tfrconfig::buildCompanyTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(10, 10, 10, 10);
    // One grid: the names and addresses across the width, the other boxes
    // beside the logo.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int i = 0;
    for (const CompanyBox &b : kCompanyBoxes) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(b.name));
        // A width of 0 from columnWidth leaves the box without a length limit.
        if (const int w = columnWidth(QStringLiteral("company"), QLatin1String(b.column))) e->setMaxLength(w);
        if (b.chinese) markChineseBox(e);
        // Only the first box gets the minimum width; it sets the width of the spanning rows.
        if (i == 0) e->setMinimumWidth(500);
        QLabel *label = rightLabel(QString::fromUtf8(b.label) + QStringLiteral("："), page);
        label->setBuddy(e);
        grid->addWidget(label, i, 0);
        // The first four boxes span columns 1 to 3. The rest sit in column 1 and leave column 3
        // for the logo.
        if (i < 4) grid->addWidget(e, i, 1, 1, 3);
        else grid->addWidget(e, i, 1);
        m_companyBoxes << e;
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 8);

    auto *logoGroup = new QGroupBox(QStringLiteral("公司标志"), page);
    logoGroup->setObjectName(QStringLiteral("GroupBoxLogo"));
    auto *lv = new QVBoxLayout(logoGroup);
    m_logoBox = new QLabel(logoGroup);
    m_logoBox->setObjectName(QStringLiteral("DBImage1"));
    m_logoBox->setFixedSize(kLogoWidth, 150);
    m_logoBox->setAlignment(Qt::AlignCenter);
    m_logoBox->setFrameShape(QFrame::StyledPanel);
    m_logoBox->setStyleSheet(QStringLiteral("#DBImage1 { background: white; }"));
    lv->addWidget(m_logoBox, 0, Qt::AlignHCenter);
    QPushButton *import = button(QStringLiteral("ButtonImportPicture"), QStringLiteral("导入图片"), logoGroup);
    QPushButton *clear = button(QStringLiteral("ButtonClearPicture"), QStringLiteral("清除图片"), logoGroup);
    auto *lb = new QHBoxLayout;
    lb->addWidget(import);
    lb->addWidget(clear);
    lv->addLayout(lb);
    lv->addStretch(1);
    connect(import, &QPushButton::clicked, this, &Tfrconfig::importPictureClick);
    connect(clear, &QPushButton::clicked, this, &Tfrconfig::clearPictureClick);
    // The logo group starts at row 4 and spans the remaining rows, one per box after the first
    // four.
    grid->addWidget(logoGroup, 4, 3, int(std::size(kCompanyBoxes)) - 4, 1, Qt::AlignTop);
    v->addLayout(grid);
    v->addStretch(1);

    QPushButton *ok = button(QStringLiteral("ButtonCompanyOk"), QStringLiteral("确定"), page);
    QPushButton *cancel = button(QStringLiteral("ButtonCompanyCancel"), QStringLiteral("取消"), page);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &Tfrconfig::companyOkClick);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // Enter moves through the boxes in table order and ends on "确定".
    installEnterOrder(QList<QWidget *>(m_companyBoxes.begin(), m_companyBoxes.end()), ok);
    return page;
}

void Tfrconfig::companyShown()
{
    Dataset *company = frdm->ATcompany;
    if (!company->active()) company->open();
    for (int i = 0; i < m_companyBoxes.size(); ++i)
        m_companyBoxes[i]->setText(company->isEmpty() ? QString()
                                                      : company->asString(QLatin1String(kCompanyBoxes[i].column)));
    // While an imported picture waits for "确定", returning to this tab keeps it instead of
    // reloading the stored one.
    if (!m_logoChanged) m_logo = company->isEmpty() ? QByteArray() : company->value(QStringLiteral("pic")).toByteArray();
    showLogo();
    m_companyBoxes.first()->setFocus();
}

void Tfrconfig::showLogo()
{
    // Bytes that are empty or not a readable picture clear the box.
    QImage image = QImage::fromData(m_logo);
    if (image.isNull()) {
        m_logoBox->clear();
        return;
    }
    // Only pictures larger than the box are scaled down, never up.
    if (image.width() > m_logoBox->width() || image.height() > m_logoBox->height())
        image = image.scaled(m_logoBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_logoBox->setPixmap(QPixmap::fromImage(image));
}

void Tfrconfig::importPictureClick()
{
    const QString file = MessageService::instance().openFile(
        QStringLiteral("导入图片"), QString(), QStringLiteral("图片文件 (*.bmp *.png *.jpg *.jpeg);;所有文件 (*)"));
    // An empty path means the file dialog was cancelled.
    if (file.isEmpty()) return;
    if (!options::isLogoFileName(file)) {
        showMessage(options::logoRefusal(file));
        return;
    }
    QFile f(file);
    QByteArray bytes;
    // When the file cannot be opened, bytes stays empty and fails the picture check below.
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    // A file that is not a picture would be stored and then print as nothing.
    if (QImage::fromData(bytes).isNull()) {
        showMessage(QStringLiteral("“%1”不是可读取的图片文件!").arg(QFileInfo(file).fileName()));
        return;
    }
    // The picture is kept only in memory; companyOkClick stores it.
    m_logo = bytes;
    m_logoChanged = true;
    showLogo();
}

void Tfrconfig::clearPictureClick()
{
    // Unlike an import, clearing posts at once, and it also discards any imported picture that was
    // waiting.
    writeCompany([](Dataset *company) { company->setValue(QStringLiteral("pic"), QVariant()); });
    m_logo.clear();
    m_logoChanged = false;
    showLogo();
}

void Tfrconfig::companyOkClick()
{
    writeCompany([this](Dataset *company) {
        for (int i = 0; i < m_companyBoxes.size(); ++i)
            company->setValue(QLatin1String(kCompanyBoxes[i].column), m_companyBoxes[i]->text());
        // The stored picture is written only when an import replaced it, so an unchanged logo is
        // left as it is.
        if (m_logoChanged) company->setValue(QStringLiteral("pic"), m_logo);
    });
    // When writeCompany throws, this flag and the open window stay as they were, so the edit can
    // be retried.
    m_logoChanged = false;
    close();
}

// ---------------------------------------------------------------- 数据设置

QWidget *Tfrconfig::buildDataTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 12, 16, 10);
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(9);
    const int boxWidth = 90;
    for (const DataBox &b : kDataBoxes) {
        auto *e = new QLineEdit(QString::fromUtf8(b.initial), page);
        e->setObjectName(QLatin1String(b.name));
        // Edit15 holds the prefix, which may contain any characters, up to the width of
        // config.prechar. Every other box here accepts only number keys.
        const bool anything = qstrcmp(b.name, "Edit15") == 0;
        if (anything) e->setMaxLength(columnWidth(QStringLiteral("config"), QStringLiteral("prechar")));
        else installKeyFilter(e, KeySet::Number);
        e->setFixedWidth(boxWidth);
        QLabel *label = rightLabel(QString::fromUtf8(b.label), page);
        label->setBuddy(e);
        g->addWidget(label, b.row, b.col);
        g->addWidget(e, b.row, b.col + 1, Qt::AlignLeft);
    }

    // 日期显示格式: Edit7 年 Edit8 月 Edit9 日
    auto *yearBox = new QLineEdit(QStringLiteral("yy"), page);
    yearBox->setObjectName(QStringLiteral("Edit7"));
    yearBox->setToolTip(QStringLiteral("格式为空白时默认为yyyy.mm.dd格式"));
    // The year part accepts only Y, y and '.'.
    yearBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[Yy.]*")), yearBox));
    auto *display = new QHBoxLayout;
    display->setSpacing(4);
    const auto part = [&](QLineEdit *e, const QString &unit) {
        e->setFixedWidth(44);
        display->addWidget(e);
        display->addWidget(new QLabel(unit, page));
    };
    part(yearBox, QStringLiteral("年"));
    for (const auto &[name, text, unit] : {std::tuple{"Edit8", "mm", "月"}, std::tuple{"Edit9", "dd", "日"}}) {
        auto *e = new QLineEdit(QLatin1String(text), page);
        e->setObjectName(QLatin1String(name));
        // Month and day parts are fixed and read-only; only the year part can be edited.
        setBoxReadOnly(e, true);
        part(e, QString::fromUtf8(unit));
    }
    display->addStretch(1);
    QLabel *displayLabel = rightLabel(QStringLiteral("日期显示格式："), page);
    displayLabel->setBuddy(yearBox);
    g->addWidget(displayLabel, 5, 0);
    g->addLayout(display, 5, 1);

    // 日期编辑格式: Edit10 - Edit11 - Edit12
    auto *editYear = new QLineEdit(QStringLiteral("0000"), page);
    editYear->setObjectName(QStringLiteral("Edit10"));
    // Of the edit format, only the year part takes input, and only number keys.
    installKeyFilter(editYear, KeySet::Number);
    auto *mask = new QHBoxLayout;
    mask->setSpacing(4);
    editYear->setFixedWidth(44);
    mask->addWidget(editYear);
    for (const char *name : {"Edit11", "Edit12"}) {
        mask->addWidget(new QLabel(QStringLiteral("-"), page));
        auto *e = new QLineEdit(QStringLiteral("00"), page);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(44);
        setBoxReadOnly(e, true);
        mask->addWidget(e);
    }
    mask->addStretch(1);
    QLabel *maskLabel = rightLabel(QStringLiteral("日期编辑格式："), page);
    maskLabel->setBuddy(editYear);
    g->addWidget(maskLabel, 6, 0);
    g->addLayout(mask, 6, 1);

    auto *ratio = new QLineEdit(QStringLiteral("1.0"), page);
    ratio->setObjectName(QStringLiteral("Edit18"));
    ratio->setFixedWidth(boxWidth);
    QLabel *ratioLabel = rightLabel(QStringLiteral("出货价与厂价比率:"), page);
    ratioLabel->setBuddy(ratio);
    g->addWidget(ratioLabel, 5, 2);
    g->addWidget(ratio, 5, 3, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addSpacing(10);

    auto *radios = new QHBoxLayout;
    radios->addWidget(yesNoGroup(QStringLiteral("RadioGroupAmount"), QStringLiteral("金额用千分位符："),
                                 &m_amountThousands, page));
    radios->addWidget(yesNoGroup(QStringLiteral("RadioGroupPrice"), QStringLiteral("单价用千分位符："),
                                 &m_priceThousands, page));
    radios->addWidget(yesNoGroup(QStringLiteral("RadioGroupBarcode"), QStringLiteral("条形码由公司编号自动生成"),
                                 &m_barcode, page));
    v->addLayout(radios);
    v->addStretch(1);

    QPushButton *ok = button(QStringLiteral("ButtonDataOk"), QStringLiteral("确定"), page);
    QPushButton *cancel = button(QStringLiteral("ButtonDataCancel"), QStringLiteral("取消"), page);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &Tfrconfig::dataOkClick);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    QList<QWidget *> order;
    for (const char *name : {"Edit1", "Edit4", "Edit3", "Edit6", "Edit2", "Edit5", "Edit13", "Edit14", "Edit16", "Edit15",
                             "Edit7", "Edit10"})
        order << page->findChild<QLineEdit *>(QLatin1String(name));
    installEnterOrder(order, ok);
    // Edit18 stays outside the Enter order and uses the arrow-key handling.
    installArrowKeys(ratio);
    return page;
}

void Tfrconfig::dataShown()
{
    options::StoredDataSettings stored;
    // Besides the format fields, this also refills the order notes from remark.
    readConfig([&](Dataset *c) {
        stored.amountformat = c->asString(QStringLiteral("amountformat"));
        stored.priceformat = c->asString(QStringLiteral("priceformat"));
        stored.qtyformat = c->asString(QStringLiteral("qtyformat"));
        stored.weightformat = c->asString(QStringLiteral("weightformat"));
        stored.qtypformat = c->asString(QStringLiteral("qtypformat"));
        stored.dateseparator = c->asString(QStringLiteral("dateseparator"));
        stored.dateformat = c->asString(QStringLiteral("dateformat"));
        stored.dateeditmask = c->asString(QStringLiteral("dateeditmask"));
        stored.prechar = c->asString(QStringLiteral("prechar"));
        stored.bcszbj = c->asString(QStringLiteral("bcszbj"));
        stored.djbl = c->asFloat(QStringLiteral("djbl"));
        m_orderNotes->setPlainText(c->asString(QStringLiteral("remark")));
    });
    // readBack turns the stored formats back into box texts, given the integer digits the boxes
    // show now. Only decimals, separators, prefix, ratio and date parts are set here.
    options::DataSettingsBoxes shown;
    shown.amountDigits = edit("Edit1")->text();
    shown.qtyDigits = edit("Edit3")->text();
    shown.priceDigits = edit("Edit2")->text();
    shown.weightDigits = edit("Edit13")->text();
    const options::DataSettingsBoxes b = options::readBack(stored, shown);
    edit("Edit4")->setText(b.amountDecimals);
    edit("Edit5")->setText(b.priceDecimals);
    edit("Edit6")->setText(b.qtyDecimals);
    edit("Edit14")->setText(b.weightDecimals);
    edit("Edit16")->setText(b.volumeDecimals);
    setYes(m_amountThousands, b.amountThousands);
    setYes(m_priceThousands, b.priceThousands);
    setYes(m_barcode, b.barcodeFromCode);
    edit("Edit15")->setText(b.prefix);
    edit("Edit18")->setText(b.ratio);
    edit("Edit7")->setText(b.yearPart);
    edit("Edit10")->setText(b.editYear);
    edit("Edit1")->setFocus();
}

void Tfrconfig::dataOkClick()
{
    options::DataSettingsBoxes b;
    b.amountDigits = edit("Edit1")->text();
    b.priceDigits = edit("Edit2")->text();
    b.qtyDigits = edit("Edit3")->text();
    b.weightDigits = edit("Edit13")->text();
    b.amountDecimals = edit("Edit4")->text();
    b.priceDecimals = edit("Edit5")->text();
    b.qtyDecimals = edit("Edit6")->text();
    b.weightDecimals = edit("Edit14")->text();
    b.volumeDecimals = edit("Edit16")->text();
    b.ratio = edit("Edit18")->text();
    // Empty boxes get their defaults, and the refilled texts go back into the boxes so the window
    // shows what will be stored.
    options::refillEmpty(b);
    const struct {
        const char *name;
        // References into b, which outlives the array.
        const QString &text;
    } refilled[] = {{"Edit1", b.amountDigits},    {"Edit2", b.priceDigits},     {"Edit3", b.qtyDigits},
                    {"Edit13", b.weightDigits},   {"Edit4", b.amountDecimals},  {"Edit5", b.priceDecimals},
                    {"Edit6", b.qtyDecimals},     {"Edit14", b.weightDecimals}, {"Edit16", b.volumeDecimals},
                    {"Edit18", b.ratio}};
    for (const auto &r : refilled) edit(r.name)->setText(r.text);
    b.amountThousands = isYes(m_amountThousands);
    b.priceThousands = isYes(m_priceThousands);
    b.barcodeFromCode = isYes(m_barcode);
    b.prefix = edit("Edit15")->text();
    b.yearPart = edit("Edit7")->text();
    b.monthPart = edit("Edit8")->text();
    b.dayPart = edit("Edit9")->text();
    b.editYear = edit("Edit10")->text();
    b.editMonth = edit("Edit11")->text();
    b.editDay = edit("Edit12")->text();
    // Every box is converted before anything is written.
    const options::StoredDataSettings s = options::build(b);
    writeConfig([&](Dataset *c) {
        c->setValue(QStringLiteral("amountformat"), s.amountformat);
        c->setValue(QStringLiteral("priceformat"), s.priceformat);
        c->setValue(QStringLiteral("qtyformat"), s.qtyformat);
        c->setValue(QStringLiteral("weightformat"), s.weightformat);
        c->setValue(QStringLiteral("qtypformat"), s.qtypformat);
        c->setValue(QStringLiteral("bcszbj"), s.bcszbj);
        c->setValue(QStringLiteral("dateseparator"), s.dateseparator);
        c->setValue(QStringLiteral("dateformat"), s.dateformat);
        c->setValue(QStringLiteral("dateeditmask"), s.dateeditmask);
        c->setValue(QStringLiteral("prechar"), s.prechar);
        c->setValue(QStringLiteral("djbl"), s.djbl);
    });
    // The new formats show at once in every standing dataset.
    frdm->applySettings(false);
    close();
}

// ---------------------------------------------------------------- notes

QWidget *Tfrconfig::buildNotesTab(bool factoryOrders)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(12, 12, 12, 10);
    v->addWidget(noteLabel(factoryOrders
                               ? QStringLiteral("预先输入定单注意事项内容，则在打印厂家定单时自动调用该内容进行打印。")
                               : QStringLiteral("预先输入订单注意事项内容，则在打印客户订单时自动调用该内容进行打印。"),
                           page));
    auto *memo = new QPlainTextEdit(page);
    // Memo1 holds the customer order notes (remark) and Memo2 the factory order notes (remark1).
    memo->setObjectName(factoryOrders ? QStringLiteral("Memo2") : QStringLiteral("Memo1"));
    markChineseBox(memo);
    v->addWidget(memo, 1);
    (factoryOrders ? m_factoryNotes : m_orderNotes) = memo;
    QPushButton *ok = button(QStringLiteral("ButtonNotesOk"), QStringLiteral("确定"), page);
    QPushButton *cancel = button(QStringLiteral("ButtonNotesCancel"), QStringLiteral("取消"), page);
    v->addLayout(buttonRow({ok, cancel}));
    // One slot serves both notes tabs; the captured flag picks the memo and the field.
    connect(ok, &QPushButton::clicked, this, [this, factoryOrders] { notesOkClick(factoryOrders); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    return page;
}

void Tfrconfig::notesShown(bool factoryOrders)
{
    QPlainTextEdit *memo = factoryOrders ? m_factoryNotes : m_orderNotes;
    const QString column = factoryOrders ? QStringLiteral("remark1") : QStringLiteral("remark");
    readConfig([&](Dataset *c) { memo->setPlainText(c->asString(column)); });
    memo->setFocus();
}

void Tfrconfig::notesOkClick(bool factoryOrders)
{
    // The text is taken before the write, and writeConfig stores it in the field matching the tab.
    const QString text = (factoryOrders ? m_factoryNotes : m_orderNotes)->toPlainText();
    writeConfig([&](Dataset *c) {
        c->setValue(factoryOrders ? QStringLiteral("remark1") : QStringLiteral("remark"), text);
    });
    close();
}

// ---------------------------------------------------------------- registration

void registerOptionsFunctions()
{
    // Registered as M14 with Right::None. Each call creates a new window without a parent and
    // hands it to openChildWindow.
    registerFunction(QStringLiteral("M14"), Right::None, [](QWidget *mainWindow) {
        openChildWindow(mainWindow, new Tfrconfig);
    });
}

} // namespace sl
