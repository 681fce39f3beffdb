#pragma once
// The system options as plain rules: the data settings read back from the
// settings row into the texts their boxes show and built again from those
// texts, the date display and edit formats, folders stored with a trailing
// separator, the logo files taken, and the values of the small lists' rate
// and date boxes.
#include <QDate>
#include <QString>
#include <QVariant>

namespace sl::options {

// The columns of the settings row (table config) that the data settings edit.
struct StoredDataSettings {
    QString amountformat, priceformat, qtyformat, weightformat, qtypformat;
    QString dateseparator, dateformat, dateeditmask;
    QString prechar, bcszbj;
    double djbl = 1.0;
};

// What the data settings' boxes hold: the texts as typed and the 是/否
// choices. The initial values are the boxes' texts before anything is read.
struct DataSettingsBoxes {
    // Integer digits: shown and refilled, never stored.
    QString amountDigits = QStringLiteral("12"), qtyDigits = QStringLiteral("8"),
            priceDigits = QStringLiteral("10"), weightDigits = QStringLiteral("8");
    QString amountDecimals = QStringLiteral("2"), qtyDecimals = QStringLiteral("0"),
            priceDecimals = QStringLiteral("2"), weightDecimals = QStringLiteral("2"),
            volumeDecimals = QStringLiteral("2");
    bool amountThousands = false, priceThousands = false, barcodeFromCode = false;
    QString prefix = QStringLiteral("SL-");
    QString yearPart = QStringLiteral("yy"), monthPart = QStringLiteral("mm"), dayPart = QStringLiteral("dd");
    QString editYear = QStringLiteral("0000"), editMonth = QStringLiteral("00"), editDay = QStringLiteral("00");
    QString ratio = QStringLiteral("1.0");
};

// A stored number format as the boxes show it: with "," the thousands
// choice is 是 and the decimals are its length minus 3, else its length
// minus 2.
struct NumberSetting {
    int decimals = 0;
    bool thousands = false;
};
NumberSetting readNumberFormat(const QString &format);
// The format for the typed decimals ("0." for 0, "0,.00" for 2 with
// thousands; more than 5 stores six). Text that is no whole number throws
// ConversionError.
QString buildNumberFormat(const QString &decimalsText, bool thousands);

// The year box of the date display format: empty when the separator is not
// "-", "yyyy" when the format has 10 characters, "yy" otherwise.
QString yearPartFor(const QString &dateseparator, const QString &dateformat);
// The stored display format: year + "-" + month + "-" + day (all trimmed)
// when the year box is "yyyy" or "yy" in any case, else "yyyy-mm-dd".
QString dateFormatFor(const QString &yearPart, const QString &monthPart, const QString &dayPart);
// The year box of the date edit mask: "0000" when the mask begins so, else "00".
QString editYearFor(const QString &dateeditmask);
// The stored edit mask: year + "/" + month + "/" + day + ";1;" when the year
// box is "0000" or "00", else empty.
QString editMaskFor(const QString &editYear, const QString &editMonth, const QString &editDay);

// The boxes as the stored settings fill them; the integer digits of `shown`
// stay as they are.
DataSettingsBoxes readBack(const StoredDataSettings &stored, const DataSettingsBoxes &shown = {});
// Empty boxes get their values back before saving: the integer digits 12,
// 10, 10 and 10 (amount, price, quantity, weight), the decimals 2, 2, 0, 2
// and 2 (amount, price, quantity, weight, volume) and the ratio "0.0".
void refillEmpty(DataSettingsBoxes &boxes);
// The settings the boxes store: the separator is always "-", only amounts
// and prices may carry thousands separators. A decimals box or the ratio
// that cannot be converted throws ConversionError before anything is built.
StoredDataSettings build(const DataSettingsBoxes &boxes);

// A folder setting as it is stored: trimmed, with the platform's separator
// appended when it ends in neither "/" nor "\". Empty stays empty (a lone
// separator would name the root of the disk).
QString storedFolder(const QString &typed);
// The folder of a chosen file, without a trailing separator.
QString folderOfFile(const QString &file);

// Logo files are taken by their name's ending, in any case: BMP, PNG, JPG
// and JPEG.
bool isLogoFileName(const QString &file);
// What a refused file is told: its last three characters upper-cased and
// "不是BMP图片".
QString logoRefusal(const QString &file);

// Rates of the small lists are shown fixed with 2 decimals.
QString rateText(double rate);
// The stored rate: text that is no number throws ConversionError.
double rateValue(const QString &text);
// A date box (masked year-month-day): a box that holds only its separators
// stores no date, any other text must be a date (ConversionError).
QVariant dateValue(const QString &text);
// What a date box shows: the date with a four-digit year and the program's
// separator; nothing for no date.
QString dateBoxText(const QDate &date);
// The input mask of the date boxes: year required, month optional, the
// day's last digit required.
QString dateBoxMask();

} // namespace sl::options
