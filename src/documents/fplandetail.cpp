/*
 * Shows a posted order read-only and wires its toolbar and menu: prints, order sheets, copies into
 * a new order or shipment, the load plan, export, import into a shipment, a recompute on "刷新",
 * reversal and voiding. showRecord loads the order named by the session's curplanintno. Reversal
 * and voiding emit listAll and close the window when they succeed.
 */
#include "fplandetail.h"

#include "loading/frloadplan.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QLineEdit>

namespace sl::documents {

Tfrfplandetail::Tfrfplandetail(QWidget *parent) : OrderWindow(true, parent)
{
    setObjectName(QStringLiteral("frfplandetail"));
    setWindowTitle(QStringLiteral("订货明细单(已过帐)"));

    // The posted variant of the order setup, whose tools and menu are replaced below.
    DocumentEditorSetup s = orderSetup(true);
    // A posted order prints as it stands: no recompute.
    const auto print = [this](const char *name) { return [this, name] { printTemplate(QLatin1String(name), false); }; };
    // Any line in edit is posted before the load plan opens on this order.
    const auto loadPlan = [this] {
        postPendingLine();
        loading::openLoadPlan(this, loading::DocumentKind::Order, documentNumber());
    };
    s.tools = {
        {"ToolButtonVoid", QStringLiteral("废弃"), {}, [this] { voidClick(); }},
        {"ToolButtonCancel", QStringLiteral("冲数"), {}, [this] { cancelClick(); }},
        {"ToolButtonRefresh", QStringLiteral("刷新"), {}, [this] { recompute(); }},
        {"ToolButtonCustomerSheet", QStringLiteral("客户订货单"), {}, [this] { openCustomerSheet(); }},
        {"ToolButtonSupplierSheet", QStringLiteral("厂家定货单"), {}, [this] { openSupplierSheet(); }},
        {"ToolButtonPrint", QStringLiteral("订货单"), {}, print("plandetail")},
        {"ToolButtonPrintStock", QStringLiteral("存货单"), {}, print("plandetail1")},
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新订货单"), [this] { copyClick(); }},
        {"ToolButtonCopyShipment", QStringLiteral("转抄出货单"), QStringLiteral("转抄生成新出货单"),
         [this] { copyToShipment(); }},
        {"ToolButtonLoadPlan", QStringLiteral("装柜计划"), {}, loadPlan},
        {"ToolButtonReturn", QStringLiteral("退回"), {}, [this] { returnClick(); }},
    };
    s.menu = {
        {"ActionPrintPictures", QStringLiteral("打印订货单(含图片)"), print("plandetail4")},
        {"ActionExport", QStringLiteral("将资料导出到EXCEL"), [this] { exportWorkbook(); }},
        {"ActionImportShipment", QStringLiteral("将订单导入到出货单"), [this] { importIntoShipment(); }},
        {"ActionLoadPlan", QStringLiteral("装柜计划"), loadPlan},
    };
    s.statusHints = {QStringLiteral("已记帐的订单不能再修改，可用来跟踪出货单的出货情况。存货单是打印订货单中未出货的数量。")};
    buildDocument(s, headerGroup(), QStringLiteral("订货明细单"));
}

void Tfrfplandetail::showRecord()
{
    applyLock(false);
    const QString number = session().curplanintno;
    loadHeader(number, readOrder(*frdm->ADOCon, number));
    openLines(number);
}

void Tfrfplandetail::recompute()
{
    // The header as the boxes show it goes to the posted-order recompute, whose totals are then
    // shown.
    const OrderHeader h = headerValues();
    showTotals(recomputePostedOrder(*frdm->ADOCon, documentNumber(), &h));
    // The current line's intno is kept so the cursor returns to it after the lines are reopened;
    // with no line it stays empty and no locate is tried.
    const QString at = hasLine() ? lines()->asString(QStringLiteral("intno")) : QString();
    // A supplier sheet may have narrowed the lines.
    openLines(documentNumber());
    if (!at.isEmpty()) lines()->locate(QStringLiteral("intno"), at);
}

void Tfrfplandetail::cancelClick()
{
    // Reversal runs with no password or question; a refusal keeps the window open, and the
    // missing-customer one is shown as a warning.
    if (const auto refusal = cancelOrder(*frdm->ADOCon, documentNumber())) {
        if (*refusal == kOrderCancelNoCustomer) showWarning(*refusal);
        else showMessage(*refusal);
        return;
    }
    emit listAll();
    close();
}

void Tfrfplandetail::voidClick()
{
    // The password again, as for every dangerous operation.
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "), QString()).trimmed();
    if (answer != session().oppassword.trimmed()) {
        showWarning(QStringLiteral("输入操作员密码错误,请重新操作！"));
        return;
    }
    // The password comes first, then the order must already be reversed, and only then is the
    // confirmation asked.
    if (!readOrder(*frdm->ADOCon, documentNumber()).cancelled) {
        showMessage(kOrderVoidNeedsCancel);
        return;
    }
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    if (const auto refusal = voidPostedOrder(*frdm->ADOCon, documentNumber())) {
        showMessage(*refusal);
        return;
    }
    emit listAll();
    close();
}

void Tfrfplandetail::copyClick()
{
    // copyToNewOrder returns the new order's number, which copied passes to the list.
    const QString number = copyToNewOrder();
    emit copied(number);
    close();
}

void Tfrfplandetail::returnClick() { close(); }

// Only the line dataset is closed; nothing is posted first.
void Tfrfplandetail::closeDocument() { lines()->close(); }

} // namespace sl::documents
