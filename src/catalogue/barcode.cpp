/*
 * Turns a company code into EAN-13 digits: toGbk converts the trimmed code to GBK bytes with
 * iconv, barcodeFromCode keeps one decimal digit per byte and pads or cuts them to twelve, and
 * ean13CheckDigit appends the thirteenth.
 */
#include "barcode.h"

#include <QByteArray>

#include <cerrno>
#include <iconv.h>

namespace sl::catalogue {

namespace {

// The text as GBK bytes; false (and the offending character in *bad) when
// GBK cannot write one of its characters.
bool toGbk(const QString &text, QByteArray *out, QString *bad)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // When the converter cannot be opened, *bad stays empty, and barcodeFromCode then reports a
    // general conversion failure instead of naming a character.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *bad = QString();
        return false;
    }
    QByteArray in = text.toUtf8();
    // GBK never writes more bytes for a character than UTF-8 does, so twice the input size plus
    // slack always holds the output.
    out->resize(in.size() * 2 + 4);
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out->data();
    size_t dstLeft = size_t(out->size());
    bool ok = true;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            // EILSEQ or EINVAL: a character GBK has no bytes for (or a
            // broken surrogate, which toUtf8 turned into U+FFFD).
            const int consumed = int(src - in.data());
            *bad = QString::fromUtf8(in.mid(consumed)).left(1);
            // A character above U+FFFF is two UTF-16 units, so both are taken to name it whole.
            if (!bad->isEmpty() && bad->at(0).isHighSurrogate())
                *bad = QString::fromUtf8(in.mid(consumed)).left(2);
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    // Shrinks the buffer to the bytes iconv actually wrote.
    out->resize(out->size() - int(dstLeft));
    return ok;
}

} // namespace

QChar ean13CheckDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12) return QChar();
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelveDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QChar();
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // Worked: 400638133393 sums 4+0+3+1+3+9=20 once and 0+6+8+3+3+3=23 three times, 89 in all, so
    // 10-9 gives 1; the outer %10 turns 10 into 0.
    return QChar('0' + (10 - sum % 10) % 10);
}

SampleBarcode barcodeFromCode(const QString &companyCode)
{
    SampleBarcode result;
    QByteArray bytes;
    QString bad;
    if (!toGbk(companyCode.trimmed(), &bytes, &bad)) {
        result.error = bad.isEmpty()
                           ? QStringLiteral("无法把公司编号转换为GBK编码，条码未生成。")
                           : QStringLiteral("公司编号中的字符“%1”不在GBK字符集中，无法由公司编号生成条码。").arg(bad);
        return result;
    }
    QString digits;
    for (char b : bytes) {
        const int value = static_cast<unsigned char>(b);
        // The second decimal digit of the byte: 83 gives 3, 214 gives 1, 208 gives 0.
        if (value >= 10) digits += QString::number(value).at(1);
        if (digits.size() >= 12) break;
    }
    digits = (digits + QStringLiteral("000000000000")).left(12);
    result.digits = digits + ean13CheckDigit(digits);
    return result;
}

} // namespace sl::catalogue
