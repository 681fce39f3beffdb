/*
 * Puts the shell's own menu functions together: help in the desktop browser or in the program's
 * help window, an external calculator, the backup at exit, and the registration of these under
 * their menu codes. openHelp asks desktopOpensWebPages before handing the file to xdg-open, and
 * falls back to showHelpWindow when either step fails. backupAtExit compacts first, then fills the
 * two backup folders through CopyWorksFolder or a server dump.
 */
#include "shellactions.h"

#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "childprocess.h"
#include "functions.h"
#include "mainwindow.h"
#include "messageservice.h"
#include "reminders.h"
#include "routines.h"
#include "smallwindows.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

namespace sl {

// The guide comes with the program, so it is found where the program is
// installed, not in the data folder.
QString helpFile() { return resourcePath(QStringLiteral("help/index.html")); }

void openHelp()
{
    const QString file = helpFile();
    if (!QFileInfo::exists(file)) {
        showWarning(QStringLiteral("找不到使用说明文件：") + QDir::toNativeSeparators(file));
        return;
    }
    // If xdg-open is found but cannot be started, the program's own window is used as well.
    if (desktopOpensWebPages()
        && startDetachedProgram(QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {file}))
        return;
    showHelpWindow(file);
}

bool desktopOpensWebPages()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return true; // cannot tell: leave it to xdg-open
    QProcess p;
    withoutSecrets(p);
    p.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // A query that does not end within three seconds is killed and treated as "has a handler",
    // which leaves the decision to xdg-open.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(500);
        return true;
    }
    // xdg-mime prints the name of the default handler, so empty output means there is no handler
    // for text/html.
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

QWidget *showHelpWindow(const QString &file)
{
    // WA_DeleteOnClose deletes the window on close, and the QPointer then becomes null. The next
    // call therefore builds a new window instead of using a deleted one.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("HelpBrowser"));
        window->setWindowTitle(QStringLiteral("使用说明"));
        window->setOpenExternalLinks(true);
        window->resize(900, 680);
    }
    // The file's own folder becomes the search path, so pictures named relatively in the page are
    // found.
    window->setSearchPaths({QFileInfo(file).absolutePath()});
    window->setSource(QUrl::fromLocalFile(file));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QStringList calculatorCandidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc"), QStringLiteral("qalculate-gtk")};
}

void startCalculator()
{
    // Stops at the first candidate that is installed and starts. One that is found but fails to
    // start moves on to the next.
    for (const QString &name : calculatorCandidates()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && startDetachedProgram(path)) return;
    }
    showWarning(QStringLiteral("本机没有安装计算器程序。\n请安装以下任一计算器后再试：")
                + calculatorCandidates().join(QStringLiteral("、")));
}

// For example, a Sunday gives 7 % 7 = 0 and "BAK0", and a Wednesday gives 3 and "BAK3".
QString weekdayBackupFolder(const QDate &date)
{
    // Qt counts Monday 1 ... Sunday 7; the folders count Sunday 0 ... Saturday 6.
    return QStringLiteral("BAK") + QString::number(date.dayOfWeek() % 7);
}

void backupAtExit(const QDate &today)
{
    // CompactDb shows its own message on failure, so its result is not checked here.
    CompactDb(databasePath(), databaseKey());
    const QString works = programFolder() + QStringLiteral("works");
    // Both copies run even when compaction or the first copy failed; a
    // failure is said instead of "finished".
    QStringList failures;
    // BAK gets every backup and BAK<digit> gets the backup of that weekday, so each weekday folder
    // is renewed once a week.
    for (const QString &target : {programFolder() + QStringLiteral("BAK"), programFolder() + weekdayBackupFolder(today)}) {
        try {
            if (databaseIsServer()) {
                // The data lives on the server: a dump of it goes into the folder.
                QDir().mkpath(target);
                snapshotDatabase(databasePath(), databaseKey(), target + QStringLiteral("/sldb.dump"));
            } else {
                CopyWorksFolder(works, target, databaseKey());
            }
        } catch (const Error &e) {
            failures << e.message();
        }
    }
    if (failures.isEmpty()) showMessage(QStringLiteral("数据备份完毕！ "));
    else showWarning(QStringLiteral("数据备份未完成：\n") + failures.join('\n'));
}

void registerShellFunctions()
{
    // Acts only when the widget is a Tfrmain; any other widget is ignored.
    registerFunction(QStringLiteral("M12"), Right::None, [](QWidget *w) {
        if (auto *m = qobject_cast<Tfrmain *>(w)) m->changeOperator();
    });
    registerFunction(QStringLiteral("M16"), Right::None, [](QWidget *w) {
        if (w) w->close();
    });
    // The only function here registered with Right::Trading; all the others use Right::None.
    registerFunction(QStringLiteral("M34"), Right::Trading, [](QWidget *w) { showFlaggedOrders(w); });
    registerFunction(QStringLiteral("M51"), Right::None, [](QWidget *w) {
        // Runs modally over the calling window and is destroyed when exec returns.
        TAboutBox box(w);
        box.exec();
    });
    registerFunction(QStringLiteral("M52"), Right::None, [](QWidget *) { openHelp(); });
    registerFunction(QStringLiteral("M55"), Right::None, [](QWidget *) { startCalculator(); });
}

} // namespace sl
