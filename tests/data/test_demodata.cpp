// Demo data shows every window with content: the customers' history holds
// one row per customer and sample with the terms of a posted quotation or
// shipment, the reminder at start finds flagged orders that are due, and a
// second fill continues the codes after the rows already there.
#include "data/database.h"
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/password.h"
#include "data/tfrdm.h"
#include "testfolder.h"

#include <QSet>
#include <QtTest>

using namespace sl;

namespace {

// Customer + sample of every posted quotation and shipment line.
QSet<QString> postedPairs(Database &db)
{
    QSet<QString> pairs;
    for (const char *t : {"bjdetail", "outdetail"})
        for (const auto &row : db.query(QStringLiteral("SELECT custintno, spintno FROM %1 WHERE pass=1").arg(QLatin1String(t))).rows)
            pairs.insert(row[0].toString() + '|' + row[1].toString());
    return pairs;
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordCostForTests(true); }
    void init();
    void cleanup();
    void everyListHasRows_data();
    void everyListHasRows();
    void historyHoldsThePostedTerms();
    void reminderFindsFlaggedOrdersThatAreDue_data();
    void reminderFindsFlaggedOrdersThatAreDue();
    void secondFillContinuesTheCodes();

private:
    std::unique_ptr<test::TestFolder> m_folder;
    std::unique_ptr<Tfrdm> m_dm;
    Database &db() { return *m_dm->ADOCon; }
    DemoSizes m_sizes;
};

void TestDemoData::init()
{
    m_folder = std::make_unique<test::TestFolder>();
    m_dm = std::make_unique<Tfrdm>();
    m_dm->connectDatabase();
    m_sizes.samples = 120;
    m_sizes.documents = 6;
    fillDemoData(db(), m_sizes);
}

void TestDemoData::cleanup()
{
    m_dm.reset();
    m_folder.reset();
}

void TestDemoData::everyListHasRows_data()
{
    QTest::addColumn<QString>("table");
    for (const char *t : {"product", "provider", "customer", "employee", "cproduct", "bjlist", "bjdetail", "planlist",
                          "plandetail", "outlist", "outdetail", "hbzl", "country", "ptype", "package", "mark", "pcyh"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TestDemoData::everyListHasRows()
{
    QFETCH(QString, table);
    QVERIFY(db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt() > 0);
}

void TestDemoData::historyHoldsThePostedTerms()
{
    const ResultSet rs = db().queryNative(QStringLiteral(
        "SELECT h.intno, h.spintno, h.dj, h.dj_j, h.hbzl, h.sprate, h.gsbh, h.spdate, c.hbzl, c.sprate, p.gsbh "
        "FROM cproduct h LEFT JOIN customer c ON c.intno=h.intno LEFT JOIN product p ON p.intno=h.spintno"));
    QVERIFY(!rs.rows.isEmpty());
    QSet<QString> seen;
    for (const auto &r : rs.rows) {
        const QString pair = r[0].toString() + '|' + r[1].toString();
        QVERIFY2(!seen.contains(pair), qPrintable("two history rows for " + pair));
        seen.insert(pair);
        QVERIFY2(!r[8].isNull(), qPrintable("history of an unknown customer " + r[0].toString()));
        QCOMPARE(r[6].toString(), r[10].toString());           // the sample's company code
        QCOMPARE(r[4].toString(), r[8].toString());            // the customer's currency and rate
        QCOMPARE(r[5].toDouble(), r[9].toDouble());
        QVERIFY(r[2].toDouble() > 0 && r[3].toDouble() > 0);  // prices
        QVERIFY(!r[7].toString().isEmpty());                   // quotation date
        // The terms are those of a posted line of that customer.
        QVERIFY(db().scalar(QStringLiteral("SELECT count(*) FROM bjdetail WHERE pass=1 AND custintno=:c AND spintno=:s AND dj=:d"),
                            {{"c", r[0]}, {"s", r[1]}, {"d", r[2]}}).toInt()
                    + db().scalar(QStringLiteral("SELECT count(*) FROM outdetail WHERE pass=1 AND custintno=:c AND spintno=:s AND dj=:d"),
                                  {{"c", r[0]}, {"s", r[1]}, {"d", r[2]}}).toInt()
                > 0);
    }
    // Exactly the posted pairs have history; orders are never posted into it.
    QCOMPARE(seen, postedPairs(db()));
    QCOMPARE(db().scalar("select count(*) from bjlist where pass=1").toInt(), m_sizes.documents / 2);
    QCOMPARE(db().scalar("select count(*) from outlist where pass=1").toInt(), m_sizes.documents / 2);
    QCOMPARE(db().scalar("select count(*) from planlist where pass=1").toInt(), 0);
}

void TestDemoData::reminderFindsFlaggedOrdersThatAreDue_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("atLeast");
    // The start-up reminder and the reminder list of the menu.
    QTest::newRow("due within ten days") << "WHERE (outdate-date()<=10) and (awake=true)" << 2;
    QTest::newRow("flagged") << "WHERE awake=true" << 2;
}

void TestDemoData::reminderFindsFlaggedOrdersThatAreDue()
{
    QFETCH(QString, where);
    QFETCH(int, atLeast);
    Dataset *orders = m_dm->AQplanlist;
    orders->close();
    orders->setSql(QStringLiteral("SELECT * from planlist"));
    orders->addSql(where);
    orders->open();
    QVERIFY2(orders->recordCount() >= atLeast, qPrintable(QString::number(orders->recordCount())));
    // One due in days to come, one overdue: both are shown.
    const QDate today = QDate::currentDate();
    bool coming = false, late = false;
    for (orders->first(); !orders->eof(); orders->next()) {
        QVERIFY(orders->asBool("awake"));
        const qint64 days = today.daysTo(orders->asDateTime("outdate").date());
        coming = coming || (days > 0 && days <= 10);
        late = late || days < 0;
    }
    QVERIFY(coming);
    QVERIFY(late);
}

void TestDemoData::secondFillContinuesTheCodes()
{
    const int customers = db().scalar("select count(*) from customer").toInt();
    const int history = db().scalar("select count(*) from cproduct").toInt();
    fillDemoData(db(), m_sizes);
    QCOMPARE(db().scalar("select count(*) from customer").toInt(), 2 * customers);
    QVERIFY(db().scalar("select count(*) from cproduct").toInt() > history);
    QCOMPARE(db().scalar("select count(*) from (select intno, spintno from cproduct group by intno, spintno having count(*) > 1)").toInt(), 0);
    QCOMPARE(db().scalar("select count(*) from planlist").toInt(), 2 * m_sizes.documents);
}

QTEST_MAIN(TestDemoData)
#include "test_demodata.moc"
