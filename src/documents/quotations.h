#pragma once
// Quotations in the database: a new quotation, its header, the recompute of
// its lines and totals, posting into the customer history, voiding, copying
// into a new quotation or a new customer order, and lines taken in by a
// history number. Every routine that writes runs in one write transaction:
// it completes, or it changes nothing. The routines every document's lines
// share are in documentlines.h, linecopies.h and customerhistory.h.
#include "customerhistory.h"
#include "data/database.h"
#include "documentlines.h"
#include "linecopies.h"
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

// The lines of the quotation numbered `typed` (padded to ten digits) are
// copied into quotation `intno`: the first into its last line, each further
// one into a new line. Carried-forward lines stay behind. Refused with a
// message when the quotation has no line, its last line is carried forward,
// or the number has no lines.
std::optional<QString> copyLinesFromQuotationNumber(Database &db, const QString &intno, const QString &typed);

} // namespace sl::documents
