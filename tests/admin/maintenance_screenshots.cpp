// Draws the data maintenance windows (the tidying window before and after a
// run, the backup and restore dialog) on a demo database and saves a picture
// of each into the folder given as argument (default
// screenshots/maintenance). Not a test; run it with QT_QPA_PLATFORM=offscreen
// or under Xvfb.
#include "admin/frcopydir.h"
#include "admin/frpack.h"
#include "screenshots.h"

using namespace sl;

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/maintenance"), 100);
    test::DemoOffice office(DemoSizes{200, 8, 8, 4});
    office.start(QStringLiteral("999"), QStringLiteral("123"));

    {
        Tfrpack pack;
        test::shoot(&pack, "01-pack-ready");
        pack.packClick();
        test::shoot(&pack, "02-pack-finished");
    }
    {
        QDir().mkpath(office.path() + QStringLiteral("/bak/2024"));
        Tfrcopydir dialog;
        test::shoot(&dialog, app.out(), "03-copydir", 600);
    }
    return 0;
}
