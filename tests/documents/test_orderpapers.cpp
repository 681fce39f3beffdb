// The five customer-order papers (order, stock list, customer order sheet,
// supplier purchase order, order with pictures) as the order windows print
// them: every factory template knows all the fields it names; an order just
// opened prints one page without labels or separators left hanging; an
// order of 40 lines runs over several pages numbered "x of y", lists every
// line once and in order, and ends with its totals; the stock list shows no
// price; the purchase order shows factory prices only, only its supplier's
// lines and not the customer; the marks' pictures print when their files
// exist and leave neither a frame nor their path when they do not.
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demoorder.h"
#include "documents/documenteditor.h"
#include "report/datasetsource.h"
#include "report/expression.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "paperchecks.h"
#include "report/reportapi.h"
#include "report/templatefile.h"
#include "report/templatestore.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace sl;
using sl::test::itemsOf;
using sl::test::onPage;
using sl::test::printedLines;

namespace {

// A program folder with the factory templates, a small demo database and
// the marks of the last order sheet in the settings, their pictures on disk.
struct PaperFixture {
    test::TestFolder folder;
    test::ScriptedMessages msgs;
    std::unique_ptr<Tfrdm> dm;
    QString front, inner;

    PaperFixture()
    {
        session() = Session();
        dm = std::make_unique<Tfrdm>();
        frdm = dm.get();
        dm->connectDatabase();
        fillDemoData(db(), DemoSizes{60, 3, 3, 1});
        const QString marks = programFolder() + QStringLiteral("marks/");
        QDir().mkpath(marks);
        front = marks + QStringLiteral("front.jpg");
        inner = marks + QStringLiteral("inner.jpg");
        test::markPicture(QStringLiteral("FRONT"), Qt::blue).save(front, "JPG");
        test::markPicture(QStringLiteral("INNER"), Qt::red).save(inner, "JPG");
        test::setDemoMarks(db(), front, inner);
        dm->ATcompany->open();
        dm->applySettings(true);
        rpt::installFactoryTemplates();
    }
    ~PaperFixture()
    {
        for (Dataset *ds : {dm->Aqplandetail, dm->AQplanlist, dm->Aqcustomer, dm->AQprovider, dm->Atconfig}) ds->close();
        dm.reset();
        frdm = nullptr;
        session() = Session();
    }
    Database &db() { return *dm->ADOCon; }

    static void reopen(Dataset *ds, const QString &sql, const Params &params)
    {
        ds->close();
        ds->setSql(sql);
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) ds->setParam(it.key(), it.value());
        ds->open();
    }

    // The lines and header of the order; the supplier order sheet takes
    // only its supplier's lines and binds the supplier, the customer order
    // sheet binds the customer.
    QList<rpt::Binding> bind(const QString &name, const QString &order)
    {
        const QString supplier = test::mainSupplierOf(db(), order);
        if (name == QLatin1String("plandetail3"))
            reopen(dm->Aqplandetail,
                   QStringLiteral("SELECT * from plandetail WHERE (mainintno=:p1) and (pvid=:p2) order by pvid,intno"),
                   {{"p1", order}, {"p2", supplier}});
        else
            reopen(dm->Aqplandetail, QStringLiteral("select * from plandetail where mainintno=:p1 order by pvid,intno"),
                   {{"p1", order}});
        reopen(dm->AQplanlist, QStringLiteral("select * from planlist where intno=:p1"), {{"p1", order}});
        Dataset *partner = dm->AQprovider;
        if (name == QLatin1String("plandetail2")) {
            partner = dm->Aqcustomer;
            reopen(partner, QStringLiteral("SELECT * from customer WHERE (intno=:p1)"),
                   {{"p1", dm->AQplanlist->value(QStringLiteral("custintno"))}});
        } else {
            reopen(partner, QStringLiteral("SELECT * from provider WHERE (intno=:p1)"), {{"p1", supplier}});
        }
        return documents::paperBindings(dm->Aqplandetail, dm->AQplanlist, partner);
    }

    // The paper as the preview would show it.
    rpt::Document print(const QString &name, const QString &order)
    {
        rpt::Document doc;
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
        const bool shown = rpt::previewTemplate(name, bind(name, order));
        rpt::setPreviewPresenter({});
        if (!shown) qWarning() << "not shown:" << name << msgs.texts();
        return doc;
    }
};

void addPapers()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"plandetail", "plandetail1", "plandetail2", "plandetail3", "plandetail4"})
        QTest::newRow(name) << name;
}

bool printsExactly(const rpt::Document &doc, const QString &text)
{
    for (const rpt::Item *item : itemsOf(doc, rpt::ItemKind::Text))
        if (item->text == text) return true;
    return false;
}

// Pictures that really print (decoded from an existing file).
int picturesShown(const rpt::Document &doc)
{
    int n = 0;
    for (const rpt::Item *item : itemsOf(doc, rpt::ItemKind::Image))
        if (!item->image.isNull() && !item->image.image().isNull()) ++n;
    return n;
}

QString money(double v) { return sl::formatFloat(QStringLiteral("0,.00"), v); }

} // namespace

class TestOrderPapers : public QObject {
    Q_OBJECT

private slots:
    void everyFieldIsKnown_data() { addPapers(); }
    void everyFieldIsKnown();
    void newOrderWithoutLines_data() { addPapers(); }
    void newOrderWithoutLines();
    void fortyLines_data();
    void fortyLines();
    void purchaseOrderShowsFactoryPricesOnly();
    void markPictures_data();
    void markPictures();
    void linePictures();
};

void TestOrderPapers::everyFieldIsKnown()
{
    QFETCH(QString, name);
    PaperFixture f;
    const QString order = test::makeDemoOrder(f.db(), 2);
    const rpt::Template tmpl = rpt::loadTemplateFile(rpt::factoryTemplatePath(name));
    std::vector<std::unique_ptr<rpt::DataSource>> keep;
    const rpt::SourceSet sources = rpt::sourcesFor(f.bind(name, order), keep);
    QCOMPARE(rpt::checkTemplate(tmpl, sources), QStringList());
}

// An order just opened: a number and a date, no customer, no lines. Blank
// fields leave neither their labels nor the punctuation around them.
void TestOrderPapers::newOrderWithoutLines()
{
    QFETCH(QString, name);
    PaperFixture f;
    const QString order = test::makeEmptyOrder(f.db());
    const rpt::Document doc = f.print(name, order);
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(!doc.find(order).isEmpty());
    QVERIFY(!doc.find(QStringLiteral("第 1 页 共 1 页")).isEmpty());
    for (const char *label : {"备注 REMARK:", "负责人 SALES:", "合约编号 S/C NO.:", "跟单 BUYER:", "ATTN:", "地址:", "手机:",
                              "传真:", "电话:", "E-MAIL: buyer", "备注:", "内盒 "})
        QVERIFY2(doc.find(QString::fromUtf8(label)).isEmpty(),
                 qPrintable(QStringLiteral("%1: \"%2\" without its value").arg(name, QString::fromUtf8(label))));
    const QStringList dangling = test::danglingLines(doc);
    QVERIFY2(dangling.isEmpty(), qPrintable(name + QStringLiteral(": \"") + dangling.value(0) + '"'));
    // Expressions all compiled: none prints as written.
    QVERIFY2(doc.find(QStringLiteral("[")).isEmpty(), qPrintable(onPage(doc, 0)));
}

void TestOrderPapers::fortyLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("prices");  // selling prices, the total amount and the amount in words
    QTest::addColumn<bool>("stock");   // cartons and quantities still to ship
    QTest::newRow("order") << "plandetail" << true << false;
    QTest::newRow("stock list") << "plandetail1" << false << true;
    QTest::newRow("customer order sheet") << "plandetail2" << true << false;
    QTest::newRow("order with pictures") << "plandetail4" << true << false;
}

void TestOrderPapers::fortyLines()
{
    QFETCH(QString, name);
    QFETCH(bool, prices);
    QFETCH(bool, stock);
    PaperFixture f;
    // Another order, whose lines must not show.
    const QString other = test::makeDemoOrder(f.db(), 3);
    f.db().exec(QStringLiteral("update plandetail set sphh='OTHER-9' where mainintno=:p1"), {{"p1", other}});
    const QString order = test::makeDemoOrder(f.db(), 40, 5);
    const ResultSet lines = f.db().query(
        QStringLiteral("select gsbh, sphh, ss, amount, css, csl from plandetail where mainintno=:p1 order by pvid,intno"),
        {{"p1", order}});
    QCOMPARE(lines.rows.size(), 40);
    double cartons = 0, amount = 0, stockCartons = 0, stockQty = 0;
    for (const auto &row : lines.rows) {
        cartons += row[2].toDouble();
        amount += row[3].toDouble();
        stockCartons += row[4].toDouble();
        stockQty += row[5].toDouble();
    }
    QVERIFY(stockCartons < cartons);

    const rpt::Document doc = f.print(name, order);
    QVERIFY2(doc.pageCount() > 1, qPrintable(QString::number(doc.pageCount())));
    const QString pages = QString::number(doc.pageCount());
    QVERIFY(onPage(doc, 0).contains(QStringLiteral("第 1 页 共 %1 页").arg(pages)));
    QVERIFY(onPage(doc, doc.pageCount() - 1).contains(QStringLiteral("第 %1 页 共 %1 页").arg(pages)));
    QVERIFY(doc.find(QStringLiteral("[")).isEmpty());

    // Every line once, in the order of the lines; the other order's nowhere.
    QVERIFY(doc.find(QStringLiteral("OTHER-9")).isEmpty());
    int lastPage = 0;
    for (const auto &row : lines.rows) {
        const QString key = row[0].toString() + '\n' + row[1].toString();
        QList<int> on;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const rpt::Item &item : doc.pages[p].items)
                if (item.kind == rpt::ItemKind::Text && item.text == key) on << p;
        QCOMPARE(on.size(), 1);
        QVERIFY2(on.first() >= lastPage, qPrintable(key));
        lastPage = on.first();
    }

    // The totals close the last page, and only there.
    const QString last = onPage(doc, doc.pageCount() - 1);
    QVERIFY2(last.contains(QString::number(cartons)), qPrintable(last));
    QVERIFY(!onPage(doc, 0).contains(QStringLiteral("合计 TOTAL")));
    QCOMPARE(last.contains(money(amount)), prices);
    QCOMPARE(last.contains(rpt::amountInWords(amount, QStringLiteral("USD"))), prices);
    QCOMPARE(last.contains(rpt::amountInChinese(amount)), prices);
    QCOMPARE(doc.find(QStringLiteral("单价")).isEmpty(), !prices);
    QCOMPARE(doc.find(QStringLiteral("金额")).isEmpty(), !prices);
    if (!prices)
        for (const auto &row : lines.rows) QVERIFY2(!printsExactly(doc, money(row[3].toDouble())), qPrintable(money(row[3].toDouble())));
    if (stock) {
        QVERIFY2(last.contains(sl::formatFloat(QStringLiteral("0.##"), stockCartons)), qPrintable(last));
        QVERIFY2(last.contains(sl::formatFloat(QStringLiteral("0.##"), stockQty)), qPrintable(last));
        QVERIFY(last.contains(sl::formatFloat(QStringLiteral("0.##"), cartons - stockCartons)));
    }
}

// The factory sees its own lines at its own prices: never the selling price
// or amount (even when the lines still hold selling amounts), never another
// supplier's lines, never the customer.
void TestOrderPapers::purchaseOrderShowsFactoryPricesOnly()
{
    PaperFixture f;
    const QString order = test::makeDemoOrder(f.db(), 40, 1);
    const QString supplier = test::mainSupplierOf(f.db(), order);
    const ResultSet lines = f.db().query(
        QStringLiteral("select gsbh, sphh, pvid, sl, dj_j, amount from plandetail where mainintno=:p1 order by pvid,intno"),
        {{"p1", order}});
    double factoryAmount = 0, sellingAmount = 0;
    int ours = 0;
    QStringList others;
    for (const auto &row : lines.rows) {
        if (row[2].toString() != supplier) {
            others << row[0].toString() + '\n' + row[1].toString();
            continue;
        }
        ++ours;
        factoryAmount += row[3].toDouble() * row[4].toDouble();
        sellingAmount += row[5].toDouble();
    }
    QVERIFY(ours > 0 && !others.isEmpty());

    const rpt::Document doc = f.print(QStringLiteral("plandetail3"), order);
    QVERIFY(doc.find(QStringLiteral("[")).isEmpty());
    const QString last = onPage(doc, doc.pageCount() - 1);
    QVERIFY2(last.contains(money(factoryAmount)), qPrintable(last));
    QVERIFY(last.contains(rpt::amountInChinese(factoryAmount)));
    QVERIFY(!last.contains(money(sellingAmount)));
    QVERIFY(!last.contains(rpt::amountInChinese(sellingAmount)));
    for (const auto &row : lines.rows) {
        if (row[2].toString() != supplier) continue;
        QVERIFY(printsExactly(doc, money(row[3].toDouble() * row[4].toDouble())));
        QVERIFY2(!printsExactly(doc, money(row[5].toDouble())), qPrintable(money(row[5].toDouble())));
    }
    for (const QString &key : others) QVERIFY2(!printsExactly(doc, key), qPrintable(key));
    for (const char *word : {"单价", "销售价", "USD", "SAY "}) QVERIFY2(doc.find(QString::fromUtf8(word)).isEmpty(), word);
    const QString customer = f.db().scalar(QStringLiteral("select custname from planlist where intno=:p1"), {{"p1", order}}).toString();
    QVERIFY(!customer.isEmpty());
    QVERIFY2(doc.find(customer).isEmpty(), qPrintable(customer));
    // The supplier it is addressed to, and the factory notes.
    const QString factory = f.db().scalar(QStringLiteral("select name from provider where intno=:p1"), {{"p1", supplier}}).toString();
    QVERIFY(!doc.find(factory).isEmpty());
    QVERIFY(!doc.find(QStringLiteral("EN71")).isEmpty());
}

void TestOrderPapers::markPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("front");    // "ok", "missing" or "" as the settings name it
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("shown");
    for (const char *name : {"plandetail2", "plandetail3"}) {
        QTest::addRow("%s both pictures", name) << name << "ok" << "ok" << 2;
        QTest::addRow("%s front file missing", name) << name << "missing" << "ok" << 1;
        QTest::addRow("%s no inner picture", name) << name << "ok" << "" << 1;
        QTest::addRow("%s none", name) << name << "" << "missing" << 0;
    }
}

void TestOrderPapers::markPictures()
{
    QFETCH(QString, name);
    QFETCH(QString, front);
    QFETCH(QString, inner);
    QFETCH(int, shown);
    PaperFixture f;
    const auto path = [&](const QString &how, const QString &file) {
        return how == QLatin1String("ok") ? file : how == QLatin1String("missing") ? file + QStringLiteral(".gone.jpg") : QString();
    };
    f.db().exec(QStringLiteral("update config set rpicpath=:p1, npicpath=:p2"),
                {{"p1", path(front, f.front)}, {"p2", path(inner, f.inner)}});
    const QString order = test::makeDemoOrder(f.db(), 3);
    const rpt::Document doc = f.print(name, order);
    QCOMPARE(picturesShown(doc), shown);
    // A picture that is not there leaves no frame and no file name.
    for (const rpt::Item *item : itemsOf(doc, rpt::ItemKind::Image)) QVERIFY(!item->frame.any());
    for (const char *part : {".jpg", "marks/", ".gone"})
        QVERIFY2(doc.find(QString::fromUtf8(part)).isEmpty(), part);
    // The mark texts print whatever the pictures do.
    QVERIFY(!doc.find(QStringLiteral("TOYS WORLD")).isEmpty());
    QVERIFY(!doc.find(QStringLiteral("MADE  IN  CHINA")).isEmpty());
}

// The order with pictures shows each line's sample picture from the
// catalogue's picture folder, and nothing where a sample has none.
void TestOrderPapers::linePictures()
{
    PaperFixture f;
    const QString order = test::makeDemoOrder(f.db(), 3);
    const ResultSet rs = f.db().query(QStringLiteral("select splbh, gsbh from plandetail where mainintno=:p1 order by intno"),
                                      {{"p1", order}});
    const QString folder = programFolder() + QStringLiteral("picture/") + rs.rows[1][0].toString();
    QDir().mkpath(folder);
    QVERIFY(test::markPicture(QStringLiteral("TOY"), Qt::green).save(folder + '/' + rs.rows[1][1].toString() + QStringLiteral(".jpg"), "JPG"));
    const rpt::Document doc = f.print(QStringLiteral("plandetail4"), order);
    QCOMPARE(itemsOf(doc, rpt::ItemKind::Image).size(), 1 + 3); // the logo's place and one per line
    QCOMPARE(picturesShown(doc), 1);
}

QTEST_MAIN(TestOrderPapers)
#include "test_orderpapers.moc"
