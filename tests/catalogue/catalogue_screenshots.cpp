// Draws the sample catalogue on a demo database and saves a picture of each
// state into the folder given as argument (default screenshots/catalogue).
// Not a test; run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "catalogue/catalogue.h"
#include "catalogue/kcsp.h"
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"
#include "settle.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace sl;

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setFont(songti(13));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/catalogue");
    QDir().mkpath(out);
    QTemporaryDir home;
    setProgramFolder(home.path());
    Tfrdm dm;
    dm.connectDatabase();
    fillDemoData(*dm.ADOCon, DemoSizes{400, 12, 14, 6});
    dm.ATcompany->open();
    dm.applySettings(true);
    dm.ADOCon->exec(QStringLiteral("update product set szbj=0"));
    dm.ADOCon->exec(QStringLiteral("update product set szbj=1 where intno in (select intno from product order by intno limit 3)"));
    session().oppassword = QStringLiteral("123");

    const auto shoot = [&](const QString &opno, const QString &name, const std::function<void(TFrkcsp *)> &step) {
        session().opno = opno;
        TFrkcsp *w = openCatalogue(nullptr, 0);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1280, 720);
        sl::test::settle(100);
        if (step) step(w);
        sl::test::shoot(w, out, name, 150);
        w->close();
        sl::test::settle(100);
    };
    shoot(QStringLiteral("999"), QStringLiteral("01-catalogue-999"), nullptr);
    shoot(QStringLiteral("999"), QStringLiteral("02-catalogue-999-sorted-by-supplier"), [](TFrkcsp *w) {
        w->sortBy(5);
    });
    shoot(QStringLiteral("999"), QStringLiteral("03-catalogue-999-category"), [](TFrkcsp *w) {
        w->chooser()->setCurrentIndex(w->chooser()->findText(QStringLiteral("类别")));
        if (w->categoryBox()->count()) w->categoryBox()->setCurrentIndex(0);
    });
    shoot(QStringLiteral("999"), QStringLiteral("04-catalogue-999-marked"), [](TFrkcsp *w) {
        w->menuAction(QStringLiteral("ActionListMarked"))->trigger();
    });
    shoot(QStringLiteral("901"), QStringLiteral("05-catalogue-901"), nullptr);
    shoot(QStringLiteral("101"), QStringLiteral("06-catalogue-101"), nullptr);
    return 0;
}
