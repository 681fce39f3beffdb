// Draws the quotation windows on a demo database (the list, the editor with
// 20 lines, its calculator and history tabs, the posted view) and renders
// every factory quotation template to PNG pages, the customer quotation also
// for a quotation of three pages, into the folder given as argument (default
// screenshots/quotations). Not a test; run it with QT_QPA_PLATFORM=offscreen
// or under Xvfb.
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "documents/bjdetail.h"
#include "documents/bjlist.h"
#include "documents/fbjdetail.h"
#include "documents/quotations.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "demoquotation.h"
#include "settle.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace sl;
using namespace sl::documents;

namespace {

QString g_out;

void shoot(QWidget *w, const QString &name) { sl::test::shoot(w, g_out, name, 200); }

// A toy-like picture for each sample: a coloured block with its code.
void drawSamplePictures(Database &db)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT gsbh, splbh, spmc1 from product"));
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

void companyLogoAndEnglishAddress(Database &db)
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

// Every page of template `name` over quotation `no`.
void renderTemplate(const QString &name, const QString &no, const QString &tag)
{
    Dataset *lines = frdm->AQbjdetail;
    lines->close();
    lines->setSql(QStringLiteral("select * from bjdetail where mainintno=:p1 order by intno"));
    lines->setParam(QStringLiteral("p1"), no);
    lines->open();
    Dataset header(frdm->ADOCon, QStringLiteral("header"), Dataset::Kind::Query,
                   QStringLiteral("select * from bjlist where intno=:p1"));
    header.setParam(QStringLiteral("p1"), no);
    header.open();
    rpt::Document doc;
    rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
    rpt::previewTemplate(name, {{QStringLiteral("RMDBDataSet1"), lines},
                                {QStringLiteral("RMDBDataSet2"), &header},
                                {QStringLiteral("RMDBDataSet3"), frdm->ATcompany}});
    rpt::setPreviewPresenter({});
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString file = QStringLiteral("%1/tpl-%2%3-p%4.png").arg(g_out, name, tag).arg(p + 1);
        rpt::renderPage(doc, p, 110).save(file);
        std::printf("%s\n", qPrintable(file));
    }
    lines->close();
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setFont(songti(13));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/quotations");
    QDir().mkpath(g_out);
    QTemporaryDir home;
    setProgramFolder(home.path());

    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    fillDemoData(db, DemoSizes{300, 8, 10, 6});
    companyLogoAndEnglishAddress(db);
    drawSamplePictures(db);
    dm.ATcompany->open();
    dm.applySettings(true);
    session().opno = QStringLiteral("999");
    session().oppassword = QStringLiteral("123");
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
