#pragma once
// The quotation editor "报价明细单": a new or unposted quotation with its
// header, its lines from the catalogue, from codes and barcodes, from the
// customer's history and from history numbers, the price calculator tab
// "见客报价" and the history tab "客户历史报价"; recompute, posting into the
// customer history, voiding, copying into a new quotation or a new order,
// prints, designs and the workbook export.
//
// Toolbar: ToolButtonAddLine "新增行&A", ToolButtonDeleteLine "删除行&D",
// ToolButtonRefresh "刷新&R", ToolButtonPost "过帐&O", ToolButtonVoid "作废&C",
// ToolButtonPrint0..3 "内部报价", "客户报价1".."客户报价3", ToolButtonCopy "转抄",
// ToolButtonCopyOrder "转抄订单", ToolButtonReturn "退回&Q". History number
// box Edit7 "历史单号".
#include "quotationwindow.h"

namespace sl::documents {

class PriceCalcTab;

class Tfrbjdetail : public QuotationWindow, public QuotationLinePickTarget {
    Q_OBJECT
public:
    explicit Tfrbjdetail(QWidget *parent = nullptr);
    ~Tfrbjdetail() override;

    PriceCalcTab *calculator() const { return m_calc; }
    QLineEdit *historyNumberBox() const { return m_historyNumber; }
    bool documentPosted() const override { return m_posted; }

    // Opening: a new quotation (docflag "T") or the quotation curbjintno.
    void showRecord() override;
    // "刷新&R": the customer checked, the header boxes written, lines and
    // totals recomputed.
    void recompute() override;
    // The same without the customer check (after a picker filled a line).
    void recomputeQuietly();
    // "过帐&O".
    void postClick();
    // "作废&C": the quotation and its lines deleted; the editor closes.
    void voidClick();
    // "退回&Q": the header written (a quotation without lines is deleted).
    void returnClick() override;
    // "转抄": the editor goes on with the new copy.
    void copyClick();
    // "转抄订单".
    void copyToOrderClick();
    // "客户报价表 (Excel)" and "导入客户回单" (buyersheetactions.h).
    QString buyerSheetClick();
    QString buyerReplyClick();
    // Enter in 历史单号.
    void historyNumberEntered();
    // "到历史报价选取": the customer history browser as picker.
    void pickFromHistory();
    // "选取报价" of the calculator tab.
    void takeCalculatedPrice();

    Dataset *currentQuotationLine() override;
    void quotationLineTaken() override;

protected:
    void tabShown(int index) override;
    void closeDocument() override;

private:
    PriceCalcTab *m_calc = nullptr;
    int m_calcTab = -1;
    QLineEdit *m_historyNumber = nullptr;
    bool m_posted = false;
};

} // namespace sl::documents
