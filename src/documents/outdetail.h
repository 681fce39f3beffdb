#pragma once
// The shipment editor "制作出货单": a new or unposted shipment with its
// header, its lines from the catalogue, from codes and barcodes, from the
// customer's history and from the numbers of older shipments, carton numbers
// and quantities typed into the grid, the export terms tab "出货单条款" and
// the history tab "客户历史报价"; recompute, voiding, copying into a new
// shipment, the customs declaration, packing list and invoice prints, their
// designs and the workbook export.
//
// Toolbar: ToolButtonAddLine "新增行&A", ToolButtonDeleteLine "删除行&D",
// ToolButtonRefresh "刷新&R", ToolButtonPost "过帐&O", ToolButtonVoid "作废&C",
// ToolButtonPrintCustoms "报关单", ToolButtonPrintPacking "装箱单",
// ToolButtonPrintInvoice "发货票", ToolButtonCopy "转抄", ToolButtonReturn
// "退回&Q". Header boxes Edit1 出货单号, Edit2 客户号, Edit3 客户名, Edit4 联系人,
// Edit18 币种, Edit10 汇率, Edit6 出货日期, Edit9 备注, Edit16 负责人 and the
// "…" buttons ButtonCustomer, ButtonDate, ButtonEmployee; below the grid
// Edit12 (code), Edit17 订货单号, Edit7 历史单号 and the totals EditHjss,
// EditHjsl, EditHjmz, EditHjzz, EditHjtj, EditAmount. The terms tab is
// ShipmentTermsTab (outdetail_terms.h).
#include "documenteditor.h"
#include "shipments.h"

namespace sl::documents {

// What the shipment editor and the posted view share: the workbook export
// (query and captions) and the total boxes.
void setShipmentExportAndTotals(DocumentEditorSetup &s);

class ShipmentTermsTab;

class Tfroutdetail : public DocumentEditorBase {
    Q_OBJECT
public:
    explicit Tfroutdetail(QWidget *parent = nullptr);

    QString documentNumber() const override;
    // The lines tab's header boxes as the header row keeps them.
    ShipmentHeader headerValues() const;
    ShipmentTermsTab *termsTab() const { return m_terms; }
    QLineEdit *historyNumberBox() const { return m_historyNumber; }
    QLineEdit *orderNumberBox() const { return m_orderNumber; }
    // The print templates: customs declaration, packing list, invoice,
    // shipment note, delivery note.
    static QStringList templateNames();

    // Opening: a new shipment (docflag "T") or the shipment curoutintno.
    void showRecord() override;
    // "刷新&R": the customer checked, the header boxes written, lines and
    // totals recomputed.
    void recompute() override;
    // "过帐&O".
    void postClick();
    // "作废&C": the shipment and its lines deleted; the editor closes.
    void voidClick();
    // "退回&Q": the header written (a shipment left without lines is deleted).
    void returnClick() override;
    // "转抄": the editor goes on with the new copy.
    void copyClick();
    // "打印箱唛": the labels of the chosen lines (empty: all), after a recompute.
    void printLabels(const QStringList &chosenLines);
    // Enter in 历史单号.
    void historyNumberEntered();
    // Enter in 订货单号.
    void orderNumberEntered();
    // "到订货单中选取".
    void pickFromOrders();
    // "确定" and "取消" of the terms tab.
    void termsOkClick();
    void termsCancelClick();

protected:
    void cellEntered(const QString &field) override;
    void tabShown(int index) override;
    void closeDocument() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void writeCustomer(const Customer &customer) override;

private:
    void setUpLabels();
    void loadHeader(const QString &number, const StoredShipment &s);
    void showTermsTab();
    void termsDateRequested();

    ShipmentTermsTab *m_terms = nullptr;
    int m_termsTab = -1;
    bool m_termsShown = false;   // the terms tab was shown since the editor opened
    QLineEdit *m_historyNumber = nullptr;
    QLineEdit *m_orderNumber = nullptr;
};

} // namespace sl::documents
