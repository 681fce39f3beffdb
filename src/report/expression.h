#pragma once
// Expressions inside a text's [brackets]:
//   fields          RMDBDataSet1.name, or a bare name looked up in the band's
//                   own source first, then in the others in binding order
//   constants       12, 1.5, 'text', "text"
//   arithmetic      + - * / and parentheses; + joins texts
//   comparisons     = <> < > <= >=, AND, OR, NOT
//   values          PAGE, PAGES, DATE, TIME, LINE (row number of the data band)
//   aggregates      SUM(e), AVG(e), MIN(e), MAX(e), COUNT(), COUNT(e) over the
//                   rows of the current group, page (page footer) or report
//   functions       FORMAT(v, '0.00'), FORMAT(d, 'yyyy-mm-dd'), IIF(c, a, b),
//                   TRIM(s), UPPER(s), LOWER(s), ABS(n),
//                   AMOUNTWORDS(n, 'US DOLLARS') an amount in English words,
//                   AMOUNTCHINESE(n) an amount in Chinese capitals (below)
// Names are case-insensitive. "[[" is a literal "[".
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rpt {

enum class Aggregate { Sum, Avg, Min, Max, Count };

struct Node {
    enum Kind { Const, Field, Page, Pages, Today, Now, Line, Neg, Not, Binary, Function, Agg };
    Kind kind = Const;
    QVariant value;            // Const
    int source = -1;           // Field
    int field = -1;
    int op = 0;                // Binary
    QString function;          // Function (upper case)
    Aggregate aggregate = Aggregate::Sum;
    std::vector<std::unique_ptr<Node>> args;
};

// Names an expression may refer to.
struct Schema {
    QStringList sources;              // "RMDBDataSet1" ...
    QList<QStringList> fields;        // per source
    int defaultSource = -1;           // the band's own source, -1 = none

    // (source, field) or (-1, -1). A field of a named source whose fields
    // are not known (a dataset bound but not open) gives (source, -1): it
    // prints empty.
    std::pair<int, int> resolve(const QString &source, const QString &field) const;
};

// What evaluation reads: the current rows, the page, the aggregates.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant fieldValue(int source, int field) const = 0;
    virtual QString fieldText(int source, int field) const = 0;
    virtual int pageNumber() const { return 0; }
    virtual int pageCount() const { return 0; }
    virtual QDate today() const { return QDate::currentDate(); }
    virtual int lineNumber() const { return 0; }
    // Evaluates node.args[0] (if any) over the rows in scope.
    virtual QVariant aggregate(const Node &node) const { return {}; }
};

class Expression {
public:
    Expression() = default;
    // Parses and resolves names; on failure isValid() is false and error()
    // says why.
    Expression(const QString &text, const Schema &schema);

    bool isValid() const { return m_root != nullptr; }
    QString error() const { return m_error; }
    // The dataset name of a "name.field" when no dataset of that name is
    // bound (the caller forgot it, or the template is for another window).
    QString missingSource() const { return m_missingSource; }
    QString text() const { return m_text; }
    // Uses PAGE or PAGES: known only once the pages are laid out.
    bool usesPages() const { return m_usesPages; }
    bool hasAggregate() const { return m_hasAggregate; }
    // A lone field reference (printed with the field's own display text).
    const Node *plainField() const;
    const Node *root() const { return m_root.get(); }

    QVariant evaluate(const EvalContext &ctx) const;

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
    QString m_error;
    QString m_missingSource;
    bool m_usesPages = false;
    bool m_hasAggregate = false;
};

QVariant evaluateNode(const Node &node, const EvalContext &ctx);

// Static text mixed with [expressions].
class TextTemplate {
public:
    TextTemplate() = default;
    TextTemplate(const QString &text, const Schema &schema);

    bool usesPages() const { return m_usesPages; }
    bool isStatic() const;
    // Expressions that failed to compile print as written, brackets included,
    // so the mistake shows on the page.
    QString evaluate(const EvalContext &ctx, const QString &displayFormat = QString()) const;
    // The errors of its expressions (for the designer).
    QStringList errors() const;
    // Datasets its expressions name that are not bound.
    QStringList missingSources() const;

    struct Segment {
        QString literal;       // when expression is not valid and raw is empty
        QString raw;           // "[...]" as written
        Expression expression;
        bool isExpression = false;
    };
    const QList<Segment> &segments() const { return m_segments; }

private:
    QList<Segment> m_segments;
    bool m_usesPages = false;
};

// A value printed with a number or date display format; empty = plain text.
QString formatValue(const QVariant &v, const QString &format);
// Truth of a value in IIF and AND/OR.
bool truthy(const QVariant &v);

// An amount in English words as export invoices write it, rounded to cents:
// "SAY US DOLLARS ONE THOUSAND AND FIVE AND CENTS TEN ONLY". `currency` is a
// name ("US DOLLARS") or a code that has one (USD, EUR, HKD, GBP, RMB ...).
// Empty for a value that is not a number or is 10 000 000 000 000 or more.
QString amountInWords(double amount, const QString &currency);
// An amount in Chinese capitals as cheques write it, rounded to fen:
// "壹仟零伍元零伍分", "壹拾万元整", "负叁元整". Empty like amountInWords.
QString amountInChinese(double amount);

} // namespace rpt
