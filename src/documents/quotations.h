#pragma once
// Quotations in the database: a new quotation, its header, the recompute of
// its lines and totals, posting into the customer history, voiding, copying
// into a new quotation or a new customer order, lines taken in by a history
// number, and the clean-up of blank lines. Every routine that writes runs in
// one write transaction: it completes, or it changes nothing.
#include "data/database.h"
#include "linemodel.h"

#include <QDate>
#include <QString>

#include <optional>

namespace sl::documents {

// The header boxes of the quotation editor as the header row keeps them.
struct QuotationHeader {
    QString custintno;  // 客户号
    QString custname;   // 客户名
    QString persondeal; // 联系人
    QDate billdate;     // 报价日期 (invalid: stored empty)
    QString remark;     // 备注
    QString employee;   // 负责人
    QString hbzl = QStringLiteral("RMB"); // 币种
    double hbhl = 1;    // 汇率
    QString trademeans; // 报价方式
    QString bgport;     // 发运港
};

struct StoredQuotation {
    bool exists = false;
    bool posted = false;    // pass
    QuotationHeader header;
    HeaderTotals totals;
};
StoredQuotation readQuotation(Database &db, const QString &intno);

// A typed number as the boxes complete it: trimmed, left-padded with "0",
// its last `width` characters ("12" -> "000012" for a customer, ten digits
// for a document).
QString paddedNumber(const QString &typed, int width);

// The customer a quotation names.
struct Customer {
    QString intno, name, persondeal, tel, hbzl;
    double sprate = 0;
};
// The customer whose number is the padded `typed`; nullopt when none has
// exactly that number.
std::optional<Customer> findCustomer(Database &db, const QString &typed);
inline const QString kNoSuchCustomer = QStringLiteral("查无此客户号！");

// The rate of the currency named exactly `name` (trimmed); nullopt when
// there is none.
std::optional<double> findCurrencyRate(Database &db, const QString &name);
inline const QString kNoSuchCurrency = QStringLiteral("查无此货币名,请重新录入！");

// A new quotation dated `today`: its number drawn from nextno (year and
// month from the date itself), the header row (not posted) and one blank
// line, together.
QString createQuotation(Database &db, const QDate &today);

// Writes the header boxes into the header row.
void saveQuotationHeader(Database &db, const QString &intno, const QuotationHeader &header);
// The header row takes the customer's number and telephone.
void setQuotationCustomer(Database &db, const QString &intno, const Customer &customer);

// Recomputes every line of the quotation (quantity and amount) and writes
// the header totals; with `header`, the header boxes are written in the same
// transaction. Lines whose values do not change are not rewritten.
HeaderTotals recomputeQuotation(Database &db, const QString &intno, const QuotationHeader *header = nullptr);

// Posting refusals.
inline const QString kAlreadyPosted = QStringLiteral("该单据已保存过,不能再保存！");
inline const QString kNoCustomerChosen = QStringLiteral("没有选取客户,不能保存到历史报价！");
inline const QString kCustomerMissingAtPost = QStringLiteral("查无此客户号,不能保存！");

// Posts the quotation: the header is marked posted, every line takes the
// header's date, customer name and number and is marked, the quotation's
// lines without a product name are removed, and every line that names a
// sample writes the quoted terms into the customer's history (the row of
// that customer and sample, appended when there is none). A refusal
// (already posted, no customer, a customer that does not exist) is returned
// with nothing changed.
std::optional<QString> postQuotation(Database &db, const QString &intno);

// What a quotation's posting adds to the history rows it writes.
struct QuotedTerms {
    QString hbzl;   // currency
    double hbhl = 1; // rate
    QDate billdate; // the quotation's date
};
// Every line of document `intno` of `lineTable` (bjdetail or outdetail)
// that names a sample writes its terms into customer `custintno`'s history:
// the customer's row of that sample, appended when there is none. A
// quotation (with `quoted`) writes the quoted terms with the unit, the
// counting unit, the product size of the line, currency, rate and date; a
// shipment the shipped terms and the product size the catalogue has. Runs
// inside the caller's transaction.
void recordCustomerHistory(Database &db, const QString &lineTable, const QString &intno, const QString &custintno,
                           const std::optional<QuotedTerms> &quoted);

// Deletes the quotation's header and all its lines. Its number is not given
// back.
void voidQuotation(Database &db, const QString &intno);

// Copies the quotation `from` into a new quotation dated `today` with the
// given header values (not posted); every line is copied with one carton.
// Returns the new number.
QString copyQuotation(Database &db, const QString &from, const QuotationHeader &header, const QDate &today);

// Copies the quotation `from` into a new customer order dated `today`
// (delivery date today, contract number the order number); every line with
// one carton. Returns the order number.
QString copyQuotationToOrder(Database &db, const QString &from, const QuotationHeader &header,
                             const QDate &today);

// Refusals of lines taken in by a history number.
inline const QString kNoLineToFill = QStringLiteral("明细表中的没有记录,请先按新增！");
inline const QString kNoSuchHistoryNumber = QStringLiteral("查无该历史单号！");

// The lines of the quotation numbered `typed` (padded to ten digits) are
// copied into quotation `intno`: the first into its last line, each further
// one into a new line. Carried-forward lines stay behind. Refused with a
// message when the quotation has no line, its last line is carried forward,
// or the number has no lines.
std::optional<QString> copyLinesFromQuotationNumber(Database &db, const QString &intno, const QString &typed);

// The same over any line table (bjdetail, plandetail or outdetail): the
// lines of document `typed` of that table into document `intno` of it.
// Quotation lines take the product size, the others do not.
std::optional<QString> copyLinesByNumber(Database &db, const QString &lineTable, const QString &intno,
                                         const QString &typed);
// The same from another line table: the lines of document `typed` of
// `sourceTable` into document `intno` of `lineTable`, with the columns a
// line of `lineTable` takes; `notFound` is the refusal of a number without
// lines.
std::optional<QString> copyLinesByNumberFrom(Database &db, const QString &sourceTable, const QString &lineTable,
                                             const QString &intno, const QString &typed, const QString &notFound);
// Every line of document `from` of `lineTable` but the carried-forward ones
// appended to document `to` of the same table, one carton each, with the
// columns a copy takes (see copyLinesByNumber). Runs inside the caller's
// transaction.
void appendLineCopies(Database &db, const QString &lineTable, const QString &from, const QString &to);
// Recomputes every line of quotation or shipment `intno` of `lineTable`
// (bjdetail or outdetail) by `rule` and writes the totals into its header
// (bjlist or outlist), in one transaction. Lines whose quantity, amount
// and volume do not change are not rewritten.
HeaderTotals recomputeLines(Database &db, const QString &lineTable, const QString &intno, LineRule rule);
// Inserts a row; texts are cut to the width of their column.
void insertDocumentRow(Database &db, const QString &table, const Params &values);

// Appends a blank line to document `mainintno` of the line table
// `lineTable` (bjdetail, plandetail or outdetail): its number drawn and the
// line written together. Returns the line's number.
QString addBlankLine(Database &db, const QString &lineTable, const QString &mainintno);

// Blank lines: lines are appended before they are filled, so a document may
// hold lines without a product.
enum class BlankLines {
    WithoutName,          // posting: spmc=''
    WithoutNameOrNumber,  // closing the editor: spmc='' or intno=''
};
// Deletes the blank lines of one document (of the line table `lineTable`:
// bjdetail, plandetail or outdetail) and never those of another document
// someone may be filling. Returns how many went.
int removeBlankLines(Database &db, const QString &lineTable, const QString &mainintno, BlankLines which);

} // namespace sl::documents
