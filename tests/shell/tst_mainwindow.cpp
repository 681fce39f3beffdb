// The main window with a real database: start-up order, login (and its keys),
// rights, change of operator, the reminders, the navigator over the
// background picture, the backup at exit and the error report.
#include "shellfixture.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/formats.h"
#include "shell/errorreport.h"
#include "shell/frpassword.h"
#include "shell/functions.h"
#include "shell/mainwindow.h"
#include "shell/navigator.h"
#include "shell/reminders.h"
#include "shell/shellactions.h"
#include "shell/shellconfig.h"
#include "shell/smallwindows.h"
#include "support/enginefaults.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QToolBar>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace sl;
using namespace sl::test;

namespace {

// The main window with its modal windows replaced by records.
class RecordingMain : public Tfrmain {
public:
    // The names of the windows that would have opened, in the order they were asked for.
    QStringList events;
    // Decides the login result; by default it accepts and leaves the session as it is.
    std::function<bool()> login = [] { return true; };
    using Tfrmain::Tfrmain;

protected:
    // Records the login and then follows the real path: afterLogin runs only when the login is
    // accepted, and a refusal returns false.
    bool runLogin() override
    {
        events << "login";
        if (!login()) return false;
        afterLogin();
        return true;
    }
    void showSplash() override { events << "splash"; }
    void showStartWindow() override { events << "start"; }
};

// The main window on the screen without its start-up (no connection, no
// login): for what the window looks like.
class QuietMain : public Tfrmain {
public:
    using Tfrmain::Tfrmain;

protected:
    // Calls QMainWindow's handler directly and skips Tfrmain's, so showing this window starts
    // nothing.
    void showEvent(QShowEvent *e) override { QMainWindow::showEvent(e); }
};

// Rebuilds a table without some of its columns (a database of an older
// release).
void dropColumns(const QString &table, const QStringList &columns)
{
    Database *db = frdm->ADOCon;
    // Column names are compared without regard to case; every column not listed is kept.
    QStringList keep;
    for (const QString &c : db->tableColumns(table))
        if (!columns.contains(c, Qt::CaseInsensitive)) keep << c;
    // Copies the kept columns into a new table, drops the original and gives the copy the old
    // name; native SQL is used for these table changes.
    db->execNative(QStringLiteral("CREATE TABLE old_%1 AS SELECT %2 FROM %1").arg(table, keep.join(',')));
    db->execNative(QStringLiteral("DROP TABLE %1").arg(table));
    db->execNative(QStringLiteral("ALTER TABLE old_%1 RENAME TO %1").arg(table));
}

void addOrder(const QString &intno, int daysFromToday, bool awake)
{
    // The delivery date is midnight of today plus daysFromToday, so -3 gives three days ago at
    // 00:00.
    frdm->ADOCon->exec(QStringLiteral("insert into planlist (intno, outdate, awake) values (:p1, :p2, :p3)"),
                       {{"p1", intno}, {"p2", QDateTime(QDate::currentDate().addDays(daysFromToday), QTime(0, 0))},
                        {"p3", awake}});
}

void setConfig(const QString &assignments)
{
    // assignments is appended to the statement as it stands, so callers pass complete column=value
    // SQL.
    frdm->ADOCon->exec(QStringLiteral("update config set ") + assignments);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startUpOrder();
    void startWindows_data();
    void startWindows();
    void loginCases_data();
    void loginCases();
    void loginKeys_data();
    void loginKeys();
    void enterOnAFocusedLoginButton_data();
    void enterOnAFocusedLoginButton();
    void navigatorCoversTheBackground();
    void loginReplacesOlderHash_data();
    void loginReplacesOlderHash();
    void presetPasswordOnlyWhileUnchanged();
    void rightsMessages_data();
    void rightsMessages();
    void changeOperatorRefusedWhileFunctionOpen();
    void dueOrders_data();
    void dueOrders();
    void dueReminderNeedsTradingRight();
    void flaggedOrderList();
    void startAndSplashChoicesAreStored();
    void backgroundPicture_data();
    void backgroundPicture();
    void hiddenEntryRevealed();
    void exitBackup();
    void exitBackupCopiesWhenCompactionFails();
    void exitAsksAndEndsProgram();
    void errorReport_data();
    void errorReport();
    void silentAbortIsNotReported();
    void reportFailureFallsBackToPlainBox();
};

void TestMainWindow::init()
{
    // Removes what earlier tests registered, including the order list opener, and then registers
    // the shell's own functions again.
    for (const char *c : {"M21", "M22", "M23", "M31", "M42", "DBCOPY"}) unregisterFunction(QString::fromLatin1(c));
    registerOrderListOpener(nullptr);
    registerShellFunctions();
}

void TestMainWindow::startUpOrder()
{
    ShellFixture fx;
    // Makes the database look like one from an older release by removing columns from config and
    // planlist.
    dropColumns("config", {"flashbj", "startbj", "upbj", "downbj"});
    dropColumns("planlist", {"awake"});
    setConfig("imename=' 拼音 ', bcszbj='T', dateformat='yy-mm-dd'");
    // Disconnected, so firstShow has to connect to the database and upgrade it itself.
    fx.dm->disconnectDatabase();

    RecordingMain w;
    bool seenAtLogin = false;
    w.login = [&] {
        seenAtLogin = true;
        Database *db = frdm->ADOCon;
        // Steps 1 and 2 ran before the login, steps 4 and 5 not yet.
        [&] {
            QVERIFY(db->hasColumn("config", "flashbj"));
            QVERIFY(db->hasColumn("config", "startbj"));
            QVERIFY(!db->hasColumn("planlist", "awake"));
            QVERIFY(!db->hasColumn("config", "upbj"));
            QVERIFY(frdm->ATcompany->active());
            // The program's own date format is set before the login.
            QCOMPARE(shortDateFormat(), QStringLiteral("yyyy-mm-dd"));
        }();
        session().opno = "999";
        session().opname = "系统管理员";
        return true;
    };
    QVERIFY(w.firstShow());
    QVERIFY(seenAtLogin);
    // The upgraded old database shows the splash (flashbj true by upgrade).
    QCOMPARE(w.events, QStringList({"splash", "login"}));
    // The steps after the login put back the columns that are still missing.
    QVERIFY(frdm->ADOCon->hasColumn("planlist", "awake"));
    QVERIFY(frdm->ADOCon->hasColumn("config", "downbj"));
    // Settings applied after the login.
    QCOMPARE(session().imename, QStringLiteral("拼音"));
    QCOMPARE(session().barcodeflag, QStringLiteral("T"));
    QCOMPARE(shortDateFormat(), QStringLiteral("yy-mm-dd"));
    QCOMPARE(session().firstshow, QStringLiteral("T"));
    QCOMPARE(w.windowTitle(), QStringLiteral("晟澜玩具贸易管理(V2010)-操作员:系统管理员"));
    QCOMPARE(w.currentCategory(), 0);
}

void TestMainWindow::startWindows_data()
{
    QTest::addColumn<bool>("flashbj");
    QTest::addColumn<bool>("startbj");
    QTest::addColumn<QStringList>("events");
    // startbj true leaves the start window out; flashbj true shows the splash before the login.
    QTest::newRow("no splash, no start window") << false << true << QStringList{"login"};
    QTest::newRow("splash only") << true << true << QStringList{"splash", "login"};
    QTest::newRow("start window after the login") << false << false << QStringList{"login", "start"};
}

void TestMainWindow::startWindows()
{
    QFETCH(bool, flashbj);
    QFETCH(bool, startbj);
    QFETCH(QStringList, events);
    ShellFixture fx;
    // Writes both flags as the SQL literals true and false.
    setConfig(QStringLiteral("flashbj=%1, startbj=%2").arg(flashbj ? "true" : "false", startbj ? "true" : "false"));
    RecordingMain w;
    w.login = [] {
        session().opno = "999";
        return true;
    };
    QVERIFY(w.firstShow());
    // The start window, when there is one, opens at the first activation and not in firstShow.
    w.firstActivation();
    w.firstActivation();   // later activations do nothing
    QCOMPARE(w.events, events);
    QCOMPARE(session().firstshow, QStringLiteral("F"));
    QVERIFY(fx.msgs.shown().isEmpty());   // no order due: no reminder
}

void TestMainWindow::loginCases_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("documents");   // menu "&C 查录单据" and its buttons
    // The administrator's password here is the preset one taken from SLTRADES_PRESET_PASSWORD.
    QTest::newRow("administrator") << "999" << "888888" << true << true;
    QTest::newRow("unknown number") << "123" << "888888" << false << false;
    QTest::newRow("wrong password") << "999" << "888887" << false << false;
    // Blanks around the password are ignored when it is checked, but the session keeps the text
    // exactly as typed.
    QTest::newRow("trailing blank is ignored") << "912" << "1234 " << true << true;
    QTest::newRow("blanks before are ignored") << "912" << " 1234" << true << true;
    // In these rows the operators whose number starts with 9, and the administrator, get the
    // document menu; 812 and 101 do not.
    QTest::newRow("9xx operator") << "912" << "1234" << true << true;
    QTest::newRow("other operator") << "812" << "5678" << true << false;
    QTest::newRow("operator 101") << "101" << "2468" << true << false;
}

void TestMainWindow::loginCases()
{
    QFETCH(QString, number);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(bool, documents);
    // Set before the fixture and the dialog are created, since the dialog reads it when it is
    // built.
    qputenv("SLTRADES_PRESET_PASSWORD", "888888");
    ShellFixture fx;
    fx.addOperator("912", "业务员", "1234");
    fx.addOperator("812", "文员", "5678");
    fx.addOperator("101", "跟单员", "2468");
    frdm->ATcompany->open();
    QuietMain w;
    TFrpassword dlg(&w);
    // The number list holds every operator.
    QCOMPARE(dlg.numberBox()->count(), 4);
    // Three operators are added, plus the one a new database already holds.
    QCOMPARE(dlg.numberBox()->currentText(), QStringLiteral("999"));
    dlg.numberBox()->setEditText(number);
    dlg.passwordBox()->setText(password);
    // okClick returns whether the login was accepted.
    QCOMPARE(dlg.okClick(), accepted);
    // A refused login shows a warning, ends the program once through the recorded handler,
    // releases the database and leaves no operator in the session.
    if (!accepted) {
        QCOMPARE(fx.msgs.texts(), QStringList{"密码错误,非法用户！"});
        QCOMPARE(fx.msgs.shown().last().icon, MsgIcon::Warning);
        QCOMPARE(fx.terminated, 1);
        QVERIFY(!frdm->connected());
        QVERIFY(session().opno.isEmpty());
        return;
    }
    QCOMPARE(fx.terminated, 0);
    QVERIFY(fx.msgs.shown().isEmpty());
    QCOMPARE(session().opno, number);
    QCOMPARE(session().oppassword, password);   // as typed, blanks included
    // The file was released and taken again: the company dataset is open.
    QVERIFY(frdm->connected());
    QVERIFY(frdm->ATcompany->active());
    // Applies the logged-in operator's rights to the menus and toolbar buttons.
    w.afterLogin();
    // As the toolbar lays the buttons out on the screen.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.documentsMenu()->isEnabled(), documents);
    for (const char *c : {"报价单", "订货单", "出货单", "销售分析"})
        QCOMPARE(w.toolButton(QString::fromUtf8(c))->isVisible(), documents);
    for (const char *c : {"样品资料", "厂家资料", "客户资料"}) QVERIFY(w.toolButton(QString::fromUtf8(c))->isVisible());
    QVERIFY(w.windowTitle().startsWith("晟澜玩具贸易管理(V2010)-操作员:"));
    qunsetenv("SLTRADES_PRESET_PASSWORD");
}

void TestMainWindow::loginKeys_data()
{
    QTest::addColumn<QString>("how");      // how the number is given
    QTest::addColumn<QString>("keys");     // typed into the number box
    QTest::addColumn<QString>("number");   // the number box afterwards
    QTest::newRow("typed") << "typed" << "101" << "101";
    // Typing 10 is completed from the list to 101.
    QTest::newRow("completed from the list") << "typed" << "10" << "101";
    QTest::newRow("chosen in the drop-down list") << "list" << "" << "101";
}

// Real key presses, as the keyboard gives them to the focused box: Enter in
// the number box moves to the password, Enter there logs in.
void TestMainWindow::loginKeys()
{
    QFETCH(QString, how);
    QFETCH(QString, keys);
    QFETCH(QString, number);
    ShellFixture fx;
    fx.addOperator("101", "跟单员", "2468");
    frdm->ATcompany->open();
    TFrpassword dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QComboBox *box = dlg.numberBox();
    // Tab focus, as when the user tabs into the box.
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    if (how == QLatin1String("list")) {
        box->showPopup();
        QAbstractItemView *list = box->view();
        QVERIFY(list->isVisible());
        // Picks the row by its text and confirms it with Return inside the open popup list.
        list->setCurrentIndex(list->model()->index(box->findText(number), 0));
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // Selects any existing text, so the keys typed next replace it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Return in the number box moved the focus to the password box and left the dialog open.
    QCOMPARE(QApplication::focusWidget(), dlg.passwordBox());
    QCOMPARE(box->currentText(), number);
    QVERIFY(dlg.isVisible());
    dlg.passwordBox()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "2468");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(session().opno, number);
    QCOMPARE(fx.terminated, 0);
}

void TestMainWindow::enterOnAFocusedLoginButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");
    // Return on the focused button acts as that button: the first accepts with the preset
    // password, the second cancels and ends the program once.
    QTest::newRow("确定") << "Button1" << true;
    QTest::newRow("取消") << "Button2" << false;
}

void TestMainWindow::enterOnAFocusedLoginButton()
{
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    qputenv("SLTRADES_PRESET_PASSWORD", "888888");
    ShellFixture fx;
    frdm->ATcompany->open();
    TFrpassword dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.findChild<QPushButton *>(button)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(fx.terminated, accepted ? 0 : 1);
    QCOMPARE(session().opno, accepted ? QStringLiteral("999") : QString());
    qunsetenv("SLTRADES_PRESET_PASSWORD");
}

// The navigator is opaque over the background picture; switched off, the
// picture fills the window.
void TestMainWindow::navigatorCoversTheBackground()
{
    ShellFixture fx;
    // A solid red picture, so any red pixel on the window comes from the background.
    const QString file = fx.folder.path() + "red.png";
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    QuietMain w;
    QVERIFY(w.background()->setPicture(file));
    w.resize(812, 609);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *panel8 = w.findChild<QWidget *>("Panel8");
    QVERIFY(panel8);
    // A free spot of the navigator: right of the pictures, above the lines.
    const QPoint spot = panel8->mapTo(&w, QPoint(panel8->width() - 12, panel8->height() / 2));
    // Grabs the whole window on each call, so each check reads what is drawn at that moment.
    const auto colourAt = [&] { return w.grab().toImage().pixelColor(spot); };
    QVERIFY2(colourAt() != QColor(Qt::red), "the picture shows through the navigator");
    w.setNavigatorVisible(false);
    QCOMPARE(colourAt(), QColor(Qt::red));
    // A point near the left edge of the central widget, which is also red once the navigator is
    // hidden.
    const QPoint left = w.centralWidget()->mapTo(&w, QPoint(20, w.centralWidget()->height() / 2));
    QCOMPARE(w.grab().toImage().pixelColor(left), QColor(Qt::red));
}

void TestMainWindow::loginReplacesOlderHash_data()
{
    QTest::addColumn<bool>("fileRefusesUpdate");
    QTest::newRow("hash replaced") << false;
    QTest::newRow("replacing fails, login goes on") << true;
}

// An operator whose row still has an earlier version's PBKDF2 hash logs in;
// the row then holds an Argon2id hash of the same password.
void TestMainWindow::loginReplacesOlderHash()
{
    QFETCH(bool, fileRefusesUpdate);
    ShellFixture fx;
    // "1234", salt b"0123456789abcdef", 1000 iterations, 16-byte key (hashlib.pbkdf2_hmac).
    const QString legacy = QStringLiteral("pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$lthrw4diKhMqjsP6Pb8Utw==");
    // Written straight into the table, so the row holds the hash in its older form.
    frdm->ADOCon->exec("insert into opcrl (bh, xm, pw, rh) values ('912', '业务员', :p1, '')", {{"p1", legacy}});
    // refuseWrites makes UPDATE statements on opcrl fail with "read only", so the new hash cannot
    // be stored.
    if (fileRefusesUpdate)
        refuseWrites(*frdm->ADOCon, QStringLiteral("opcrl"), QStringLiteral("UPDATE"), QStringLiteral("read only"));
    frdm->ATcompany->open();
    Tfrmain w;
    TFrpassword dlg(&w);
    dlg.numberBox()->setEditText("912");
    // The trailing blank is ignored by the check for the older hash, as it is for new ones.
    dlg.passwordBox()->setText("1234 ");
    QVERIFY(dlg.okClick());
    QCOMPARE(fx.terminated, 0);
    QVERIFY(fx.msgs.shown().isEmpty());
    QCOMPARE(session().opno, QStringLiteral("912"));
    const QString pw = frdm->ADOCon->scalar("select pw from opcrl where bh='912'").toString();
    if (fileRefusesUpdate) {
        // The failed update leaves the older hash in place, and the login still succeeds.
        QCOMPARE(pw, legacy);
        return;
    }
    QVERIFY2(pw.startsWith("$argon2id$"), qPrintable(pw));
    QVERIFY(verifyPassword("1234", pw));
    QVERIFY(!verifyPassword("1235", pw));
    // The new hash does not itself call for another rehash.
    QVERIFY(!passwordNeedsRehash(pw));
}

void TestMainWindow::presetPasswordOnlyWhileUnchanged()
{
    qputenv("SLTRADES_PRESET_PASSWORD", "888888");
    ShellFixture fx;
    {
        TFrpassword dlg;
        // While the administrator's password is still the preset one, the box is filled with it,
        // the label names it, and the box is hidden and takes six characters.
        QCOMPARE(dlg.passwordBox()->text(), QStringLiteral("888888"));
        QCOMPARE(dlg.presetLabel()->text(), QStringLiteral("预设密码为888888"));
        QCOMPARE(dlg.passwordBox()->maxLength(), 6);
        QCOMPARE(dlg.passwordBox()->echoMode(), QLineEdit::Password);
    }
    // Once that password has changed, the box is left empty and both the label and Label3 are
    // hidden.
    frdm->ADOCon->exec("update opcrl set pw=:p1 where bh='999'", {{"p1", hashPassword("246810")}});
    {
        TFrpassword dlg;
        QVERIFY(dlg.passwordBox()->text().isEmpty());
        QVERIFY(dlg.presetLabel()->text().isEmpty());
        QVERIFY(!dlg.findChild<QLabel *>("Label3")->isVisibleTo(&dlg));
    }
    qunsetenv("SLTRADES_PRESET_PASSWORD");
}

void TestMainWindow::rightsMessages_data()
{
    QTest::addColumn<QString>("opno");
    QTest::addColumn<QString>("code");       // menu code or navigator picture
    QTest::addColumn<QString>("message");    // empty: opened
    const QString noRight = QStringLiteral("该用户无此权限！");
    const QString noFunction = QStringLiteral("该用户无权使用此功能！");
    QTest::newRow("suppliers, other operator") << "812" << "M21" << noRight;
    QTest::newRow("customers, other operator") << "812" << "M23" << noRight;
    QTest::newRow("suppliers, 9xx operator") << "912" << "M21" << "";
    QTest::newRow("suppliers picture, other operator") << "812" << "IMG232" << noRight;
    QTest::newRow("quotation picture, other operator") << "812" << "IMG322" << noRight;
    QTest::newRow("quotation picture, 9xx operator") << "912" << "IMG322" << "";
    QTest::newRow("backup and restore, 9xx operator") << "912" << "M42" << noFunction;
    QTest::newRow("backup and restore, administrator") << "999" << "M42" << "";
    QTest::newRow("samples, anyone") << "812" << "M22" << "";
    QTest::newRow("reminder list, other operator") << "812" << "M34" << noRight;
    QTest::newRow("sales analysis, other operator") << "812" << "M35" << noRight;
    QTest::newRow("sales analysis, 9xx operator") << "912" << "M35" << "";
}

void TestMainWindow::rightsMessages()
{
    QFETCH(QString, opno);
    QFETCH(QString, code);
    QFETCH(QString, message);
    ShellFixture fx;
    QStringList opened;
    // Each function registered here only records that it was opened, so the messages come from the
    // rights checks alone.
    for (const char *c : {"M21", "M22", "M23", "M31", "M35", "M42"}) {
        const QString cc = QString::fromLatin1(c);
        // Registered without a right of their own: the fixed rights apply.
        registerFunction(cc, Right::None, [&opened, cc](QWidget *) { opened << cc; });
    }
    Tfrmain w;   // a new main window starts with an empty session
    fx.login(opno);
    w.afterLogin();
    // IMG codes are navigator pictures, clicked by emitting their signal; every other code is a
    // menu action.
    if (code.startsWith("IMG")) {
        auto *hot = w.findChild<NavImage *>(code);
        QVERIFY(hot);
        emit hot->clicked();
    } else {
        w.menuAction(code)->trigger();
    }
    // An empty message means the function opened exactly once with no message shown; otherwise
    // exactly that message was shown and nothing opened.
    if (message.isEmpty()) {
        QVERIFY2(fx.msgs.shown().isEmpty(), qPrintable(fx.msgs.texts().join('|')));
        QCOMPARE(opened.size(), 1);
    } else {
        QCOMPARE(fx.msgs.texts(), QStringList{message});
        QVERIFY(opened.isEmpty());
    }
}

void TestMainWindow::changeOperatorRefusedWhileFunctionOpen()
{
    ShellFixture fx;
    RecordingMain w;
    fx.login("999");
    // An open provider query counts as a function still in use, so changing operator is refused
    // and no login runs.
    frdm->AQprovider->open();
    w.menuAction("M12")->trigger();
    QCOMPARE(fx.msgs.texts(), QStringList{"还有程序未退出,请先退出所有程序后再交换操作员!"});
    QVERIFY(w.events.isEmpty());
    frdm->AQprovider->close();
    fx.msgs.clear();
    // The next login switches to operator 812, so the new operator's rights can be checked right
    // after it.
    w.login = [] {
        session().opno = "812";
        session().opname = "文员";
        return true;
    };
    w.menuAction("M12")->trigger();
    QCOMPARE(w.events, QStringList{"login"});
    QVERIFY(fx.msgs.shown().isEmpty());
    // The new operator's rights apply at once.
    QVERIFY(!w.documentsMenu()->isEnabled());
    QVERIFY(w.windowTitle().endsWith("-操作员:文员"));
}

void TestMainWindow::dueOrders_data()
{
    QTest::addColumn<int>("days");    // delivery date minus today
    QTest::addColumn<bool>("awake");
    QTest::addColumn<bool>("due");
    // An order is due only when it is flagged and no more than 10 days ahead; flagged overdue
    // orders are due, unflagged ones never are.
    QTest::newRow("flagged, 3 days overdue") << -3 << true << true;
    QTest::newRow("flagged, due today") << 0 << true << true;
    QTest::newRow("flagged, due in 10 days") << 10 << true << true;
    QTest::newRow("flagged, due in 11 days") << 11 << true << false;
    QTest::newRow("not flagged, overdue") << -3 << false << false;
}

void TestMainWindow::dueOrders()
{
    QFETCH(int, days);
    QFETCH(bool, awake);
    QFETCH(bool, due);
    ShellFixture fx;
    fx.login("999");
    addOrder("2610120001", days, awake);
    // 40 days ahead is outside that range in every row.
    addOrder("2610120002", 40, true);   // never due
    // AQplanlist is left open only when an order is due, and then holds that one order alone.
    QCOMPARE(openDueOrders(), due);
    QCOMPARE(frdm->AQplanlist->active(), due);
    if (due) {
        QCOMPARE(frdm->AQplanlist->recordCount(), 1);
        QCOMPARE(frdm->AQplanlist->asString("intno"), QStringLiteral("2610120001"));
    }
    // Closed so that remindDueOrders starts again from a closed query.
    frdm->AQplanlist->close();

    // At the first activation: the message and the list, shown modally.
    QStringList opened;
    // Records the caption and whether the list opens modally, in place of opening a window.
    registerOrderListOpener([&](QWidget *, const QString &caption, bool modal) {
        opened << caption + (modal ? "/modal" : "/modeless");
    });
    remindDueOrders(nullptr);
    if (due) {
        QCOMPARE(fx.msgs.texts(), QStringList{"最近要交货订货单!"});
        QCOMPARE(opened, QStringList{"最近要交货订货单/modal"});
    } else {
        QVERIFY(fx.msgs.shown().isEmpty());
        QVERIFY(opened.isEmpty());
        QVERIFY(!frdm->AQplanlist->active());
    }
    // docflag ends as F whether or not an order was due.
    QCOMPARE(session().docflag, QStringLiteral("F"));
}

void TestMainWindow::dueReminderNeedsTradingRight()
{
    ShellFixture fx;
    addOrder("2610120001", -3, true);
    // Operator 812 has no trading right, so no reminder is shown and nothing is opened.
    fx.login("812");
    remindDueOrders(nullptr);
    QVERIFY(fx.msgs.shown().isEmpty());
    QVERIFY(!frdm->AQplanlist->active());
    // Without the order list the reminder says so and leaves nothing open.
    fx.login("912");
    remindDueOrders(nullptr);
    QCOMPARE(fx.msgs.texts(), QStringList({"最近要交货订货单!", notAvailableText()}));
    QVERIFY(!frdm->AQplanlist->active());
}

void TestMainWindow::flaggedOrderList()
{
    ShellFixture fx;
    Tfrmain w;
    fx.login("999");
    // With no flagged order, only a message appears and the list stays closed.
    w.menuAction("M34")->trigger();
    QCOMPARE(fx.msgs.texts(), QStringList{"查无提醒订货单!"});
    QVERIFY(!frdm->AQplanlist->active());
    addOrder("2610120001", 60, true);
    QStringList opened;
    // The opener receives the main window, and AQplanlist already holds the order when it is
    // called; this list opens modeless, unlike the due reminder's.
    registerOrderListOpener([&](QWidget *opener, const QString &caption, bool modal) {
        QCOMPARE(opener, &w);
        opened << caption + (modal ? "/modal" : "/modeless");
        QCOMPARE(frdm->AQplanlist->recordCount(), 1);
    });
    w.menuAction("M34")->trigger();
    QCOMPARE(opened, QStringList{"提醒订货单/modeless"});
}

void TestMainWindow::startAndSplashChoicesAreStored()
{
    ShellFixture fx;
    {
        TFrstart start;
        start.show();
        QVERIFY(start.checkBox()->isChecked());   // startbj of a new database
        QVERIFY(TFrstart::quickStartText().startsWith(QStringLiteral("                    《快 速 入 门》")));
        start.checkBox()->setChecked(false);       // written at once
        QVERIFY(!configBool("startbj"));
        // The config table is closed again once the value is written.
        QVERIFY(!frdm->Atconfig->active());
    }
    TFrflash flash;
    // The scripted answer to the question the picture click asks: Yes stores flashbj as true, No
    // stores it as false.
    fx.msgs.answer(MsgResult::Yes);
    flash.pictureClick();
    QVERIFY(configBool("flashbj"));
    fx.msgs.answer(MsgResult::No);
    flash.pictureClick();
    QVERIFY(!configBool("flashbj"));
    QCOMPARE(fx.msgs.last(), QStringLiteral("以后启动时是否要显示此图示?"));
    QCOMPARE(fx.msgs.shown().last().title, QStringLiteral("提示"));
    QCOMPARE(flash.timer()->interval(), 3000);
}

void TestMainWindow::backgroundPicture_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("picture chosen") << true;
    QTest::newRow("dialog cancelled") << false;
}

void TestMainWindow::backgroundPicture()
{
    QFETCH(bool, choose);
    ShellFixture fx;
    Tfrmain w;
    const QString file = programFolder() + "bg.png";
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QVERIFY(img.save(file));
    // The trailing blank checks that the chosen path is trimmed; an empty answer means the dialog
    // was cancelled.
    fx.msgs.answerFile(choose ? file + " " : QString());
    w.background()->choosePicture();
    QCOMPARE(w.background()->hasPicture(), choose);
    // A cancelled dialog leaves picfilename empty.
    QCOMPARE(configValue("picfilename").toString(), choose ? file : QString());
    // The next start loads it.
    if (choose) {
        // applySettings returns the picture file that the next start will load.
        QCOMPARE(frdm->applySettings(true), file);
    }
}

void TestMainWindow::hiddenEntryRevealed()
{
    ShellFixture fx;
    Tfrmain w;
    // M59 starts hidden, and revealFunction shows it even in a window that already exists.
    QVERIFY(!w.menuAction("M59")->isVisible());
    revealFunction("M59");
    QVERIFY(w.menuAction("M59")->isVisible());
}

void TestMainWindow::exitBackup()
{
    ShellFixture fx;
    // A file in the works folder, used to see whether the whole folder is copied.
    QFile extra(worksFolder() + "notes.txt");
    QVERIFY(extra.open(QIODevice::WriteOnly));
    extra.write("works");
    extra.close();
    // Disconnected first, so the database file is free for the backup.
    fx.dm->disconnectDatabase();
    backupAtExit(QDate(2026, 12, 13));   // a Sunday
    QCOMPARE(fx.msgs.texts(), QStringList{"数据备份完毕！ "});
    // The works folder is copied; a server database is dumped instead.
    for (const char *bak : {"BAK", "BAK0"}) {
        QVERIFY(QFile::exists(programFolder() + bak + (databaseIsServer() ? "/sldb.dump" : "/sldb.mdb")));
        QCOMPARE(QFile::exists(programFolder() + bak + "/notes.txt"), !databaseIsServer());
    }
    QCOMPARE(weekdayBackupFolder(QDate(2026, 12, 19)), QStringLiteral("BAK6"));   // Saturday
    QCOMPARE(weekdayBackupFolder(QDate(2026, 12, 14)), QStringLiteral("BAK1"));   // Monday
}

void TestMainWindow::exitBackupCopiesWhenCompactionFails()
{
    ShellFixture fx;
    if (databaseIsServer()) QSKIP("a server database is dumped, never compacted");
    fx.dm->disconnectDatabase();
    // Holding a second connection to the database file makes compaction fail.
    Database other;   // another program holds the file open
    other.open(databasePath(), databaseKey());
    backupAtExit(QDate(2026, 12, 16));   // a Wednesday
    // The compaction failure is reported first, and the backup still goes on to completion.
    QCOMPARE(fx.msgs.texts(), QStringList({"压缩数据库失败\n原因：可能此数据库正在被其他程序打开。", "数据备份完毕！ "}));
    QCOMPARE(fx.msgs.shown().first().title, QStringLiteral("提示"));
    QCOMPARE(fx.msgs.shown().first().icon, MsgIcon::Error);
    QVERIFY(QFile::exists(programFolder() + "BAK/sldb.mdb"));
    QVERIFY(QFile::exists(programFolder() + "BAK3/sldb.mdb"));
}

void TestMainWindow::exitAsksAndEndsProgram()
{
    ShellFixture fx;
    Tfrmain w;
    frdm->ATcompany->open();
    // No to the backup question: the close still disconnects, creates no BAK folder and ends the
    // program once through the handler.
    fx.msgs.answer(MsgResult::No);
    w.close();
    QCOMPARE(fx.msgs.shown().size(), 1);
    QCOMPARE(fx.msgs.last(), QStringLiteral("若系统正常,则选择[是],否则选择[否]"));
    QCOMPARE(fx.msgs.shown().last().title, QStringLiteral("是否备份数据?"));
    QVERIFY(!frdm->connected());
    QVERIFY(!QDir(programFolder() + "BAK").exists());
    QCOMPARE(fx.terminated, 1);
}

void TestMainWindow::errorReport_data()
{
    // kind selects the failure that the timer lambda below raises.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("category");
    QTest::newRow("integer division by zero") << 0 << "整数除0溢出";
    QTest::newRow("text that is not a number") << 1 << "输入的数据类型错误";
    QTest::newRow("database error") << 2 << "数据库错误";
    QTest::newRow("file not opened") << 3 << "文件不能打开";
    // This category text ends with a blank, and it is compared exactly as it stands.
    QTest::newRow("integer overflow") << 4 << "整数溢出 ";
    QTest::newRow("anything else") << 5 << "系统错误!";
}

void TestMainWindow::errorReport()
{
    QFETCH(int, kind);
    QFETCH(QString, category);
    ShellFixture fx;
    TFrm_ErrorMessage window;
    int shown = 0;
    // Checks the window while it is open (category, the error log dataset open, the active form's
    // title) and then presses Back to close it.
    window.setShowHook([&](TFrm_ErrorMessage *w) {
        ++shown;
        QCOMPARE(w->category(), category);
        QVERIFY(frdm->ATapperror->active());
        QCOMPARE(w->findChild<QLineEdit *>("DBEdit_titl")->text(), QStringLiteral("报价单"));
        w->backClick();
    });
    QWidget form;
    form.setWindowTitle("报价单");
    form.show();
    QApplication::setActiveWindow(&form);
    // The failure happens inside an event handler, as in a running form.
    QTimer::singleShot(0, &form, [kind] {
        switch (kind) {
        case 0: checkedDiv(10, 0); break;
        case 1: textToFloat("12a"); break;
        case 2: frdm->ADOCon->exec("select * from no_such_table"); break;
        case 3: throw FileOpenError("report/x.rmf"); break;
        case 4: checkedMul(std::numeric_limits<qint64>::max(), 2); break;
        default: throw std::runtime_error("boom");
        }
    });
    // QTRY keeps the event loop running until the timer has fired and the window has been shown.
    QTRY_COMPARE(shown, 1);
    QVERIFY(!frdm->ATapperror->active());   // closed with the window
    QCOMPARE(fx.count("select count(*) from apperror"), 1);
    const ResultSet rs = frdm->ADOCon->query("select capt, titl, name, mess from apperror");
    QCOMPARE(rs.rows[0][0].toString(), category);
    QCOMPARE(rs.rows[0][1].toString(), QStringLiteral("报价单"));
    QVERIFY(!rs.rows[0][2].toString().isEmpty());
    QVERIFY(!rs.rows[0][3].toString().isEmpty());

    // "清空错误记录" empties the log and removes the program's text file.
    QFile txt(programFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".txt");
    QVERIFY(txt.open(QIODevice::WriteOnly));
    txt.close();
    window.clearLogClick();
    QVERIFY(!txt.exists());
    QCOMPARE(fx.count("select count(*) from apperror"), 0);
    // Closing the system ends the program through the recorded handler, once.
    window.closeSystemClick();
    QCOMPARE(fx.terminated, 1);
}

void TestMainWindow::silentAbortIsNotReported()
{
    ShellFixture fx;
    TFrm_ErrorMessage window;
    int shown = 0;
    window.setShowHook([&](TFrm_ErrorMessage *) { ++shown; });
    QWidget form;
    // A SilentAbort raised from an event handler opens no window, writes no log row and shows no
    // message.
    QTimer::singleShot(0, &form, [] { throw SilentAbort(); });
    // Gives the zero-delay timer time to run.
    QTest::qWait(50);
    QCOMPARE(shown, 0);
    QCOMPARE(fx.count("select count(*) from apperror"), 0);
    QVERIFY(fx.msgs.shown().isEmpty());
}

void TestMainWindow::reportFailureFallsBackToPlainBox()
{
    ShellFixture fx;
    TFrm_ErrorMessage window;
    int shown = 0;
    window.setShowHook([&](TFrm_ErrorMessage *) { ++shown; });
    // Without the apperror table the report cannot be logged, so a plain error box with the
    // category and the Chinese text is shown in place of the window.
    frdm->ADOCon->execNative("DROP TABLE apperror");   // the log cannot be written
    reportError(IntDivByZero("Division by zero"), nullptr);
    QCOMPARE(shown, 0);
    QCOMPARE(fx.msgs.shown().size(), 1);
    QVERIFY(fx.msgs.last().startsWith("整数除0溢出\n除数为零"));
    QCOMPARE(fx.msgs.shown().last().icon, MsgIcon::Error);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);   // the application object that reports errors
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mainwindow.moc"
