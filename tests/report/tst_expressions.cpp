// Texts with [expressions]: fields, arithmetic, functions, the program's
// number and date formats.
#include "report/datasource.h"
#include "report/expression.h"

#include <QtTest>

using namespace rpt;

namespace {

// Row 0 of a lines source and the current row of a header source.
class FixedContext : public EvalContext {
public:
    FixedContext()
    {
        lines.setFields({"name", "qty", "price", "day", "code", "note"});
        lines.setNumberFormat("price", "0.00");
        lines.addRow({"玩具车", 3, 12.5, QDate(2008, 2, 9), "000123", QVariant()});
        header.setFields({"name", "rate"});
        header.addRow({"first", 6.5});
        header.addRow({"晟澜贸易", 6.8275});
        header.setCurrentRow(1);
        schema.sources = {"RMDBDataSet1", "RMDBDataSet2", "RMDBDataSet4"};
        schema.fields = {lines.fieldNames(), header.fieldNames(), QStringList()}; // 4: bound, not open
        schema.defaultSource = 0;
    }
    const DataSource *source(int s) const { return s == 0 ? static_cast<const DataSource *>(&lines) : &header; }
    QVariant fieldValue(int s, int f) const override { return source(s)->value(s == 0 ? 0 : 1, f); }
    QString fieldText(int s, int f) const override { return source(s)->displayText(s == 0 ? 0 : 1, f); }
    int pageNumber() const override { return 2; }
    int pageCount() const override { return 5; }
    QDate today() const override { return QDate(2024, 3, 5); }
    int lineNumber() const override { return 1; }

    MemorySource lines, header;
    Schema schema;
};

} // namespace

class ExpressionTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void mistakesPrintAsWritten_data();
    void mistakesPrintAsWritten();
};

void ExpressionTest::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format"); // the object's display format
    QTest::addColumn<QString>("expected");

    QTest::newRow("static text") << "厂家资料" << "" << "厂家资料";
    QTest::newRow("field") << "品名: [name]" << "" << "品名: 玩具车";
    QTest::newRow("field of another source, its current row") << "[RMDBDataSet2.name]" << "" << "晟澜贸易";
    QTest::newRow("qualified field of the band's source") << "[rmdbdataset1.NAME]" << "" << "玩具车";
    QTest::newRow("field keeps its display format") << "[price]" << "" << "12.50";
    QTest::newRow("object format replaces it") << "[price]" << "0.0" << "12.5";
    QTest::newRow("text with leading zeros stays text") << "[code]" << "" << "000123";
    QTest::newRow("empty field") << "<[note]>" << "" << "<>";
    QTest::newRow("field of a source not open") << "<[RMDBDataSet4.remark]>" << "" << "<>";
    QTest::newRow("date field, program format") << "[day]" << "" << "2008-02-09";
    QTest::newRow("arithmetic") << "[qty * price]" << "" << "37.5";
    QTest::newRow("precedence and unary minus") << "[-qty + 2 * (3 + 1)]" << "" << "5";
    QTest::newRow("division") << "[1 / 8]" << "" << "0.125";
    QTest::newRow("division by zero prints nothing") << "[qty / 0]" << "" << "";
    QTest::newRow("object number format on a result") << "[qty * price]" << "0.00" << "37.50";
    QTest::newRow("thousands") << "[FORMAT(qty * price * 100, '0,.00')]" << "" << "3,750.00";
    QTest::newRow("no decimals rounds") << "[FORMAT(2.5, '0.')]" << "" << "3";
    QTest::newRow("optional decimals") << "[FORMAT(RMDBDataSet2.rate, '0.00#')]" << "" << "6.828";
    QTest::newRow("date format") << "[FORMAT(day, 'YYYY,M,D')]" << "" << "2008,2,9";
    QTest::newRow("object date format") << "[day]" << "yy-mm-dd" << "08-02-09";
    QTest::newRow("today") << "打印日期: [DATE]" << "" << "打印日期: 2024-03-05";
    QTest::newRow("date arithmetic") << "[DATE - day]" << "" << "5869";
    QTest::newRow("page x of y") << "第 [PAGE] 页 共 [PAGES] 页" << "" << "第 2 页 共 5 页";
    QTest::newRow("line number") << "[LINE]." << "" << "1.";
    QTest::newRow("joining texts") << "[name + '/' + code]" << "" << "玩具车/000123";
    QTest::newRow("comparison and IIF") << "[IIF(qty > 2, '多', '少')]" << "" << "多";
    QTest::newRow("AND / OR / NOT") << "[IIF(qty = 3 AND NOT (price < 10) OR 0, 'y', 'n')]" << "" << "y";
    QTest::newRow("text functions") << "[UPPER('sl') + TRIM('  x  ') + LOWER('AB')]" << "" << "SLxab";
    QTest::newRow("ABS") << "[ABS(0 - qty)]" << "" << "3";
    QTest::newRow("bracket inside a string") << "['a]b']" << "" << "a]b";
    QTest::newRow("doubled bracket is a bracket") << "[[备注]" << "" << "[备注]";
    QTest::newRow("unclosed bracket is text") << "单价[price" << "" << "单价[price";
    QTest::newRow("several expressions") << "[qty]x[price]=[qty*price]" << "" << "3x12.50=37.5";
}

void ExpressionTest::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    FixedContext ctx;
    const TextTemplate t(text, ctx.schema);
    QVERIFY2(t.errors().isEmpty(), qPrintable(t.errors().join("; ")));
    QCOMPARE(t.evaluate(ctx, format), expected);
}

void ExpressionTest::mistakesPrintAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown field") << "[nosuch]" << "nosuch";
    QTest::newRow("unknown source") << "[RMDBDataSet7.name]" << "RMDBDataSet7.name";
    QTest::newRow("unknown function") << "[FOO(1)]" << "FOO";
    QTest::newRow("missing operand") << "[qty *]" << "不完整";
    QTest::newRow("unbalanced parenthesis") << "[(qty + 1]" << ")";
    QTest::newRow("nested aggregate") << "[SUM(COUNT())]" << "嵌套";
    QTest::newRow("wrong argument count") << "[FORMAT(qty)]" << "FORMAT";
    QTest::newRow("unterminated string") << "['abc]" << "字符串";
}

void ExpressionTest::mistakesPrintAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    FixedContext ctx;
    const TextTemplate t("值:" + text, ctx.schema);
    QCOMPARE(t.errors().size(), 1);
    QVERIFY2(t.errors().first().contains(error), qPrintable(t.errors().first()));
    QCOMPARE(t.evaluate(ctx), "值:" + text);
}

QTEST_MAIN(ExpressionTest)
#include "tst_expressions.moc"
