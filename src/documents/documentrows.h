#pragma once
// How the quotation, order and shipment routines read and write their rows:
// a row by column name, dates as stored, the header boxes and totals every
// document header has, line numbers drawn inside the caller's transaction,
// rows written with texts cut to their columns, and a document deleted with
// its lines.
#include "data/database.h"
#include "linemodel.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace sl::documents {

// One row of a result by column name; a column the result lacks reads null.
class Row {
public:
    Row(const ResultSet &rs, int row) : m_rs(rs), m_row(row) {}
    QVariant value(const QString &column) const
    {
        const int c = m_rs.columnIndex(column);
        return c < 0 ? QVariant() : m_rs.rows[m_row].value(c);
    }
    QString text(const QString &column) const { return value(column).toString(); }
    double number(const QString &column) const { return value(column).toDouble(); }

private:
    const ResultSet &m_rs;
    int m_row;
};

// A date as a column stores it: an invalid date is stored empty.
QVariant storedDate(const QDate &d);
// A stored date, whether the driver hands a date, a date-time or text.
QDate dateOf(const QVariant &v);

// Text cut to what the column holds, as its box cuts it; other values as
// they are.
QVariant fitted(const QString &table, const QString &column, const QVariant &v);
Params fittedAll(const QString &table, Params values);

// INSERT INTO table (c1,c2,...) VALUES (:c1,:c2,...) with the values as given.
void insertRow(Database &db, const QString &table, const Params &values);
// UPDATE table SET c=:c,... WHERE intno=:k; texts cut to their columns.
void updateRow(Database &db, const QString &table, const QString &intno, const Params &values);

// Row numbers drawn inside the caller's write transaction: the largest
// stored number plus one, then counted on.
class LineNumbers {
public:
    LineNumbers(Database &db, const QString &table, const QString &key = QStringLiteral("intno"))
        : m_db(db), m_table(table), m_key(key) {}
    QString next();

private:
    Database &m_db;
    QString m_table, m_key;
    qint64 m_next = 0;
};

// Whether a customer has exactly the number `number`.
bool customerExists(Database &db, const QString &number);

// The totals a header row keeps.
HeaderTotals headerTotals(const Row &r);
// Writes the totals into header `intno` of `headerTable`.
void writeHeaderTotals(Database &db, const QString &headerTable, const QString &intno, const HeaderTotals &t);

// The figures of a stored line that a recompute reads.
DocumentLine documentLine(const Row &r);

// Deletes header `intno` of `headerTable` and its lines in `lineTable`;
// runs inside the caller's transaction.
void deleteDocument(Database &db, const QString &headerTable, const QString &lineTable, const QString &intno);

// The header boxes the three documents share (customer, contact, date,
// remark, employee, currency, rate), read from a header row ...
template <class Header>
void readHeaderBoxes(const Row &r, Header &h)
{
    h.custintno = r.text(QStringLiteral("custintno"));
    h.custname = r.text(QStringLiteral("custname"));
    h.persondeal = r.text(QStringLiteral("persondeal"));
    h.billdate = dateOf(r.value(QStringLiteral("billdate")));
    h.remark = r.text(QStringLiteral("remark"));
    h.employee = r.text(QStringLiteral("employee"));
    h.hbzl = r.text(QStringLiteral("hbzl"));
    h.hbhl = r.number(QStringLiteral("hbhl"));
}

// ... and as the columns they are written into.
template <class Header>
Params headerBoxParams(const Header &h)
{
    return {{QStringLiteral("custintno"), h.custintno}, {QStringLiteral("custname"), h.custname},
            {QStringLiteral("persondeal"), h.persondeal}, {QStringLiteral("billdate"), storedDate(h.billdate)},
            {QStringLiteral("remark"), h.remark},         {QStringLiteral("employee"), h.employee},
            {QStringLiteral("hbzl"), h.hbzl},             {QStringLiteral("hbhl"), h.hbhl}};
}

} // namespace sl::documents
