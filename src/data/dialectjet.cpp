/*
 * Turns Jet SQL text into a tree of nodes and writes it back out. tokenise() cuts the text into
 * flat parts, nest() folds parentheses into Group nodes, and parse() first tries the ALTER TABLE
 * forms, then lets recognise() replace known patterns with construct nodes, level by level, before
 * the INSERT, subquery and plain-select passes run. The passes must run in parse()'s order,
 * because later ones look for nodes that earlier ones made. write() rebuilds text from nodes and
 * gives a NodeWriter callback the first chance at every node at any depth, falling back to the Jet
 * form. The yes/no and plain-select passes read the schema tables.
 */
#include "dialectjet.h"

#include "errors.h"
#include "schema.h"

#include <QSet>

namespace sl::jet {

namespace {

using Nodes = std::vector<Node>;

// Builds a leaf node; every field other than kind and text keeps its default.
Node token(Kind kind, const QString &text)
{
    Node n;
    n.kind = kind;
    n.text = text;
    return n;
}

bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == '_'; }

bool isPlainName(const QString &text)
{
    // Plain means non-empty, starting with a letter or '_', then only letters, digits or '_';
    // name() writes such text without quotes. QChar letters include non-Latin ones.
    bool plain = !text.isEmpty() && isNameStart(text[0]);
    for (QChar c : text) plain = plain && isNamePart(c);
    return plain;
}

// The statement as a flat run of parts.
Nodes tokenise(const QString &sql)
{
    Nodes out;
    // Each branch below sets j to the first index past its part, always at least i + 1, so the
    // loop always ends.
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Past the end, next is a null QChar, which matches none of the tests below.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        int j = i + 1;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace()) ++j;
            out.push_back(token(Kind::Space, sql.mid(i, j - i)));
        } else if (c == '-' && next == '-') {
            while (j < n && sql[j] != '\n') ++j;
            out.push_back(token(Kind::Comment, sql.mid(i, j - i)));
        } else if (c == '/' && next == '*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed block comment runs to the end of the text.
            j = end < 0 ? n : end + 2;
            out.push_back(token(Kind::Comment, sql.mid(i, j - i)));
        } else if (c == '\'' || c == '"') {
            // A doubled quote is one quote of the text; an unclosed string
            // runs to the end.
            QString value;
            // The token keeps the value without its quotes, e.g. 'it''s' becomes it's.
            // Double-quoted text also becomes a String, and writeAsWritten() writes it back in
            // single quotes.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += sql[j++];
            }
            out.push_back(token(Kind::String, value));
        } else if (c == '[') {
            const int end = int(sql.indexOf(']', i + 1));
            j = end < 0 ? n : end + 1;
            // The name is the text between the brackets; an unclosed bracket takes the rest of the
            // statement.
            const QString name = sql.mid(i + 1, (end < 0 ? n : end) - i - 1);
            // A name is written out as a name: one that could end it or the
            // statement is refused rather than passed on.
            for (QChar x : name)
                if (x == '"' || x == '\'' || x == ';' || x == '`' || x == '$' || x.category() == QChar::Other_Control)
                    throw DbError(QStringLiteral("名称中不能含有引号、分号或$：[%1]").arg(name));
            out.push_back(token(Kind::Word, name));
        } else if (isNameStart(c)) {
            while (j < n && isNamePart(sql[j])) ++j;
            out.push_back(token(Kind::Word, sql.mid(i, j - i)));
        } else if (c.isDigit() || (c == '.' && next.isDigit())) {
            while (j < n && sql[j].isDigit()) ++j;
            // A number that began with '.' has already read its digits in the loop above, so a
            // second '.' is not taken into it.
            if (j < n && sql[j] == '.' && c != '.')
                for (++j; j < n && sql[j].isDigit();) ++j;
            // An exponent is read only when a digit, or a sign and a digit, follows the 'e':
            // "1.5e-3" is one number, while "2e" is the number 2 and the word e.
            if (j + 1 < n && (sql[j] == 'e' || sql[j] == 'E')
                && (sql[j + 1].isDigit() || ((sql[j + 1] == '+' || sql[j + 1] == '-') && j + 2 < n && sql[j + 2].isDigit())))
                for (j += 2; j < n && sql[j].isDigit();) ++j;
            out.push_back(token(Kind::Number, sql.mid(i, j - i)));
        } else if (c == ':' && isNameStart(next)) {
            while (j < n && isNamePart(sql[j])) ++j;
            // The parameter's text keeps its colon, e.g. ":code".
            out.push_back(token(Kind::Param, sql.mid(i, j - i)));
        } else {
            static const QSet<QString> pairs{"<>", "<=", ">=", "!=", "||", "::"};
            // Only these pairs are read as one symbol; any other character is a symbol of its own.
            if (pairs.contains(sql.mid(i, 2))) j = i + 2;
            out.push_back(token(Kind::Symbol, sql.mid(i, j - i)));
        }
        i = j;
    }
    return out;
}

bool isSymbol(const Node &n, const char *text) { return n.kind == Kind::Symbol && n.text == QLatin1String(text); }

// Nests the parts at their parentheses. An unclosed "(" stays a symbol with
// what follows it on the same level; so does a ")" that closes nothing.
// Parentheses deeper than this are refused: a statement is outside input
// (the batch window) and each level is a frame of this reader and of every
// step after it.
constexpr int kMaxNesting = 200;

// i is one cursor shared by every level of the recursion. At depth 0 a ")" is an ordinary symbol,
// and *closed tells the caller whether this level ended at a ")".
Nodes nest(const Nodes &tokens, size_t &i, int depth, bool *closed)
{
    const bool nested = depth > 0;
    if (depth > kMaxNesting)
        throw DbError(QStringLiteral("语句中的括号嵌套太深（最多 %1 层）。").arg(kMaxNesting));
    Nodes out;
    while (i < tokens.size()) {
        const Node &t = tokens[i++];
        if (isSymbol(t, ")") && nested) {
            *closed = true;
            return out;
        }
        if (isSymbol(t, "(")) {
            bool groupClosed = false;
            Nodes inner = nest(tokens, i, depth + 1, &groupClosed);
            if (groupClosed) {
                Node g = token(Kind::Group, QStringLiteral("("));
                g.inner = std::move(inner);
                out.push_back(std::move(g));
            } else {
                // The unclosed level ran to the end of the tokens, so splicing its parts after the
                // "(" keeps the original order.
                out.push_back(t);
                for (Node &x : inner) out.push_back(std::move(x));
            }
            continue;
        }
        out.push_back(t);
    }
    *closed = false;
    return out;
}

// Comments count as blank; writeAsWritten() writes each one as a single space.
bool blank(const Node &n) { return n.kind == Kind::Space || n.kind == Kind::Comment; }

bool isWord(const Node &n, const char *word)
{
    return n.kind == Kind::Word && n.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The first part at or after i that is not blank, or size().
size_t nextPart(const Nodes &v, size_t i)
{
    while (i < v.size() && blank(v[i])) ++i;
    return i;
}

// The last part at or before i that is not blank, or -1.
long prevPart(const Nodes &v, long i)
{
    while (i >= 0 && blank(v[size_t(i)])) --i;
    return i;
}

bool isInteger(const Node &n)
{
    if (n.kind != Kind::Number) return false;
    for (QChar c : n.text)
        if (!c.isDigit()) return false;
    return true;
}

// A column name, perhaps qualified ("a.intno"), that ends at `end`: its
// first part, or -1.
long nameEndingAt(const Nodes &v, long end)
{
    if (end < 0 || v[size_t(end)].kind != Kind::Word) return -1;
    // Only one qualifier is taken: for "s.a.b" ending at b, the name starts at a.
    if (end >= 2 && isSymbol(v[size_t(end - 1)], ".") && v[size_t(end - 2)].kind == Kind::Word) return end - 2;
    return end;
}

// A column name that starts at `start`: its last part, or -1.
long nameStartingAt(const Nodes &v, size_t start)
{
    if (start >= v.size() || v[start].kind != Kind::Word) return -1;
    if (start + 2 < v.size() && isSymbol(v[start + 1], ".") && v[start + 2].kind == Kind::Word) return long(start + 2);
    return long(start);
}

Nodes slice(const Nodes &v, size_t from, size_t to) { return Nodes(v.begin() + long(from), v.begin() + long(to)); }

// Indexes before `from` stay valid, so callers can go on scanning from `from`.
void replace(Nodes &v, size_t from, size_t to, Node n)
{
    v.erase(v.begin() + long(from), v.begin() + long(to));
    v.insert(v.begin() + long(from), std::move(n));
}

// Written with no construct writer, so the parts come out in the Jet form, spacing included.
QString asWritten(const Nodes &v, size_t from, size_t to) { return write(slice(v, from, to), nullptr); }

bool onlyBlank(const Nodes &v)
{
    for (const Node &n : v)
        if (!blank(n)) return false;
    return true;
}

// TOP n: taken out, the LIMIT of the select.
void takeTop(Nodes &v, QString *limit)
{
    for (size_t i = 0; i + 3 < v.size(); ++i) {
        // The TOP must stand between spaces and be a whole number: "select top 10 x" gives the
        // limit "10", while "top(10)" is left as written. Only the first one at a level is taken.
        if (isWord(v[i], "top") && v[i + 1].kind == Kind::Space && isInteger(v[i + 2]) && v[i + 3].kind == Kind::Space) {
            *limit = v[i + 2].text;
            v.erase(v.begin() + long(i), v.begin() + long(i + 4));
            return;
        }
    }
}

// date(), now(), round(...), year(...) and month(...).
void functions(Nodes &v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != Kind::Word) continue;
        size_t g = i + 1;
        if (g < v.size() && v[g].kind == Kind::Space) ++g;
        if (g >= v.size() || v[g].kind != Kind::Group) continue;
        // Only an empty or blank pair of parentheses counts: "date(x)" stays as written. The node
        // keeps the word as written, so the Jet form comes back as "Date()" when it was written
        // that way.
        if ((isWord(v[i], "date") || isWord(v[i], "now")) && onlyBlank(v[g].inner)) {
            // The call shrinks v and leaves the new node at i, so the scan goes on after it.
            replace(v, i, g + 1, token(isWord(v[i], "date") ? Kind::Today : Kind::Now, v[i].text));
        } else if (isWord(v[i], "round")) {
            Node r = token(Kind::Round, v[i].text);
            r.inner = std::move(v[g].inner);
            replace(v, i, g + 1, std::move(r));
        } else if (isWord(v[i], "year") || isWord(v[i], "month")) {
            Node r = token(isWord(v[i], "year") ? Kind::Year : Kind::Month, v[i].text);
            r.inner = std::move(v[g].inner);
            replace(v, i, g + 1, std::move(r));
        }
    }
}

// column - date() and date() - column.
void dateArithmetic(Nodes &v)
{
    // First pass, column - date() into DaysUntil, e.g. "a.due - date()" gives DaysUntil with the
    // inner nodes "a.due".
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != Kind::Today) continue;
        const long minus = prevPart(v, long(i) - 1);
        if (minus < 0 || !isSymbol(v[size_t(minus)], "-")) continue;
        const long end = prevPart(v, minus - 1);
        const long start = nameEndingAt(v, end);
        if (start < 0) continue;
        Node d = token(Kind::DaysUntil, QString());
        d.inner = slice(v, size_t(start), size_t(end + 1));
        replace(v, size_t(start), i + 1, std::move(d));
        i = size_t(start);
    }
    // Second pass, date() - column into DaysSince. In "x - date() - y" the first pass has already
    // used up the date(), so this pass does not see it.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != Kind::Today) continue;
        const size_t minus = nextPart(v, i + 1);
        if (minus >= v.size() || !isSymbol(v[minus], "-")) continue;
        const size_t start = nextPart(v, minus + 1);
        const long end = nameStartingAt(v, start);
        if (end < 0) continue;
        Node d = token(Kind::DaysSince, QString());
        d.inner = slice(v, start, size_t(end + 1));
        replace(v, i, size_t(end + 1), std::move(d));
    }
}

void booleans(Nodes &v)
{
    // Applies to any Word, whether it was written plain or in brackets.
    for (Node &n : v)
        if (isWord(n, "true")) n.kind = Kind::True;
        else if (isWord(n, "false")) n.kind = Kind::False;
}

// Words that end a condition rather than name a column.
bool isKeyword(const Node &n)
{
    static const QSet<QString> words{"and", "or", "not", "where", "on", "having", "select", "when", "then", "else", "set", "by"};
    return n.kind == Kind::Word && words.contains(n.text.toLower());
}

// [column] [not] like [pattern].
void likes(Nodes &v)
{
    // The spacing between the parts is kept in before and after, so the Jet form comes back
    // unchanged. For "a.name not like :p", inner is "a.name", before is " ", negation is "not ",
    // after is " " and pattern is ":p".
    for (size_t i = 0; i < v.size(); ++i) {
        if (!isWord(v[i], "like")) continue;
        Node l = token(Kind::Like, v[i].text);
        size_t start = i;
        long before = prevPart(v, long(i) - 1);
        if (before >= 0 && isWord(v[size_t(before)], "not")) {
            l.negation = asWritten(v, size_t(before), i);
            start = size_t(before);
            before = prevPart(v, before - 1);
        }
        const long name = nameEndingAt(v, before);
        // After a keyword such as "where", no column is taken and inner stays empty.
        if (name >= 0 && !isKeyword(v[size_t(before)])) {
            l.inner = slice(v, size_t(name), size_t(before + 1));
            l.before = asWritten(v, size_t(before + 1), start);
            start = size_t(name);
        }
        size_t end = i + 1;
        const size_t pattern = nextPart(v, i + 1);
        // A pattern that is neither a parameter nor a string stays outside the node, as a part of
        // its own.
        if (pattern < v.size() && (v[pattern].kind == Kind::Param || v[pattern].kind == Kind::String)) {
            l.after = asWritten(v, i + 1, pattern);
            l.pattern = {v[pattern]};
            end = pattern + 1;
        }
        replace(v, start, end, std::move(l));
        i = start;
    }
}

const QSet<QString> &yesNoColumns()
{
    // Built once, on first use, from all schema tables, in lower case; a column name counts here
    // if any table has it as yes/no.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const TableDef &t : schemaTables())
            for (const ColumnDef &c : t.columns)
                if (c.type == ColumnType::Bool) s.insert(c.name.toLower());
        return s;
    }();
    return names;
}

// A whole number (perhaps negative) at v[at...], standing alone: the part
// after it, or 0 when there is none.
size_t wholeNumberEnd(const Nodes &v, size_t at)
{
    if (at < v.size() && isSymbol(v[at], "-")) ++at;
    if (at >= v.size() || !isInteger(v[at])) return 0;
    // "1.5" and a number followed by a word are refused; "-1" is accepted.
    if (at + 1 < v.size() && (v[at + 1].kind == Kind::Word || isSymbol(v[at + 1], "."))) return 0;
    return at + 1;
}

void markYesNo(Nodes &v, size_t from, size_t to)
{
    // One node now covers the sign and the digits, e.g. "-1", shrinking v.
    replace(v, from, to, token(Kind::YesNoNumber, asWritten(v, from, to)));
}

// A yes/no column compared with or set to a number: "awake=-1", "pass<>0".
void yesNoComparisons(Nodes &v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        // Only the column on the left of =, <> or != is looked at: "awake=-1" marks "-1", but
        // "-1=awake" is left alone.
        if (v[i].kind != Kind::Word || !yesNoColumns().contains(v[i].text.toLower())) continue;
        const size_t op = nextPart(v, i + 1);
        if (op >= v.size() || !(isSymbol(v[op], "=") || isSymbol(v[op], "<>") || isSymbol(v[op], "!="))) continue;
        const size_t value = nextPart(v, op + 1);
        if (const size_t end = wholeNumberEnd(v, value)) markYesNo(v, value, end);
    }
}

// The items of a list between commas: [from, to) ranges of v.
std::vector<std::pair<size_t, size_t>> items(const Nodes &v)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t from = 0;
    // n commas give n + 1 ranges; an empty list gives one empty range (0, 0).
    for (size_t i = 0; i <= v.size(); ++i)
        if (i == v.size() || isSymbol(v[i], ",")) {
            out.emplace_back(from, i);
            from = i + 1;
        }
    return out;
}

// INSERT INTO table (columns) VALUES (values): numbers for yes/no columns.
void yesNoInserted(Nodes &v)
{
    std::vector<size_t> parts;
    for (size_t i = nextPart(v, 0); i < v.size(); i = nextPart(v, i + 1)) parts.push_back(i);
    // Looked for only at the top level, and only when the first six non-blank parts have exactly
    // this shape and the table is in the schema.
    if (parts.size() < 6 || !isWord(v[parts[0]], "insert") || !isWord(v[parts[1]], "into")
        || v[parts[2]].kind != Kind::Word || v[parts[3]].kind != Kind::Group || !isWord(v[parts[4]], "values")
        || v[parts[5]].kind != Kind::Group)
        return;
    const TableDef *table = schemaTable(v[parts[2]].text);
    if (!table) return;
    const Nodes &columns = v[parts[3]].inner;
    Nodes &values = v[parts[5]].inner;
    const auto names = items(columns);
    const auto given = items(values);
    // The items are walked from last to first because markYesNo() shrinks values, which shifts
    // only the ranges of the items after the one it changes.
    for (size_t k = qMin(names.size(), given.size()); k-- > 0;) {
        const size_t c = nextPart(columns, names[k].first);
        // The column item must be a single word and nothing else.
        if (c >= names[k].second || nextPart(columns, c + 1) < names[k].second || columns[c].kind != Kind::Word) continue;
        const ColumnDef *column = table->column(columns[c].text);
        if (!column || column->type != ColumnType::Bool) continue;
        const size_t at = nextPart(values, given[k].first);
        const size_t end = wholeNumberEnd(values, at);
        // The number must be the whole value: "-1" is marked, "-1+0" is not.
        if (end && end <= given[k].second && nextPart(values, end) >= given[k].second) markYesNo(values, at, end);
    }
}

// Words after a subquery that begin the next clause rather than name it.
bool isClauseWord(const Node &n)
{
    static const QSet<QString> words{"where", "group", "order", "having", "limit", "union", "inner",
                                     "left", "right", "full", "cross", "join", "on"};
    return n.kind == Kind::Word && words.contains(n.text.toLower());
}

bool isSubquery(const Node &n)
{
    if (n.kind != Kind::Group) return false;
    const size_t first = nextPart(n.inner, 0);
    return first < n.inner.size() && isWord(n.inner[first], "select");
}

// "from (select ...)" without a name after it.
void unnamedSubqueries(Nodes &v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (!isWord(v[i], "from") && !isWord(v[i], "join")) continue;
        const size_t g = nextPart(v, i + 1);
        if (g >= v.size() || !isSubquery(v[g])) continue;
        const size_t after = nextPart(v, g + 1);
        // "as", or any word that does not start a clause, counts as the name: "from (select ...)
        // where" is unnamed, "from (select ...) s" is named.
        const bool named = after < v.size() && v[after].kind == Kind::Word && (isWord(v[after], "as") || !isClauseWord(v[after]));
        // -1 only marks the group; numberSubqueries() gives it its number after all levels are
        // recognised.
        if (!named) v[g].unnamedSubquery = -1;
    }
}

// The constructs of one level, after those of the groups inside it.
void recognise(Nodes &v, QString *limit)
{
    for (Node &n : v)
        if (n.kind == Kind::Group) recognise(n.inner, &n.limit);
    takeTop(v, limit);
    // functions() must come before dateArithmetic(), which looks for the Today nodes it makes.
    functions(v);
    dateArithmetic(v);
    booleans(v);
    likes(v);
    yesNoComparisons(v);
    unnamedSubqueries(v);
}

// Numbers the unnamed subqueries in the order they open.
void numberSubqueries(Nodes &v, int *count)
{
    for (Node &n : v) {
        // Counted outer before inner and left to right, so the numbers follow the order of the
        // opening parentheses.
        if (n.unnamedSubquery < 0) n.unnamedSubquery = ++*count;
        numberSubqueries(n.inner, count);
    }
}

// Whether anything at any depth gives the select an order of its own or
// makes it more than a list of rows.
bool ordersItself(const Nodes &v)
{
    static const QSet<QString> words{"union", "having", "count", "sum", "max", "min", "avg", "join", "limit"};
    for (size_t i = 0; i < v.size(); ++i) {
        const Node &n = v[i];
        if (n.kind == Kind::Word) {
            if (words.contains(n.text.toLower())) return true;
            const size_t next = nextPart(v, i + 1);
            if (next < v.size() && (((isWord(n, "order") || isWord(n, "group")) && isWord(v[next], "by"))
                                    || (isWord(n, "for") && isWord(v[next], "update"))))
                return true;
        }
        // Any subquery at all is enough, as is a Like pattern that holds one of these words.
        if (isSubquery(n) || ordersItself(n.inner) || ordersItself(n.pattern)) return true;
    }
    return false;
}

// A plain select of tables listed with commas: the first table (or its
// alias) and whether there are several.
void plainSelect(Statement &s)
{
    // firstTable and severalTables stay at their defaults unless every test below passes.
    const Nodes &v = s.body.inner;
    const size_t first = nextPart(v, 0);
    if (first >= v.size() || !isWord(v[first], "select")) return;
    const size_t second = nextPart(v, first + 1);
    if (second < v.size() && isWord(v[second], "distinct")) return;
    if (ordersItself(v)) return;
    size_t from = first + 1;
    while (from < v.size() && !isWord(v[from], "from")) ++from;
    if (from >= v.size()) return;
    size_t where = from + 1;
    while (where < v.size() && !isWord(v[where], "where")) ++where;
    // The sources are everything between FROM and WHERE, or the end of the statement. ORDER BY and
    // GROUP BY have already ruled the statement out.
    const Nodes list = slice(v, from + 1, where);
    QString firstTable;
    const auto sources = items(list);
    for (const auto &[a, b] : sources) {
        std::vector<const Node *> words;
        for (size_t i = a; i < b; ++i) {
            if (blank(list[i])) continue;
            // A group, symbol, string or number among the sources means the select is not plain.
            if (list[i].kind != Kind::Word) return;
            words.push_back(&list[i]);
        }
        if (words.size() == 3 && !isWord(*words[1], "as")) return;
        if (words.empty() || words.size() > 3 || !schemaTable(words[0]->text)) return;
        // The last word is the alias when there is one: "from product p, cproduct" gives "p" and
        // several tables.
        if (firstTable.isEmpty()) firstTable = words.back()->text;
    }
    s.firstTable = firstTable;
    s.severalTables = sources.size() > 1;
}

// ALTER TABLE statements: read from the parts that are not blank.
bool alterTable(const Nodes &v, Statement &s)
{
    std::vector<size_t> p;
    // p holds the indexes of the non-blank parts; at(k) is the k-th of them, or null past the end.
    for (size_t i = nextPart(v, 0); i < v.size(); i = nextPart(v, i + 1)) p.push_back(i);
    auto at = [&](size_t k) -> const Node * { return k < p.size() ? &v[p[k]] : nullptr; };
    auto word = [&](size_t k, const char *w) { return at(k) && isWord(*at(k), w); };
    auto name = [&](size_t k) { return at(k) && at(k)->kind == Kind::Word; };
    if (!word(0, "alter") || !word(1, "table") || !name(2)) return false;
    s.table = at(2)->text;
    size_t k = 0;
    if (word(3, "add")) {
        k = 4;
        // COLUMN is skipped only when two names follow it, so "add column text" adds a column
        // named "column" of type text.
        if (word(k, "column") && name(k + 1) && name(k + 2)) ++k;
        if (!name(k) || !name(k + 1)) return false;
        s.type = Statement::Type::AddColumn;
    } else if (word(3, "alter") && word(4, "column") && name(5)) {
        k = 5;
        // Any word after the name other than COUNTER makes an AlterColumn.
        s.type = word(6, "counter") ? Statement::Type::CounterRestart : Statement::Type::AlterColumn;
        s.column = at(k)->text;
        if (s.type == Statement::Type::CounterRestart || !name(k + 1)) return true;
    } else {
        return false;
    }
    s.column = at(k)->text;
    // The type must be a single plain word; its width, if any, is the group that follows.
    if (!isPlainName(at(k + 1)->text)) return false;
    s.columnType = at(k + 1)->text.toLower();
    k += 2;
    if (const Node *g = at(k); g && g->kind == Kind::Group) {
        const size_t w = nextPart(g->inner, 0);
        // The width is taken only from a single whole number, e.g. "text(50)" gives 50; "(10,2)"
        // is passed over and leaves the width at 0.
        if (w < g->inner.size() && isInteger(g->inner[w]) && nextPart(g->inner, w + 1) == g->inner.size())
            s.width = g->inner[w].text.toInt();
        ++k;
    }
    if (word(k, "default")) {
        // The default is everything after DEFAULT, trimmed and recognised, so "date()" in it
        // becomes a Today node.
        Nodes value = slice(v, p[k] + 1, v.size());
        while (!value.empty() && blank(value.front())) value.erase(value.begin());
        while (!value.empty() && blank(value.back())) value.pop_back();
        QString unused;
        recognise(value, &unused);
        s.defaultValue = std::move(value);
        // An empty default makes an ADD COLUMN fail here, so parse() treats the statement as an
        // ordinary one.
        return !s.defaultValue.empty() || s.type == Statement::Type::AlterColumn;
    }
    if (at(k)) {
        // Something else after the type: only the column's existence counts.
        if (s.type == Statement::Type::AddColumn) return false;
        s.width = 0;
        s.columnType.clear();
    }
    return true;
}

} // namespace

QString name(const QString &text)
{
    // A name that is not plain is written in double quotes, with its own double quotes doubled.
    return isPlainName(text) ? text : '"' + QString(text).replace('"', QStringLiteral("\"\"")) + '"';
}

QString quoted(const QString &value)
{
    QString q = value;
    // Single quotes inside the value are doubled, e.g. it's becomes 'it''s'.
    q.replace('\'', QStringLiteral("''"));
    return '\'' + q + '\'';
}

Statement parse(const QString &jetSql)
{
    size_t i = 0;
    bool closed = false;
    Nodes nodes = nest(tokenise(jetSql), i, 0, &closed);
    // A final ";" ends the statement and is no part of it.
    while (!nodes.empty() && blank(nodes.back())) nodes.pop_back();
    if (!nodes.empty() && isSymbol(nodes.back(), ";")) nodes.pop_back();

    Statement s;
    if (alterTable(nodes, s)) return s;
    // alterTable() may have filled in part of s before it failed, so s starts over.
    s = Statement();
    // The body is a Group with no text; a top-level TOP goes into its limit.
    s.body = token(Kind::Group, QString());
    s.body.inner = std::move(nodes);
    recognise(s.body.inner, &s.body.limit);
    // Runs after recognise() has made the groups and before the numbering, on the top level only.
    yesNoInserted(s.body.inner);
    int subqueries = 0;
    numberSubqueries(s.body.inner, &subqueries);
    plainSelect(s);
    return s;
}

QString writeAsWritten(const Node &n, const NodeWriter &construct)
{
    switch (n.kind) {
    case Kind::Comment: return QStringLiteral(" ");
    case Kind::String: return quoted(n.text);
    case Kind::Word: return name(n.text);
    case Kind::Group: {
        QString inner = write(n.inner, construct);
        if (!n.limit.isEmpty()) {
            while (!inner.isEmpty() && inner.back().isSpace()) inner.chop(1);
            inner += QStringLiteral(" LIMIT ") + n.limit;
        }
        return '(' + inner + ')';
    }
    case Kind::Today: return n.text + QStringLiteral("()");
    case Kind::Now: return n.text + QStringLiteral("()");
    case Kind::DaysUntil: return write(n.inner, construct) + QStringLiteral("-date()");
    case Kind::DaysSince: return QStringLiteral("date()-") + write(n.inner, construct);
    case Kind::Like:
        return write(n.inner, construct) + n.before + n.negation + n.text + n.after + write(n.pattern, construct);
    case Kind::Round:
    case Kind::Year:
    case Kind::Month: return n.text + '(' + write(n.inner, construct) + ')';
    // Spaces, numbers, parameters, symbols, yes/no numbers and True/False are written by their
    // text, so True comes back as the word as written.
    default: return n.text;
    }
}

QString write(const Node &node, const NodeWriter &construct)
{
    // Because writeAsWritten() passes construct on to the inner nodes, the callback sees nodes at
    // every depth; a nullopt keeps the Jet form.
    if (construct)
        if (std::optional<QString> s = construct(node)) return *s;
    return writeAsWritten(node, construct);
}

QString write(const std::vector<Node> &nodes, const NodeWriter &construct)
{
    QString out;
    for (const Node &n : nodes) out += write(n, construct);
    return out;
}

} // namespace sl::jet
