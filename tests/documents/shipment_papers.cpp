// Renders the five shipment papers (customs declaration, packing list,
// commercial invoice, shipment note, delivery note) to PNG pages for a
// shipment of one page, one of 40 lines over several pages and a new one
// without lines or terms, into the folder given as argument (default
// screenshots/shipments). The datasets are bound by the editors' own
// paperBindings(). Not a test; run it with
// QT_QPA_PLATFORM=offscreen.
#include "data/dataset.h"
#include "documents/documenteditor.h"
#include "demopapers.h"
#include "screenshots.h"

using namespace sl;

namespace {

const char *const kPapers[] = {"outbgd", "outzsd", "outfp", "outdetail", "outfhd"};

// Every page of template `name` over shipment `no`, as the editor prints it.
void renderPaper(const QString &out, const QString &name, const QString &no, const QString &tag)
{
    Dataset *lines = frdm->AQoutdetail;
    test::reopen(lines, QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"), {{"p1", no}});
    Dataset *header = frdm->AQoutlist;
    test::reopen(header, QStringLiteral("select * from outlist where intno=:p1"), {{"p1", no}});
    test::renderPages(name, documents::paperBindings(lines, header), QStringLiteral("%1/%2-%3").arg(out, name, tag));
    lines->close();
    header->close();
}

} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/shipments"));
    const QString out = app.out();
    test::DemoOffice office(DemoSizes{200, 5, 8, 5});
    Database &db = office.db();
    test::fillDemoCompany(db);
    office.letterhead();
    office.start();
    rpt::installFactoryTemplates();

    const QString onePage = test::makeDemoShipment(db, 6);
    const QString forty = test::makeDemoShipment(db, 40, 3);
    const QString empty = test::makeEmptyShipment(db);
    for (const char *name : kPapers) {
        renderPaper(out, QLatin1String(name), onePage, QStringLiteral("6"));
        renderPaper(out, QLatin1String(name), forty, QStringLiteral("40"));
        renderPaper(out, QLatin1String(name), empty, QStringLiteral("empty"));
    }
    return 0;
}
