// Draws the data maintenance windows (the tidying window before and after a
// run, the backup and restore dialog) on a demo database and saves a picture
// of each into the folder given as argument (default
// screenshots/maintenance). Not a test; run it with QT_QPA_PLATFORM=offscreen
// or under Xvfb.
#include "admin/frcopydir.h"
#include "admin/frpack.h"
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"
#include "settle.h"

#include <QDir>
#include <QTemporaryDir>

using namespace sl;

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setFont(songti(13));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/maintenance");
    QDir().mkpath(out);
    QTemporaryDir home;
    setProgramFolder(home.path());

    Tfrdm dm;
    dm.connectDatabase();
    fillDemoData(*dm.ADOCon, DemoSizes{200, 8, 8, 4});
    dm.ATcompany->open();
    dm.applySettings(true);
    session().opno = QStringLiteral("999");
    session().oppassword = QStringLiteral("123");

    {
        Tfrpack pack;
        test::shoot(&pack, out, "01-pack-ready");
        pack.packClick();
        test::shoot(&pack, out, "02-pack-finished");
    }
    {
        QDir().mkpath(home.path() + QStringLiteral("/bak/2024"));
        Tfrcopydir dialog;
        test::shoot(&dialog, out, "03-copydir", 600);
    }
    return 0;
}
