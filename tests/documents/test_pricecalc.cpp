// The quotation price calculator: the step-by-step rounding of its results
// worked out by hand, the profit ladder, the refusals for a zero or empty
// carton volume, quantity or rate and for a container too small for a
// carton, the container types and the product boxes from a line.
#include "documents/pricecalc.h"

#include "data/errors.h"

#include <QtTest>

namespace doc = sl::documents;

using Texts = QStringList;
Q_DECLARE_METATYPE(sl::documents::PriceCalcInput)

namespace {

// The boxes in a fixed order so that a table row can list them.
Texts resultTexts(const doc::PriceCalcResult &r)
{
    return {r.epchyhj,
            r.epcss,
            r.containerCost.rmb,
            r.cartonCost.rmb,
            r.costShare.rmb,
            r.costPrice.rmb,
            r.sellingPrice.rmb,
            r.containerPrice.rmb,
            r.containerCost.foreign,
            r.cartonCost.foreign,
            r.costShare.foreign,
            r.costPrice.foreign,
            r.sellingPrice.foreign,
            r.containerPrice.foreign};
}

doc::PriceCalcInput product(const QString &p, const QString &q, const QString &v)
{
    doc::PriceCalcInput in;
    in.edj_j = p;
    in.esl_s = q;
    in.esptj = v;
    return in;
}

} // namespace

class TestPriceCalc : public QObject {
    Q_OBJECT
private slots:
    void calculation_data();
    void calculation();
    void refusals_data();
    void refusals();
    void textThatIsNoNumber();
    void containerTypes();
    void productBoxes_data();
    void productBoxes();
    void cartonsPerContainerInCubicFeet();
};

void TestPriceCalc::calculation_data()
{
    QTest::addColumn<doc::PriceCalcInput>("input");
    // epchyhj, epcss, then RMB: epccbjr, epcscbjr, Esphyr, espcbjr, espdjr,
    // epcdjr, then foreign: epccbjw, epcscbjw, esphyw, espcbjw, espdjw, epcdjw.
    QTest::addColumn<Texts>("boxes");
    QTest::addColumn<Texts>("ladderRmb");     // 1 % .. 10 %
    QTest::addColumn<Texts>("ladderForeign");

    // The fresh tab: R 7.60, C 2400, costs 300 + 300 + 250 + 500, k 8.
    // N = 2400 / 2.5 = 960; per piece 1350 / 11520 = 0.1171875 -> 0.1172;
    // cost 10.1172 -> 10.117; 108 % -> 10.92636 -> 10.926; / 7.6 -> 1.438.
    QTest::newRow("fresh tab, P 10, Q 12, V 2.5")
        << product(QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("2.5"))
        << Texts{"1350.000", "960.0",   "116550.000", "121.406", "0.1172", "10.117", "10.926",
                 "125874.000", "15335.526", "15.974", "0.0154", "1.331", "1.438", "16562.368"}
        << Texts{"10.218", "10.319", "10.421", "10.522", "10.623", "10.724", "10.825", "10.926", "11.028", "11.129"}
        << Texts{"1.344", "1.358", "1.371", "1.384", "1.398", "1.411", "1.424", "1.438", "1.451", "1.464"};

    // Rounded steps feed the next: N = 1978 / 0.35 = 5651.43 -> 5651.4; per
    // piece 350 / (24 x 5651.4) = 0.00258 -> 0.0026; cost 3.2526 -> 3.253;
    // 105 % of 3.253 = 3.41565 -> 3.416 -> / 6.5 = 0.5255 -> 0.526, while
    // the 5 % ladder divides the unrounded 3.41565 -> 0.5255 -> 0.525.
    doc::PriceCalcInput forty = product(QStringLiteral("3.25"), QStringLiteral("24"), QStringLiteral("0.35"));
    forty.ehbhl = QStringLiteral("6.50");
    forty.epctj = QStringLiteral("1978");
    forty.epcyh = QStringLiteral("100");
    forty.epcbgh = QStringLiteral("200");
    forty.epcbsh = QStringLiteral("50");
    forty.epcqth = QStringLiteral("0");
    forty.cbsprate = QStringLiteral("5");
    QTest::newRow("40-foot container, P 3.25, Q 24, V 0.35, k 5")
        << forty
        << Texts{"350.000", "5651.4", "441159.200", "78.062", "0.0026", "3.253", "3.416",
                 "463217.160", "67870.646", "12.010", "0.0004", "0.500", "0.526", "71264.178"}
        << Texts{"3.286", "3.318", "3.351", "3.383", "3.416", "3.448", "3.481", "3.513", "3.546", "3.578"}
        << Texts{"0.505", "0.510", "0.515", "0.520", "0.525", "0.530", "0.535", "0.540", "0.546", "0.551"};

    // No factory price: the prices are the container costs alone;
    // 1350 / 960 = 1.40625 -> 1.406; 0.1172 -> 0.117; 108 % -> 0.12636.
    QTest::newRow("factory price 0")
        << product(QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("2.5"))
        << Texts{"1350.000", "960.0", "1350.000", "1.406", "0.1172", "0.117", "0.126",
                 "1458.000", "177.632", "0.185", "0.0154", "0.015", "0.017", "191.842"}
        << Texts{"0.118", "0.119", "0.121", "0.122", "0.123", "0.124", "0.125", "0.126", "0.128", "0.129"}
        << Texts{"0.016", "0.016", "0.016", "0.016", "0.016", "0.016", "0.016", "0.017", "0.017", "0.017"};

    // No costs and no margin: every price is the factory price.
    doc::PriceCalcInput free = product(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("0.5"));
    free.ehbhl = QStringLiteral("1");
    free.epcyh = free.epcbgh = free.epcbsh = free.epcqth = QString(); // left empty: 0
    free.cbsprate = QStringLiteral("0");
    QTest::newRow("no costs, no margin, rate 1")
        << free
        << Texts{"0.000", "4800.0", "96000.000", "20.000", "0.0000", "2.000", "2.000",
                 "96000.000", "96000.000", "20.000", "0.0000", "2.000", "2.000", "96000.000"}
        << Texts{"2.020", "2.040", "2.060", "2.080", "2.100", "2.120", "2.140", "2.160", "2.180", "2.200"}
        << Texts{"2.020", "2.040", "2.060", "2.080", "2.100", "2.120", "2.140", "2.160", "2.180", "2.200"};
}

void TestPriceCalc::calculation()
{
    QFETCH(doc::PriceCalcInput, input);
    QFETCH(Texts, boxes);
    QFETCH(Texts, ladderRmb);
    QFETCH(Texts, ladderForeign);
    const doc::PriceCalcResult r = doc::calculatePrice(input);
    QVERIFY(r.ok());
    QCOMPARE(resultTexts(r), boxes);
    Texts rmb, foreign;
    for (const doc::PriceBoxes &row : r.ladder) {
        rmb << row.rmb;
        foreign << row.foreign;
    }
    QCOMPARE(rmb, ladderRmb);
    QCOMPARE(foreign, ladderForeign);
}

void TestPriceCalc::refusals_data()
{
    QTest::addColumn<doc::PriceCalcInput>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("epchyhj"); // null: not written
    QTest::addColumn<QString>("epcss");

    const QString zero = QStringLiteral("外箱材积、每箱装量和客户汇率不能为0!");
    const auto fresh = [](auto change) {
        doc::PriceCalcInput in = product(QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("2.5"));
        change(in);
        return in;
    };
    QTest::newRow("carton volume 0") << fresh([](auto &in) { in.esptj = QStringLiteral("0"); }) << zero << QString() << QString();
    QTest::newRow("carton volume rounds to 0.000")
        << fresh([](auto &in) { in.esptj = QStringLiteral("0.000"); }) << zero << QString() << QString();
    QTest::newRow("pieces per carton 0") << fresh([](auto &in) { in.esl_s = QStringLiteral("0"); }) << zero << QString() << QString();
    QTest::newRow("rate 0") << fresh([](auto &in) { in.ehbhl = QStringLiteral("0"); }) << zero << QString() << QString();
    QTest::newRow("carton volume empty") << fresh([](auto &in) { in.esptj.clear(); }) << zero << QString() << QString();
    QTest::newRow("pieces per carton empty") << fresh([](auto &in) { in.esl_s = QStringLiteral(" "); }) << zero << QString() << QString();
    QTest::newRow("rate empty") << fresh([](auto &in) { in.ehbhl.clear(); }) << zero << QString() << QString();

    // T and N are written; the shares per carton and piece are not.
    const QString noCartons = QStringLiteral("每柜大约箱数为0,请检查每柜材积和外箱材积!");
    QTest::newRow("container volume 0")
        << fresh([](auto &in) { in.epctj = QStringLiteral("0"); }) << noCartons << "1350.000" << "0.0";
    QTest::newRow("container volume empty")
        << fresh([](auto &in) { in.epctj.clear(); }) << noCartons << "1350.000" << "0.0";
    // 0.1 / 2.5 = 0.04 cartons shows as 0.0.
    QTest::newRow("not a twentieth of a carton fits")
        << fresh([](auto &in) { in.epctj = QStringLiteral("0.1"); }) << noCartons << "1350.000" << "0.0";
}

void TestPriceCalc::refusals()
{
    QFETCH(doc::PriceCalcInput, input);
    QFETCH(QString, message);
    QFETCH(QString, epchyhj);
    QFETCH(QString, epcss);
    const doc::PriceCalcResult r = doc::calculatePrice(input);
    QVERIFY(!r.ok());
    QCOMPARE(r.message, message);
    QCOMPARE(r.epchyhj, epchyhj);
    QCOMPARE(r.epchyhj.isNull(), epchyhj.isNull());
    QCOMPARE(r.epcss, epcss);
    // Nothing past N is written.
    QVERIFY(r.containerCost.rmb.isNull());
    QVERIFY(r.sellingPrice.foreign.isNull());
    for (const doc::PriceBoxes &row : r.ladder) QVERIFY(row.rmb.isNull() && row.foreign.isNull());
}

// Pasted text reaches the error report like any other number box.
void TestPriceCalc::textThatIsNoNumber()
{
    doc::PriceCalcInput in = product(QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("2.5"));
    in.epcyh = QStringLiteral("三百");
    QVERIFY_THROWS_EXCEPTION(sl::ConversionError, doc::calculatePrice(in));
}

void TestPriceCalc::containerTypes()
{
    const QStringList types = doc::containerTypeTexts();
    QCOMPARE(types, (QStringList{QStringLiteral("20\"柜"), QStringLiteral("40\"柜"), QStringLiteral("40\"HQ"),
                                 QStringLiteral("45\"柜")}));
    QCOMPARE(doc::containerVolumeText(types[0]), QStringLiteral("988"));
    QCOMPARE(doc::containerVolumeText(types[1]), QStringLiteral("1978"));
    QCOMPARE(doc::containerVolumeText(types[2]), QStringLiteral("2400"));
    QCOMPARE(doc::containerVolumeText(types[3]), QStringLiteral("2650"));
    QCOMPARE(doc::containerVolumeText(QStringLiteral("53'")), std::nullopt);
    // The fresh tab pairs the 40-foot text with 2400.
    QCOMPARE(doc::PriceCalcInput().epctj, QStringLiteral("2400"));
}

// The product boxes round the line's values; the calculation then works on
// the rounded texts. The carton volume is in cubic feet like the container's:
// from the carton's dimensions when all three are known, else the line's
// cubic metres converted.
void TestPriceCalc::productBoxes_data()
{
    QTest::addColumn<double>("sptj");
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("esptj");
    QTest::newRow("dimensions") << 0.12 << 60.0 << 40.0 << 50.0 << QStringLiteral("4.238");
    QTest::newRow("dimensions beat a stale volume") << 9.9 << 60.0 << 40.0 << 50.0 << QStringLiteral("4.238");
    QTest::newRow("no dimensions: cubic metres converted") << 0.12 << 0.0 << 0.0 << 0.0 << QStringLiteral("4.238");
    QTest::newRow("one dimension missing") << 0.0625 << 60.0 << 0.0 << 50.0 << QStringLiteral("2.208");
    QTest::newRow("nothing known") << 0.0 << 0.0 << 0.0 << 0.0 << QStringLiteral("0.000");
}

void TestPriceCalc::productBoxes()
{
    QFETCH(double, sptj);
    QFETCH(double, l);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QString, esptj);
    doc::CalculatorLine line;
    line.dj_j = 2.3456;
    line.sl_s = 12.5;
    line.sptj = sptj;
    line.l = l;
    line.w = w;
    line.h = h;
    const doc::CalculatorProduct p = doc::calculatorProduct(line);
    QCOMPARE(p.edj_j, QStringLiteral("2.346"));
    QCOMPARE(p.esl_s, QStringLiteral("13"));
    QCOMPARE(p.esptj, esptj);
}

// A 60 x 40 x 50 cm carton of 24 pieces fills a 40' high-cube container of
// 2400 cubic feet with about 566 cartons, not 20 000.
void TestPriceCalc::cartonsPerContainerInCubicFeet()
{
    doc::CalculatorLine line;
    line.dj_j = 10;
    line.sl_s = 24;
    line.sptj = 0.12;
    line.l = 60;
    line.w = 40;
    line.h = 50;
    const doc::CalculatorProduct p = doc::calculatorProduct(line);
    const doc::PriceCalcResult r = doc::calculatePrice(product(p.edj_j, p.esl_s, p.esptj));
    QVERIFY(r.ok());
    QCOMPARE(r.epcss, QStringLiteral("566.3"));
    QCOMPARE(doc::calculatePrice(product(p.edj_j, p.esl_s, QStringLiteral("0.000"))).message,
             QStringLiteral("外箱材积、每箱装量和客户汇率不能为0!"));
}

QTEST_GUILESS_MAIN(TestPriceCalc)
#include "test_pricecalc.moc"
