/*
 * Shows the shipment list over the shared AQoutlist dataset and opens shipments from it. Before it
 * creates an editor, the list sets the session fields the editor reads when it shows its record:
 * docflag "T" for a new shipment, or docflag "F" with curoutintno for an existing one. A posted
 * shipment opens in Tfrfoutdetail instead. A copy made in that view is remembered through its
 * copied signal and opened in the editor once the view closes. openShipmentList resets the
 * dataset's SQL before it builds the list, and registerShipmentFunctions ties that to M33.
 */
#include "outlist.h"

#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "foutdetail.h"
#include "outdetail.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

#include <utility>

namespace sl::documents {

Tfroutlist::Tfroutlist(QWidget *parent) : DocumentListBase(parent)
{
    setObjectName(QStringLiteral("froutlist"));
    setWindowTitle(QStringLiteral("查询出货单"));
    DocumentListSetup s;
    // Shared dataset: openShipmentList has already closed it and set its SQL to the whole outlist
    // table.
    s.dataset = frdm->AQoutlist;
    s.table = QStringLiteral("outlist");
    s.columns = {{"intno", "单号", 98},        {"billdate", "日期", 95},  {"custintno", "客户号", 105},
                 {"custname", "客户名", 156},  {"amount", "金额", 94},    {"persondeal", "联系人", 71},
                 {"remark", "备注", 157}};
    // Number filters are padded, the shipment number to 10 characters and the customer number to
    // 6.
    s.filters = {{QStringLiteral("单据号"), DocumentFilter::PaddedNumber, QStringLiteral("intno"), 10},
                 {QStringLiteral("日期"), DocumentFilter::Date, QStringLiteral("billdate")},
                 {QStringLiteral("客户号"), DocumentFilter::PaddedNumber, QStringLiteral("custintno"), 6},
                 {QStringLiteral("客户名"), DocumentFilter::Name, QStringLiteral("custname")}};
    s.initialFilter = QStringLiteral("日期");
    s.buttons = {{"ToolButtonNew", "新开单", "新开出货单", [this] { newClick(); }, "add"},
                 {"ToolButtonDetail", "明细单", "打开出货明细单", [this] { pickClick(); }, "open"}};
    s.statusHint = QStringLiteral("双击某行进入相应单据明细表");
    setupDocumentList(s);
    action(QStringLiteral("ToolButtonExit"))->setToolTip(QStringLiteral("退回"));
    grid()->setToolTip(QStringLiteral("双击某行进入相应单据明细表"));
}

void Tfroutlist::newClick()
{
    // Numbers and dates are cut from the fixed format from now on.
    setFixedDateFormat();
    // Set before the editor is created and opened, because the editor decides between new and
    // existing from docflag when it shows its record.
    session().docflag = QStringLiteral("T");
    openDocument(new Tfroutdetail);
}

void Tfroutlist::pickClick()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) {
        showMessage(QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    // The row's pass column decides between the editor and the posted view.
    openShipment(ds->asString(QStringLiteral("intno")), ds->asBool(QStringLiteral("pass")));
}

QWidget *Tfroutlist::openShipment(const QString &intno, bool posted)
{
    if (posted) return openPostedShipment(intno);
    // Both session fields are written before the editor exists, so it opens this number and not a
    // new shipment.
    session().curoutintno = intno;
    session().docflag = QStringLiteral("F");
    auto *editor = new Tfroutdetail;
    openDocument(editor);
    return editor;
}

QWidget *Tfroutlist::openPostedShipment(const QString &intno)
{
    session().curoutintno = intno;
    auto *view = new Tfrfoutdetail;
    // Only the number is kept here; opening the copy waits for documentClosed, after the view is
    // gone.
    connect(view, &Tfrfoutdetail::copied, this, [this](const QString &number) { m_openNext = number; });
    openDocument(view);
    return view;
}

void Tfroutlist::documentClosed()
{
    DocumentListBase::documentClosed();
    if (m_openNext.isEmpty()) return;
    // Cleared before opening, so a later close does not reopen the same copy; the copy is never
    // posted, so it goes to the editor.
    const QString number = std::exchange(m_openNext, QString());
    openShipment(number, false);
}

QString Tfroutlist::currentNumber() const { return session().curoutintno; }

void Tfroutlist::closeEvent(QCloseEvent *e)
{
    DocumentListBase::closeEvent(e);
    // The company's data as printed documents read it, fresh for the next use.
    if (frdm->ATcompany->active()) {
        frdm->ATcompany->close();
        frdm->ATcompany->open();
    }
}

Tfroutlist *openShipmentList(QWidget *mainWindow)
{
    // Every opening of the list puts docflag back to "F" and reloads the dataset with the whole
    // shipment table.
    session().docflag = QStringLiteral("F");
    Dataset *ds = frdm->AQoutlist;
    ds->close();
    ds->setSql(QStringLiteral("SELECT * from outlist"));
    auto *list = new Tfroutlist;
    showChildWindow(mainWindow, list);
    return list;
}

void registerShipmentFunctions()
{
    // The menu function M33 opens the list and needs the trading right.
    registerFunction(QStringLiteral("M33"), Right::Trading, [](QWidget *m) { openShipmentList(m); });
}

} // namespace sl::documents
