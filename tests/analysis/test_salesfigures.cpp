// The sales figures on the hand-worked trade of tradefixture.h: shipped
// amounts, customers, samples, conversion, open orders, purchases and margin
// under each filter; which documents a bar stands for; periods, the RMB rule
// and the rights.
#include "analysis/salesfigures.h"
#include "tradefixture.h"

#include <QtTest>

namespace an = sl::analysis;

namespace {

using sl::test::Trade;
using sl::test::kToysInc;
using sl::test::kJouets;
using sl::test::kNoShipments;
using sl::test::kA;
using sl::test::kB;
using sl::test::kC;

an::Filter period() { return sl::test::tradePeriod(); }

// Each entry becomes "yyyy-MM currency amount rmb", joined by " | ". An empty vector gives an
// empty string, which is what the row for the customer without shipments expects.
QString describe(const QVector<an::MonthCurrency> &v)
{
    QStringList out;
    for (const auto &m : v)
        out << QStringLiteral("%1 %2 %3 %4").arg(m.month.toString("yyyy-MM"), m.currency).arg(m.amount).arg(m.rmb);
    return out.join(" | ");
}

} // namespace

class TestSalesFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<Trade> t;

private slots:
    // Qt Test calls init before every test function and every data row, so each one starts from
    // the untouched trade. The dateconfig updates in factoryPriceSwitch cannot leak into another
    // test.
    void init() { t = std::make_unique<Trade>(); }
    void cleanup() { t.reset(); }

    void shippedPerMonth_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // January: 2401000001 is 200+100 = 300 USD at 7 = 2100, and 2401000002 is 50 EUR at 8 =
        // 400. February: 300 USD at its own 7.2 = 2160, and 40 EUR with rate 0 at the list's 8 =
        // 320. The reversed, unposted and December shipments add nothing.
        QTest::newRow("the period, by currency") << "" << ""
            << "2024-01 EUR 50 400 | 2024-01 USD 300 2100 | 2024-02 EUR 40 320 | 2024-02 USD 300 2160";
        QTest::newRow("one customer") << "custintno" << kJouets << "2024-01 EUR 50 400 | 2024-02 EUR 40 320";
        QTest::newRow("one person in charge") << "employee" << "张三" << "2024-01 USD 300 2100 | 2024-02 USD 300 2160";
        // Category 02 is sample B alone: its January line of 100 at 7 gives 700, its February line
        // of 300 at 7.2 gives 2160. Jouets shipped only A, so no EUR appears.
        QTest::newRow("one category: its lines only") << "splbh" << "02" << "2024-01 USD 100 700 | 2024-02 USD 300 2160";
        QTest::newRow("one currency") << "hbzl" << "USD" << "2024-01 USD 300 2100 | 2024-02 USD 300 2160";
        QTest::newRow("a customer with no shipments") << "custintno" << kNoShipments << "";
    }
    void shippedPerMonth()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The filter starts as January and February and gets at most one more field, so the
        // empty-field row filters by period alone.
        an::Filter f = period();
        if (field == "custintno") f.custintno = value;
        if (field == "employee") f.employee = value;
        if (field == "splbh") f.splbh = value;
        if (field == "hbzl") f.hbzl = value;
        QCOMPARE(describe(an::shippedPerMonth(t->db(), f)), expected);
    }

    void topCustomersWithTheirShares()
    {
        const auto top = an::topCustomers(t->db(), period());
        // Toys Inc has 2100+2160 = 4260, Jouets 400+320 = 720, and together they make 4980, the
        // denominator of each share.
        QCOMPARE(top.size(), 2); // the customer without shipments is not listed
        QCOMPARE(top[0].custintno, kToysInc);
        QCOMPARE(top[0].rmb, 4260.0);
        QCOMPARE(top[1].custintno, kJouets);
        QCOMPARE(top[1].rmb, 720.0);
        QCOMPARE(top[0].share, 4260.0 / 4980.0);
        QCOMPARE(top[1].share, 720.0 / 4980.0);
        // The share stays of all customers when the list is cut.
        const auto first = an::topCustomers(t->db(), period(), 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].share, 4260.0 / 4980.0);
    }

    void topSamplesByQuantityAndByAmount()
    {
        // A's quantity is 100+10+30 = 140, with RMB 200×7 + 50×8 + 40×8 = 2120. B's quantity is
        // 50+20 = 70, with RMB 100×7 + 300×7.2 = 2860. So A leads by quantity and B leads by
        // amount.
        const an::SampleTops tops = an::topSamples(t->db(), period());
        QCOMPARE(tops.byQuantity.size(), 2);
        QCOMPARE(tops.byQuantity[0].spintno, kA);
        QCOMPARE(tops.byQuantity[0].quantity, 140.0);
        QCOMPARE(tops.byQuantity[0].rmb, 2120.0);
        QCOMPARE(tops.byQuantity[0].splbh, QStringLiteral("01"));
        QCOMPARE(tops.byAmount[0].spintno, kB);
        QCOMPARE(tops.byAmount[0].quantity, 70.0);
        QCOMPARE(tops.byAmount[0].rmb, 2860.0);
        QCOMPARE(an::topSamples(t->db(), period(), 1).byAmount.size(), 1);
    }

    void conversion_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        // January: A ordered after 20 days; B only before; C 148 days later.
        // February: Jouets' A after exactly 90 days, B on a written-off
        // order; Toys Inc's D on the day.
        QTest::newRow("90 days: the last day counts") << 90 << "2024-01 1/3 | 2024-02 2/3";
        // Jouets quoted A on 10 February and ordered it on 10 May, which is 19+31+30+10 = 90 days,
        // so a window of 89 loses it.
        QTest::newRow("89 days: one day short") << 89 << "2024-01 1/3 | 2024-02 1/3";
        // The 2024-06-01 order of C is 148 days after the 5 January quotation. It lies outside the
        // filter period but still counts, because only the quotation date has to fall in the
        // period.
        QTest::newRow("200 days: the late order counts") << 200 << "2024-01 2/3 | 2024-02 2/3";
        // Only D, quoted and ordered on 20 February, falls within 0 days. The unposted 6 January
        // quotation is never among the three quoted in January.
        QTest::newRow("0 days: the same day only") << 0 << "2024-01 0/3 | 2024-02 1/3";
    }
    void conversion()
    {
        QFETCH(int, days);
        QFETCH(QString, expected);
        an::Filter f = period();
        // conversionDays is the only setting that changes between the rows.
        f.conversionDays = days;
        QStringList out;
        for (const auto &m : an::conversionPerMonth(t->db(), f))
            out << QStringLiteral("%1 %2/%3").arg(m.month.toString("yyyy-MM")).arg(m.ordered).arg(m.quoted);
        QCOMPARE(out.join(" | "), expected);
    }

    void conversionOfAnotherCustomersOrder()
    {
        // Jouets ordered C, which only Toys Inc was quoted.
        an::Filter f = period();
        f.conversionDays = 365;
        f.spintno = kC;
        const auto months = an::conversionPerMonth(t->db(), f);
        QCOMPARE(months.size(), 1);
        QCOMPARE(months[0].quoted, 1);
        QCOMPARE(months[0].ordered, 1); // its own order of June, not Jouets'
        // Jouets was never quoted C, so filtering by that customer as well leaves no month at all,
        // even though Jouets did order C.
        f.custintno = kJouets;
        QVERIFY(an::conversionPerMonth(t->db(), f).isEmpty());
        // The rate is ordered divided by quoted, 1/1 here. A default month has nothing quoted and
        // gives 0 instead of dividing by zero.
        QCOMPARE(months[0].rate(), 1.0);
        QCOMPARE(an::ConversionMonth().rate(), 0.0);
    }

    void openOrdersPerWeek()
    {
        // Today Wednesday 13 March: the week of the 4th is late; of the week
        // of the 11th, Tuesday's 3 cartons are late and Thursday's 4 not; the
        // written-off order and the fully shipped line do not show.
        QStringList out;
        // The empty filter sets no period, and the weeks come from the delivery dates. 2402200001
        // is due on Saturday 1 June, so it falls in the week of Monday 27 May. The lines whose css
        // is 0 (due 20 March and 3 June) do not appear. Unposted orders such as 2401010001 still
        // count.
        for (const auto &w : an::openOrdersPerWeek(t->db(), an::Filter(), QDate(2024, 3, 13)))
            out << QStringLiteral("%1 %2/%3").arg(w.week.toString("MM-dd")).arg(w.overdue).arg(w.cartons);
        QCOMPARE(out.join(" | "), QStringLiteral("03-04 5/5 | 03-11 3/7 | 05-27 0/2"));
    }

    void purchasesAndMargin()
    {
        // AF's 2402010001 gives 60×2.0 = 120 and XH's 2401250001 gives 100×1.0 = 100. The unposted
        // 2401010001 and the written-off 2402150001 add nothing.
        const auto suppliers = an::purchasesPerSupplier(t->db(), period());
        QCOMPARE(suppliers.size(), 2); // posted orders in the period, not written off
        QCOMPARE(suppliers[0].pvid, QStringLiteral("AF"));
        QCOMPARE(suppliers[0].name, QStringLiteral("奥飞玩具厂"));
        QCOMPARE(suppliers[0].purchase, 120.0);
        QCOMPARE(suppliers[1].pvid, QStringLiteral("XH"));
        QCOMPARE(suppliers[1].purchase, 100.0);

        // Selling is the RMB shipped: January 2100+400 = 2500, February 2160+320 = 2480. Factory
        // is quantity × dj_j with no rate: January 100×1.0 + 50×1.2 + 10×1.0 = 170, February
        // 20×1.2 + 30×1.0 = 54.
        const auto months = an::marginPerMonth(t->db(), period());
        QCOMPARE(months.size(), 2);
        QCOMPARE(months[0].selling, 2500.0);
        QCOMPARE(months[0].factory, 170.0);
        QCOMPARE(months[0].margin(), 2330.0);
        QCOMPARE(months[1].selling, 2480.0);
        QCOMPARE(months[1].factory, 54.0);
    }

    void documentsBehind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // In the USD row, 2401000003 (reversed) and 2401000004 (unposted) are dropped. B's bar
        // lists its two posted shipments. The week of 11 March lists the orders due on the 12th
        // and the 14th, but not the written-off 2402150001 that is also due on the 12th.
        const int shipment = int(an::DocumentKind::Shipment);
        QTest::newRow("a month's USD bar: neither reversed nor unposted")
            << shipment << QDate(2024, 1, 1) << QDate(2024, 1, 31) << "hbzl" << "USD" << QStringList{"2401000001"};
        QTest::newRow("a customer's bar") << shipment << QDate(2024, 1, 1) << QDate(2024, 2, 29) << "custintno" << kJouets
                                          << QStringList{"2401000002", "2402000002"};
        QTest::newRow("a sample's bar") << shipment << QDate(2024, 1, 1) << QDate(2024, 2, 29) << "spintno" << kB
                                        << QStringList{"2401000001", "2402000001"};
        QTest::newRow("a month of quotations: posted only") << int(an::DocumentKind::Quotation) << QDate(2024, 1, 1)
                                                            << QDate(2024, 1, 31) << "" << "" << QStringList{"2401000001"};
        QTest::newRow("a week of open orders by delivery date")
            << int(an::DocumentKind::Order) << QDate(2024, 3, 11) << QDate(2024, 3, 17) << "delivery" << ""
            << QStringList{"2401010001", "2402010001"};
        QTest::newRow("a supplier's purchases") << int(an::DocumentKind::Order) << QDate(2024, 1, 1) << QDate(2024, 2, 29)
                                                << "pvid" << "XH" << QStringList{"2401250001"};
    }
    void documentsBehind()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        // This filter starts empty rather than from period(), so each row's own dates are the only
        // period.
        an::Filter f;
        f.from = from;
        f.to = to;
        bool postedOnly = false;
        if (field == "hbzl") f.hbzl = value;
        if (field == "custintno") f.custintno = value;
        if (field == "spintno") f.spintno = value;
        // Only the supplier row asks for posted documents only, which leaves out XH's unposted
        // 2401010001. The comma operator sets both fields under one condition.
        if (field == "pvid") f.pvid = value, postedOnly = true;
        if (field == "delivery") f.byDeliveryDate = true, f.openLinesOnly = true;
        QStringList got;
        for (const an::DocumentRow &d : an::documentsBehind(t->db(), an::DocumentKind(kind), f, postedOnly)) got << d.intno;
        QCOMPARE(got, expected);
    }

    void documentRowCarriesTheHeader()
    {
        an::Filter f = period();
        f.custintno = kToysInc;
        // rows[0] is 2401000001, and its amount is the header total in USD (300), not the 2100 in
        // RMB.
        const auto rows = an::documentsBehind(t->db(), an::DocumentKind::Shipment, f);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].billdate, QDate(2024, 1, 10));
        QCOMPARE(rows[0].custname, QStringLiteral("客户") + kToysInc);
        QCOMPARE(rows[0].currency, QStringLiteral("USD"));
        QCOMPARE(rows[0].amount, 300.0);
    }

    void rmbRate_data()
    {
        QTest::addColumn<double>("documentRate");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("expected");
        // A rate above zero is used as it stands. Zero or less falls back to the hbzl table,
        // looked up by the trimmed code. An unknown or empty code gives 1.0.
        QTest::newRow("the document's own rate") << 7.2 << "USD" << 7.2;
        QTest::newRow("no rate: the currency list's") << 0.0 << "EUR" << 8.0;
        QTest::newRow("a negative rate is no rate") << -1.0 << "EUR" << 8.0;
        QTest::newRow("currency code with blanks") << 0.0 << " EUR " << 8.0;
        QTest::newRow("unknown currency: as it stands") << 0.0 << "XYZ" << 1.0;
        QTest::newRow("no currency") << 0.0 << "" << 1.0;
    }
    void rmbRate()
    {
        QFETCH(double, documentRate);
        QFETCH(QString, currency);
        QFETCH(double, expected);
        QCOMPARE(an::rmbRate(documentRate, currency, an::currencyRates(t->db())), expected);
    }

    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Last 12 months starts on the first day of the month eleven months back: from March 2024
        // to 1 April 2023, from January 2024 to 1 February 2023. Custom returns null dates.
        QTest::newRow("this month") << int(an::Period::ThisMonth) << QDate(2024, 3, 13) << QDate(2024, 3, 1) << QDate(2024, 3, 13);
        QTest::newRow("this year") << int(an::Period::ThisYear) << QDate(2024, 3, 13) << QDate(2024, 1, 1) << QDate(2024, 3, 13);
        QTest::newRow("last 12 months: whole months") << int(an::Period::Last12Months) << QDate(2024, 3, 13)
                                                      << QDate(2023, 4, 1) << QDate(2024, 3, 13);
        QTest::newRow("last 12 months in January") << int(an::Period::Last12Months) << QDate(2024, 1, 31)
                                                   << QDate(2023, 2, 1) << QDate(2024, 1, 31);
        QTest::newRow("custom: the window's dates") << int(an::Period::Custom) << QDate(2024, 3, 13) << QDate() << QDate();
    }
    void periods()
    {
        QFETCH(int, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto [f, tt] = an::periodDates(an::Period(period), today);
        QCOMPARE(f, from);
        QCOMPARE(tt, to);
    }

    void weeksAndMonths()
    {
        // A week is named by its Monday. 1 January 2024 is itself a Monday, and Sunday 31 December
        // 2023 belongs to the week that starts on 25 December.
        QCOMPARE(an::weekOf(QDate(2024, 3, 13)), QDate(2024, 3, 11));
        QCOMPARE(an::weekOf(QDate(2024, 3, 17)), QDate(2024, 3, 11)); // Sunday ends the week
        QCOMPARE(an::weekOf(QDate(2024, 1, 1)), QDate(2024, 1, 1));
        QCOMPARE(an::weekOf(QDate(2023, 12, 31)), QDate(2023, 12, 25));
        QCOMPARE(an::monthOf(QDate(2024, 2, 29)), QDate(2024, 2, 1));
    }

    void rights_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("factoryFigures");
        // Only 999 sees factory figures, and only while they are not hidden. Any other opno
        // starting with 9 may open the analysis. Other opnos, and an empty one, may not.
        QTest::newRow("administrator") << "999" << false << true << true;
        QTest::newRow("administrator, factory price hidden") << "999" << true << true << false;
        QTest::newRow("trading clerk") << "901" << false << true << false;
        QTest::newRow("trading clerk 912") << "912" << false << true << false;
        QTest::newRow("one-digit 9") << "9" << false << true << false;
        QTest::newRow("other clerk") << "101" << false << false << false;
        QTest::newRow("nine not first") << "199" << false << false << false;
        QTest::newRow("nobody") << "" << false << false << false;
    }
    void rights()
    {
        QFETCH(QString, opno);
        QFETCH(bool, hidden);
        QFETCH(bool, opens);
        QFETCH(bool, factoryFigures);
        QCOMPARE(an::mayOpenAnalysis(opno), opens);
        QCOMPARE(an::mayShowFactoryFigures(opno, hidden), factoryFigures);
    }

    void factoryPriceSwitch()
    {
        // The switch is the bz column of dateconfig, read back from the database each time.
        t->exec(QStringLiteral("update dateconfig set bz=true"));
        QVERIFY(an::factoryPriceHidden(t->db()));
        t->exec(QStringLiteral("update dateconfig set bz=false"));
        QVERIFY(!an::factoryPriceHidden(t->db()));
    }
};

// QTEST_MAIN creates the application object that Trade needs for topLevelWidgets.
QTEST_MAIN(TestSalesFigures)
#include "test_salesfigures.moc"
