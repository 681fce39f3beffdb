// Renders the five customer-order papers (order, stock list, customer order
// sheet, supplier purchase order, order with pictures) to PNG pages for an
// order of one page, one of 40 lines over several pages and a new one
// without lines, into the folder given as argument (default
// screenshots/orders). The datasets are bound by the order windows' own
// paperBindings(): lines and header, the company and the settings, and for
// the two sheets the customer or the supplier. Not a test; run it with
// QT_QPA_PLATFORM=offscreen.
#include "data/dataset.h"
#include "documents/documenteditor.h"
#include "demoorder.h"
#include "screenshots.h"

using namespace sl;
using test::reopen;

namespace {

const char *const kPapers[] = {"plandetail", "plandetail1", "plandetail2", "plandetail3", "plandetail4"};

// Every page of template `name` over order `no`, bound as its window binds it.
void renderPaper(const QString &out, const QString &name, const QString &no, const QString &tag)
{
    Database &db = *frdm->ADOCon;
    const QString supplier = test::mainSupplierOf(db, no);
    if (name == QLatin1String("plandetail3"))
        reopen(frdm->Aqplandetail,
               QStringLiteral("SELECT * from plandetail WHERE (mainintno=:p1) and (pvid=:p2) order by pvid,intno"),
               {{"p1", no}, {"p2", supplier}});
    else
        reopen(frdm->Aqplandetail, QStringLiteral("select * from plandetail where mainintno=:p1 order by pvid,intno"),
               {{"p1", no}});
    reopen(frdm->AQplanlist, QStringLiteral("select * from planlist where intno=:p1"), {{"p1", no}});
    Dataset *partner = frdm->AQprovider;
    if (name == QLatin1String("plandetail2")) {
        partner = frdm->Aqcustomer;
        reopen(partner, QStringLiteral("SELECT * from customer WHERE (intno=:p1)"),
               {{"p1", frdm->AQplanlist->value(QStringLiteral("custintno"))}});
    } else {
        reopen(partner, QStringLiteral("SELECT * from provider WHERE (intno=:p1)"), {{"p1", supplier}});
    }
    test::renderPages(name, documents::paperBindings(frdm->Aqplandetail, frdm->AQplanlist, partner),
                      QStringLiteral("%1/%2-%3").arg(out, name, tag));
    frdm->Aqplandetail->close();
    frdm->AQplanlist->close();
    partner->close();
}

} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/orders"));
    const QString out = app.out();
    test::DemoOffice office(DemoSizes{200, 5, 8, 5});
    Database &db = office.db();
    office.letterhead();
    office.samplePictures();
    const QString marks = programFolder() + QStringLiteral("marks/");
    QDir().mkpath(marks);
    test::markPicture(QStringLiteral("TOYS WORLD"), QColor(30, 90, 170)).save(marks + QStringLiteral("front.jpg"), "JPG", 90);
    test::markPicture(QStringLiteral("警示语"), QColor(220, 120, 0)).save(marks + QStringLiteral("inner.jpg"), "JPG", 90);
    test::setDemoMarks(db, marks + QStringLiteral("front.jpg"), marks + QStringLiteral("inner.jpg"));
    office.start();
    rpt::installFactoryTemplates();

    const QString onePage = test::makeDemoOrder(db, 6);
    const QString forty = test::makeDemoOrder(db, 40, 3);
    const QString empty = test::makeEmptyOrder(db);
    for (const char *name : kPapers) {
        renderPaper(out, QLatin1String(name), onePage, QStringLiteral("6"));
        renderPaper(out, QLatin1String(name), forty, QStringLiteral("40"));
        renderPaper(out, QLatin1String(name), empty, QStringLiteral("empty"));
    }
    return 0;
}
