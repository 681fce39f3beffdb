/*
 * Sets up the order list on the shared document list and routes its actions. The constructor
 * configures the list's dataset, columns, filters and buttons, colours rows from the order flags
 * and adds the reminder menu. Opening an order goes to the editor when it is unposted and to the
 * posted view otherwise. Signals from the posted view are stored and acted on in documentClosed,
 * which refreshes the list and may open a copied order next. A non-empty caption puts the list in
 * reminder mode, which keeps the rows already loaded into AQplanlist.
 */
#include "planlist.h"

#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fplandetail.h"
#include "orders.h"
#include "plandetail.h"
#include "shell/errorreport.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>

namespace sl::documents {

Tfrplanlist::Tfrplanlist(const QString &reminderCaption, QWidget *parent)
    : DocumentListBase(parent), m_reminders(!reminderCaption.isEmpty())
{
    setObjectName(QStringLiteral("frplanlist"));
    setWindowTitle(m_reminders ? reminderCaption : QStringLiteral("查询订货单"));
    DocumentListSetup s;
    s.dataset = frdm->AQplanlist;
    s.table = QStringLiteral("planlist");
    s.columns = {{"intno", "订货单号", 95},     {"billdate", "订货日期", 85}, {"outdate", "出货日期", 85},
                 {"custintno", "客户号", 60},  {"custname", "客户名", 170},  {"persondeal", "联系人", 75},
                 {"remark", "备注", 200}};
    s.filters = {{QStringLiteral("订货日期"), DocumentFilter::Date, QStringLiteral("billdate")},
                 {QStringLiteral("订单号"), DocumentFilter::Number, QStringLiteral("intno")},
                 {QStringLiteral("客户号"), DocumentFilter::PaddedNumber, QStringLiteral("custintno"), 6},
                 {QStringLiteral("客户名"), DocumentFilter::Name, QStringLiteral("custname")}};
    s.initialFilter = QStringLiteral("订货日期");
    s.buttons = {{"ToolButtonNew", "新开单", "新开订货单", [this] { newClick(); }, "add"},
                 {"ToolButtonDetail", "明细单", "打开订货明细单", [this] { pickClick(); }, "open"}};
    s.filterOnLeave = false;
    // In reminder mode no search runs on show, so the rows the opener loaded stay.
    s.searchOnShow = !m_reminders;
    s.statusHint = QStringLiteral("蓝色为已过帐,红色为已冲数,紫红色为提醒订货单;双击某行打开订货明细单。");
    setupDocumentList(s);
    action(QStringLiteral("ToolButtonNew"))->setVisible(!m_reminders);

    // Reminders first, then reversed, then posted.
    Dataset *ds = frdm->AQplanlist;
    // The first set flag wins, so a posted reminder shows fuchsia; a missing field counts as
    // unset.
    grid()->datasetModel()->setRowColor([ds](int row) {
        const auto flag = [&](const char *field) {
            const int f = ds->fieldIndex(QLatin1String(field));
            return f >= 0 && ds->value(row, f).toBool();
        };
        if (flag("awake")) return QColor(Qt::magenta);
        if (flag("cancel")) return QColor(Qt::red);
        if (flag("pass")) return QColor(Qt::blue);
        return QColor();
    });

    m_menu = new QMenu(grid());
    QAction *add = m_menu->addAction(QStringLiteral("加入提醒订货单"));
    add->setObjectName(QStringLiteral("ActionAddReminder"));
    QAction *remove = m_menu->addAction(QStringLiteral("取消提醒订货单"));
    remove->setObjectName(QStringLiteral("ActionRemoveReminder"));
    connect(add, &QAction::triggered, this, [this] { runReported([this] { addReminderClick(); }, this); });
    connect(remove, &QAction::triggered, this, [this] { runReported([this] { removeReminderClick(); }, this); });
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(grid()->viewport()->mapToGlobal(p)); });
}

void Tfrplanlist::newClick()
{
    // Numbers and dates are cut from the fixed format from now on.
    setFixedDateFormat();
    session().docflag = QStringLiteral("T");
    session().curplanintno = QStringLiteral("10");
    openDocument(new Tfrplandetail);
}

void Tfrplanlist::pickClick()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) {
        showMessage(QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    // The current row's pass flag chooses between the editor and the posted view.
    openOrder(ds->asString(QStringLiteral("intno")), ds->asBool(QStringLiteral("pass")));
}

QWidget *Tfrplanlist::openOrder(const QString &intno, bool posted)
{
    session().curplanintno = intno;
    // Unposted orders open in the editor with docflag "F". Posted ones open in the view; a number
    // it reports as copied is kept for opening after it closes, and its listAll request clears the
    // filter at that point.
    if (!posted) {
        session().docflag = QStringLiteral("F");
        auto *editor = new Tfrplandetail;
        openDocument(editor);
        return editor;
    }
    auto *view = new Tfrfplandetail;
    connect(view, &Tfrfplandetail::copied, this, [this](const QString &number) { m_openNext = number; });
    connect(view, &Tfrfplandetail::listAll, this, [this] { m_listAll = true; });
    openDocument(view);
    return view;
}

void Tfrplanlist::setReminder(bool on)
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    const QString intno = ds->asString(QStringLiteral("intno"));
    // A refusal text leaves the rows untouched. On success the refresh reloads the flags, and
    // locate returns the cursor to the same order.
    if (const auto refusal = setOrderReminder(*frdm->ADOCon, intno, on)) {
        showMessage(*refusal);
        return;
    }
    ds->refresh();
    ds->locate(QStringLiteral("intno"), intno);
}

void Tfrplanlist::addReminderClick() { setReminder(true); }
void Tfrplanlist::removeReminderClick() { setReminder(false); }

QString Tfrplanlist::currentNumber() const { return session().curplanintno; }

void Tfrplanlist::documentClosed()
{
    // A reversed or voided posted order: the list shows all orders again.
    if (m_listAll) searchBox()->clear();
    // The flag is copied and reset first so a later close starts clean.
    const bool listAll = m_listAll;
    m_listAll = false;
    Dataset *ds = dataset();
    // Reminder mode refreshes its own rows and relocates the current order. With listAll, or
    // outside reminder mode, the base handling runs with the cleared search box.
    if (m_reminders && !listAll) {
        // The reminders keep their own rows.
        if (ds->active()) {
            ds->refresh();
            ds->locate(QStringLiteral("intno"), currentNumber());
        }
    } else {
        DocumentListBase::documentClosed();
    }
    if (!m_openNext.isEmpty()) {
        const QString number = m_openNext;
        // Cleared before opening, so closing that editor does not open the copy again.
        m_openNext.clear();
        openOrder(number, false);
    }
}

void Tfrplanlist::closeEvent(QCloseEvent *e)
{
    DocumentListBase::closeEvent(e);
    // The company's data as printed documents read it, fresh for the next use.
    if (frdm->ATcompany->active()) {
        frdm->ATcompany->close();
        frdm->ATcompany->open();
    }
}

Tfrplanlist *openOrderList(QWidget *mainWindow)
{
    // AQplanlist is reset to all of planlist before the list is built; the reminders use their own
    // opener below instead.
    session().docflag = QStringLiteral("F");
    Dataset *ds = frdm->AQplanlist;
    ds->close();
    ds->setSql(QStringLiteral("SELECT * from planlist"));
    auto *list = new Tfrplanlist;
    showChildWindow(mainWindow, list);
    return list;
}

void registerOrderFunctions()
{
    registerFunction(QStringLiteral("M32"), Right::Trading, [](QWidget *m) { openOrderList(m); });
    // The reminders have opened AQplanlist on their rows.
    registerOrderListOpener([](QWidget *opener, const QString &caption, bool modal) {
        auto *list = new Tfrplanlist(caption);
        // A modal request blocks the rest of the application until the list closes.
        if (modal) list->setWindowModality(Qt::ApplicationModal);
        showChildWindow(opener, list);
    });
}

} // namespace sl::documents
