// Draws the quotation windows on a demo database (the list, the editor with
// 20 lines, its calculator and history tabs, the posted view) and renders
// every factory quotation template to PNG pages, the customer quotation also
// for a quotation of three pages, into the folder given as argument (default
// screenshots/quotations). Not a test; run it with QT_QPA_PLATFORM=offscreen
// or under Xvfb.
#include "data/dataset.h"
#include "documents/bjdetail.h"
#include "documents/bjlist.h"
#include "documents/fbjdetail.h"
#include "documents/quotations.h"
#include "demoquotation.h"
#include "screenshots.h"

#include <QTabWidget>

using namespace sl;
using namespace sl::documents;
using sl::test::shoot;

namespace {

// Every page of template `name` over quotation `no`.
void renderTemplate(const QString &name, const QString &no, const QString &tag)
{
    Dataset *lines = frdm->AQbjdetail;
    test::reopen(lines, QStringLiteral("select * from bjdetail where mainintno=:p1 order by intno"), {{"p1", no}});
    Dataset header(frdm->ADOCon, QStringLiteral("header"), Dataset::Kind::Query,
                   QStringLiteral("select * from bjlist where intno=:p1"));
    header.setParam(QStringLiteral("p1"), no);
    header.open();
    test::renderPages(name, documents::paperBindings(lines, &header), QStringLiteral("%1/tpl-%2%3").arg(test::pictureFolder(), name, tag));
    lines->close();
}

} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/quotations"));
    test::DemoOffice office(DemoSizes{300, 8, 10, 6});
    Database &db = office.db();
    office.letterhead();
    office.samplePictures();
    office.start(QStringLiteral("999"), QStringLiteral("123"));
    rpt::installFactoryTemplates();

    const QString twenty = sl::test::makeDemoQuotation(db, QStringLiteral("3"), 20, 10);
    const QString threePages = sl::test::makeDemoQuotation(db, QStringLiteral("5"), 50, 40);
    // A quotation without terms or port: the prints leave no empty labels.
    db.exec(QStringLiteral("update bjlist set trademeans='', bgport='' where intno=:p1"), {{"p1", threePages}});

    Tfrbjlist *list = openQuotationList(nullptr);
    list->setWindowState(Qt::WindowNoState);
    list->resize(1100, 640);
    shoot(list, QStringLiteral("01-list"));

    session().docflag = QStringLiteral("F");
    auto *editor = static_cast<Tfrbjdetail *>(list->openQuotation(twenty, false));
    editor->resize(1180, 720);
    shoot(editor, QStringLiteral("02-editor-20-lines"));
    editor->lines()->moveTo(3);
    editor->tabs()->setCurrentIndex(1);
    shoot(editor, QStringLiteral("03-calculator"));
    db.exec(QStringLiteral("insert into cproduct (intno1, intno, spintno, gsbh, sphh, spmc, spmc1, spbzxh, dj_j, dj, hbzl, "
                           "sprate, l, w, h, sl_s, spnh, spmz, spzz, sptj, spdate, units) "
                           "select 'H' || substr(d.intno, 2), :c, d.spintno, d.gsbh, d.sphh, d.spmc, d.spmc1, d.spbzxh, d.dj_j, d.dj, 'USD', "
                           "6.83, d.l, d.w, d.h, d.sl_s, d.spnh, d.spmz, d.spzz, d.sptj, '2024-05-06 00:00:00', d.units "
                           "from bjdetail d where d.mainintno=:p1"),
            {{"c", editor->headerValues().custintno}, {"p1", twenty}});
    editor->lines()->first();
    editor->tabs()->setCurrentIndex(2);
    shoot(editor, QStringLiteral("04-history-tab"));
    editor->tabs()->setCurrentIndex(0);
    editor->returnClick();
    sl::test::settle(200);

    postQuotation(db, twenty);
    list->researchKeeping(twenty);
    auto *view = list->openQuotation(twenty, true);
    view->resize(1180, 720);
    shoot(view, QStringLiteral("05-posted-view"));
    static_cast<Tfrfbjdetail *>(view)->returnClick();
    sl::test::settle(200);
    list->close();

    for (const QString &name : QuotationWindow::templateNames()) renderTemplate(name, twenty, QString());
    for (const char *name : {"bjdetail", "bjdetail1"}) renderTemplate(QLatin1String(name), threePages, QStringLiteral("-50"));
    return 0;
}
