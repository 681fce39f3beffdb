// The program entry: one running copy, then the main window, the data
// module, the error report and the date picker, and the message loop.
#include "registry.h"

#include "data/appconfig.h"
#include "data/columncaptions.h"
#include "data/database.h"
#include "data/starterrows.h"
#include "data/tfrdm.h"
#include "report/datasource.h"
#include "report/reportapi.h"
#include "shell/errorreport.h"
#include "shell/icons.h"
#include "shell/mainwindow.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"
#include "shell/singleinstance.h"
#include "shell/smallwindows.h"
#include "shell/uifont.h"

int main(int argc, char **argv)
{
    sl::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("sltrades"));
    app.setOrganizationName(QStringLiteral("晟澜软件"));
    // Lets the desktop match the running window to its menu entry.
    app.setDesktopFileName(QStringLiteral("cn.shenglan.sltrades"));
    // Qt's own dialogs and menus speak Chinese like the rest of the program.
    sl::installChineseTranslations();
    sl::applyProgramStyle(app);
    sl::initShellResources();
    app.setWindowIcon(sl::programIcon());

    // A second copy says so before any window appears.
    sl::SingleInstance instance(sl::programFolder() + QStringLiteral("sltrades.lock"));
    if (!sl::ensureSingleInstance(instance)) return 0;

    registerAllFunctions();
    // The report designer and data-table workbooks title fields in Chinese.
    rpt::setFieldCaptionLookup(sl::columnCaption);
    // A record lock taken over from a machine that stopped answering is said.
    sl::Database::setLockNoticeHandler([](const QString &text) { sl::showMessage(text); });
    int rc = 0;
    {
        sl::Tfrmain mainWindow;
        sl::Tfrdm dm;
        // A new office starts with currencies, countries, container types,
        // packaging styles and categories to choose from.
        sl::setStarterListsForNewDatabases(true);
        sl::TFrm_ErrorMessage errorWindow;
        sl::Tfrpickdate picker;
        // Report templates missing beside the program come from the factory copies.
        sl::runReported([] { rpt::installFactoryTemplates(); });
        mainWindow.showMaximized();
        rc = app.exec();
    }
    return rc;
}
