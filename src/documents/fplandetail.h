#pragma once
// The posted order "订货明细单(已过帐)": header and lines read-only, the
// totals after "刷新", the order sheets, prints without a recompute, copying
// into a new order (which the order editor then opens) or a new shipment,
// the export, the import into the open shipment, reversal ("冲数") and
// voiding after the operator's password.
//
// Toolbar: ToolButtonVoid "废弃", ToolButtonCancel "冲数", ToolButtonRefresh
// "刷新", ToolButtonCustomerSheet "客户订货单", ToolButtonSupplierSheet
// "厂家定货单", ToolButtonPrint "订货单", ToolButtonPrintStock "存货单",
// ToolButtonCopy "转抄", ToolButtonCopyShipment "转抄出货单", ToolButtonReturn
// "退回".
#include "plandetail.h"

namespace sl::documents {

class Tfrfplandetail : public OrderWindow {
    Q_OBJECT
public:
    explicit Tfrfplandetail(QWidget *parent = nullptr);

    void showRecord() override;
    // "刷新": the posted-order recompute, the header boxes written.
    void recompute() override;
    void voidClick();
    void cancelClick();
    void copyClick();
    void returnClick() override;

signals:
    // A copy was made (the list opens it in the editor).
    void copied(const QString &number);
    // The order was reversed or voided (the list shows all orders again).
    void listAll();

protected:
    void recomputeForSheet() override { recompute(); }
    void closeDocument() override;
};

} // namespace sl::documents
