// Document lines: quantity with the dozen rule and the typed-quantity rule of
// orders and shipments, amount in cents with prices kept as shown, carton
// volume, the posted-order and supplier
// sheet variants, header totals per document kind, the total boxes, and the
// operations a carried-forward line refuses.
#include "documents/fixedtext.h"
#include "documents/linemodel.h"

#include <QtTest>

namespace doc = sl::documents;
using doc::DocumentLine;
using doc::LineRule;

// Registering these types lets the data tables below carry whole lines, rules and actions as
// columns and hand them back through QFETCH; without it, addColumn and QFETCH for these types do
// not compile.
Q_DECLARE_METATYPE(DocumentLine)
Q_DECLARE_METATYPE(LineRule)
Q_DECLARE_METATYPE(doc::LineAction)

namespace {

// Three order lines of one carton each way of counting: pieces, dozens and
// no unit at all. No carton size, so an order keeps their volumes.
std::vector<DocumentLine> threeLines(const QList<double> &cartons)
{
    // Each template line differs in unit, supplier, volume, weights and both prices, so every
    // total tells the lines apart. The first is counted in pieces (PCS) for supplier 000001, the
    // second in dozens, and the third has no unit; the last two both belong to supplier 000002.
    const std::vector<DocumentLine> lines{
        {.spmc = QStringLiteral("遥控车"), .spds = QStringLiteral("PCS"), .pvid = QStringLiteral("000001"), .sl_s = 12, .sptj = 1.2, .spmz = 5.5,
         .spzz = 4.5, .dj_j = 1.0, .dj = 1.5},
        {.spmc = QStringLiteral("积木"), .spds = QStringLiteral("DOZ"), .pvid = QStringLiteral("000002"), .sl_s = 10, .sptj = 0.8, .spmz = 3,
         .spzz = 2.5, .dj_j = 0.3, .dj = 0.5},
        {.spmc = QStringLiteral("毛绒熊"), .pvid = QStringLiteral("000002"), .sl_s = 6, .sptj = 2.0, .spmz = 10, .spzz = 9, .dj_j = 1.4,
         .dj = 2},
    };
    // Copies the first cartons.size() templates in order and gives each its carton count, so the
    // argument holds at most three values. An empty list yields no lines.
    std::vector<DocumentLine> out;
    for (int i = 0; i < cartons.size(); ++i) {
        out.push_back(lines[size_t(i)]);
        out.back().ss = cartons[i];
    }
    return out;
}

} // namespace

// Runs the line model's pure functions on values in memory, with no database or editor.
class TestLineModel : public QObject {
    Q_OBJECT
private slots:
    void recomputeLine_data();
    void recomputeLine();
    void pricesKeptAsShown_data();
    void pricesKeptAsShown();
    void totals_data();
    void totals();
    void supplierSheetCoversOneSupplier();
    void fixedText_data();
    void fixedText();
    void totalTexts();
    void lineActionRefusal_data();
    void lineActionRefusal();
    void codeEntryRefusal_data();
    void codeEntryRefusal();
};

// Each row gives a rule, a line before the recompute, and the expected pieces (sl), amount, volume
// (sptj) and the open cartons and pieces (css, csl).
void TestLineModel::recomputeLine_data()
{
    QTest::addColumn<LineRule>("rule");
    QTest::addColumn<DocumentLine>("line");
    QTest::addColumn<double>("sl");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("sptj");
    QTest::addColumn<double>("css");
    QTest::addColumn<double>("csl");

    // Only this exact upper-case spelling turns on the dozen rule. The rows for "doz" and "Doz"
    // count plain pieces.
    const QString doz = QStringLiteral("DOZ");
    // A 60 x 40 x 50 cm carton is 120000 cm3 x 35.32 / 1000000 = 4.2384 cubic feet.
    const DocumentLine sized{.ss = 1, .sl_s = 12, .l = 60, .w = 40, .h = 50, .sptj = 0.12, .dj = 1};

    // 2 cartons x 10 per carton x 12 = 240 pieces, and 240 x 1.5 = 360.
    QTest::newRow("quotation: DOZ counts twelve pieces")
        << LineRule::Quotation << DocumentLine{.spds = doz, .ss = 2, .sl_s = 10, .dj = 1.5}
        << 240.0 << 360.0 << 0.0 << 0.0 << 0.0;
    // Without the dozen rule, 2 x 10 = 20 pieces at 1.5 come to 30.
    QTest::newRow("quotation: lower-case doz counts pieces")
        << LineRule::Quotation << DocumentLine{.spds = QStringLiteral("doz"), .ss = 2, .sl_s = 10, .dj = 1.5}
        << 20.0 << 30.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("quotation: Doz counts pieces")
        << LineRule::Quotation << DocumentLine{.spds = QStringLiteral("Doz"), .ss = 2, .sl_s = 10, .dj = 1.5}
        << 20.0 << 30.0 << 0.0 << 0.0 << 0.0;
    // 3 x 12 = 36 pieces, and 36 x 0.25 = 9.
    QTest::newRow("quotation: no unit counts pieces")
        << LineRule::Quotation << DocumentLine{.ss = 3, .sl_s = 12, .dj = 0.25} << 36.0 << 9.0 << 0.0 << 0.0 << 0.0;
    // A quotation always takes pieces from the cartons: 0 x 12 = 0, so the typed 500 is dropped.
    QTest::newRow("quotation: 0 cartons overrule a typed quantity")
        << LineRule::Quotation << DocumentLine{.ss = 0, .sl_s = 12, .sl = 500, .dj = 1.5}
        << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // The quotation ignores the carton size and keeps the stored 0.12. It passes the preset css 7
    // and csl 8 through untouched.
    DocumentLine quoted = sized;
    quoted.css = 7;
    quoted.csl = 8;
    QTest::newRow("quotation: keeps the sample's volume, no stock columns")
        << LineRule::Quotation << quoted << 12.0 << 12.0 << 0.12 << 7.0 << 8.0;

    // With nothing shipped, an order's open cartons equal its cartons (2) and its open pieces
    // equal its pieces (240).
    QTest::newRow("order: DOZ counts twelve pieces")
        << LineRule::Order << DocumentLine{.spds = doz, .ss = 2, .sl_s = 10, .dj = 1.5}
        << 240.0 << 360.0 << 0.0 << 2.0 << 240.0;
    QTest::newRow("order: lower-case doz counts pieces")
        << LineRule::Order << DocumentLine{.spds = QStringLiteral("doz"), .ss = 2, .sl_s = 10, .dj = 1.5}
        << 20.0 << 30.0 << 0.0 << 2.0 << 20.0;
    // Unlike a quotation, an order keeps the typed 500 pieces when there are no cartons: amount
    // 500 x 1.5 = 750, and csl is 500.
    QTest::newRow("order: 0 cartons keep a typed quantity")
        << LineRule::Order << DocumentLine{.ss = 0, .sl_s = 12, .sl = 500, .dj = 1.5}
        << 500.0 << 750.0 << 0.0 << 0.0 << 500.0;
    // No pieces per carton also keeps the typed 40, while css still follows the 3 cartons.
    QTest::newRow("order: 0 per carton keeps a typed quantity")
        << LineRule::Order << DocumentLine{.ss = 3, .sl_s = 0, .sl = 40, .dj = 1.5}
        << 40.0 << 60.0 << 0.0 << 3.0 << 40.0;
    // The carton size replaces the stored 0.12 only when all three sides are non-zero, as the next
    // rows show.
    QTest::newRow("order: volume from the carton size") << LineRule::Order << sized << 12.0 << 12.0 << 4.2384 << 1.0 << 12.0;
    DocumentLine noHeight = sized;
    noHeight.h = 0;
    QTest::newRow("order: a zero height keeps the volume") << LineRule::Order << noHeight << 12.0 << 12.0 << 0.12 << 1.0 << 12.0;
    DocumentLine noLength = sized;
    noLength.l = 0;
    QTest::newRow("order: a zero length keeps the volume") << LineRule::Order << noLength << 12.0 << 12.0 << 0.12 << 1.0 << 12.0;
    // Typed open counts are overwritten: css becomes 10 and csl becomes 10 x 12 = 120.
    QTest::newRow("order: a typed stock count gives way to the cartons")
        << LineRule::Order << DocumentLine{.ss = 10, .sl_s = 12, .dj = 2, .css = 3, .csl = 36}
        << 120.0 << 240.0 << 0.0 << 10.0 << 120.0;
    // Open counts are ordered less shipped: 10 - 6 = 4 cartons and 120 - 72 = 48 pieces. The typed
    // 4 and 48 only happen to match.
    QTest::newRow("order: what shipments took stays taken")
        << LineRule::Order
        << DocumentLine{.ss = 10, .sl_s = 12, .dj = 2, .css = 4, .csl = 48, .shippedSs = 6, .shippedSl = 72}
        << 120.0 << 240.0 << 0.0 << 4.0 << 48.0;

    // Shipments have no open columns, so css and csl stay at the line's 0.
    QTest::newRow("shipment: DOZ counts twelve pieces")
        << LineRule::Shipment << DocumentLine{.spds = doz, .ss = 2, .sl_s = 10, .dj = 1.5}
        << 240.0 << 360.0 << 0.0 << 0.0 << 0.0;
    // A shipment keeps the typed 500 pieces like an order, but passes the preset css 7 and csl 8
    // through.
    QTest::newRow("shipment: 0 cartons keep a typed quantity, no stock columns")
        << LineRule::Shipment << DocumentLine{.ss = 0, .sl_s = 12, .sl = 500, .dj = 1.5, .css = 7, .csl = 8}
        << 500.0 << 750.0 << 0.0 << 7.0 << 8.0;
    // Same volume as the order, 4.2384, while css and csl stay 0.
    QTest::newRow("shipment: volume from the carton size") << LineRule::Shipment << sized << 12.0 << 12.0 << 4.2384 << 0.0 << 0.0;
    DocumentLine noWidth = sized;
    noWidth.w = 0;
    QTest::newRow("shipment: a zero width keeps the volume") << LineRule::Shipment << noWidth << 12.0 << 12.0 << 0.12 << 0.0 << 0.0;

    // A posted order computes pieces and open counts like an order (10 x 12 = 120, amount 240),
    // but keeps the stored volume 0.12 despite the carton size.
    DocumentLine posted = sized;
    posted.ss = 10;
    posted.dj = 2;
    QTest::newRow("posted order: from the cartons, volume kept")
        << LineRule::PostedOrder << posted << 120.0 << 240.0 << 0.12 << 10.0 << 120.0;
    QTest::newRow("posted order: DOZ keeps counting pieces")
        << LineRule::PostedOrder << DocumentLine{.spds = doz, .ss = 2, .sl_s = 10, .dj = 1.5}
        << 240.0 << 360.0 << 0.0 << 2.0 << 240.0;
    // With 0 cartons the posted order keeps the typed 500 pieces and the preset 500 open pieces.
    QTest::newRow("posted order: 0 cartons keep quantity and stock")
        << LineRule::PostedOrder << DocumentLine{.ss = 0, .sl_s = 12, .sl = 500, .dj = 1.5, .css = 0, .csl = 500}
        << 500.0 << 750.0 << 0.0 << 0.0 << 500.0;
    // Unlike the editable order, 3 cartons x 0 per carton gives 0 pieces here, so the typed 40 is
    // lost and the amount is 0.
    QTest::newRow("posted order: 0 per carton counts 0 pieces")
        << LineRule::PostedOrder << DocumentLine{.ss = 3, .sl_s = 0, .sl = 40, .dj = 1.5}
        << 0.0 << 0.0 << 0.0 << 3.0 << 0.0;
    QTest::newRow("posted order: what shipments took stays taken")
        << LineRule::PostedOrder << DocumentLine{.ss = 10, .sl_s = 12, .dj = 2, .shippedSs = 6, .shippedSl = 72}
        << 120.0 << 240.0 << 0.0 << 4.0 << 48.0;
    // Open pieces are ordered less delivered pieces, as the order editor and
    // settlement count them, not the open cartons times the pieces a carton.
    QTest::newRow("posted order: delivered pieces, not cartons")
        << LineRule::PostedOrder << DocumentLine{.ss = 10, .sl_s = 12, .dj = 2, .shippedSs = 6, .shippedSl = 70}
        << 120.0 << 240.0 << 0.0 << 4.0 << 50.0;
    // Amount is at the factory price: 120 x 1.2 = 144. Open pieces are 120 - 70 = 50, not 4
    // cartons x 12 = 48.
    QTest::newRow("supplier sheet: delivered pieces, not cartons")
        << LineRule::SupplierSheet << DocumentLine{.ss = 10, .sl_s = 12, .dj_j = 1.2, .shippedSs = 6, .shippedSl = 70}
        << 120.0 << 144.0 << 0.0 << 4.0 << 50.0;

    // The sale price dj of 2 plays no part in the supplier sheet's amount.
    QTest::newRow("supplier sheet: at the factory price")
        << LineRule::SupplierSheet << DocumentLine{.ss = 10, .sl_s = 12, .dj_j = 1.2, .dj = 2}
        << 120.0 << 144.0 << 0.0 << 10.0 << 120.0;
    // The typed 500 pieces are kept and priced at the factory price: 500 x 1.2 = 600.
    QTest::newRow("supplier sheet: 0 cartons at the factory price")
        << LineRule::SupplierSheet << DocumentLine{.ss = 0, .sl_s = 12, .sl = 500, .dj_j = 1.2, .dj = 1.5, .csl = 500}
        << 500.0 << 600.0 << 0.0 << 0.0 << 500.0;
}

// Calls the recompute without a decimals argument and checks the five computed columns. It then
// checks that cartons, sale price and unit come back exactly as they went in.
void TestLineModel::recomputeLine()
{
    QFETCH(LineRule, rule);
    QFETCH(DocumentLine, line);
    QFETCH(double, sl);
    QFETCH(double, amount);
    QFETCH(double, sptj);
    QFETCH(double, css);
    QFETCH(double, csl);
    const DocumentLine r = doc::recomputeLine(line, rule);
    QCOMPARE(r.sl, sl);
    QCOMPARE(r.amount, amount);
    QCOMPARE(r.sptj, sptj);
    QCOMPARE(r.css, css);
    QCOMPARE(r.csl, csl);
    // What the recompute does not compute passes through.
    QCOMPARE(r.ss, line.ss);
    QCOMPARE(r.dj, line.dj);
    QCOMPARE(r.spds, line.spds);
}

// A price is kept at the decimals the price format shows, and every amount is
// that price times the quantity, in cents: 1440 pieces at a calculated
// 1.797 shown as 1.80 come to 2592.00, not 2587.68.
void TestLineModel::pricesKeptAsShown_data()
{
    // decimals is the number of places the price format shows. doc::kPricesAsStored stands for no
    // price format, where prices keep every digit.
    QTest::addColumn<LineRule>("rule");
    QTest::addColumn<DocumentLine>("line");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("dj_j");
    QTest::addColumn<double>("amount");

    // 120 cartons x 12 = 1440 pieces, with a sale price of 1.797 and a factory price of 1.234.
    const DocumentLine calculated{.ss = 120, .sl_s = 12, .dj_j = 1.234, .dj = 1.797};
    // Both prices are cut to the shown two places (1.797 to 1.80, 1.234 to 1.23), and the amount
    // uses the rounded sale price: 1440 x 1.8 = 2592.
    QTest::newRow("shipment: 1.797 at two decimals") << LineRule::Shipment << calculated << 2 << 1.8 << 1.23 << 2592.0;
    // 200 x 12 = 2400 pieces at the rounded 1.8 give 4320.
    QTest::newRow("order: 1.797 at two decimals")
        << LineRule::Order << DocumentLine{.ss = 200, .sl_s = 12, .dj = 1.797} << 2 << 1.8 << 0.0 << 4320.0;
    QTest::newRow("quotation: 1.797 at two decimals") << LineRule::Quotation << calculated << 2 << 1.8 << 1.23 << 2592.0;
    // At three places nothing is rounded: 1440 x 1.797 = 2587.68.
    QTest::newRow("three decimals keep 1.797") << LineRule::Shipment << calculated << 3 << 1.797 << 1.234 << 2587.68;
    QTest::newRow("no price format: as stored") << LineRule::Shipment << calculated << doc::kPricesAsStored << 1.797
                                                << 1.234 << 2587.68;
    // 0.555 is taken as an exact half and rounds up to 0.56, so 10 pieces come to 5.6.
    QTest::newRow("halves round away from zero")
        << LineRule::Shipment << DocumentLine{.ss = 1, .sl_s = 10, .dj = 0.555} << 2 << 0.56 << 0.0 << 5.6;
    // At zero places 2.5 becomes 3, and 3 pieces x 3 = 9.
    QTest::newRow("no decimals") << LineRule::Order << DocumentLine{.ss = 1, .sl_s = 3, .dj = 2.5} << 0 << 3.0 << 0.0
                                 << 9.0;
    // The price keeps 0.125 at three places, but 7 x 0.125 = 0.875 is rounded to cents, giving
    // 0.88.
    QTest::newRow("amount in cents") << LineRule::Quotation << DocumentLine{.ss = 1, .sl_s = 7, .dj = 0.125} << 3
                                     << 0.125 << 0.0 << 0.88;
    // The typed 333 pieces x 0.3333 = 110.9889, rounded to cents as 110.99.
    QTest::newRow("typed quantity in cents")
        << LineRule::Order << DocumentLine{.ss = 0, .sl_s = 12, .sl = 333, .dj = 0.3333} << 4 << 0.3333 << 0.0 << 110.99;
    QTest::newRow("posted order: 1.797 at two decimals")
        << LineRule::PostedOrder << DocumentLine{.ss = 120, .sl_s = 12, .dj = 1.797} << 2 << 1.8 << 0.0 << 2592.0;
    // The supplier sheet rounds both prices and totals at the factory price: 1440 x 1.23 = 1771.2.
    QTest::newRow("supplier sheet: the factory price too")
        << LineRule::SupplierSheet << calculated << 2 << 1.8 << 1.23 << 1771.2;
}

void TestLineModel::pricesKeptAsShown()
{
    QFETCH(LineRule, rule);
    QFETCH(DocumentLine, line);
    QFETCH(int, decimals);
    QFETCH(double, dj);
    QFETCH(double, dj_j);
    QFETCH(double, amount);
    // The third argument carries the price format's decimals into the recompute.
    const DocumentLine r = doc::recomputeLine(line, rule, decimals);
    QCOMPARE(r.dj, dj);
    QCOMPARE(r.dj_j, dj_j);
    QCOMPARE(r.amount, amount);
}

// The fixture's lines: 12 pieces at 1.5, 10 dozen at 0.5, 6 pieces at 2;
// volumes 1.2, 0.8, 2.0; gross weights 5.5, 3, 10; net 4.5, 2.5, 9.
void TestLineModel::totals_data()
{
    // hjss sums cartons, hjsl pieces, hjmz gross weight, hjzz net weight and hjtj volume.
    QTest::addColumn<LineRule>("rule");
    QTest::addColumn<QList<double>>("cartons");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("hjss");
    QTest::addColumn<double>("hjsl");
    QTest::addColumn<double>("hjmz");
    QTest::addColumn<double>("hjzz");
    QTest::addColumn<double>("hjtj");

    // Amount 10x12x1.5 + 10x10x12x0.5 + 10x6x2 = 180 + 600 + 120; hjsl counts
    // the dozen line as 100, not 1200.
    const QList<double> tenEach{10, 10, 10};
    // A quotation adds each line's weight and volume once, whatever its cartons: 5.5 + 3 + 10 =
    // 18.5 gross, 4.5 + 2.5 + 9 = 16 net, 1.2 + 0.8 + 2 = 4.0 volume. Pieces are 120 + 100 + 60 =
    // 280.
    QTest::newRow("quotation, 10 cartons each: per-carton volume and weights")
        << LineRule::Quotation << tenEach << 900.0 << 30.0 << 280.0 << 18.5 << 16.0 << 4.0;
    // Orders multiply by cartons, giving 10 x 18.5 = 185, 10 x 16 = 160 and 10 x 4.0 = 40.
    QTest::newRow("order, 10 cartons each: volume and weights times cartons")
        << LineRule::Order << tenEach << 900.0 << 30.0 << 280.0 << 185.0 << 160.0 << 40.0;
    QTest::newRow("shipment, 10 cartons each")
        << LineRule::Shipment << tenEach << 900.0 << 30.0 << 280.0 << 185.0 << 160.0 << 40.0;
    QTest::newRow("posted order, 10 cartons each: the editor's totals")
        << LineRule::PostedOrder << tenEach << 900.0 << 30.0 << 280.0 << 185.0 << 160.0 << 40.0;
    // 1x12x1.5 + 2x10x12x0.5 + 3x6x2 = 18 + 120 + 36; hjsl 12 + 20 + 18.
    const QList<double> oneTwoThree{1, 2, 3};
    QTest::newRow("quotation, 1, 2 and 3 cartons: volume stays 4.0")
        << LineRule::Quotation << oneTwoThree << 174.0 << 6.0 << 50.0 << 18.5 << 16.0 << 4.0;
    // Gross weight is 1x5.5 + 2x3 + 3x10 = 41.5, net is 4.5 + 5 + 27 = 36.5, and volume is 1.2 +
    // 1.6 + 6 = 8.8.
    QTest::newRow("order, 1, 2 and 3 cartons")
        << LineRule::Order << oneTwoThree << 174.0 << 6.0 << 50.0 << 41.5 << 36.5 << 8.8;
    // An empty document yields no lines and all-zero totals.
    QTest::newRow("order without lines") << LineRule::Order << QList<double>{} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestLineModel::totals()
{
    QFETCH(LineRule, rule);
    QFETCH(QList<double>, cartons);
    QFETCH(double, amount);
    QFETCH(double, hjss);
    QFETCH(double, hjsl);
    QFETCH(double, hjmz);
    QFETCH(double, hjzz);
    QFETCH(double, hjtj);
    // The result holds the recomputed lines and the header totals summed from them under the
    // rule's document kind.
    const doc::RecomputedDocument d = doc::recomputeDocument(threeLines(cartons), rule);
    QCOMPARE(d.lines.size(), size_t(cartons.size()));
    QCOMPARE(d.totals.amount, amount);
    QCOMPARE(d.totals.hjss, hjss);
    QCOMPARE(d.totals.hjsl, hjsl);
    QCOMPARE(d.totals.hjmz, hjmz);
    QCOMPARE(d.totals.hjzz, hjzz);
    QCOMPARE(d.totals.hjtj, hjtj);
    // The stored totals can be summed again from the recomputed lines.
    const doc::HeaderTotals again = doc::totalsOf(d.lines, doc::documentKindOf(rule));
    QCOMPARE(again.amount, amount);
    QCOMPARE(again.hjtj, hjtj);
}

// The sheet for the second supplier prices its two lines at factory prices
// and totals them alone; the editor's recompute brings the whole order back.
void TestLineModel::supplierSheetCoversOneSupplier()
{
    const doc::RecomputedDocument order = doc::recomputeDocument(threeLines({10, 10, 10}), LineRule::Order);
    // Only lines of supplier 000002 are repriced at factory prices, but all three lines come back.
    const doc::RecomputedDocument sheet = doc::recomputeSupplierSheet(order.lines, QStringLiteral("000002"));
    QCOMPARE(sheet.lines.size(), size_t(3));
    QCOMPARE(sheet.lines[0].amount, 180.0); // the other supplier's line as it was
    QCOMPARE(sheet.lines[1].amount, 360.0); // 1200 pieces x 0.3
    QCOMPARE(sheet.lines[2].amount, 84.0);  // 60 pieces x 1.4
    // 360 + 84 = 444. hjsl counts the dozen line as 100, so 100 + 60 = 160. Gross weight 30 + 100
    // = 130, net 25 + 90 = 115 and volume 8 + 20 = 28 cover the two lines alone.
    QCOMPARE(sheet.totals.amount, 444.0);
    QCOMPARE(sheet.totals.hjss, 20.0);
    QCOMPARE(sheet.totals.hjsl, 160.0);
    QCOMPARE(sheet.totals.hjmz, 130.0);
    QCOMPARE(sheet.totals.hjzz, 115.0);
    QCOMPARE(sheet.totals.hjtj, 28.0);

    // Recomputing the sheet's lines as an order prices the dozen line at its sale price again
    // (1200 x 0.5 = 600). This shows the sheet left dj intact.
    const doc::RecomputedDocument back = doc::recomputeDocument(sheet.lines, LineRule::Order);
    QCOMPARE(back.lines[1].amount, 600.0);
    QCOMPARE(back.totals.amount, 900.0);
    QCOMPARE(back.totals.hjss, 30.0);

    // A supplier with no lines gives zero totals.
    const doc::RecomputedDocument nobody = doc::recomputeSupplierSheet(order.lines, QStringLiteral("000009"));
    QCOMPARE(nobody.totals.amount, 0.0);
    QCOMPARE(nobody.totals.hjss, 0.0);
}

void TestLineModel::fixedText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // Halves round up to the requested places.
    QTest::newRow("amount, half rounds up") << 1234.565 << 2 << "1234.57";
    QTest::newRow("volume") << 4.2384 << 3 << "4.238";
    QTest::newRow("quantity, no decimals") << 280.5 << 0 << "281";
    QTest::newRow("negative half away from zero") << -0.5 << 0 << "-1";
    QTest::newRow("zero keeps its decimals") << 0.0 << 3 << "0.000";
    QTest::newRow("small value") << 0.0001234 << 4 << "0.0001";
    // The rows below show that integer digits cut the kept decimals, and the result is padded with
    // zeros to the requested places. Here 8 digits keep 2 decimals, so .9876 becomes .99 and
    // prints as .990.
    QTest::newRow("8 integer digits keep 2 decimals") << 12345678.9876 << 3 << "12345678.990";
    // With 9 integer digits, .125 keeps 1 decimal as .1 and prints as .10.
    QTest::newRow("9 integer digits keep 1 decimal") << 123456789.125 << 2 << "123456789.10";
    QTest::newRow("10 integer digits keep none") << 1234567890.4 << 2 << "1234567890.00";
    // Rounding to three places gives 10000000.000, which still prints all requested zeros.
    QTest::newRow("rounding carries into the 8th digit") << 9999999.9996 << 3 << "10000000.000";
}

void TestLineModel::fixedText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(doc::fixedText(value, decimals), text);
}

void TestLineModel::totalTexts()
{
    // Amount and weights print with 2 places, cartons and pieces with none, and volume with 3. So
    // 280.5 pieces show as 281.
    const doc::TotalTexts t = doc::totalTexts({.amount = 1234.565, .hjss = 30, .hjsl = 280.5, .hjmz = 185.004,
                                               .hjzz = 0, .hjtj = 4.2384});
    QCOMPARE(t.amount, QStringLiteral("1234.57"));
    QCOMPARE(t.hjss, QStringLiteral("30"));
    QCOMPARE(t.hjsl, QStringLiteral("281"));
    QCOMPARE(t.hjmz, QStringLiteral("185.00"));
    QCOMPARE(t.hjzz, QStringLiteral("0.00"));
    QCOMPARE(t.hjtj, QStringLiteral("4.238"));
}

// Each row gives an action, whether a current line exists, its name, whether the customer's
// history is empty, and the expected refusal with its message.
void TestLineModel::lineActionRefusal_data()
{
    QTest::addColumn<doc::LineAction>("action");
    QTest::addColumn<bool>("hasLine");
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<bool>("historyEmpty");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");

    using A = doc::LineAction;
    const QString press = QStringLiteral("明细表中的没有记录,请先按新增行！");
    const QString pressNew = QStringLiteral("明细表中的没有记录,请先按新增！");
    const QString noHistory = QStringLiteral("报价明细表没有记录或历史报价没有数据！");
    const QString firstLine = QStringLiteral("明细表中的第一行为上期结转行,不能删除或修改");
    const QString carried = QStringLiteral("上期结转");
    const QString bear = QStringLiteral("毛绒熊");

    // Every action refuses a missing line. Each has its own message, and the calculator refuses
    // silently.
    QTest::newRow("catalogue: no line") << A::PickSample << false << QString() << false << true << press;
    QTest::newRow("catalogue: carried-forward line") << A::PickSample << true << carried << false << true << press;
    // The name is trimmed before it is compared with the carried-forward name. The name is not
    // matched as a prefix, as the row for 上期结转余货 shows.
    QTest::newRow("catalogue: carried-forward line with spaces")
        << A::PickSample << true << QStringLiteral("  上期结转 ") << false << true << press;
    QTest::newRow("catalogue: blank line") << A::PickSample << true << QString() << false << false << QString();
    QTest::newRow("catalogue: filled line") << A::PickSample << true << bear << false << false << QString();
    QTest::newRow("catalogue: a name that only starts so")
        << A::PickSample << true << QStringLiteral("上期结转余货") << false << false << QString();
    // The number box checks the last line rather than the current one. It uses the message that
    // names "新增" without "行".
    QTest::newRow("number box: no line") << A::CopyByNumber << false << QString() << false << true << pressNew;
    QTest::newRow("number box: carried-forward last line") << A::CopyByNumber << true << carried << false << true << pressNew;
    QTest::newRow("number box: blank last line") << A::CopyByNumber << true << QString() << false << false << QString();
    QTest::newRow("history price: no line") << A::TakeHistoryPrice << false << QString() << false << true << noHistory;
    QTest::newRow("history price: carried-forward line") << A::TakeHistoryPrice << true << carried << false << true << noHistory;
    // With a line present, an empty history alone is enough to refuse, using the same message.
    QTest::newRow("history price: empty history") << A::TakeHistoryPrice << true << bear << true << true << noHistory;
    QTest::newRow("history price: line and history") << A::TakeHistoryPrice << true << bear << false << false << QString();
    QTest::newRow("history picker: no line") << A::PickFromHistory << false << QString() << false << true << firstLine;
    QTest::newRow("history picker: carried-forward line") << A::PickFromHistory << true << carried << false << true << firstLine;
    QTest::newRow("history picker: filled line") << A::PickFromHistory << true << bear << false << false << QString();
    // A refusal with an empty message still counts as refused, so the calculator stops without
    // showing anything.
    QTest::newRow("calculator: carried-forward line, silently")
        << A::PriceCalculator << true << carried << false << true << QString();
    QTest::newRow("calculator: no line, silently") << A::PriceCalculator << false << QString() << false << true << QString();
    QTest::newRow("calculator: filled line") << A::PriceCalculator << true << bear << false << false << QString();
}

void TestLineModel::lineActionRefusal()
{
    QFETCH(doc::LineAction, action);
    QFETCH(bool, hasLine);
    QFETCH(QString, spmc);
    QFETCH(bool, historyEmpty);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    // nullopt means the action may run; otherwise the string is the message to show.
    const std::optional<QString> r = doc::lineActionRefusal(action, hasLine, spmc, historyEmpty);
    QCOMPARE(r.has_value(), refused);
    if (r) QCOMPARE(*r, message);
}

// An empty or blank code is checked before the line, so it wins even when no line exists. A filled
// line is not refused but overwritten.
void TestLineModel::codeEntryRefusal_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("hasLine");
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<QString>("message"); // empty: the look-up runs

    const QString enterCode = QStringLiteral("请输入公司编号或条形码！");
    const QString press = QStringLiteral("明细表中的没有记录,请先按新增行！");
    QTest::newRow("empty box comes first") << QString() << false << QString() << enterCode;
    QTest::newRow("spaces only") << QStringLiteral("   ") << true << QString() << enterCode;
    QTest::newRow("no line") << QStringLiteral("SL000123") << false << QString() << press;
    QTest::newRow("carried-forward line") << QStringLiteral("SL000123") << true << QStringLiteral("上期结转") << press;
    QTest::newRow("blank line") << QStringLiteral("SL000123") << true << QString() << QString();
    QTest::newRow("filled line is overwritten") << QStringLiteral("6901234567892") << true << QStringLiteral("积木") << QString();
}

void TestLineModel::codeEntryRefusal()
{
    QFETCH(QString, code);
    QFETCH(bool, hasLine);
    QFETCH(QString, spmc);
    QFETCH(QString, message);
    // value_or maps "not refused" to an empty string, which the message column uses for a look-up
    // that runs.
    QCOMPARE(doc::codeEntryRefusal(code, hasLine, spmc).value_or(QString()), message);
}

// The tests need no widgets, so they run under a core application.
QTEST_GUILESS_MAIN(TestLineModel)
#include "test_linemodel.moc"
