// Renders the five customer-order papers (order, stock list, customer order
// sheet, supplier purchase order, order with pictures) to PNG pages for an
// order of one page, one of 40 lines over several pages and a new one
// without lines, into the folder given as argument (default
// screenshots/orders). The datasets are bound as the order windows bind
// them: lines and header, the company and the settings, and for the two
// sheets the customer or the supplier. Not a test; run it with
// QT_QPA_PLATFORM=offscreen.
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demoorder.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace sl;

namespace {

const char *const kPapers[] = {"plandetail", "plandetail1", "plandetail2", "plandetail3", "plandetail4"};

void letterhead(Database &db)
{
    QImage logo(240, 220, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(10, 10, 200, 200);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 72, QFont::Bold));
    p.drawText(QRect(10, 10, 200, 200), Qt::AlignCenter, QStringLiteral("晟"));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db.exec(QStringLiteral("update company set pic=:p1, addr1=:p2"),
            {{"p1", png}, {"p2", QStringLiteral("No.88 Toy City Road 1, Chenghai, Shantou, Guangdong, China")}});
}

// A toy-like picture for each sample, where the catalogue keeps them.
void samplePictures(Database &db)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT gsbh, splbh from product"));
    int i = 0;
    for (const auto &row : rs.rows) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = QColor::fromHsv((i++ * 47) % 360, 150, 230);
        p.setBrush(c);
        p.setPen(QPen(c.darker(150), 6));
        p.drawRoundedRect(60, 50, 280, 170, 40, 40);
        p.setBrush(c.darker(130));
        p.drawEllipse(90, 190, 70, 70);
        p.drawEllipse(240, 190, 70, 70);
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 22, QFont::Bold));
        p.drawText(QRect(60, 80, 280, 60), Qt::AlignCenter, row.value(0).toString());
        p.end();
        const QString folder = programFolder() + QStringLiteral("picture/") + row.value(1).toString();
        QDir().mkpath(folder);
        img.save(folder + '/' + row.value(0).toString() + QStringLiteral(".jpg"), "JPG", 85);
    }
}

void reopen(Dataset *ds, const QString &sql, const Params &params)
{
    ds->close();
    ds->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) ds->setParam(it.key(), it.value());
    ds->open();
}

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
    rpt::Document doc;
    rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
    rpt::previewTemplate(name, {{QStringLiteral("RMDBDataSet1"), frdm->Aqplandetail},
                                {QStringLiteral("RMDBDataSet2"), frdm->AQplanlist},
                                {QStringLiteral("RMDBDataSet3"), frdm->ATcompany},
                                {QStringLiteral("RMDBDataSet4"), frdm->Atconfig},
                                {QStringLiteral("RMDBDataSet5"), partner}});
    rpt::setPreviewPresenter({});
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString file = QStringLiteral("%1/%2-%3-p%4.png").arg(out, name, tag).arg(p + 1);
        rpt::renderPage(doc, p, 110).save(file);
        std::printf("%s\n", qPrintable(file));
    }
    frdm->Aqplandetail->close();
    frdm->AQplanlist->close();
    partner->close();
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setFont(songti(13));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/orders");
    QDir().mkpath(out);
    QTemporaryDir home;
    setProgramFolder(home.path());

    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    fillDemoData(db, DemoSizes{200, 5, 8, 5});
    letterhead(db);
    samplePictures(db);
    const QString marks = programFolder() + QStringLiteral("marks/");
    QDir().mkpath(marks);
    test::markPicture(QStringLiteral("TOYS WORLD"), QColor(30, 90, 170)).save(marks + QStringLiteral("front.jpg"), "JPG", 90);
    test::markPicture(QStringLiteral("警示语"), QColor(220, 120, 0)).save(marks + QStringLiteral("inner.jpg"), "JPG", 90);
    test::setDemoMarks(db, marks + QStringLiteral("front.jpg"), marks + QStringLiteral("inner.jpg"));
    dm.ATcompany->open();
    dm.applySettings(true);
    dm.Atconfig->close();
    dm.Atconfig->open();
    session().opno = QStringLiteral("999");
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
