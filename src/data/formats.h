#pragma once
// Number and date display formats of the program.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace sl {

// Delphi-style number format strings as the settings store them:
// "0." (no decimals), "0.00", "0,.00" (thousands separators), and the fixed
// field formats "0.#", "0.00#", "0.###". "0" is a mandatory digit, "#" an
// optional one, a "," before the point switches thousands separators on.
// Rounds half away from zero on the decimal value (1.005 -> "1.01").
QString formatFloat(const QString &format, double value);

// The format string for a number of decimals: "0." for 0, "0.00" for 2, with
// thousands "0,.00"; requests above 6 store 6 (negative counts as 0).
QString numberFormatFor(int decimals, bool thousands);
// Decimals of a stored format: with "," its length minus 3, else minus 2.
int decimalsOf(const QString &format);

// Program-wide date settings: separator and short date format
// ("yyyy-mm-dd", "yy-mm-dd").
void setProgramDateFormat(QChar separator, const QString &shortFormat);
QChar dateSeparator();
QString shortDateFormat();
// Sets "-" and "yyyy-mm-dd" (before operations that cut dates into parts).
void setFixedDateFormat();

// Formats a date by a Delphi date format: yyyy, yy, mm, m, dd, d (any case;
// "YYYY,M,D" prints 2008,2,9); "-" and "/" print the program's separator.
QString formatDate(const QString &format, const QDate &date);
QString dateToText(const QDate &date);          // program short format
QString dateTimeToText(const QDateTime &dt);    // short format + " hh:mm:ss"
// Parses text in the program's short format (also accepting 4-digit years
// when the format has 2 and the other separator). Throws ConversionError
// ("'<text>' is not a valid date") for anything else.
QDate textToDate(const QString &text);

// Strict number entry: trimmed text as a floating point number; throws
// ConversionError ("'<text>' is not a valid floating point value").
double textToFloat(const QString &text);

// The text form dates are stored in: "YYYY-MM-DD HH:MM:SS".
QString storageDateTime(const QDateTime &dt);
QDateTime parseStorageDateTime(const QString &text); // invalid when not a date

} // namespace sl
