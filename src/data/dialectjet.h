#pragma once
// A Jet statement read once into its parts, for every engine: blanks,
// comments, names, numbers, strings and parameters, parenthesised groups,
// and the Jet constructs that each engine writes its own way. Each Dialect
// then writes the parts out for its engine (see write()).
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace sl::jet {

enum class Kind {
    Space,      // blanks and line breaks, as written
    Comment,    // "-- ..." to the end of the line or "/* ... */"; written out as a blank
    Word,       // a name or keyword; text without the [ ] of a bracketed name
    Number,     // digits, perhaps with a decimal point or an exponent
    String,     // text is the value: Jet quotes with '...' or "...", doubling the quote inside
    Param,      // :name (text with the colon)
    Symbol,     // an operator or punctuation: one character, or <> <= >= != || ::
    Group,      // ( inner ); limit: the TOP n of the select inside
    // The Jet constructs.
    True,        // true (text as written)
    False,       // false
    Today,       // date(): today at midnight
    Now,         // now(): the current date and time
    DaysUntil,   // inner - date(): the days from today until the date column inner
    DaysSince,   // date() - inner: the days since the date column inner
    Like,        // [inner] [not] like [pattern]: inner is a plain column name or empty
    Round,       // round(inner): inner holds the value and, after a comma, the decimals
    YesNoNumber, // a number a yes/no column is compared with or set to (text "-1", "0", "1")
    Year,        // year(inner): the year of a date as a number
    Month,       // month(inner): the month of a date, 1 to 12
};

struct Node {
    Kind kind = Kind::Symbol;
    QString text;
    std::vector<Node> inner;
    // Like: the parameter or text after like (empty when like is followed by
    // something else), the blanks and "not" between the column and like
    // (as written), the "not" with its following blanks, and the blanks
    // between like and the pattern.
    std::vector<Node> pattern;
    QString before, negation, after;
    // Group: TOP n of the select inside (empty: none); the number of a
    // subquery after from or join that has no name (0: it has one, or it is
    // no subquery there).
    QString limit;
    int unnamedSubquery = 0;
};

struct Statement {
    enum class Type {
        Other,          // any other statement: body
        AddColumn,      // ALTER TABLE table ADD [COLUMN] column type[(width)] [DEFAULT value]
        AlterColumn,    // ALTER TABLE table ALTER COLUMN column type[(width)] [DEFAULT value]
        CounterRestart, // ALTER TABLE table ALTER COLUMN column COUNTER (1, 1)
    };
    Type type = Type::Other;
    // Other: the statement without a final ";" (kind Group, written without
    // parentheses; its limit is the TOP n of the outer select).
    Node body;
    // A plain select of one table, or of tables listed with commas, without
    // an order, grouping, totals, joins or subqueries: the first table as the
    // statement names it (its alias when it has one). Empty otherwise.
    QString firstTable;
    bool severalTables = false;
    // ALTER TABLE: names as written, the Jet type in lower case, its width
    // (0: none given) and the default value (empty: none).
    QString table, column, columnType;
    int width = 0;
    std::vector<Node> defaultValue;
};

Statement parse(const QString &jetSql);

// Writes nodes back as SQL text. `construct` writes a node its own way and
// returns the text, or returns nothing to have it written as it stands:
// plain parts as written (strings single-quoted, comments as a blank),
// groups in parentheses with their LIMIT. A construct left to the default
// is written as Jet wrote it.
using NodeWriter = std::function<std::optional<QString>(const Node &)>;
QString write(const std::vector<Node> &nodes, const NodeWriter &construct);
QString write(const Node &node, const NodeWriter &construct);
// The default of write() for one node (its parts still go through
// `construct`): for a writer that adds to what stands there.
QString writeAsWritten(const Node &node, const NodeWriter &construct);

// '...' with the quotes inside doubled.
QString quoted(const QString &value);
// A table or column name as SQL: a plain name as it is, any other in
// double quotes (a quote inside doubled), so it never ends the statement.
QString name(const QString &text);

} // namespace sl::jet
