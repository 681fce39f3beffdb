// Draws the order windows on a demo database (the list with a reminder, a
// posted and a reversed order, the editor with 20 lines, its customer and
// supplier sheets, the posted view) into the folder given as argument
// (default screenshots/orders). Not a test; run it with
// QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "data/dataset.h"
#include "demoquotation.h"
#include "documents/fplandetail.h"
#include "documents/orders.h"
#include "documents/plandetail.h"
#include "documents/plandetail2.h"
#include "documents/planlist.h"
#include "documents/quotations.h"
#include "screenshots.h"

#include <QComboBox>

using namespace sl;
using namespace sl::documents;
using sl::test::shoot;

namespace {

// An order of `lines` lines made from a demo quotation, recomputed.
QString demoOrder(Database &db, const QString &customer, int lines, int firstSample)
{
    const QString quote = sl::test::makeDemoQuotation(db, customer, lines, firstSample);
    QuotationHeader h = readQuotation(db, quote).header;
    const QString order = copyQuotationToOrder(db, quote, h, QDate::currentDate());
    // Each line's ss becomes 5 plus the length of its intno modulo 7, so carton counts differ
    // between lines; a ten-character intno, for example, gives 5+3=8.
    db.exec(QStringLiteral("update plandetail set ss=5+length(intno)%7 where mainintno=:p1"), {{"p1", order}});
    db.exec(QStringLiteral("update planlist set remark='样品先行确认' where intno=:p1"), {{"p1", order}});
    // The recompute comes after both updates so that the values derived from ss follow the changed
    // carton counts.
    recomputeOrder(db, order);
    return order;
}
} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/orders"));
    test::DemoOffice office(DemoSizes{300, 8, 10, 6});
    Database &db = office.db();
    office.start(QStringLiteral("999"), QStringLiteral("123"));
    rpt::installFactoryTemplates();

    // Past the demo orders' numbers of today.
    db.exec(QStringLiteral("update nextno set intno=:p1 where tablename='planlist'"),
            {{"p1", QDate::currentDate().toString(QStringLiteral("yyMM")) + QStringLiteral("009001")}});
    // There are three orders for customers 3, 4 and 5, of 20, 6 and 4 lines, each starting from a
    // different sample so their lines do not repeat.
    const QString twenty = demoOrder(db, QStringLiteral("3"), 20, 10);
    const QString posted = demoOrder(db, QStringLiteral("4"), 6, 40);
    const QString reversed = demoOrder(db, QStringLiteral("5"), 4, 60);
    // Posting runs before cancelOrder, so the reversed order is cancelled after it was posted and
    // the list shows three different states.
    postOrder(db, posted);
    postOrder(db, reversed);
    cancelOrder(db, reversed);
    setOrderReminder(db, twenty, true);
    // The mark inserted here as SL-01 is the one the customer sheet takes below.
    db.exec(QStringLiteral("insert into mark (intno, mark, rmark, lmark, nmark) values ('0000009999', 'SL-01', "
                           ":p1, :p2, :p3)"),
            {{"p1", QStringLiteral("SUNLAN TOYS\nC/NO.: 1-UP\nMADE IN CHINA")},
             {"p2", QStringLiteral("ITEM NO.: 8801\nQTY : 48 PCS\nG.W.: 12.5 KGS\nN.W.: 11 KGS\nMEAS.: 60×40×50 CM")},
             {"p3", QStringLiteral("ITEM NO.: 8801\nQTY : 12 PCS")}});

    Tfrplanlist *list = openOrderList(nullptr);
    list->setWindowState(Qt::WindowNoState);
    list->resize(1100, 640);
    // The list is set to search by order number before the search fills it for the first shot.
    list->chooser()->setCurrentText(QStringLiteral("订单号"));
    list->search();
    shoot(list, QStringLiteral("01-list"));

    auto *editor = static_cast<Tfrplandetail *>(list->openOrder(twenty, false));
    editor->resize(1180, 720);
    shoot(editor, QStringLiteral("02-editor-20-lines"));
    // The cursor goes to the last line before the customer sheet opens and to the first line
    // before the supplier sheet, so the two sheets open on different current lines.
    editor->lines()->last();
    editor->openCustomerSheet();
    // qobject_cast skips the customer-sheet shot when the editor holds no OrderSheet; the supplier
    // branch checks only for null before its static_cast.
    if (auto *sheet = qobject_cast<OrderSheet *>(editor->sheet())) {
        sheet->takeMark(QStringLiteral("SL-01"));
        shoot(sheet, QStringLiteral("03-customer-sheet"));
        sheet->returnClick();
        // Each window is closed and settle(200) runs before the next step, so the next window
        // opens only after the last one has gone.
        sl::test::settle(200);
    }
    editor->lines()->first();
    editor->openSupplierSheet();
    if (QWidget *sheet = editor->sheet()) {
        shoot(sheet, QStringLiteral("04-supplier-sheet"));
        static_cast<OrderSheet *>(sheet)->returnClick();
        sl::test::settle(200);
    }
    editor->returnClick();
    sl::test::settle(200);

    // Passing true opens the posted order in its read-only view, which is recomputed before the
    // shot.
    auto *view = static_cast<Tfrfplandetail *>(list->openOrder(posted, true));
    view->resize(1180, 720);
    view->recompute();
    shoot(view, QStringLiteral("05-posted-view"));
    view->returnClick();
    sl::test::settle(200);
    list->close();
    return 0;
}
