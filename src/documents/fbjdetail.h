#pragma once
// The posted quotation "报价明细单(已过帐)": header and lines read-only as
// posted, prints without a recompute, the workbook export, copying into a
// new quotation (which the quotation editor then opens) or a new order, and
// voiding after the operator's password.
//
// Toolbar: ToolButtonVoid "作废&C", ToolButtonPrint0..3, ToolButtonCopy "转抄",
// ToolButtonCopyOrder "转抄到订单", ToolButtonReturn "退回&Q".
#include "quotationwindow.h"

namespace sl::documents {

class Tfrfbjdetail : public QuotationWindow {
    Q_OBJECT
public:
    explicit Tfrfbjdetail(QWidget *parent = nullptr);

    // Opening: the quotation curbjintno as stored; nothing is recomputed.
    void showRecord() override;
    void recompute() override {}
    // "作废&C": the operator's password, the question, then the quotation
    // and its lines deleted.
    void voidClick();
    // "转抄": a new unposted quotation; the view closes and the quotation
    // editor opens on the copy.
    void copyClick();
    void returnClick() override;

signals:
    // A copy was made; its number (the list opens it in the editor).
    void copied(const QString &number);
    // The quotation was voided (the list then shows all quotations).
    void voided();

protected:
    void closeDocument() override;
};

} // namespace sl::documents
