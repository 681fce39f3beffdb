// Pictures of the window 装柜计划 at 1366x768 and of the printed loading
// plan, on the Hamburg shipment; not a test. Writes into the folder given
// as the first argument (default: the current folder).
#include "loadfixture.h"
#include "loading/frloadplan.h"
#include "loading/loadpaper.h"
#include "report/render.h"
#include "report/templatestore.h"

#include <QDir>
#include <QFile>

using namespace sl;
using namespace sl::loading;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    test::LoadFixture f;
    f.addHamburgShipment();
    f.addRates();

    auto *w = new Tfrloadplan(DocumentKind::Shipment, QStringLiteral("2403050001"));
    w->resize(1366, 768);
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(out + QStringLiteral("/loadplan_window.png"));
    w->chooseAlternative(1);
    QCoreApplication::processEvents();
    w->grab().save(out + QStringLiteral("/loadplan_window_alternative.png"));
    w->chooseAlternative(0);

    const QString factory = QCoreApplication::applicationDirPath() + QStringLiteral("/report0/loadplan.rmf");
    const auto data = loadPaperData(*frdm->ADOCon, w->document(), w->types(), w->plan());
    const rpt::Document paper = layoutLoadPaper(factory, *data);
    for (int p = 0; p < paper.pageCount(); ++p)
        rpt::renderPage(paper, p, 110).save(out + QStringLiteral("/loadplan_paper_%1.png").arg(p + 1));
    rpt::exportPdf(paper, out + QStringLiteral("/loadplan.pdf"));
    w->close();
    return 0;
}
