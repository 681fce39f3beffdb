// The quotation windows as a clerk uses them: the list's filters, sorting,
// colours and opening; the editor's code box, typed prices, Enter, the
// pickers (customer, catalogue, history browser), the history tab, the
// calculator tab, lines by history number, posting, voiding, copying,
// leaving with the clean-up of its own blank lines only, prints and the
// workbook read back; the posted view's password check and copy.
#include "catalogue/kcsp.h"
#include "data/appconfig.h"
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/bjdetail.h"
#include "documents/bjlist.h"
#include "documents/fbjdetail.h"
#include "documents/pricecalctab.h"
#include "partners/cproduct.h"
#include "partners/customer.h"
#include "report/previewwindow.h"
#include "shell/functions.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTabWidget>

using namespace sl;
using namespace sl::documents;
using sl::test::DocumentFixture;
using sl::test::PartnerFixture;
using sl::test::TestLine;

Q_DECLARE_METATYPE(QList<TestLine>)

namespace {

const QString kQuote = QStringLiteral("2403000001");

// A customer, two samples (one with a barcode that is the other's code) and
// a quotation of that customer with a line and a blank line.
void fillOffice(DocumentFixture &f)
{
    f.addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1,
                  QStringLiteral("0754-1"));
    f.addEmployee(QStringLiteral("000001"), QStringLiteral("E1"), QStringLiteral("王五"));
    f.addSupplier(QStringLiteral("000001"), QStringLiteral("P1"), QStringLiteral("澄海玩具厂"));
    f.addProduct(QStringLiteral("0000000001"), QStringLiteral("G1"), QStringLiteral("积木"), QStringLiteral("6901234567892"));
    f.addProduct(QStringLiteral("0000000002"), QStringLiteral("G2"), QStringLiteral("小车"), QStringLiteral("G1"));
    f.addQuotation(kQuote, QStringLiteral("000012"),
                   {{.spmc = "积木", .spintno = "0000000001", .sl_s = 10, .spds = "DOZ", .dj = 1.5}, {.spmc = ""}});
}

Tfrbjdetail *openEditor(const QString &number = QString())
{
    // The editor takes no arguments and reads the document number and the flag from session(), so
    // both must be set before it is constructed; "T" marks a new quotation, "F" an existing one.
    session().docflag = number.isEmpty() ? QStringLiteral("T") : QStringLiteral("F");
    session().curbjintno = number;
    // The editor is shown here but never deleted; each test closes it, or expects posting or
    // voiding to close it.
    auto *e = new Tfrbjdetail;
    e->show();
    return e;
}

// findChild returns nullptr when no child has that object name, and callers use the result
// directly.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// Typing into the grid's current cell: the first key opens the cell editor,
// the rest and Enter go to it.
void typeIntoCell(QAbstractItemView *grid, const QString &text)
{
    QTest::keyClicks(grid, text.left(1));
    // A cell editor is parented to the grid's viewport, so the search looks there and not on the
    // grid itself.
    auto *cell = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(cell);
    // For one-character text, mid(1) is empty: nothing more is typed, but Enter is still sent to
    // the cell editor.
    QTest::keyClicks(cell, text.mid(1));
    QTest::keyClick(cell, Qt::Key_Return);
}

// The first sheet of a workbook read back by openpyxl: its rows of cell texts.
QList<QStringList> readWorkbook(const QString &path)
{
    // The script prints the first sheet as a JSON array of rows, with empty cells as "" and other
    // values through str(); ensure_ascii=False keeps Chinese text as UTF-8, which QJsonDocument
    // reads directly.
    static const char *script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[("" if c.value is None else str(c.value)) for c in row] for row in ws.iter_rows()], ensure_ascii=False))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // Waits at most 60 seconds; output from an unfinished or failed run parses to a null document
    // whose array() is empty, so no rows come back.
    p.waitForFinished(60000);
    QList<QStringList> rows;
    for (const QJsonValue &r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &c : r.toArray()) cells << c.toString();
        rows << cells;
    }
    // Only an empty result prints the interpreter's error output, for example when openpyxl cannot
    // be imported.
    if (rows.isEmpty()) qWarning() << p.readAllStandardError();
    return rows;
}

} // namespace

class TestQuotationWindows : public sl::test::DocumentTest {
    Q_OBJECT

    // The document's lines, one column, in line order.
    QStringList column(const QString &field, const QString &number = kQuote)
    {
        // The values come from the database table bjdetail, not from the editor's dataset, so
        // checks on this column see what has been written.
        return f->lineColumn(QStringLiteral("bjdetail"), number, field);
    }

private slots:
    void listFilters_data();
    void listFilters();
    void listSortsByColumnTitle();
    void listOpens_data();
    void listOpens();
    void codeLookup_data();
    void codeLookup();
    void typedPriceThenEnter();
    void leavingTheEditor_data();
    void leavingTheEditor();
    void posting_data();
    void posting();
    void voiding_data();
    void voiding();
    void copying();
    void historyNumber();
    void pickers();
    void catalogueImportsMarkedSamples();
    void historyTab();
    void calculatorTab();
    void printAndExport();
    void postedViewVoid_data();
    void postedViewVoid();
    void postedViewCopyOpensEditor();
    void quotationFunctionNeedsTradingRight_data();
    void quotationFunctionNeedsTradingRight();
};

void TestQuotationWindows::listFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box"); // the filter box after the search
    // A number is padded with leading zeros to ten digits: "2" becomes "0000000002", and an empty
    // box becomes "0000000000" and lists every quotation.
    QTest::newRow("number padded") << "单据号" << "2" << QStringList{"0000000002"} << "" << "0000000002";
    QTest::newRow("number empty lists all") << "单据号" << "" << QStringList{"0000000002", "2403000001", "2403000002"} << ""
                                            << "0000000000";
    QTest::newRow("date") << "日期" << "2024-03-05" << QStringList{"2403000001"} << "" << "2024-03-05";
    QTest::newRow("date empty lists all") << "日期" << "" << QStringList{"0000000002", "2403000001", "2403000002"} << ""
                                          << "";
    // An impossible date is reported with its text, lists every quotation as if empty, and is left
    // in the box.
    QTest::newRow("invalid date") << "日期" << "2024-02-30" << QStringList{"0000000002", "2403000001", "2403000002"}
                                  << "2024-02-30是无效日期!" << "2024-02-30";
    // Customer numbers are padded to six digits, so "13" becomes "000013" and matches only the
    // quotation of that customer.
    QTest::newRow("customer number padded") << "客户号" << "13" << QStringList{"0000000002"} << "" << "000013";
        // No order: as the engine lists them.
    QTest::newRow("customer name contains") << "客户名" << "Inc" << QStringList{"2403000002", "2403000001"} << ""
                                            << "Inc";
}

void TestQuotationWindows::listFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    QFETCH(QString, box);
    // The fourth argument marks the quotation as posted and the fifth sets its customer name; only
    // kQuote is posted here, which is why it is expected in blue below.
    f->addQuotation(QStringLiteral("2403000002"), QStringLiteral("000012"), {}, false, QStringLiteral("Toys Inc"));
    f->addQuotation(kQuote, QStringLiteral("000012"), {}, true, QStringLiteral("Big Inc"));
    f->addQuotation(QStringLiteral("0000000002"), QStringLiteral("000013"), {}, false, QStringLiteral("Other"));
    // Every quotation but kQuote is moved to 2024-04-01, so the "date" row finds kQuote alone on
    // 2024-03-05.
    f->exec(QStringLiteral("update bjlist set billdate='2024-04-01 00:00:00' where intno<>:p1"), {{"p1", kQuote}});
    // cancel=1 marks this quotation as reversed, which the colour check below expects in red.
    f->exec(QStringLiteral("update bjlist set cancel=1 where intno='0000000002'"));
    Tfrbjlist *list = openQuotationList(nullptr);
    // Choosing 客户名 first makes the second setCurrentIndex a real change for every other filter, so
    // 日期 is freshly chosen and fills in today's date.
    list->chooser()->setCurrentIndex(list->chooser()->findText(QStringLiteral("客户名")));
    list->chooser()->setCurrentIndex(list->chooser()->findText(filter));
    // A new choice of date starts on today.
    if (filter == QLatin1String("日期")) QCOMPARE(list->searchBox()->text(), dateToText(QDate::currentDate()));
    list->searchBox()->setText(text);
    list->search();
    QCOMPARE(DocumentFixture::values(list->dataset(), QStringLiteral("intno")), listed);
    QCOMPARE(f->msgs.last(), message);
    QCOMPARE(list->searchBox()->text(), box);
    // Posted in blue, reversed in red.
    DatasetModel *m = list->grid()->datasetModel();
    // Finds the row of a number in the dataset and reads the foreground brush of its first cell; a
    // number that is not listed gives an invalid QColor.
    const auto colour = [&](const QString &intno) {
        const int row = DocumentFixture::values(list->dataset(), QStringLiteral("intno")).indexOf(intno);
        return row < 0 ? QColor() : m->data(m->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
    };
    if (listed.contains(kQuote)) QCOMPARE(colour(kQuote), QColor(Qt::blue));
    if (listed.contains(QStringLiteral("0000000002"))) QCOMPARE(colour(QStringLiteral("0000000002")), QColor(Qt::red));
    list->close();
}

void TestQuotationWindows::listSortsByColumnTitle()
{
    // The empty customer number keeps the fifth argument, the customer name, as the only
    // difference the sort can show.
    f->addQuotation(QStringLiteral("2403000002"), QString(), {}, false, QStringLiteral("Alpha"));
    f->addQuotation(kQuote, QString(), {}, false, QStringLiteral("Beta"));
    Tfrbjlist *list = openQuotationList(nullptr);
    list->chooser()->setCurrentIndex(list->chooser()->findText(QStringLiteral("单据号")));
    list->search();
    // Searching by 单据号 lists the higher number first, kQuote before 2403000002.
    QCOMPARE(DocumentFixture::values(list->dataset(), QStringLiteral("intno")), (QStringList{kQuote, "2403000002"}));
    // Emitting the header's signal directly stands for a click on the 客户名 title; the list then
    // orders by custname, so Alpha's quotation comes first.
    list->grid()->horizontalHeader()->sectionClicked(3); // 客户名
    QCOMPARE(list->sortColumn(), QStringLiteral("custname"));
    QCOMPARE(DocumentFixture::values(list->dataset(), QStringLiteral("intno")), (QStringList{"2403000002", kQuote}));
    list->close();
}

void TestQuotationWindows::listOpens_data()
{
    QTest::addColumn<QString>("row");    // "" for an empty list, "new" for 新开单
    QTest::addColumn<QString>("window"); // class of the window opened
    QTest::newRow("empty list") << "" << "";
    QTest::newRow("unposted: the editor") << "2403000002" << "sl::documents::Tfrbjdetail";
    QTest::newRow("posted: the posted view") << kQuote << "sl::documents::Tfrfbjdetail";
    QTest::newRow("新开单: the editor on a new quotation") << "new" << "sl::documents::Tfrbjdetail";
}

void TestQuotationWindows::listOpens()
{
    QFETCH(QString, row);
    QFETCH(QString, window);
    if (!row.isEmpty()) {
        // kQuote is posted (fourth argument), so its row must open the posted view, and 2403000002
        // the editor.
        f->addQuotation(kQuote, QString(), {{.spmc = "积木"}}, true);
        f->addQuotation(QStringLiteral("2403000002"), QString(), {{.spmc = "积木"}});
    }
    Tfrbjlist *list = openQuotationList(nullptr);
    f->flush();
    if (row == QLatin1String("new")) {
        list->action(QStringLiteral("ToolButtonNew"))->trigger();
    } else {
        // locate moves the list's current row, which the detail button then opens.
        if (!row.isEmpty()) QVERIFY(list->dataset()->locate(QStringLiteral("intno"), row));
        list->action(QStringLiteral("ToolButtonDetail"))->trigger();
    }
    QWidget *opened = list->documentWindow();
    QCOMPARE(opened ? QString::fromLatin1(opened->metaObject()->className()) : QString(), window);
    // With no rows the button opens nothing: documentWindow() stays null and the list only reports
    // that there is nothing to open.
    if (row.isEmpty()) {
        QCOMPARE(f->msgs.last(), QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    // The list stays disabled while its document window is open and is enabled again only after
    // that window returns.
    QVERIFY(!list->isEnabled());
    if (row == QLatin1String("new")) {
        // 新开单 takes a fresh number into session().curbjintno and writes a quotation whose only
        // line is blank.
        QVERIFY(session().curbjintno != kQuote && !session().curbjintno.isEmpty());
        QCOMPARE(edit(opened, "Edit1")->text(), session().curbjintno);
        QCOMPARE(column(QStringLiteral("spmc"), session().curbjintno), QStringList{""});
    } else {
        QCOMPARE(edit(opened, "Edit1")->text(), row);
    }
    // Both window classes derive from DocumentEditorBase, so the same return call serves the
    // editor and the posted view.
    static_cast<DocumentEditorBase *>(opened)->returnClick();
    f->flush();
    QVERIFY(list->isEnabled());
    // Back on the document it showed.
    QCOMPARE(list->dataset()->asString(QStringLiteral("intno")), session().curbjintno);
}

void TestQuotationWindows::codeLookup_data()
{
    QTest::addColumn<QList<TestLine>>("lines");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("filled"); // gsbh of the last line afterwards
    // Each lookup is tried on a quotation with a single blank line, except the two rows that give
    // no line or only a 上期结转 line.
    const QList<TestLine> blank{{.spmc = ""}};
    // If the barcode were tried first, "G1" would find the second sample, whose barcode is "G1",
    // and fill "G2"; "G1" shows that the company code wins.
    QTest::newRow("company code beats a barcode") << blank << "G1" << "" << "G1";
    QTest::newRow("barcode") << blank << "6901234567892" << "" << "G1";
    // The lookup compares case: lowercase "g1" matches neither a code nor a barcode.
    QTest::newRow("case counts") << blank << "g1" << "查无此公司编号或产品条码！" << "";
    QTest::newRow("not found") << blank << "G9" << "查无此公司编号或产品条码！" << "";
    // A box holding only a space counts as empty and asks for a code instead of searching.
    QTest::newRow("empty box") << blank << " " << "请输入公司编号或条形码！" << "";
    QTest::newRow("no line") << QList<TestLine>{} << "G1" << "明细表中的没有记录,请先按新增行！" << "";
    // A quotation whose only line is 上期结转 is treated like one with no lines at all.
    QTest::newRow("carried-forward line") << QList<TestLine>{{.spmc = "上期结转"}} << "G1"
                                          << "明细表中的没有记录,请先按新增行！" << "";
}

void TestQuotationWindows::codeLookup()
{
    QFETCH(QList<TestLine>, lines);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, filled);
    fillOffice(*f);
    f->addQuotation(QStringLiteral("2403000002"), QStringLiteral("000012"), lines);
    Tfrbjdetail *e = openEditor(QStringLiteral("2403000002"));
    // Cleared so that the last message is one shown by the lookup and not by opening the editor.
    f->msgs.clear();
    e->codeEdit()->setText(code);
    QTest::keyClick(e->codeEdit(), Qt::Key_Return);
    QCOMPARE(f->msgs.last(), message);
    if (!filled.isEmpty()) {
        QCOMPARE(column(QStringLiteral("gsbh"), QStringLiteral("2403000002")).last(), filled);
        // One carton, the sample's price, recomputed; the focus on 单价.
        QCOMPARE(column(QStringLiteral("ss"), QStringLiteral("2403000002")).last(), QStringLiteral("1"));
        QCOMPARE(column(QStringLiteral("amount"), QStringLiteral("2403000002")).last(), QStringLiteral("60"));
        QCOMPARE(e->lineGrid()->currentField(), QStringLiteral("dj"));
    } else if (!lines.isEmpty()) {
        QCOMPARE(column(QStringLiteral("gsbh"), QStringLiteral("2403000002")).last(), QString());
    }
    e->close();
}

void TestQuotationWindows::typedPriceThenEnter()
{
    fillOffice(*f);
    Tfrbjdetail *e = openEditor(kQuote);
    LineGrid *g = e->lineGrid();
    g->setFocus();
    g->setCurrentCell(0, QStringLiteral("dj"));
    // The typed value goes to the first line, which fillOffice priced at 1.5.
    typeIntoCell(g, QStringLiteral("2.25"));
    // The price is written; Enter in 单价 adds a line and goes to the code box.
    QTRY_COMPARE(column(QStringLiteral("intno")).size(), 3);
    QCOMPARE(column(QStringLiteral("dj")).first(), QStringLiteral("2.25"));
    QCOMPARE(QApplication::focusWidget(), e->codeEdit());
    // Leaving the price column recomputes: 120 pieces at 2.25.
    g->setFocus();
    g->setCurrentCell(0, QStringLiteral("dj"));
    // Moving the current index away from 单价 triggers the recompute: the line's 120 pieces times
    // 2.25 give 270.
    g->setCurrentIndex(g->model()->index(0, g->columnOf(QStringLiteral("spmc"))));
    QTRY_COMPARE(column(QStringLiteral("amount")).first(), QStringLiteral("270"));
    // Text that is not a number keeps the price.
    g->setCurrentCell(0, QStringLiteral("dj"));
    typeIntoCell(g, QStringLiteral("abc"));
    // The warning quotes the rejected text; the price in the database stays 2.25 and no line is
    // added.
    QTRY_VERIFY(f->msgs.last().contains(QStringLiteral("abc")));
    f->flush();
    QCOMPARE(column(QStringLiteral("dj")).first(), QStringLiteral("2.25"));
    // ... and its Enter adds no line.
    QCOMPARE(column(QStringLiteral("intno")).size(), 3);
    // Only 单价 takes typing.
    g->setCurrentCell(0, QStringLiteral("spmc"));
    f->flush();
    QTest::keyClicks(g, QStringLiteral("x"));
    // No cell editor opens in 品名: a key pressed there creates no QLineEdit.
    QVERIFY(g->findChildren<QLineEdit *>().isEmpty());
    e->close();
}

void TestQuotationWindows::leavingTheEditor_data()
{
    QTest::addColumn<bool>("withLines");
    QTest::newRow("with lines: the header is kept, its blank lines go") << true;
    QTest::newRow("without lines: the header goes too") << false;
}

void TestQuotationWindows::leavingTheEditor()
{
    QFETCH(bool, withLines);
    fillOffice(*f);
    // Deleting every line while only kQuote exists leaves kQuote without lines, so leaving must
    // remove its header too.
    if (!withLines) f->exec(QStringLiteral("delete from bjdetail"));
    // Someone else's quotation with a blank line being filled.
    f->addQuotation(QStringLiteral("2403000009"), QString(), {{.spmc = ""}});
    Tfrbjdetail *e = openEditor(kQuote);
    // The remark typed before Escape must be saved with the header that is kept.
    edit(e, "Edit9")->setText(QStringLiteral("急单"));
    QTest::keyClick(e, Qt::Key_Escape);
    f->flush();
    // window<> finds no open editor, so Escape closed it and did not just hide it.
    QVERIFY(!PartnerFixture::window<Tfrbjdetail>());
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjlist where intno=:p1"), {{"p1", kQuote}}), withLines ? 1 : 0);
    if (withLines) {
        QCOMPARE(f->headerValue(QStringLiteral("bjlist"), kQuote, QStringLiteral("remark")), QStringLiteral("急单"));
        QCOMPARE(column(QStringLiteral("spmc")), QStringList{"积木"});
    }
    QCOMPARE(column(QStringLiteral("spmc"), QStringLiteral("2403000009")), QStringList{""});
}

void TestQuotationWindows::posting_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("posted");
    // Each row queues one answer and later expects it used, so the confirmation is always asked
    // before the customer is checked.
    QTest::newRow("cancelled") << "000012" << QList<MsgResult>{MsgResult::Cancel} << "" << false;
    QTest::newRow("no customer") << "" << QList<MsgResult>{MsgResult::Ok} << kNoCustomerChosen << false;
    // "77" pads to "000077", a customer that does not exist, which only the check at posting
    // finds.
    QTest::newRow("unknown customer") << "77" << QList<MsgResult>{MsgResult::Ok} << kCustomerMissingAtPost << false;
    QTest::newRow("posted") << "12" << QList<MsgResult>{MsgResult::Ok} << "" << true;
}

void TestQuotationWindows::posting()
{
    QFETCH(QString, customer);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QString, message);
    QFETCH(bool, posted);
    fillOffice(*f);
    QPointer<Tfrbjdetail> e = openEditor(kQuote);
    edit(e, "Edit2")->setText(customer);
    f->msgs.clear();
    // Answers are queued for the message boxes in order; unusedAnswers() being 0 afterwards shows
    // that each one was asked for.
    f->answer(answers);
    e->toolAction(QStringLiteral("ToolButtonPost"))->trigger();
    f->flush();
    QCOMPARE(f->msgs.unusedAnswers(), 0);
    if (!message.isEmpty()) QCOMPARE(f->msgs.last(), message);
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), kQuote, QStringLiteral("pass")), posted ? "1" : "0");
    // A successful post closes and deletes the editor, which the QPointer shows by turning null.
    QCOMPARE(e.isNull(), posted);
    // Posting also writes one cproduct row for customer 000012, the history that the pickers and
    // the history tab read later.
    QCOMPARE(f->count(QStringLiteral("select count(*) from cproduct where intno='000012'")), posted ? 1 : 0);
    if (posted) {
        // The customer number as checked; the blank line gone.
        QCOMPARE(f->headerValue(QStringLiteral("bjlist"), kQuote, QStringLiteral("custintno")), QStringLiteral("000012"));
        QCOMPARE(column(QStringLiteral("spmc")), QStringList{"积木"});
    } else {
        e->close();
    }
}

void TestQuotationWindows::voiding_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("cancelled") << MsgResult::Cancel;
    QTest::newRow("voided") << MsgResult::Ok;
}

void TestQuotationWindows::voiding()
{
    QFETCH(MsgResult, answer);
    fillOffice(*f);
    // Only OK voids; Cancel must leave the header, both lines and the open editor as they were.
    const bool voided = answer == MsgResult::Ok;
    QPointer<Tfrbjdetail> e = openEditor(kQuote);
    f->msgs.answer(answer);
    e->toolAction(QStringLiteral("ToolButtonVoid"))->trigger();
    f->flush();
    QCOMPARE(f->msgs.shown().last().text, QStringLiteral("单据确实要废弃吗?"));
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjlist where intno=:p1"), {{"p1", kQuote}}), voided ? 0 : 1);
    // After voiding no line of kQuote is left, the blank one included.
    QCOMPARE(column(QStringLiteral("intno")).size(), voided ? 0 : 2);
    QCOMPARE(e.isNull(), voided);
    if (e) e->close();
}

void TestQuotationWindows::copying()
{
    fillOffice(*f);
    // Four cartons on every line, so the copy can be seen to reset each line to one carton.
    f->exec(QStringLiteral("update bjdetail set ss=4"));
    // The order's number is read back from session().curplanintno rather than assumed.
    f->setNextNumber(QStringLiteral("planlist"), QStringLiteral("2403000005"));
    Tfrbjdetail *e = openEditor(kQuote);
    edit(e, "Edit16")->setText(QStringLiteral("王五"));
    e->toolAction(QStringLiteral("ToolButtonCopyOrder"))->trigger();
    // 转抄到订货单 writes an order and leaves the editor on the quotation, which the copy below still
    // uses.
    QCOMPARE(f->msgs.last(), QStringLiteral("该报价单已转抄到订货单,请到订货单菜单打开新单."));
    const QString order = session().curplanintno;
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), order, QStringLiteral("employee")), QStringLiteral("王五"));
    // The order gets two lines, as many as kQuote has at that moment, its blank line included.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), order, QStringLiteral("gsbh")).size(), 2);
    // "转抄": the editor goes on with the copy, dated today, one carton a line.
    e->toolAction(QStringLiteral("ToolButtonCopy"))->trigger();
    const QString copy = session().curbjintno;
    QVERIFY(copy != kQuote);
    QCOMPARE(edit(e, "Edit1")->text(), copy);
    QCOMPARE(edit(e, "Edit6")->text(), dateToText(QDate::currentDate()));
    QCOMPARE(column(QStringLiteral("ss"), copy), (QStringList{"1", "1"}));
    // With one carton each, the first line comes to 120 pieces and the blank line to 12.
    QCOMPARE(column(QStringLiteral("sl"), copy), (QStringList{"120", "12"}));
    QCOMPARE(PartnerFixture::values(e->lines(), QStringLiteral("mainintno")), (QStringList{copy, copy}));
    // The quotation copied keeps its lines; its blank line went before the
    // editor moved to the copy.
    QCOMPARE(column(QStringLiteral("ss")), (QStringList{"4"}));
    e->close();
}

void TestQuotationWindows::historyNumber()
{
    fillOffice(*f);
    // 0000000007 is the history quotation: a priced line of the second sample and a blank line,
    // both copied by number below.
    f->addQuotation(QStringLiteral("0000000007"), QString(), {{.spmc = "熊", .spintno = "0000000002", .dj = 3}, {.spmc = "马"}});
    Tfrbjdetail *e = openEditor(kQuote);
    QLineEdit *box = e->historyNumberBox();
    box->setText(QStringLiteral("8"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f->msgs.last(), QStringLiteral("查无该历史单号！"));
    // The number is padded to ten digits and left selected, so the next number typed replaces it.
    QCOMPARE(box->text(), QStringLiteral("0000000008"));
    QCOMPARE(box->selectedText(), box->text());
    box->setText(QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Return);
    // The first copied line lands in the blank last line.
    QCOMPARE(column(QStringLiteral("spmc")), (QStringList{"积木", "熊", "马"}));
    QCOMPARE(PartnerFixture::values(e->lines(), QStringLiteral("spmc")), (QStringList{"积木", "熊", "马"}));
    e->close();
}

void TestQuotationWindows::pickers()
{
    fillOffice(*f);
    // One history row for the first sample and customer 000012 at 9.5; the history browser below
    // must list it alone.
    f->addHistory(QStringLiteral("0000000001"), QStringLiteral("000012"), QStringLiteral("H1"), QStringLiteral("HH"),
                  QStringLiteral("历史品"), 9.5);
    QPointer<Tfrbjdetail> e = openEditor(kQuote);
    // Customer: number, currency and rate, then the name and contact.
    edit(e, "Edit2")->setText(QString());
    e->pickCustomer();
    auto *customers = PartnerFixture::window<TFrcustomer>();
    QVERIFY(customers);
    QVERIFY(customers->dataset()->locate(QStringLiteral("intno"), QStringLiteral("000012")));
    customers->pickClick();
    f->flush();
    QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000012"));
    QCOMPARE(edit(e, "Edit17")->text(), QStringLiteral("USD"));
    // The customer's rate 7.1 is shown with two decimals.
    QCOMPARE(edit(e, "Edit10")->text(), QStringLiteral("7.10"));
    QCOMPARE(edit(e, "Edit3")->text(), QStringLiteral("Toys Inc"));
    QVERIFY(e->isEnabled());

    // A sample from the catalogue into the blank line.
    e->lines()->last();
    e->pickSamples();
    f->flush();
    auto *catalogue = TFrkcsp::instance();
    QVERIFY(catalogue);
    catalogue->search();
    QVERIFY(catalogue->dataset()->locate(QStringLiteral("gsbh"), QStringLiteral("G2")));
    catalogue->pickClick();
    f->flush();
    QCOMPARE(column(QStringLiteral("gsbh")), (QStringList{"0000000001", "G2"}));
    QCOMPARE(column(QStringLiteral("l1")).last(), QStringLiteral("20"));

    // A history line of the line's sample over the current line.
    e->lines()->first();
    e->pickFromHistory();
    auto *history = PartnerFixture::window<TFrcproduct>();
    QVERIFY(history);
    QCOMPARE(PartnerFixture::values(frdm->Aqcproduct, QStringLiteral("spmc")), QStringList{"历史品"});
    history->historyDoubleClick();
    f->flush();
    QCOMPARE(column(QStringLiteral("spmc")), (QStringList{"历史品", "小车"}));
    // The history line brings 9.5; with 24 pieces on the line the amount is recomputed to 228.
    QCOMPARE(column(QStringLiteral("amount")).first(), QStringLiteral("228")); // 24 x 9.5, recomputed
    e->close();
}

void TestQuotationWindows::catalogueImportsMarkedSamples()
{
    fillOffice(*f);
    // Every sample is marked, so the import brings both catalogue samples.
    f->exec(QStringLiteral("update product set szbj=1"));
    Tfrbjdetail *e = openEditor(kQuote);
    e->lines()->last();
    e->pickSamples();
    f->flush();
    // callmode::Quotation sends the marked samples to the open quotation editor.
    TFrkcsp::instance()->importMarked(callmode::Quotation);
    f->flush();
    // The blank line takes the first, each further sample a new line of this
    // quotation, and a blank line waits for the next.
    QCOMPARE(column(QStringLiteral("gsbh")), (QStringList{"0000000001", "G1", "G2", ""}));
    // No line of any other document was written by the import.
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjdetail where mainintno<>:p1"), {{"p1", kQuote}}), 0);
    QCOMPARE(PartnerFixture::values(e->lines(), QStringLiteral("gsbh")), (QStringList{"0000000001", "G1", "G2", ""}));
    e->close();
}

void TestQuotationWindows::historyTab()
{
    fillOffice(*f);
    Tfrbjdetail *e = openEditor(kQuote);
    auto *take = e->findChild<QPushButton *>(QStringLiteral("ButtonTakeHistory"));
    // Index 2 is the history tab; with no history its button only reports and goes back to tab 0
    // without opening Aqcproduct.
    e->tabs()->setCurrentIndex(2);
    // The customer has no history yet.
    take->click();
    QCOMPARE(f->msgs.last(), QStringLiteral("报价明细表没有记录或历史报价没有数据！"));
    QCOMPARE(e->tabs()->currentIndex(), 0);
    QVERIFY(!frdm->Aqcproduct->active());
    // A row of this customer and sample, and one of another sample.
    f->addHistory(QStringLiteral("0000000001"), QStringLiteral("000012"), QStringLiteral("H1"), QStringLiteral("HH"),
                  QStringLiteral("历史品"), 9.5);
    f->addHistory(QStringLiteral("0000000005"), QStringLiteral("000012"), QStringLiteral("H5"), QStringLiteral("HH"),
                  QStringLiteral("别的样品"), 1);
    e->lines()->first();
    // Selecting the tab again after the history rows exist opens them for this customer and the
    // first line's sample, so the row of sample 0000000005 is left out.
    e->tabs()->setCurrentIndex(2);
    QCOMPARE(PartnerFixture::values(frdm->Aqcproduct, QStringLiteral("spmc")), QStringList{"历史品"});
    take->click();
    QCOMPARE(column(QStringLiteral("spmc")).first(), QStringLiteral("历史品"));
    QCOMPARE(column(QStringLiteral("dj")).first(), QStringLiteral("9.5"));
    QCOMPARE(e->tabs()->currentIndex(), 0);
    e->close();
}

void TestQuotationWindows::calculatorTab()
{
    fillOffice(*f);
    // A line without carton dimensions: its 0.0707814 cubic metres are the
    // calculator's 2.5 cubic feet.
    f->exec(QStringLiteral("update bjdetail set dj_j=10, sl_s=12, sptj=0.0707814, l=0, w=0, h=0 where spmc='积木'"));
    f->addCurrency(QStringLiteral("0000000001"), QStringLiteral("EUR"), 7.9);
    Tfrbjdetail *e = openEditor(kQuote);
    PriceCalcTab *calc = e->calculator();
    // The header's currency and rate are what the calculator starts from when the tab opens.
    edit(e, "Edit17")->setText(QStringLiteral("USD"));
    edit(e, "Edit10")->setText(QStringLiteral("7.60"));
    e->lines()->first();
    e->tabs()->setCurrentIndex(1);
    QCOMPARE(calc->box(QStringLiteral("edj_j"))->text(), QStringLiteral("10.000"));
    QCOMPARE(calc->box(QStringLiteral("esl_s"))->text(), QStringLiteral("12"));
    QCOMPARE(calc->box(QStringLiteral("esptj"))->text(), QStringLiteral("2.500"));
    QCOMPARE(calc->box(QStringLiteral("espdjr"))->text(), QStringLiteral("10.926"));
    // The foreign price per piece is the local one over the rate: 10.926 / 7.60 is 1.4376, shown
    // as 1.438.
    QCOMPARE(calc->box(QStringLiteral("espdjw"))->text(), QStringLiteral("1.438"));
    QCOMPARE(calc->box(QStringLiteral("Edit24"))->text(), QStringLiteral("10.522")); // 4 %
    QVERIFY(calc->combo(QStringLiteral("cbhbzl"))->findText(QStringLiteral("EUR")) >= 0);
    // A currency chosen from the list brings its rate; the results wait.
    calc->combo(QStringLiteral("cbhbzl"))->setEditText(QStringLiteral("EUR"));
    calc->combo(QStringLiteral("cbhbzl"))->textActivated(QStringLiteral("EUR"));
    QCOMPARE(calc->box(QStringLiteral("ehbhl"))->text(), QStringLiteral("7.90"));
    calc->combo(QStringLiteral("cbhbzl"))->setEditText(QStringLiteral("XYZ"));
    // A currency name not in the table is refused with a message.
    calc->combo(QStringLiteral("cbhbzl"))->textActivated(QStringLiteral("XYZ"));
    QCOMPARE(f->msgs.last(), QStringLiteral("查无此货币名,请重新录入！"));
    // USD and 7.60 are put back so that the header checks after taking the price still find USD at
    // 7.60.
    calc->combo(QStringLiteral("cbhbzl"))->setEditText(QStringLiteral("USD"));
    calc->box(QStringLiteral("ehbhl"))->setText(QStringLiteral("7.60"));
    // "选取报价": Cancel keeps the price, OK takes the foreign price per piece.
    auto *take = calc->findChild<QPushButton *>(QStringLiteral("ButtonTakePrice"));
    f->msgs.answer(MsgResult::Cancel);
    take->click();
    // Cancel keeps the line's price of 1.5 and still goes back to tab 0, so the tab is opened
    // again for the second try.
    QCOMPARE(column(QStringLiteral("dj")).first(), QStringLiteral("1.5"));
    QCOMPARE(e->tabs()->currentIndex(), 0);
    e->tabs()->setCurrentIndex(1);
    f->msgs.answer(MsgResult::Ok);
    take->click();
    QCOMPARE(f->msgs.shown().last().title, QStringLiteral("提示?"));
    // OK writes the foreign price per piece, 1.438, as the line's price and leaves the header's
    // currency and rate alone.
    QCOMPARE(column(QStringLiteral("dj")).first(), QStringLiteral("1.438"));
    QCOMPARE(edit(e, "Edit17")->text(), QStringLiteral("USD"));
    QCOMPARE(edit(e, "Edit10")->text(), QStringLiteral("7.60"));
    QCOMPARE(f->msgs.unusedAnswers(), 0);
    e->close();
}

void TestQuotationWindows::printAndExport()
{
    fillOffice(*f);
    // Factory templates are installed so that every name in templateNames() has a report to print.
    rpt::installFactoryTemplates();
    Tfrbjdetail *e = openEditor(kQuote);
    edit(e, "Edit38")->setText(QStringLiteral("FOB 汕头"));
    for (const QString &name : QuotationWindow::templateNames()) {
        rpt::Document doc;
        // The presenter keeps a copy of the preview's document instead of showing a window; it is
        // cleared before doc leaves scope, since the lambda holds doc by reference.
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
        e->printTemplate(name, true);
        rpt::setPreviewPresenter({});
        QVERIFY2(doc.pageCount() >= 1, qPrintable(name));
        // Recomputed and the header written before printing.
        QVERIFY2(!doc.find(kQuote).isEmpty(), qPrintable(name));
        QVERIFY2(!doc.find(QStringLiteral("Toys Inc")).isEmpty(), qPrintable(name));
        QVERIFY2(!doc.find(QStringLiteral("0000000001")).isEmpty(), qPrintable(name));
    }
    // Printing wrote the header first, so the trade terms typed before it are in bjlist.
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), kQuote, QStringLiteral("trademeans")), QStringLiteral("FOB 汕头"));
    // "内部报价单使用默认样式" asks first.
    QFile::remove(programFolder() + QStringLiteral("report/bjdetail.rmf"));
    // Cancel at the question leaves the file missing; OK restores it and reports with a trailing
    // space in the text.
    f->msgs.answer(MsgResult::Cancel);
    e->menuAction(QStringLiteral("ActionRestore0"))->trigger();
    QVERIFY(!QFile::exists(programFolder() + QStringLiteral("report/bjdetail.rmf")));
    f->msgs.answer(MsgResult::Ok);
    e->menuAction(QStringLiteral("ActionRestore0"))->trigger();
    QCOMPARE(f->msgs.last(), QStringLiteral("默认报表恢复完毕！ "));
    QVERIFY(QFile::exists(programFolder() + QStringLiteral("report/bjdetail.rmf")));

    const QString path = f->folder.path() + QStringLiteral("quote.xlsx");
    // The save dialog is answered with this path, and exportWorkbook returns the path it wrote.
    f->msgs.answerFile(path);
    QCOMPARE(e->exportWorkbook(), path);
    // The samples have no pictures: their cells stay empty, and that is said.
    QCOMPARE(f->msgs.last(), QStringLiteral("数据库到Excel的数据传输完毕!（2 个样品没有图片或图片已损坏，其单元格留空）"));
    const QList<QStringList> rows = readWorkbook(path);
    // The header row and one row per line: kQuote's two lines, the blank one included.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].mid(0, 5), (QStringList{"编号", "图片/PHOTO", "货号", "中文品名", "英文品名"}));
    QVERIFY(rows[0].contains(QStringLiteral("sl")) && rows[0].contains(QStringLiteral("尺码")));
    QCOMPARE(rows[1].value(0), QStringLiteral("0000000001"));
    // The sl column is found by its title in the header row, and the first line shows 120 pieces.
    QCOMPARE(rows[1].value(rows[0].indexOf(QStringLiteral("sl"))), QStringLiteral("120"));
    e->close();
}

void TestQuotationWindows::postedViewVoid_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("voided");
    // A wrong or empty password stops before any question; an empty answer passes only when no
    // password is set.
    QTest::newRow("wrong password") << "123" << "12" << QList<MsgResult>{} << false;
    QTest::newRow("empty answer") << "123" << "" << QList<MsgResult>{} << false;
    QTest::newRow("empty answer, no password") << "" << "" << QList<MsgResult>{MsgResult::Ok} << true;
    // The typed " 123 " is accepted, so the answer is trimmed before it is compared.
    QTest::newRow("password, then Cancel") << "123" << " 123 " << QList<MsgResult>{MsgResult::Cancel} << false;
    QTest::newRow("password, then OK") << "123" << "123" << QList<MsgResult>{MsgResult::Ok} << true;
}

void TestQuotationWindows::postedViewVoid()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, voided);
    fillOffice(*f);
    f->exec(QStringLiteral("update bjlist set pass=1"));
    // As posted: a quantity the recompute would change stays as it is.
    f->exec(QStringLiteral("update bjdetail set sl=7"));
    session().oppassword = password;
    session().curbjintno = kQuote;
    session().docflag = QStringLiteral("F");
    QPointer<Tfrfbjdetail> v = new Tfrfbjdetail;
    v->show();
    // The code box is hidden and the customer box cannot be edited in the posted view.
    QVERIFY(!v->codeEdit()->isVisible());
    QVERIFY(!edit(v, "Edit2")->isEnabled() || edit(v, "Edit2")->isReadOnly());
    QCOMPARE(column(QStringLiteral("sl")).first(), QStringLiteral("7"));
    // answerPrompt supplies the text typed at the password prompt, and answers then covers any
    // confirmation after it.
    f->msgs.answerPrompt(typed);
    f->answer(answers);
    v->toolAction(QStringLiteral("ToolButtonVoid"))->trigger();
    f->flush();
    QCOMPARE(f->msgs.unusedAnswers(), 0);
    // Rows without a queued answer are the ones refused at the password, which shows this message.
    if (answers.isEmpty()) QCOMPARE(f->msgs.last(), QStringLiteral("输入操作员密码错误,请重新操作！"));
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjlist where intno=:p1"), {{"p1", kQuote}}), voided ? 0 : 1);
    QCOMPARE(v.isNull(), voided);
    if (v) v->close();
}

void TestQuotationWindows::postedViewCopyOpensEditor()
{
    fillOffice(*f);
    f->exec(QStringLiteral("update bjlist set pass=1"));
    Tfrbjlist *list = openQuotationList(nullptr);
    f->flush();
    QVERIFY(list->dataset()->locate(QStringLiteral("intno"), kQuote));
    // The posted row opens the posted view, not the editor.
    list->pickClick();
    auto *view = qobject_cast<Tfrfbjdetail *>(list->documentWindow());
    QVERIFY(view);
    // Copying replaces the list's document window with an editor on a new, unposted quotation that
    // keeps the lines' units.
    view->toolAction(QStringLiteral("ToolButtonCopy"))->trigger();
    f->flush();
    auto *editor = qobject_cast<Tfrbjdetail *>(list->documentWindow());
    QVERIFY(editor);
    const QString copy = session().curbjintno;
    QCOMPARE(edit(editor, "Edit1")->text(), copy);
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), copy, QStringLiteral("pass")), QStringLiteral("0"));
    QCOMPARE(column(QStringLiteral("spds"), copy).first(), QStringLiteral("DOZ"));
    // The editor is returned so that the list is enabled again before it closes.
    editor->returnClick();
    f->flush();
    list->close();
}

void TestQuotationWindows::quotationFunctionNeedsTradingRight_data()
{
    QTest::addColumn<QString>("opno");
    QTest::addColumn<bool>("opened");
    QTest::newRow("clerk without the trading right") << "101" << false;
    QTest::newRow("trading operator") << "901" << true;
}

void TestQuotationWindows::quotationFunctionNeedsTradingRight()
{
    QFETCH(QString, opno);
    QFETCH(bool, opened);
    // M31 must be registered before runFunction can find it; it is unregistered at the end so that
    // no registration carries over into a later row.
    registerQuotationFunctions();
    session().opno = opno;
    // runFunction returns whether the list opened, which depends on the rights of the operator
    // number set in session().opno.
    QCOMPARE(runFunction(QStringLiteral("M31"), nullptr), opened);
    f->flush();
    QCOMPARE(PartnerFixture::window<Tfrbjlist>() != nullptr, opened);
    if (!opened) QCOMPARE(f->msgs.last(), QStringLiteral("该用户无此权限！"));
    unregisterFunction(QStringLiteral("M31"));
}

QTEST_MAIN(TestQuotationWindows)
#include "test_quotationwindows.moc"
