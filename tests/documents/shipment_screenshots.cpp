// Draws the shipment windows on a demo database (the list, the editor with
// 20 lines, its terms tab and its history tab, a shipment after the intake
// by order number, the posted view) into the folder given as
// argument (default screenshots/shipments). Not a test; run it with
// QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "data/dataset.h"
#include "demoorder.h"
#include "demoshipment.h"
#include "documents/foutdetail.h"
#include "documents/outdetail.h"
#include "documents/outlist.h"
#include "screenshots.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace sl;
using namespace sl::documents;
using sl::test::shoot;

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/shipments"));
    test::DemoOffice office(DemoSizes{300, 8, 10, 6});
    Database &db = office.db();
    office.start(QStringLiteral("999"));

    const QString twenty = sl::test::makeDemoShipment(db, QStringLiteral("3"), 20, 10);
    // A posted and a reversed shipment for the list's colours.
    const QString posted = sl::test::makeDemoShipment(db, QStringLiteral("4"), 3, 40);
    const QString reversed = sl::test::makeDemoShipment(db, QStringLiteral("5"), 2, 60);
    db.exec(QStringLiteral("update outlist set pass=1 where intno=:p1 or intno=:p2"), {{"p1", posted}, {"p2", reversed}});
    db.exec(QStringLiteral("update outlist set cancel=1 where intno=:p1"), {{"p1", reversed}});

    Tfroutlist *list = openShipmentList(nullptr);
    list->setWindowState(Qt::WindowNoState);
    list->resize(1100, 640);
    shoot(list, QStringLiteral("01-list"));

    auto *editor = static_cast<Tfroutdetail *>(list->openShipment(twenty, false));
    editor->resize(1180, 720);
    shoot(editor, QStringLiteral("02-editor-20-lines"));
    editor->tabs()->setCurrentIndex(1);
    shoot(editor, QStringLiteral("03-terms"));
    db.exec(QStringLiteral("insert into cproduct (intno1, intno, spintno, gsbh, sphh, spmc, spmc1, spbzxh, dj_j, dj, hbzl, "
                           "sprate, l, w, h, sl_s, spnh, spmz, spzz, sptj, spdate, units) "
                           "select 'H' || substr(d.intno, 2), :c, d.spintno, d.gsbh, d.sphh, d.spmc, d.spmc1, d.spbzxh, d.dj_j, d.dj, 'USD', "
                           "6.83, d.l, d.w, d.h, d.sl_s, d.spnh, d.spmz, d.spzz, d.sptj, '2024-05-06 00:00:00', d.units "
                           "from outdetail d where d.mainintno=:p1"),
            {{"c", editor->headerValues().custintno}, {"p1", twenty}});
    editor->tabs()->setCurrentIndex(0);
    editor->lines()->first();
    editor->tabs()->setCurrentIndex(2);
    shoot(editor, QStringLiteral("04-history-tab"));
    editor->tabs()->setCurrentIndex(0);
    editor->returnClick();
    sl::test::settle(200);

    // A new shipment taking an order's lines by its number.
    const QString order = sl::test::makeDemoOrder(db, 8, 20);
    list->action(QStringLiteral("ToolButtonNew"))->trigger();
    auto *fresh = static_cast<Tfroutdetail *>(list->documentWindow());
    fresh->resize(1180, 720);
    fresh->orderNumberBox()->setFocus();
    fresh->orderNumberBox()->setText(order);
    fresh->orderNumberEntered();
    shoot(fresh, QStringLiteral("05-intake-by-order-number"));
    fresh->returnClick();
    sl::test::settle(200);

    auto *view = static_cast<Tfrfoutdetail *>(list->openShipment(posted, true));
    view->resize(1000, 620);
    shoot(view, QStringLiteral("06-posted-view"));
    view->returnClick();
    sl::test::settle(200);
    list->close();
    return 0;
}
