/*
 * Builds and checks 18-digit SSCCs. Each code is made of the extension digit, the company prefix
 * and a serial reference padded with zeros so that prefix and serial fill 16 digits, followed by
 * the GS1 check digit over those 17. Every digit test goes through allDigits, which accepts only
 * ASCII 0-9 and refuses empty text.
 */
#include "sscc.h"

namespace sl::labels {

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

int gs1CheckDigit(QStringView digits)
{
    if (!allDigits(digits)) return -1;
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // For example, body "31234567000000001" sums to 64, giving (10 - 4) % 10 = 6, so the code is
    // "312345670000000016". A sum ending in 0 gives 0, not 10.
    return (10 - sum % 10) % 10;
}

bool isCompanyPrefix(const QString &prefix)
{
    return prefix.size() >= 7 && prefix.size() <= 10 && allDigits(prefix);
}

bool isExtensionDigit(const QString &digit) { return digit.size() == 1 && allDigits(digit); }

int serialDigits(int prefixLength) { return 16 - prefixLength; }

qint64 largestSerial(int prefixLength)
{
    qint64 n = 1;
    // A 7-digit prefix leaves 9 serial digits, so the result is 999999999; a 10-digit prefix
    // leaves 6 digits, giving 999999.
    for (int i = 0; i < serialDigits(prefixLength); ++i) n *= 10;
    return n - 1;
}

std::optional<QString> composeSscc(const QString &extension, const QString &prefix, qint64 serial)
{
    if (!isExtensionDigit(extension) || !isCompanyPrefix(prefix)) return std::nullopt;
    if (serial < 0 || serial > largestSerial(int(prefix.size()))) return std::nullopt;
    // The serial is padded on the left with zeros to serialDigits. For example, serial 1 with a
    // 7-digit prefix becomes "000000001".
    const QString body = extension + prefix + QStringLiteral("%1").arg(serial, serialDigits(int(prefix.size())), 10, QLatin1Char('0'));
    return body + QString::number(gs1CheckDigit(body));
}

bool isSscc(const QString &sscc)
{
    return sscc.size() == 18 && allDigits(sscc) && gs1CheckDigit(QStringView(sscc).left(17)) == sscc.at(17).unicode() - '0';
}

QString ssccElementString(const QString &sscc) { return QStringLiteral("(00)") + sscc; }

QString ssccHumanReadable(const QString &sscc, int prefixLength)
{
    // An input whose length does not fit the grouping falls back to the ungrouped "(00) " form.
    if (sscc.size() != 18 || prefixLength < 7 || prefixLength > 10) return QStringLiteral("(00) ") + sscc;
    return QStringLiteral("(00) %1 %2 %3 %4")
        .arg(sscc.left(1), sscc.mid(1, prefixLength), sscc.mid(1 + prefixLength, serialDigits(prefixLength)), sscc.right(1));
}

} // namespace sl::labels
