// Number and date display formats.
#include "data/errors.h"
#include "data/formats.h"

#include <QtTest>

using namespace sl;

// The date format and separator are global settings shared by every test. init restores the fixed
// format before each test function, and cleanupTestCase restores it at the end, so no test depends
// on what a previous one set.
class TestFormats : public QObject {
    Q_OBJECT

private slots:
    void init() { setFixedDateFormat(); }
    void cleanupTestCase() { setFixedDateFormat(); }

    void formatFloat_data();
    void formatFloat();
    void numberFormatFor_data();
    void numberFormatFor();
    void formatDate_data();
    void formatDate();
    void shortFormatFollowsSettings();
    void textToDate_data();
    void textToDate();
    void textToDateRejects_data();
    void textToDateRejects();
    void textToFloat_data();
    void textToFloat();
    void textToFloatRejects_data();
    void textToFloatRejects();
    void storageDateTime();
    void parseStorageDateTime_data();
    void parseStorageDateTime();
};

// In a format, 0 before the point is the integer part, a comma before the point asks for thousands
// separators, each 0 after the point is a required decimal and each # an optional one. A point
// with nothing after it means no decimals.
void TestFormats::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Halves round away from zero on the decimal value, not on the binary one.
    QTest::newRow("1.005 up") << "0.00" << 1.005 << "1.01";
    // As a double, 2.675 is slightly below 2.675, so rounding the binary value would give 2.67.
    // The expected 2.68 shows the decimal value is rounded.
    QTest::newRow("2.675 up") << "0.00" << 2.675 << "2.68";
    QTest::newRow("-2.675 away from zero") << "0.00" << -2.675 << "-2.68";
    // Rounding can carry into the integer part: 0.995 becomes 1.00.
    QTest::newRow("0.995 carries") << "0.00" << 0.995 << "1.00";
    QTest::newRow("2.5 no decimals") << "0." << 2.5 << "3";
    QTest::newRow("-2.5 no decimals") << "0." << -2.5 << "-3";
    QTest::newRow("0.4 no decimals") << "0." << 0.4 << "0";
    QTest::newRow("below half a cent") << "0.00" << 0.004 << "0.00";
    // -0.001 rounds to zero and is shown without a minus sign.
    QTest::newRow("negative rounds to zero") << "0.00" << -0.001 << "0.00";
    QTest::newRow("zero") << "0.00" << 0.0 << "0.00";
    QTest::newRow("six decimals") << "0.000000" << 1.0 / 3 << "0.333333";
    // Twelve integer digits still round correctly in the last decimal: .345 becomes .35.
    QTest::newRow("12 digits") << "0.00" << 123456789012.345 << "123456789012.35";

    // Thousands separators.
    QTest::newRow("amount without separators") << "0.00" << 1234567.5 << "1234567.50";
    // With ",", groups of three digits are separated by commas, and the decimals are filled to
    // two.
    QTest::newRow("amount with separators") << "0,.00" << 1234567.5 << "1,234,567.50";
    QTest::newRow("negative with separators") << "0,.00" << -1234567.5 << "-1,234,567.50";
    // Separators are placed after rounding, so 999.995 becomes 1000.00 and then gains a group:
    // 1,000.00.
    QTest::newRow("carry makes a new group") << "0,.00" << 999.995 << "1,000.00";
    QTest::newRow("three digits, no separator") << "0,.00" << 100.0 << "100.00";
    QTest::newRow("below one") << "0,.00" << 0.5 << "0.50";
    // No decimals with separators: 1234.5 rounds to 1235 and is shown as 1,235.
    QTest::newRow("separators, no decimals") << "0,." << 1234.5 << "1,235";

    // Optional decimals.
    QTest::newRow("0.# rounds") << "0.#" << 1.25 << "1.3";
    // When all optional decimals are zero, the point is dropped as well.
    QTest::newRow("0.# whole") << "0.#" << 2.0 << "2";
    QTest::newRow("0.00# two kept") << "0.00#" << 1.5 << "1.50";
    // Two decimals are always shown, and the third only when it is not zero after rounding. 1.2345
    // rounds to 1.235.
    QTest::newRow("0.00# third shown") << "0.00#" << 1.2345 << "1.235";
    QTest::newRow("0.### trims zeros") << "0.###" << 0.1 << "0.1";
    // 0.0004 rounds to 0.000, the optional zeros are trimmed and the point goes with them, leaving
    // 0.
    QTest::newRow("0.### tiny") << "0.###" << 0.0004 << "0";
}

void TestFormats::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(sl::formatFloat(format, value), expected);
}

void TestFormats::numberFormatFor_data()
{
    // decimals and thousands build a format with numberFormatFor, and readBack is what decimalsOf
    // reads back from that format.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("readBack");

    QTest::newRow("0") << 0 << false << "0." << 0;
    QTest::newRow("2") << 2 << false << "0.00" << 2;
    QTest::newRow("2 thousands") << 2 << true << "0,.00" << 2;
    QTest::newRow("0 thousands") << 0 << true << "0,." << 0;
    QTest::newRow("6") << 6 << false << "0.000000" << 6;
    // More than six decimals are capped at six, so the read-back differs from the request.
    QTest::newRow("8 stores 6") << 8 << false << "0.000000" << 6;
    QTest::newRow("8 thousands stores 6") << 8 << true << "0,.000000" << 6;
    // A negative count is treated as zero decimals.
    QTest::newRow("negative") << -1 << false << "0." << 0;
}

void TestFormats::numberFormatFor()
{
    QFETCH(int, decimals);
    QFETCH(bool, thousands);
    QFETCH(QString, format);
    QFETCH(int, readBack);
    QCOMPARE(sl::numberFormatFor(decimals, thousands), format);
    // decimalsOf counts the required decimals after the point.
    QCOMPARE(sl::decimalsOf(format), readBack);
}

// In a date format, yyyy and yy give four- and two-digit years, mm and dd are zero-padded, and m
// and d are not. Upper case works like lower case.
void TestFormats::formatDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    const QDate d(2008, 2, 9);
    QTest::newRow("yyyy-mm-dd") << "yyyy-mm-dd" << QChar('-') << d << "2008-02-09";
    QTest::newRow("yy-mm-dd") << "yy-mm-dd" << QChar('-') << d << "08-02-09";
    QTest::newRow("YYYY,M,D") << "YYYY,M,D" << QChar('-') << d << "2008,2,9";
    QTest::newRow("separator .") << "yyyy-mm-dd" << QChar('.') << d << "2008.02.09";
    // "-" and "/" in a format print the program's separator, while "," in the YYYY,M,D row is
    // printed as it is.
    QTest::newRow("slash prints separator") << "yyyy/m/d" << QChar('-') << d << "2008-2-9";
    QTest::newRow("year 2000") << "yy-mm-dd" << QChar('-') << QDate(2000, 12, 31) << "00-12-31";
    // Text in double quotes is printed literally, without the quote marks.
    QTest::newRow("quoted text") << "yyyy\"年\"m\"月\"" << QChar('-') << d << "2008年2月";
    // An invalid date gives empty text, not an error.
    QTest::newRow("invalid date") << "yyyy-mm-dd" << QChar('-') << QDate() << "";
}

void TestFormats::formatDate()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // Only the separator varies per row. The short format is fixed, and formatDate uses the
    // explicit format given.
    setProgramDateFormat(separator, QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(sl::formatDate(format, date), expected);
}

// A two-digit year format holds until an operation switches to the fixed
// format; from then on dates show with four digits.
void TestFormats::shortFormatFollowsSettings()
{
    const QDateTime dt(QDate(2010, 5, 31), QTime(8, 5, 0));
    setProgramDateFormat(QChar('-'), QStringLiteral("yy-mm-dd"));
    QCOMPARE(shortDateFormat(), QStringLiteral("yy-mm-dd"));
    // dateToText uses the short format, so the year shows as 10. dateTimeToText adds the time
    // zero-padded.
    QCOMPARE(dateToText(dt.date()), QStringLiteral("10-05-31"));
    QCOMPARE(dateTimeToText(dt), QStringLiteral("10-05-31 08:05:00"));
    // A two-digit year read back under the yy format gives 2010, so the round trip holds.
    QCOMPARE(sl::textToDate(QStringLiteral("10-05-31")), dt.date());

    // The fixed format also resets the separator to '-'.
    setFixedDateFormat();
    QCOMPARE(dateSeparator(), QChar('-'));
    QCOMPARE(shortDateFormat(), QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(dateToText(dt.date()), QStringLiteral("2010-05-31"));
}

void TestFormats::textToDate_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    const QDate d(2008, 2, 9);
    QTest::newRow("program format") << "yyyy-mm-dd" << QChar('-') << "2008-02-09" << d;
    QTest::newRow("single digits, blanks") << "yyyy-mm-dd" << QChar('-') << " 2008-2-9 " << d;
    QTest::newRow("two-digit year") << "yy-mm-dd" << QChar('-') << "08-02-09" << d;
    // A four-digit year is read even when the short format uses two digits.
    QTest::newRow("four digits in yy format") << "yy-mm-dd" << QChar('-') << "2008-02-09" << d;
    QTest::newRow("program separator .") << "yyyy-mm-dd" << QChar('.') << "2008.02.09" << d;
    // A separator other than the program's is accepted, but all parts must use the same one (see
    // the mixed-separator rejection).
    QTest::newRow("other separator") << "yyyy-mm-dd" << QChar('-') << "2008.02.09" << d;
    QTest::newRow("leap day") << "yyyy-mm-dd" << QChar('-') << "2008-02-29" << QDate(2008, 2, 29);
}

void TestFormats::textToDate()
{
    QFETCH(QString, shortFormat);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    setProgramDateFormat(separator, shortFormat);
    QCOMPARE(sl::textToDate(text), expected);
}

void TestFormats::textToDateRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("letters") << "abc";
    // Each part is checked against the calendar, so a day that does not exist in its month is
    // rejected.
    QTest::newRow("30 February") << "2008-02-30";
    QTest::newRow("month 13") << "2008-13-01";
    QTest::newRow("day 0") << "2008-02-00";
    QTest::newRow("two parts") << "2008-02";
    QTest::newRow("four parts") << "2008-02-09-01";
    QTest::newRow("mixed separators") << "2008-02.09";
    // A blank is not accepted as a separator, though blanks around the whole text are trimmed.
    QTest::newRow("blank separator") << "2008 02 09";
    // Only two- or four-digit years are shown accepted. Three digits are rejected, and three-digit
    // months too.
    QTest::newRow("three-digit year") << "208-02-09";
    QTest::newRow("three-digit month") << "2008-002-09";
    QTest::newRow("sign") << "+2008-02-09";
    // Extra text after the date, such as a time, is rejected.
    QTest::newRow("time appended") << "2008-02-09 10:00";
}

void TestFormats::textToDateRejects()
{
    QFETCH(QString, text);
    // The exception's message must quote the text exactly as given, blanks included, so the
    // message for "   " contains the blanks.
    try {
        sl::textToDate(text);
        QFAIL("accepted");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
    }
}

void TestFormats::textToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "1.5" << 1.5;
    // Blanks around the number are trimmed before it is read.
    QTest::newRow("blanks trimmed") << "  2 " << 2.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("plus") << "+4" << 4.0;
    // Exponents are accepted, and so are a point without a digit on one side.
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
}

void TestFormats::textToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(sl::textToFloat(text), expected);
}

void TestFormats::textToFloatRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("two points") << "1..5";
    // Separators are not accepted when reading, even though formatFloat can write them.
    QTest::newRow("thousands separator") << "1,000";
    QTest::newRow("inf") << "inf";
    QTest::newRow("nan") << "nan";
    // A value beyond the range of double is rejected rather than becoming infinity.
    QTest::newRow("overflow") << "1e999";
    QTest::newRow("trailing letters") << "1.5x";
    QTest::newRow("blank after sign") << "- 1";
    QTest::newRow("hex") << "0x10";
    // The point is the only decimal mark accepted.
    QTest::newRow("comma decimal") << "1,5";
}

void TestFormats::textToFloatRejects()
{
    QFETCH(QString, text);
    // A valid result must not reach QFAIL. A ConversionError with the expected message passes the
    // row.
    try {
        sl::textToFloat(text);
        QFAIL("accepted");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
}

// Storage text is always yyyy-MM-dd hh:mm:ss, whatever the display settings, and it parses back to
// the same value.
void TestFormats::storageDateTime()
{
    const QDateTime dt(QDate(2008, 2, 9), QTime(7, 3, 5));
    QCOMPARE(sl::storageDateTime(dt), QStringLiteral("2008-02-09 07:03:05"));
    QCOMPARE(sl::parseStorageDateTime(sl::storageDateTime(dt)), dt);
    // An invalid date-time gives a null string.
    QCOMPARE(sl::storageDateTime(QDateTime()), QString());
}

void TestFormats::parseStorageDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("date and time") << "2010-05-31 23:59:58" << QDateTime(QDate(2010, 5, 31), QTime(23, 59, 58));
    // Text with a date only is read as midnight of that day.
    QTest::newRow("date only") << "2010-05-31" << QDateTime(QDate(2010, 5, 31), QTime(0, 0));
    QTest::newRow("not a date") << "abc" << QDateTime();
    // A date that does not exist, empty text or other text gives an invalid QDateTime instead of
    // throwing.
    QTest::newRow("31 June") << "2010-06-31 00:00:00" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestFormats::parseStorageDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime got = sl::parseStorageDateTime(text);
    // Validity is compared first, and values only when a valid result is expected.
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid()) QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestFormats)
#include "test_formats.moc"
