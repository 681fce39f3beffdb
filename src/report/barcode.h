#pragma once
// Barcodes through libzint: EAN-13, Code 128 and GS1-128. GS1-128 data is an
// element string, the application identifiers in parentheses
// ("(00)376123450000000018") or in square brackets.
#include "document.h"
#include "reporttemplate.h"

namespace rpt {

struct BarcodeSymbol {
    bool ok = false;
    QString error;                // libzint's message when not ok
    QString text;                 // human-readable text (EAN-13 with its check digit)
    QSizeF size;                  // symbol units
    QVector<QRectF> bars;         // symbol units
    QList<BarcodeLabel> labels;   // baseline centre and size in symbol units
};

BarcodeSymbol encodeBarcode(BarcodeType type, const QString &data, bool showText = true);

// The symbol scaled into `rect` (page mm) as a document item.
Item barcodeItem(const BarcodeSymbol &symbol, const QRectF &rect);

} // namespace rpt
