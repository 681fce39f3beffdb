/*
 * Builds the main window from static tables: a menu bar, a toolbar, a three-panel status bar, and
 * a splitter that holds a category column and three function panels. Every menu entry, toolbar
 * button and navigator picture ends in run(code). Start-up is deferred: the first showEvent queues
 * firstShow, which connects the database, runs upgrades and the login and applies settings. It
 * then marks session().firstshow "T" and queues firstActivation, which sets it to "F" before the
 * start window and reminders. closeEvent disconnects, offers a backup and ends the application,
 * and m_closing keeps this from running twice.
 */
#include "mainwindow.h"

#include "appcontrol.h"
#include "data/formats.h"
#include "errorreport.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"
#include "frpassword.h"
#include "functions.h"
#include "icons.h"
#include "keyfilters.h"
#include "listwindowbase.h"
#include "messageservice.h"
#include "navigator.h"
#include "reminders.h"
#include "shellactions.h"
#include "shellconfig.h"
#include "smallwindows.h"
#include "uifont.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sl {

// Only the first Tfrmain constructed claims this pointer, and only that window's destructor clears
// it again.
Tfrmain *frmain = nullptr;

namespace {

// A code handed to run() and the UTF-8 caption of its menu entry.
struct MenuEntry {
    const char *code;
    const char *caption;
};

// One navigator function. plain and hot become object names of its two pictures; code goes to
// run(); icon and caption feed navPicture; line is the text placed in the panel's LineBar, whose
// object name is plain followed by "Line".
struct NavEntry {
    const char *plain;
    const char *hot;
    const char *code;
    const char *icon;
    const char *caption;
    const char *line;
};

// The function panels and their pictures.
const NavEntry kPan2[] = {
    {"IMG211", "IMG212", "M22", "sample", "样品资料", "◎样品资料-提供产品资料及图片录入、修改和查询"},
    {"IMG231", "IMG232", "M21", "supplier", "厂家资料", "◎厂家资料-提供厂家资料录入、查询"},
    {"IMG221", "IMG222", "M23", "customer", "客户资料", "◎客户资料-提供客户资料的录入、查询"},
    {"IMG241", "IMG242", "M24", "employee", "员工资料", "◎员工资料-提供员工档案资料管理"},
};
const NavEntry kPan3[] = {
    {"IMG321", "IMG322", "M31", "quotation", "报价单", "☆报价单-从样品库选择快速报价"},
    {"IMG331", "IMG332", "M32", "order", "定货单", "☆定货单-录入客户定货产品"},
    {"IMG351", "IMG352", "M33", "shipment", "出货单", "☆出货单-制作产品发货单据"},
};
const NavEntry kPan4[] = {
    {"IMG411", "IMG412", "M14", "options", "系统设置", "№系统设置-设置系统各种预定数据,以协助各功能的实现和提高效率"},
    {"IMG421", "IMG422", "M11", "operators", "操作员权限", "№操作员权限-提供操作员的新增、删除、修改和权限设置功能"},
    {"IMG431", "IMG432", "M52", "help", "帮助使用", "№帮助使用-软件的祥细使用说明"},
};

// One function panel. count must equal the length of entries, because buildFunctionPanel loops up
// to count without another check; for example PAN2 has count 4 for the four rows of kPan2.
struct PanelDef {
    const char *name;
    const char *title;
    const char *icon;
    const NavEntry *entries;
    int count;
};
// The index into this array is the category index used by showCategory, m_panels and the category
// column: 0, 1 and 2 in this order.
const PanelDef kPanels[3] = {
    {"PAN2", "基本资料", "cat_basic", kPan2, 4},
    {"PAN3", "贸易管理", "cat_trade", kPan3, 3},
    {"PAN4", "系统管理", "cat_system", kPan4, 3},
};
// Object names of the plain and hot picture of each category; row i belongs to kPanels[i].
const char *const kCategoryNames[3][2] = {{"IMG111", "IMG112"}, {"IMG121", "IMG122"}, {"IMG131", "IMG132"}};

// Sizes passed to navPicture. A category holder is 104 + 8 = 112 pixels high, leaving room for its
// 4-pixel top and bottom margins.
const QSize kFunctionPicture(124, 104);
const QSize kCategoryPicture(150, 104);

// The system's short date format (a Chinese one where the system has no
// Chinese locale set).
QString todayText()
{
    QLocale l = QLocale::system();
    // Only the language is checked, so a system locale in Chinese for any country is kept as it
    // is.
    if (l.language() != QLocale::Chinese) l = QLocale(QLocale::Chinese, QLocale::China);
    return l.toString(QDate::currentDate(), QLocale::ShortFormat);
}

} // namespace

Tfrmain::Tfrmain(QWidget *parent) : QMainWindow(parent)
{
    initShellResources();
    installProgramKeys();
    // A second main window leaves frmain pointing at the first.
    if (!frmain) frmain = this;
    setObjectName(QStringLiteral("frmain"));
    setWindowTitle(captionBase() + QStringLiteral("-操作员:"));
    setWindowIcon(programIcon());
    setFont(songti(13));
    resize(812, 609);
    // Centred at the designed 812 by 609 size before any child widget exists.
    centreOnScreen(this);

    // Step 2 of creation: a fresh session.
    Session &s = session();
    // The operator fields start empty, so the caption and rights stay blank until afterLogin fills
    // them.
    s.callmode = 0;
    s.opno.clear();
    s.oppassword.clear();
    s.opname.clear();

    buildMenu();
    buildToolBar();
    buildStatusBar();
    buildNavigator();
    // Panel 0 is shown before login; firstShow shows it again after the settings are applied.
    showCategory(0);
    // A revealed code makes its hidden menu entry visible, for example M59, which buildMenu hides.
    connect(&FunctionEvents::instance(), &FunctionEvents::revealed, this, &Tfrmain::revealed);
}

Tfrmain::~Tfrmain()
{
    if (frmain == this) frmain = nullptr;
}

// ---------------------------------------------------------------- building

void Tfrmain::buildMenu()
{
    struct Menu {
        const char *title;
        const char *name;
        std::vector<MenuEntry> entries;
    };
    // The & in each title gives the menu its Alt mnemonic, e.g. "&S" opens with Alt+S.
    const Menu menus[] = {
        {"&S 系统管理", "N1",
         {{"M11", "操作员管理"}, {"M12", "更换操作员"}, {"M13", "系统初始化"}, {"M14", "系统选项设置"},
          {"M15", "唛头设置"}, {"M17", "样品类别设置"}, {"M18", "配置包装形式"}, {"M16", "退出系统"}}},
        {"&L 基本资料", "N2",
         {{"M21", "厂家资料"}, {"M22", "样品资料"}, {"M23", "客户资料"}, {"M24", "员工资料"},
          {"M25", "客户历史报价"}}},
        {"&C 查录单据", "N3",
         {{"M31", "查录报价单"}, {"M32", "查录订货单"}, {"M33", "查录出货单"}, {"M34", "提醒订货单"}, {"M35", "销售分析"}}},
        {"&D 数据维护", "N4",
         {{"M41", "数据索引整理"}, {"M42", "数据备份恢复"}, {"M44", "年终数据处理"}, {"M45", "年度数据备份"}}},
        {"&H 帮  助", "N5", {{"M51", "版权声明"}, {"M52", "使用说明"}, {"M55", "计算器"}, {"M59", "数据处理"}}},
    };
    for (const Menu &m : menus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.title));
        menu->setObjectName(QString::fromLatin1(m.name));
        bool first = true;
        for (const MenuEntry &e : m.entries) {
            // A separator goes before every entry but the first, so a menu of n entries gets n-1
            // separators.
            if (!first) menu->addSeparator();
            first = false;
            QAction *a = menu->addAction(QString::fromUtf8(e.caption));
            const QString code = QString::fromLatin1(e.code);
            // The object name is the code; menuAction finds actions by it.
            a->setObjectName(code);
            connect(a, &QAction::triggered, this, [this, code] { run(code); });
            m_actions << a;
        }
        // The N3 menu is kept so afterLogin can enable or disable the documents menu as a whole.
        if (QLatin1String(m.name) == QLatin1String("N3")) m_docMenu = menu;
    }
    // M59 stays hidden until FunctionEvents reports it revealed. menuAction finds it here only
    // because it is in the table above.
    menuAction(QStringLiteral("M59"))->setVisible(false);
}

void Tfrmain::buildToolBar()
{
    auto *tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(kToolIconSize, kToolIconSize));
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tb);

    struct Tool {
        const char *name;
        const char *caption;
        const char *icon;
        const char *code;   // empty: handled here
        const char *hint;
    };
    const Tool tools[] = {
        {"ToolButton1", "样品资料", "sample", "M22", ""},
        {"ToolButton2", "厂家资料", "supplier", "M21", ""},
        {"ToolButton3", "客户资料", "customer", "M23", ""},
        {"ToolButton4", "报价单", "quotation", "M31", ""},
        {"ToolButton5", "订货单", "order", "M32", ""},
        {"ToolButton6", "出货单", "shipment", "M33", ""},
        {"ToolButton11", "销售分析", "analysis", "M35", ""},
        {"ToolButton7", "复制数据", "copydata", "DBCOPY", "从前台复制数据到本机"},
        {"ToolButton8", "计算器", "calculator", "M55", ""},
        {"ToolButton9", "如何开始", "howto", "", ""},
        {"ToolButton10", "退出", "exit", "M16", ""},
    };
    QFont f = songti(12);
    for (const Tool &t : tools) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(QString::fromUtf8(t.caption));
        b->setIcon(toolIcon(QString::fromLatin1(t.icon), kToolIconSize));
        b->setIconSize(QSize(kToolIconSize, kToolIconSize));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // 59 pixels wide as designed; as high as the picture and caption need.
        b->setMinimumWidth(59);
        b->setFont(f);
        // An empty hint gives no tooltip; in the table only the DBCOPY button has one.
        if (*t.hint) b->setToolTip(QString::fromUtf8(t.hint));
        const QString code = QString::fromLatin1(t.code);
        // An empty code opens the start window instead of running a function; only ToolButton9 has
        // one.
        if (code.isEmpty())
            connect(b, &QToolButton::clicked, this, [this] { showStartWindow(); });
        else
            connect(b, &QToolButton::clicked, this, [this, code] { run(code); });
        // addWidget returns the action that wraps the button. m_toolActions and m_tools are filled
        // in step, so index i in one matches index i in the other, and toolAction relies on this.
        m_toolActions << tb->addWidget(b);
        m_tools << b;
    }
    tb->addSeparator();
    m_navCheck = new QCheckBox(QStringLiteral("导航窗口"), tb);
    m_navCheck->setObjectName(QStringLiteral("CheckBox1"));
    m_navCheck->setChecked(true);
    m_navCheck->setFont(f);
    tb->addWidget(m_navCheck);
    // setNavigatorVisible sets the box again only when it differs, so toggling does not loop back.
    connect(m_navCheck, &QCheckBox::toggled, this, &Tfrmain::setNavigatorVisible);
}

void Tfrmain::buildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    const int widths[3] = {460, 420, 50};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(sb);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_status[i]->setFrameShape(QFrame::StyledPanel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        // Full width on a wide window; a narrow one clips the first two.
        m_status[i]->setMinimumWidth(qMin(widths[i], 120));
        if (i < 2) {
            m_status[i]->setMaximumWidth(widths[i]);
            m_status[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        } else {
            m_status[i]->setMinimumWidth(150);
        }
        // The two text panels stretch with factor 1; the date panel keeps factor 0.
        sb->addWidget(m_status[i], i == 2 ? 0 : 1);
    }
    m_status[0]->setText(QStringLiteral(" 样品、报价、订货、出货，一套系统全部掌握"));
    m_status[1]->setText(QStringLiteral(" 晟澜软件　遇到问题请先查阅“帮助→使用说明”"));
    // The date is written here and again in firstShow, so it is current when the program starts.
    m_status[2]->setText(QStringLiteral("当前日期:") + todayText());
}

void Tfrmain::buildNavigator()
{
    // The background picture is the central widget and the splitter lies over it, so hiding the
    // splitter shows the picture across the whole window.
    m_background = new BackgroundImage(this);
    setCentralWidget(m_background);
    auto *outer = new QHBoxLayout(m_background);
    outer->setContentsMargins(0, 0, 0, 0);

    m_splitter = new QSplitter(Qt::Horizontal, m_background);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(4);
    // Dragging the handle cannot shrink either side to nothing.
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    // The category column.
    auto *panel1 = new NavPanel(QStringLiteral("Panel1"), m_splitter);
    panel1->setAutoFillBackground(true);
    panel1->setStyleSheet(QStringLiteral(
        "#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #c5cae9, stop:1 #dfe3f4); }"));
    panel1->setMinimumWidth(150);
    auto *cv = new QVBoxLayout(panel1);
    cv->setContentsMargins(0, 18, 0, 12);
    cv->setSpacing(14);
    for (int i = 0; i < 3; ++i) {
        auto *holder = new QWidget(panel1);
        holder->setObjectName(QStringLiteral("CategoryHolder%1").arg(i + 1));
        holder->setFixedHeight(kCategoryPicture.height() + 8);
        // Moves over a holder's free space reach the column and turn the
        // pictures back.
        holder->setMouseTracking(true);
        auto *g = new QGridLayout(holder);
        g->setContentsMargins(0, 4, 0, 4);
        const QString icon = QString::fromLatin1(kPanels[i].icon);
        const QString cap = QString::fromUtf8(kPanels[i].title);
        auto *plain = new NavImage(QString::fromLatin1(kCategoryNames[i][0]),
                                   navPicture(icon, cap, kCategoryPicture, false), holder);
        auto *hot = new NavImage(QString::fromLatin1(kCategoryNames[i][1]),
                                 navPicture(icon, cap, kCategoryPicture, true), holder);
        g->addWidget(plain, 0, 0, Qt::AlignCenter);
        // Both pictures share one grid cell, one lying over the other, and the NavPair built next
        // receives both.
        g->addWidget(hot, 0, 0, Qt::AlignCenter);
        auto *pair = new NavPair(plain, hot, this);
        // i is captured by value, so each pair selects its own category.
        connect(pair, &NavPair::clicked, this, [this, i] { showCategory(i); });
        panel1->addPair(pair);
        m_categoryPairs << pair;
        cv->addWidget(holder);
    }
    cv->addStretch();

    // The navigator area: banner and the three function panels.
    auto *panel8 = new QWidget(m_splitter);
    panel8->setObjectName(QStringLiteral("Panel8"));
    // Opaque: the navigator's pictures sit on a quiet face of their own (the
    // face of the chosen category's tab), not on the background picture,
    // which shows, filling the window, once the navigator is switched off.
    panel8->setAttribute(Qt::WA_StyledBackground, true);
    panel8->setAutoFillBackground(true);
    panel8->setStyleSheet(QStringLiteral("#Panel8 { background: #f5f7fc; }"));
    auto *nv = new QVBoxLayout(panel8);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(0);
    auto *banner = new QLabel(
        QStringLiteral("晟澜玩具贸易管理→面向玩具公司的进出口管理,样品资料、报价单、定货单、出货单尽在其中......"),
        panel8);
    banner->setObjectName(QStringLiteral("PAN5"));
    // One line at the designed width (812 pixels); narrower, it wraps.
    banner->setWordWrap(true);
    banner->setFont(songti(13, true));
    banner->setContentsMargins(12, 7, 12, 7);
    banner->setStyleSheet(QStringLiteral(
        "#PAN5 { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #7b1fa2, stop:1 #ab47bc); }"));
    nv->addWidget(banner);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = buildFunctionPanel(i);
        // All three panels are added with stretch 1; showCategory hides all but the chosen one.
        nv->addWidget(m_panels[i], 1);
    }

    m_splitter->addWidget(panel1);
    m_splitter->addWidget(panel8);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // 185 + 627 = 812, the designed window width.
    m_splitter->setSizes({185, 627});
}

QWidget *Tfrmain::buildFunctionPanel(int index)
{
    const PanelDef &def = kPanels[index];
    // Created without a parent; it is parented when buildNavigator adds it to panel8's layout.
    auto *panel = new NavPanel(QString::fromLatin1(def.name));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(24, 14, 24, 14);
    v->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    auto *titleIcon = new QLabel(panel);
    titleIcon->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Icon"));
    titleIcon->setPixmap(iconPixmap(QString::fromLatin1(def.icon), 32));
    auto *title = new QLabel(QString::fromUtf8(def.title), panel);
    title->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Title"));
    title->setFont(songti(21, true));
    title->setStyleSheet(QStringLiteral("color: purple; background: transparent"));
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    v->addLayout(titleRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    auto *lines = new LineBar(panel);
    lines->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Lines"));
    lines->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the LineBar's own object name, so the frame is not passed down to its
    // HotLine children.
    lines->setStyleSheet(QStringLiteral(
        "#%1 { background: rgba(255,255,255,170); border: 1px solid #b0bcd8; border-radius: 6px; }")
                             .arg(lines->objectName()));
    for (int i = 0; i < def.count; ++i) {
        const NavEntry &e = def.entries[i];
        const QString icon = QString::fromLatin1(e.icon);
        const QString cap = QString::fromUtf8(e.caption);
        auto *plain = new NavImage(QString::fromLatin1(e.plain), navPicture(icon, cap, kFunctionPicture, false), panel);
        auto *hot = new NavImage(QString::fromLatin1(e.hot), navPicture(icon, cap, kFunctionPicture, true), panel);
        // Entry i takes column i of row 0, with its hot picture in the same cell.
        grid->addWidget(plain, 0, i, Qt::AlignCenter);
        grid->addWidget(hot, 0, i, Qt::AlignCenter);
        auto *pair = new NavPair(plain, hot, panel);
        const QString code = QString::fromLatin1(e.code);
        connect(pair, &NavPair::clicked, this, [this, code] { run(code); });
        panel->addPair(pair);
        auto *line = new HotLine(QString::fromUtf8(e.line), lines);
        line->setObjectName(QString::fromLatin1(e.plain) + QStringLiteral("Line"));
        line->setFont(songti(14));
        line->setWordWrap(true);
        lines->addLine(line);
    }
    auto *gridRow = new QHBoxLayout;
    gridRow->addLayout(grid);
    gridRow->addStretch();
    v->addLayout(gridRow);
    v->addStretch();
    v->addWidget(lines);
    return panel;
}

// ---------------------------------------------------------------- behaviour

QAction *Tfrmain::menuAction(const QString &code) const
{
    // A linear search by object name: it returns the first match, or null for an unknown code.
    for (QAction *a : m_actions)
        if (a->objectName() == code) return a;
    return nullptr;
}

// Matches the button's shown caption, not its object name.
QToolButton *Tfrmain::toolButton(const QString &caption) const
{
    for (QToolButton *b : m_tools)
        if (b->text() == caption) return b;
    return nullptr;
}

QAction *Tfrmain::toolAction(const QString &caption) const
{
    for (int i = 0; i < m_tools.size(); ++i)
        if (m_tools[i]->text() == caption) return m_toolActions.value(i);
    return nullptr;
}

void Tfrmain::run(const QString &code) { runFunction(code, this); }

void Tfrmain::setNavigatorVisible(bool on)
{
    m_splitter->setVisible(on);
    // This keeps the checkbox in step when called directly. When the checkbox itself calls in,
    // both already agree and nothing is set.
    if (m_navCheck->isChecked() != on) m_navCheck->setChecked(on);
}

void Tfrmain::showCategory(int index)
{
    m_category = index;
    for (int i = 0; i < 3; ++i) m_panels[i]->setVisible(i == index);
    // The chosen category looks like a tab joined to the panel, the others
    // like flat buttons.
    for (int i = 0; i < m_categoryPairs.size(); ++i) {
        // The plain picture's parent is the CategoryHolder widget built in buildNavigator.
        QWidget *holder = m_categoryPairs[i]->plain()->parentWidget();
        // The object-name selector keeps the style on the holder and off its NavImage children.
        holder->setStyleSheet(i == index
                                  ? QStringLiteral("#%1 { background: #f5f7fc; border: 1px solid #7986cb;"
                                                   " border-right: none; border-top-left-radius: 10px;"
                                                   " border-bottom-left-radius: 10px; margin-left: 8px; }")
                                        .arg(holder->objectName())
                                  : QStringLiteral("#%1 { background: transparent; border: none; }")
                                        .arg(holder->objectName()));
        // A plain QWidget paints a style-sheet background only with this attribute set.
        holder->setAttribute(Qt::WA_StyledBackground, true);
        // Every pair, the chosen one too, is turned back to its plain picture.
        m_categoryPairs[i]->showPlain();
    }
}

void Tfrmain::revealed(const QString &code)
{
    // A code with no menu entry is ignored.
    if (QAction *a = menuAction(code)) a->setVisible(true);
}

void Tfrmain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // m_started limits the start-up to the first show; later hide and show cycles do not repeat
    // it.
    if (!m_started) {
        m_started = true;
        // The start-up runs once the window is on the screen. When it fails
        // (the database cannot be opened) the error report shows why and
        // the program ends: without a login nothing may be used.
        QTimer::singleShot(0, this, [this] {
            bool done = false;
            // done becomes true only when firstShow returns true, so a refused login or any other
            // failure ends with code 1 unless the program is already terminating.
            runReported([&] { done = firstShow(); }, this);
            if (!done && !terminating()) terminateApplication(1);
        });
    }
}

bool Tfrmain::event(QEvent *e)
{
    // Each activation while firstshow is "T" queues firstActivation. The first queued call sets
    // "F", so the later ones return at once.
    if (e->type() == QEvent::WindowActivate && session().firstshow == QLatin1String("T"))
        QTimer::singleShot(0, this, [this] { firstActivation(); });
    return QMainWindow::event(e);
}

bool Tfrmain::firstShow()
{
    m_status[0]->setText(m_status[0]->text());
    m_status[2]->setText(QStringLiteral("当前日期:") + todayText());

    // The order is connect, upgrade, optional splash, open the company table, fix the date format,
    // then log in; the second upgrade step runs only after a successful login.
    frdm->connectDatabase();
    upgradeAfterConnect(*frdm);
    if (configBool(QStringLiteral("flashbj"))) showSplash();
    frdm->ATcompany->open();
    setFixedDateFormat();

    // False also when the program began terminating during the login.
    if (!runLogin() || terminating()) return false;

    upgradeAfterLogin(*frdm);
    const QString picture = frdm->applySettings(true);
    // The background changes only when applySettings returns a non-blank path to an existing file;
    // otherwise the current picture stays.
    if (!picture.trimmed().isEmpty() && QFile::exists(picture)) m_background->setPicture(picture);
    showCategory(0);
    session().firstshow = QStringLiteral("T");
    // The activation that follows the first show.
    QTimer::singleShot(0, this, [this] { firstActivation(); });
    return true;
}

void Tfrmain::firstActivation()
{
    // Runs once: whichever queued call comes first sets "F", and the rest return here.
    if (session().firstshow != QLatin1String("T")) return;
    session().firstshow = QStringLiteral("F");
    // The start window appears unless the startbj option is set; the due-order reminder always
    // runs.
    if (!configBool(QStringLiteral("startbj"))) showStartWindow();
    remindDueOrders(this);
}

bool Tfrmain::runLogin()
{
    TFrpassword dlg(this);
    // A dialog accepted while the program is terminating counts as a failure, and afterLogin is
    // skipped.
    const bool ok = dlg.exec() == QDialog::Accepted && !terminating();
    if (ok) afterLogin();
    return ok;
}

void Tfrmain::afterLogin()
{
    setWindowTitle(captionBase() + QStringLiteral("-操作员:") + session().opname);
    // Operators without the trading right do not see the documents.
    const bool trading = session().hasTradingRight();
    // A button in a toolbar is shown and hidden through its action (the
    // toolbar's layout shows the widget itself again).
    for (const char *c : {"报价单", "订货单", "出货单", "销售分析"})
        if (QAction *a = toolAction(QString::fromUtf8(c))) a->setVisible(trading);
    // Both the menu and its entry in the menu bar are switched, so the documents menu cannot be
    // opened without the right.
    m_docMenu->setEnabled(trading);
    m_docMenu->menuAction()->setEnabled(trading);
}

void Tfrmain::showSplash()
{
    TFrflash flash(this);
    flash.exec();
}

void Tfrmain::showStartWindow()
{
    TFrstart start(this);
    start.exec();
}

void Tfrmain::changeOperator()
{
    // The operator cannot be changed while any of these five datasets is open.
    for (Dataset *d : {frdm->Aqcustomer, frdm->AQprovider, frdm->Aqkcsp, frdm->AQoutlist, frdm->AQplanlist}) {
        if (d->active()) {
            showMessage(QStringLiteral("还有程序未退出,请先退出所有程序后再交换操作员!"));
            return;
        }
    }
    // The result is ignored. A refused login leaves the caption and rights as they were, because
    // afterLogin runs only on success.
    runLogin();
}

void Tfrmain::closeEvent(QCloseEvent *e)
{
    // Once closing has begun, a later close event is accepted without disconnecting or asking
    // again.
    if (m_closing) {
        e->accept();
        return;
    }
    m_closing = true;
    // The database is disconnected before the backup question; answering yes backs up under
    // today's date.
    runReported([] {
        if (frdm) frdm->disconnectDatabase();
        if (askYesNo(QStringLiteral("若系统正常,则选择[是],否则选择[否]"), QStringLiteral("是否备份数据?")))
            backupAtExit(QDate::currentDate());
    }, this);
    e->accept();
    // Ends the application with code 0 after the close is accepted.
    terminateApplication(0);
}

} // namespace sl
