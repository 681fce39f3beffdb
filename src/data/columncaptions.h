#pragma once
// The Chinese caption of each database column ("spmc" -> "品名"), as the
// forms title it. The report designer shows them beside the field names and
// data-table workbooks use them as headings.
#include <QString>

namespace sl {

// The caption of `column` in `table` (both case-insensitive). With an empty
// or unknown table, or a column the table does not have, the caption the
// column has in the first table listing it (document lines first, then
// document headers, samples, partners and the rest). Empty when no table has
// the column.
QString columnCaption(const QString &table, const QString &column);

} // namespace sl
