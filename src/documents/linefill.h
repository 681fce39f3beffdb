#pragma once
// Filling a document line from a sample: the sample a typed company code or
// barcode names, and the values a line of each document takes from it.
#include "data/database.h"
#include "linemodel.h"

#include <optional>

namespace sl::documents {

inline const QString kNoSuchCode = QStringLiteral("查无此公司编号或产品条码！");

// The values a line takes from the sample whose company code is exactly
// `code`, or else whose barcode is exactly `code` (both compared as typed,
// case and blanks included): its number, supplier, names, packing, carton
// measures, weights, prices and category, the product size for quotation
// lines, one carton, and for shipment lines an empty order-line link.
// Empty numbers give 0. nullopt: no such sample.
std::optional<Params> sampleLineValues(Database &db, const QString &code, DocumentKind kind);

} // namespace sl::documents
