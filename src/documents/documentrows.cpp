/*
 * Helpers the quotation, order and shipment code uses to read and write rows by column name. Dates
 * go in as stored values and come back from a date, a date-time or text. Texts are cut to their
 * column's width before inserts and updates. LineNumbers draws zero-padded ten-digit numbers,
 * starting once from the stored maximum and then counting up locally. Headers are written with
 * their totals and deleted together with their lines.
 */
#include "documentrows.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/numbering.h"
#include "data/schema.h"

#include <QDateTime>

namespace sl::documents {

// An invalid date becomes a null QVariant.
QVariant storedDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

QDate dateOf(const QVariant &v)
{
    // A null or invalid value gives an invalid QDate; text is parsed as a storage date-time,
    // keeping only the date.
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return parseStorageDateTime(v.toString()).date();
}

QVariant fitted(const QString &table, const QString &column, const QVariant &v)
{
    const int width = columnWidth(table, column);
    // Non-strings pass unchanged, as do columns with no known width (width ≤ 0). For example,
    // width 8 cuts "ABCDEFGHIJ" to "ABCDEFGH".
    if (width <= 0 || v.typeId() != QMetaType::QString) return v;
    return v.toString().left(width);
}

Params fittedAll(const QString &table, Params values)
{
    // values is taken by value, so the caller's map is untouched.
    for (auto it = values.begin(); it != values.end(); ++it) it.value() = fitted(table, it.key(), it.value());
    return values;
}

void insertRow(Database &db, const QString &table, const Params &values)
{
    // Each key serves both as a column name and as a placeholder, so keys must be valid column
    // names. Values are written uncut.
    QStringList columns = values.keys();
    QStringList names;
    for (const QString &c : columns) names << QLatin1Char(':') + c;
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), names.join(',')), values);
}

void updateRow(Database &db, const QString &table, const QString &intno, const Params &values)
{
    Params p = fittedAll(table, values);
    QStringList sets;
    for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    // k is added after the SET list is built, so it appears only in the WHERE clause.
    p.insert(QStringLiteral("k"), intno);
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE intno=:k").arg(table, sets.join(',')), p);
}

QString LineNumbers::next()
{
    // The stored maximum is read on the first call only; later calls count on from it locally.
    // This is why one LineNumbers must be used within a single transaction.
    if (m_next == 0) m_next = numbering::nextRowCode(m_db, m_table, m_key, 10).toLongLong();
    // For example, m_next 42 gives "0000000042". From 10000000000 on, the code has 11 digits and
    // next throws.
    const QString code = QStringLiteral("%1").arg(m_next, 10, 10, QLatin1Char('0'));
    if (code.size() > 10)
        throw Error(QStringLiteral("表 %1 的编号已超出最大值（10 位），无法再新增记录").arg(m_table));
    ++m_next;
    return code;
}

bool customerExists(Database &db, const QString &number)
{
    const ResultSet rs =
        db.query(QStringLiteral("SELECT * from customer where intno=:p1"), {{QStringLiteral("p1"), number}});
    // Beyond the query matching, the returned intno must equal number exactly.
    return !rs.rows.isEmpty() && Row(rs, 0).text(QStringLiteral("intno")) == number;
}

HeaderTotals headerTotals(const Row &r)
{
    HeaderTotals t;
    // A column the row lacks reads as 0.
    t.amount = r.number(QStringLiteral("amount"));
    t.hjss = r.number(QStringLiteral("hjss"));
    t.hjsl = r.number(QStringLiteral("hjsl"));
    t.hjmz = r.number(QStringLiteral("hjmz"));
    t.hjzz = r.number(QStringLiteral("hjzz"));
    t.hjtj = r.number(QStringLiteral("hjtj"));
    return t;
}

void writeHeaderTotals(Database &db, const QString &headerTable, const QString &intno, const HeaderTotals &t)
{
    // Every total is overwritten, not added to.
    db.exec(QStringLiteral("UPDATE %1 SET amount=:a, hjss=:ss, hjsl=:sl, hjtj=:tj, hjmz=:mz, hjzz=:zz WHERE intno=:k")
                .arg(headerTable),
            {{QStringLiteral("a"), t.amount}, {QStringLiteral("ss"), t.hjss}, {QStringLiteral("sl"), t.hjsl},
             {QStringLiteral("tj"), t.hjtj}, {QStringLiteral("mz"), t.hjmz}, {QStringLiteral("zz"), t.hjzz},
             {QStringLiteral("k"), intno}});
}

DocumentLine documentLine(const Row &r)
{
    DocumentLine line;
    line.spmc = r.text(QStringLiteral("spmc"));
    line.spds = r.text(QStringLiteral("spds"));
    line.pvid = r.text(QStringLiteral("pvid"));
    line.ss = r.number(QStringLiteral("ss"));
    line.sl_s = r.number(QStringLiteral("sl_s"));
    line.sl = r.number(QStringLiteral("sl"));
    line.sptj = r.number(QStringLiteral("sptj"));
    line.spmz = r.number(QStringLiteral("spmz"));
    line.spzz = r.number(QStringLiteral("spzz"));
    line.dj_j = r.number(QStringLiteral("dj_j"));
    line.dj = r.number(QStringLiteral("dj"));
    line.amount = r.number(QStringLiteral("amount"));
    line.l = r.number(QStringLiteral("l"));
    line.w = r.number(QStringLiteral("w"));
    line.h = r.number(QStringLiteral("h"));
    return line;
}

void deleteDocument(Database &db, const QString &headerTable, const QString &lineTable, const QString &intno)
{
    // Header first, then lines; neither statement runs in a transaction of its own.
    db.exec(QStringLiteral("delete from %1 WHERE (intno=:p1)").arg(headerTable), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("delete from %1 WHERE (mainintno=:p1)").arg(lineTable), {{QStringLiteral("p1"), intno}});
}

} // namespace sl::documents
