#include "linefill.h"

namespace sl::documents {

namespace {

// The first sample whose `column` is exactly `code`; -1 when there is none.
int exactMatch(const ResultSet &rs, const QString &column, const QString &code)
{
    const int c = rs.columnIndex(column);
    return !rs.rows.isEmpty() && c >= 0 && rs.rows[0].value(c).toString() == code ? 0 : -1;
}

} // namespace

std::optional<Params> sampleLineValues(Database &db, const QString &code, DocumentKind kind)
{
    ResultSet rs = db.query(QStringLiteral("SELECT * from product where gsbh=:p1"), {{QStringLiteral("p1"), code}});
    if (exactMatch(rs, QStringLiteral("gsbh"), code) < 0) {
        rs = db.query(QStringLiteral("SELECT * from product where barcode=:p1"), {{QStringLiteral("p1"), code}});
        if (exactMatch(rs, QStringLiteral("barcode"), code) < 0) return std::nullopt;
    }
    const auto value = [&](const char *column) { return rs.rows[0].value(rs.columnIndex(QLatin1String(column))); };
    Params p;
    p.insert(QStringLiteral("spintno"), value("intno").toString());
    p.insert(QStringLiteral("pvid"), value("pvintno").toString());
    for (const char *c : {"gsbh", "sphh", "spmc", "spmc1", "units", "spbzxh", "spbzxh1", "spds", "splbh"})
        p.insert(QLatin1String(c), value(c).toString());
    for (const char *c : {"l", "w", "h", "sl_s", "spnh", "spmz", "spzz", "sptj", "dj_j", "dj"})
        p.insert(QLatin1String(c), value(c).toDouble());
    if (kind == DocumentKind::Quotation)
        for (const char *c : {"l1", "w1", "h1"}) p.insert(QLatin1String(c), value(c).toDouble());
    p.insert(QStringLiteral("ss"), 1.0);
    // A shipment line filled with a sample no longer delivers the order line
    // it may have come from.
    if (kind == DocumentKind::Shipment) p.insert(QStringLiteral("planintno"), QString());
    return p;
}

} // namespace sl::documents
