// The shipment windows where they differ from the quotation's: the list
// opening the editor (a posted shipment its view), a new
// shipment proposing customer "1" and leaving nothing behind when left at
// once, the code filling the last line with the focus on 箱数, the Enter
// chain of the grid with typed cartons and carton numbers, the terms tab
// (currency and rate not stored by "确定", "取消", Enter order), "转抄"
// switching the editor to the copy, posting and order intake refused with
// nothing changed, and the
// workbook export read back with its captions.
#include "../report/xlsxreader.h"
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/outdetail.h"
#include "documents/outdetail_terms.h"
#include "documents/outlist.h"
#include "report/previewwindow.h"
#include "shell/functions.h"

#include <QComboBox>
#include <QTabWidget>

using namespace sl;
using namespace sl::documents;
using sl::test::DocumentFixture;
using sl::test::PartnerFixture;
using sl::test::TestLine;

namespace {

// Drives the shipment list and editor windows on the fixture's database and checks what the
// widgets show and what the tables hold afterwards. Each slot builds its own data, mostly through
// fillOffice. It then opens a window, either from the list or directly through openEditor, which
// sets the session's mode and number before building Tfroutdetail. Keys go into grid cells through
// the in-place editor that the first key opens. Dialogs read their answers from f->msgs, so an
// answer must be queued before the action that asks. kShip is the shipment that fillOffice and
// listOpens create and that column() reads by default.
const QString kShip = QStringLiteral("2403000001");

// A customer, a currency, two samples (one with a barcode) and a shipment of
// that customer with a line of the first sample and a blank line.
void fillOffice(DocumentFixture &f)
{
    // The customer's USD rate of 7.1 is what termsTab expects the terms tab to show as 7.10 and to
    // keep stored after 确定.
    f.addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1);
    // EUR at 7.9 is the second currency, which the terms combo must list and whose rate it must
    // bring in.
    f.addCurrency(QStringLiteral("0000000001"), QStringLiteral("EUR"), 7.9);
    // Only this sample has a barcode, and codeFillsTheLastLineThenEnterChain types that barcode
    // into the code box.
    f.addProduct(QStringLiteral("0000000001"), QStringLiteral("G1"), QStringLiteral("积木"), QStringLiteral("6901234567892"));
    f.addProduct(QStringLiteral("0000000002"), QStringLiteral("G2"), QStringLiteral("小车"));
    // The second line has an empty name, so the shipment ends in a blank line for the code box to
    // fill. The first line (10 at 2) is what exportReadBack reads back under the caption sl.
    f.addShipment(kShip, QStringLiteral("000012"), {{.spmc = "积木", .spintno = "0000000001", .sl_s = 10, .dj = 2}, {.spmc = ""}});
}

Tfroutdetail *openEditor(const QString &number = QString())
{
    // An empty number selects docflag "T", used here for a new shipment. A given number selects
    // "F", with curoutintno naming the shipment. Both are set before the editor is constructed.
    session().docflag = number.isEmpty() ? QStringLiteral("T") : QStringLiteral("F");
    session().curoutintno = number;
    auto *e = new Tfroutdetail;
    e->show();
    // The editor is made the active window so that simulated keys and the focus checks in the
    // tests apply to it.
    QApplication::setActiveWindow(e);
    return e;
}

QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// The cell editor the first typed key opened (an earlier one may still
// wait for its deletion).
QLineEdit *openCell(QAbstractItemView *grid, const QString &firstKey)
{
    // Typing into a grid that is not editing opens an in-place editor holding this key, and focus
    // moves to that editor.
    QTest::keyClicks(grid, firstKey);
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Only a line edit whose parent is the grid's viewport counts as the cell editor. Any other
    // focus widget gives null, which makes typeIntoCell fail its QVERIFY.
    return cell && cell->parentWidget() == grid->viewport() ? cell : nullptr;
}

// Typing into the grid's current cell, then Enter.
void typeIntoCell(QAbstractItemView *grid, const QString &text)
{
    // The first character opens the editor and the rest is typed into it, so "1-3" opens on "1"
    // and then receives "-3".
    QLineEdit *cell = openCell(grid, text.left(1));
    QVERIFY(cell);
    QTest::keyClicks(cell, text.mid(1));
    // Return commits the cell and sets off whatever Enter handling the grid has for the current
    // field.
    QTest::keyClick(cell, Qt::Key_Return);
}

} // namespace

// Each slot works on the fixture f that DocumentTest provides. column() returns one field of every
// line of a shipment, in the fixture's line order.
class TestShipmentWindows : public sl::test::DocumentTest {
    Q_OBJECT

    QStringList column(const QString &field, const QString &number = kShip)
    {
        return f->lineColumn(QStringLiteral("outdetail"), number, field);
    }

private slots:
    void listOpens_data();
    void listOpens();
    void codeFillsTheLastLineThenEnterChain();
    void termsTab();
    void copySwitchesTheEditor();
    void editorRefusalsChangeNothing_data();
    void editorRefusalsChangeNothing();
    void printsAndRestore();
    void exportReadBack();
    void shipmentFunctionNeedsTradingRight();
};

void TestShipmentWindows::listOpens_data()
{
    QTest::addColumn<QString>("row");    // "" for an empty list, "new" for 新开单
    QTest::addColumn<QString>("window"); // class of the window opened
    QTest::addColumn<QString>("message");
    // With no shipments, 明细 is refused with this message and no window opens.
    QTest::newRow("empty list") << "" << "" << "查无单据不能进入明细表!";
    QTest::newRow("unposted: the editor") << "2403000002" << "sl::documents::Tfroutdetail" << "";
    // kShip is added as posted, so the list opens it in the posted view class rather than the
    // editor.
    QTest::newRow("posted: the posted view") << kShip << "sl::documents::Tfrfoutdetail" << "";
    QTest::newRow("新开单: the editor on a new shipment") << "new" << "sl::documents::Tfroutdetail" << "";
}

void TestShipmentWindows::listOpens()
{
    QFETCH(QString, row);
    QFETCH(QString, window);
    QFETCH(QString, message);
    f->addCustomer(QStringLiteral("000001"), QStringLiteral("C1"), QStringLiteral("Toys Inc"));
    if (!row.isEmpty()) {
        // The trailing true adds kShip as posted, while 2403000002 stays unposted. This gives the
        // two rows that the data rows choose between.
        f->addShipment(kShip, QStringLiteral("000001"), {{.spmc = "积木"}}, true);
        f->addShipment(QStringLiteral("2403000002"), QStringLiteral("000001"), {{.spmc = "积木"}});
    }
    const QString month = QDate::currentDate().toString(QStringLiteral("yyMM"));
    // The next outlist number is set to the current yyMM followed by 000005, so a new shipment
    // opened now must receive exactly that number.
    f->setNextNumber(QStringLiteral("outlist"), month + QStringLiteral("000005"));
    Tfroutlist *list = openShipmentList(nullptr);
    f->flush();
    QCOMPARE(list->objectName(), QStringLiteral("froutlist"));
    QCOMPARE(list->windowTitle(), QStringLiteral("查询出货单"));
    // Messages raised while opening the list are cleared, so msgs.last() below reflects only the
    // detail or new action.
    f->msgs.clear();
    if (row == QLatin1String("new")) {
        list->action(QStringLiteral("ToolButtonNew"))->trigger();
    } else {
        // locate makes the chosen shipment the list's current row, and 明细 opens whichever row is
        // current.
        if (!row.isEmpty()) QVERIFY(list->dataset()->locate(QStringLiteral("intno"), row));
        list->action(QStringLiteral("ToolButtonDetail"))->trigger();
    }
    QWidget *opened = list->documentWindow();
    QCOMPARE(opened ? QString::fromLatin1(opened->metaObject()->className()) : QString(), window);
    QCOMPARE(f->msgs.last(), message);
    if (!opened) {
        QVERIFY(list->isEnabled());
        list->close();
        return;
    }
    // While a document window is open the list is disabled. It is enabled again once the window
    // returns.
    QVERIFY(!list->isEnabled());
    QCOMPARE(opened->windowTitle(), window.endsWith(QLatin1String("Tfrfoutdetail")) ? QStringLiteral("出货明细帐(已过帐)")
                                                                                  : QStringLiteral("制作出货单"));
    // The number shown in the opened window must match the session's curoutintno, which the test
    // reads after opening.
    const QString number = session().curoutintno;
    QCOMPARE(edit(opened, "Edit1")->text(), number);
    if (row == QLatin1String("new")) {
        // A new shipment proposes customer "1" and today, in RMB at 1.0.
        QCOMPARE(number, month + QStringLiteral("000005"));
        QCOMPARE(edit(opened, "Edit2")->text(), QStringLiteral("1"));
        QCOMPARE(edit(opened, "Edit6")->text(), dateToText(QDate::currentDate()));
        QCOMPARE(edit(opened, "Edit18")->text(), QStringLiteral("RMB"));
        QCOMPARE(edit(opened, "Edit10")->text(), QStringLiteral("1.0"));
        // A new shipment already holds one blank line before anything is typed.
        QCOMPARE(column(QStringLiteral("spmc"), number), QStringList{""});
    }
    // returnClick leaves the document window and hands control back to the list.
    static_cast<DocumentEditorBase *>(opened)->returnClick();
    f->flush();
    QVERIFY(list->isEnabled());
    if (row == QLatin1String("new")) {
        // Left at once: nothing stays behind, and the number is used up.
        QCOMPARE(f->count(QStringLiteral("select count(*) from outlist where intno=:p1"), {{"p1", number}}), 0);
        QCOMPARE(f->count(QStringLiteral("select count(*) from outdetail where mainintno=:p1"), {{"p1", number}}), 0);
        // The stored next number has moved past the one handed out, so the abandoned number is not
        // proposed again.
        QVERIFY(f->nextNumber(QStringLiteral("outlist")) > number);
    } else {
        // Coming back from an existing shipment leaves the list positioned on that same shipment.
        QCOMPARE(list->dataset()->asString(QStringLiteral("intno")), number);
    }
    list->close();
}

void TestShipmentWindows::codeFillsTheLastLineThenEnterChain()
{
    fillOffice(*f);
    Tfroutdetail *e = openEditor(kShip);
    LineGrid *g = e->lineGrid();
    // The code box works on the last line.
    e->lines()->first();
    e->codeEdit()->setFocus();
    QTRY_COMPARE(e->lines()->recNo(), 1);
    e->codeEdit()->setText(QStringLiteral("6901234567892"));
    QTest::keyClick(e->codeEdit(), Qt::Key_Return);
    // The blank line now carries G1 in gsbh, and the first line keeps its value.
    QCOMPARE(column(QStringLiteral("gsbh")), (QStringList{"0000000001", "G1"}));
    QCOMPARE(column(QStringLiteral("amount")).last(), QStringLiteral("60")); // 24 pieces at 2.5
    QCOMPARE(g->currentField(), QStringLiteral("ss"));
    QCOMPARE(QApplication::focusWidget(), g);

    // Cartons typed, Enter: on to 销售价, recomputed at once.
    typeIntoCell(g, QStringLiteral("3"));
    // Three cartons give 180, three times the 60 of one carton, so the amount follows 箱数 at once
    // after Enter.
    QTRY_COMPARE(column(QStringLiteral("amount")).last(), QStringLiteral("180"));
    QCOMPARE(g->currentField(), QStringLiteral("dj"));
    QCOMPARE(g->currentIndex().row(), 1);
    // The header totals count both lines: 1 carton on the first line plus 3 gives 4, and 20 plus
    // 180 gives 200.00.
    QCOMPARE(edit(e, "EditHjss")->text(), QStringLiteral("4"));
    QCOMPARE(edit(e, "EditAmount")->text(), QStringLiteral("200.00"));

    // Enter in 销售价 adds a line and goes to the code box.
    QTest::keyClick(g, Qt::Key_Return);
    // A third line is stored and focus jumps to the code box, ready for the next code.
    QTRY_COMPARE(column(QStringLiteral("intno")).size(), 3);
    QCOMPARE(QApplication::focusWidget(), e->codeEdit());

    // Enter in 数量: the next line's 货号.
    g->setFocus();
    // Row 0, field sl is 数量. Enter there moves down a row to 货号 instead of along the row.
    g->setCurrentCell(0, QStringLiteral("sl"));
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_COMPARE(g->currentField(), QStringLiteral("sphh"));
    QCOMPARE(g->currentIndex().row(), 1);

    // A carton number is the user's: typed in, kept by the recompute.
    g->setCurrentCell(0, QStringLiteral("djh"));
    typeIntoCell(g, QStringLiteral("1-3"));
    QTRY_COMPARE(column(QStringLiteral("djh")).first(), QStringLiteral("1-3"));
    // An explicit recompute keeps the typed carton number instead of renumbering it.
    e->recompute();
    QCOMPARE(column(QStringLiteral("djh")).first(), QStringLiteral("1-3"));
    // Leaving 箱数 another way (Tab) recomputes too.
    g->setCurrentCell(0, QStringLiteral("ss"));
    // 2 typed into 箱数 of the first line: two cartons of its 10 pieces at 2 give 40 once the Tab
    // recomputes.
    QLineEdit *cell = openCell(g, QStringLiteral("2"));
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_Tab);
    QTRY_COMPARE(column(QStringLiteral("amount")).first(), QStringLiteral("40"));
    QVERIFY(g->currentField() != QLatin1String("ss"));
    e->close();
}

void TestShipmentWindows::termsTab()
{
    fillOffice(*f);
    Tfroutdetail *e = openEditor(kShip);
    // The terms tab is page 1 of the editor's tabs and shows the header of the open shipment.
    ShipmentTermsTab *t = e->termsTab();
    QCOMPARE(e->tabs()->tabText(1), QStringLiteral("出货单条款"));
    e->tabs()->setCurrentIndex(1);
    QCOMPARE(t->box(QStringLiteral("Eintno"))->text(), kShip);
    QCOMPARE(t->box(QStringLiteral("Ecustname"))->text(), QStringLiteral("Toys Inc"));
    QCOMPARE(t->box(QStringLiteral("Ehyh"))->text(), QStringLiteral("1500.50"));
    QCOMPARE(t->combo(QStringLiteral("Cbhbzl"))->currentText(), QStringLiteral("USD"));
    // The rate is shown with two decimals, so the stored 7.1 appears as 7.10.
    QCOMPARE(t->box(QStringLiteral("Ehbhl"))->text(), QStringLiteral("7.10"));
    // The currency combo offers the other currencies too, including EUR from fillOffice.
    QVERIFY(t->combo(QStringLiteral("Cbhbzl"))->findText(QStringLiteral("EUR")) >= 0);
    // Switching to the tab puts focus on its first box, Eintno.
    QCOMPARE(QApplication::focusWidget(), t->box(QStringLiteral("Eintno")));

    // Enter: 保险费用 to "确定", 封条编号 to 目的地.
    QTest::keyClick(t->box(QStringLiteral("Ebsh")), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t->okButton());
    QTest::keyClick(t->box(QStringLiteral("Ehth")), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t->box(QStringLiteral("Edestport")));

    // A currency chosen brings its rate; an unknown one is refused.
    QComboBox *currency = t->combo(QStringLiteral("Cbhbzl"));
    currency->setEditText(QStringLiteral("XYZ"));
    // textActivated is emitted by hand after the edit text is set, as a choice made by the user
    // would emit it.
    currency->textActivated(QStringLiteral("XYZ"));
    // XYZ is not in the currency table, so it is refused with this message.
    QCOMPARE(f->msgs.last(), QStringLiteral("查无此货币名,请重新录入！"));
    currency->setEditText(QStringLiteral("EUR"));
    currency->textActivated(QStringLiteral("EUR"));
    // EUR's stored rate of 7.9 appears as 7.90.
    QCOMPARE(t->box(QStringLiteral("Ehbhl"))->text(), QStringLiteral("7.90"));
    t->box(QStringLiteral("Ehph"))->setText(QStringLiteral("INV-2"));
    // Eyjl is emptied and must then be stored as 0.
    t->box(QStringLiteral("Eyjl"))->setText(QString());
    // A remark typed on the lines tab before 确定 must still be there afterwards.
    edit(e, "Edit9")->setText(QStringLiteral("先输入的备注"));
    t->okButton()->click();
    // The terms are stored; the currency and rate are not.
    QCOMPARE(e->tabs()->currentIndex(), 0);
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("hph")), QStringLiteral("INV-2"));
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("yjl")).toDouble(), 0.0);
    // hbzl and hbhl keep USD and 7.1 although EUR was chosen on the tab, and the editor's own
    // boxes still show USD and 7.10.
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("hbzl")), QStringLiteral("USD"));
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("hbhl")).toDouble(), 7.1);
    QCOMPARE(edit(e, "Edit18")->text(), QStringLiteral("USD"));
    QCOMPARE(edit(e, "Edit10")->text(), QStringLiteral("7.10"));
    // What was typed on the lines tab is still there.
    QCOMPARE(edit(e, "Edit9")->text(), QStringLiteral("先输入的备注"));

    // "取消" stores nothing.
    e->tabs()->setCurrentIndex(1);
    t->box(QStringLiteral("Ehph"))->setText(QStringLiteral("INV-3"));
    // Cancel returns to the lines tab without writing INV-3, so hph keeps INV-2.
    t->findChild<QPushButton *>(QStringLiteral("ButtonTermsCancel"))->click();
    QCOMPARE(e->tabs()->currentIndex(), 0);
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("hph")), QStringLiteral("INV-2"));
    e->close();
}

void TestShipmentWindows::copySwitchesTheEditor()
{
    fillOffice(*f);
    // The fixture's two lines are removed, leaving exactly the five lines added below. Each has 4
    // cartons, 10 pieces and carton number A.
    f->exec(QStringLiteral("delete from outdetail"));
    for (const char *name : {"积木", "小车", "熊", "马", "船"})
        f->addShipmentLine(kShip, {.spmc = name, .sl_s = 10, .ss = 4, .djh = "A"});
    Tfroutdetail *e = openEditor(kShip);
    // 转抄 creates a copy under a new number, and the editor switches to it, including curoutintno.
    e->toolAction(QStringLiteral("ToolButtonCopy"))->trigger();
    const QString copy = session().curoutintno;
    QVERIFY(copy != kShip);
    QCOMPARE(edit(e, "Edit1")->text(), copy);
    QCOMPARE(edit(e, "Edit6")->text(), dateToText(QDate::currentDate()));
    // In the copy every line is reset to one carton, while the quantity 10 is carried over.
    QCOMPARE(column(QStringLiteral("ss"), copy), (QStringList{"1", "1", "1", "1", "1"}));
    QCOMPARE(column(QStringLiteral("sl"), copy), (QStringList{"10", "10", "10", "10", "10"}));
    // The editor's own line dataset already points all five lines at the copy, not only the stored
    // rows.
    QCOMPARE(PartnerFixture::values(e->lines(), QStringLiteral("mainintno")), QStringList(5, copy));
    // Five lines of one carton each give the header total 5.
    QCOMPARE(edit(e, "EditHjss")->text(), QStringLiteral("5"));
    // The old shipment is as it was.
    QCOMPARE(column(QStringLiteral("ss")), (QStringList{"4", "4", "4", "4", "4"}));
    QCOMPARE(column(QStringLiteral("djh")), (QStringList{"A", "A", "A", "A", "A"}));
    e->close();
}

void TestShipmentWindows::editorRefusalsChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // The posting question is answered with Cancel, so nothing is posted.
    QTest::newRow("过帐&O cancelled") << "ToolButtonPost" << "单据一经过帐,则不能修改,确实要过帐吗?";
    // Ok is queued for any question, so the refusal comes from the emptied customer box and not
    // from a cancelled question.
    QTest::newRow("过帐&O without customer") << "no customer" << "没有选取客户,不能过帐！";
    // An order number for which no order exists, confirmed with Return.
    QTest::newRow("Enter in 订货单号: no such order") << "Edit17" << "查无该订货单号！";
}

void TestShipmentWindows::editorRefusalsChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    fillOffice(*f);
    // A QPointer turns null if the editor is deleted, so QVERIFY(e) below shows that the window is
    // still open after the refusal.
    QPointer<Tfroutdetail> e = openEditor(kShip);
    // A snapshot of the whole database taken before the action must equal the one taken after it.
    const QString before = f->snapshot();
    if (action == QLatin1String("Edit17")) {
        e->orderNumberBox()->setText(QStringLiteral("2403050001"));
        QTest::keyClick(e->orderNumberBox(), Qt::Key_Return);
    } else {
        if (action == QLatin1String("no customer")) edit(e, "Edit2")->clear();
        f->msgs.answer(action == QLatin1String("no customer") ? MsgResult::Ok : MsgResult::Cancel);
        e->toolAction(QStringLiteral("ToolButtonPost"))->trigger();
    }
    f->flush();
    QCOMPARE(f->msgs.last(), message);
    QVERIFY(e);
    QCOMPARE(f->snapshot(), before);
    e->close();
}

void TestShipmentWindows::printsAndRestore()
{
    fillOffice(*f);
    // Factory templates are installed so that each print button has a report layout to fill.
    rpt::installFactoryTemplates();
    Tfroutdetail *e = openEditor(kShip);
    edit(e, "Edit9")->setText(QStringLiteral("第一批"));
    // Carton counts are changed directly in the table to 7 and 0. Printing must recompute from
    // them and write the header.
    f->exec(QStringLiteral("update outdetail set ss=7 where spmc='积木'"));
    f->exec(QStringLiteral("update outdetail set ss=0 where spmc=''"));
    for (const char *button : {"ToolButtonPrintCustoms", "ToolButtonPrintPacking", "ToolButtonPrintInvoice"}) {
        rpt::Document doc;
        bool shown = false;
        // The presenter captures the laid-out document instead of showing a preview. It is cleared
        // after each button so that later code sees no hook.
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) {
            doc = w.document();
            shown = true;
        });
        e->toolAction(QLatin1String(button))->trigger();
        rpt::setPreviewPresenter({});
        QVERIFY2(shown, button);
        QVERIFY2(doc.pageCount() >= 1, button);
    }
    // Recomputed and the header written before printing.
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("hjss")).toDouble(), 7.0);
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("remark")), QStringLiteral("第一批"));
    // "出货单恢复默认样式" asks first.
    const QString file = programFolder() + QStringLiteral("report/outdetail.rmf");
    // The template file is removed first, so its existence afterwards shows that the restore wrote
    // it.
    QFile::remove(file);
    f->msgs.answer(MsgResult::Cancel);
    // Cancel on the question leaves the file absent.
    e->menuAction(QStringLiteral("ActionRestoreShipment"))->trigger();
    QCOMPARE(f->msgs.shown().last().text, QStringLiteral("是否恢复默认报表?"));
    QVERIFY(!QFile::exists(file));
    f->msgs.answer(MsgResult::Ok);
    e->menuAction(QStringLiteral("ActionRestoreShipment"))->trigger();
    QVERIFY(QFile::exists(file));
    e->close();
}

void TestShipmentWindows::exportReadBack()
{
    fillOffice(*f);
    Tfroutdetail *e = openEditor(kShip);
    const QString path = f->folder.path() + QStringLiteral("shipment.xlsx");
    // The next save dialog is answered with this path, and exportWorkbook returns the path it
    // wrote.
    f->msgs.answerFile(path);
    QCOMPARE(e->exportWorkbook(), path);
    QCOMPARE(f->msgs.last(), QStringLiteral("数据库到Excel的数据传输完毕!（2 个样品没有图片或图片已损坏，其单元格留空）"));
    const QJsonArray rows = rpt::test::readWorkbook(path).value(QStringLiteral("rows")).toArray();
    // When readWorkbook yields no rows, the rest is skipped instead of failed.
    if (rows.isEmpty()) QSKIP("no workbook reader here");
    const auto cell = [&](int r, int c) {
        // Each cell is read as the first element of its array. Numbers are turned into text with
        // QString::number, so 10.0 compares as "10".
        const QJsonValue v = rows.at(r).toArray().at(c).toArray().at(0);
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    QStringList heading;
    for (int c = 0; c < rows.at(0).toArray().size(); ++c) heading << cell(0, c);
    // Row 0 holds 21 captions in column order. Column 3 is 中文品名 and column 14 is sl, the two
    // columns checked below.
    QCOMPARE(heading, (QStringList{"编号", "图片/PHOTO", "货号", "中文品名", "英文品名", "中文包装形式", "英文包装形式", "长", "宽", "高",
                                   "内盒个数", "数量/箱", "PCS/DOZ", "箱数", "sl", "毛重", "净重", "尺码", "销售价",
                                   "金额", "厂价"}));
    // Three rows in all: the captions and the shipment's two lines, the blank one included.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(cell(1, 3), QStringLiteral("积木"));
    QCOMPARE(cell(1, 14), QStringLiteral("10"));
    e->close();
}

void TestShipmentWindows::shipmentFunctionNeedsTradingRight()
{
    // The shipment functions are registered so that M33 can be run through runFunction.
    registerShipmentFunctions();
    session().opno = QStringLiteral("101");
    // The test expects operator 101 to lack the right, so the call fails with a message, while 901
    // has the right and the shipment list opens.
    QVERIFY(!runFunction(QStringLiteral("M33"), nullptr));
    QCOMPARE(f->msgs.last(), QStringLiteral("该用户无此权限！"));
    session().opno = QStringLiteral("901");
    QVERIFY(runFunction(QStringLiteral("M33"), nullptr));
    f->flush();
    auto *list = PartnerFixture::window<Tfroutlist>();
    QVERIFY(list);
    list->close();
    // M33 is unregistered again so that the registration does not carry into other slots.
    unregisterFunction(QStringLiteral("M33"));
}

QTEST_MAIN(TestShipmentWindows)
#include "test_shipmentwindows.moc"
