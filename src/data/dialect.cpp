#include "dialect.h"

#include <QRegularExpression>

namespace sl {

namespace {

// Splits SQL into runs outside and inside string literals. Jet takes both
// '...' and "..." as text; the engine takes only '...', so double-quoted
// text becomes single-quoted.
struct Piece {
    QString text;
    bool literal;
};

QVector<Piece> splitLiterals(const QString &sql)
{
    QVector<Piece> out;
    QString cur;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            if (!cur.isEmpty()) out.append({cur, false});
            cur.clear();
            QString lit;
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { lit += c; i += 2; continue; }
                    ++i;
                    break;
                }
                lit += sql[i++];
            }
            QString quoted = lit;
            quoted.replace('\'', QStringLiteral("''"));
            out.append({'\'' + quoted + '\'', true});
            continue;
        }
        cur += c;
        ++i;
    }
    if (!cur.isEmpty()) out.append({cur, false});
    return out;
}

QString joinPieces(const QVector<Piece> &pieces)
{
    QString s;
    for (const Piece &p : pieces) s += p.text;
    return s;
}

const QString kToday = QStringLiteral("(date('now','localtime')||' 00:00:00')");
const QString kNow = QStringLiteral("datetime('now','localtime')");

QString translateCode(QString code, QString *limit)
{
    static const QRegularExpression top(QStringLiteral("\\bTOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = top.match(code);
    if (m.hasMatch()) {
        *limit = m.captured(1);
        code.remove(m.capturedStart(), m.capturedLength());
    }
    static const QRegularExpression trueRe(QStringLiteral("\\btrue\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression falseRe(QStringLiteral("\\bfalse\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    code.replace(trueRe, QStringLiteral("1"));
    code.replace(falseRe, QStringLiteral("0"));
    // Date arithmetic: a date minus date() is a number of days.
    static const QRegularExpression minusToday(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)\\s*-\\s*date\\s*\\(\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    code.replace(minusToday, QStringLiteral("(julianday(\\1)-julianday(date('now','localtime')))"));
    static const QRegularExpression todayMinus(
        QStringLiteral("date\\s*\\(\\s*\\)\\s*-\\s*([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    code.replace(todayMinus, QStringLiteral("(julianday(date('now','localtime'))-julianday(\\1))"));
    static const QRegularExpression dateFn(QStringLiteral("\\bdate\\s*\\(\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    code.replace(dateFn, kToday);
    static const QRegularExpression nowFn(QStringLiteral("\\bnow\\s*\\(\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    code.replace(nowFn, kNow);
    return code;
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

QString mapDefault(QString d)
{
    d = d.trimmed();
    if (d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("1");
    if (d.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("0");
    if (d.size() >= 2 && d.startsWith('"') && d.endsWith('"')) {
        QString inner = d.mid(1, d.size() - 2);
        inner.replace('\'', QStringLiteral("''"));
        return '\'' + inner + '\'';
    }
    return d;
}

} // namespace

QStringList SqliteDialect::translate(const QString &jetSql) const
{
    const QString simple = jetSql.simplified();

    // ALTER TABLE t ADD [COLUMN] c type[(n)] [DEFAULT v]
    static const QRegularExpression addCol(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+add\\s+(?:column\\s+)?\\[?(\\w+)\\]?\\s+(\\w+)"
                       "(?:\\s*\\(\\s*(\\d+)\\s*\\))?(?:\\s+default\\s+(.*?))?\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = addCol.match(simple);
    if (m.hasMatch()) {
        QString stmt = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(m.captured(1), m.captured(2),
                                mapJetType(m.captured(3), m.captured(4).toInt()));
        if (!m.captured(5).isEmpty()) stmt += QStringLiteral(" DEFAULT ") + mapDefault(m.captured(5));
        return {stmt};
    }
    // ALTER TABLE t ALTER COLUMN c COUNTER (1, 1): the counter restarts.
    static const QRegularExpression counter(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+alter\\s+column\\s+\\[?(\\w+)\\]?\\s+counter\\b.*$"),
        QRegularExpression::CaseInsensitiveOption);
    m = counter.match(simple);
    if (m.hasMatch())
        return {QStringLiteral("DELETE FROM sqlite_sequence WHERE name='%1'").arg(m.captured(1).toLower())};
    // ALTER TABLE t ALTER COLUMN c type...: widths are kept by the data layer,
    // so only the column's existence is checked.
    static const QRegularExpression alterCol(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+alter\\s+column\\s+\\[?(\\w+)\\]?\\b.*$"),
        QRegularExpression::CaseInsensitiveOption);
    m = alterCol.match(simple);
    if (m.hasMatch())
        return {QStringLiteral("SELECT %2 FROM %1 LIMIT 0").arg(m.captured(1), m.captured(2))};

    QVector<Piece> pieces = splitLiterals(jetSql);
    QString limit;
    for (Piece &p : pieces)
        if (!p.literal) p.text = translateCode(p.text, &limit);
    QString out = joinPieces(pieces).trimmed();
    if (out.endsWith(';')) out.chop(1);
    if (!limit.isEmpty()) out += QStringLiteral(" LIMIT ") + limit;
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
    for (const char *link : {"mainintno", "pvintno", "spintno"})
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
