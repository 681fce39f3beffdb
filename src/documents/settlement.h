#pragma once
// Posting a shipment and reversing it, and how order lines come into a
// shipment: posting marks the shipment and its lines posted, writes the
// shipped terms into the customer's history and settles the order lines its
// lines came from; reversal gives those order lines back what the shipment
// took. Every routine runs in one write transaction that re-reads the
// shipment under the write lock: it completes, or it changes nothing, and two
// users posting or reversing the same shipment at once cannot both succeed.
#include "data/database.h"
#include "shipments.h"

#include <QString>

#include <optional>
#include <vector>

namespace sl::documents {

// Posting refusals.
inline const QString kShipmentAlreadyPosted = QStringLiteral("该单据已过帐,不能再过帐！");
inline const QString kShipmentNoCustomer = QStringLiteral("没有选取客户,不能过帐！");
inline const QString kShipmentCustomerMissing = QStringLiteral("查无此客户号,不能过帐！");
// Reversal refusals.
inline const QString kShipmentAlreadyCancelled = QStringLiteral("该单据已冲数,不能再冲数！");
inline const QString kShipmentCancelNoCustomer = QStringLiteral("查无此客户号,不能冲数！");
inline const QString kShipmentVoidNeedsCancel = QStringLiteral("单据必须先冲数才能废弃！");
// The mark of an order line with nothing left to ship.
inline const QString kShippedMark = QStringLiteral("已发货");

// "过帐&O": with `header`, the editor's header boxes are written and the
// lines recomputed first. The header and every line are marked posted; the
// lines take the shipment's date and customer name, the name "出货单" and
// the type "01", and the header's carton number where they have none of
// their own; the shipment's blank lines go; every line naming a sample
// writes the shipped terms into the customer's history; and every order
// line named by a line's planintno is settled. A refusal (already posted,
// no customer, a customer that does not exist) is returned with nothing
// changed.
std::optional<QString> postShipment(Database &db, const QString &intno, const ShipmentHeader *header = nullptr);

// An order line that posting shipment `intno` would deliver beyond what is
// still open of it: its goods, what the shipment's lines naming it carry
// (cartons, and the quantity by the shipment's rule) and what is open
// before this shipment (ordered less what posted, not reversed shipments
// delivered: the settlement's rule).
struct OverDelivery {
    QString gsbh, spmc;
    double shippingSs = 0, shippingSl = 0;
    double openSs = 0, openSl = 0;
};
std::vector<OverDelivery> overDeliveries(Database &db, const QString &intno);
// The question posting asks before delivering more than is open: the text
// followed by one line per order line.
inline const QString kOverDeliveryQuestion = QStringLiteral("超出订货未出数量，是否继续过帐？");
QString overDeliveryQuestion(const std::vector<OverDelivery> &lines);

// "冲数": the header and every line marked cancelled, and the order lines
// its lines came from settled again without it. The shipment stays posted;
// the customer history keeps what the posting wrote. Refused when already
// reversed or the customer number names no customer.
std::optional<QString> cancelShipment(Database &db, const QString &intno);

// Deletes a reversed posted shipment with its lines; refused while its
// posting stands, since the orders still count what it shipped.
std::optional<QString> voidPostedShipment(Database &db, const QString &intno);

// Cartons typed over in the posted-shipment view: every line's quantity and
// amount follow by the shipment's rule, the header's totals with them, and
// the order lines the shipment names are settled again, so an order's open
// cartons and open quantity change together. One transaction.
void restatePostedShipment(Database &db, const QString &intno);

// Settles the order lines that the lines of shipment `intno` name: what is
// left to ship (css, csl) becomes what was ordered less what posted, not
// reversed shipments delivered (the order editor's rule), never below zero;
// a line with no quantity left is marked shipped (cancel, "已发货"), a
// line marked shipped with something left again loses the mark. Runs
// inside the caller's transaction. Returns how many order lines changed.
int settleOrderLines(Database &db, const QString &intno);

// Enter in 订货单号: the lines of the order numbered `typed` (padded to ten
// digits) go into shipment `intno`, the first into its last line and each
// further one into a new line, with the order's cartons and the order line
// they came from, so that posting the shipment settles them. Carried-forward
// lines stay behind; nothing is recomputed.
inline const QString kNoSuchOrderNumber = QStringLiteral("查无该订货单号！");
std::optional<QString> copyOrderLinesIntoShipment(Database &db, const QString &intno, const QString &typed);

} // namespace sl::documents
