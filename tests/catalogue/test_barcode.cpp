// The EAN-13 barcode derived from a company code: its digits from the GBK
// bytes of the code, the check digit, and codes that cannot give a barcode.
// A barcode scanner's encoder (libzint) must accept every barcode made here.
#include "catalogue/barcode.h"

#include <QtTest>

#include <zint.h>

namespace cat = sl::catalogue;

namespace {

// libzint's verdict on 13 digits: empty when it accepts them as EAN-13 (it
// checks the check digit), else its error text.
QString zintRefusal(const QString &digits)
{
    zint_symbol *s = ZBarcode_Create();
    s->symbology = BARCODE_EANX;
    const QByteArray bytes = digits.toLatin1();
    const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    const QString error = rc >= ZINT_ERROR ? QString::fromUtf8(s->errtxt) : QString();
    ZBarcode_Delete(s);
    return error;
}

} // namespace

class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void fromCode_data();
    void fromCode();
    void outsideGbk_data();
    void outsideGbk();
    void checkDigit_data();
    void checkDigit();
};

void TestBarcode::fromCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("barcode");

    QTest::newRow("SL-000042") << "SL-000042" << "3658888200004";
    QTest::newRow("empty code") << "" << "0000000000000";
    QTest::newRow("blanks only") << "   " << "0000000000000";
    QTest::newRow("blanks around are trimmed") << " SL-000042 " << "3658888200004";
    // 中 is D6 D0 in GBK: 214 and 208 give 1 and 0.
    QTest::newRow("one Chinese character") << "中" << "1000000000009";
    QTest::newRow("code with a Chinese character") << "SL-中" << "3651000000001";
    // Ａ (full width) is A3 C1: 163 and 193.
    QTest::newRow("full-width letter") << "Ａ" << "6900000000007";
    QTest::newRow("longer than twelve digits is cut") << "ABCDEFGHIJKLMNOP" << "5678901234562";
    // A tab is 9, below 10: it gives no digit.
    QTest::newRow("byte below 10 gives nothing") << "A\tB" << "5600000000007";
    QTest::newRow("d is 100: second digit 0") << "dd" << "0000000000000";
}

void TestBarcode::fromCode()
{
    QFETCH(QString, code);
    QFETCH(QString, barcode);
    const cat::SampleBarcode b = cat::barcodeFromCode(code);
    QVERIFY2(b.ok(), qPrintable(b.error));
    QCOMPARE(b.digits, barcode);
    QCOMPARE(zintRefusal(b.digits), QString());
}

void TestBarcode::outsideGbk_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("character");

    QTest::newRow("emoji") << QString::fromUtf8("SL-\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("Thai letter") << QString::fromUtf8("SL-\xE0\xB8\x81-1") << QString::fromUtf8("\xE0\xB8\x81");
}

// A character GBK cannot write gives no barcode and says which one.
void TestBarcode::outsideGbk()
{
    QFETCH(QString, code);
    QFETCH(QString, character);
    const cat::SampleBarcode b = cat::barcodeFromCode(code);
    QVERIFY(!b.ok());
    QVERIFY(b.digits.isEmpty());
    QVERIFY2(b.error.contains(QStringLiteral("“") + character + QStringLiteral("”")), qPrintable(b.error));
    QVERIFY2(b.error.contains(QStringLiteral("GBK")), qPrintable(b.error));
}

void TestBarcode::checkDigit_data()
{
    QTest::addColumn<QString>("twelve");
    QTest::addColumn<QString>("check"); // "" : refused

    QTest::newRow("sum ends in 6") << "365888820000" << "4";
    QTest::newRow("sum ends in 0 gives 0") << "000000000000" << "0";
    QTest::newRow("book 978020137962") << "978020137962" << "4";
    QTest::newRow("400638133393") << "400638133393" << "1";
    QTest::newRow("weights 1 and 3: 100000000000") << "100000000000" << "9";
    QTest::newRow("weights 1 and 3: 010000000000") << "010000000000" << "7";
    QTest::newRow("eleven digits") << "36588882000" << "";
    QTest::newRow("thirteen digits") << "3658888200004" << "";
    QTest::newRow("letter") << "36588882000A" << "";
}

void TestBarcode::checkDigit()
{
    QFETCH(QString, twelve);
    QFETCH(QString, check);
    const QChar digit = cat::ean13CheckDigit(twelve);
    QCOMPARE(digit.isNull() ? QString() : QString(digit), check);
    if (!check.isEmpty()) {
        QCOMPARE(zintRefusal(twelve + check), QString());
        // A scanner rejects a code with any other check digit.
        const QChar wrong = QChar('0' + (check.at(0).unicode() - '0' + 1) % 10);
        QVERIFY(!zintRefusal(twelve + wrong).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestBarcode)
#include "test_barcode.moc"
