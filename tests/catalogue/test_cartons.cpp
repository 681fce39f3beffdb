// Carton volume from the carton size, the cubic-feet conversion, the volume
// that is saved, and the pieces that fill the four container sizes.
#include "catalogue/cartons.h"

#include <QtTest>

namespace cat = sl::catalogue;

using Loads = QList<qint64>;

// Each _data slot builds a table, and its partner slot runs once per row, fetching the columns by
// the names given to addColumn.
class TestCartons : public QObject {
    Q_OBJECT
private slots:
    void volumeTexts_data();
    void volumeTexts();
    void conversions();
    void savedVolume_data();
    void savedVolume();
    void containerLoads_data();
    void containerLoads();
};

// Sizes are in centimetres: 60 × 40 × 50 = 120000 cm³ is 0.120 m³, and 0.12 × 35.3147 cubic feet
// per cubic metre ≈ 4.2378, shown as 4.238.
void TestCartons::volumeTexts_data()
{
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("cubicMetres"); // "-" : boxes unchanged
    QTest::addColumn<QString>("cubicFeet");

    QTest::newRow("60 x 40 x 50") << 60.0 << 40.0 << 50.0 << "0.120" << "4.238";
    // 33.5 × 27 × 22 = 19899 cm³ shows as 0.020 m³, yet the feet come from the unrounded 0.019899:
    // × 35.3147 ≈ 0.703, where 0.020 would give 0.706.
    QTest::newRow("decimals rounded") << 33.5 << 27.0 << 22.0 << "0.020" << "0.703";
    QTest::newRow("half rounds up") << 50.0 << 50.0 << 50.2 << "0.126" << "4.433";
    // 1 cm³ is 0.000001 m³, below the third decimal, so both texts are still given, as 0.000.
    QTest::newRow("tiny carton") << 1.0 << 1.0 << 1.0 << "0.000" << "0.000";
    QTest::newRow("zero length") << 0.0 << 40.0 << 50.0 << "-" << "-";
    QTest::newRow("zero height") << 60.0 << 40.0 << 0.0 << "-" << "-";
}

void TestCartons::volumeTexts()
{
    QFETCH(double, l);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QString, cubicMetres);
    QFETCH(QString, cubicFeet);
    const auto texts = cat::volumeTexts(l, w, h);
    // volumeTexts gives no result when a dimension is zero; that case is compared as "-".
    QCOMPARE(texts ? texts->cubicMetres : QStringLiteral("-"), cubicMetres);
    QCOMPARE(texts ? texts->cubicFeet : QStringLiteral("-"), cubicFeet);
}

// 材积 from 体积 and back.
void TestCartons::conversions()
{
    QCOMPARE(cat::cubicFeetText(0.12), QStringLiteral("4.238"));
    // 4.238 ÷ 35.3147 ≈ 0.12001, so the reverse conversion lands back on 0.120; the second
    // argument of cubicFeetText sets the decimals.
    QCOMPARE(cat::cubicMetresText(4.238), QStringLiteral("0.120"));
    QCOMPARE(cat::cubicFeetText(0), QStringLiteral("0.000"));
    QCOMPARE(cat::cubicFeetText(0.12, 2), QStringLiteral("4.24"));
}

void TestCartons::savedVolume_data()
{
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("saved");

    // The saved value is recomputed as 60 × 40 × 50 ÷ 1000000 = 0.12, and the 0.5 in the shown box
    // is ignored; the comparison is exact, so no rounding may enter.
    QTest::newRow("computed, not the shown text") << 60.0 << 40.0 << 50.0 << 0.5 << 0.12;
    QTest::newRow("unrounded") << 33.3 << 27.0 << 22.0 << 0.020 << 33.3 * 27.0 * 22.0 / 1000000.0;
    QTest::newRow("zero dimension keeps the shown volume") << 0.0 << 40.0 << 50.0 << 0.35 << 0.35;
}

void TestCartons::savedVolume()
{
    QFETCH(double, l);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, shown);
    QFETCH(double, saved);
    QCOMPARE(cat::savedVolume(l, w, h, shown), saved);
}

void TestCartons::containerLoads_data()
{
    QTest::addColumn<double>("pieces");
    QTest::addColumn<double>("volume");
    QTest::addColumn<Loads>("loads"); // empty: the four boxes are emptied

    // The expected loads match pieces × 28, 56, 68 and 75 ÷ volume, rounded to whole pieces: 24 ×
    // 28 ÷ 0.12 = 5600 and 24 × 75 ÷ 0.12 = 15000.
    QTest::newRow("60 x 40 x 50, 24 pieces") << 24.0 << 0.120 << Loads{5600, 11200, 13600, 15000};
    // The saved, unrounded 0.124416 divides as the 0.124 shown at entry,
    // not as the 0.12 a two-decimal volume format shows when reopened.
    QTest::newRow("72 x 36 x 48 saved unrounded") << 12.0 << 0.124416 << Loads{2710, 5419, 6581, 7258};
    // The volume is taken to three decimals first: 12 × 28 ÷ 0.124 ≈ 2709.7 gives 2710, where
    // 0.124416 would give 2700.6 and so 2701.
    QTest::newRow("72 x 36 x 48 as shown at entry") << 12.0 << 0.124 << Loads{2710, 5419, 6581, 7258};
    QTest::newRow("rounded to whole pieces") << 10.0 << 0.030 << Loads{9333, 18667, 22667, 25000};
    // 1 × 28 ÷ 8 = 3.5 and 68 ÷ 8 = 8.5 both round up, to 4 and 9.
    QTest::newRow("halves round up") << 1.0 << 8.0 << Loads{4, 7, 9, 9};
    QTest::newRow("no pieces") << 0.0 << 0.120 << Loads{0, 0, 0, 0};
    QTest::newRow("volume 0") << 24.0 << 0.0 << Loads{};
    QTest::newRow("negative volume") << 24.0 << -0.1 << Loads{};
    // 1e300 ÷ 1e-300 is far beyond the range of a double, so no loads come back.
    QTest::newRow("absurdly small volume") << 1e300 << 1e-300 << Loads{};
}

void TestCartons::containerLoads()
{
    QFETCH(double, pieces);
    QFETCH(double, volume);
    QFETCH(Loads, loads);
    const auto got = cat::containerLoads(pieces, volume);
    QCOMPARE(got ? Loads(got->begin(), got->end()) : Loads{}, loads);
}

QTEST_GUILESS_MAIN(TestCartons)
#include "test_cartons.moc"
