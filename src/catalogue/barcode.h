#pragma once
// The EAN-13 barcode the sample editor derives from a company code.
#include <QString>

namespace sl::catalogue {

struct SampleBarcode {
    QString digits; // the 13 digits; empty when error is set
    QString error;  // why no barcode can be made (a character outside GBK)
    bool ok() const { return error.isEmpty(); }
};

// The barcode of the trimmed company code: each GBK byte of the code (an
// ASCII character is one byte, a Chinese character two) as a decimal number
// gives its second digit (bytes below 10 give nothing: "S" = 83 gives "3",
// "中" = D6 D0 = 214 208 gives "10"); the digits are filled up with zeros
// or cut to 12, and the EAN-13 check digit is appended. An empty code gives
// twelve zeros and check digit 0. A character that GBK cannot write is an
// input error.
SampleBarcode barcodeFromCode(const QString &companyCode);

// The EAN-13 check digit of twelve digits: digits in odd positions count
// once, in even positions three times; 10 minus the last digit of the sum,
// 0 instead of 10. Returns '\0' unless given exactly twelve digits.
QChar ean13CheckDigit(const QString &twelveDigits);

} // namespace sl::catalogue
