// The rules of carton labels without a database: the GS1 check digit, the
// SSCC's 18 digits and their printed grouping, carton numbers over typed
// ranges and several lines, and what each carton's label says.
#include "labels/cartons.h"
#include "labels/sscc.h"

#include <QtTest>

using namespace sl::labels;

// Every slot here calls pure functions on plain values, and the _data slots feed their rows to the
// slot of the same name without the _data suffix.
class TestSscc : public QObject {
    Q_OBJECT

private slots:
    void checkDigit_data();
    void checkDigit();
    void compose_data();
    void compose();
    void humanReadable();
    void typedCartonNumbers_data();
    void typedCartonNumbers();
    void cartonNumbering_data();
    void cartonNumbering();
    void labelsOfShipment();
    void labelsWithoutCodes();
    void shippingMarks_data();
    void shippingMarks();
};

void TestSscc::checkDigit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("check");
    // GS1's published examples.
    QTest::newRow("SSCC (00) 0 0614141 123456789 0") << "00614141123456789" << 0;
    QTest::newRow("SSCC (00) 1 0614141 123456789 7") << "10614141123456789" << 7;
    QTest::newRow("GTIN-13 629104150021 3") << "629104150021" << 3;
    QTest::newRow("EAN-13 400638133393 1") << "400638133393" << 1;
    QTest::newRow("UPC-A 03600029145 2") << "03600029145" << 2;
    // Edge cases: weights start from the right whatever the length.
    QTest::newRow("all zeros") << "00000000000000000" << 0;
    // A lone digit takes the weight 3 because weights count from the right: 9 × 3 = 27, and 10 − 7
    // gives the check digit 3.
    QTest::newRow("one digit") << "9" << 3;
    QTest::newRow("sum a multiple of ten") << "35000000000000000" << 6;
    // gs1CheckDigit returns -1 for refused input, here when the input is empty or holds a letter,
    // a blank or a full-width digit.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("a letter") << "0061414112345678A" << -1;
    QTest::newRow("a blank") << "0061414 123456789" << -1;
    QTest::newRow("full-width digit") << QStringLiteral("００614141123456789") << -1;
}

void TestSscc::checkDigit()
{
    QFETCH(QString, digits);
    QFETCH(int, check);
    QCOMPARE(gs1CheckDigit(digits), check);
}

void TestSscc::compose_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("serial");
    // Each accepted code is the extension digit, the prefix and the zero-padded serial (17 digits
    // in all), followed by the check digit.
    QTest::addColumn<QString>("sscc"); // empty: refused
    QTest::newRow("GS1 example") << "0" << "0614141" << qint64(123456789) << "006141411234567890";
    // With a 7-digit prefix the serial fills 9 digits: "3" + "1234567" + "000000001" gives 17
    // digits, and the check digit 6 makes 18.
    QTest::newRow("extension 3, serial 1") << "3" << "1234567" << qint64(1) << "312345670000000016";
    QTest::newRow("serial 0") << "0" << "6901234" << qint64(0) << "069012340000000009";
    QTest::newRow("10-digit prefix, largest serial") << "9" << "6901234567" << qint64(999999) << "969012345679999992";
    // A 10-digit prefix leaves 6 digits for the serial, so 1000000 would need a seventh and is
    // refused.
    QTest::newRow("10-digit prefix, serial too large") << "9" << "6901234567" << qint64(1000000) << "";
    QTest::newRow("7-digit prefix, largest serial") << "1" << "6901234" << qint64(999999999) << "169012349999999995";
    QTest::newRow("negative serial") << "0" << "6901234" << qint64(-1) << "";
    // Prefixes of 7 and 10 digits are accepted above, while 6 and 11 are refused.
    QTest::newRow("prefix of 6 digits") << "0" << "690123" << qint64(1) << "";
    QTest::newRow("prefix of 11 digits") << "0" << "69012345678" << qint64(1) << "";
    QTest::newRow("prefix with a letter") << "0" << "690123A" << qint64(1) << "";
    QTest::newRow("two extension digits") << "12" << "6901234" << qint64(1) << "";
    QTest::newRow("no extension digit") << "" << "6901234" << qint64(1) << "";
}

void TestSscc::compose()
{
    QFETCH(QString, extension);
    QFETCH(QString, prefix);
    QFETCH(qint64, serial);
    QFETCH(QString, sscc);
    const std::optional<QString> made = composeSscc(extension, prefix, serial);
    // value_or(QString()) turns a refusal into an empty string, so it matches the rows that expect
    // "".
    QCOMPARE(made.value_or(QString()), sscc);
    if (made) {
        QCOMPARE(made->size(), 18);
        QVERIFY(isSscc(*made));
    }
}

void TestSscc::humanReadable()
{
    // The second argument is the prefix length, and it sets where the groups break: 7 gives 1, 7,
    // 9 and 1 digits, while 10 gives 1, 10, 6 and 1.
    QCOMPARE(ssccHumanReadable(QStringLiteral("312345670000000016"), 7), QStringLiteral("(00) 3 1234567 000000001 6"));
    QCOMPARE(ssccHumanReadable(QStringLiteral("969012345679999992"), 10), QStringLiteral("(00) 9 6901234567 999999 2"));
    QCOMPARE(ssccElementString(QStringLiteral("006141411234567890")), QStringLiteral("(00)006141411234567890"));
    // This is the GS1 example with its last digit changed from 0 to 1, so the check digit no
    // longer matches. The next line has only 17 digits.
    QVERIFY(!isSscc(QStringLiteral("006141411234567891")));
    QVERIFY(!isSscc(QStringLiteral("00614141123456789")));
}

void TestSscc::typedCartonNumbers_data()
{
    QTest::addColumn<QString>("djh");
    // typedFirstCarton returns an optional. The table writes 0 for an empty result, and a typed
    // "0" also gives an empty result.
    QTest::addColumn<int>("first"); // 0: none
    QTest::newRow("number") << "15" << 15;
    QTest::newRow("range") << "15-20" << 15;
    QTest::newRow("range with blanks") << " 15 - 20 " << 15;
    QTest::newRow("tilde") << "15~20" << 15;
    QTest::newRow("open range") << "15-" << 15;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank") << " " << 0;
    QTest::newRow("shipped mark") << "已发货" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("letters") << "A1-5" << 0;
}

void TestSscc::typedCartonNumbers()
{
    QFETCH(QString, djh);
    QFETCH(int, first);
    QCOMPARE(typedFirstCarton(djh).value_or(0), first);
}

using Ranges = QList<QPair<int, int>>; // first, count per line

void TestSscc::cartonNumbering_data()
{
    // Carton counts are doubles, so the rows can feed part cartons and negative counts.
    QTest::addColumn<QVector<double>>("ss");
    QTest::addColumn<QStringList>("djh");
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<int>("total");
    QTest::newRow("sequential over lines") << QVector<double>{5, 3, 2} << QStringList{"", "", ""}
                                           << Ranges{{1, 5}, {6, 3}, {9, 2}} << 10;
    QTest::newRow("typed ranges") << QVector<double>{6, 216} << QStringList{"15-20", "21-236"}
                                  << Ranges{{15, 6}, {21, 216}} << 236;
    QTest::newRow("after a typed range") << QVector<double>{4, 3} << QStringList{"11-14", ""}
                                         << Ranges{{11, 4}, {15, 3}} << 17;
    // A typed "1" starts that line at 1 again, even though it repeats numbers already used.
    QTest::newRow("typed range back to the start") << QVector<double>{4, 3} << QStringList{"", "1"}
                                                   << Ranges{{1, 4}, {1, 3}} << 7;
    QTest::newRow("zero-carton line") << QVector<double>{2, 0, 2} << QStringList{"", "", ""}
                                      << Ranges{{1, 2}, {3, 0}, {3, 2}} << 4;
    // 2.5 cartons count as 2, and -1 counts as 0, while the next free number stays 3.
    QTest::newRow("part carton") << QVector<double>{2.5, -1} << QStringList{"", ""} << Ranges{{1, 2}, {3, 0}} << 2;
    QTest::newRow("no line") << QVector<double>{} << QStringList{} << Ranges{} << 0;
}

void TestSscc::cartonNumbering()
{
    QFETCH(QVector<double>, ss);
    QFETCH(QStringList, djh);
    QFETCH(Ranges, ranges);
    QFETCH(int, total);
    const QVector<CartonRange> got = numberCartons(ss, djh);
    Ranges pairs;
    for (const CartonRange &r : got) pairs.append({r.first, r.count});
    QCOMPARE(pairs, ranges);
    // The total is not always the sum of the counts. For the typed ranges it is 236, the highest
    // number, although the counts add up to 222. For the restart row it is 7, the sum, although
    // the highest number is 4.
    QCOMPARE(cartonTotal(got), total);
}

namespace {

// Every field except the line key, item number, carton count and typed number is fixed, so the
// expected label texts below can be written out.
LabelLine line(const QString &intno, const QString &sphh, double ss, const QString &djh = QString())
{
    LabelLine l;
    l.intno = intno;
    l.sphh = sphh;
    l.spmc = QStringLiteral("遥控车");
    l.spmc1 = QStringLiteral("R/C CAR");
    l.sl_s = 24;
    l.ss = ss;
    l.spmz = 12.5;
    l.spzz = 11;
    l.l = 60;
    l.w = 40.5;
    l.h = 50;
    l.djh = djh;
    return l;
}

} // namespace

void TestSscc::labelsOfShipment()
{
    const QVector<LabelLine> lines{line("1", "A-1", 2), line("2", "B-2", 0), line("3", "C-3", 3, "20-22")};
    const LabelHeader header{QStringLiteral("Toys Inc"), QStringLiteral("Hamburg"), QString()};
    QStringList asked;
    const auto codes = [&](int l, int c) {
        asked << QStringLiteral("%1/%2").arg(l).arg(c);
        return *composeSscc(QStringLiteral("3"), QStringLiteral("1234567"), l * 10 + c);
    };
    // All lines: one label per carton, none for the line without cartons.
    const QVector<CartonLabel> all = cartonLabels(lines, header, {}, codes, 7);
    QCOMPARE(all.size(), 5);
    QCOMPARE(asked, (QStringList{"0/1", "0/2", "2/1", "2/2", "2/3"}));
    QStringList cno;
    for (const CartonLabel &l : all) cno << l.cno;
    // The denominator 22 is the highest carton number, which comes from the range typed as
    // "20-22". It is not the five cartons labelled.
    QCOMPARE(cno, (QStringList{"C/NO. 1/22", "C/NO. 2/22", "C/NO. 20/22", "C/NO. 21/22", "C/NO. 22/22"}));
    const CartonLabel &first = all.first();
    QCOMPARE(first.sphh, QStringLiteral("A-1"));
    // qty, gw, nw and meas come from sl_s, spmz, spzz and l×w×h as set in line(). They are printed
    // without trailing zeros.
    QCOMPARE(first.qty, QStringLiteral("24"));
    QCOMPARE(first.gw, QStringLiteral("12.5"));
    QCOMPARE(first.nw, QStringLiteral("11"));
    QCOMPARE(first.meas, QStringLiteral("60×40.5×50 CM"));
    QCOMPARE(first.sscc, QStringLiteral("312345670000000016"));
    QCOMPARE(first.gs1Data, QStringLiteral("(00)312345670000000016"));
    QCOMPARE(first.ssccText, QStringLiteral("(00) 3 1234567 000000001 6"));
    // When there is an SSCC, the Code 128 payload stays empty.
    QVERIFY(first.code128Data.isEmpty());

    // Chosen lines keep the numbers they have in the whole shipment.
    asked.clear();
    const QVector<CartonLabel> chosen = cartonLabels(lines, header, {2}, codes, 7);
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen.first().cno, QStringLiteral("C/NO. 20/22"));
    QCOMPARE(chosen.first().lineIntno, QStringLiteral("3"));
    QCOMPARE(asked, (QStringList{"2/1", "2/2", "2/3"}));
    // Only a line without cartons: nothing.
    QVERIFY(cartonLabels(lines, header, {1}, codes, 7).isEmpty());
}

void TestSscc::labelsWithoutCodes()
{
    // Without a company prefix: a Code 128 of item number and carton number.
    QVector<LabelLine> lines{line("1", "A-1", 2), line("2", " ", 1)};
    lines[1].gsbh = QStringLiteral("SL-000123");
    // With a prefix length of 0 and no code callback, no SSCC fields are filled.
    const QVector<CartonLabel> labels = cartonLabels(lines, {}, {}, {}, 0);
    QStringList data;
    for (const CartonLabel &l : labels) {
        QVERIFY(l.sscc.isEmpty() && l.gs1Data.isEmpty() && l.ssccText.isEmpty());
        data << l.code128Data;
    }
    QCOMPARE(data, (QStringList{"A-1-1", "A-1-2", "SL-000123-3"}));
}

void TestSscc::shippingMarks_data()
{
    QTest::addColumn<QString>("frontMark");
    QTest::addColumn<QString>("custname");
    QTest::addColumn<QString>("destport");
    QTest::addColumn<QString>("zsh");
    QTest::addColumn<QString>("mark");
    // A front mark from the order is used as it stands, in place of the header's customer and
    // port.
    QTest::newRow("the order's front mark") << "ABC TOYS\nHAMBURG\nC/NO. 1-UP" << "Toys Inc" << "Kiel" << ""
                                            << "ABC TOYS\nHAMBURG\nC/NO. 1-UP";
    // Without a front mark, the customer and the destination are set in upper case, one per line.
    QTest::newRow("customer and destination") << "" << "Toys Inc" << "Hamburg, Germany" << ""
                                              << "TOYS INC\nHAMBURG, GERMANY";
    // A front mark of only blanks counts as none. The empty port is left out, and the contract
    // number is added after "S/C NO.: ".
    QTest::newRow("with the contract number") << " " << "Toys Inc" << "" << "SC-1" << "TOYS INC\nS/C NO.: SC-1";
    // Without a customer the mark is "N/M", even when a destination is known.
    QTest::newRow("no customer") << "" << "" << "Hamburg" << "" << "N/M";
}

void TestSscc::shippingMarks()
{
    QFETCH(QString, frontMark);
    QFETCH(QString, custname);
    QFETCH(QString, destport);
    QFETCH(QString, zsh);
    QFETCH(QString, mark);
    LabelLine l;
    l.frontMark = frontMark;
    // The header is filled in the same order as in labelsOfShipment: customer, destination port,
    // then contract number.
    QCOMPARE(shippingMark(l, {custname, destport, zsh}), mark);
}

// QTEST_APPLESS_MAIN creates no QApplication, which is enough here because nothing in these tests
// draws or uses an event loop.
QTEST_APPLESS_MAIN(TestSscc)

#include "test_sscc.moc"
