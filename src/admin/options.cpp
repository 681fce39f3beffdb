/*
 * Converts between the stored number, date and misc settings and the text shown in the options
 * boxes, without touching any widget. readBack fills DataSettingsBoxes from StoredDataSettings,
 * refillEmpty puts defaults into the boxes left empty, and build turns the boxes back into stored
 * settings, throwing ConversionError when a decimals box is not a whole number. The other helpers
 * normalise folder paths, check logo file names, and convert rates and dates between text and
 * values.
 */
#include "options.h"

#include "data/errors.h"
#include "data/formats.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sl::options {

namespace {

int wholeNumber(const QString &text)
{
    bool ok = false;
    // " 3 " gives 3, while "2.5" or an empty text throws, with the untrimmed text quoted in the
    // message.
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

void refill(QString &box, const char *value)
{
    // Only a truly empty box is refilled; a box holding spaces keeps them.
    if (box.isEmpty()) box = QLatin1String(value);
}

} // namespace

NumberSetting readNumberFormat(const QString &format)
{
    // A comma anywhere in the format counts as thousands grouping.
    return {decimalsOf(format), format.contains(QLatin1Char(','))};
}

QString buildNumberFormat(const QString &decimalsText, bool thousands)
{
    const int decimals = wholeNumber(decimalsText);
    // Decimals above five are stored as six, so "9" gives six and "5" stays five.
    return numberFormatFor(decimals > 5 ? 6 : decimals, thousands);
}

QString yearPartFor(const QString &dateseparator, const QString &dateformat)
{
    // The year part is empty unless the separator is "-". A ten-character format such as
    // "yyyy-mm-dd" gives "yyyy"; any other length gives "yy".
    if (dateseparator != QLatin1String("-")) return QString();
    return dateformat.size() == 10 ? QStringLiteral("yyyy") : QStringLiteral("yy");
}

QString dateFormatFor(const QString &yearPart, const QString &monthPart, const QString &dayPart)
{
    const QString year = yearPart.trimmed();
    const QString upper = year.toUpper();
    // The year is checked case-insensitively and kept as typed, so " YY", "mm", "dd" gives
    // "YY-mm-dd". Any other year falls back to "yyyy-mm-dd".
    if (upper != QLatin1String("YYYY") && upper != QLatin1String("YY")) return QStringLiteral("yyyy-mm-dd");
    return year + QLatin1Char('-') + monthPart.trimmed() + QLatin1Char('-') + dayPart.trimmed();
}

QString editYearFor(const QString &dateeditmask)
{
    return dateeditmask.startsWith(QLatin1String("0000")) ? QStringLiteral("0000") : QStringLiteral("00");
}

QString editMaskFor(const QString &editYear, const QString &editMonth, const QString &editDay)
{
    const QString year = editYear.trimmed();
    // Any other year gives an empty mask. "0000", "00", "00" gives "0000/00/00;1;".
    if (year != QLatin1String("0000") && year != QLatin1String("00")) return QString();
    return year + QLatin1Char('/') + editMonth.trimmed() + QLatin1Char('/') + editDay.trimmed() + QStringLiteral(";1;");
}

DataSettingsBoxes readBack(const StoredDataSettings &stored, const DataSettingsBoxes &shown)
{
    // The result starts as a copy of `shown`, so boxes not named below, such as the digit counts,
    // keep their shown values.
    DataSettingsBoxes b = shown;
    const NumberSetting amount = readNumberFormat(stored.amountformat);
    const NumberSetting price = readNumberFormat(stored.priceformat);
    b.amountDecimals = QString::number(amount.decimals);
    b.amountThousands = amount.thousands;
    b.priceDecimals = QString::number(price.decimals);
    b.priceThousands = price.thousands;
    b.qtyDecimals = QString::number(decimalsOf(stored.qtyformat));
    b.weightDecimals = QString::number(decimalsOf(stored.weightformat));
    b.volumeDecimals = QString::number(decimalsOf(stored.qtypformat));
    // Only exactly "T" ticks the barcode box.
    b.barcodeFromCode = stored.bcszbj == QLatin1String("T");
    b.prefix = stored.prechar.trimmed();
    b.ratio = formatFloat(QStringLiteral("0.000"), stored.djbl);
    b.yearPart = yearPartFor(stored.dateseparator, stored.dateformat);
    b.editYear = editYearFor(stored.dateeditmask);
    return b;
}

void refillEmpty(DataSettingsBoxes &b)
{
    refill(b.amountDigits, "12");
    refill(b.priceDigits, "10");
    refill(b.qtyDigits, "10");
    refill(b.weightDigits, "10");
    refill(b.amountDecimals, "2");
    refill(b.priceDecimals, "2");
    refill(b.qtyDecimals, "0");
    refill(b.weightDecimals, "2");
    refill(b.volumeDecimals, "2");
    refill(b.ratio, "0.0");
}

StoredDataSettings build(const DataSettingsBoxes &b)
{
    StoredDataSettings s;
    s.amountformat = buildNumberFormat(b.amountDecimals, b.amountThousands);
    s.priceformat = buildNumberFormat(b.priceDecimals, b.priceThousands);
    s.qtyformat = buildNumberFormat(b.qtyDecimals, false);
    s.weightformat = buildNumberFormat(b.weightDecimals, false);
    s.qtypformat = buildNumberFormat(b.volumeDecimals, false);
    // Built settings always use "-", so a later readBack of them gives a non-empty year part.
    s.bcszbj = b.barcodeFromCode ? QStringLiteral("T") : QStringLiteral("F");
    s.dateseparator = QStringLiteral("-");
    s.dateformat = dateFormatFor(b.yearPart, b.monthPart, b.dayPart);
    s.dateeditmask = editMaskFor(b.editYear, b.editMonth, b.editDay);
    s.prechar = b.prefix.trimmed();
    s.djbl = textToFloat(b.ratio.trimmed());
    return s;
}

QString storedFolder(const QString &typed)
{
    const QString t = typed.trimmed();
    // An empty text stays empty, and a text ending in either slash is kept as typed. Otherwise the
    // native separator is appended, so "c:\data" becomes "c:\data\" on Windows.
    if (t.isEmpty() || t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\'))) return t;
    return t + QDir::separator();
}

QString folderOfFile(const QString &file)
{
    // For example "c:/a/b.db" gives "c:\a", and a file in the root keeps "c:\".
    QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    // The root keeps its separator: "/" alone, or "c:\".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
           && !folder.endsWith(QLatin1String(":\\")))
        folder.chop(1);
    return folder;
}

bool isLogoFileName(const QString &file)
{
    const QString upper = file.trimmed().toUpper();
    // Only the trailing letters are compared, ignoring case, so "logo.jpeg" and "LOGO.PNG" both
    // pass.
    for (const char *end : {"BMP", "PNG", "JPG", "JPEG"})
        if (upper.endsWith(QLatin1String(end))) return true;
    return false;
}

// The last three characters are upper-cased, so "a.gif" gives "GIF不是BMP图片".
QString logoRefusal(const QString &file) { return file.right(3).toUpper() + QStringLiteral("不是BMP图片"); }

QString rateText(double rate) { return formatFloat(QStringLiteral("0.00"), rate); }

double rateValue(const QString &text) { return textToFloat(text); }

QVariant dateValue(const QString &text)
{
    QString digits = text;
    // A mask left blank, with only separators, spaces or underscores, gives a null QVariant.
    // Otherwise the trimmed original text is parsed.
    digits.remove(QRegularExpression(QStringLiteral("[\\s\\-./_]")));
    if (digits.isEmpty()) return QVariant();
    return textToDate(text.trimmed());
}

QString dateBoxText(const QDate &date) { return formatDate(QStringLiteral("yyyy-mm-dd"), date); }

QString dateBoxMask()
{
    const QString sep(dateSeparator());
    // In Qt input masks "9" takes an optional digit and "0" a required one; "_" is shown in the
    // empty places.
    return QStringLiteral("9999") + sep + QStringLiteral("00") + sep + QStringLiteral("09;_");
}

} // namespace sl::options
