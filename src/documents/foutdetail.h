#pragma once
// The posted shipment "出货明细帐(已过帐)": header and lines as posted (the
// unit, PCS/DOZ, cartons and price cells may be typed over and are stored
// as typed; cartons typed over restate the quantities and settle the orders
// again), reversal ("冲数") and voiding after the
// operator's password, the customs declaration, shipment note, packing list
// and invoice printed without a recompute, copying into a new shipment
// (which the shipment editor then opens), and the workbook export.
//
// Toolbar: ToolButtonCancel "   冲数   ", ToolButtonPrintCustoms "报关单",
// ToolButtonPrintShipment "出货单", ToolButtonPrintPacking "装箱单",
// ToolButtonPrintInvoice "发货票", ToolButtonCopy "转抄", ToolButtonVoid
// "废弃", ToolButtonReturn "退回". Header boxes as the shipment editor's
// (Edit1 ... Edit16, without "…" buttons) and the totals EditHjss ...
// EditAmount; context menu ActionExport "导出到EXCEL".
#include "documenteditor.h"
#include "shipments.h"

namespace sl::documents {

class Tfrfoutdetail : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit Tfrfoutdetail(QWidget *parent = nullptr);

    QString documentNumber() const override;
    // The header boxes as "转抄" takes them.
    ShipmentHeader headerValues() const;

    void showRecord() override;
    // Nothing is recomputed in a posted shipment: the stored totals are
    // shown again.
    void recompute() override;
    // "   冲数   ".
    void cancelClick();
    // "废弃": a reversed shipment deleted.
    void voidClick();
    // "转抄": a new open shipment; the list opens it in the editor.
    void copyClick();
    // "打印箱唛": the labels of the chosen lines (empty: all).
    void printLabels(const QStringList &chosenLines);
    // "退回".
    void returnClick() override;
    // Cartons typed over in a line: stored, the quantities and totals
    // restated and the orders settled again.
    void cartonsTyped();

signals:
    // A copy was made (the list opens it in the editor).
    void copied(const QString &number);

protected:
    void writeCustomer(const Customer &) override {}
    void closeDocument() override;

private:
    // The operator's password asked again; a wrong one is refused with its
    // message. Returns whether it was right.
    bool passwordConfirmed();
};

} // namespace sl::documents
