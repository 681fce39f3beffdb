#pragma once
// Document lines of quotations, orders and shipments: quantity, amount and
// carton volume of each line, the header totals, and which line operations
// a carried-forward line refuses.
#include <QString>

#include <optional>
#include <vector>

namespace sl::documents {

enum class DocumentKind { Quotation, Order, Shipment };

// The ways lines are recomputed. The three editors use the rule of their
// document; the posted-order view's "刷新" and the supplier order sheet
// rewrite order lines by rules of their own.
enum class LineRule {
    Quotation,     // quotation editor: sl always from the cartons, sptj kept
    Order,         // order editor: a typed sl stands while ss or sl_s is 0
    Shipment,      // shipment editor: as the order, without css/csl
    PostedOrder,   // posted-order view "刷新": selling price, sptj kept
    SupplierSheet, // "厂家定单" / "厂家定货单": factory price dj_j, sptj kept
};

// The document whose header totals a rule writes.
DocumentKind documentKindOf(LineRule rule);

// Pieces in a dozen: a line counting its sl_s in "DOZ" multiplies by it.
constexpr double kPiecesPerDozen = 12;
// Cubic centimetres to cubic feet as the documents convert a carton:
// l x w x h x 35.32 / 1000000 (not 35.3147).
constexpr double kCubicFeetFactor = 35.32;
// The text of spmc that marks a carried-forward line.
inline const QString kCarriedForwardName = QStringLiteral("上期结转");
// The condition the copy queries carry so that carried-forward lines stay
// behind ("SELECT * from bjdetail where (" + this + ") and (mainintno=:p1)").
inline const QString kSkipCarriedForwardSql = QStringLiteral("trim(spmc)<>'上期结转'");

// sl_s counts dozens only when spds is exactly "DOZ"; "doz", "Doz", an empty
// or any other unit counts pieces.
bool countsInDozens(const QString &spds);
// 12 for a dozen line, else 1.
double piecesPerCountingUnit(const QString &spds);
// spmc with its surrounding spaces trimmed is "上期结转".
bool isCarriedForward(const QString &spmc);

// The values of one document line that the recompute reads and writes.
// Callers map a bjdetail / plandetail / outdetail row to it and back.
struct DocumentLine {
    QString spmc{};    // 品名: tells a carried-forward line
    QString spds{};    // PCS/DOZ: counting unit of sl_s
    QString pvid{};    // supplier: the supplier order sheet covers one
    double ss = 0;     // 箱数 cartons
    double sl_s = 0;   // quantity per carton, in spds units
    double spnh = 0;   // inner boxes per carton (carried, not computed)
    double sl = 0;     // 数量 quantity in pieces
    double l = 0, w = 0, h = 0; // carton size in cm
    double sptj = 0;   // volume of one carton
    double spmz = 0;   // gross weight of one carton
    double spzz = 0;   // net weight of one carton
    double dj_j = 0;   // factory price per piece
    double dj = 0;     // selling price per piece
    double amount = 0; // 金额
    double css = 0;    // order lines: cartons still to ship
    double csl = 0;    // order lines: quantity still to ship
    // Order lines: cartons and quantity that posted, not reversed, shipments
    // have taken from this line (the sums of ss and sl of the posted outdetail
    // lines whose planintno is this line's intno). Every order recompute
    // keeps them off css and csl, so a recompute does not undo a shipment.
    double shippedSs = 0;
    double shippedSl = 0;
};

// Decimals of an amount: cents.
constexpr int kAmountDecimals = 2;
// The number a format of `decimals` decimals shows (half away from zero on
// the decimal value, as the grids and papers round): a figure kept so is
// printed exactly as it is stored.
double roundedTo(double value, int decimals);
// A recompute that leaves the prices as they are stored.
constexpr int kPricesAsStored = -1;

// One line recomputed by a rule. With `priceDecimals` (the decimals of the
// price format) the prices dj and dj_j are first rounded to them, so that a
// price is kept as it is shown. Every amount is price x quantity rounded to
// cents.
//  Quotation:  sl := ss x sl_s (x 12 for DOZ), amount := sl x dj.
//  Order:      sl as the quotation, but only when ss and sl_s are both not 0
//              (a typed sl stands otherwise); css := ss - shippedSs,
//              csl := sl - shippedSl; amount := sl x dj; sptj from l, w, h
//              when none of them is 0, else kept.
//  Shipment:   as the order without css and csl.
//  PostedOrder / SupplierSheet: when ss is not 0, sl := ss x sl_s (x 12 for
//              DOZ), css := ss - shippedSs, csl := sl - shippedSl (the
//              order's and settlement's rule, never below 0); a line of 0
//              cartons keeps sl, css and csl. amount := sl x dj
//              (posted order) or sl x dj_j (supplier sheet). sptj is kept.
DocumentLine recomputeLine(DocumentLine line, LineRule rule, int priceDecimals = kPricesAsStored);

// Header totals: amount, hjss, hjsl, hjmz, hjzz, hjtj.
struct HeaderTotals {
    double amount = 0; // sum of amount
    double hjss = 0;   // sum of ss
    double hjsl = 0;   // sum of ss x sl_s: dozens stay dozens here
    double hjmz = 0;   // quotation: sum of spmz; order, shipment: of ss x spmz
    double hjzz = 0;   // quotation: sum of spzz; order, shipment: of ss x spzz
    double hjtj = 0;   // quotation: sum of sptj; order, shipment: of ss x sptj
};
// Adds one line to running totals by the formulas of the document kind.
void addToTotals(HeaderTotals &totals, const DocumentLine &line, DocumentKind kind);
HeaderTotals totalsOf(const std::vector<DocumentLine> &lines, DocumentKind kind);

// The total boxes of the order and shipment editors: amount, hjmz and hjzz
// with 2 decimals, hjtj with 3, hjss and hjsl with none.
struct TotalTexts {
    QString amount, hjss, hjsl, hjmz, hjzz, hjtj;
};
TotalTexts totalTexts(const HeaderTotals &totals);

struct RecomputedDocument {
    std::vector<DocumentLine> lines; // in the order given
    HeaderTotals totals;             // what the header stores
};
// Every line recomputed by the rule, then the totals over all of them.
RecomputedDocument recomputeDocument(std::vector<DocumentLine> lines, LineRule rule,
                                     int priceDecimals = kPricesAsStored);
// The supplier order sheet: only the lines whose pvid is `pvid` are
// recomputed at factory prices, and the totals count only them. The other
// lines come back unchanged.
RecomputedDocument recomputeSupplierSheet(std::vector<DocumentLine> lines, const QString &pvid,
                                          int priceDecimals = kPricesAsStored);

// Operations that fill or overwrite a line, and so refuse a carried-forward
// line (or a document without lines).
enum class LineAction {
    PickSample,        // catalogue picker: double-click, "到样品资料选取样品"
    CopyByNumber,      // history, quotation or order number box: the last line
    TakeHistoryPrice,  // "选取历史价" / double-click in the history tab
    PickFromHistory,   // "到历史报价选取": the history browser as picker
    PriceCalculator,   // showing the calculator tab, "选取报价": silent
};

// Whether `action` may act on its target line (the current line, or the
// last one for CopyByNumber). nullopt: it may. A message: it is refused
// with that message; an empty message refuses silently.
// `hasLine` false means the document has no line; `historyEmpty` matters
// only to TakeHistoryPrice.
std::optional<QString> lineActionRefusal(LineAction action, bool hasLine, const QString &targetSpmc,
                                         bool historyEmpty = false);

// Enter in the code box "公司编号或条形码": an empty box, no line or a
// carried-forward current line is refused with its message; nullopt lets
// the look-up run.
std::optional<QString> codeEntryRefusal(const QString &code, bool hasLine, const QString &currentSpmc);

} // namespace sl::documents
