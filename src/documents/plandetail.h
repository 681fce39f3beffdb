#pragma once
// The order editor "订货明细单" and what it shares with the posted order view:
// the header boxes, the line columns, the templates, the workbook export,
// the order sheets, copying into a new order or a new shipment, and the
// import into the open shipment.
//
// Header boxes: Edit1 订货单号, Edit2 客户号, Edit3 客户名, Edit4 联系人,
// Edit5 订货日期, MaskEdit1 交货日期, Edit10 合约编号, Edit16 负责人, Edit11 币种,
// Edit19 汇率, Edit9 备注; "…" buttons ButtonCustomer, ButtonDate,
// ButtonOutDate, ButtonEmployee. Totals Edit13 合计箱数, Edit14 合计数量,
// Edit15 合计毛重, Edit17 合计净重, Edit18 合计体积, Edit8 金额合计.
// Editor toolbar: ToolButtonAddLine, ToolButtonDeleteLine, ToolButtonRefresh,
// ToolButtonPost, ToolButtonVoid, ToolButtonCustomerSheet "客户订单",
// ToolButtonSupplierSheet "厂家定单", ToolButtonPrint "订货单", ToolButtonCopy
// "转抄", ToolButtonCopyShipment "转抄出货", ToolButtonReturn "退回&Q",
// ToolButtonPrintStock "存货单" (hidden). Below the grid: Edit12, Ebjdh
// 报价单号, Edit7 历史单号.
#include "documenteditor.h"
#include "orders.h"

namespace sl::documents {

class OrderWindow : public DocumentEditorBase {
    Q_OBJECT
public:
    QString documentNumber() const override;
    OrderHeader headerValues() const;
    // The templates: order, stock list, customer sheet, supplier sheet,
    // order with pictures.
    static QStringList templateNames();

    // "转抄": a new order with these header boxes and every line with one
    // carton; the window shows it.
    QString copyToNewOrder();
    // "转抄出货": a new shipment, then "该订货单已转抄到出货单,...".
    QString copyToShipment();
    // "将该单导入到出货单": into the shipment whose editor is open.
    void importIntoShipment();
    // "客户订单" / "厂家定单": the sheet for the current line (editor:
    // refused with a message on an empty line; view: silently).
    void openCustomerSheet();
    void openSupplierSheet();
    // The sheet window last opened (tests).
    QWidget *sheet() const { return m_sheet; }

signals:
    void deliveryDateChanged(const QDate &date);

protected:
    OrderWindow(bool posted, QWidget *parent);
    DocumentEditorSetup orderSetup(bool posted) const;
    void loadHeader(const QString &number, const StoredOrder &o);
    void writeCustomer(const Customer &customer) override;
    QList<rpt::Binding> reportBindings() override;
    // Design with RMDBDataSet5 bound to `fifth`.
    void designWith(const QString &name, Dataset *fifth);
    QWidget *headerGroup() const { return m_headerGroup; }
    // The delivery date box: its text as a date (invalid when only the mask).
    QDate deliveryDate() const;
    void setDeliveryDate(const QDate &d);
    bool posted() const { return m_postedView; }
    // The recompute before a sheet (the editor's or the view's).
    virtual void recomputeForSheet() = 0;

private:
    QWidget *buildHeader(bool posted);
    QWidget *m_headerGroup = nullptr;
    QLineEdit *m_outdate = nullptr;
    Dataset *m_fifth = nullptr;
    QPointer<QWidget> m_sheet;
    bool m_postedView;
};

class Tfrplandetail : public OrderWindow {
    Q_OBJECT
public:
    explicit Tfrplandetail(QWidget *parent = nullptr);

    QLineEdit *quotationNumberBox() const { return m_quotationNumber; }
    QLineEdit *historyNumberBox() const { return m_historyNumber; }
    bool documentPosted() const override { return m_posted; }

    // Opening: a new order (docflag "T") or the order curplanintno.
    void showRecord() override;
    void recompute() override;
    void deleteLineClick() override;
    void postClick();
    void voidClick();
    void returnClick() override;
    void copyClick();
    void quotationNumberEntered();
    void historyNumberEntered();

protected:
    void recomputeForSheet() override { recompute(); }
    void cellEntered(const QString &field) override;
    void closeDocument() override;
    void boxLeft(QWidget *box) override;
    void boxDoubleClicked(QWidget *box) override;

private:
    QLineEdit *m_quotationNumber = nullptr;
    QLineEdit *m_historyNumber = nullptr;
    bool m_posted = false;
    bool m_newOrder = false;
};

} // namespace sl::documents
