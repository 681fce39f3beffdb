#pragma once
// The order list "查询订货单": filters by order date, order number, customer
// number and customer name; "新开单" starts an order, "明细单" and a
// double-click open the current one in the editor or, posted, in the posted
// view; the context menu flags orders as reminders. Posted orders are blue,
// reversed ones red, reminders fuchsia. The reminders of the main window
// open it on their own rows, with their caption and without "新开单".
//
// Buttons: ToolButtonFind "查找单据", ToolButtonNew "新开单", ToolButtonDetail
// "明细单", ToolButtonExit "返回"; ComboBox1, Edit12; the grid's menu
// ActionAddReminder "加入提醒订货单", ActionRemoveReminder "取消提醒订货单".
#include "documentlist.h"

class QMenu;

namespace sl::documents {

class Tfrplanlist : public DocumentListBase {
    Q_OBJECT
public:
    // `reminderCaption` not empty: the list shows the rows its opener left
    // in AQplanlist, under that caption, without "新开单".
    explicit Tfrplanlist(const QString &reminderCaption = QString(), QWidget *parent = nullptr);

    void newClick();
    void pickClick() override;
    QWidget *openOrder(const QString &intno, bool posted);
    // The context menu.
    void addReminderClick();
    void removeReminderClick();
    QMenu *gridMenu() const { return m_menu; }

protected:
    QString currentNumber() const override;
    void documentClosed() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setReminder(bool on);
    QMenu *m_menu = nullptr;
    QString m_openNext;
    bool m_listAll = false;
    bool m_reminders = false;
};

// M32 "查录订货单" (trading right) and the reminders' order list.
void registerOrderFunctions();
Tfrplanlist *openOrderList(QWidget *mainWindow);

} // namespace sl::documents
