// Draws the sample catalogue on a demo database and saves a picture of each
// state into the folder given as argument (default screenshots/catalogue).
// Not a test; run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "catalogue/catalogue.h"
#include "catalogue/kcsp.h"
#include "screenshots.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

using namespace sl;

int main(int argc, char **argv)
{
    // The folder argument overrides this default folder.
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/catalogue"), 150);
    test::DemoOffice office(DemoSizes{400, 12, 14, 6});
    office.start(QStringLiteral("999"), QStringLiteral("123"));
    // Clearing szbj before setting it on the first three products by intno gives the marked-list
    // picture the same rows on every run.
    office.db().exec(QStringLiteral("update product set szbj=0"));
    office.db().exec(QStringLiteral("update product set szbj=1 where intno in (select intno from product order by intno limit 3)"));

    // The operator is set before the window opens, so each picture shows that operator's
    // catalogue. The fixed 1280×720 size gives every picture the same dimensions. Settling after
    // close lets the window go before the next one opens.
    const auto shoot = [&](const QString &opno, const QString &name, const std::function<void(TFrkcsp *)> &step) {
        session().opno = opno;
        TFrkcsp *w = openCatalogue(nullptr, 0);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1280, 720);
        sl::test::settle(100);
        if (step) step(w);
        sl::test::shoot(w, name);
        w->close();
        sl::test::settle(100);
    };
    shoot(QStringLiteral("999"), QStringLiteral("01-catalogue-999"), nullptr);
    shoot(QStringLiteral("999"), QStringLiteral("02-catalogue-999-sorted-by-supplier"), [](TFrkcsp *w) {
        w->sortBy(5);
    });
    shoot(QStringLiteral("999"), QStringLiteral("03-catalogue-999-category"), [](TFrkcsp *w) {
        w->chooser()->setCurrentIndex(w->chooser()->findText(QStringLiteral("类别")));
        // The category box can be empty, so it is only set when it has entries.
        if (w->categoryBox()->count()) w->categoryBox()->setCurrentIndex(0);
    });
    shoot(QStringLiteral("999"), QStringLiteral("04-catalogue-999-marked"), [](TFrkcsp *w) {
        w->menuAction(QStringLiteral("ActionListMarked"))->trigger();
    });
    // The same unsorted view is shot for operators 901 and 101, to compare with 999's.
    shoot(QStringLiteral("901"), QStringLiteral("05-catalogue-901"), nullptr);
    shoot(QStringLiteral("101"), QStringLiteral("06-catalogue-101"), nullptr);
    return 0;
}
