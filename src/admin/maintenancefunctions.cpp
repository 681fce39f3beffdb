/*
 * Runs the administrator's data tasks behind the menu codes registered at the end. Each task
 * confirms the operator, checks the administrator right and asks before acting, then calls into
 * the maintenance namespace and reports the outcome through the message service. Initialisation
 * and year-end processing differ only in the date handed to clearDocuments, and both catch Error
 * to report that documents and numbers are unchanged. The backup and the front-desk copy run their
 * file work inside completedWhileReleased over frdm, which returns success and fills a reason
 * string that the warning then shows.
 */
#include "maintenancefunctions.h"

#include "frcopydir.h"
#include "frpack.h"
#include "maintenance.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/formats.h"
#include "data/pgserver.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/destructive.h"
#include "shell/functions.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QDir>
#include <QFileInfo>

namespace sl {

namespace {

const QString kNoRight = QStringLiteral("该用户无此权限,请用999登录系统！");

// Paths shown to the user use the platform's separators, for example backslashes on Windows.
QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// The second line of a failure: why, and that the data is as it was.
QString withReason(const QString &message, const Error &e, const QString &unchanged)
{
    // The result is three lines: the headline, the error's own text, then the note that nothing
    // was changed.
    return message + '\n' + e.message() + '\n' + unchanged;
}

} // namespace

// Both sides are trimmed, so surrounding spaces never matter. An empty answer passes only when the
// login password is blank too.
bool operatorPasswordConfirmed()
{
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "), QString()).trimmed();
    if (answer != session().oppassword.trimmed()) {
        showWarning(QStringLiteral("输入操作员密码错误,请重新操作！"));
        return false;
    }
    return true;
}

bool systemInitialisation(const QDate &today)
{
    // The password comes first, so a non-administrator who types it correctly is still refused by
    // the right check that follows.
    if (!operatorPasswordConfirmed()) return false;
    setFixedDateFormat();
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无权对系统进行初始化！"));
        return false;
    }
    if (!askDestructive(QStringLiteral("初始化将清除所有单据,请再次确认是否初始化?"))) return false;
    try {
        // The date decides where the new document numbers start. Initialisation uses today itself,
        // while year-end hands over tomorrow.
        maintenance::clearDocuments(*frdm->ADOCon, today);
    } catch (const Error &e) {
        showWarning(withReason(QStringLiteral("初始化没有完成："), e, QStringLiteral("所有单据和单据编号都没有改动。")));
        return false;
    }
    showMessage(QStringLiteral("初始化完成，请到数据维护中进行数据整理。"));
    return true;
}

bool yearEndProcessing(const QDate &today)
{
    if (!operatorPasswordConfirmed()) return false;
    setFixedDateFormat();
    // This warning is shown before the right check, so operators without the right see it too.
    showMessage(QStringLiteral("年终数据处理将清除所有单据,请先备份年度数据后再进行年终处理!!!"));
    if (!session().isAdministrator()) {
        showMessage(kNoRight);
        return false;
    }
    if (!askDestructive(QStringLiteral("年终处理将清除所有单据,请再次确认是否年终处理?"))) return false;
    try {
        // Run on the last day of a year, the new numbers begin with January.
        maintenance::clearDocuments(*frdm->ADOCon, today.addDays(1));
    } catch (const Error &e) {
        showWarning(withReason(QStringLiteral("年终数据处理没有完成："), e, QStringLiteral("所有单据和单据编号都没有改动。")));
        return false;
    }
    showMessage(QStringLiteral("年终数据处理完成，请到数据维护中进行数据整理。"));
    return true;
}

bool yearlyBackup(const QDate &today, const QStringList &programFiles)
{
    if (!operatorPasswordConfirmed()) return false;
    setFixedDateFormat();
    // Unlike the two clearing tasks, the backup asks for confirmation before checking the right.
    if (!askOkCancel(QStringLiteral("年度数据备份以备今后查数,请确认是否备份?"))) return false;
    if (!session().isAdministrator()) {
        showMessage(kNoRight);
        return false;
    }
    // A folder named after the year sits under the program folder, and the database goes into its
    // "works" subfolder.
    const QString yearFolder = programFolder() + maintenance::yearlyFolderName(today);
    const QString dataFolder = yearFolder + QStringLiteral("/works");
    showMessage(QStringLiteral("年度数据将备份到:") + native(yearFolder));
    makePrivateFolder(dataFolder);

    // A failed program copy only warns; the data backup still goes ahead.
    if (maintenance::copyProgramFiles(programFiles, yearFolder))
        showMessage(QStringLiteral("继续进行年度数据备份！ "));
    else
        showWarning(QStringLiteral("年度程序备份失败,请通过手工备份！ "));

    QString why;
    // The name of the backup file depends on whether the database runs on a server.
    const QString target = maintenance::backupFileIn(dataFolder, databaseIsServer());
    // The lambda captures by reference and runs inside completedWhileReleased. On failure, `why`
    // receives the text shown in the warning.
    const bool saved = maintenance::completedWhileReleased(
        *frdm, [&] { maintenance::backupDatabase(databasePath(), databaseKey(), target); }, &why);
    if (saved) showMessage(QStringLiteral("年度数据备份完毕！ "));
    else showWarning(QStringLiteral("年度数据备份失败,请通过手工备份！ ") + '\n' + why);
    return saved;
}

// This overload takes today's date and the default program file list, and it is the form M45
// calls.
bool yearlyBackup() { return yearlyBackup(QDate::currentDate(), maintenance::programFiles()); }

bool copyFrontDeskData()
{
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无此权限,请用999登录！"));
        return false;
    }
    // This is checked before asking, so server setups never see the confirmation.
    if (databaseIsServer()) {
        // Every machine works on the server's database directly.
        showMessage(frontDeskCopyNotApplicable());
        return false;
    }
    if (!askOkCancel(QStringLiteral("确实要复制前台数据?"))) return false;
    const QString source = maintenance::frontDeskFile(configValue(QStringLiteral("toppath")).toString());
    // An empty name, or one that is not an existing regular file, stops here before the local
    // database is touched.
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        showWarning(QStringLiteral("数据没有成功复制,请检查前台连接线路及前台数据位置的设置！ "));
        return false;
    }
    QString why;
    const bool copied = maintenance::completedWhileReleased(
        *frdm,
        [&] {
            maintenance::replaceDatabaseFile(source, databaseFilePath(), databaseKey(), maintenance::SourceKind::Live);
        },
        &why);
    if (copied) showMessage(QStringLiteral("数据备份完毕！ "));
    else
        showWarning(QStringLiteral("不能复制数据,请检查系统的前台数据位置的设置是否正确！ ") + '\n' + why + '\n'
                    + QStringLiteral("本机的数据没有改动。"));
    return copied;
}

void registerMaintenanceFunctions()
{
    // Only M42 is gated by the registry's Administrator right. The other tasks check the right
    // themselves, and M41 opens the tidying window for anyone.
    registerFunction(QStringLiteral("M41"), Right::None, [](QWidget *mainWindow) {
        openChildWindow(mainWindow, new Tfrpack);
    });
    registerFunction(QStringLiteral("M42"), Right::Administrator, [](QWidget *mainWindow) {
        openChildWindow(mainWindow, new Tfrcopydir);
    });
    registerFunction(QStringLiteral("M13"), Right::None, [](QWidget *) { systemInitialisation(); });
    registerFunction(QStringLiteral("M44"), Right::None, [](QWidget *) { yearEndProcessing(); });
    registerFunction(QStringLiteral("M45"), Right::None, [](QWidget *) { yearlyBackup(); });
    registerFunction(QStringLiteral("DBCOPY"), Right::None, [](QWidget *) { copyFrontDeskData(); });
}

} // namespace sl
