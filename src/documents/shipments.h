#pragma once
// Shipments in the database: a new shipment, its header boxes and its export
// terms, the customer, the recompute of its lines and totals, copying into a
// new shipment, voiding, leaving the editor, and lines taken in by the
// number of an older shipment or from a history row. Every routine that
// writes runs in one write transaction: it completes, or it changes nothing.
#include "data/database.h"
#include "linemodel.h"
#include "quotations.h"

#include <QDate>
#include <QString>

#include <optional>

namespace sl::documents {

// The header boxes of the lines tab as the header row keeps them.
struct ShipmentHeader {
    QString custintno;  // 客户号
    QString custname;   // 客户名
    QString persondeal; // 联系人
    QDate billdate;     // 出货日期 (invalid: stored empty)
    QString remark;     // 备注
    QString employee;   // 负责人
    QString hbzl;       // 币种
    double hbhl = 1;    // 汇率
};

// The export terms of the terms tab. The fees and the commission rate are
// kept as entered; nothing adds them up.
struct ShipmentTerms {
    QString trademeans, hph, zsh, hjtype, hjh, cph, hth, yhh, destport, bgport, tcport, paymeans;
    double yjl = 0, bgh = 0, tch = 0, hyh = 0, zjh = 0, orch = 0, fetchh = 0, cofoh = 0, bsh = 0;
};

struct StoredShipment {
    bool exists = false;
    bool posted = false;    // pass
    bool cancelled = false; // cancel: posting reversed
    ShipmentHeader header;
    ShipmentTerms terms;
    HeaderTotals totals;
};
StoredShipment readShipment(Database &db, const QString &intno);

// A new shipment dated `today`: its number drawn from nextno "outlist"
// (year and month from the date itself), the header row (not posted, dated
// today) and one blank line, together.
QString createShipment(Database &db, const QDate &today);

// Writes the lines tab's header boxes into the header row.
void saveShipmentHeader(Database &db, const QString &intno, const ShipmentHeader &header);
// "确定" of the terms tab: the export terms into the header row, with the
// lines tab's header boxes when given (together), so that what the lines tab
// shows afterwards is what the user typed there.
void saveShipmentTerms(Database &db, const QString &intno, const ShipmentTerms &terms,
                       const ShipmentHeader *header = nullptr);
// The header row takes the customer's number and telephone.
void setShipmentCustomer(Database &db, const QString &intno, const Customer &customer);

// Recomputes every line of the shipment (quantity, amount, carton volume)
// and writes the header totals; with `header`, the header boxes are written
// in the same transaction.
HeaderTotals recomputeShipment(Database &db, const QString &intno, const ShipmentHeader *header = nullptr);

// What "转抄" takes from the terms tab when it has been shown: the terms as
// the boxes hold them and the rate of 货币汇率.
struct ShownTerms {
    ShipmentTerms terms;
    double hbhl = 0;
};
// Copies shipment `from` into a new shipment dated `today` (not posted):
// the header boxes from `header`; the terms and the rate from `shown`, or,
// when the terms tab was not shown, from `from`'s stored header. The ocean
// freight payment and the loading fee stay behind. Every line is copied with
// one carton, without its order line and its carton number. Returns the new
// number.
QString copyShipment(Database &db, const QString &from, const ShipmentHeader &header,
                     const std::optional<ShownTerms> &shown, const QDate &today);

// Deletes the shipment's header and all its lines. Its number is not given
// back.
void voidShipment(Database &db, const QString &intno);

// "退回&Q": the shipment's own blank lines go; a shipment with no line left
// is deleted, else the header boxes are written. Returns whether the
// shipment is kept.
bool leaveShipment(Database &db, const QString &intno, const ShipmentHeader &header);

// The lines of the shipment numbered `typed` (padded to ten digits) are
// copied into shipment `intno`: the first into its last line, each further
// one into a new line, all with one carton. Carried-forward lines stay
// behind. Refused with kNoLineToFill or kNoSuchHistoryNumber.
std::optional<QString> copyLinesFromShipmentNumber(Database &db, const QString &intno, const QString &typed);

} // namespace sl::documents
