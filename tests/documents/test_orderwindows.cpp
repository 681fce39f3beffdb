// The order windows where they differ from the quotation's: the list's
// reminder colours and flags and its reminder mode; the editor's new order
// with the day in its number and voiding it giving the number back, leaving
// a blank order, deleting from an empty line table, posting twice, lines by
// quotation number, copying into a shipment and the import that needs an
// open shipment; the supplier sheet at factory prices undone by "刷新&R";
// the customer sheet's marks; the posted view's reversal and voiding.
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/fplandetail.h"
#include "documents/plandetail.h"
#include "documents/plandetail2.h"
#include "documents/planlist.h"
#include "shell/functions.h"
#include "shell/reminders.h"

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

using namespace sl;
using namespace sl::documents;
using sl::test::DocumentFixture;
using sl::test::TestLine;

namespace {

const QString kOrder = QStringLiteral("2403050001");

void fillOffice(DocumentFixture &f)
{
    f.addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1,
                  QStringLiteral("0754-1"));
    f.addSupplier(QStringLiteral("000001"), QStringLiteral("P1"), QStringLiteral("澄海玩具厂"));
    f.addProduct(QStringLiteral("0000000001"), QStringLiteral("G1"), QStringLiteral("积木"));
    f.addOrder(kOrder, QStringLiteral("000012"),
               {{.spmc = "积木", .spintno = "0000000001", .sl_s = 12, .dj = 2, .ss = 10, .pvid = "000001"},
                {.spmc = "小车", .spintno = "0000000001", .sl_s = 6, .dj = 3, .ss = 4, .pvid = "000002"}});
}

// Sets the two session fields before constructing the editor so it can pick them up: docflag "T"
// with an empty number for a new order, "F" with the number for an existing one. For a new order
// the editor writes its allotted number back into curplanintno, which
// newOrderVoidedGivesNumberBack reads.
Tfrplandetail *openEditor(const QString &number = QString())
{
    session().docflag = number.isEmpty() ? QStringLiteral("T") : QStringLiteral("F");
    session().curplanintno = number;
    auto *e = new Tfrplandetail;
    e->show();
    return e;
}

// Finds a child line edit by object name. It returns null if there is none, and the tests
// dereference the result directly, so a renamed widget crashes the test rather than failing it.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

} // namespace

class TestOrderWindows : public sl::test::DocumentTest {
    Q_OBJECT
private slots:
    void listReminders();
    void reminderListKeepsItsRows();
    void newOrderVoidedGivesNumberBack();
    void leavingABlankOrder();
    void postingTwice();
    void linesByQuotationNumber();
    void copyIntoShipmentAndImport();
    void supplierSheetUndoneByRefresh();
    void customerSheetMarks();
    void postedViewReversalAndVoid();
};

// Searching by order number narrows the list to the one order. The reminder buttons then refuse to
// remove a reminder that isn't set, and refuse to add one twice. The row colour depends on the
// reminder flag before the posted and cancelled flags.
void TestOrderWindows::listReminders()
{
    fillOffice(*f);
    registerOrderFunctions();
    QVERIFY(hasFunction(QStringLiteral("M32")));
    QPointer<Tfrplanlist> list = openOrderList(nullptr);
    QVERIFY(list);
    list->chooser()->setCurrentText(QStringLiteral("订单号"));
    list->searchBox()->setText(kOrder);
    list->search();
    QCOMPARE(list->dataset()->recordCount(), 1);
    // Cleared so that last() can only be the message produced by the next click.
    f->msgs.clear();
    list->removeReminderClick();
    QCOMPARE(f->msgs.last(), QStringLiteral("该单不是提醒单!"));
    list->addReminderClick();
    QVERIFY(list->dataset()->asBool(QStringLiteral("awake")));
    // Reminders are fuchsia even when posted.
    f->exec(QStringLiteral("update planlist set pass=true, cancel=true"));
    // The update went straight to the database, so the list's dataset must be refreshed before its
    // colours show it.
    list->dataset()->refresh();
    QCOMPARE(list->grid()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::magenta));
    list->addReminderClick();
    QCOMPARE(f->msgs.last(), QStringLiteral("该单已加为提醒单"));
    list->removeReminderClick();
    // With the reminder removed, the same posted and cancelled row falls back to red.
    QCOMPARE(list->grid()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    list->close();
}

// Two orders exist but only kOrder has awake set. The flagged-orders list must show just that row,
// carry the reminder title and hide the New button.
void TestOrderWindows::reminderListKeepsItsRows()
{
    fillOffice(*f);
    f->addOrder(QStringLiteral("2403050002"), QStringLiteral("000012"), {});
    f->exec(QStringLiteral("update planlist set awake=true where intno=:p1"), {{"p1", kOrder}});
    registerOrderFunctions();
    QWidget main;
    main.show();
    showFlaggedOrders(&main);
    Tfrplanlist *list = nullptr;
    // showFlaggedOrders returns nothing, so the list is found among the top-level widgets. If
    // several match, the last visible one wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<Tfrplanlist *>(w); l && l->isVisible()) list = l;
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("提醒订货单"));
    QVERIFY(!list->action(QStringLiteral("ToolButtonNew"))->isVisible());
    QCOMPARE(list->dataset()->recordCount(), 1);
    list->close();
}

void TestOrderWindows::newOrderVoidedGivesNumberBack()
{
    // The stored counter is yyMM plus six digits. The editor's number keeps yyMMdd and the
    // counter's last four digits: on a 5th of March 2024, "2403000041" becomes "2403050041".
    f->setNextNumber(QStringLiteral("planlist"), QDate::currentDate().toString(QStringLiteral("yyMM")) + "000041");
    QPointer<Tfrplandetail> e = openEditor();
    const QString number = session().curplanintno;
    QCOMPARE(number, QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "0041");
    QCOMPARE(edit(e, "Edit10")->text(), number);
    QCOMPARE(edit(e, "MaskEdit1")->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The answer is queued before the trigger because voiding asks for confirmation.
    f->msgs.answer(MsgResult::Ok);
    e->toolAction(QStringLiteral("ToolButtonVoid"))->trigger();
    // Lets the editor's close complete so the QPointer can be checked for null. The counter is
    // then expected back at 000041.
    f->flush();
    QVERIFY(e.isNull());
    QCOMPARE(f->nextNumber(QStringLiteral("planlist")), QDate::currentDate().toString(QStringLiteral("yyMM")) + "000041");
}

void TestOrderWindows::leavingABlankOrder()
{
    fillOffice(*f);
    // With every line deleted, kOrder is a blank order with only its header.
    f->exec(QStringLiteral("delete from plandetail"));
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    f->msgs.clear();
    e->deleteLineClick();
    QCOMPARE(f->msgs.last(), QStringLiteral("明细表为空,不能删除或修改"));
    // Text typed into the header here is expected to be discarded when the blank order is left, so
    // remark stays empty.
    edit(e, "Edit9")->setText(QStringLiteral("不会保存"));
    e->returnClick();
    f->flush();
    QCOMPARE(f->msgs.last(), QStringLiteral("该单据为空白单据！"));
    QVERIFY(e.isNull());
    // The empty header stays, as it was.
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), kOrder, QStringLiteral("remark")), QString());
}

void TestOrderWindows::postingTwice()
{
    fillOffice(*f);
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    // pass is set behind the editor's back, so the post must re-read the database. The editor
    // stays open after the refusal.
    f->exec(QStringLiteral("update planlist set pass=true"));
    f->msgs.clear();
    f->msgs.answer(MsgResult::Ok);
    e->postClick();
    QCOMPARE(f->msgs.last(), kOrderAlreadyPosted);
    QVERIFY(!e.isNull());
    f->exec(QStringLiteral("update planlist set pass=false"));
    f->msgs.answer(MsgResult::Ok);
    e->postClick();
    f->flush();
    QVERIFY(e.isNull());
    QVERIFY(readOrder(*frdm->ADOCon, kOrder).posted);
}

// A short quotation number is padded to ten digits, "99" to "0000000099", before the lookup fails.
// A real quotation number appends that quotation's line to the order.
void TestOrderWindows::linesByQuotationNumber()
{
    fillOffice(*f);
    f->addQuotation(QStringLiteral("2403000007"), QStringLiteral("000012"), {{.spmc = "飞机"}});
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    e->addLineClick();
    QLineEdit *box = e->quotationNumberBox();
    box->setText(QStringLiteral("99"));
    f->msgs.clear();
    e->quotationNumberEntered();
    QCOMPARE(f->msgs.last(), kNoSuchQuotationNumber);
    QCOMPARE(box->text(), QStringLiteral("0000000099"));
    box->setText(QStringLiteral("2403000007"));
    e->quotationNumberEntered();
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("spmc")).last(), QStringLiteral("飞机"));
    e->close();
}

void TestOrderWindows::copyIntoShipmentAndImport()
{
    fillOffice(*f);
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    f->msgs.clear();
    // No shipment editor open.
    frdm->AQoutdetail->close();
    e->importIntoShipment();
    QCOMPARE(f->msgs.last(), kShipmentNotOpen);
    // The copy takes a fresh number from the outlist counter instead of reusing curoutintno. Each
    // copied line records the order line it came from in planintno.
    f->setNextNumber(QStringLiteral("outlist"), QDate::currentDate().toString(QStringLiteral("yyMM")) + "000003");
    session().curoutintno = QStringLiteral("2403000099");
    const QString shipment = e->copyToShipment();
    QCOMPARE(f->msgs.last(), kCopiedToShipment);
    // An open shipment keeps its own number.
    QCOMPARE(session().curoutintno, QStringLiteral("2403000099"));
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), shipment, QStringLiteral("planintno")),
             f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("intno")));

    // The shipment's lines open as its editor has them: the order comes in.
    session().curoutintno = shipment;
    // The dataset is opened the way the shipment editor opens it. After the two copied lines, the
    // import is expected to bring the count to 3.
    frdm->AQoutdetail->setSql(QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"));
    frdm->AQoutdetail->setParam(QStringLiteral("p1"), shipment);
    frdm->AQoutdetail->open();
    frdm->AQoutdetail->last();
    e->importIntoShipment();
    QCOMPARE(frdm->AQoutdetail->recordCount(), 3);
    frdm->AQoutdetail->close();
    e->close();
}

void TestOrderWindows::supplierSheetUndoneByRefresh()
{
    fillOffice(*f);
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    // 312.00 matches the fixture's lines taken as quantity × price × cartons: 12 × 2 × 10 + 6 × 3
    // × 4 = 240 + 72.
    QCOMPARE(edit(e, "Edit8")->text(), QStringLiteral("312.00"));
    // The second supplier's line (lines are grouped by supplier).
    e->lines()->last();
    // The supplier sheet filters the lines to the current supplier and rewrites the header amount
    // at factory prices. Closing it and recomputing restores both lines and the 312.00 total.
    e->openSupplierSheet();
    QVERIFY(e->sheet());
    QCOMPARE(e->lines()->recordCount(), 1);
    // 4 cartons x 6 x 1.1 at the factory price.
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), kOrder, QStringLiteral("amount")).toDouble(), 26.4);
    e->sheet()->close();
    f->flush();
    e->recompute();
    QCOMPARE(e->lines()->recordCount(), 2);
    QCOMPARE(edit(e, "Edit8")->text(), QStringLiteral("312.00"));
    e->close();
}

void TestOrderWindows::customerSheetMarks()
{
    fillOffice(*f);
    // A mark row keyed by the product id used in the fixture's lines, so that the customer sheet
    // can look up "M-1".
    f->exec(QStringLiteral("insert into mark (intno, mark, rmark, lmark, nmark, rpicpath, npicpath) values "
                           "('0000000001', 'M-1', 'FRONT', 'SIDE', 'INNER', '', '')"));
    QPointer<Tfrplandetail> e = openEditor(kOrder);
    e->lines()->first();
    e->openCustomerSheet();
    QPointer<OrderSheet> sheet = qobject_cast<OrderSheet *>(e->sheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->objectName(), QStringLiteral("Frplandetail2"));
    QCOMPARE(sheet->edit(QStringLiteral("EditName"))->text(), QStringLiteral("Toys Inc"));
    QCOMPARE(sheet->edit(QStringLiteral("EditCartons"))->text(), QStringLiteral("4"));
    // Taking a mark copies its texts into the sheet's memos, with lmark going to MemoSide.
    sheet->takeMark(QStringLiteral("M-1"));
    QCOMPARE(sheet->memo(QStringLiteral("MemoSide"))->toPlainText(), QStringLiteral("SIDE"));
    sheet->memo(QStringLiteral("MemoRemark"))->setPlainText(QStringLiteral("加急"));
    sheet->edit(QStringLiteral("EditOutDate"))->setText(dateToText(QDate(2024, 6, 1)));
    // Returning saves the mark on the last order line, the remark into remark1 and the ship date
    // into the header. The editor's date field then shows the new date.
    sheet->returnClick();
    f->flush();
    QVERIFY(sheet.isNull());
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("mark")).last(), QStringLiteral("M-1"));
    const StoredOrder o = readOrder(*frdm->ADOCon, kOrder);
    QCOMPARE(o.remark1, QStringLiteral("加急"));
    QCOMPARE(o.header.outdate, QDate(2024, 6, 1));
    QCOMPARE(edit(e, "MaskEdit1")->text(), QStringLiteral("2024-06-01"));
    e->close();
}

// The posted view refuses to void an order that isn't cancelled. Cancelling marks the order
// cancelled and closes the view; a second cancel is refused. Voiding needs the operator password
// from the session and a confirmation, and then deletes the order.
void TestOrderWindows::postedViewReversalAndVoid()
{
    fillOffice(*f);
    f->exec(QStringLiteral("update planlist set pass=true"));
    session().oppassword = QStringLiteral("pw");
    session().curplanintno = kOrder;
    QPointer<Tfrfplandetail> v = new Tfrfplandetail;
    v->show();
    // The total is left empty until recompute fills it with the same 312.00 the editor shows.
    QVERIFY(edit(v, "Edit8")->text().isEmpty());
    f->msgs.clear();
    f->msgs.answerPrompt(QStringLiteral("pw"));
    v->voidClick();
    QCOMPARE(f->msgs.last(), kOrderVoidNeedsCancel);
    v->recompute();
    QCOMPARE(edit(v, "Edit8")->text(), QStringLiteral("312.00"));
    v->cancelClick();
    f->flush();
    QVERIFY(v.isNull());
    QVERIFY(readOrder(*frdm->ADOCon, kOrder).cancelled);

    // The view reads session().curplanintno again, which still names the now-cancelled order.
    v = new Tfrfplandetail;
    v->show();
    v->cancelClick();
    QCOMPARE(f->msgs.last(), kOrderAlreadyCancelled);
    // A wrong password ends the void with a message, before any confirmation is asked.
    f->msgs.answerPrompt(QStringLiteral("wrong"));
    v->voidClick();
    QCOMPARE(f->msgs.last(), QStringLiteral("输入操作员密码错误,请重新操作！"));
    f->msgs.answerPrompt(QStringLiteral("pw"));
    f->msgs.answer(MsgResult::Ok);
    v->voidClick();
    f->flush();
    QVERIFY(v.isNull());
    QVERIFY(!readOrder(*frdm->ADOCon, kOrder).exists);
}

QTEST_MAIN(TestOrderWindows)
#include "test_orderwindows.moc"
