// The five shipment papers (customs declaration, packing list, commercial
// invoice, shipment note, delivery note) as the shipment editor prints them:
// every factory template knows all the fields it names; a new shipment
// without lines or terms prints one page without labels or separators left
// hanging; a shipment of 40 lines runs over several pages numbered "x of y",
// lists every line, and ends with its totals and the amount in words; the
// delivery note shows no price.
#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demopapers.h"
#include "documents/documenteditor.h"
#include "report/datasetsource.h"
#include "report/expression.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "paperchecks.h"
#include "shipmentpaperfixture.h"
#include "report/reportapi.h"
#include "report/templatefile.h"
#include "report/templatestore.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace sl;
using sl::test::itemsOf;
using sl::test::onPage;
using sl::test::printedLines;

namespace {

using PaperFixture = test::ShipmentPaperFixture;

void addPapers()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"outbgd", "outzsd", "outfp", "outdetail", "outfhd"}) QTest::newRow(name) << name;
}

} // namespace

class TestShipmentPapers : public QObject {
    Q_OBJECT

private slots:
    void everyFieldIsKnown_data() { addPapers(); }
    void everyFieldIsKnown();
    void newShipmentWithoutTerms_data() { addPapers(); }
    void newShipmentWithoutTerms();
    void fortyLines_data();
    void fortyLines();
};

void TestShipmentPapers::everyFieldIsKnown()
{
    QFETCH(QString, name);
    PaperFixture f;
    const QString shipment = test::makeDemoShipment(f.db(), 2);
    const rpt::Template tmpl = rpt::loadTemplateFile(rpt::factoryTemplatePath(name));
    std::vector<std::unique_ptr<rpt::DataSource>> keep;
    const rpt::SourceSet sources = rpt::sourcesFor(f.bind(shipment), keep);
    QCOMPARE(rpt::checkTemplate(tmpl, sources), QStringList());
}

// A shipment just opened: a number and a date, nothing else. Blank terms
// leave neither their labels nor the punctuation around them.
void TestShipmentPapers::newShipmentWithoutTerms()
{
    QFETCH(QString, name);
    PaperFixture f;
    const QString shipment = test::makeEmptyShipment(f.db());
    const rpt::Document doc = f.print(name, shipment);
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(!doc.find(shipment).isEmpty());
    QVERIFY(!doc.find(QStringLiteral("第 1 页 共 1 页")).isEmpty());
    for (const char *label : {"S/C NO", "合约号:", "TERMS", "FREIGHT", "CONTAINER", "SEAL NO", "REMARKS", "备注:", "ATTN",
                              "TEL: 001", "起运地", "目的地:", "发票号码:", "海运费用 (", "客户 ", "电话 "})
        QVERIFY2(doc.find(QString::fromUtf8(label)).isEmpty(),
                 qPrintable(QStringLiteral("%1: \"%2\" without its value").arg(name, QString::fromUtf8(label))));
    const QStringList dangling = test::danglingLines(doc);
    QVERIFY2(dangling.isEmpty(), qPrintable(name + QStringLiteral(": \"") + dangling.value(0) + '"'));
    // Expressions all compiled: none prints as written.
    QVERIFY2(doc.find(QStringLiteral("[")).isEmpty(), qPrintable(onPage(doc, 0)));
}

void TestShipmentPapers::fortyLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("prices");      // unit prices and the total amount
    QTest::addColumn<bool>("english");     // the amount in English words
    QTest::addColumn<bool>("chinese");     // the amount in Chinese capitals
    QTest::addColumn<bool>("cartonNumbers");
    QTest::newRow("customs declaration") << "outbgd" << true << false << true << false;
    QTest::newRow("packing list") << "outzsd" << false << false << false << true;
    QTest::newRow("commercial invoice") << "outfp" << true << true << true << false;
    QTest::newRow("shipment note") << "outdetail" << true << true << true << true;
    QTest::newRow("delivery note") << "outfhd" << false << false << false << true;
}

void TestShipmentPapers::fortyLines()
{
    QFETCH(QString, name);
    QFETCH(bool, prices);
    QFETCH(bool, english);
    QFETCH(bool, chinese);
    QFETCH(bool, cartonNumbers);
    PaperFixture f;
    // Another shipment, whose lines must not show.
    const QString other = test::makeDemoShipment(f.db(), 3);
    f.db().exec(QStringLiteral("update outdetail set djh='9901-9999', sphh='OTHER-9' where mainintno=:p1"), {{"p1", other}});
    const QString shipment = test::makeDemoShipment(f.db(), 40, 5);
    const ResultSet totals = f.db().query(QStringLiteral("select sum(ss), sum(amount), count(*) from outdetail where mainintno=:p1"),
                                          {{"p1", shipment}});
    const double cartons = totals.rows[0][0].toDouble();
    const double amount = totals.rows[0][1].toDouble();
    QCOMPARE(totals.rows[0][2].toInt(), 40);

    const rpt::Document doc = f.print(name, shipment);
    QVERIFY2(doc.pageCount() > 1, qPrintable(QString::number(doc.pageCount())));
    const QString pages = QString::number(doc.pageCount());
    QVERIFY(onPage(doc, doc.pageCount() - 1).contains(QStringLiteral("第 %1 页 共 %1 页").arg(pages)));
    QVERIFY(onPage(doc, 0).contains(QStringLiteral("第 1 页 共 %1 页").arg(pages)));
    QVERIFY(doc.find(QStringLiteral("[")).isEmpty());

    // Every line in order; the other shipment's lines nowhere.
    QVERIFY(doc.find(QStringLiteral("9901-9999")).isEmpty() && doc.find(QStringLiteral("OTHER-9")).isEmpty());
    const ResultSet rows = f.db().query(
        QStringLiteral("select djh, gsbh, sphh from outdetail where mainintno=:p1 order by intno"), {{"p1", shipment}});
    QHash<QString, int> expected;
    QStringList keys;
    for (const auto &row : rows.rows) {
        keys << (cartonNumbers ? row[0].toString() : row[1].toString() + '\n' + row[2].toString());
        ++expected[keys.last()];
    }
    QHash<QString, QList<int>> printed; // key -> pages it is printed on
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const rpt::Item &item : doc.pages[p].items)
            if (expected.contains(item.text)) printed[item.text] << p;
    int lastPage = 0;
    for (const QString &key : keys) {
        QCOMPARE(printed.value(key).size(), expected.value(key));
        if (!cartonNumbers) continue;
        QVERIFY2(printed[key].first() >= lastPage, qPrintable(key));
        lastPage = printed[key].first();
    }

    // The totals close the last page.
    const QString last = onPage(doc, doc.pageCount() - 1);
    QVERIFY2(last.contains(QString::number(cartons)), qPrintable(last));
    const QString money = sl::formatFloat(QStringLiteral("0,.00"), amount);
    QCOMPARE(last.contains(money), prices);
    QCOMPARE(!doc.find(QStringLiteral("单价")).isEmpty(), prices);
    QCOMPARE(last.contains(rpt::amountInWords(amount, QStringLiteral("USD"))), english);
    QCOMPARE(last.contains(rpt::amountInChinese(amount)), chinese);
}

QTEST_MAIN(TestShipmentPapers)
#include "test_shipmentpapers.moc"
