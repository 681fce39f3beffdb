/*
 * Builds the operator list window and its two dialogs over the shared operator table
 * frdm->ATopcrl. Tfropcrl opens the table and shows it in a DatasetGrid. From the toolbar, the
 * context menu or a double-click it shows the add form or the password form, disabling itself
 * until that form's finished signal enables it again. Both forms derive from OperatorForm, which
 * lays out labelled boxes, checks that the two passwords match and cancels any unposted edit when
 * the dialog ends; saving stores only the hashed password. The list owns both forms and closes the
 * table when it closes.
 */
#include "operators.h"

#include "frconfig.h"

#include "maintenancefunctions.h"

#include "dbcopy.h"
#include "upload.h"

#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/formhelpers.h"
#include "shell/frpassword.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"
#include "shell/icons.h"
#include "shell/inputmethod.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"
#include "shell/uifont.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace sl {

namespace {

// The validator allows only digits, including an empty text. maxLength caps the count, for example
// three for an operator number and six for a password.
QLineEdit *digitBox(QWidget *parent, const QString &name, int maxLength, bool password)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // Digits only; Backspace and Enter work as usual.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit *textBox(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of zero or less leaves Qt's default limit in place.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Each rejected save goes through here so that the user retypes in the box that caused the
// refusal.
void refuse(QLineEdit *box, const QString &message, bool clear)
{
    showMessage(message);
    if (clear) box->clear();
    box->setFocus();
}

// The boxes sit in a group box as in the partner editors: labels with a
// colon, right-aligned, the boxes stretching; the buttons right under the
// group, the spare height shared above and below the two.
QGridLayout *formGrid(QDialog *d, const QString &title)
{
    // This layout becomes the dialog's own layout, and buttonRow later finds it through
    // d->layout(). The stretch added here above the group, and the one buttonRow adds below the
    // buttons, centre the form vertically.
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(18, 12, 18, 12);
    v->setSpacing(12);
    v->addStretch(1);
    auto *group = new QGroupBox(title, d);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(group);
    g->setContentsMargins(14, 12, 18, 12);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    // Column 1 holds the boxes, so they take all spare width; column 0 keeps the labels at their
    // natural size.
    g->setColumnStretch(1, 1);
    v->addWidget(group);
    return g;
}

QHBoxLayout *buttonRow(QDialog *d, QPushButton *save, QPushButton *cancel)
{
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(save);
    h->addSpacing(24);
    h->addWidget(cancel);
    h->addStretch();
    // formGrid must already have run on d, since this cast takes the dialog's layout to be the
    // QVBoxLayout it created.
    auto *v = static_cast<QVBoxLayout *>(d->layout());
    v->addLayout(h);
    v->addStretch(1);
    return h;
}

} // namespace

// ---------------------------------------------------------------- OperatorForm

OperatorForm::OperatorForm(const QString &objectName, const QString &title, Qt::WindowFlags flags, const QSize &size)
    : QDialog(nullptr)
{
    // The dialog has no parent and lives as its own window. m_fields is ready here, so subclasses
    // create their boxes and then call finishForm.
    installProgramKeys();
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlags(flags);
    setFont(songti(14));
    setFixedSize(size);
    m_fields = formGrid(this, QString());
}

void OperatorForm::addPasswordBoxes()
{
    // Edit1 and Edit2 take at most six digits and are masked; passwordsAccepted compares them on
    // save.
    Edit1 = digitBox(this, QStringLiteral("Edit1"), 6, true);
    Edit1->setToolTip(QStringLiteral("密码不能为空"));
    Edit2 = digitBox(this, QStringLiteral("Edit2"), 6, true);
}

void OperatorForm::finishForm(const QStringList &labels, const QList<QLineEdit *> &boxes, QLineEdit *rights,
                              QLineEdit *chinese)
{
    // The rights box is hidden, yet it still joins its own Enter order below, so it keeps being
    // stored.
    rights->hide();
    // Labels and boxes are paired by index, so `labels` needs at least as many entries as `boxes`.
    for (int i = 0; i < boxes.size(); ++i) {
        auto *l = new QLabel(labels[i], this);
        l->setBuddy(boxes[i]);
        m_fields->addWidget(l, i, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_fields->addWidget(boxes[i], i, 1);
    }
    markChineseBox(chinese);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // Enter on a focused button presses it (the Enter order ends on "保存").
    save->setAutoDefault(true);
    cancel->setAutoDefault(true);
    buttonRow(this, save, cancel);
    // Enter moves through the visible boxes and then to save. The hidden rights box gets its own
    // chain that also ends on save.
    installEnterOrder({boxes.begin(), boxes.end()}, save);
    installEnterOrder({rights}, save);
    connect(save, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool OperatorForm::passwordsAccepted()
{
    const QString a = Edit1->text().trimmed();
    const QString b = Edit2->text().trimmed();
    // Trimming means " 123" and "123" match. An empty password on either side is refused and
    // clears Edit1.
    if (!a.isEmpty() && !b.isEmpty() && a == b) return true;
    refuse(Edit1, QStringLiteral("密码输入不合法!"), true);
    return false;
}

// Every way of closing goes through done: accept, reject and the title-bar close. A post that
// threw therefore never leaves ATopcrl in edit or insert state.
void OperatorForm::done(int r)
{
    // Whatever was not posted is dropped with the form.
    Dataset *t = frdm->ATopcrl;
    if (t->state() == Dataset::State::Edit || t->state() == Dataset::State::Insert) t->cancel();
    QDialog::done(r);
}

// ---------------------------------------------------------------- TFropadd

TFropadd::TFropadd()
    : OperatorForm(QStringLiteral("Fropadd"), QStringLiteral("新增操作员"),
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, {332, 280})
{
    // The number takes up to three digits, the name up to twenty characters, and the hidden rights
    // up to twelve.
    Edit3 = digitBox(this, QStringLiteral("Edit3"), 3, false);
    Edit4 = textBox(this, QStringLiteral("Edit4"), 20);
    addPasswordBoxes();
    Edit5 = textBox(this, QStringLiteral("Edit5"), 12);
    // The name box is the one given the configured input method.
    finishForm({QStringLiteral("编号:"), QStringLiteral("姓名:"), QStringLiteral("密码:"), QStringLiteral("重输密码:")},
               {Edit3, Edit4, Edit1, Edit2}, Edit5, Edit4);
}

void TFropadd::prepare()
{
    // The form object is reused by the list, so every show starts from empty boxes.
    for (QLineEdit *e : {Edit3, Edit4, Edit1, Edit2, Edit5}) e->clear();
    Edit3->setFocus();
}

void TFropadd::showEvent(QShowEvent *e)
{
    centreOnScreen(this);
    prepare();
    QDialog::showEvent(e);
}

bool TFropadd::saveClick()
{
    // Passwords are checked first, so a bad password empties Edit1 before the number and name are
    // looked at.
    if (!passwordsAccepted()) return false;
    if (Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty()) {
        refuse(Edit3, QStringLiteral("编号或姓名为空,请重新输入!"), true);
        return false;
    }
    // AQcom is a shared query. It is closed before setting SQL and again after reading, so nothing
    // from another use lingers.
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(QStringLiteral("SELECT * from opcrl where bh=:p1"));
    q->setParam(QStringLiteral("p1"), Edit3->text());
    q->open();
    const bool exists = !q->isEmpty();
    q->close();
    if (exists) {
        refuse(Edit3, QStringLiteral("该编号已存在,请重新输入编号!"), true);
        return false;
    }
    Dataset *t = frdm->ATopcrl;
    // The table may have been closed by the list's closeEvent; it is opened again before
    // appending.
    if (!t->active()) t->open();
    t->append();
    t->setValue(QStringLiteral("bh"), Edit3->text().trimmed());
    t->setValue(QStringLiteral("xm"), Edit4->text().trimmed());
    t->setValue(QStringLiteral("rh"), Edit5->text().trimmed());
    // Only the hash of the trimmed password is written; the plain text is never stored.
    t->setValue(QStringLiteral("pw"), hashPassword(Edit1->text().trimmed()));
    try {
        // Only DuplicateKeyError is caught here; any other error from post leaves this function.
        t->post();
    } catch (const DuplicateKeyError &) {
        // Another machine added an operator with this number a moment ago.
        t->cancel();
        refuse(Edit3, QStringLiteral("该编号已存在,请重新输入编号!"), true);
        return false;
    }
    // accept triggers done and the finished signal, which re-enables the list.
    accept();
    return true;
}

// ---------------------------------------------------------------- Tfropedit

Tfropedit::Tfropedit()
    : OperatorForm(QStringLiteral("fropedit"), QStringLiteral("修改操作员密码"),
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint,
                   {335, 253})
{
    Edit3 = textBox(this, QStringLiteral("Edit3"), 20);
    addPasswordBoxes();
    Edit4 = textBox(this, QStringLiteral("Edit4"), 12);
    finishForm({QStringLiteral("操作员:"), QStringLiteral("密码:"), QStringLiteral("重输密码:")}, {Edit3, Edit1, Edit2},
               Edit4, Edit3);
}

void Tfropedit::prepare()
{
    Edit1->clear();
    Edit2->clear();
    Dataset *t = frdm->ATopcrl;
    // The name and rights come from ATopcrl's current row. changePasswordClick only opens this
    // form when that row is the logged-in operator's.
    Edit3->setText(t->active() ? t->asString(QStringLiteral("xm")) : QString());
    Edit4->setText(t->active() ? t->asString(QStringLiteral("rh")) : QString());
    Edit1->setFocus();
}

void Tfropedit::showEvent(QShowEvent *e)
{
    QWidget *over = nullptr;
    // The form is centred over the top-level window named "frmain"; if several match, the last one
    // wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmain")) over = w;
    centreOn(this, over);
    prepare();
    QDialog::showEvent(e);
}

bool Tfropedit::saveClick()
{
    if (Edit3->text().trimmed().isEmpty()) {
        // Unlike the other refusals, the name is kept in the box so it can be corrected.
        refuse(Edit3, QStringLiteral("操作员姓名不能为空!"), false);
        return false;
    }
    if (!passwordsAccepted()) return false;
    Dataset *t = frdm->ATopcrl;
    // The current row is edited in place, and its post is not guarded here. If it throws, done
    // cancels the edit when the form closes.
    t->edit();
    t->setValue(QStringLiteral("pw"), hashPassword(Edit1->text().trimmed()));
    t->setValue(QStringLiteral("xm"), Edit3->text().trimmed());
    t->setValue(QStringLiteral("rh"), Edit4->text().trimmed());
    t->post();
    // The login dialog asks again whether "999" still has the preset password.
    forgetAdminPresetPassword();
    // The caption's name follows; the session password stays the one typed
    // at login.
    session().opname = t->asString(QStringLiteral("xm"));
    accept();
    return true;
}

// ---------------------------------------------------------------- Tfropcrl

Tfropcrl::Tfropcrl(QWidget *mainWindow)
    : QMainWindow(nullptr), m_main(mainWindow), m_add(new TFropadd), m_edit(new Tfropedit)
{
    setObjectName(QStringLiteral("fropcrl"));
    setWindowTitle(QStringLiteral("操作员管理"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Closing deletes the list, and its destructor deletes both forms.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(songti(13));
    resize(624, 433);

    auto *tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb->setIconSize(QSize(kToolIconSize, kToolIconSize));
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(tb);
    auto tool = [this, tb](const QString &name, const QString &text, const QString &icon) {
        QAction *a = tb->addAction(toolIcon(icon, kToolIconSize), text);
        if (auto *b = tb->widgetForAction(a)) {
            b->setObjectName(name);
            b->setMinimumWidth(52);
        }
        a->setObjectName(name);
        return a;
    };
    QAction *add = tool(QStringLiteral("ToolButton1"), QStringLiteral("新增"), QStringLiteral("add"));
    QAction *del = tool(QStringLiteral("ToolButton2"), QStringLiteral("删除"), QStringLiteral("delete"));
    QAction *pw = tool(QStringLiteral("ToolButton3"), QStringLiteral("修改密码"), QStringLiteral("key"));
    QAction *rights = tool(QStringLiteral("ToolButton4"), QStringLiteral("设置权限"), QStringLiteral("options"));
    // Setting rights is hidden and connected to nothing.
    rights->setVisible(false);
    tb->addSeparator();
    QAction *back = tool(QStringLiteral("ToolButton5"), QStringLiteral("退回"), QStringLiteral("exit"));
    connect(add, &QAction::triggered, this, &Tfropcrl::addClick);
    connect(del, &QAction::triggered, this, &Tfropcrl::deleteClick);
    connect(pw, &QAction::triggered, this, &Tfropcrl::changePasswordClick);
    connect(back, &QAction::triggered, this, &Tfropcrl::backClick);

    // The grid and the operator table's current row follow each other.
    m_grid = new DatasetGrid(frdm->ATopcrl, QStringLiteral("opcrl"),
                             {{QStringLiteral("bh"), QStringLiteral("编号"), 90},
                              {QStringLiteral("xm"), QStringLiteral("姓名"), 229}},
                             this);
    // The custom policy lets the popup menu below replace the grid's default context menu.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(m_grid);
    // A double-click or Enter on a row.
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] { changePasswordClick(); });

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(QStringLiteral("新增"), this, &Tfropcrl::addClick);
    menu->addAction(QStringLiteral("删除"), this, &Tfropcrl::deleteClick);
    menu->addAction(QStringLiteral("修改"), this, &Tfropcrl::changePasswordClick);
    menu->addAction(QStringLiteral("退回"), this, &Tfropcrl::backClick);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->exec(m_grid->viewport()->mapToGlobal(p)); });

    // The forms hand the list back when they close.
    for (QDialog *f : {static_cast<QDialog *>(m_add), static_cast<QDialog *>(m_edit)})
        connect(f, &QDialog::finished, this, [this] {
            // Both forms end here, whether saved or cancelled, and the list takes input and focus
            // back.
            setEnabled(true);
            activateWindow();
        });
    // openDataset only opens the table when it is closed, so the later call from showEvent does
    // nothing twice.
    openDataset();
}

Tfropcrl::~Tfropcrl()
{
    // The forms were created without a parent, so the list deletes them itself.
    delete m_add;
    delete m_edit;
}

void Tfropcrl::openDataset()
{
    Dataset *t = frdm->ATopcrl;
    if (!t->active()) t->open();
}

void Tfropcrl::showEvent(QShowEvent *e)
{
    openDataset();
    QMainWindow::showEvent(e);
}

void Tfropcrl::closeEvent(QCloseEvent *e)
{
    // Open forms are hidden, the main window is enabled when one was given, and the table is
    // closed. A later list reopens it through openDataset.
    m_add->hide();
    m_edit->hide();
    if (m_main) m_main->setEnabled(true);
    frdm->ATopcrl->close();
    QMainWindow::closeEvent(e);
}

void Tfropcrl::showForm(QDialog *form)
{
    // The list ignores input while a form is shown, and the form is raised above it as its own
    // window.
    setEnabled(false);
    form->show();
    form->raise();
    form->activateWindow();
}

bool Tfropcrl::addClick()
{
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无权增加操作员！"));
        return false;
    }
    showForm(m_add);
    return true;
}

bool Tfropcrl::deleteClick()
{
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无权删除操作员！"));
        return false;
    }
    Dataset *t = frdm->ATopcrl;
    // A closed or empty table has no row to delete.
    if (!t->active() || t->isEmpty()) return false;
    const QString bh = t->asString(QStringLiteral("bh"));
    // The administrator number "999" can never be deleted, not even by the administrator.
    if (bh == QLatin1String("999")) {
        showMessage(QStringLiteral("不能删除管理员用户！"));
        return false;
    }
    if (!askOkCancel(QStringLiteral("确实要删除该操作员吗?"))) return false;
    Dataset *q = frdm->AQcom;
    q->close();
    q->clearSql();
    // The operator's rows in configo are deleted first, then the operator row itself.
    q->addSql(QStringLiteral("delete from configo"));
    q->addSql(QStringLiteral("where bh=:p1 "));
    q->setParam(QStringLiteral("p1"), bh);
    q->execSql();
    q->close();
    t->deleteRow();
    return true;
}

bool Tfropcrl::changePasswordClick()
{
    Dataset *t = frdm->ATopcrl;
    if (!t->active() || t->isEmpty()) return false;
    // Only the operator's own row can be changed; even the administrator cannot change another
    // operator's password.
    if (t->asString(QStringLiteral("bh")) != session().opno) {
        showMessage(QStringLiteral("不能修改他人密码！"));
        return false;
    }
    showForm(m_edit);
    return true;
}

void Tfropcrl::backClick() { close(); }

void registerAdminFunctions()
{
    registerMaintenanceFunctions();
    registerOptionsFunctions();
    registerDataProcessing();
    registerWebUpload();
    // The operator list does not disable the main window.
    registerFunction(QStringLiteral("M11"), Right::None, [](QWidget *mainWindow) {
        // The list has no owner; WA_DeleteOnClose frees it when it closes.
        auto *list = new Tfropcrl(mainWindow);
        fillWorkArea(list);
        list->show();
    });
}

} // namespace sl
