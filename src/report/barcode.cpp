#include "barcode.h"

#include <zint.h>

#include <cstring>

namespace rpt {

namespace {

// An SSCC (identifier 00) whose last digit is not its GS1 check digit:
// scanners refuse it, so it is not printed as bars.
bool badSscc(const QByteArray &data)
{
    if (!(data.startsWith("(00)") || data.startsWith("[00]"))) return false;
    const QByteArray digits = data.mid(4, 18);
    if (digits.size() != 18) return true;
    int sum = 0;
    for (int i = 0; i < 18; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return true;
        if (i < 17) sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 != digits[17] - '0';
}

} // namespace

BarcodeSymbol encodeBarcode(BarcodeType type, const QString &data, bool showText)
{
    BarcodeSymbol out;
    const QByteArray bytes = data.trimmed().toUtf8();
    if (bytes.isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    zint_symbol *s = ZBarcode_Create();
    if (!s) {
        out.error = QStringLiteral("不能生成条码");
        return out;
    }
    s->show_hrt = showText ? 1 : 0;
    switch (type) {
    case BarcodeType::Ean13:
        s->symbology = BARCODE_EANX;
        s->input_mode = UNICODE_MODE;
        break;
    case BarcodeType::Code128:
        s->symbology = BARCODE_CODE128;
        s->input_mode = UNICODE_MODE;
        break;
    case BarcodeType::Gs1_128:
        // zint checks the element string: known identifiers, their lengths
        // and the SSCC's check digit.
        s->symbology = BARCODE_GS1_128;
        s->input_mode = bytes.startsWith('(') ? (GS1_MODE | GS1PARENS_MODE) : GS1_MODE;
        break;
    }
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), 0);
    // GS1 data that zint takes with only a warning, or an SSCC with a wrong
    // check digit, would print a code that scanners refuse.
    const bool wrongCheck = type == BarcodeType::Gs1_128 && badSscc(bytes);
    const bool refused = rc >= ZINT_ERROR || wrongCheck || (type == BarcodeType::Gs1_128 && rc == ZINT_WARN_NONCOMPLIANT);
    if (refused || !s->vector) {
        out.error = wrongCheck ? QStringLiteral("SSCC校验码错误") : QString::fromUtf8(s->errtxt);
        ZBarcode_Delete(s);
        return out;
    }
    out.ok = true;
    out.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    out.size = QSizeF(s->vector->width, s->vector->height);
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) out.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string *t = s->vector->strings; t; t = t->next) {
        BarcodeLabel l;
        l.text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
        // Centre of the text's box on its baseline.
        double x = t->x;
        if (t->halign == 1) x += t->width / 2;
        else if (t->halign == 2) x -= t->width / 2;
        l.baseline = QPointF(x, t->y);
        l.size = t->fsize;
        l.width = t->width;
        out.labels.append(l);
    }
    ZBarcode_Delete(s);
    return out;
}

Item barcodeItem(const BarcodeSymbol &symbol, const QRectF &rect)
{
    Item it;
    it.kind = ItemKind::Barcode;
    it.rect = rect;
    it.barcodeText = symbol.text;
    if (!symbol.ok || symbol.size.isEmpty() || symbol.bars.isEmpty()) return it;
    // The width decides the module size. The text below the bars keeps its
    // proportion to it; only the bars stretch to fill the height.
    const double sx = rect.width() / symbol.size.width();
    double barsBottom = symbol.bars.first().bottom();
    for (const QRectF &b : symbol.bars) barsBottom = qMin(barsBottom, b.bottom());
    double below = (symbol.size.height() - barsBottom) * sx; // text area, mm
    double textScale = sx;
    if (below > rect.height() / 2) { // a very flat box: the text gives way
        textScale *= rect.height() / 2 / below;
        below = rect.height() / 2;
    }
    const double sy = barsBottom > 0 ? (rect.height() - below) / barsBottom : 1;
    auto y = [&](double v) { return rect.top() + (v <= barsBottom ? v * sy : barsBottom * sy + (v - barsBottom) * textScale); };
    it.bars.reserve(symbol.bars.size());
    for (const QRectF &b : symbol.bars) {
        const double top = y(b.top());
        it.bars.append(QRectF(rect.left() + b.x() * sx, top, b.width() * sx, y(b.bottom()) - top));
    }
    const double mmPerPoint = 25.4 / 72;
    for (const BarcodeLabel &l : symbol.labels) {
        BarcodeLabel m = l;
        m.baseline = QPointF(rect.left() + l.baseline.x() * sx, y(l.baseline.y()));
        m.size = l.size * textScale / mmPerPoint;
        m.width = l.width * sx;
        it.labels.append(m);
    }
    return it;
}

} // namespace rpt
