// The Jet statements of the program as the PostgreSQL server runs them.
#include "dialect.h"

#include <QRegularExpression>

namespace sl {

namespace {

using RE = QRegularExpression;

// Text columns compare, sort and match byte for byte (code point order), as
// in the embedded file, whatever locale the server database was made with.
const QString kCollate = QStringLiteral(" COLLATE \"C\"");

// Jet takes both '...' and "..." as text; the server takes only '...' ("..."
// names a column there). Each literal is cut out and replaced by a marker
// \x01<n>\x01 while the code around it is rewritten, then put back quoted.
QString protectLiterals(const QString &sql, QStringList *literals)
{
    QString code;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c != '\'' && c != '"') {
            code += c;
            ++i;
            continue;
        }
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
        lit.replace('\'', QStringLiteral("''"));
        code += QChar(1) + QString::number(literals->size()) + QChar(1);
        literals->append('\'' + lit + '\'');
    }
    return code;
}

QString restoreLiterals(QString code, const QStringList &literals)
{
    static const RE marker(QStringLiteral("\\x01(\\d+)\\x01"));
    QString out;
    int last = 0;
    for (auto it = marker.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(code).mid(last, m.capturedStart() - last);
        out += literals.value(m.captured(1).toInt());
        last = m.capturedEnd();
    }
    out += QStringView(code).mid(last);
    return out;
}

// The position after the parenthesis that closes the one at open, or -1.
int closingParen(const QString &s, int open)
{
    int depth = 0;
    for (int i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return -1;
}

// round(x[, n]) works on exact numbers on the server (and rounds halves away
// from zero there, as the embedded engine does); the program's columns are
// doubles.
QString rewriteRound(QString code)
{
    static const RE fn(QStringLiteral("\\bround\\s*\\("), RE::CaseInsensitiveOption);
    int from = 0;
    for (;;) {
        const auto m = fn.match(code, from);
        if (!m.hasMatch()) break;
        const int open = m.capturedEnd() - 1;
        const int close = closingParen(code, open);
        if (close < 0) break;
        const QString args = code.mid(open + 1, close - open - 1);
        int depth = 0, comma = -1;
        for (int i = 0; i < args.size() && comma < 0; ++i) {
            if (args[i] == '(') ++depth;
            else if (args[i] == ')') --depth;
            else if (args[i] == ',' && depth == 0) comma = i;
        }
        const QString value = comma < 0 ? args : args.left(comma);
        const QString rest = comma < 0 ? QString() : args.mid(comma);
        const QString replacement =
            QStringLiteral("round(CAST((%1) AS numeric)%2)").arg(rewriteRound(value.trimmed()), rest);
        code.replace(m.capturedStart(), close + 1 - m.capturedStart(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    return code;
}

// Yes/no columns are boolean on the server; statements written for the file
// compare and set them with numbers (Jet's true is -1): any non-zero number
// is true there.
QString booleanNumbers(const QString &code)
{
    static const RE compare = [] {
        QStringList names;
        for (const TableDef &t : schemaTables())
            for (const ColumnDef &c : t.columns)
                if (c.type == ColumnType::Bool && !names.contains(c.name.toLower())) names << c.name.toLower();
        return RE(QStringLiteral("\\b(%1)(\\s*(?:=|<>|!=)\\s*)(-?\\d+)(?![\\w.])").arg(names.join('|')),
                  RE::CaseInsensitiveOption);
    }();
    QString out;
    int last = 0;
    for (auto it = compare.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(code).mid(last, m.capturedStart() - last);
        out += m.captured(1) + m.captured(2) + (m.captured(3).toLongLong() != 0 ? QStringLiteral("true") : QStringLiteral("false"));
        last = m.capturedEnd();
    }
    out += QStringView(code).mid(last);
    return out;
}

// Jet reads "from (select ...)" without a name for the subquery; the server
// wants one.
QString nameSubqueries(QString code)
{
    static const RE opening(QStringLiteral("\\b(?:from|join)\\s*(\\()\\s*select\\b"), RE::CaseInsensitiveOption);
    static const RE named(QStringLiteral("^\\s*(?:as\\b|(?!(?:where|group|order|having|limit|union|inner|left|right|"
                                         "full|cross|join|on)\\b)[A-Za-z_])"),
                          RE::CaseInsensitiveOption);
    int from = 0, n = 0;
    for (;;) {
        const auto m = opening.match(code, from);
        if (!m.hasMatch()) break;
        const int close = closingParen(code, m.capturedStart(1));
        if (close < 0) break;
        from = m.capturedEnd();
        if (!named.match(code.mid(close + 1)).hasMatch()) code.insert(close + 1, QStringLiteral(" AS sl_sub%1").arg(++n));
    }
    return code;
}

// Without ORDER BY the file returns a table's rows in the order they were
// added; the server in no fixed order (an edited row moves to the end). A
// plain SELECT from one table, or from tables listed with commas (the file
// reads the first one in order and looks the others up), is therefore
// ordered by the first table's row sequence.
QString orderLikeTheFile(const QString &code)
{
    static const RE select(QStringLiteral("^\\s*select\\s+(?!distinct\\b)(?:(?!\\bfrom\\b).)*\\bfrom\\s+(.*?)\\s*(?:\\bwhere\\b.*)?$"),
                           RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    static const RE excluded(QStringLiteral("\\b(?:order\\s+by|group\\s+by|union|having|for\\s+update|count|sum|max|min|avg|"
                                            "join|limit)\\b|\\(\\s*select\\b"),
                             RE::CaseInsensitiveOption);
    static const RE source(QStringLiteral("^\\s*([A-Za-z_]\\w*)(?:\\s+(?:as\\s+)?([A-Za-z_]\\w*))?\\s*$"),
                           RE::CaseInsensitiveOption);
    const auto m = select.match(code);
    if (!m.hasMatch() || excluded.match(code).hasMatch()) return code;
    QString first;
    for (const QString &item : m.captured(1).split(',')) {
        const auto t = source.match(item);
        if (!t.hasMatch() || !schemaTable(t.captured(1))) return code;
        if (first.isEmpty()) first = t.captured(2).isEmpty() ? t.captured(1) : t.captured(2);
    }
    if (first.isEmpty()) return code;
    QString out = code.trimmed();
    if (out.endsWith(';')) out.chop(1);
    const bool single = !m.captured(1).contains(',');
    return out + QStringLiteral(" ORDER BY ") + (single ? QString() : first + '.') + PostgresDialect::rowSequence();
}

QString translateCode(QString code, QString *limit)
{
    static const RE top(QStringLiteral("\\bTOP\\s+(\\d+)\\s+"), RE::CaseInsensitiveOption);
    const auto m = top.match(code);
    if (m.hasMatch()) {
        *limit = m.captured(1);
        code.remove(m.capturedStart(), m.capturedLength());
    }
    // Date arithmetic: a date minus date() is a (fractional) number of days.
    const QString operand = QStringLiteral("([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)");
    static const RE minusToday(operand + QStringLiteral("\\s*-\\s*date\\s*\\(\\s*\\)"), RE::CaseInsensitiveOption);
    code.replace(minusToday, QStringLiteral("(EXTRACT(EPOCH FROM (\\1 - CAST(CURRENT_DATE AS timestamp)))/86400)"));
    static const RE todayMinus(QStringLiteral("date\\s*\\(\\s*\\)\\s*-\\s*") + operand, RE::CaseInsensitiveOption);
    code.replace(todayMinus, QStringLiteral("(EXTRACT(EPOCH FROM (CAST(CURRENT_DATE AS timestamp) - \\1))/86400)"));
    static const RE dateFn(QStringLiteral("\\bdate\\s*\\(\\s*\\)"), RE::CaseInsensitiveOption);
    code.replace(dateFn, QStringLiteral("CAST(CURRENT_DATE AS timestamp(0))"));
    static const RE nowFn(QStringLiteral("\\bnow\\s*\\(\\s*\\)"), RE::CaseInsensitiveOption);
    code.replace(nowFn, QStringLiteral("LOCALTIMESTAMP(0)"));
    // like: case-insensitive as in Jet, on any column (a number or a date is
    // matched as its text), and without an escape character (a backslash in
    // the searched text is an ordinary character).
    static const RE likeAfterName(operand + QStringLiteral("\\s+(not\\s+)?like\\b"), RE::CaseInsensitiveOption);
    code.replace(likeAfterName, QStringLiteral("CAST(\\1 AS text) \\2ILIKE"));
    static const RE likeWord(QStringLiteral("\\b(not\\s+)?like\\b"), RE::CaseInsensitiveOption);
    code.replace(likeWord, QStringLiteral("\\1ILIKE"));
    static const RE pattern(QStringLiteral("\\bILIKE\\s+(:[A-Za-z_][A-Za-z0-9_]*|\\x01\\d+\\x01)"));
    code.replace(pattern, QStringLiteral("ILIKE \\1 ESCAPE ''"));
    return nameSubqueries(booleanNumbers(rewriteRound(code)));
}

QString mapJetType(const QString &type, int width)
{
    const QString t = type.toLower();
    if (t == "logical" || t == "bit" || t == "yesno" || t == "boolean") return QStringLiteral("boolean");
    if (t == "text" || t == "nvarchar" || t == "varchar" || t == "char" || t == "nchar")
        return QStringLiteral("varchar(%1)").arg(width > 0 ? width : 255) + kCollate;
    if (t == "memo" || t == "longtext") return QStringLiteral("text") + kCollate;
    if (t == "double" || t == "float" || t == "single" || t == "real") return QStringLiteral("double precision");
    if (t == "integer" || t == "int" || t == "long" || t == "short" || t == "smallint" || t == "byte")
        return QStringLiteral("integer");
    if (t == "datetime" || t == "date") return QStringLiteral("timestamp(0)");
    if (t == "currency" || t == "money") return QStringLiteral("numeric(19,4)");
    if (t == "image" || t == "longbinary" || t == "oleobject") return QStringLiteral("bytea");
    return t;
}

QString mapDefault(QString d)
{
    d = d.trimmed();
    if (d.size() >= 2 && d.startsWith('"') && d.endsWith('"')) {
        QString inner = d.mid(1, d.size() - 2);
        inner.replace('\'', QStringLiteral("''"));
        return '\'' + inner + '\'';
    }
    return d; // true, false, numbers and '...' are the same on the server
}

QString columnClause(const PostgresDialect &d, const ColumnDef &c)
{
    QString s = c.name + ' ' + d.columnType(c);
    switch (c.type) {
    case ColumnType::AutoNumber: s += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); break;
    case ColumnType::Text:
    case ColumnType::Memo: s += QStringLiteral(" DEFAULT ''"); break;
    case ColumnType::Double:
    case ColumnType::Integer:
    case ColumnType::Currency: s += QStringLiteral(" DEFAULT 0"); break;
    case ColumnType::Bool: s += QStringLiteral(" DEFAULT false"); break;
    default: break;
    }
    return s;
}

} // namespace

QStringList PostgresDialect::translate(const QString &jetSql) const
{
    const QString simple = jetSql.simplified();

    // ALTER TABLE t ADD [COLUMN] c type[(n)] [DEFAULT v]
    static const RE addCol(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+add\\s+(?:column\\s+)?\\[?(\\w+)\\]?\\s+(\\w+)"
                       "(?:\\s*\\(\\s*(\\d+)\\s*\\))?(?:\\s+default\\s+(.*?))?\\s*;?$"),
        RE::CaseInsensitiveOption);
    auto m = addCol.match(simple);
    if (m.hasMatch()) {
        QString stmt = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(m.captured(1), m.captured(2), mapJetType(m.captured(3), m.captured(4).toInt()));
        if (!m.captured(5).isEmpty()) stmt += QStringLiteral(" DEFAULT ") + mapDefault(m.captured(5));
        return {stmt};
    }
    // ALTER TABLE t ALTER COLUMN c COUNTER (1, 1): the counter starts again
    // after the largest number still in the table (at 1 when it is empty).
    static const RE counter(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+alter\\s+column\\s+\\[?(\\w+)\\]?\\s+counter\\b.*$"),
        RE::CaseInsensitiveOption);
    m = counter.match(simple);
    if (m.hasMatch()) {
        const QString t = m.captured(1).toLower(), c = m.captured(2).toLower();
        return {QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                               "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)").arg(t, c)};
    }
    // ALTER TABLE t ALTER COLUMN c text(n) [DEFAULT v]: the column must exist;
    // it is retyped only when its width differs, so an ordinary start takes
    // no lock on the table.
    static const RE alterText(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+alter\\s+column\\s+\\[?(\\w+)\\]?\\s+"
                       "(?:text|nvarchar|varchar)\\s*\\(\\s*(\\d+)\\s*\\)(?:\\s+default\\s+(.*?))?\\s*;?$"),
        RE::CaseInsensitiveOption);
    m = alterText.match(simple);
    if (m.hasMatch()) {
        const QString t = m.captured(1).toLower(), c = m.captured(2).toLower(), w = m.captured(3);
        QString change = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3)%4").arg(t, c, w, kCollate);
        if (!m.captured(4).isEmpty())
            change += QStringLiteral(", ALTER COLUMN %1 SET DEFAULT %2").arg(c, mapDefault(m.captured(4)));
        return {QStringLiteral("SELECT %2 FROM %1 LIMIT 0").arg(t, c),
                QStringLiteral("DO $$BEGIN IF EXISTS (SELECT 1 FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name = '%1' AND column_name = '%2' "
                               "AND (data_type <> 'character varying' OR character_maximum_length <> %3)) "
                               "THEN %4; END IF; END$$")
                    .arg(t, c, w, change)};
    }
    // Any other ALTER COLUMN: the column must exist; its type is the schema's.
    static const RE alterCol(
        QStringLiteral("^alter\\s+table\\s+\\[?(\\w+)\\]?\\s+alter\\s+column\\s+\\[?(\\w+)\\]?\\b.*$"),
        RE::CaseInsensitiveOption);
    m = alterCol.match(simple);
    if (m.hasMatch()) return {QStringLiteral("SELECT %2 FROM %1 LIMIT 0").arg(m.captured(1), m.captured(2))};

    QStringList literals;
    QString limit;
    QString out =
        restoreLiterals(orderLikeTheFile(translateCode(protectLiterals(jetSql, &literals), &limit)), literals).trimmed();
    if (out.endsWith(';')) out.chop(1);
    if (!limit.isEmpty()) out += QStringLiteral(" LIMIT ") + limit;
    return {out};
}

QString PostgresDialect::columnType(const ColumnDef &c) const
{
    switch (c.type) {
    case ColumnType::Text: return QStringLiteral("varchar(%1)").arg(c.width > 0 ? c.width : 255) + kCollate;
    case ColumnType::Memo: return QStringLiteral("text") + kCollate;
    case ColumnType::Double: return QStringLiteral("double precision");
    case ColumnType::Integer: return QStringLiteral("integer");
    case ColumnType::Bool: return QStringLiteral("boolean");
    case ColumnType::DateTime: return QStringLiteral("timestamp(0)");
    case ColumnType::Blob: return QStringLiteral("bytea");
    case ColumnType::AutoNumber: return QStringLiteral("integer");
    case ColumnType::Currency: return QStringLiteral("numeric(19,4)");
    }
    return QStringLiteral("text");
}

QStringList PostgresDialect::createTable(const TableDef &t) const
{
    QStringList cols;
    for (const ColumnDef &c : t.columns) cols << columnClause(*this, c);
    cols << rowSequence() + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY");
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")))};
    out << uniqueKeyIndex(t);
    out << secondaryIndexes(t);
    return out;
}

QStringList PostgresDialect::addColumn(const QString &table, const ColumnDef &c) const
{
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnClause(*this, c))};
}

QStringList PostgresDialect::uniqueKeyIndex(const TableDef &t) const
{
    const ColumnDef *k = t.keyColumn();
    if (!k || k->type == ColumnType::AutoNumber) return {};
    return {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_%1_%2 ON %1 (%2)").arg(t.name, k->name.toLower()),
            QStringLiteral("DROP INDEX IF EXISTS ix_%1_%2").arg(t.name, k->name.toLower())};
}

QStringList PostgresDialect::secondaryIndexes(const TableDef &t) const
{
    QStringList out;
    for (const QString &c : secondaryIndexColumns(t))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%2)").arg(t.name, c);
    for (const auto &[name, expression] : secondaryIndexExpressions(t))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, t.name, expression);
    return out;
}

} // namespace sl
