/*
 * Converts numbers and dates to display text and back. formatFloat turns a double into its
 * 15-digit decimal form, rounds it and lays the digits out by a format of 0, # and , characters.
 * The date functions read one process-wide settings object, so setProgramDateFormat and
 * setFixedDateFormat change every later call. Bad user text throws ConversionError, while the
 * database form parses to an invalid QDateTime instead.
 */
#include "formats.h"

#include "errors.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdio>

namespace sl {

namespace {

// The program-wide date settings. Start-up and the options window set them;
// operations that cut dates into parts switch to the fixed format first.
struct DateSettings {
    QChar separator = QLatin1Char('-');
    QString shortFormat = QStringLiteral("yyyy-mm-dd");
};

// One instance for the whole process, created on the first call.
DateSettings &dateSettings()
{
    static DateSettings s;
    return s;
}

// Two-digit years fall into the 100 years that start 50 years before now.
constexpr int kTwoDigitYearWindow = 50;

// ---- numbers -------------------------------------------------------------

// A finite double as its 15 significant decimal digits:
// |value| = d1.d2d3... * 10^exponent.
struct Decimal {
    bool negative = false;
    QByteArray digits; // at least one digit, no sign
    int exponent = 0;  // decimal exponent of the first digit
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buf[64];
    // %.14e prints one digit, a point and 14 more: 1234.5 becomes 1.23450000000000e+03, giving
    // digits 123450000000000 and exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QByteArray text(buf);
    const int e = text.indexOf('e');
    d.digits = text.left(e);
    d.digits.remove(1, 1); // the point after the first digit
    d.exponent = text.mid(e + 1).toInt();
    return d;
}

// Rounds half away from zero to `decimals` places. Afterwards `digits` holds
// exactly the digits down to that place (possibly none when the value is
// below half a unit of it, meaning zero).
void roundTo(Decimal &d, int decimals)
{
    // 1234.5 with 0 decimals: keep is 4 and the fifth digit is 5, so 1234 becomes 1235. Because
    // the 15-digit text is rounded, 2.675 (stored a little below) reads 2.67500000000000 and
    // rounds to 2.68.
    const int keep = d.exponent + 1 + decimals; // digits before the cut
    if (keep >= d.digits.size()) return;
    // 0.0004 to 2 decimals has exponent -4, so keep is -1: no digit survives and the value is
    // zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (!up) return;
    // keep may be 0: 0.006 to 2 decimals truncates to no digits, the loop ends at once, and the
    // carry below makes it 1 at exponent -2, that is 0.01.
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[i] == '9') {
            d.digits[i] = '0';
        } else {
            d.digits[i] = char(d.digits[i] + 1);
            break;
        }
    }
    if (i < 0) { // carried out of the first digit: 99.96 -> 100.0
        d.digits.prepend('1');
        d.exponent += 1;
    }
}

struct NumberFormat {
    int minInt = 0;      // mandatory integer digits ("0" before the point)
    int minDec = 0;      // decimals always shown
    int maxDec = 0;      // decimals shown at most
    bool thousands = false;
};

// '#,##0.00#' gives minInt 1, thousands, minDec 2 and maxDec 3. minDec is the position of the last
// 0 among the decimals, so '0.#0' needs both decimals; other characters are ignored.
NumberFormat parseNumberFormat(const QString &format)
{
    NumberFormat f;
    const int point = format.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? format : format.left(point);
    const QString decPart = point < 0 ? QString() : format.mid(point + 1);
    for (QChar c : intPart) {
        if (c == QLatin1Char('0')) ++f.minInt;
        else if (c == QLatin1Char(',')) f.thousands = true;
    }
    int placeholders = 0;
    for (QChar c : decPart) {
        if (c == QLatin1Char('0')) f.minDec = ++placeholders;
        else if (c == QLatin1Char('#')) ++placeholders;
    }
    f.maxDec = placeholders;
    return f;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit whose remaining count is a multiple of 3: 1234567 gives
        // 1,234,567. Expects digits only, with no sign.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// 15 significant digits without trailing zeros, as a number without a format.
QString generalFormat(double value)
{
    return QString::number(value, 'g', 15);
}

bool isDigits(const QString &s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// ---- dates ---------------------------------------------------------------

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

[[noreturn]] void invalidDate(const QString &text)
{
    throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

int expandTwoDigitYear(int year)
{
    // With a base of 1980, 30 becomes 1930, which is below the base, so 2030; 85 becomes 1985.
    const int base = QDate::currentDate().year() - kTwoDigitYearWindow;
    year += base / 100 * 100;
    if (year < base) year += 100;
    return year;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty()) return generalFormat(value);

    const NumberFormat f = parseNumberFormat(format);
    Decimal d = toDecimal(value);
    // Rounding comes first so carries reach the integer digits: 9.996 with '0.00' becomes 10.00.
    roundTo(d, f.maxDec);

    // Integer digits are those at or above the units place.
    QString intDigits;
    QString decDigits;
    // 1.5 with '0.0#': digits 150 after rounding, integer 1, decimals 50; trimming stops at minDec
    // 1, giving 1.5.
    const int n = d.digits.size();
    if (d.exponent >= 0) {
        for (int i = 0; i <= d.exponent; ++i)
            intDigits += i < n ? QChar::fromLatin1(d.digits.at(i)) : QLatin1Char('0');
        for (int i = d.exponent + 1; i < n; ++i) decDigits += QChar::fromLatin1(d.digits.at(i));
    } else {
        // 0.05 has exponent -2: one zero goes before the digits, giving decimals 05.
        decDigits = QString(-d.exponent - 1, QLatin1Char('0'));
        for (int i = 0; i < n; ++i) decDigits += QChar::fromLatin1(d.digits.at(i));
    }
    // Only the optional decimals lose their trailing zeros.
    decDigits = decDigits.left(f.maxDec);
    while (decDigits.size() > f.minDec && decDigits.endsWith(QLatin1Char('0'))) decDigits.chop(1);
    while (decDigits.size() < f.minDec) decDigits += QLatin1Char('0');

    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0'))) intDigits.remove(0, 1);
    // With minInt 0 a zero integer part is left out: 0.5 with '#.00' prints .50.
    if (intDigits == QLatin1String("0") && f.minInt == 0) intDigits.clear();
    while (intDigits.size() < f.minInt) intDigits.prepend(QLatin1Char('0'));

    // Avoids a minus on a value that rounds to zero: -0.001 with '0.00' prints 0.00.
    bool nonZero = false;
    for (QChar c : intDigits + decDigits)
        if (c != QLatin1Char('0')) { nonZero = true; break; }

    QString out;
    if (d.negative && nonZero) out += QLatin1Char('-');
    out += f.thousands ? groupThousands(intDigits) : intDigits;
    if (!decDigits.isEmpty()) {
        out += QLatin1Char('.');
        out += decDigits;
    }
    return out;
}

QString numberFormatFor(int decimals, bool thousands)
{
    // Decimals are clamped to 0..6; (2, true) gives '0,.00', whose comma before the point turns on
    // grouping.
    const int d = qBound(0, decimals, 6);
    return (thousands ? QStringLiteral("0,.") : QStringLiteral("0.")) + QString(d, QLatin1Char('0'));
}

int decimalsOf(const QString &format)
{
    // Reverses numberFormatFor by counting characters past its prefix: '0,.00' gives 5 - 3 = 2.
    // Only formats of that shape give a meaningful count.
    const int d = format.contains(QLatin1Char(',')) ? format.size() - 3 : format.size() - 2;
    return qBound(0, d, 6);
}

void setProgramDateFormat(QChar separator, const QString &shortFormat)
{
    dateSettings().separator = separator;
    dateSettings().shortFormat = shortFormat;
}

QChar dateSeparator() { return dateSettings().separator; }
QString shortDateFormat() { return dateSettings().shortFormat; }

void setFixedDateFormat() { setProgramDateFormat(QLatin1Char('-'), QStringLiteral("yyyy-mm-dd")); }

// Letters are case-insensitive and read in runs: y or yy gives two padded year digits, three or
// more give four; m or d gives 3, mm or dd gives 03. Here m is always the month.
QString formatDate(const QString &format, const QDate &date)
{
    if (!date.isValid()) return QString();
    QString out;
    const int n = format.size();
    int i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { // quoted literal text
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')) {
            int run = 1;
            while (i + run < n && format.at(i + run).toLower() == lower) ++run;
            if (lower == QLatin1Char('y')) {
                out += run <= 2 ? pad2(date.year() % 100)
                                : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            } else {
                const int v = lower == QLatin1Char('m') ? date.month() : date.day();
                out += run == 1 ? QString::number(v) : pad2(v);
            }
            i += run;
            continue;
        }
        // Every - or / in the format prints as the program's separator, so one format serves all
        // separators.
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) out += dateSettings().separator;
        else out += c;
        ++i;
    }
    return out;
}

QString dateToText(const QDate &date) { return formatDate(dateSettings().shortFormat, date); }

QString dateTimeToText(const QDateTime &dt)
{
    if (!dt.isValid()) return QString();
    return dateToText(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

QDate textToDate(const QString &text)
{
    // The order of year, month and day comes from the short format; the
    // separator may be the program's, "-", "." or "/" (the same one twice).
    const QString fmt = dateSettings().shortFormat.toLower();
    const int yPos = fmt.indexOf(QLatin1Char('y'));
    const int mPos = fmt.indexOf(QLatin1Char('m'));
    const int dPos = fmt.indexOf(QLatin1Char('d'));
    if (yPos < 0 || mPos < 0 || dPos < 0) invalidDate(text);

    const QString t = text.trimmed();
    // The separator is the first non-digit; a leading sign or mixed separators leave an empty or
    // non-digit part, or a count other than three, and fail.
    QChar sep;
    for (QChar c : t) {
        if (c.isDigit()) continue;
        sep = c;
        break;
    }
    const bool knownSep = sep == dateSettings().separator || sep == QLatin1Char('-')
        || sep == QLatin1Char('.') || sep == QLatin1Char('/');
    if (!knownSep) invalidDate(text);
    const QStringList parts = t.split(sep);
    if (parts.size() != 3) invalidDate(text);
    for (const QString &p : parts)
        if (!isDigits(p)) invalidDate(text);

    // Rank the positions: the part with the smallest position comes first.
    auto rank = [&](int pos) {
        int r = 0;
        for (int other : {yPos, mPos, dPos})
            if (other < pos) ++r;
        return r;
    };
    // With short format dd.mm.yyyy, d, m and y rank 0, 1 and 2, so '7/3/24' reads day 7, month 3
    // and two-digit year 24.
    const QString ys = parts.at(rank(yPos));
    const QString ms = parts.at(rank(mPos));
    const QString ds = parts.at(rank(dPos));
    // Years need 2 or 4 digits, month and day 1 or 2; the QDate check then rejects month 13 or day
    // 31 in a 30-day month.
    if ((ys.size() != 2 && ys.size() != 4) || ms.size() > 2 || ds.size() > 2) invalidDate(text);
    int year = ys.toInt();
    if (ys.size() == 2) year = expandTwoDigitYear(year);
    const QDate date(year, ms.toInt(), ds.toInt());
    if (!date.isValid()) invalidDate(text);
    return date;
}

double textToFloat(const QString &text)
{
    // Accepts forms like 5., .5 and 1e3 after trimming; rejects thousands commas, hex, inf and
    // nan.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    bool ok = number.match(t).hasMatch();
    double v = 0;
    if (ok) v = t.toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString storageDateTime(const QDateTime &dt)
{
    if (!dt.isValid()) return QString();
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseStorageDateTime(const QString &text)
{
    // Fast path for the stored form "YYYY-MM-DD HH:MM:SS" (every date read
    // from the database passes here).
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' && text[16] == ':') {
        // num returns -1 on a non-digit, making the QDate or QTime invalid, so the text falls
        // through to the slower formats below.
        auto num = [&text](int from, int len) {
            int v = 0;
            for (int i = from; i < from + len; ++i) {
                const QChar c = text[i];
                if (c < '0' || c > '9') return -1;
                v = v * 10 + (c.unicode() - '0');
            }
            return v;
        };
        const QDate d(num(0, 4), num(5, 2), num(8, 2));
        const QTime tm(num(11, 2), num(14, 2), num(17, 2));
        if (d.isValid() && tm.isValid()) return QDateTime(d, tm);
    }
    const QString t = text.trimmed();
    for (const QString &f : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
                             QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        const QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid()) return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // A date alone means midnight; anything else gives an invalid QDateTime rather than throwing
    // as textToDate does.
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    return QDateTime();
}

} // namespace sl
