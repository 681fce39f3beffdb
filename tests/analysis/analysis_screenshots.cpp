// Draws the window "销售分析" on a demo database (every chart with its table,
// a drill-down with its documents, the posted view a double-click opens),
// exports the first chart as PNG, SVG and PDF and the summary as PDF, into
// the folder given as argument (default screenshots/analysis). Not a test;
// run it with QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "analysis/analysiswindow.h"
#include "screenshots.h"

#include <QTabWidget>
#include <QTableWidget>

using namespace sl;
using sl::test::shoot;

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/analysis"), 400);
    test::DemoOffice office(DemoSizes{400, 10, 30, 150});
    office.samplePictures();
    office.start(QStringLiteral("999"));
    Database &db = office.db();
    // Most orders posted, so that purchases show; a few reversed shipments.
    db.exec(QStringLiteral("update planlist set pass=true where intno not in (select min(intno) from planlist)"));
    db.exec(QStringLiteral("update outlist set cancel=true where intno in (select max(intno) from outlist where pass=true)"));

    auto *w = new analysis::SalesAnalysisWindow;
    w->resize(1366, 740);
    w->show();
    while (w->computing()) test::settle(50);
    test::settle(300);
    const QList<analysis::Chart> charts = w->charts();
    for (int i = 0; i < charts.size(); ++i) {
        w->tabs()->setCurrentIndex(i);
        shoot(w, QStringLiteral("%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(int(charts[i])));
    }
    // A drill-down: the first customer's shipments.
    w->tabs()->setCurrentIndex(1);
    w->drill(analysis::Chart::Customers, 0);
    shoot(w, QStringLiteral("20-drill-customer"));
    w->tabs()->setCurrentIndex(4);
    w->drill(analysis::Chart::OpenOrders, 0);
    shoot(w, QStringLiteral("21-drill-open-orders"));
    w->tabs()->setCurrentIndex(0);
    w->drill(analysis::Chart::Shipped, 0);
    w->openDocument(analysis::Chart::Shipped, 0);
    test::settle(300);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != w && top->inherits("sl::documents::Tfrfoutdetail")) {
            shoot(top, QStringLiteral("22-posted-view"));
            top->close();
        }
    test::settle(200);
    for (const char *suffix : {"png", "svg", "pdf"})
        w->exportChart(app.out() + QStringLiteral("/30-chart.") + QLatin1String(suffix));
    w->tabs()->setCurrentIndex(2);
    w->exportTable(app.out() + QStringLiteral("/31-samples.xlsx"));
    w->exportSummary(app.out() + QStringLiteral("/32-summary.pdf"));
    std::printf("%s\n", qPrintable(app.out()));
    w->close();
    return 0;
}
