// Operator maintenance: who may add, delete and change passwords, the checks
// of the add and password forms, and their keys (Enter through the boxes and
// on "保存", Enter on a row of the list).
#include "shellfixture.h"

#include "admin/operators.h"
#include "shell/listwindowbase.h"
#include "shell/functions.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace sl;
using namespace sl::test;

namespace {

// Moves the operator table's cursor to the row whose bh matches, then checks that the list's grid
// shows that same row. It returns false if the number is missing or if the grid's current row
// differs from the dataset's record number. Callers wrap it in QVERIFY, so a test stops before
// clicking on the wrong row.
bool selectOperator(Tfropcrl &list, const QString &bh)
{
    Dataset *t = frdm->ATopcrl;
    if (!t->locate("bh", bh)) return false;
    return list.grid()->currentIndex().row() == t->recNo();
}

// Reads the saved pw column straight from the connection rather than from the dataset or a form,
// so tests compare what was written to opcrl.
QString storedPassword(const QString &bh)
{
    return frdm->ADOCon->scalar("select pw from opcrl where bh=:p1", {{"p1", bh}}).toString();
}

} // namespace

// Each test slot builds its own ShellFixture, so the operator table, the session and the captured
// message boxes start fresh for every data row. Each `_data` slot feeds the slot of the same name,
// following Qt Test's naming rule.
class TestOperators : public QObject {
    Q_OBJECT
private slots:
    void addForm_data();
    void addForm();
    void passwordBoxesTakeDigitsOnly();
    void addAndDeleteNeedAdministrator();
    void deleteOperator_data();
    void deleteOperator();
    void changePassword_data();
    void changePassword();
    void listOpensFromMenuWithoutDisablingMain();
    void enterThroughTheForm_data();
    void enterThroughTheForm();
    void enterOnARow_data();
    void enterOnARow();
};

void TestOperators::addForm_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    // An empty message means the save must succeed. A failed row names the box that must end up
    // empty: Edit1 for password faults, Edit3 for number or name faults.
    QTest::addColumn<QString>("message");     // empty: added
    QTest::addColumn<QString>("cleared");     // the box cleared and focused
    // The name is padded with spaces, and the success branch expects "王芳" in the table, so saving
    // stores the name without them.
    QTest::newRow("added") << "912" << " 王芳 " << "1234" << "1234" << "" << "";
    QTest::newRow("empty password") << "912" << "王芳" << "" << "" << "密码输入不合法!" << "Edit1";
    // Two spaces fail the same way as an empty box, so whitespace alone is not accepted as a
    // password.
    QTest::newRow("blank password") << "912" << "王芳" << "  " << "  " << "密码输入不合法!" << "Edit1";
    QTest::newRow("passwords differ") << "912" << "王芳" << "1234" << "1235" << "密码输入不合法!" << "Edit1";
    QTest::newRow("empty repetition") << "912" << "王芳" << "1234" << "" << "密码输入不合法!" << "Edit1";
    QTest::newRow("empty number") << "" << "王芳" << "1234" << "1234" << "编号或姓名为空,请重新输入!" << "Edit3";
    QTest::newRow("blank name") << "912" << "   " << "1234" << "1234" << "编号或姓名为空,请重新输入!" << "Edit3";
    // 999 is the operator that addForm logs in with, so this number is already in opcrl when the
    // save is tried.
    QTest::newRow("existing number") << "999" << "王芳" << "1234" << "1234" << "该编号已存在,请重新输入编号!" << "Edit3";
}

void TestOperators::addForm()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    QFETCH(QString, cleared);
    ShellFixture fx;
    fx.login("999");
    Tfropcrl list;
    // addClick returns whether the add form opened. While the form is shown the list stays
    // disabled.
    QVERIFY(list.addClick());
    TFropadd *add = list.addForm();
    QVERIFY(add->isVisible());
    QVERIFY(!list.isEnabled());
    add->numberBox()->setText(number);
    add->nameBox()->setText(name);
    add->passwordBox()->setText(password);
    add->repeatBox()->setText(repeat);
    // The count is taken just before saving, so each case checks for exactly one new row or none.
    const int before = fx.count("select count(*) from opcrl");
    // saveClick's result says whether a row was written, so it must be true exactly when no
    // message is expected.
    QCOMPARE(add->saveClick(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(fx.msgs.shown().isEmpty());
        QCOMPARE(fx.count("select count(*) from opcrl"), before + 1);
        const ResultSet rs = frdm->ADOCon->query("select xm, pw from opcrl where bh='912'");
        QCOMPARE(rs.rows[0][0].toString(), QStringLiteral("王芳"));
        // A salted hash, never the password itself.
        const QString pw = rs.rows[0][1].toString();
        // The stored value must look like a hash, must not contain the typed digits, and must
        // still verify against them.
        QVERIFY(isPasswordHash(pw));
        QVERIFY(!pw.contains("1234"));
        QVERIFY(verifyPassword("1234", pw));
        QVERIFY(!add->isVisible());
        QVERIFY(list.isEnabled());   // the list is handed back
        return;
    }
    QCOMPARE(fx.msgs.texts(), QStringList{message});
    QCOMPARE(fx.count("select count(*) from opcrl"), before);
    // The box is looked up by the object name from the data row, and a rejected save must have
    // emptied it.
    QVERIFY(add->findChild<QLineEdit *>(cleared)->text().isEmpty());
    QVERIFY(add->isVisible());
    // A rejected save leaves the dataset in Browse, not in insert or edit, so no half-written
    // record remains.
    QCOMPARE(frdm->ATopcrl->state(), Dataset::State::Browse);
    // After a failed save the form stays open; rejecting it is what re-enables the list.
    add->reject();
    QVERIFY(list.isEnabled());
}

void TestOperators::passwordBoxesTakeDigitsOnly()
{
    ShellFixture fx;
    TFropadd add;
    Tfropedit edit;
    // The add form's number and both password boxes, and the edit form's two password boxes, each
    // get the same mixed input.
    for (QLineEdit *box : {add.numberBox(), add.passwordBox(), add.repeatBox(), edit.passwordBox(), edit.repeatBox()}) {
        QTest::keyClicks(box, "a1b2c3d4e5f6g7");
        // Only the digits "1234567" survive, cut to the box's maxLength. With a maxLength of 6,
        // for example, the box holds "123456".
        QCOMPARE(box->text(), QStringLiteral("1234567").left(box->maxLength()));
    }
    // The password box holds at most six characters and masks what is typed.
    QCOMPARE(add.passwordBox()->maxLength(), 6);
    QCOMPARE(add.passwordBox()->echoMode(), QLineEdit::Password);
    // The name box has no digit filter: letters, a space and a digit pass through unchanged.
    QTest::keyClicks(add.nameBox(), "Wang 1");
    QCOMPARE(add.nameBox()->text(), QStringLiteral("Wang 1"));
}

void TestOperators::addAndDeleteNeedAdministrator()
{
    ShellFixture fx;
    // Operator 912 is added and logged in. Both add and delete are then refused, each with its own
    // message.
    fx.addOperator("912", "王芳", "1234");
    fx.login("912");
    Tfropcrl list;
    QVERIFY(!list.addClick());
    // The refused add form exists but is never shown.
    QVERIFY(!list.addForm()->isVisible());
    QVERIFY(selectOperator(list, "912"));
    QVERIFY(!list.deleteClick());
    QCOMPARE(fx.msgs.texts(), QStringList({"该用户无权增加操作员！", "该用户无权删除操作员！"}));
    // Nothing was removed: 912 and the operator already present remain.
    QCOMPARE(fx.count("select count(*) from opcrl"), 2);
}

void TestOperators::deleteOperator_data()
{
    QTest::addColumn<QString>("row");
    // A value of -1 means no confirmation box is expected, so no answer is queued.
    QTest::addColumn<int>("answer");   // -1 no question expected
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    // The administrator's row is refused before any question is asked.
    QTest::newRow("administrator row") << "999" << -1 << QStringList{"不能删除管理员用户！"} << false;
    QTest::newRow("confirmed") << "912" << int(MsgResult::Ok) << QStringList{"确实要删除该操作员吗?"} << true;
    QTest::newRow("cancelled") << "912" << int(MsgResult::Cancel) << QStringList{"确实要删除该操作员吗?"} << false;
}

void TestOperators::deleteOperator()
{
    QFETCH(QString, row);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    ShellFixture fx;
    fx.addOperator("912", "王芳", "1234");
    // configo rows for both numbers let the test check two things. Deleting 912 also removes its
    // configo row, and 999's rows are never touched.
    frdm->ADOCon->exec("insert into configo (bh) values ('912')");
    frdm->ADOCon->exec("insert into configo (bh) values ('999')");
    fx.login("999");
    Tfropcrl list;
    QVERIFY(selectOperator(list, row));
    // The queued answer is what the next intercepted question box returns.
    if (answer >= 0) fx.msgs.answer(MsgResult(answer));
    QCOMPARE(list.deleteClick(), deleted);
    QCOMPARE(fx.msgs.texts(), messages);
    // The confirmation box must carry the title "提示！".
    if (answer >= 0) QCOMPARE(fx.msgs.shown().last().title, QStringLiteral("提示！"));
    QCOMPARE(fx.count("select count(*) from opcrl where bh='912'"), deleted ? 0 : 1);
    QCOMPARE(fx.count("select count(*) from configo where bh='912'"), deleted ? 0 : 1);
    QCOMPARE(fx.count("select count(*) from configo where bh='999'"), 1);
    QCOMPARE(fx.count("select count(*) from opcrl where bh='999'"), 1);
}

void TestOperators::changePassword_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("changed");
    // The name is padded with spaces. On success the session's name must become the trimmed "王小芳".
    QTest::newRow("own password") << "912" << " 王小芳 " << "4321" << "4321" << QStringList{} << true;
    // Selecting 999 while logged in as 912 refuses to open the form, so the three box columns are
    // never used.
    QTest::newRow("another operator's") << "999" << "" << "" << "" << QStringList{"不能修改他人密码！"} << false;
    QTest::newRow("empty name") << "912" << "  " << "4321" << "4321" << QStringList{"操作员姓名不能为空!"} << false;
    QTest::newRow("passwords differ") << "912" << "王芳" << "4321" << "4322" << QStringList{"密码输入不合法!"} << false;
    QTest::newRow("empty password") << "912" << "王芳" << "" << "" << QStringList{"密码输入不合法!"} << false;
}

void TestOperators::changePassword()
{
    QFETCH(QString, row);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QStringList, messages);
    QFETCH(bool, changed);
    ShellFixture fx;
    fx.addOperator("912", "王芳", "1234");
    // The login password ends in a space, and after a change session().oppassword must still hold
    // exactly that string.
    fx.login("912", "1234 ");
    // opname is set by hand so the failing cases can check that it stays unchanged.
    session().opname = "王芳";
    const QString before = storedPassword("912");
    Tfropcrl list;
    QVERIFY(selectOperator(list, row));
    // changePasswordClick opens the edit form only for the logged-in operator's own row.
    const bool opened = list.changePasswordClick();
    QCOMPARE(opened, row == "912");
    if (opened) {
        Tfropedit *edit = list.editForm();
        QVERIFY(edit->isVisible());
        // The form opens with the current name filled in and both password boxes empty.
        QCOMPARE(edit->nameBox()->text(), QStringLiteral("王芳"));
        QVERIFY(edit->passwordBox()->text().isEmpty());
        edit->nameBox()->setText(name);
        edit->passwordBox()->setText(password);
        edit->repeatBox()->setText(repeat);
        QCOMPARE(edit->saveClick(), changed);
        // A failed save keeps the form open; reject closes it and hands the list back.
        if (!changed) edit->reject();
        QVERIFY(list.isEnabled());
    }
    QCOMPARE(fx.msgs.texts(), messages);
    const QString after = storedPassword("912");
    // A successful change gives a different stored string, while every refusal leaves the old one
    // as it was.
    QCOMPARE(after != before, changed);
    if (changed) {
        QVERIFY(verifyPassword("4321", after));
        QCOMPARE(session().opname, QStringLiteral("王小芳"));
        // Later prompts still compare with the password typed at login.
        QCOMPARE(session().oppassword, QStringLiteral("1234 "));
    } else {
        QCOMPARE(session().opname, QStringLiteral("王芳"));
    }
    // Whatever the outcome, the operator dataset must end back in Browse.
    QCOMPARE(frdm->ATopcrl->state(), Dataset::State::Browse);
}

void TestOperators::listOpensFromMenuWithoutDisablingMain()
{
    ShellFixture fx;
    // Registering the admin functions is what lets runFunction find "M11".
    registerAdminFunctions();
    fx.login("812");
    QWidget main;
    QVERIFY(runFunction("M11", &main));
    // The search starts from the last top-level widget, and the loop then keeps the last Tfropcrl
    // among them. list is therefore null only when no such window exists.
    auto *list = qobject_cast<Tfropcrl *>(QApplication::topLevelWidgets().last());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<Tfropcrl *>(w)) list = l;
    QVERIFY(list);
    // The list opens as a parentless window, so the main window is never disabled.
    QVERIFY(main.isEnabled());
    QVERIFY(list->parentWidget() == nullptr);
    // It fills the work area as a maximised window (title bar and all).
    QVERIFY(list->windowState() & Qt::WindowMaximized);
    QCOMPARE(list->grid()->model()->rowCount(), 1);
    list->close();   // frees itself and closes the table
    // Closing the list must also close its table, leaving ATopcrl inactive.
    QVERIFY(!frdm->ATopcrl->active());
    QVERIFY(main.isEnabled());
}

void TestOperators::enterThroughTheForm_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QStringList>("typed");   // into the boxes from the first focused one
    QTest::addColumn<QString>("number");
    // The add form starts on the number box and takes number, name, password and repetition. The
    // password form starts on the password box, so it takes only two entries.
    QTest::newRow("add form") << true << QStringList{"101", "Clerk", "4321", "4321"} << "101";
    QTest::newRow("password form") << false << QStringList{"4321", "4321"} << "912";
}

// Typed as a user would: Enter from box to box ends on "保存", and Enter
// there saves.
void TestOperators::enterThroughTheForm()
{
    QFETCH(bool, adding);
    QFETCH(QStringList, typed);
    QFETCH(QString, number);
    ShellFixture fx;
    fx.addOperator("912", "王芳", "1234");
    // Adding needs administrator 999, while changing 912's password needs 912 logged in.
    fx.login(adding ? "999" : "912", "1234");
    Tfropcrl list;
    list.show();
    QVERIFY(selectOperator(list, "912"));
    QVERIFY(adding ? list.addClick() : list.changePasswordClick());
    // Both forms share OperatorForm, so the same key walk drives either one.
    OperatorForm *form = adding ? static_cast<OperatorForm *>(list.addForm()) : list.editForm();
    // Waiting until the form is active ensures focusWidget points into it and not into the list.
    QVERIFY(QTest::qWaitForWindowActive(form));
    for (const QString &t : typed) {
        // Keys go to whatever has focus, so each Return must move focus to the next box for the
        // walk to work.
        QTest::keyClicks(QApplication::focusWidget(), t);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(fx.msgs.shown().isEmpty());
    QVERIFY(!form->isVisible());
    // number is the operator whose password was just set: the new 101, or 912.
    QVERIFY(verifyPassword("4321", storedPassword(number)));
    QVERIFY(list.isEnabled());
}

void TestOperators::enterOnARow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("formShown");
    QTest::newRow("own row") << "912" << true;
    QTest::newRow("another's row") << "999" << false;
}

// Enter on a row does what a double-click does: "修改密码".
void TestOperators::enterOnARow()
{
    QFETCH(QString, row);
    QFETCH(bool, formShown);
    ShellFixture fx;
    fx.addOperator("912", "王芳", "1234");
    fx.login("912", "1234");
    Tfropcrl list;
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(selectOperator(list, row));
    // The grid must hold focus for the Return key to reach it.
    list.grid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(list.editForm()->isVisible(), formShown);
    // On another operator's row the refusal message appears and the form stays hidden.
    QCOMPARE(fx.msgs.texts(), formShown ? QStringList{} : QStringList{"不能修改他人密码！"});
    list.editForm()->reject();
}

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
