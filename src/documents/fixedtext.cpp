/*
 * Writes numbers with a fixed decimal count, rounding to at most ten significant digits and
 * padding the cut decimals with zeros; roundedAsShown reads that text back.
 */
#include "fixedtext.h"

#include "data/formats.h"

#include <QtGlobal>

#include <cmath>

namespace sl::documents {

namespace {
constexpr int kSignificantDigits = 10;
}

QString fixedText(double value, int decimals)
{
    decimals = qBound(0, decimals, 6);
    if (!std::isfinite(value)) return formatFloat(numberFormatFor(decimals, false), value);
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    // 123456789012 with 2 decimals has 12 integer digits, so 10 - 12 bounds to 0 shown and the
    // text becomes "123456789012.00".
    const int shown = qBound(0, kSignificantDigits - integerDigits, decimals);
    QString text = formatFloat(numberFormatFor(shown, false), value);
    if (shown < decimals) {
        if (shown == 0) text += QLatin1Char('.');
        text += QString(decimals - shown, QLatin1Char('0'));
    }
    return text;
}

double roundedAsShown(double value, int decimals)
{
    return textToFloat(fixedText(value, decimals));
}

} // namespace sl::documents
