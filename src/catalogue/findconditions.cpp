/*
 * Turns the switched-on rows of the multi-field search into SQL condition lines and bound
 * parameters, walking the fixed row table and the user's entries side by side. Text rows always
 * succeed. Date and price rows convert their text. The first empty or unreadable one discards
 * everything built so far and reports that row instead.
 */
#include "findconditions.h"

#include "data/errors.h"
#include "data/formats.h"

#include <QDateTime>

namespace sl {

const QVector<FindRow> &findRows()
{
    // Row position matters: it gives the parameter number and the index of the search window's
    // check box and edit, and that window treats rows 10 and 11 as the date rows.
    static const QVector<FindRow> rows = {
        {"公司编号", "等于", "gsbh", FindKind::Text, false},
        {"货号", "等于", "sphh", FindKind::Text, false},
        {"品名", "等于", "spmc", FindKind::Text, false},
        {"厂号", "等于", "id", FindKind::Text, true},
        {"厂名", "等于", "name", FindKind::Text, true},
        {"电话1", "等于", "tel", FindKind::Text, true},
        {"手机1", "等于", "movetel", FindKind::Text, true},
        {"电话2", "等于", "tel2", FindKind::Text, true},
        {"手机2", "等于", "movetel2", FindKind::Text, true},
        {"联系人", "等于", "persondeal", FindKind::Text, true},
        {"登录日期", "大于等于", "spdate", FindKind::DateFrom, false},
        {"登录日期", "小于等于", "spdate", FindKind::DateTo, false},
        {"厂价", "大于等于", "dj_j", FindKind::PriceFrom, true},
        {"厂价", "小于等于", "dj_j", FindKind::PriceTo, true},
    };
    return rows;
}

QString findRowLabel(int row)
{
    const FindRow &r = findRows().at(row);
    if (r.kind == FindKind::Text) return QString::fromUtf8(r.caption);
    return QString::fromUtf8(r.caption) + QLatin1Char(' ') + QString::fromUtf8(r.comparison);
}

FindConditions buildFindConditions(const QVector<FindEntry> &entries, bool exact, bool tradingRight)
{
    FindConditions out;
    const QVector<FindRow> &rows = findRows();
    // Stops at the shorter list, so missing entries behave as switched off and surplus entries are
    // ignored.
    for (int i = 0; i < rows.size() && i < entries.size(); ++i) {
        const FindRow &r = rows[i];
        const FindEntry &e = entries[i];
        if (!e.on || (r.tradingOnly && !tradingRight)) continue;
        // Numbered by row, not by a running count, so row 3 binds :p3 even when rows 1 and 2 are
        // off.
        const QString param = QStringLiteral("p%1").arg(i + 1);
        const QString column = QString::fromUtf8(r.column);
        const QString text = e.text.trimmed();
        // Clearing lines and params means a refused search never hands back part of its
        // conditions.
        const auto refuse = [&](const QString &message) {
            out.lines.clear();
            out.params.clear();
            out.errorRow = i;
            out.error = findRowLabel(i) + QStringLiteral("：") + message;
        };
        switch (r.kind) {
        case FindKind::Text:
            out.lines << QStringLiteral("and (%1 %2 :%3)").arg(column, exact ? QStringLiteral("=") : QStringLiteral("like"), param);
            // Fuzzy example: "SL" is bound as "%SL%" to "and (gsbh like :p1)"; an empty text still
            // adds its line.
            out.params.insert(param, exact ? text : QLatin1Char('%') + text + QLatin1Char('%'));
            break;
        case FindKind::DateFrom:
        case FindKind::DateTo: {
            if (text.isEmpty()) {
                refuse(QStringLiteral("请输入日期!"));
                return out;
            }
            QDate d;
            try {
                d = textToDate(text);
            } catch (const ConversionError &) {
                // The message quotes the text as typed, untrimmed.
                refuse(e.text + QStringLiteral("是无效日期!"));
                return out;
            }
            const bool from = r.kind == FindKind::DateFrom;
            out.lines << QStringLiteral("and (%1%2:%3)").arg(column, from ? QStringLiteral(">=") : QStringLiteral("<="), param);
            // Bound at midnight of the day, so the "小于等于" row excludes any stored time later on
            // that same day.
            out.params.insert(param, QDateTime(d, QTime(0, 0)));
            break;
        }
        case FindKind::PriceFrom:
        case FindKind::PriceTo: {
            if (text.isEmpty()) {
                refuse(QStringLiteral("请输入数字!"));
                return out;
            }
            double v = 0;
            try {
                v = textToFloat(text);
            } catch (const ConversionError &) {
                refuse(e.text + QStringLiteral("是无效数字!"));
                return out;
            }
            const bool from = r.kind == FindKind::PriceFrom;
            out.lines << QStringLiteral("and (%1%2:%3)").arg(column, from ? QStringLiteral(">=") : QStringLiteral("<="), param);
            out.params.insert(param, v);
            break;
        }
        }
    }
    return out;
}

} // namespace sl
