#pragma once
// The shipment list "查询出货单": filters by number, date, customer number
// and customer name; "新开单" starts a shipment, "明细单" and a double-click
// open the current one in the shipment editor, a posted one in its
// read-only view.
//
// Buttons: ToolButtonFind "查找单据", ToolButtonNew "新开单", ToolButtonDetail
// "明细单", ToolButtonExit "返回"; the filter chooser ComboBox1 and box Edit12.
#include "documentlist.h"

namespace sl::documents {

class Tfroutlist : public DocumentListBase {
    Q_OBJECT
public:
    explicit Tfroutlist(QWidget *parent = nullptr);

    // "新开单".
    void newClick();
    // "明细单" and a double-click: "查无单据不能进入明细表!" on an empty list.
    void pickClick() override;
    // Opens shipment `intno`; a posted one opens in the posted view.
    // Returns the window (nullptr when none opened).
    QWidget *openShipment(const QString &intno, bool posted);

protected:
    QString currentNumber() const override;
    // A posted shipment: its read-only view.
    virtual QWidget *openPostedShipment(const QString &intno);
    // A copy made in the posted view opens in the editor.
    void documentClosed() override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString m_openNext;
};

// M33 "查录出货单" (trading right).
void registerShipmentFunctions();
// The list as the main window opens it.
Tfroutlist *openShipmentList(QWidget *mainWindow);

} // namespace sl::documents
