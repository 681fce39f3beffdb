// The customer list, editor and history browser: search, the checks before
// saving, the currency, e-mail and date boxes, deleting with the history,
// the pickers of the document editors and the history-line picker.
#include "partnerfixture.h"

#include "data/errors.h"
#include "partners/cproduct.h"
#include "partners/customer.h"
#include "partners/customeredit.h"
#include "partners/partners.h"
#include "partners/pickertargets.h"
#include "shell/listwindowbase.h"
#include "shell/pickdate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace sl;
using namespace sl::test;

namespace {

// Stands in for a document editor registered as a customer pick target. Each pick appends three
// entries (internal number, currency, rate), so one pick of customer 000012 leaves {"000012",
// "USD", "6.80"} and no pick leaves the list empty.
struct DocumentEditorStub : CustomerPickTarget {
    QStringList taken;
    void takeCustomer(const QString &intno, const QString &hbzl, const QString &rate) override
    {
        taken << intno << hbzl << rate;
    }
};

// A quotation editor whose current line is a row of bjdetail.
struct QuotationStub : QuotationLinePickTarget {
    // The dataset returned as the quotation's current line. It stays nullptr unless the test sets
    // it; historyLinePick points it at an open query on bjdetail, so the picker writes into that
    // row.
    Dataset *line = nullptr;
    // Counts the calls to quotationLineTaken. historyLinePick expects exactly 1 when the line was
    // written and 0 otherwise.
    int taken = 0;
    Dataset *currentQuotationLine() override { return line; }
    void quotationLineTaken() override { ++taken; }
};

// Receives the URLs the editor asks the desktop to open.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Routes every mailto URL opened through QDesktopServices to the slot named "open" on this
    // object, instead of a mail program. The string must match the slot's name. The destructor
    // removes the handler so that later tests do not reach a deleted object.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> urls;
public slots:
    // Keeps the URLs in the order they were opened; sendMailOpensTheMailProgram counts them and
    // checks the first.
    void open(const QUrl &url) { urls << url; }
};

// Returns nullptr when the window has no combo box with that object name.
QComboBox *combo(QWidget *w, const char *name) { return w->findChild<QComboBox *>(QLatin1String(name)); }
// Whether the keyboard focus is in the widget (a combo box or its line edit).
bool focused(QWidget *w)
{
    // isAncestorOf also covers an editable combo box, whose internal line edit takes the focus
    // instead of the combo itself.
    QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

} // namespace

// PartnerTest's init gives every test function a new fixture with an empty database, so each test
// that needs data calls fill itself.
class TestCustomers : public PartnerTest {
    Q_OBJECT

    void fill()
    {
        // The currencies come first so that the customer editor's currency box lists exactly these
        // two. EUR is 9.625, which the editor shows as "9.63" in currencyBoxLooksUpTheRate.
        f->addCurrency("0000000001", "USD", 6.8);
        f->addCurrency("0000000002", "EUR", 9.625);
        f->addCustomer("000012", "000012", "Toys World Ltd", "USD", 6.8, "001-5550");
        f->addCustomer("000001", "000001", "Happy Kids GmbH", "EUR", 9.62, "0049-30");
        // The internal number 000120 and the code 000003 differ on purpose. List searches match
        // the internal number, while the history browser shows codes, so this customer appears as
        // 000003 there.
        f->addCustomer("000120", "000003", "Kinderland BV", "EUR", 9.6);
        // Three history lines belong to 000012 and one to 000001, and 000120 has none.
        // historyDeletes relies on the empty history, and the history tests count 3 lines for
        // 000012.
        f->addHistory("0000000001", "000012", "SL-000001", "A-1001", "遥控赛车");
        f->addHistory("0000000002", "000012", "SL-000002", "B-2002", "毛绒熊");
        f->addHistory("0000000003", "000012", "SL-000003", "A-3001", "赛车跑道");
        f->addHistory("0000000004", "000001", "SL-000004", "A-1001", "遥控赛车");
    }
    TFrcustomer *openList() { return openCustomerList(nullptr); }
    // Triggers the list's add or modify action and returns the shown editor, or nullptr if none
    // opened.
    Tfrcustomeredit *openEditor(TFrcustomer *list, bool adding) { return f->openEditor<Tfrcustomeredit>(list, adding); }

private slots:
    // --- the list ---

    void search_data()
    {
        // chooser is the visible text of the list's field combo box, and intnos are the expected
        // internal numbers in the dataset's order after the search.
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("intnos");
        QTest::newRow("empty box: all by number") << "编号" << "" << QStringList{"000001", "000012", "000120"};
        // "12" is matched anywhere in the internal number, so both 000012 and 000120 match, while
        // 000001 does not.
        QTest::newRow("number matches anywhere, unpadded") << "编号" << "12" << QStringList{"000012", "000120"};
        QTest::newRow("name") << "客户名" << "kids" << QStringList{"000001"};
        QTest::newRow("telephone") << "电话" << "555" << QStringList{"000012"};
    }
    void search()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(QStringList, intnos);
        fill();
        TFrcustomer *list = openList();
        // The count label reads 记录数:3 before any search and must follow the number of rows the
        // search leaves.
        QCOMPARE(list->countText(), QStringLiteral("记录数:3"));
        list->chooser()->setCurrentIndex(list->chooser()->findText(chooser));
        list->searchBox()->setText(text);
        list->action("ToolButtonFind")->trigger();
        QCOMPARE(PartnerFixture::values(list->dataset(), "intno"), intnos);
        QCOMPARE(list->countText(), QStringLiteral("记录数:%1").arg(intnos.size()));
    }

    // mode is the callmode the list is opened with, and 0 means the plain list from the menu. The
    // rate travels as text with two decimals: 6.8 is stored, and "6.80" arrives.
    void pick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("closed");
        const QStringList toys{"000012", "USD", "6.80"};
        QTest::newRow("menu: nothing") << 0 << QStringList{} << false;
        QTest::newRow("shipment") << 1 << toys << true;
        QTest::newRow("quotation") << 3 << toys << true;
        QTest::newRow("order") << 10 << toys << true;
    }
    void pick()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, taken);
        QFETCH(bool, closed);
        fill();
        // Three stubs are registered under three callmodes. Only the stub matching the row's mode
        // may receive the pick, and mode 0 must reach none. The scoped targets unregister when the
        // test returns.
        DocumentEditorStub shipment, quotation, order;
        ScopedPickTarget<CustomerPickTarget> t1(callmode::Shipment, &shipment), t3(callmode::Quotation, &quotation),
            t10(callmode::Order, &order);
        // A QPointer turns null when the window is deleted. flush then processes the deferred
        // deletes, so list.isNull() tells whether the pick closed the picker.
        QPointer<TFrcustomer> list = mode ? openCustomerPicker(nullptr, mode) : openList();
        QVERIFY(list->dataset()->locate("intno", "000012"));
        list->action("ToolButtonPick")->trigger();
        PartnerFixture::flush();
        // Pairs each row's mode number with the stub registered for it. Any other mode, including
        // 0, expects no stub to be called.
        DocumentEditorStub *target = mode == 1 ? &shipment : mode == 3 ? &quotation : mode == 10 ? &order : nullptr;
        for (DocumentEditorStub *s : {&shipment, &quotation, &order})
            QCOMPARE(s->taken, s == target ? taken : QStringList());
        QCOMPARE(list.isNull(), closed);
        // A picker that closed also sets the session's callmode back to 0.
        if (closed) QCOMPARE(session().callmode, 0);
    }

    void deleteTakesTheHistoryWithIt_data()
    {
        // The fixture logs in with password "123". The wrong password "321" is refused before the
        // question, so that row queues no answers; Cancel on the question keeps every customer and
        // history line.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QStringList>("customers");
        QTest::addColumn<QStringList>("history");
        const QStringList all{"000001", "000012", "000120"}, allHistory{"0000000001", "0000000002", "0000000003",
                                                                         "0000000004"};
        QTest::newRow("wrong password") << "321" << QList<MsgResult>{} << all << allHistory;
        QTest::newRow("cancelled") << "123" << QList<MsgResult>{MsgResult::Cancel} << all << allHistory;
        // Deleting 000012 removes its three history lines and leaves only 0000000004, which
        // belongs to 000001.
        QTest::newRow("deleted") << "123" << QList<MsgResult>{MsgResult::Ok} << QStringList{"000001", "000120"}
                                 << QStringList{"0000000004"};
    }
    void deleteTakesTheHistoryWithIt()
    {
        QFETCH(QString, password);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QStringList, customers);
        QFETCH(QStringList, history);
        fill();
        // A quotation header that refers to 000012. The final count shows that deleting the
        // customer leaves its documents in place.
        f->exec("insert into bjlist (intno, custintno) values ('1005000001', '000012')");
        TFrcustomer *list = openList();
        QVERIFY(list->dataset()->locate("intno", "000012"));
        // The password prompt's reply and the question's answers are queued before the delete,
        // because the service consumes them in the order they are asked.
        f->msgs.answerPrompt(password);
        f->answer(answers);
        list->action("ToolButtonDelete")->trigger();
        QCOMPARE(f->column("select intno from customer order by intno"), customers);
        QCOMPARE(f->column("select intno1 from cproduct order by intno1"), history);
        QCOMPARE(f->count("select count(*) from bjlist"), 1); // documents stay
    }

    // --- the editor ---

    void emptyTableProposes000001()
    {
        // No fill here: on an empty customer table the proposed code is 000001, the rate is "0"
        // and the date is today's, and the currency box is usable for a new record.
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000001"));
        QCOMPARE(edit(e, "Edit14")->text(), QStringLiteral("0"));
        QCOMPARE(edit(e, "MaskEdit1")->text(), maskDateText(QDate::currentDate()));
        QVERIFY(combo(e, "ComboBox1")->isEnabled());
    }

    void saveChecks_data()
    {
        // 000003 is the code of customer 000120, so "new: code exists" hits the check on codes,
        // not on internal numbers. "Happy Kids GmbH" belongs to 000001, and a new record with that
        // name is refused without a question.
        PartnerFixture::saveCheckColumns();
        const QList<MsgResult> none, ok{MsgResult::Ok}, cancel{MsgResult::Cancel};
        QTest::newRow("new: empty code") << true << "" << "New Buyer" << none << "编号不能为空!" << false;
        QTest::newRow("new: code exists") << true << "000003" << "New Buyer" << none << "该编号已存在,不能再录入！ "
                                          << false;
        QTest::newRow("new: name exists is refused")
            << true << "000200" << "Happy Kids GmbH" << none << "该名称已存在,不能再录入！ " << false;
        QTest::newRow("new: saved") << true << "000200" << "New Buyer" << none << "数据保存完毕！ " << true;
        // Changing 000012's code to 000001 collides with another customer. Keeping 000012's own
        // code and name asks a question instead, and the answer decides the save.
        QTest::newRow("change: another's code") << false << "000001" << "Toys World Ltd" << none
                                                << "该编号已存在,不能再录入！ " << false;
        QTest::newRow("change: own name asks, cancel")
            << false << "000012" << "Toys World Ltd" << cancel << "该名称已存在,是否要保存这次修改?" << false;
        QTest::newRow("change: own name asks, ok")
            << false << "000012" << "Toys World Ltd" << ok << "数据保存完毕！ " << true;
    }
    void saveChecks()
    {
        fill();
        // The list goes to 000012 and "6222-0001" is typed into Edit10. The row passes only if the
        // accounts column holds that value once after a save and nowhere after a refusal.
        f->saveCheck<Tfrcustomeredit>(openList(), "000012", "Edit10", "accounts", "6222-0001");
    }

    void savedValues()
    {
        fill();
        TFrcustomer *list = openList();
        QVERIFY(list->dataset()->locate("intno", "000012"));
        Tfrcustomeredit *e = openEditor(list, false);
        // The stored rate 6.8 is shown as "6.80", and the date comes from the custdate that
        // addCustomer writes.
        QCOMPARE(edit(e, "Edit14")->text(), QStringLiteral("6.80"));
        QCOMPARE(edit(e, "MaskEdit1")->text(), QStringLiteral("2010-05-12"));
        QCOMPARE(combo(e, "ComboBox1")->currentText(), QStringLiteral("USD"));
        // A shown record opens locked: the country box and the date are disabled and Edit9 is
        // read-only until setModify(true).
        QVERIFY(!combo(e, "ComboBox3")->isEnabled()); // locked
        QVERIFY(!edit(e, "MaskEdit1")->isEnabled());
        QVERIFY(edit(e, "Edit9")->isReadOnly());
        e->setModify(true);
        QVERIFY(edit(e, "MaskEdit1")->isEnabled());
        edit(e, "Edit3")->setText("Toys World Limited");
        edit(e, "MaskEdit1")->setText("2011-02-03");
        // "7.125" has three decimals and must be stored exactly, so the two-decimal display does
        // not round what is saved.
        edit(e, "Edit14")->setText("7.125");
        combo(e, "ComboBox3")->setEditText("美国");
        e->findChild<QPlainTextEdit *>("Memo1")->setPlainText("老客户\n每年两次");
        e->saveButton()->click();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        // The columns of r[0] follow the select list: name, custdate, sprate, nation, remark,
        // hbzl. hbzl must stay USD because the currency box was not touched.
        const auto r = frdm->ADOCon->query("select name, custdate, sprate, nation, remark, hbzl from customer "
                                           "where intno='000012'").rows;
        QCOMPARE(r[0][0].toString(), QStringLiteral("Toys World Limited"));
        QVERIFY(r[0][1].toString().startsWith("2011-02-03"));
        QCOMPARE(r[0][2].toDouble(), 7.125);
        QCOMPARE(r[0][3].toString(), QStringLiteral("美国"));
        QCOMPARE(r[0][4].toString(), QStringLiteral("老客户\n每年两次"));
        QCOMPARE(r[0][5].toString(), QStringLiteral("USD"));
    }

    // Both rows must make the save throw: one has a blank date, and the other has a rate with two
    // points.
    void wrongDateOrRateStopsTheSave_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("rate");
        QTest::newRow("blank date") << "" << "6.8";
        QTest::newRow("two points in the rate") << "2010-01-02" << "6.8.1";
    }
    void wrongDateOrRateStopsTheSave()
    {
        QFETCH(QString, date);
        QFETCH(QString, rate);
        fill();
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        edit(e, "Edit3")->setText("New Buyer");
        edit(e, "MaskEdit1")->setText(date);
        edit(e, "Edit14")->setText(rate);
        // saveClick is called directly so that the exception reaches the test rather than the
        // event loop. Afterwards there is no new row, and the list's dataset is back in Browse
        // rather than left in an insert.
        QVERIFY_THROWS_EXCEPTION(ConversionError, e->saveClick());
        QCOMPARE(f->count("select count(*) from customer"), 3);
        QCOMPARE(list->dataset()->state(), Dataset::State::Browse);
    }

    // A currency is typed letter by letter without a message on the way; the
    // rate comes as soon as the text is a currency; a text that is none is
    // said when the box is left.
    void currencyBoxLooksUpTheRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("messages");
        const QStringList none, unknown{"查无此货币名,请重新录入！"};
        // Rates are shown with two decimals, so EUR's 9.625 becomes "9.63". Blanks around the text
        // are trimmed, an unknown currency leaves "0", and an empty box raises no message.
        QTest::newRow("a currency") << "EUR" << "9.63" << none;
        QTest::newRow("trimmed") << " USD " << "6.80" << none;
        QTest::newRow("no currency") << "XYZ" << "0" << unknown;
        QTest::newRow("empty box") << "" << "0" << none;
    }
    void currencyBoxLooksUpTheRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QFETCH(QStringList, messages);
        fill();
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        // The editor must be the active window for the focus changes and key clicks below to take
        // effect. The keys go to the combo's line edit, which holds the focus.
        QVERIFY(PartnerFixture::activate(e));
        QComboBox *c = combo(e, "ComboBox1");
        QCOMPARE(c->count(), 2);
        c->setFocus();
        c->setEditText(QString());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // Texts typed on the way, such as "E" and "EU", are not currencies, yet they must not
        // raise a message.
        QVERIFY2(f->msgs.texts().isEmpty(), qPrintable(f->msgs.texts().join('|')));
        QCOMPARE(edit(e, "Edit14")->text(), rate);
        // Moving the focus to the rate box is what leaves the currency box and triggers the check
        // for an unknown currency.
        edit(e, "Edit14")->setFocus(Qt::TabFocusReason);
        QCOMPARE(f->msgs.texts(), messages);
        // One chosen from the list is looked up at once.
        c->setCurrentIndex(c->findText("USD"));
        // setCurrentIndex does not emit textActivated, which Qt sends only on user interaction, so
        // the signal is emitted by hand, as a choice from the list would send it.
        emit c->textActivated("USD");
        QCOMPARE(edit(e, "Edit14")->text(), QStringLiteral("6.80"));
    }

    // A wrong date keeps the focus while the box is left for another box, but
    // the editor can still be left without saving it.
    void wrongDateCanBeLeftBehind_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc, not saved") << "Esc";
        QTest::newRow("返回") << "返回";
    }
    void wrongDateCanBeLeftBehind()
    {
        QFETCH(QString, how);
        fill();
        TFrcustomer *list = openList();
        QPointer<Tfrcustomeredit> e = openEditor(list, true);
        QVERIFY(PartnerFixture::activate(e));
        QLineEdit *date = edit(e, "MaskEdit1");
        date->setFocus();
        date->setText("2010-13-45");
        // Esc raises exactly one question, answered No: unusedAnswers must end at 0 and no
        // customer is added. 返回 is clicked with no answer queued, so it must ask nothing.
        if (how == QLatin1String("Esc")) {
            f->msgs.answer(MsgResult::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(e->backButton(), Qt::LeftButton);
        }
        PartnerFixture::flush();
        // Either way the editor is deleted without the invalid-date message, although the date box
        // would keep the focus if another box were entered.
        QVERIFY(e.isNull());
        QVERIFY(!f->msgs.contains("2010-13-45是无效日期!"));
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(f->count("select count(*) from customer"), 3);
    }

    void rateBox()
    {
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        QVERIFY(PartnerFixture::activate(e));
        QLineEdit *rate = edit(e, "Edit14");
        rate->clear();
        // Only digits and the point are accepted: the comma and the "x" are dropped, so "6,8x.3"
        // becomes "68.3".
        QTest::keyClicks(rate, "6,8x.3");
        QCOMPARE(rate->text(), QStringLiteral("68.3"));
        rate->setFocus();
        rate->clear();
        // Leaving an emptied rate box puts "0" back in it.
        edit(e, "Edit2")->setFocus(Qt::TabFocusReason);
        QCOMPARE(rate->text(), QStringLiteral("0"));
        // Enter in 汇率 goes to "保存".
        rate->setFocus();
        QTest::keyClick(rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->saveButton());
    }

    void enterSkipsTheLockedBoxes()
    {
        fill();
        TFrcustomer *list = openList();
        // Opened without locate, so it modifies whatever row the list holds. That row is locked
        // until setModify.
        Tfrcustomeredit *e = openEditor(list, false);
        QVERIFY(PartnerFixture::activate(e));
        // Locked, every box is passed over: Enter goes on to "保存".
        edit(e, "Edit8")->setFocus();
        // While the record is locked, Enter skips every locked box and goes straight to "保存".
        // After unlocking, Enter from Edit12 reaches the country combo and from Edit8 reaches the
        // date box.
        QTest::keyClick(edit(e, "Edit8"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->saveButton());
        e->setModify(true);
        edit(e, "Edit12")->setFocus();
        QTest::keyClick(edit(e, "Edit12"), Qt::Key_Return);
        QVERIFY(focused(combo(e, "ComboBox3")));
        edit(e, "Edit8")->setFocus();
        QTest::keyClick(edit(e, "Edit8"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("MaskEdit1"));
        // Down follows the tab order: 税号, 币种, 汇率, 国家地区.
        edit(e, "Edit12")->setFocus();
        QTest::keyClick(edit(e, "Edit12"), Qt::Key_Down);
        QVERIFY(focused(combo(e, "ComboBox1")));
        edit(e, "Edit14")->setFocus();
        QTest::keyClick(edit(e, "Edit14"), Qt::Key_Down);
        QVERIFY(focused(combo(e, "ComboBox3")));
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        // The rows outline the check: text before the @, a point that is neither right after the @
        // nor last, and some point after the @. A box of only blanks is not checked.
        QTest::newRow("shortest valid") << "a@b.c" << false;
        QTest::newRow("usual") << "buyer1@example.com" << false;
        QTest::newRow("blank is not checked") << "   " << false;
        QTest::newRow("starts with @") << "@b.c" << true;
        QTest::newRow("point right after @") << "a@.bc" << true;
        QTest::newRow("no point after @") << "a@bc" << true;
        QTest::newRow("ends with its only point") << "a@bc." << true;
        QTest::newRow("no @") << "buyer.example.com" << true;
    }
    void emailCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        edit(e, "Edit6")->setText(address);
        // The exit handler is called directly, so the check runs without moving the focus.
        e->Edit6Exit();
        QCOMPARE(f->msgs.contains("Email格式无效!"), refused);
        QCOMPARE(edit(e, "Edit6")->text(), address); // kept either way
    }

    void mailtoEncodesTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("url");
        // Blanks at both ends are trimmed, inner blanks become %20 and quotes %22. A "?" is
        // encoded as %3F so it cannot start a query, and "%" as %25 so "%0A" is not read as a line
        // feed.
        QTest::newRow("plain") << "buyer1@example.com" << QByteArray("mailto:buyer1@example.com");
        QTest::newRow("query stays in the address") << "a@b.c?cc=x@y.z" << QByteArray("mailto:a@b.c%3Fcc=x@y.z");
        QTest::newRow("blanks and quotes") << " a b\"@c.d " << QByteArray("mailto:a%20b%22@c.d");
        QTest::newRow("percent") << "a%0A@b.c" << QByteArray("mailto:a%250A@b.c");
    }
    void mailtoEncodesTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, url);
        QCOMPARE(mailtoUrl(address).toEncoded(), url);
    }

    void sendMailOpensTheMailProgram()
    {
        // The catcher must exist before the click. The mail button and a double-click in the
        // address box each open one URL, so two are expected.
        MailCatcher mail;
        fill();
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, false);
        edit(e, "Edit6")->setText("buyer1@example.com");
        e->findChild<QPushButton *>("ButtonMail")->click();
        QTest::mouseDClick(edit(e, "Edit6"), Qt::LeftButton);
        QCOMPARE(mail.urls.size(), 2);
        QCOMPARE(mail.urls.first().toEncoded(), QByteArray("mailto:buyer1@example.com"));
    }

    void dateBox()
    {
        TFrcustomer *list = openList();
        Tfrcustomeredit *e = openEditor(list, true);
        QLineEdit *date = edit(e, "MaskEdit1");
        // Month 13 and day 45 make the date invalid, and the message repeats the typed text. A
        // blank box is left without a message.
        date->setText("2010-13-45");
        e->MaskEdit1Exit();
        QCOMPARE(f->msgs.last(), QStringLiteral("2010-13-45是无效日期!"));
        f->msgs.clear();
        date->setText(QString());
        e->MaskEdit1Exit();
        QVERIFY(f->msgs.texts().isEmpty());
        // The picker starts at today for a blank box and fills the box on OK.
        QDate preselected;
        // The hook replaces running the date picker: it records the date the picker starts with,
        // sets 2009-02-28 and returns true as OK. It is reset afterwards so that later code runs
        // the real picker.
        setPickDateHook([&](Tfrpickdate *p) {
            preselected = p->date();
            p->setDate(QDate(2009, 2, 28));
            return true;
        });
        e->findChild<QToolButton *>("ButtonPickDate")->click();
        setPickDateHook(nullptr);
        QCOMPARE(preselected, QDate::currentDate());
        QCOMPARE(date->text(), QStringLiteral("2009-02-28"));
    }

    // --- the history browser ---

    void historySearchesCustomers_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QStringList>("ids");
        // A code search pads the typed number to six digits, so "12" becomes 000012. An empty box
        // becomes "000000" and still lists every customer.
        QTest::newRow("code padded") << "编号" << "12" << "000012" << QStringList{"000012"};
        QTest::newRow("empty code lists all") << "编号" << "" << "000000" << QStringList{"000012", "000001", "000003"};
        QTest::newRow("name") << "客户名" << "kinder" << "kinder" << QStringList{"000003"};
        // With a blank chooser, the search uses the grid's selected column; the index set above
        // selects column 1, the 客户名 column.
        QTest::newRow("blank chooser uses the grid's column") << "" << "Happy" << "Happy" << QStringList{"000001"};
    }
    void historySearchesCustomers()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(QString, boxAfter);
        QFETCH(QStringList, ids);
        fill();
        TFrcproduct *b = openCustomerHistory(nullptr);
        // The grid's selected column: 客户名.
        b->customerGrid()->setCurrentIndex(b->customerGrid()->model()->index(0, 1));
        b->customerChooser()->setEditText(chooser);
        b->customerSearchBox()->setText(text);
        QTest::keyClick(b->customerSearchBox(), Qt::Key_Return);
        QCOMPARE(b->customerSearchBox()->text(), boxAfter);
        // The browser shows frdm->Aqcustomer, and the test reads codes, not internal numbers, so
        // 000120 appears as 000003.
        QCOMPARE(PartnerFixture::values(frdm->Aqcustomer, "id"), ids);
    }

    void historyFollowsTheCustomer()
    {
        fill();
        openCustomerHistory(nullptr);
        // The history dataset follows the current customer: moving to 000012 shows its three
        // lines, and moving to 000001 shows only 0000000004.
        QVERIFY(frdm->Aqcustomer->locate("intno", "000012"));
        QCOMPARE(PartnerFixture::values(frdm->Aqcproduct, "intno1").size(), 3);
        QVERIFY(frdm->Aqcustomer->locate("intno", "000001"));
        QCOMPARE(PartnerFixture::values(frdm->Aqcproduct, "intno1"), QStringList{"0000000004"});
    }

    void quickAndFuzzyHistorySearch_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<QStringList>("rows");
        // Quick search matches the start of the field and fuzzy search matches anywhere, so "001"
        // finds nothing quickly but finds A-1001 and A-3001 fuzzily. The fuzzy name is trimmed
        // first.
        QTest::newRow("quick: begins with") << "货号" << "A-" << false << QStringList{"0000000001", "0000000003"};
        QTest::newRow("quick misses the middle") << "货号" << "001" << false << QStringList{};
        QTest::newRow("fuzzy: contains") << "货号" << "001" << true << QStringList{"0000000001", "0000000003"};
        QTest::newRow("fuzzy name") << "品名" << " 赛车 " << true << QStringList{"0000000001", "0000000003"};
        QTest::newRow("company code") << "公司编号" << "SL-000002" << false << QStringList{"0000000002"};
        // An empty box gives the current customer's whole history, which is 000012's three lines
        // and never 0000000004.
        QTest::newRow("empty box: the whole history") << "品名" << "" << true
                                                      << QStringList{"0000000001", "0000000002", "0000000003"};
    }
    void quickAndFuzzyHistorySearch()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(bool, fuzzy);
        QFETCH(QStringList, rows);
        fill();
        TFrcproduct *b = openCustomerHistory(nullptr);
        QVERIFY(frdm->Aqcustomer->locate("intno", "000012"));
        b->historyChooser()->setCurrentIndex(b->historyChooser()->findText(chooser));
        b->historySearchBox()->setText(text);
        (fuzzy ? b->fuzzyButton() : b->quickButton())->setChecked(true);
        b->findChild<QPushButton *>("HistoryFindButton")->click();
        QStringList got = PartnerFixture::values(frdm->Aqcproduct, "intno1");
        // Sorted because the test does not fix the order of the found lines.
        got.sort();
        QCOMPARE(got, rows);
        // Clicking a customer shows its whole history again.
        b->customerClick();
        QCOMPARE(PartnerFixture::values(frdm->Aqcproduct, "intno1").size(), 3);
    }

    void historyDeletes()
    {
        fill();
        TFrcproduct *b = openCustomerHistory(nullptr);
        QVERIFY(frdm->Aqcustomer->locate("intno", "000120"));
        // 000120 has no history, so delete only reports the empty table.
        b->findChild<QPushButton *>("DeleteButton")->click();
        QCOMPARE(f->msgs.last(), QStringLiteral("商品表为空表,不能删除记录。"));
        QVERIFY(frdm->Aqcustomer->locate("intno", "000012"));
        QVERIFY(frdm->Aqcproduct->locate("intno1", "0000000002"));
        // A single line is deleted at once, without a question, and only that line goes.
        b->findChild<QPushButton *>("DeleteButton")->click(); // no question
        QCOMPARE(f->column("select intno1 from cproduct where intno='000012' order by intno1"),
                 QStringList({"0000000001", "0000000003"}));
        QAction *all = b->historyGrid()->findChild<QAction *>("ActionDeleteAll");
        f->msgs.answer(MsgResult::Cancel);
        // Delete-all asks first: Cancel keeps the three remaining lines, and OK removes 000012's
        // last two and leaves 000001's line.
        all->trigger();
        QCOMPARE(f->count("select count(*) from cproduct"), 3);
        f->msgs.answer(MsgResult::Ok);
        all->trigger();
        QCOMPARE(f->msgs.last(), QStringLiteral("确实要删除该客户的全部商品表吗?"));
        QCOMPARE(f->column("select intno1 from cproduct"), QStringList{"0000000004"});
        QCOMPARE(frdm->Aqcproduct->recordCount(), 0);
    }

    void historyLinePick_data()
    {
        // mode 18 opens the picker and writes into the quotation's line, mode 3 closes without
        // writing, and mode 0 stays open.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("closed");
        QTest::newRow("menu: nothing") << 0 << false << false;
        QTest::newRow("quotation: into its line") << 18 << true << true;
        QTest::newRow("another editor: just closes") << 3 << false << true;
    }
    void historyLinePick()
    {
        QFETCH(int, mode);
        QFETCH(bool, written);
        QFETCH(bool, closed);
        fill();
        // A bjdetail line with ss 20 and dj 0, so that a written pick visibly replaces its values.
        f->exec("insert into bjdetail (intno, mainintno, ss, dj) values ('0000000001', '1005000001', 20, 0)");
        Dataset line(frdm->ADOCon, "line", Dataset::Kind::Query, "select * from bjdetail");
        line.open();
        QuotationStub quotation;
        quotation.line = &line;
        ScopedPickTarget<QuotationLinePickTarget> target(callmode::QuotationHistory, &quotation);
        QPointer<TFrcproduct> b = mode == 18 ? openHistoryPicker(nullptr) : openCustomerHistory(nullptr);
        // The callmode is set after opening, so it decides what the double-click does. This is how
        // the mode-3 row runs the plain browser as another editor's picker.
        session().callmode = mode;
        QVERIFY(frdm->Aqcustomer->locate("intno", "000012"));
        QVERIFY(frdm->Aqcproduct->locate("intno1", "0000000002"));
        // The grid row is taken from the dataset's recNo, which assumes the grid lists the rows in
        // the dataset's order. The helper sends a click and then a double-click, as a mouse does.
        PartnerFixture::doubleClick(b->historyGrid(), b->historyGrid()->model()->index(frdm->Aqcproduct->recNo(), 6));
        PartnerFixture::flush();
        QCOMPARE(b.isNull(), closed);
        QCOMPARE(quotation.taken, written ? 1 : 0);
        // The expected values come from addHistory for 0000000002: sphh B-2002, the default dj
        // 1.5, dj_j 8.5, sl_s 24, PCS, and spintno equal to intno1. ss becomes 1, replacing 20.
        const auto row = frdm->ADOCon->query("select sphh, spmc, dj, dj_j, sl_s, units, ss, spintno from bjdetail").rows[0];
        if (written) {
            QCOMPARE(row[0].toString(), QStringLiteral("B-2002"));
            QCOMPARE(row[1].toString(), QStringLiteral("毛绒熊"));
            QCOMPARE(row[2].toDouble(), 1.5);
            QCOMPARE(row[3].toDouble(), 8.5);
            QCOMPARE(row[4].toDouble(), 24.0);
            QCOMPARE(row[5].toString(), QStringLiteral("PCS"));
            QCOMPARE(row[6].toDouble(), 1.0);
            QCOMPARE(row[7].toString(), QStringLiteral("0000000002"));
        } else {
            // Without a write, the line keeps its quantity of 20.
            QCOMPARE(row[6].toDouble(), 20.0);
        }
        if (closed) {
            QCOMPARE(session().callmode, 0);
            // A closed browser sets the callmode back to 0 and leaves the shared customer dataset
            // closed.
            QVERIFY(!frdm->Aqcustomer->active());
        }
    }
};

// The moc include is needed because this .cpp declares Q_OBJECT classes, MailCatcher and
// TestCustomers.
QTEST_MAIN(TestCustomers)
#include "test_customers.moc"
