// The employee list and editor: search, the checks before saving, deleting
// with the password only, and the picker of a document's person in charge.
#include "partnerfixture.h"

#include "partners/employee.h"
#include "partners/employeeedit.h"
#include "partners/partners.h"
#include "partners/pickertargets.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

using namespace sl;
using namespace sl::test;

namespace {

// Collects every name the employee list hands to a document editor, in order, so the pick test can
// compare what arrived with what it expects.
struct DocumentEditorStub : EmployeePickTarget {
    QStringList taken;
    void takeEmployeeName(const QString &name) override { taken << name; }
};

} // namespace

class TestEmployees : public PartnerTest {
    Q_OBJECT

    void fill()
    {
        // The trailing blanks on this name let the pick test check that the name reaches the
        // document editor without them.
        f->addEmployee("000001", "000001", "张伟  ", "0754-1111");
        f->addEmployee("000002", "000002", "王芳", "0754-2222");
        // Internal number 000003 carries code 000013. A search on code "1" therefore finds 000013,
        // and after 000001 is deleted that is the only match.
        f->addEmployee("000003", "000013", "李娜", "0754-3333");
        // Only 000002 gets a contact, so the contact search has exactly one row to find.
        f->exec("update employee set persondeal='陈静' where intno='000002'");
    }
    // Opens the employee editor from this list. When adding is true the editor starts on a new
    // employee.
    Tfremployeeedit *openEditor(TFremployee *list, bool adding) { return f->openEditor<Tfremployeeedit>(list, adding); }

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // 000001 was deleted after the list opened: a search no longer finds it.
        QTest::newRow("code") << "编号" << "1" << QStringList{"000013"};
        // The ids are codes, not internal numbers, and they are expected in code order.
        QTest::newRow("name") << "姓名" << "王" << QStringList{"000002"};
        QTest::newRow("typed contact column") << "联系人" << "陈" << QStringList{"000002"};
        QTest::newRow("empty box: all") << "电话" << "" << QStringList{"000002", "000013"};
        // An empty chooser text names no column, so no search runs. The list keeps its first load,
        // and the deleted 000001 still shows.
        QTest::newRow("empty item: no search") << "" << "王" << QStringList{"000001", "000002", "000013"};
    }
    void search()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        fill();
        TFremployee *list = openEmployeeList(nullptr);
        // Until the first search the list shows what its opener loaded.
        QCOMPARE(list->dataset()->recordCount(), 3);
        // The delete goes straight to the table after the list is loaded. Only a fresh read can
        // drop 000001, which is how each row tells a search that ran from one that did not.
        f->exec("delete from employee where intno='000001'");
        // setEditText puts the text into the chooser as if typed. It need not match any item,
        // which is how the empty row is made.
        list->chooser()->setEditText(chooser);
        list->searchBox()->setText(text);
        list->findClick();
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), ids);
        // Searching leaves the StatusCount label hidden on the employee list.
        QVERIFY(list->findChild<QWidget *>("StatusCount")->isHidden());
    }

    void editorProposes000001()
    {
        TFremployee *list = openEmployeeList(nullptr);
        Tfremployeeedit *e = openEditor(list, true);
        // With no employees stored, the new employee's code box starts at 000001.
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000001"));
        QVERIFY(e->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void saveChecks_data()
    {
        PartnerFixture::saveCheckColumns();
        const QList<MsgResult> none, ok{MsgResult::Ok}, cancel{MsgResult::Cancel};
        QTest::newRow("new: empty code") << true << "" << "周杰" << none << "编号不能为空!" << false;
        QTest::newRow("new: code exists") << true << "000013" << "周杰" << none << "该编号已存在,不能再录入！ " << false;
        QTest::newRow("new: name exists") << true << "000020" << "王芳" << none << "该名称已存在,不能再录入！ " << false;
        QTest::newRow("new: saved") << true << "000020" << "周杰" << none << "数据保存完毕！ " << true;
        QTest::newRow("change: another's code") << false << "000013" << "王芳" << none << "该编号已存在,不能再录入！ "
                                                << false;
        QTest::newRow("change: own name asks, cancel")
            << false << "000002" << "王芳" << cancel << "该名称已存在,是否要保存这次修改?" << false;
        QTest::newRow("change: own name asks, ok") << false << "000002" << "王芳" << ok << "数据保存完毕！ " << true;
    }
    void saveChecks()
    {
        QFETCH(bool, adding);
        QFETCH(bool, saved);
        fill();
        // The check starts from the row with internal number 000002. The fixture's saveCheck is
        // given the Edit7 box, the addr column and a value for it.
        f->saveCheck<Tfremployeeedit>(openEmployeeList(nullptr), "000002", "Edit7", "addr", "汕头市金平区");
        // Returns when saveCheck has already failed, so the database check below does not add a
        // second report of the same failure.
        if (QTest::currentTestFailed()) return;
        // A new employee saved under code 000020 gets internal number 000004, the next after the
        // three filled rows, whatever code was typed.
        if (saved && adding) QCOMPARE(f->scalar("select intno from employee where id='000020'").toString(), QStringLiteral("000004"));
    }

    void deleteAsksOnlyThePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("left");
        // No confirmation answer is queued in either row. A delete that asked anything besides the
        // password would change the message count.
        QTest::newRow("wrong password") << "12" << QStringList{"000001", "000002", "000003"};
        QTest::newRow("deleted at once") << "123" << QStringList{"000001", "000003"};
    }
    void deleteAsksOnlyThePassword()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, left);
        fill();
        TFremployee *list = openEmployeeList(nullptr);
        QVERIFY(list->dataset()->locate("intno", "000002"));
        // The answer is queued before the trigger because the prompt is shown during the delete
        // action itself.
        f->msgs.answerPrompt(password);
        list->action("ToolButtonDelete")->trigger();
        QCOMPARE(f->column("select intno from employee order by intno"), left);
        // The accepted password shows only the prompt. A wrong one adds one error message to it.
        QCOMPARE(f->msgs.texts().size(), password == "123" ? 1 : 2); // the prompt, and the error
    }

    void pick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("closed");
        // Mode 0 is the list opened from the menu: 选中 hands over nothing and the list stays open.
        // The other modes open the picker, which hands over the name and closes.
        QTest::newRow("menu: nothing") << 0 << QStringList{} << false;
        QTest::newRow("shipment: name without blanks") << 1 << QStringList{"张伟"} << true;
        QTest::newRow("quotation") << 3 << QStringList{"张伟"} << true;
        QTest::newRow("order") << 10 << QStringList{"张伟"} << true;
    }
    void pick()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, taken);
        QFETCH(bool, closed);
        fill();
        DocumentEditorStub editor;
        // Registers the stub as the pick target for the row's mode, for as long as the test runs.
        ScopedPickTarget<EmployeePickTarget> target(mode, &editor);
        // A QPointer turns null when the picker closes and is deleted, so the test can tell a
        // closed list from an open one without touching freed memory.
        QPointer<TFremployee> list = mode ? openEmployeePicker(nullptr, mode) : openEmployeeList(nullptr);
        QVERIFY(list->dataset()->locate("intno", "000001"));
        list->action("ToolButtonPick")->trigger();
        // Lets deferred deletions and queued events run, so the close from picking has happened
        // before the checks.
        PartnerFixture::flush();
        QCOMPARE(editor.taken, taken);
        QCOMPARE(list.isNull(), closed);
        // A picker that closes puts callmode back to 0. A list that stays open leaves the mode as
        // it was.
        QCOMPARE(session().callmode, closed ? 0 : mode);
        // Picking never opens the employee editor, in any mode.
        QVERIFY(!PartnerFixture::window<Tfremployeeedit>());
    }

    void printIsDisabled()
    {
        TFremployee *list = openEmployeeList(nullptr);
        QVERIFY(!list->action("ToolButtonPrint")->isEnabled());
    }
};

QTEST_MAIN(TestEmployees)
#include "test_employees.moc"
