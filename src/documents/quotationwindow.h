#pragma once
// What the quotation editor and the posted-quotation view share: the header
// boxes, the line grid's columns, the print templates, the workbook export,
// and copying into a new quotation or a new customer order.
//
// Header boxes: Edit1 报价单号, Edit2 客户号, Edit3 客户名, Edit4 联系人,
// Edit6 报价日期, Edit38 报价方式, Edit39 发运港, Edit9 备注, Edit16 负责人,
// Edit17 币种, Edit10 汇率; the "…" buttons ButtonCustomer, ButtonDate,
// ButtonEmployee.
#include "documenteditor.h"
#include "quotations.h"

namespace sl::documents {

class QuotationWindow : public DocumentEditorBase {
    Q_OBJECT
public:
    QString documentNumber() const override;
    // The header boxes as the header row keeps them.
    QuotationHeader headerValues() const;

    // "转抄": a new quotation dated today with these header boxes and a copy
    // of every line; returns its number.
    QString copyToNewQuotation();
    // "转抄订单" / "转抄到订单": a new customer order, then
    // "该报价单已转抄到订货单,请到订货单菜单打开新单.".
    QString copyToOrder();

    // The print templates in the order of the toolbar and the menu.
    static QStringList templateNames();

protected:
    QuotationWindow(bool posted, QWidget *parent);
    // The editor's or the view's tools and menu around the common parts.
    DocumentEditorSetup quotationSetup(bool posted) const;
    // "内部报价", "客户报价1".."客户报价3" (the editor recomputes first, the
    // posted view prints as posted).
    QVector<DocumentTool> printTools(bool recomputeFirst);
    // A menu or button action printing template `name`.
    std::function<void()> printAction(const char *name, bool recomputeFirst);
    // Fills the header boxes from the stored header.
    void loadHeader(const QString &number, const StoredQuotation &q);
    void writeCustomer(const Customer &customer) override;
    QWidget *headerGroup() const { return m_headerGroup; }

private:
    QWidget *m_headerGroup = nullptr;
};

} // namespace sl::documents
