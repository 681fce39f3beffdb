#include "numbering.h"

#include "errors.h"

#include <QRegularExpression>

namespace sl::numbering {

namespace {

const QString kPlanlist = QStringLiteral("planlist");

QString pad(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Decimal digits only (no sign, no blanks inside) and within 64 bits;
// anything else is a conversion error.
qint64 toNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = !t.isEmpty();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) { ok = false; break; }
    const qint64 v = ok ? t.toLongLong(&ok) : 0;
    if (!ok) throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

qint64 yymm(const QDate &date) { return (date.year() % 100) * 100 + date.month(); }

// Table and column names are put into SQL text: only plain identifiers.
void checkIdentifier(const QString &name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch()) throw Error(QStringLiteral("无效的表名或字段名：%1").arg(name));
}

struct NextRow {
    QString stored; // intno as stored
    qint64 value = 0;
};

NextRow readNextRow(Database &db, const QString &table)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT * from nextno where tablename=:p1"), {{"p1", table}});
    if (rs.rows.isEmpty())
        throw DbError(QStringLiteral("编号表 nextno 中没有“%1”的记录，无法生成单据编号").arg(table));
    NextRow r;
    r.stored = rs.rows.first().value(rs.columnIndex(QStringLiteral("intno"))).toString();
    r.value = toNumber(r.stored);
    return r;
}

void storeNext(Database &db, const QString &table, qint64 value)
{
    db.exec(QStringLiteral("update nextno set intno=:p1 where tablename=:p2"),
            {{"p1", pad(value, 10)}, {"p2", table}});
}

[[noreturn]] void ordersUsedUp()
{
    throw Error(QStringLiteral("本月订货单编号已用完（每月最多 9999 张订货单），无法再新增订货单"));
}

// Reads, advances and stores the next number of table in one write
// transaction, so that two machines never draw the same number. With
// forOrder, a sequence that no longer fits the order number is refused
// before anything is written.
QString draw(Database &db, const QString &table, const QDate &today, bool forOrder)
{
    Transaction tx(db);
    const NextRow row = readNextRow(db, table);
    const qint64 stamp = yymm(today);
    const qint64 storedMonth = toNumber(row.stored.trimmed().left(4));
    // A new month (or a number older than it) restarts the sequence at 000001.
    const qint64 n = storedMonth < stamp ? stamp * 1000000 + 1 : row.value;
    if (forOrder && n % 1000000 > 9999) ordersUsedUp();
    // Past 999999 the sequence would run into the month digits.
    if (n % 1000000 == 0)
        throw Error(QStringLiteral("本月单据编号已用完（每月最多 999999 张），无法再新增单据"));
    storeNext(db, table, checkedAdd(n, 1));
    tx.commit();
    return pad(n, 10);
}

} // namespace

QString drawDocumentNumber(Database &db, const QString &table, const QDate &today)
{
    return draw(db, table, today, false);
}

QString orderNumber(const QString &drawn, const QDate &day)
{
    if (drawn.size() != 10) throw ConversionError(QStringLiteral("'%1' is not a valid document number").arg(drawn));
    const qint64 sequence = toNumber(drawn.mid(4, 6));
    // Only the last four digits of the sequence survive: a fifth digit would
    // repeat an earlier order of the month.
    if (sequence > 9999) ordersUsedUp();
    return drawn.left(4) + pad(day.day(), 2) + drawn.mid(6, 4);
}

QString drawOrderNumber(Database &db, const QDate &today)
{
    return orderNumber(draw(db, kPlanlist, today, true), today);
}

bool giveBackOrderNumber(Database &db, const QString &orderNo)
{
    const QString order = orderNo.trimmed();
    if (order.size() != 10) return false;
    Transaction tx(db);
    const NextRow row = readNextRow(db, kPlanlist);
    const QString stored = pad(row.value, 10);
    if (stored.size() != 10 || stored.left(4) != order.left(4)) return false;
    const qint64 storedSequence = stored.mid(4).toLongLong();
    qint64 orderSequence = 0;
    try {
        orderSequence = toNumber(order.mid(6, 4));
    } catch (const ConversionError &) {
        return false;
    }
    // Only while no other order was drawn after this one: otherwise its
    // number would be handed out twice.
    if (orderSequence < 1 || storedSequence - 1 != orderSequence) return false;
    storeNext(db, kPlanlist, row.value - 1);
    tx.commit();
    return true;
}

void resetSequence(Database &db, const QDate &date)
{
    db.exec(QStringLiteral("update nextno set intno=:p1 "), {{"p1", pad(yymm(date), 4) + QStringLiteral("000001")}});
}

QString nextRowCode(Database &db, const QString &table, const QString &keyColumn, int width)
{
    checkIdentifier(table);
    checkIdentifier(keyColumn);
    // Only the largest key is read (through the key index), so the cost does
    // not grow with the table.
    const ResultSet rs = db.query(
        QStringLiteral("SELECT TOP 1 %1 FROM %2 ORDER BY %1 DESC").arg(keyColumn, table));
    const qint64 next = rs.rows.isEmpty() ? 1 : checkedAdd(toNumber(rs.rows.first().value(0).toString()), 1);
    const QString code = pad(next, width);
    if (code.size() > width)
        throw Error(QStringLiteral("表 %1 的编号已超出最大值（%2 位），无法再新增记录").arg(table).arg(width));
    return code;
}

SampleCode nextSampleCode(Database &db, const QString &prechar)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT TOP 1 * from product order by intno DESC"));
    qint64 value = 1;
    if (!rs.rows.isEmpty()) {
        const QVector<QVariant> &row = rs.rows.first();
        const QString gsbh = row.value(rs.columnIndex(QStringLiteral("gsbh"))).toString();
        try {
            value = toNumber(gsbh.right(6)) + 1;
        } catch (const ConversionError &) {
            // A company code that does not end in six digits: go on from the
            // sample's row code instead.
            value = toNumber(row.value(rs.columnIndex(QStringLiteral("intno"))).toString()) + 1;
        }
    }
    return {prechar.trimmed() + pad(value, 6), pad(value, 8)};
}

QString supplierSchemeCode(const QString &prechar, const QString &supplierCode, const QString &itemNo)
{
    return prechar.trimmed() + supplierCode + QLatin1Char('-') + itemNo.trimmed();
}

} // namespace sl::numbering
