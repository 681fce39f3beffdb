/*
 * Loads order rows from planlist into the shared dataset frdm->AQplanlist and opens the order list
 * on it. When nothing matches or no list can be opened, the dataset is closed again and a message
 * is shown instead.
 */
#include "reminders.h"

#include "data/session.h"
#include "data/tfrdm.h"
#include "functions.h"
#include "messageservice.h"

namespace sl {

namespace {
bool openPlanlist(const QString &where)
{
    session().docflag = QStringLiteral("F");
    Dataset *q = frdm->AQplanlist;
    // Closing and clearing first keeps the earlier query's SQL out of the new one.
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("SELECT * from planlist"));
    q->addSql(where);
    q->open();
    // An empty result closes the dataset and returns false, so callers open no window.
    if (q->isEmpty()) {
        q->close();
        return false;
    }
    return true;
}

void openList(QWidget *mainWindow, const QString &caption, bool modal)
{
    if (!hasOrderListOpener()) {
        showMessage(notAvailableText());
        // The dataset opened by the caller is closed again because no list will use it.
        frdm->AQplanlist->close();
        return;
    }
    openOrderList(mainWindow, caption, modal);
}
} // namespace

// Rows with the awake flag whose outdate is at most 10 days after date(), which includes dates
// already past.
bool openDueOrders() { return openPlanlist(QStringLiteral("WHERE (outdate-date()<=10) and (awake=true)")); }

bool openFlaggedOrders() { return openPlanlist(QStringLiteral("WHERE awake=true")); }

void remindDueOrders(QWidget *mainWindow)
{
    // The orders belong to the trading functions.
    if (!session().hasTradingRight()) return;
    if (!openDueOrders()) return;
    showMessage(QStringLiteral("最近要交货订货单!"));
    // The due list opens modally, the flagged list in showFlaggedOrders() does not.
    openList(mainWindow, QStringLiteral("最近要交货订货单"), true);
}

void showFlaggedOrders(QWidget *mainWindow)
{
    if (!openFlaggedOrders()) {
        showMessage(QStringLiteral("查无提醒订货单!"));
        return;
    }
    openList(mainWindow, QStringLiteral("提醒订货单"), false);
}

} // namespace sl
