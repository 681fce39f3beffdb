#pragma once
// The quotation list "查询报价单": filters by number, date, customer number
// and customer name; "新开单" starts a quotation, "明细单" and a double-click
// open the current one in the editor or, posted, in the posted view.
//
// Buttons: ToolButtonFind "查找单据", ToolButtonNew "新开单", ToolButtonDetail
// "明细单", ToolButtonExit "返回"; the filter chooser ComboBox1 and box Edit12.
#include "documentlist.h"

namespace sl::documents {

class Tfrbjlist : public DocumentListBase {
    Q_OBJECT
public:
    explicit Tfrbjlist(QWidget *parent = nullptr);

    // "新开单".
    void newClick();
    // "明细单" and a double-click: "查无单据不能进入明细表!" on an empty list.
    void pickClick() override;
    // Opens quotation `intno`: the posted view when it is posted, else the
    // editor. Returns the window.
    QWidget *openQuotation(const QString &intno, bool posted);

protected:
    QString currentNumber() const override;
    void documentClosed() override;

private:
    QString m_openNext;   // a copy the posted view made, opened next
    bool m_listAll = false;
};

// M31 "查录报价单" (trading right).
void registerQuotationFunctions();
// The list as the main window opens it.
Tfrbjlist *openQuotationList(QWidget *mainWindow);

} // namespace sl::documents
