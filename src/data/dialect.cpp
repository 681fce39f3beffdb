#include "dialect.h"

#include "dialectjet.h"

namespace sl {

namespace {

using jet::Kind;

const QString kToday = QStringLiteral("(date('now','localtime')||' 00:00:00')");
const QString kNow = QStringLiteral("datetime('now','localtime')");

// The Jet constructs as the embedded engine writes them; like, round and
// trim are its own already.
std::optional<QString> sqliteConstruct(const jet::Node &n)
{
    switch (n.kind) {
    case Kind::True: return QStringLiteral("1");
    case Kind::False: return QStringLiteral("0");
    case Kind::Today: return kToday;
    case Kind::Now: return kNow;
    case Kind::DaysUntil:
        return QStringLiteral("(julianday(%1)-julianday(date('now','localtime')))").arg(jet::write(n.inner, sqliteConstruct));
    case Kind::DaysSince:
        return QStringLiteral("(julianday(date('now','localtime'))-julianday(%1))").arg(jet::write(n.inner, sqliteConstruct));
    // Dates are stored as text "yyyy-MM-dd hh:mm:ss".
    case Kind::Year: return QStringLiteral("CAST(strftime('%Y',%1) AS INTEGER)").arg(jet::write(n.inner, sqliteConstruct));
    case Kind::Month: return QStringLiteral("CAST(strftime('%m',%1) AS INTEGER)").arg(jet::write(n.inner, sqliteConstruct));
    default: return std::nullopt;
    }
}

QString mapJetType(const QString &type, int width)
{
    const QString t = type.toLower();
    if (t == "logical" || t == "bit" || t == "yesno" || t == "boolean")
        return QStringLiteral("BIT");
    if (t == "text" || t == "nvarchar" || t == "varchar" || t == "char" || t == "nchar")
        return width > 0 ? QStringLiteral("TEXT(%1)").arg(width) : QStringLiteral("TEXT(255)");
    if (t == "memo" || t == "longtext") return QStringLiteral("LONGTEXT");
    if (t == "double" || t == "float" || t == "single" || t == "real") return QStringLiteral("DOUBLE");
    if (t == "integer" || t == "int" || t == "long" || t == "short" || t == "smallint" || t == "byte")
        return QStringLiteral("INTEGER");
    if (t == "datetime" || t == "date") return QStringLiteral("DATETEXT");
    if (t == "currency" || t == "money") return QStringLiteral("CURRENCY");
    if (t == "image" || t == "longbinary" || t == "oleobject") return QStringLiteral("BLOB");
    return t.toUpper();
}

} // namespace

QStringList SqliteDialect::translate(const QString &jetSql) const
{
    const jet::Statement s = jet::parse(jetSql);
    switch (s.type) {
    case jet::Statement::Type::AddColumn: {
        QString stmt = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(jet::name(s.table), jet::name(s.column), mapJetType(s.columnType, s.width));
        if (!s.defaultValue.empty()) stmt += QStringLiteral(" DEFAULT ") + jet::write(s.defaultValue, sqliteConstruct);
        return {stmt};
    }
    case jet::Statement::Type::CounterRestart:
        // The counter restarts.
        return {QStringLiteral("DELETE FROM sqlite_sequence WHERE name=%1").arg(jet::quoted(s.table.toLower()))};
    case jet::Statement::Type::AlterColumn:
        // The engine cannot retype a column; widths are kept by the data
        // layer, so only the column's existence is checked.
        return {QStringLiteral("SELECT %2 FROM %1 LIMIT 0").arg(jet::name(s.table), jet::name(s.column))};
    case jet::Statement::Type::Other: break;
    }
    QString out = jet::write(s.body.inner, sqliteConstruct).trimmed();
    if (!s.body.limit.isEmpty()) out += QStringLiteral(" LIMIT ") + s.body.limit;
    return {out};
}

QString SqliteDialect::columnType(const ColumnDef &c) const
{
    switch (c.type) {
    case ColumnType::Text: return QStringLiteral("TEXT(%1)").arg(c.width > 0 ? c.width : 255);
    case ColumnType::Memo: return QStringLiteral("LONGTEXT");
    case ColumnType::Double: return QStringLiteral("DOUBLE");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Bool: return QStringLiteral("BIT");
    case ColumnType::DateTime: return QStringLiteral("DATETEXT");
    case ColumnType::Blob: return QStringLiteral("BLOB");
    case ColumnType::AutoNumber: return QStringLiteral("INTEGER");
    case ColumnType::Currency: return QStringLiteral("CURRENCY");
    }
    return QStringLiteral("TEXT");
}

static QString columnClause(const SqliteDialect &d, const ColumnDef &c)
{
    QString s = c.name + ' ' + d.columnType(c);
    switch (c.type) {
    case ColumnType::AutoNumber: s += QStringLiteral(" PRIMARY KEY AUTOINCREMENT"); break;
    case ColumnType::Text:
    case ColumnType::Memo: s += QStringLiteral(" DEFAULT ''"); break;
    case ColumnType::Double:
    case ColumnType::Integer:
    case ColumnType::Currency:
    case ColumnType::Bool: s += QStringLiteral(" DEFAULT 0"); break;
    default: break;
    }
    return s;
}

QStringList SqliteDialect::createTable(const TableDef &t) const
{
    QStringList cols;
    for (const ColumnDef &c : t.columns) cols << columnClause(*this, c);
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")))};
    out << uniqueKeyIndex(t);
    out << secondaryIndexes(t);
    return out;
}

QStringList secondaryIndexColumns(const TableDef &t)
{
    QStringList cols;
    // Links to other rows; planintno: posting a shipment and every order
    // recompute sum what the shipment lines of an order line delivered.
    for (const char *link : {"mainintno", "pvintno", "spintno", "planintno"})
        if (t.column(QLatin1String(link))) cols << QLatin1String(link);
    if (t.name == QLatin1String("cproduct")) cols << QStringLiteral("intno");
    // The catalogue lists samples ordered by company code (the first 5000),
    // finds them by entry date and lists the marked ones.
    if (t.name == QLatin1String("product"))
        cols << QStringLiteral("gsbh") << QStringLiteral("spdate") << QStringLiteral("szbj");
    return cols;
}

QList<std::pair<QString, QString>> secondaryIndexExpressions(const TableDef &t)
{
    // Whether a company code is taken is asked trimmed and case-blind, at
    // every save of a sample.
    if (t.name == QLatin1String("product"))
        return {{QStringLiteral("ix_product_gsbh_ci"), QStringLiteral("upper(trim(gsbh))")}};
    return {};
}

QStringList SqliteDialect::secondaryIndexes(const TableDef &t) const
{
    QStringList out;
    for (const QString &c : secondaryIndexColumns(t))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%2)").arg(t.name, c);
    for (const auto &[name, expression] : secondaryIndexExpressions(t))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, t.name, expression);
    return out;
}

QStringList SqliteDialect::uniqueKeyIndex(const TableDef &t) const
{
    const ColumnDef *k = t.keyColumn();
    if (!k || k->type == ColumnType::AutoNumber) return {};
    // Rows are found, changed and deleted by their key: two rows with one
    // key would be changed and deleted together.
    return {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_%1_%2 ON %1 (%2)").arg(t.name, k->name),
            QStringLiteral("DROP INDEX IF EXISTS ix_%1_%2").arg(t.name, k->name)};
}

QStringList SqliteDialect::addColumn(const QString &table, const ColumnDef &c) const
{
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnClause(*this, c))};
}

} // namespace sl
