#pragma once
// Customer orders in the database: a new order numbered with the day, its
// header, the customer, the three ways its lines are recomputed (editor,
// posted view, supplier sheet) without giving back what shipments took,
// posting, voiding with the number given back, reversal of a posted order,
// copying into a new order or a new shipment, the import into the open
// shipment, lines taken in by a quotation or order number, the reminder
// flag and the marks of the order sheets. Every routine that writes runs in
// one write transaction: it completes, or it changes nothing.
#include "data/database.h"
#include "linemodel.h"
#include "quotations.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace sl::documents {

// The header boxes of the order editor as the header row keeps them.
struct OrderHeader {
    QString custintno;  // 客户号
    QString custname;   // 客户名
    QString persondeal; // 联系人
    QDate billdate;     // 订货日期 (invalid: stored empty)
    QDate outdate;      // 交货日期 (invalid: stored empty)
    QString remark;     // 备注
    QString djh;        // 合约编号
    QString employee;   // 负责人
    QString hbzl;       // 币种
    double hbhl = 1;    // 汇率
};

struct StoredOrder {
    bool exists = false;
    bool posted = false;    // pass
    bool cancelled = false; // cancel: posting reversed
    bool awake = false;     // reminder flag
    OrderHeader header;
    QString remark1;        // the customer sheet's free text
    HeaderTotals totals;
};
StoredOrder readOrder(Database &db, const QString &intno);

// Which header boxes a write takes: the editor writes all of them; the
// posted view and the order sheets only the customer, dates, contract
// number and employee (their remark, currency and rate stay as stored).
enum class OrderBoxes { All, WithoutTerms };

// A new order dated `today`: its number drawn from nextno "planlist" with
// year, month and day taken from the date itself (never cut from a date
// text), the header row (not posted, delivery today, contract number the
// order number) and one blank line, together.
QString createOrder(Database &db, const QDate &today);

void saveOrderHeader(Database &db, const QString &intno, const OrderHeader &header,
                     OrderBoxes which = OrderBoxes::All);
// The header row takes the customer's number and telephone.
void setOrderCustomer(Database &db, const QString &intno, const Customer &customer);

// Cartons and quantity of each line of order `intno` that posted, not
// reversed shipments have delivered, by line number.
struct Shipped {
    double ss = 0;
    double sl = 0;
};
QHash<QString, Shipped> shippedFromOrder(Database &db, const QString &intno);
// The same for the order lines `orderLines` names: an SQL select of
// plandetail line numbers that reads :p1, given `intno`.
QHash<QString, Shipped> shippedToOrderLines(Database &db, const QString &orderLines, const QString &intno);

// The editor's "刷新&R": every line and the totals (with `header`, the boxes
// are written in the same transaction). What is left to ship, css and csl,
// is the ordered amount minus what shipments delivered, never below zero.
HeaderTotals recomputeOrder(Database &db, const QString &intno, const OrderHeader *header = nullptr);
// The posted view's "刷新": from the cartons at the selling price.
HeaderTotals recomputePostedOrder(Database &db, const QString &intno, const OrderHeader *header = nullptr);
// "厂家定单": only the lines of supplier `pvid`, at the factory price; the
// header totals count only them until the next recompute.
HeaderTotals prepareSupplierSheet(Database &db, const QString &intno, const QString &pvid,
                                  const OrderHeader *header = nullptr);

// Posting refusals.
inline const QString kOrderAlreadyPosted = QStringLiteral("该单据已过帐,不能再过帐！");
inline const QString kOrderNoCustomer = QStringLiteral("没有选取客户,不能过帐！");
inline const QString kOrderCustomerMissing = QStringLiteral("查无此客户号,不能过帐！");
// Posts the order: header and lines marked posted, the order's lines without
// a product name removed. A refusal is returned with nothing changed.
std::optional<QString> postOrder(Database &db, const QString &intno);

// Deletes the order's header and all its lines; a new order (`newOrder`)
// gives its number back in the same transaction, while no later order has
// been drawn. Returns whether the number was given back.
bool voidOrder(Database &db, const QString &intno, bool newOrder);

// Reversal ("冲数") and voiding of a posted order.
inline const QString kOrderAlreadyCancelled = QStringLiteral("该单据已冲数,不能再冲数！");
inline const QString kOrderCancelNoCustomer = QStringLiteral("查无此客户号,不能冲数！");
inline const QString kOrderVoidNeedsCancel = QStringLiteral("单据必须先冲数才能废弃！");
// Header and lines marked cancelled; refused when already cancelled or the
// customer number names no customer.
std::optional<QString> cancelOrder(Database &db, const QString &intno);
// Deletes a cancelled posted order; refused while it is not cancelled.
std::optional<QString> voidPostedOrder(Database &db, const QString &intno);

// "转抄": a new order dated `today` (delivery today) with the given header
// values and a copy of every line with one carton. Returns its number.
QString copyOrder(Database &db, const QString &from, const OrderHeader &header, const QDate &today);
// "转抄出货": a new shipment dated `today` with the header's customer,
// contact, employee, currency and rate; every line with the cartons still to
// ship (its cartons while nothing shipped of it; a fully shipped line stays
// behind) and the order line it came from, so that posting the shipment
// settles the order.
// Returns the shipment number.
QString copyOrderToShipment(Database &db, const QString &from, const OrderHeader &header, const QDate &today);
// The order's lines a copy takes, in the editor's order (by supplier);
// carried-forward lines stay behind.
ResultSet copiedOrderLines(Database &db, const QString &intno);
// The shipment line made from line `row` of such a result: its terms, its
// cartons and the order line it names, so that posting the shipment settles
// that line.
Params shipmentLineFromOrderLine(const ResultSet &lines, int row);
inline const QString kCopiedToShipment = QStringLiteral("该订货单已转抄到出货单,请到出货单菜单打开新单.");

// "将该单导入到出货单": the order's lines into shipment `shipment`: the first
// into its line `currentLine` (when that line belongs to it), each further
// one into a new line; each with the cartons still to ship. The lines name
// no order line. Refused when the shipment does not exist or is posted.
inline const QString kShipmentNotOpen = QStringLiteral("出货单没有打开,不能导入出货单!");
std::optional<QString> importOrderIntoShipment(Database &db, const QString &order, const QString &shipment,
                                               const QString &currentLine);

// Lines taken in by number into the order's last line and new lines.
inline const QString kNoSuchQuotationNumber = QStringLiteral("查无该报价单号！");
std::optional<QString> copyLinesFromQuotationIntoOrder(Database &db, const QString &intno, const QString &typed);
std::optional<QString> copyLinesFromOrderNumber(Database &db, const QString &intno, const QString &typed);

// The list's "加入提醒订货单" / "取消提醒订货单".
inline const QString kAlreadyReminder = QStringLiteral("该单已加为提醒单");
inline const QString kNotReminder = QStringLiteral("该单不是提醒单!");
std::optional<QString> setOrderReminder(Database &db, const QString &intno, bool on);

// The marks of an order sheet.
struct SheetMarks {
    QString mark, rmark, lmark, nmark, rpicpath, npicpath;
};
// The marks of mark `code` (trimmed); nullopt when there is none.
std::optional<SheetMarks> findMark(Database &db, const QString &code);
// Writes the marks (and, with `remark`, the line remark) into line `line`.
void setLineMarks(Database &db, const QString &line, const SheetMarks &marks, const std::optional<QString> &remark);
// "返回" of a sheet: the line's marks, the order's delivery date, and the
// customer sheet's free text (`remark1`) or the supplier sheet's line remark
// (`lineRemark`), together.
void saveSheet(Database &db, const QString &order, const QString &line, const SheetMarks &marks,
               const QDate &outdate, const std::optional<QString> &remark1,
               const std::optional<QString> &lineRemark);
// The delivery date alone (the customer sheet's date picker).
void setOrderDeliveryDate(Database &db, const QString &order, const QDate &outdate);
// Printing a sheet keeps its marks as the last used in the settings.
void saveLastMarks(Database &db, const SheetMarks &marks);

// "删除行&D" of the order editor on an empty line table.
inline const QString kNoLineToDelete = QStringLiteral("明细表为空,不能删除或修改");

} // namespace sl::documents
