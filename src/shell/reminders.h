#pragma once
// The two reminders of customer orders: the orders due within 10 days, shown
// at the first activation, and the list of all flagged orders ("提醒订货单").
class QWidget;

namespace sl {

// Opens AQplanlist on the flagged orders whose delivery date is at most 10
// days after today (overdue ones included). Returns true when there are such
// orders (AQplanlist stays open); otherwise closes it and returns false.
bool openDueOrders();
// Opens AQplanlist on all flagged orders; same result convention.
bool openFlaggedOrders();

// The first-activation reminder: for operators with the trading right, when
// orders are due, says so and opens the order list modally.
void remindDueOrders(QWidget *mainWindow);
// "提醒订货单" (M34).
void showFlaggedOrders(QWidget *mainWindow);

} // namespace sl
