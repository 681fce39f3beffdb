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
    // The lines source has one row, read at row 0. The header source has two rows, and its current
    // row is set to 1, so RMDBDataSet2.name reads "晟澜贸易" and not "first".
    FixedContext()
    {
        lines.setFields({"name", "qty", "price", "day", "code", "note"});
        // Gives [price] the text "12.50" when the object has no format of its own.
        lines.setNumberFormat("price", "0.00");
        // note is a null value, so it prints as nothing. code is a string, so its leading zeros
        // stay.
        lines.addRow({"玩具车", 3, 12.5, QDate(2008, 2, 9), "000123", QVariant()});
        header.setFields({"name", "rate"});
        header.addRow({"first", 6.5});
        header.addRow({"晟澜贸易", 6.8275});
        header.setCurrentRow(1);
        // Source 0 is the band's default, so unqualified names resolve there. RMDBDataSet4 has an
        // empty field list: its fields are accepted without error but print empty.
        schema.sources = {"RMDBDataSet1", "RMDBDataSet2", "RMDBDataSet4"};
        schema.fields = {lines.fieldNames(), header.fieldNames(), QStringList()}; // 4: bound, not open
        schema.defaultSource = 0;
    }
    // Index 0 maps to lines and every other index to header.
    const DataSource *source(int s) const { return s == 0 ? static_cast<const DataSource *>(&lines) : &header; }
    // The row is fixed here rather than taken from the source's current row: 0 for lines and 1 for
    // header.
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
    void nestingWithinTheLimit();
    void amountsInWords_data();
    void amountsInWords();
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
    // With no object format the field's own "0.00" applies. A non-empty object format replaces it,
    // as the next row's "0.0" gives 12.5.
    QTest::newRow("field keeps its display format") << "[price]" << "" << "12.50";
    QTest::newRow("object format replaces it") << "[price]" << "0.0" << "12.5";
    QTest::newRow("text with leading zeros stays text") << "[code]" << "" << "000123";
    QTest::newRow("empty field") << "<[note]>" << "" << "<>";
    QTest::newRow("field of a source not open") << "<[RMDBDataSet4.remark]>" << "" << "<>";
    QTest::newRow("date field, program format") << "[day]" << "" << "2008-02-09";
    // A computed value does not take the field's format: 3 × 12.50 prints as 37.5, not 37.50.
    QTest::newRow("arithmetic") << "[qty * price]" << "" << "37.5";
    QTest::newRow("precedence and unary minus") << "[-qty + 2 * (3 + 1)]" << "" << "5";
    QTest::newRow("division") << "[1 / 8]" << "" << "0.125";
    // Division by zero yields an empty text, not an error, since texts() also requires no errors.
    QTest::newRow("division by zero prints nothing") << "[qty / 0]" << "" << "";
    QTest::newRow("object number format on a result") << "[qty * price]" << "0.00" << "37.50";
    // The comma in '0,.00' adds thousands separators: 3 × 12.5 × 100 = 3750 becomes "3,750.00".
    QTest::newRow("thousands") << "[FORMAT(qty * price * 100, '0,.00')]" << "" << "3,750.00";
    QTest::newRow("no decimals rounds") << "[FORMAT(2.5, '0.')]" << "" << "3";
    // '0.00#' keeps a third decimal only when needed: 6.8275 gives "6.828".
    QTest::newRow("optional decimals") << "[FORMAT(RMDBDataSet2.rate, '0.00#')]" << "" << "6.828";
    QTest::newRow("date format") << "[FORMAT(day, 'YYYY,M,D')]" << "" << "2008,2,9";
    QTest::newRow("object date format") << "[day]" << "yy-mm-dd" << "08-02-09";
    QTest::newRow("today") << "打印日期: [DATE]" << "" << "打印日期: 2024-03-05";
    // The days from 2008-02-09 to 2024-03-05: 16 years with leap days 2008, 2012, 2016 and 2020
    // make 5844, plus 25 days in 2024, for 5869.
    QTest::newRow("date arithmetic") << "[DATE - day]" << "" << "5869";
    QTest::newRow("page x of y") << "第 [PAGE] 页 共 [PAGES] 页" << "" << "第 2 页 共 5 页";
    QTest::newRow("line number") << "[LINE]." << "" << "1.";
    QTest::newRow("joining texts") << "[name + '/' + code]" << "" << "玩具车/000123";
    QTest::newRow("comparison and IIF") << "[IIF(qty > 2, '多', '少')]" << "" << "多";
    QTest::newRow("AND / OR / NOT") << "[IIF(qty = 3 AND NOT (price < 10) OR 0, 'y', 'n')]" << "" << "y";
    QTest::newRow("text functions") << "[UPPER('sl') + TRIM('  x  ') + LOWER('AB')]" << "" << "SLxab";
    QTest::newRow("ABS") << "[ABS(0 - qty)]" << "" << "3";
    QTest::newRow("bracket inside a string") << "['a]b']" << "" << "a]b";
    // A doubled opening bracket prints a single bracket, and the rest stays literal text.
    QTest::newRow("doubled bracket is a bracket") << "[[备注]" << "" << "[备注]";
    // A bracket never closed prints as written, and texts() also checks that it reports no error.
    QTest::newRow("unclosed bracket is text") << "单价[price" << "" << "单价[price";
    QTest::newRow("several expressions") << "[qty]x[price]=[qty*price]" << "" << "3x12.50=37.5";
    // 'usd' is accepted in lower case as a code and printed as US DOLLARS. 'HK$' in the next row
    // is printed as given.
    QTest::newRow("amount in English words, currency code")
        << "[AMOUNTWORDS(qty * price, 'usd')]" << "" << "SAY US DOLLARS THIRTY-SEVEN AND CENTS FIFTY ONLY";
    QTest::newRow("amount in English words, currency name")
        << "[AMOUNTWORDS(qty, 'HK$')]" << "" << "SAY HK$ THREE ONLY";
    QTest::newRow("amount in Chinese capitals") << "[AMOUNTCHINESE(qty * price)]" << "" << "叁拾柒元伍角";
    // Numeric text is read as a number: "000123" becomes 123.
    QTest::newRow("numeric text in words") << "[AMOUNTCHINESE(code)]" << "" << "壹佰贰拾叁元整";
    // A null field and non-numeric text both give an empty result, with no error.
    QTest::newRow("blank amount says nothing")
        << "<[AMOUNTWORDS(note, 'USD')][AMOUNTCHINESE(note)][AMOUNTCHINESE(name)]>" << "" << "<>";
}

// The template is parsed once against the schema, then evaluated with the object's display format.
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

// Each row must give exactly one error containing the fragment. The whole text, "值:" prefix
// included, then prints unchanged.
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
    QTest::newRow("words without a currency") << "[AMOUNTWORDS(qty)]" << "AMOUNTWORDS";
    // A hostile template: refused with a reason instead of exhausting the stack.
    QTest::newRow("parentheses 10000 deep")
        << "[" + QString(10000, '(') + "1" + QString(10000, ')') + "]" << "嵌套太深";
    // Deep signs and calls are refused like deep parentheses. nestingWithinTheLimit shows that 150
    // parentheses and 500 additions still pass, so the limits lie between those counts and the
    // ones used here.
    QTest::newRow("signs 10000 deep") << "[" + QString(10000, '-') + "1]" << "嵌套太深";
    QTest::newRow("calls 300 deep") << "[" + QString("ABS(").repeated(300) + "1" + QString(300, ')') + "]" << "嵌套太深";
    // The refusal reason here differs from the nesting rows: a long flat sum is reported with
    // "太长".
    QTest::newRow("10000 additions") << "[1" + QString("+1").repeated(10000) + "]" << "太长";
}

void ExpressionTest::mistakesPrintAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    FixedContext ctx;
    const TextTemplate t("值:" + text, ctx.schema);
    QCOMPARE(t.errors().size(), 1);
    QVERIFY2(t.errors().first().contains(error), qPrintable(t.errors().first()));
    // Called without an object format, so the output is the literal text.
    QCOMPARE(t.evaluate(ctx), "值:" + text);
}

// What a template may hold still works: 150 parentheses deep, a few
// hundred additions.
void ExpressionTest::nestingWithinTheLimit()
{
    FixedContext ctx;
    const TextTemplate deep("[" + QString(150, '(') + "qty" + QString(150, ')') + "]", ctx.schema);
    QVERIFY2(deep.errors().isEmpty(), qPrintable(deep.errors().join("; ")));
    QCOMPARE(deep.evaluate(ctx), QStringLiteral("3"));
    // Adding qty = 3 five hundred times gives 1500.
    const TextTemplate sum("[0" + QString("+qty").repeated(500) + "]", ctx.schema);
    QVERIFY2(sum.errors().isEmpty(), qPrintable(sum.errors().join("; ")));
    QCOMPARE(sum.evaluate(ctx), QStringLiteral("1500"));
}

// The English words and the Chinese capitals of one amount, as a bank would
// read them back from an invoice or a cheque.
void ExpressionTest::amountsInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("english"); // in US dollars
    QTest::addColumn<QString>("chinese");

    QTest::newRow("zero") << 0.0 << "SAY US DOLLARS ZERO ONLY" << "零元整";
    QTest::newRow("whole amount") << 1234.0 << "SAY US DOLLARS ONE THOUSAND TWO HUNDRED AND THIRTY-FOUR ONLY"
                                  << "壹仟贰佰叁拾肆元整";
    QTest::newRow("dollars and cents")
        << 1234.56 << "SAY US DOLLARS ONE THOUSAND TWO HUNDRED AND THIRTY-FOUR AND CENTS FIFTY-SIX ONLY"
        << "壹仟贰佰叁拾肆元伍角陆分";
    QTest::newRow("five figures") << 12345.67
                                  << "SAY US DOLLARS TWELVE THOUSAND THREE HUNDRED AND FORTY-FIVE AND CENTS SIXTY-SEVEN ONLY"
                                  << "壹万贰仟叁佰肆拾伍元陆角柒分";
    // With no whole part, both forms leave out the dollars and the 元.
    QTest::newRow("cents only") << 0.56 << "SAY US DOLLARS CENTS FIFTY-SIX ONLY" << "伍角陆分";
    QTest::newRow("fen only") << 0.05 << "SAY US DOLLARS CENTS FIVE ONLY" << "伍分";
    QTest::newRow("ten starts with 壹拾") << 15.0 << "SAY US DOLLARS FIFTEEN ONLY" << "壹拾伍元整";
    // An inner run of zeros is written as a single 零, and a zero 角 before the 分 also gets a 零.
    QTest::newRow("inner zeros, jiao zero") << 1005.05 << "SAY US DOLLARS ONE THOUSAND AND FIVE AND CENTS FIVE ONLY"
                                            << "壹仟零伍元零伍分";
    // A zero 角 before the 分 adds 零 after 元, as in 壹拾万元零壹角.
    QTest::newRow("yuan end in zero, then jiao") << 100000.10
                                                 << "SAY US DOLLARS ONE HUNDRED THOUSAND AND CENTS TEN ONLY"
                                                 << "壹拾万元零壹角";
    QTest::newRow("zero after 万") << 10500.0 << "SAY US DOLLARS TEN THOUSAND FIVE HUNDRED ONLY" << "壹万零伍佰元整";
    QTest::newRow("zeros across 万") << 107000.53
                                     << "SAY US DOLLARS ONE HUNDRED AND SEVEN THOUSAND AND CENTS FIFTY-THREE ONLY"
                                     << "壹拾万柒仟元零伍角叁分";
    QTest::newRow("hundreds without tens") << 325.04 << "SAY US DOLLARS THREE HUNDRED AND TWENTY-FIVE AND CENTS FOUR ONLY"
                                           << "叁佰贰拾伍元零肆分";
    QTest::newRow("a million and a little") << 1000020.0 << "SAY US DOLLARS ONE MILLION AND TWENTY ONLY"
                                            << "壹佰万零贰拾元整";
    QTest::newRow("billions") << 1234567890.12
                              << "SAY US DOLLARS ONE BILLION TWO HUNDRED AND THIRTY-FOUR MILLION FIVE HUNDRED AND "
                                 "SIXTY-SEVEN THOUSAND EIGHT HUNDRED AND NINETY AND CENTS TWELVE ONLY"
                              << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元零壹角贰分";
    QTest::newRow("亿 with empty 万 group") << 100000005.0 << "SAY US DOLLARS ONE HUNDRED MILLION AND FIVE ONLY"
                                            << "壹亿零伍元整";
    QTest::newRow("亿 then 万") << 300050000.0 << "SAY US DOLLARS THREE HUNDRED MILLION FIFTY THOUSAND ONLY"
                                << "叁亿零伍万元整";
    // Amounts are rounded to cents: 2.005 becomes 2.01 and 2.994 becomes 2.99.
    QTest::newRow("third decimal rounds up") << 2.005 << "SAY US DOLLARS TWO AND CENTS ONE ONLY" << "贰元零壹分";
    QTest::newRow("third decimal rounds down") << 2.994 << "SAY US DOLLARS TWO AND CENTS NINETY-NINE ONLY"
                                               << "贰元玖角玖分";
    // 9.999 rounds to 10.00, so the carry reaches the whole part and the cents vanish.
    QTest::newRow("rounding carries into the yuan") << 9.999 << "SAY US DOLLARS TEN ONLY" << "壹拾元整";
    QTest::newRow("negative") << -1005.5 << "SAY US DOLLARS MINUS ONE THOUSAND AND FIVE AND CENTS FIFTY ONLY"
                              << "负壹仟零伍元伍角";
    // The sign is dropped once the amount rounds to zero.
    QTest::newRow("negative that rounds to zero") << -0.001 << "SAY US DOLLARS ZERO ONLY" << "零元整";
    // The largest accepted amount is 9999999999999.99. 1e13 is beyond it and yields empty texts,
    // as does NaN.
    QTest::newRow("largest amount") << 9999999999999.99
                                    << "SAY US DOLLARS NINE TRILLION NINE HUNDRED AND NINETY-NINE BILLION NINE HUNDRED AND "
                                       "NINETY-NINE MILLION NINE HUNDRED AND NINETY-NINE THOUSAND NINE HUNDRED AND "
                                       "NINETY-NINE AND CENTS NINETY-NINE ONLY"
                                    << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("too large says nothing") << 1e13 << "" << "";
    QTest::newRow("not a number says nothing") << std::nan("") << "" << "";
}

void ExpressionTest::amountsInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // The same amount goes through both helpers, and the English form is always given as USD here.
    QCOMPARE(amountInWords(amount, "USD"), english);
    QCOMPARE(amountInChinese(amount), chinese);
}

QTEST_MAIN(ExpressionTest)
#include "tst_expressions.moc"
