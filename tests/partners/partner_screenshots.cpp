// Draws the partner windows on a demo database and saves a picture of each
// into the folder given as argument (default screenshots/partners). Not a
// test; run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "partners/cproduct.h"
#include "partners/customer.h"
#include "partners/customeredit.h"
#include "partners/employee.h"
#include "partners/employeeedit.h"
#include "partners/partners.h"
#include "partners/provider.h"
#include "partners/provideredit.h"
#include "screenshots.h"

#include <QAction>
#include <QScrollBar>

using namespace sl;

using sl::test::shoot;

namespace {
// Fills a demo database, then opens the supplier, customer, customer-history and employee windows
// in turn and saves pictures of them through shoot. Before the office starts, history rows are
// copied from bjdetail into cproduct, with 'H' replacing the first character of each intno, and
// with cproduct.intno taken from the customer key. Each block opens a list, opens its editor from
// the list's Modify action, takes one picture per editor state and closes the editor before the
// list. editor<E>() finds the editor as a visible top-level window, since the list does not hand
// it back.
void settle(int ms = 100) { sl::test::settle(ms); }

// A normal state and a fixed 1280×720 size give every list picture the same frame.
void showList(QMainWindow *w)
{
    w->setWindowState(Qt::WindowNoState);
    w->resize(1280, 720);
}

// Returns the first visible top-level widget of type E, or nullptr if there is none.
template <class E>
E *editor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<E *>(w); e && e->isVisible()) return e;
    return nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/partners"), 100);
    test::DemoOffice office(DemoSizes{400, 12, 14, 6});
    Tfrdm &dm = office.dm;
    // A history for every customer that has quotation lines (numbered apart
    // from the rows the demo's posted quotations left).
    dm.ADOCon->exec(QStringLiteral(
        "insert into cproduct (intno1, intno, spintno, gsbh, sphh, spmc, spmc1, spbzxh, spbzxh1, dj_j, dj, hbzl, "
        "sprate, l, w, h, sl_s, spnh, spmz, spzz, sptj, spdate, units) "
        "select 'H' || substr(d.intno, 2), d.custintno, d.spintno, d.gsbh, d.sphh, d.spmc, d.spmc1, d.spbzxh, d.spbzxh1, d.dj_j, d.dj, "
        "'USD', 6.83, d.l, d.w, d.h, d.sl_s, d.spnh, d.spmz, d.spzz, d.sptj, d.billdate, d.units from bjdetail d"));
    office.start(QStringLiteral("999"), QStringLiteral("123"));

    {
        TFrprovider *list = openSupplierList(nullptr);
        showList(list);
        shoot(list, "01-provider-list");
        // Triggering the list's Modify action opens the editor for the current row, which editor<>
        // then finds.
        list->action(QStringLiteral("ToolButtonModify"))->trigger();
        shoot(editor<Tfrprovideredit>(), "02-provider-edit-view");
        // newClick switches the same editor window to a new, empty record for the next picture.
        editor<Tfrprovideredit>()->newClick();
        shoot(editor<Tfrprovideredit>(), "03-provider-edit-new");
        editor<Tfrprovideredit>()->close();
        settle();
        list->close();
        settle();
    }
    {
        TFrcustomer *list = openCustomerList(nullptr);
        showList(list);
        shoot(list, "04-customer-list");
        list->action(QStringLiteral("ToolButtonModify"))->trigger();
        shoot(editor<Tfrcustomeredit>(), "05-customer-edit-view");
        // Only the customer editor is also pictured in modify mode.
        editor<Tfrcustomeredit>()->setModify(true);
        shoot(editor<Tfrcustomeredit>(), "06-customer-edit-modify");
        editor<Tfrcustomeredit>()->newClick();
        shoot(editor<Tfrcustomeredit>(), "07-customer-edit-new");
        editor<Tfrcustomeredit>()->close();
        settle();
        list->close();
        settle();
    }
    {
        TFrcproduct *b = openCustomerHistory(nullptr);
        // cproduct.intno holds customer keys filled by the insert above, so the lowest one is a
        // customer with history rows.
        dm.Aqcustomer->locate(QStringLiteral("intno"),
                              dm.ADOCon->scalar(QStringLiteral("select top 1 intno from cproduct order by intno")));
        shoot(b, "08-customer-history");
        // The history columns on the right.
        b->historyGrid()->horizontalScrollBar()->setValue(b->historyGrid()->horizontalScrollBar()->maximum());
        shoot(b, "08b-customer-history-right");
        b->close();
        settle();
    }
    {
        TFremployee *list = openEmployeeList(nullptr);
        showList(list);
        shoot(list, "09-employee-list");
        list->action(QStringLiteral("ToolButtonModify"))->trigger();
        shoot(editor<Tfremployeeedit>(), "10-employee-edit-view");
        editor<Tfremployeeedit>()->newClick();
        shoot(editor<Tfremployeeedit>(), "11-employee-edit-new");
        editor<Tfremployeeedit>()->close();
        settle();
        list->close();
        settle();
    }
    // main returns without an event loop once the last picture is saved.
    return 0;
}
