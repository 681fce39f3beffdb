/*
 * Turns the text of report expressions into evaluated values. The Parser builds a tree of Node
 * objects: each field name is resolved once against a Schema into source and field indexes, and
 * page keywords and aggregate calls are flagged. evaluateNode then walks that tree against an
 * EvalContext, which supplies field values, page and line numbers and aggregate results.
 * TextTemplate splits a label text into literal runs and bracketed expressions, and joins their
 * results each time it is evaluated. The value helpers below fix how null, text, numbers and dates
 * mix in comparisons and arithmetic, and the amount helpers write a figure out in English or
 * Chinese words.
 */
#include "expression.h"

#include "datasource.h"

#include "data/formats.h"

#include <QDateTime>
#include <cmath>

namespace rpt {

// Matching is case-insensitive and the first match wins. A named source answers only for itself:
// {s, -1} means the source is known but has no field list, and {-1, -1} means the name or the
// field is unknown. A bare field name tries the default source first, then every source in order.
std::pair<int, int> Schema::resolve(const QString &source, const QString &field) const
{
    auto findField = [&](int s) {
        const QStringList &f = fields.value(s);
        for (int i = 0; i < f.size(); ++i)
            if (f[i].compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    if (!source.isEmpty()) {
        for (int s = 0; s < sources.size(); ++s)
            if (sources[s].compare(source, Qt::CaseInsensitive) == 0) {
                const int f = findField(s);
                if (f >= 0) return {s, f};
                // A source with no field list accepts any field name. fieldNode turns that case
                // into a null constant instead of an error.
                return fields.value(s).isEmpty() ? std::pair{s, -1} : std::pair{-1, -1};
            }
        return {-1, -1};
    }
    // defaultSource may be negative, meaning there is none; the search then goes straight to the
    // loop over all sources.
    if (defaultSource >= 0) {
        const int f = findField(defaultSource);
        if (f >= 0) return {defaultSource, f};
    }
    for (int s = 0; s < sources.size(); ++s) {
        const int f = findField(s);
        if (f >= 0) return {s, f};
    }
    return {-1, -1};
}

namespace {

enum Op { OpAdd = 1, OpSub, OpMul, OpDiv, OpEq, OpNe, OpLt, OpGt, OpLe, OpGe, OpAnd, OpOr };

// number is set only for Number tokens; text holds the literal, the unquoted string, the
// identifier or the symbol.
struct Token {
    enum Type { End, Number, String, Ident, Symbol } type = End;
    QString text;
    double number = 0;
};

// Thrown by fail() and fieldNode() and caught only in the Expression constructor, which keeps the
// message instead of a tree.
class ParseError {
public:
    QString message;
    QString missingSource; // a "name." naming no bound dataset
};

// A recursive-descent parser. Precedence rises from OR to AND, a single comparison, + and -, * and
// /, unary signs and NOT, and finally primaries. tok always holds the next unread token.
class Parser {
public:
    // s is held by reference, so the text must outlive the parser. The first token is read here so
    // that parseAll starts with tok filled.
    Parser(const QString &text, const Schema &schema) : s(text), schema(schema) { advance(); }

    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        // Any token left over is an error. For example, "a = b = c" stops after "a = b", because
        // comparisons do not chain, and then reports the second "=".
        if (tok.type != Token::End) fail(QStringLiteral("多余的 \"%1\"").arg(tok.text));
        return n;
    }

    // Read by the Expression constructor after a successful parse: usesPages when PAGE or PAGES
    // appears, hasAggregate when SUM, AVG, MIN, MAX or COUNT appears.
    bool usesPages = false;
    bool hasAggregate = false;

private:
    [[noreturn]] void fail(const QString &m) { throw ParseError{m}; }

    // A template is outside input: parentheses, signs and calls nested
    // deeper than this, or a chain of more operators, are refused rather
    // than followed until the stack runs out.
    static constexpr int kMaxNesting = 200;
    static constexpr int kMaxOperators = 2000;
    int nesting = 0;
    int operators = 0;
    // Counts recursion depth for as long as a parseUnary call is active. Each parenthesis, call
    // argument and sign passes through parseUnary, so every level is counted.
    struct Nested {
        Parser &p;
        explicit Nested(Parser &parser) : p(parser)
        {
            if (++p.nesting > kMaxNesting) p.fail(QStringLiteral("表达式嵌套太深（最多 %1 层）").arg(kMaxNesting));
        }
        ~Nested() { --p.nesting; }
    };

    // Skips whitespace and then reads one token. At the end of the text it leaves an End token.
    void advance()
    {
        while (pos < s.size() && s[pos].isSpace()) ++pos;
        tok = Token();
        if (pos >= s.size()) return;
        const QChar c = s[pos];
        if (c.isDigit() || (c == '.' && pos + 1 < s.size() && s[pos + 1].isDigit())) {
            int start = pos;
            while (pos < s.size() && (s[pos].isDigit() || s[pos] == '.')) ++pos;
            bool ok = false;
            tok.type = Token::Number;
            tok.text = s.mid(start, pos - start);
            tok.number = tok.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("数字 \"%1\" 不正确").arg(tok.text));
            return;
        }
        if (c == '\'' || c == '"') {
            const QChar q = c;
            ++pos;
            QString out;
            for (;;) {
                if (pos >= s.size()) fail(QStringLiteral("字符串没有结束"));
                if (s[pos] == q) {
                    // A doubled quote inside a string stands for one quote: 'it''s' reads as it's.
                    // Either quote character may open a string, and only the same one closes it.
                    if (pos + 1 < s.size() && s[pos + 1] == q) {
                        out += q;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                out += s[pos++];
            }
            tok.type = Token::String;
            tok.text = out;
            return;
        }
        if (c.isLetter() || c == '_') {
            int start = pos;
            while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == '_' || s[pos] == '#')) ++pos;
            tok.type = Token::Ident;
            tok.text = s.mid(start, pos - start);
            return;
        }
        // The two-character operators are tried before the single characters, so "<=" is not read
        // as "<" followed by "=".
        static const char *twoChar[] = {"<>", "<=", ">=", "!="};
        for (const char *t : twoChar)
            if (s.mid(pos, 2) == QLatin1String(t)) {
                tok.type = Token::Symbol;
                tok.text = QString::fromLatin1(t);
                pos += 2;
                return;
            }
        if (QStringLiteral("+-*/()=<>,.").contains(c)) {
            tok.type = Token::Symbol;
            tok.text = c;
            ++pos;
            return;
        }
        fail(QStringLiteral("不能识别的字符 \"%1\"").arg(c));
    }

    bool isSymbol(const char *t) const { return tok.type == Token::Symbol && tok.text == QLatin1String(t); }
    bool isWord(const char *w) const
    {
        return tok.type == Token::Ident && tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *t)
    {
        if (!isSymbol(t)) fail(QStringLiteral("缺少 \"%1\"").arg(QLatin1String(t)));
        advance();
    }

    std::unique_ptr<Node> binary(int op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        // Every binary node counts here, so long flat chains such as "a+b+c+…" are limited even
        // though they add no nesting.
        if (++operators > kMaxOperators) fail(QStringLiteral("表达式太长（最多 %1 个运算）").arg(kMaxOperators));
        auto n = std::make_unique<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto n = parseAnd();
        while (isWord("OR")) {
            advance();
            n = binary(OpOr, std::move(n), parseAnd());
        }
        return n;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto n = parseCompare();
        while (isWord("AND")) {
            advance();
            n = binary(OpAnd, std::move(n), parseCompare());
        }
        return n;
    }

    std::unique_ptr<Node> parseCompare()
    {
        auto n = parseAdd();
        // The two-character spellings come before "<" and ">" only for readability here; advance()
        // has already produced whole tokens.
        static const std::pair<const char *, int> ops[] = {{"=", OpEq}, {"<>", OpNe}, {"!=", OpNe},
                                                           {"<=", OpLe}, {">=", OpGe}, {"<", OpLt},
                                                           {">", OpGt}};
        for (const auto &[t, op] : ops)
            if (isSymbol(t)) {
                advance();
                return binary(op, std::move(n), parseAdd());
            }
        return n;
    }

    std::unique_ptr<Node> parseAdd()
    {
        auto n = parseMul();
        for (;;) {
            if (isSymbol("+")) {
                advance();
                n = binary(OpAdd, std::move(n), parseMul());
            } else if (isSymbol("-")) {
                advance();
                n = binary(OpSub, std::move(n), parseMul());
            } else {
                return n;
            }
        }
    }

    std::unique_ptr<Node> parseMul()
    {
        auto n = parseUnary();
        for (;;) {
            if (isSymbol("*")) {
                advance();
                n = binary(OpMul, std::move(n), parseUnary());
            } else if (isSymbol("/")) {
                advance();
                n = binary(OpDiv, std::move(n), parseUnary());
            } else {
                return n;
            }
        }
    }

    std::unique_ptr<Node> parseUnary()
    {
        const Nested nested(*this);
        if (isSymbol("-") || isWord("NOT")) {
            const bool neg = isSymbol("-");
            advance();
            auto n = std::make_unique<Node>();
            n->kind = neg ? Node::Neg : Node::Not;
            // A sign or NOT recurses through parseUnary, so "--5" uses two nesting levels and
            // evaluates to 5.
            n->args.push_back(parseUnary());
            return n;
        }
        if (isSymbol("+")) {
            // A unary plus adds no node; "+x" parses to the same tree as "x".
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        auto n = std::make_unique<Node>();
        if (tok.type == Token::Number) {
            n->value = tok.number;
            advance();
            return n;
        }
        if (tok.type == Token::String) {
            n->value = tok.text;
            advance();
            return n;
        }
        if (isSymbol("(")) {
            advance();
            auto inner = parseOr();
            expect(")");
            return inner;
        }
        if (tok.type != Token::Ident) fail(tok.type == Token::End ? QStringLiteral("表达式不完整")
                                                                  : QStringLiteral("多余的 \"%1\"").arg(tok.text));
        const QString name = tok.text;
        // upper is used only for keyword and function matching. Field names keep the case they
        // were written in, and resolve compares them without regard to case.
        const QString upper = name.toUpper();
        advance();
        if (isSymbol("(")) return parseCall(upper);
        if (isSymbol(".")) {
            advance();
            if (tok.type != Token::Ident) fail(QStringLiteral("\"%1.\" 后缺少字段名").arg(name));
            const QString field = tok.text;
            advance();
            return fieldNode(name, field);
        }
        // These keywords apply only to a bare name that is not followed by "(" or ".". A field
        // literally named PAGE can still be reached as "source.PAGE".
        if (upper == QLatin1String("PAGE") || upper == QLatin1String("PAGE#")) {
            usesPages = true;
            n->kind = Node::Page;
            return n;
        }
        if (upper == QLatin1String("PAGES") || upper == QLatin1String("TOTALPAGES")
            || upper == QLatin1String("TOTALPAGES#")) {
            usesPages = true;
            n->kind = Node::Pages;
            return n;
        }
        if (upper == QLatin1String("DATE") || upper == QLatin1String("TODAY")) {
            n->kind = Node::Today;
            return n;
        }
        if (upper == QLatin1String("TIME")) {
            n->kind = Node::Now;
            return n;
        }
        if (upper == QLatin1String("LINE") || upper == QLatin1String("LINE#")) {
            n->kind = Node::Line;
            return n;
        }
        // Any other bare identifier is taken to be a field of the default source or of any source.
        return fieldNode(QString(), name);
    }

    std::unique_ptr<Node> fieldNode(const QString &source, const QString &field)
    {
        const auto [si, fi] = schema.resolve(source, field);
        // An unknown dataset name is reported separately and recorded in missingSource. A known
        // dataset that lacks the field gets the ordinary "field not found" message.
        if (si < 0 && !source.isEmpty() && !schema.sources.contains(source, Qt::CaseInsensitive))
            throw ParseError{QStringLiteral("没有数据集 %1").arg(source), source};
        if (si < 0) {
            const QString full = source.isEmpty() ? field : source + '.' + field;
            fail(QStringLiteral("找不到字段 %1").arg(full));
        }
        auto n = std::make_unique<Node>();
        // The node keeps its default kind, as number literals do, with a null value. It therefore
        // evaluates to null.
        if (fi < 0) return n; // a source without known fields: null
        n->kind = Node::Field;
        n->source = si;
        n->field = fi;
        return n;
    }

    std::unique_ptr<Node> parseCall(const QString &name)
    {
        // The name was already consumed; this consumes the "(" that parsePrimary saw.
        advance(); // "("
        auto n = std::make_unique<Node>();
        static const std::pair<const char *, Aggregate> aggs[] = {
            {"SUM", Aggregate::Sum}, {"AVG", Aggregate::Avg}, {"MIN", Aggregate::Min},
            {"MAX", Aggregate::Max}, {"COUNT", Aggregate::Count}};
        bool isAgg = false;
        for (const auto &[a, k] : aggs)
            if (name == QLatin1String(a)) {
                isAgg = true;
                n->kind = Node::Agg;
                n->aggregate = k;
            }
        // insideAggregate is set while an aggregate's arguments are parsed, so SUM(MAX(x)) fails.
        // A failed parse discards the parser, so the flag never needs resetting on error.
        if (isAgg && insideAggregate) fail(QStringLiteral("合计函数不能嵌套"));
        if (isAgg) insideAggregate = true;
        if (!isSymbol(")")) {
            for (;;) {
                n->args.push_back(parseOr());
                if (isSymbol(",")) {
                    advance();
                    continue;
                }
                break;
            }
        }
        expect(")");
        if (isAgg) {
            insideAggregate = false;
            hasAggregate = true;
            // COUNT accepts zero or one argument and the others exactly one. With COUNT(a, b),
            // want becomes 2 and "want > 1" rejects it.
            const size_t want = n->aggregate == Aggregate::Count ? n->args.size() : 1;
            if (n->args.size() != want || want > 1)
                fail(QStringLiteral("%1 需要一个参数").arg(name));
            return n;
        }
        // Each function requires exactly this many arguments. Names not in either table fail as
        // unknown functions, so evaluateNode only ever sees these.
        static const std::pair<const char *, size_t> funcs[] = {
            {"FORMAT", 2}, {"IIF", 3}, {"TRIM", 1}, {"UPPER", 1}, {"LOWER", 1}, {"ABS", 1},
            {"AMOUNTWORDS", 2}, {"AMOUNTCHINESE", 1}};
        for (const auto &[f, argc] : funcs)
            if (name == QLatin1String(f)) {
                if (n->args.size() != argc) fail(QStringLiteral("%1 需要 %2 个参数").arg(name).arg(argc));
                n->kind = Node::Function;
                n->function = name;
                return n;
            }
        fail(QStringLiteral("未知的函数 %1").arg(name));
    }

    const QString &s;
    const Schema &schema;
    int pos = 0;
    Token tok;
    bool insideAggregate = false;
};

// Booleans count as numbers, so true + 1 gives 2 and true compares numerically.
bool isNumberKind(const QVariant &v)
{
    return kindOf(v) == FieldKind::Number || kindOf(v) == FieldKind::Boolean;
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A number from a value: numbers, numeric text, null as 0.
bool toNumber(const QVariant &v, double *out)
{
    if (isNull(v)) {
        *out = 0;
        return true;
    }
    if (isNumberKind(v)) {
        *out = v.toDouble();
        return true;
    }
    // Blank text counts as 0. Other text must parse as a whole number string: " 12.5 " gives 12.5,
    // while "12 kg" fails and makes the caller return null.
    if (kindOf(v) == FieldKind::Text) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) {
            *out = 0;
            return true;
        }
        bool ok = false;
        *out = t.toDouble(&ok);
        return ok;
    }
    return false;
}

QDate toDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// Two dates compare as date-times. If either side is a number or boolean and both convert, the
// comparison is numeric, so 10 > "9" holds. Otherwise both sides compare as case-sensitive text,
// so "10" < "9".
int compareValues(const QVariant &a, const QVariant &b)
{
    const FieldKind ka = kindOf(a), kb = kindOf(b);
    if (ka == FieldKind::Date && kb == FieldKind::Date) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    double x, y;
    const bool numeric = (isNumberKind(a) || isNumberKind(b)) && toNumber(a, &x) && toNumber(b, &y);
    if (numeric) return x < y ? -1 : x > y ? 1 : 0;
    return QString::compare(plainText(a), plainText(b));
}

// Returns null when the operands cannot be made numeric, and on division by zero.
QVariant arithmetic(int op, const QVariant &a, const QVariant &b)
{
    const FieldKind ka = kindOf(a), kb = kindOf(b);
    if (op == OpAdd) {
        // The day count is truncated toward zero: date + 1.9 adds one day.
        if (ka == FieldKind::Date && isNumberKind(b)) return toDate(a).addDays(qint64(b.toDouble()));
        // + concatenates when either side is non-null text, or when both sides are null. So "3" +
        // "4" gives "34", while "3" * "4" gives 12 through toNumber.
        const bool textual = (!isNull(a) && ka == FieldKind::Text) || (!isNull(b) && kb == FieldKind::Text)
                             || (isNull(a) && isNull(b));
        if (textual) return plainText(a) + plainText(b);
    }
    if (op == OpSub && ka == FieldKind::Date) {
        // The difference of two dates is a plain number of days, a minus b, and may be negative.
        if (kb == FieldKind::Date) return double(toDate(b).daysTo(toDate(a)));
        if (isNumberKind(b)) return toDate(a).addDays(-qint64(b.toDouble()));
    }
    double x, y;
    if (!toNumber(a, &x) || !toNumber(b, &y)) return QVariant();
    switch (op) {
    case OpAdd: return x + y;
    case OpSub: return x - y;
    case OpMul: return x * y;
    case OpDiv: return y == 0 ? QVariant() : QVariant(x / y);
    }
    return {};
}

} // namespace

// Null, blank text, "0" and "false" in any case are false. Dates and other kinds are always true.
bool truthy(const QVariant &v)
{
    if (isNull(v)) return false;
    switch (kindOf(v)) {
    case FieldKind::Boolean: return v.toBool();
    case FieldKind::Number: return v.toDouble() != 0;
    case FieldKind::Text: {
        const QString t = v.toString().trimmed();
        return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    default: return true;
    }
}

// A null value prints as empty and an empty format falls back to plainText. Text that is not
// numeric ignores the format and prints unchanged.
QString formatValue(const QVariant &v, const QString &format)
{
    if (isNull(v)) return QString();
    if (format.isEmpty()) return plainText(v);
    switch (kindOf(v)) {
    case FieldKind::Number: return sl::formatFloat(format, v.toDouble());
    case FieldKind::Date: return sl::formatDate(format, toDate(v));
    case FieldKind::Text: {
        // Numeric text (a total computed from text fields) still takes the
        // number format.
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? sl::formatFloat(format, d) : v.toString();
    }
    default: return plainText(v);
    }
}

namespace {

// The amount split into whole units and hundredths as the "0.00" display
// format rounds it, so the words always say what the figures print.
bool splitCents(double amount, qint64 *units, int *cents)
{
    // Works on the absolute value; callers add the sign themselves. For example, 1234.5 becomes
    // "1234.50", giving units 1234 and cents 50.
    if (!std::isfinite(amount)) return false;
    const QString digits = sl::formatFloat(QStringLiteral("0.00"), std::fabs(amount));
    const qsizetype point = digits.indexOf('.');
    // More than 13 whole digits is refused, and the callers then return an empty string. This also
    // keeps the english scale table, which ends at TRILLION, large enough.
    if (point < 0 || point > 13) return false;
    *units = digits.left(point).toLongLong();
    *cents = digits.mid(point + 1, 2).toInt();
    return true;
}

const char *const kOnes[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE",
                             "TEN", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN",
                             "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char *const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// 1..99: "FIVE", "TWENTY", "THIRTY-FOUR".
QString belowHundred(int n)
{
    // Called only with 1..99; 0 would print "ZERO".
    if (n < 20) return QLatin1String(kOnes[n]);
    QString s = QLatin1String(kTens[n / 10]);
    if (n % 10) s += '-' + QLatin1String(kOnes[n % 10]);
    return s;
}

// 1..999: "ONE HUNDRED AND FIVE".
QString belowThousand(int n)
{
    QStringList parts;
    if (n >= 100) parts << QLatin1String(kOnes[n / 100]) + QStringLiteral(" HUNDRED");
    if (n % 100) {
        if (n >= 100) parts << QStringLiteral("AND");
        parts << belowHundred(n % 100);
    }
    return parts.join(' ');
}

// Whole numbers in British style: "ONE THOUSAND AND FIVE",
// "TWO MILLION THREE HUNDRED THOUSAND".
QString englishNumber(qint64 n)
{
    // Trace for 1005: group 5 gives "FIVE", group 1 gives "ONE THOUSAND", and the last group is
    // below 100, so the result is "ONE THOUSAND AND FIVE". Zero groups are skipped, as in
    // 2,300,000.
    if (n == 0) return QStringLiteral("ZERO");
    static const char *const scale[] = {"", " THOUSAND", " MILLION", " BILLION", " TRILLION"};
    QStringList groups;
    int level = 0;
    const int last = int(n % 1000);
    for (qint64 rest = n; rest > 0; rest /= 1000, ++level)
        if (rest % 1000) groups.prepend(belowThousand(int(rest % 1000)) + QLatin1String(scale[level]));
    // A last group without hundreds joins the larger ones with "AND".
    if (n >= 1000 && last > 0 && last < 100) groups.last().prepend(QStringLiteral("AND "));
    return groups.join(' ');
}

struct CurrencyName {
    const char *code;
    const char *name;
    const char *fraction;
};

// A code that is not listed stays as written, upper-cased, with "CENTS" as its fraction name.
const CurrencyName kCurrencies[] = {
    {"USD", "US DOLLARS", "CENTS"},           {"EUR", "EUROS", "CENTS"},
    {"HKD", "HONG KONG DOLLARS", "CENTS"},    {"GBP", "POUNDS STERLING", "PENCE"},
    {"AUD", "AUSTRALIAN DOLLARS", "CENTS"},   {"CAD", "CANADIAN DOLLARS", "CENTS"},
    {"SGD", "SINGAPORE DOLLARS", "CENTS"},    {"NZD", "NEW ZEALAND DOLLARS", "CENTS"},
    {"JPY", "JAPANESE YEN", "SEN"},           {"CHF", "SWISS FRANCS", "CENTIMES"},
    {"RMB", "CHINESE YUAN", "FEN"},           {"CNY", "CHINESE YUAN", "FEN"},
};

const QString kDigitsCn = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// 1..9999 with 仟佰拾 and one 零 for each run of inner zeros: "壹仟零伍".
QString chineseBelowTenThousand(int n)
{
    static const QString unit = QStringLiteral("仟佰拾");
    QString s;
    bool zero = false;
    // Trace for 1005: the 1 gives 壹仟, the two zeros set the flag, and the 5 adds 零 and then 伍.
    // Zeros before the first digit or after the last digit add nothing.
    for (int place = 0, div = 1000; place < 4; ++place, div /= 10) {
        const int d = n / div % 10;
        if (d == 0) {
            zero = !s.isEmpty();
            continue;
        }
        if (zero) s += QStringLiteral("零");
        zero = false;
        s += kDigitsCn[d];
        if (place < 3) s += unit[place];
    }
    return s;
}

// Whole yuan: groups of four with 万 and 亿; a group below a thousand after
// a larger one starts with 零 ("壹万零伍", "壹亿零伍佰万").
QString chineseNumber(qint64 n)
{
    // Trace for 105,000,000: 壹亿, and the rest 5,000,000 is below 10^7, so 零 is added before 伍佰万.
    // For 10005, the 万 branch gives 壹万零伍.
    if (n >= 100000000) {
        const qint64 rest = n % 100000000;
        QString s = chineseNumber(n / 100000000) + QStringLiteral("亿");
        if (rest) s += (rest < 10000000 ? QStringLiteral("零") : QString()) + chineseNumber(rest);
        return s;
    }
    if (n >= 10000) {
        const int rest = int(n % 10000);
        QString s = chineseBelowTenThousand(int(n / 10000)) + QStringLiteral("万");
        if (rest) s += (rest < 1000 ? QStringLiteral("零") : QString()) + chineseBelowTenThousand(rest);
        return s;
    }
    return chineseBelowTenThousand(int(n));
}

} // namespace

// Trace for 1005.25 with "USD": SAY US DOLLARS ONE THOUSAND AND FIVE AND CENTS TWENTY-FIVE ONLY.
// An amount of 0.5 with no currency gives SAY CENTS FIFTY ONLY, and 0 gives SAY ZERO ONLY.
QString amountInWords(double amount, const QString &currency)
{
    qint64 units;
    int cents;
    if (!splitCents(amount, &units, &cents)) return QString();
    QString name = currency.trimmed().toUpper();
    QString fraction = QStringLiteral("CENTS");
    for (const CurrencyName &c : kCurrencies)
        if (name == QLatin1String(c.code)) {
            name = QLatin1String(c.name);
            fraction = QLatin1String(c.fraction);
        }
    QStringList words{QStringLiteral("SAY")};
    if (!name.isEmpty()) words << name;
    // The MINUS check uses the rounded parts, so a negative amount that rounds to 0.00 prints
    // without MINUS.
    if (amount < 0 && (units || cents)) words << QStringLiteral("MINUS");
    if (units || !cents) words << englishNumber(units);
    if (cents) {
        if (units) words << QStringLiteral("AND");
        words << fraction << belowHundred(cents);
    }
    words << QStringLiteral("ONLY");
    return words.join(' ');
}

// Traces: 100.5 gives 壹佰元零伍角, 12.05 gives 壹拾贰元零伍分, and 3 gives 叁元整. A negative amount starts with
// 负.
QString amountInChinese(double amount)
{
    qint64 units;
    int cents;
    if (!splitCents(amount, &units, &cents)) return QString();
    // The zero test comes before the sign check, so an amount that rounds to zero never shows 负.
    if (!units && !cents) return QStringLiteral("零元整");
    QString s = amount < 0 ? QStringLiteral("负") : QString();
    const int jiao = cents / 10, fen = cents % 10;
    if (units) {
        s += chineseNumber(units) + QStringLiteral("元");
        // 零 after 元 when the yuan end in a zero or the jiao are zero.
        if (cents && (units % 10 == 0 || jiao == 0)) s += QStringLiteral("零");
    }
    if (jiao) s += kDigitsCn[jiao] + QStringLiteral("角");
    if (fen) s += kDigitsCn[fen] + QStringLiteral("分");
    if (!cents) s += QStringLiteral("整");
    return s;
}

QVariant evaluateNode(const Node &n, const EvalContext &ctx)
{
    switch (n.kind) {
    case Node::Const: return n.value;
    case Node::Field: return ctx.fieldValue(n.source, n.field);
    case Node::Page: return ctx.pageNumber();
    case Node::Pages: return ctx.pageCount();
    case Node::Today: return ctx.today();
    // Returns the clock time as text, not from the context, so it changes between calls while a
    // report is laid out.
    case Node::Now: return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    case Node::Line: return ctx.lineNumber();
    case Node::Neg: {
        double x;
        const QVariant v = evaluateNode(*n.args[0], ctx);
        return toNumber(v, &x) ? QVariant(-x) : QVariant();
    }
    case Node::Not: return !truthy(evaluateNode(*n.args[0], ctx));
    case Node::Binary: {
        // The C++ operators short-circuit, so the right side is evaluated only when needed. The
        // result is always a bool.
        if (n.op == OpAnd)
            return truthy(evaluateNode(*n.args[0], ctx)) && truthy(evaluateNode(*n.args[1], ctx));
        if (n.op == OpOr)
            return truthy(evaluateNode(*n.args[0], ctx)) || truthy(evaluateNode(*n.args[1], ctx));
        const QVariant a = evaluateNode(*n.args[0], ctx);
        const QVariant b = evaluateNode(*n.args[1], ctx);
        switch (n.op) {
        case OpEq: return compareValues(a, b) == 0;
        case OpNe: return compareValues(a, b) != 0;
        case OpLt: return compareValues(a, b) < 0;
        case OpGt: return compareValues(a, b) > 0;
        case OpLe: return compareValues(a, b) <= 0;
        case OpGe: return compareValues(a, b) >= 0;
        default: return arithmetic(n.op, a, b);
        }
    }
    case Node::Function: {
        // Only the chosen branch is evaluated.
        if (n.function == QLatin1String("IIF"))
            return truthy(evaluateNode(*n.args[0], ctx)) ? evaluateNode(*n.args[1], ctx)
                                                         : evaluateNode(*n.args[2], ctx);
        const QVariant a = evaluateNode(*n.args[0], ctx);
        if (n.function == QLatin1String("FORMAT"))
            return formatValue(a, plainText(evaluateNode(*n.args[1], ctx)));
        if (n.function == QLatin1String("TRIM")) return plainText(a).trimmed();
        if (n.function == QLatin1String("UPPER")) return plainText(a).toUpper();
        if (n.function == QLatin1String("LOWER")) return plainText(a).toLower();
        if (n.function == QLatin1String("ABS")) {
            double x;
            return toNumber(a, &x) ? QVariant(std::fabs(x)) : QVariant();
        }
        if (n.function == QLatin1String("AMOUNTWORDS") || n.function == QLatin1String("AMOUNTCHINESE")) {
            // A blank amount says nothing rather than "zero".
            double x;
            // Text that does not parse as a number also yields an empty string.
            if (isNull(a) || plainText(a).trimmed().isEmpty() || !toNumber(a, &x)) return QString();
            return n.function == QLatin1String("AMOUNTCHINESE")
                       ? amountInChinese(x)
                       : amountInWords(x, plainText(evaluateNode(*n.args[1], ctx)));
        }
        return {};
    }
    case Node::Agg: return ctx.aggregate(n);
    }
    return {};
}

// On a parse error m_root stays empty, so evaluate() returns null and the message and any unknown
// dataset name are kept for reporting.
Expression::Expression(const QString &text, const Schema &schema) : m_text(text)
{
    try {
        Parser p(text, schema);
        std::unique_ptr<Node> root = p.parseAll();
        m_root = std::shared_ptr<const Node>(std::move(root));
        m_usesPages = p.usesPages;
        m_hasAggregate = p.hasAggregate;
    } catch (const ParseError &e) {
        m_error = e.message;
        m_missingSource = e.missingSource;
    }
}

// Lets TextTemplate print a bare field through the context's own text rather than through
// formatValue.
const Node *Expression::plainField() const
{
    return m_root && m_root->kind == Node::Field ? m_root.get() : nullptr;
}

QVariant Expression::evaluate(const EvalContext &ctx) const
{
    return m_root ? evaluateNode(*m_root, ctx) : QVariant();
}

// Splits the text into literal and "[expression]" segments. For example, "Total: [SUM(x)] pcs"
// becomes a literal, an expression and a literal. Adjacent literal characters are merged into one
// segment by flushLiteral.
TextTemplate::TextTemplate(const QString &text, const Schema &schema)
{
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            Segment s;
            s.literal = literal;
            m_segments.append(s);
            literal.clear();
        }
    };
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // "[[" stands for one literal "[". A "]" outside brackets needs no escape and stays
        // literal.
        if (i + 1 < text.size() && text[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        // Find the closing bracket outside quotes.
        int j = i + 1;
        QChar quote;
        // A "]" inside a quoted string does not close the expression, so "[IIF(a, ']', b)]" is
        // read whole.
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == '\'' || d == '"') {
                quote = d;
            } else if (d == ']') {
                break;
            }
        }
        // For example, "['a]" leaves the quote open to the end, so the first "]" closes it. The
        // expression "'a" then fails to parse and prints as its raw text.
        if (j >= text.size() && !quote.isNull()) // an unterminated string: the first "]" closes
            j = text.indexOf(']', i + 1) < 0 ? int(text.size()) : int(text.indexOf(']', i + 1));
        if (j >= text.size()) { // unclosed: the rest is text
            literal += text.mid(i);
            break;
        }
        flushLiteral();
        Segment s;
        s.isExpression = true;
        s.raw = text.mid(i, j - i + 1);
        // The expression text excludes the brackets, while raw keeps them for error output.
        s.expression = Expression(text.mid(i + 1, j - i - 1), schema);
        m_usesPages = m_usesPages || s.expression.usesPages();
        m_segments.append(s);
        i = j + 1;
    }
    flushLiteral();
}

bool TextTemplate::isStatic() const
{
    for (const Segment &s : m_segments)
        if (s.isExpression) return false;
    return true;
}

// Expressions that failed to parse print their raw "[…]" text, so a broken template stays visible
// in the output.
QString TextTemplate::evaluate(const EvalContext &ctx, const QString &displayFormat) const
{
    QString out;
    for (const Segment &s : m_segments) {
        if (!s.isExpression) {
            out += s.literal;
        } else if (!s.expression.isValid()) {
            out += s.raw;
        } else if (const Node *f = s.expression.plainField(); f && displayFormat.isEmpty()) {
            out += ctx.fieldText(f->source, f->field);
        } else {
            out += formatValue(s.expression.evaluate(ctx), displayFormat);
        }
    }
    return out;
}

// One entry for each expression segment, so the same dataset can appear more than once.
QStringList TextTemplate::missingSources() const
{
    QStringList names;
    for (const Segment &s : m_segments)
        if (s.isExpression && !s.expression.missingSource().isEmpty()) names << s.expression.missingSource();
    return names;
}

QStringList TextTemplate::errors() const
{
    QStringList e;
    for (const Segment &s : m_segments)
        if (s.isExpression && !s.expression.isValid()) e << s.raw + ": " + s.expression.error();
    return e;
}

} // namespace rpt
