#pragma once
// The conditions of the multi-field sample search: the fourteen rows that
// can be switched on, and what the switched rows with their texts become,
// SQL condition lines whose values are all bound parameters, or a message
// that names the row whose text is not a date or a number.
#include "data/database.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace sl {

enum class FindKind { Text, DateFrom, DateTo, PriceFrom, PriceTo };

struct FindRow {
    const char *caption;    // the check box: "公司编号"
    const char *comparison; // the label: "等于", "大于等于", "小于等于"
    const char *column;     // "gsbh"
    FindKind kind;
    // Supplier columns and the factory price: only for operators with the
    // trading right, who see them in the catalogue.
    bool tradingOnly;
};

// The fourteen rows in screen order; row i binds ":p<i+1>".
const QVector<FindRow> &findRows();
constexpr int kFindRowCount = 14;

// What the user switched on and typed in one row.
struct FindEntry {
    bool on = false;
    QString text;
};

struct FindConditions {
    QStringList lines;   // "and (gsbh like :p1)", in row order
    Params params;       // "p1" -> "%SL%"
    int errorRow = -1;   // the row whose text was refused
    QString error;       // the message naming that row's field
    bool ok() const { return errorRow < 0; }
};

// Text rows compare with "like" and "%" + trimmed text + "%" when fuzzy,
// with "=" and the trimmed text when exact. Date rows take the trimmed text
// as a date (at midnight), price rows as a number; a text that is neither
// refuses the whole search with a message naming the row. Rows that need
// the trading right are left out for operators without it. `entries` holds
// one entry per row (missing entries count as switched off).
FindConditions buildFindConditions(const QVector<FindEntry> &entries, bool exact, bool tradingRight);

// The row's field as the messages name it: "登录日期 大于等于", "货号".
QString findRowLabel(int row);

} // namespace sl
