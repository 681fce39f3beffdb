#pragma once
// Serial shipping container codes (SSCC): the GS1 check digit, the 18
// digits made of the extension digit, the company prefix, the serial
// reference and the check digit, and the forms printed on a carton label.
#include <QString>
#include <QStringView>

#include <optional>

namespace sl::labels {

// The GS1 modulo-10 check digit of `digits` (weights 3 and 1 alternating
// from the rightmost digit); -1 when the text is empty or holds anything but
// the digits 0-9.
int gs1CheckDigit(QStringView digits);

// A company prefix is 7 to 10 digits.
bool isCompanyPrefix(const QString &prefix);
// The extension digit is one digit 0-9.
bool isExtensionDigit(const QString &digit);

// The serial reference fills what the prefix leaves of 16 digits.
int serialDigits(int prefixLength);
// The largest serial reference for a prefix of that length (10^digits - 1).
qint64 largestSerial(int prefixLength);

// The 18 digits: extension, prefix, serial reference padded with zeros and
// the check digit. Nothing when the prefix or the extension is not valid or
// the serial does not fit (below 0 or above largestSerial()).
std::optional<QString> composeSscc(const QString &extension, const QString &prefix, qint64 serial);

// 18 digits whose last is their check digit.
bool isSscc(const QString &sscc);

// What a barcode of the code holds, the application identifier in
// parentheses: "(00)" + the 18 digits.
QString ssccElementString(const QString &sscc);
// The line under the bars: "(00) 3 1234567 000000001 8", grouped as
// extension, prefix, serial reference and check digit.
QString ssccHumanReadable(const QString &sscc, int prefixLength);

} // namespace sl::labels
