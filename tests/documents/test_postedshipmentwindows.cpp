// The windows of posted shipments and order settlement: posting from the
// shipment editor settles the order and closes it; the list opens a posted
// row in the read-only view (typed cells stored as typed); reversal and
// voiding ask for the operator's password; "转抄" in the view opens the copy
// in the editor; order lines come into the editor by order number, and
// "到订货单中选取" shows the customer's orders.
#include "documentfixture.h"
#include "documents/foutdetail.h"
#include "documents/outdetail.h"
#include "documents/outlist.h"
#include "documents/planlist.h"
#include "documents/settlement.h"

#include <QComboBox>

using namespace sl;
using namespace sl::documents;
using sl::test::TestLine;

namespace {

// Shared keys for the customer, the order and the shipment that the helpers create and the
// assertions look up. Each test builds its own rows from them.
const QString kCustomer = QStringLiteral("000012");
const QString kOrder = QStringLiteral("2403050001");
const QString kShip = QStringLiteral("2403000001");

// Looks up a header box of the view or editor by its object name, such as Edit1 or Edit9. The
// assertions below depend on those names.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

} // namespace

// The tests use the DocumentTest fixture. `f` adds rows, queues the answers to message boxes and
// prompts, records the messages shown and takes database snapshots.
class TestPostedShipmentWindows : public sl::test::DocumentTest {
    Q_OBJECT

    // An order line of 10 cartons of 12 and a shipment of 6 of them.
    QString orderAndShipment(bool posted)
    {
        // The customer's rate 7.1 is what listOpensPostedRowInTheView expects back as "7.10" in
        // Edit10.
        f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1);
        f->addProduct(QStringLiteral("0000000005"), QStringLiteral("A-5"), QStringLiteral("积木"));
        f->addOrder(kOrder, kCustomer, {});
        // The returned intno of this 10-piece order line is what the shipment line's planintno
        // names, so posting the shipment settles against this line.
        const QString line = f->addOrderLine(kOrder, {.spmc = "积木", .spintno = "0000000005", .ss = 10});
        // The shipment line ships 6 at price 2 against the order line. Posting leaves css at 10 -
        // 6 = 4, and reversal brings it back to 10.
        f->addShipment(kShip, kCustomer, {{.spmc = "积木", .spintno = "0000000005", .dj = 2, .ss = 6, .planintno = line}});
        // A posted start posts straight on the database, not through the editor, so no
        // confirmation is asked and no answer needs queuing.
        if (posted) postShipment(*frdm->ADOCon, kShip);
        return line;
    }
    double css(const QString &line)
    {
        // Reads css of the given order line. In these tests it is 10 before posting, 4 after and
        // 10 again after reversal.
        return f->scalar(QStringLiteral("select css from plandetail where intno=:p1"), {{"p1", line}}).toDouble();
    }
    Tfrfoutdetail *openView(Tfroutlist *list)
    {
        // Flushed before locating, so the list's dataset holds the rows the helpers wrote.
        f->flush();
        list->dataset()->locate(QStringLiteral("intno"), kShip);
        list->action(QStringLiteral("ToolButtonDetail"))->trigger();
        // Null when the detail button opened something other than the posted view. This is how
        // callers check that a posted row opens read-only.
        return qobject_cast<Tfrfoutdetail *>(list->documentWindow());
    }

private slots:
    void postingFromTheEditor();
    void listOpensPostedRowInTheView();
    void reversalAsksThePassword_data();
    void reversalAsksThePassword();
    void voidingNeedsTheReversalFirst();
    void copyOpensInTheEditor();
    void intakeByOrderNumber();
    void pickFromOrdersShowsTheCustomersOrders();
};

void TestPostedShipmentWindows::postingFromTheEditor()
{
    const QString line = orderAndShipment(false);
    Tfroutlist *list = openShipmentList(nullptr);
    f->flush();
    list->dataset()->locate(QStringLiteral("intno"), kShip);
    list->action(QStringLiteral("ToolButtonDetail"))->trigger();
    // A QPointer, because posting closes and deletes the editor. The `!e` check below relies on it
    // turning null.
    QPointer<Tfroutdetail> e = qobject_cast<Tfroutdetail *>(list->documentWindow());
    QVERIFY(e);
    // Queues Ok for the posting confirmation. Without it the post would be answered otherwise and
    // the shipment would stay unposted.
    f->msgs.answer(MsgResult::Ok);
    e->toolAction(QStringLiteral("ToolButtonPost"))->trigger();
    f->flush();
    QVERIFY(f->msgs.contains(QStringLiteral("单据一经过帐,则不能修改,确实要过帐吗?")));
    QVERIFY(!e);
    // The list is disabled while a document window is open and enabled again once it closes.
    QVERIFY(list->isEnabled());
    QVERIFY(readShipment(*frdm->ADOCon, kShip).posted);
    // The order line had 10 and the shipment shipped 6, so 10 - 6 = 4 is left.
    QCOMPARE(css(line), 4.0);
    // Posting writes exactly one customer history row in cproduct for this customer.
    QCOMPARE(f->count(QStringLiteral("select count(*) from cproduct where intno=:p1"), {{"p1", kCustomer}}), 1);
    // Opened again, it shows in the posted view.
    Tfrfoutdetail *v = openView(list);
    QVERIFY(v);
    // returnClick closes the view so the list can be closed cleanly.
    v->returnClick();
    list->close();
}

void TestPostedShipmentWindows::listOpensPostedRowInTheView()
{
    orderAndShipment(true);
    Tfroutlist *list = openShipmentList(nullptr);
    Tfrfoutdetail *v = openView(list);
    QVERIFY(v);
    QVERIFY(!list->isEnabled());
    QCOMPARE(v->objectName(), QStringLiteral("frfoutdetail"));
    QCOMPARE(v->windowTitle(), QStringLiteral("出货明细帐(已过帐)"));
    QCOMPARE(edit(v, "Edit1")->text(), kShip);
    QCOMPARE(edit(v, "Edit10")->text(), QStringLiteral("7.10"));
    QCOMPARE(edit(v, "EditHjss")->text(), QStringLiteral("6"));
    // Most header boxes of the posted view are read-only. Edit9 and Edit16 stay editable, and
    // copyOpensInTheEditor uses Edit9.
    QVERIFY(edit(v, "Edit2")->isReadOnly());
    QVERIFY(edit(v, "Edit6")->isReadOnly());
    QVERIFY(!edit(v, "Edit9")->isReadOnly());
    QVERIFY(!edit(v, "Edit16")->isReadOnly());
    // -1 means the djh column is not shown in the view's line grid.
    QCOMPARE(v->lineGrid()->columnOf(QStringLiteral("djh")), -1);
    QCOMPARE(v->toolAction(QStringLiteral("ToolButtonCancel"))->text(), QStringLiteral("   冲数   "));
    // A typed price is stored as typed; nothing is recomputed.
    const double amount = f->scalar(QStringLiteral("select amount from outdetail where mainintno=:p1"), {{"p1", kShip}}).toDouble();
    Dataset *lines = v->lines();
    lines->edit();
    lines->setValue(QStringLiteral("dj"), 3.5);
    v->returnClick();
    f->flush();
    QCOMPARE(f->scalar(QStringLiteral("select dj from outdetail where mainintno=:p1"), {{"p1", kShip}}).toDouble(), 3.5);
    // dj is now 3.5, but the amount stays what it was before and is not recomputed from 6 × 3.5.
    QCOMPARE(f->scalar(QStringLiteral("select amount from outdetail where mainintno=:p1"), {{"p1", kShip}}).toDouble(), amount);
    QVERIFY(list->isEnabled());
    list->close();
}

// Each row gives the typed password, the answer to the confirmation, whether the shipment ends
// reversed, and the last message expected.
void TestPostedShipmentWindows::reversalAsksThePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << "999" << false << false << "输入操作员密码错误,请重新操作！";
    // " 123 " with spaces still counts as the right password, so the confirmation is shown and
    // here cancelled.
    QTest::newRow("right password, cancelled") << " 123 " << false << false << "确实要冲数该单据吗?";
    QTest::newRow("right password") << "123" << true << true << "确实要冲数该单据吗?";
}

void TestPostedShipmentWindows::reversalAsksThePassword()
{
    QFETCH(QString, password);
    QFETCH(bool, confirm);
    QFETCH(bool, reversed);
    QFETCH(QString, message);
    const QString line = orderAndShipment(true);
    Tfroutlist *list = openShipmentList(nullptr);
    QPointer<Tfrfoutdetail> v = openView(list);
    QVERIFY(v);
    // A snapshot of the whole database. Comparing it afterwards proves a refused or cancelled
    // reversal writes nothing.
    const QString before = f->snapshot();
    f->msgs.answerPrompt(password);
    // The confirmation is only shown after a right password, so its answer is queued only then.
    // Otherwise unusedAnswers would count it.
    if (password.trimmed() == QLatin1String("123")) f->msgs.answer(confirm ? MsgResult::Ok : MsgResult::Cancel);
    v->toolAction(QStringLiteral("ToolButtonCancel"))->trigger();
    f->flush();
    QCOMPARE(f->msgs.last(), message);
    if (!reversed) {
        QCOMPARE(f->snapshot(), before);
        QVERIFY(v);
        v->returnClick();
        f->flush();
    } else {
        // A successful reversal closes the view.
        QVERIFY(!v);
        QVERIFY(list->isEnabled());
        // The 6 settled pieces go back to the order line: 4 + 6 = 10.
        QCOMPARE(css(line), 10.0);
        const StoredShipment s = readShipment(*frdm->ADOCon, kShip);
        // Reversal keeps the posted flag and sets cancelled, which is why the row still opens in
        // the view below.
        QVERIFY(s.posted && s.cancelled);
        // Still posted: it opens in the view, and a second reversal is refused.
        v = openView(list);
        QVERIFY(v);
        f->msgs.answerPrompt(QStringLiteral("123"));
        f->msgs.answer(MsgResult::Ok);
        v->toolAction(QStringLiteral("ToolButtonCancel"))->trigger();
        QCOMPARE(f->msgs.last(), kShipmentAlreadyCancelled);
        QCOMPARE(css(line), 10.0);
        v->returnClick();
        f->flush();
    }
    // Every queued prompt and answer was consumed, so no expected question was skipped.
    QCOMPARE(f->msgs.unusedAnswers(), 0);
    list->close();
}

void TestPostedShipmentWindows::voidingNeedsTheReversalFirst()
{
    orderAndShipment(true);
    Tfroutlist *list = openShipmentList(nullptr);
    QPointer<Tfrfoutdetail> v = openView(list);
    // Only the password is queued. Voiding an unreversed shipment is refused before any
    // confirmation, and the row stays.
    f->msgs.answerPrompt(QStringLiteral("123"));
    v->toolAction(QStringLiteral("ToolButtonVoid"))->trigger();
    QCOMPARE(f->msgs.last(), kShipmentVoidNeedsCancel);
    QVERIFY(readShipment(*frdm->ADOCon, kShip).exists);
    // The reversal is done directly on the database; nullopt means it succeeded.
    QVERIFY(cancelShipment(*frdm->ADOCon, kShip) == std::nullopt);
    f->msgs.answerPrompt(QStringLiteral("123"));
    // After the reversal, voiding asks for the password and then a confirmation, so both answers
    // are queued.
    f->msgs.answer(MsgResult::Ok);
    v->toolAction(QStringLiteral("ToolButtonVoid"))->trigger();
    f->flush();
    QVERIFY(!v);
    // Voiding deletes the header and, as the next check shows, all of its lines.
    QVERIFY(!readShipment(*frdm->ADOCon, kShip).exists);
    QCOMPARE(f->count(QStringLiteral("select count(*) from outdetail where mainintno=:p1"), {{"p1", kShip}}), 0);
    list->close();
}

void TestPostedShipmentWindows::copyOpensInTheEditor()
{
    orderAndShipment(true);
    Tfroutlist *list = openShipmentList(nullptr);
    Tfrfoutdetail *v = openView(list);
    // A change typed into the view before copying is carried into the copy's header.
    edit(v, "Edit9")->setText(QStringLiteral("补货"));
    v->toolAction(QStringLiteral("ToolButtonCopy"))->trigger();
    f->flush();
    auto *e = qobject_cast<Tfroutdetail *>(list->documentWindow());
    QVERIFY(e);
    // The copy's new number is taken from session().curoutintno and must differ from the source's
    // number.
    const QString number = session().curoutintno;
    QVERIFY(number != kShip);
    QCOMPARE(edit(e, "Edit1")->text(), number);
    QCOMPARE(edit(e, "Edit9")->text(), QStringLiteral("补货"));
    // The source line shipped 6, but the copied line has ss 1.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), number, QStringLiteral("ss")), QStringList{"1"});
    // The copy names no order line and takes no export terms.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), number, QStringLiteral("planintno")), QStringList{""});
    QCOMPARE(readShipment(*frdm->ADOCon, number).terms.hph, QString());
    QVERIFY(!readShipment(*frdm->ADOCon, number).posted);
    e->returnClick();
    list->close();
}

void TestPostedShipmentWindows::intakeByOrderNumber()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 10}, {.spmc = "小车", .ss = 3}});
    f->addShipment(kShip, kCustomer, {{.spmc = ""}});
    // The editor is built after docflag and curoutintno are set, so it opens this shipment as its
    // document.
    session().docflag = QStringLiteral("F");
    session().curoutintno = kShip;
    QPointer<Tfroutdetail> e = new Tfroutdetail;
    e->show();
    e->orderNumberBox()->setFocus();
    // A short typed number is padded with zeros to ten digits, "3050001" → "0003050001". No order
    // has that number, so kNoSuchOrderNumber is shown.
    e->orderNumberBox()->setText(QStringLiteral("3050001"));
    QTest::keyClick(e->orderNumberBox(), Qt::Key_Return);
    QCOMPARE(e->orderNumberBox()->text(), QStringLiteral("0003050001"));
    QCOMPARE(f->msgs.last(), kNoSuchOrderNumber);
    e->orderNumberBox()->setText(kOrder);
    QTest::keyClick(e->orderNumberBox(), Qt::Key_Return);
    // The shipment's only line was blank. Afterwards its lines are exactly the order's two, in
    // order, with their quantities 10 and 3.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), kShip, QStringLiteral("spmc")), (QStringList{"积木", "小车"}));
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), kShip, QStringLiteral("ss")), (QStringList{"10", "3"}));
    QCOMPARE(e->lines()->recordCount(), 2);
    // The editor's line cursor is left on the first record.
    QCOMPARE(e->lines()->recNo(), 1);
    e->close();
}

void TestPostedShipmentWindows::pickFromOrdersShowsTheCustomersOrders()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 10}});
    // An order of customer 000013, which must not appear in the pick list.
    f->addOrder(QStringLiteral("2403050002"), QStringLiteral("000013"), {{.spmc = "小车", .ss = 3}});
    f->addShipment(kShip, kCustomer, {{.spmc = ""}});
    session().docflag = QStringLiteral("F");
    session().curoutintno = kShip;
    QPointer<Tfroutdetail> e = new Tfroutdetail;
    e->show();
    e->menuAction(QStringLiteral("ActionPickOrders"))->trigger();
    f->flush();
    auto *list = f->window<Tfrplanlist>();
    QVERIFY(list);
    // The editor is disabled while the order list is open for picking.
    QVERIFY(!e->isEnabled());
    // Only kCustomer's order is listed, so the other customer's order is filtered out.
    QCOMPARE(list->dataset()->recordCount(), 1);
    QCOMPARE(list->dataset()->asString(QStringLiteral("intno")), kOrder);
    // The list's chooser is set to filter by customer number.
    QCOMPARE(list->chooser()->currentText(), QStringLiteral("客户号"));
    list->close();
    f->flush();
    // Closing the pick list enables the editor again.
    QVERIFY(e->isEnabled());
    e->close();
}

QTEST_MAIN(TestPostedShipmentWindows)
#include "test_postedshipmentwindows.moc"
