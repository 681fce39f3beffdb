// Draws every window of the shell and of operator maintenance on a demo
// database and saves a picture of each into the folder given as argument
// (scripts/screenshots.sh runs it under Xvfb).
#include "admin/operators.h"
#include "data/appconfig.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/appcontrol.h"
#include "shell/errorreport.h"
#include "shell/frpassword.h"
#include "shell/icons.h"
#include "shell/inputqueryps.h"
#include "shell/mainwindow.h"
#include "shell/navigator.h"
#include "shell/pickdate.h"
#include "shell/shellactions.h"
#include "shell/smallwindows.h"

#include "screenshots.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace sl;

using sl::test::shoot;

namespace {
// The main window with the modal start windows left out (the start-up
// itself runs as in the program).
class ShotMain : public Tfrmain {
protected:
    // Skips the login dialog: fills the session's operator number and name itself, then runs the
    // same after-login step as a real login, and returns true so start-up carries on.
    bool runLogin() override
    {
        session().opno = QStringLiteral("999");
        session().opname = QStringLiteral("系统管理员");
        afterLogin();
        return true;
    }
    // Left empty so neither the splash nor the start window opens as a modal window and holds up
    // the run.
    void showSplash() override {}
    void showStartWindow() override {}
};
} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before any of the widgets below are created.
    test::PictureApp app(argc, argv, QStringLiteral("screenshots"), 150, true);
    // The program folder is a temporary folder, so the demo database and files made during the run
    // are removed when home goes out of scope at the end of main.
    QTemporaryDir home;
    setProgramFolder(home.path());
    // An empty terminate handler: any step that would end the program does nothing, so the later
    // shots are still taken.
    setTerminateHandler([](int) {});
    setPasswordCostForTests(true);
    registerShellFunctions();
    registerAdminFunctions();

    ShotMain main;
    Tfrdm dm;
    TFrm_ErrorMessage errors;
    Tfrpickdate picker;
    dm.connectDatabase();
    // Two operators are added to the one a new database already holds, so the login list and the
    // operator window show several rows.
    dm.ADOCon->exec(QStringLiteral("insert into opcrl (bh, xm, pw, rh) values ('912', '王芳', :p1, '')"),
                    {{"p1", hashPassword(QStringLiteral("1234"))}});
    dm.ADOCon->exec(QStringLiteral("insert into opcrl (bh, xm, pw, rh) values ('101', '李明', :p1, '')"),
                    {{"p1", hashPassword(QStringLiteral("5678"))}});
    // The company dataset is opened before the login window is built, as the login tests do.
    dm.ATcompany->open();

    {
        // Each window made inside its own block is destroyed as soon as its picture is taken.
        TFrpassword login;
        shoot(&login, "01-login");
    }
    // The window never went through its start-up here, so the operator is set by hand and
    // afterLogin applies that operator's rights and title.
    session().opno = QStringLiteral("999");
    session().opname = QStringLiteral("系统管理员");
    main.afterLogin();
    main.resize(1024, 700);
    shoot(&main, "02-main-basic");
    main.showCategory(1);
    shoot(&main, "03-main-trade");
    main.showCategory(2);
    // The pointer on a picture and on a description line.
    if (auto *p = main.findChild<NavPanel *>("PAN4")) {
        p->pairs().at(1)->showHot();
        if (auto *l = main.findChild<HotLine *>("IMG421Line")) l->setHot(true);
    }
    shoot(&main, "04-main-system-hot");
    main.showCategory(0);
    main.setNavigatorVisible(false);
    shoot(&main, "05-main-no-navigator");
    main.setNavigatorVisible(true);
    main.resize(812, 609);
    shoot(&main, "06-main-812x609");
    // Logging in as a different operator applies that operator's rights to the menus and toolbar
    // before the shot, and the administrator is restored right after.
    session().opno = QStringLiteral("101");
    main.afterLogin();
    shoot(&main, "07-main-operator-101");
    session().opno = QStringLiteral("999");
    main.afterLogin();

    {
        TFrflash flash(&main);
        // The timer is stopped so it cannot fire while the picture is being taken.
        flash.timer()->stop();
        shoot(&flash, "08-splash");
        flash.timer()->stop();
    }
    {
        TFrstart start(&main);
        shoot(&start, "09-start");
    }
    {
        TAboutBox about(&main);
        shoot(&about, "10-about");
    }
    picker.setDate(QDate(2008, 2, 29));
    shoot(&picker, "11-pickdate");
    // The picker is a top-level window that lives for the whole run, so it has to be hidden by
    // hand.
    picker.hide();
    {
        InputQuerypsDialog prompt(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "), QString());
        shoot(&prompt, "12-inputqueryps");
    }
    // The hook takes the picture while the error window is open, because reportError on the next
    // line shows that window before it returns.
    errors.setShowHook([](TFrm_ErrorMessage *w) { shoot(w, "13-error"); });
    reportError(ConversionError(QStringLiteral("'12a' is not a valid floating point value")), &main);
    {
        Tfropcrl list(&main);
        list.resize(624, 433);
        shoot(&list, "14-operators");
        // The add form and the edit form are windows of the list, each shot and then hidden in
        // turn.
        shoot(list.addForm(), "15-operator-add");
        list.addForm()->hide();
        // Moves the operator table to row 999, so the password form that follows shows that
        // operator.
        dm.ATopcrl->locate(QStringLiteral("bh"), QStringLiteral("999"));
        list.setEnabled(true);
        shoot(list.editForm(), "16-operator-password");
        list.editForm()->hide();
    }
    return 0;
}
