/*
 * Works out each document line's quantity, amount and carton volume, adds lines into header
 * totals, and decides which line operations are refused. recomputeDocument runs recomputeLine over
 * every line and folds each result into the totals through addToTotals. recomputeSupplierSheet
 * does the same, but only for the lines of one supplier. recomputeLine first rounds the prices
 * when it is given decimals, then applies its rule's formulas. The posted-order and supplier-sheet
 * rules share recomputeFromCartons and differ only in the price they multiply by. Refusals come
 * from lineActionRefusal, which codeEntryRefusal reuses after it checks the typed code.
 */
#include "linemodel.h"

#include "data/formats.h"
#include "fixedtext.h"

#include <algorithm>
#include <cmath>

namespace sl::documents {

namespace {

const QString kDozen = QStringLiteral("DOZ");

// A dimension of 0 leaves the stored volume: the carton size is not known.
void recomputeVolume(DocumentLine &line)
{
    // Volume is computed only when all three sizes are set. Example: 50 x 40 x 30 cm gives 60000 x
    // 35.32 / 1000000 = 2.1192.
    if (line.l != 0 && line.w != 0 && line.h != 0)
        line.sptj = line.l * line.w * line.h * kCubicFeetFactor / 1000000;
}

// The posted-order view and the supplier sheet count cartons only: a line
// of 0 cartons keeps its typed quantity and what is left to ship.
void recomputeFromCartons(DocumentLine &line, double price)
{
    // With 0 cartons nothing in this block runs, so sl, css and csl keep their stored values.
    if (line.ss != 0) {
        const double unit = piecesPerCountingUnit(line.spds);
        // Example: ss 3, sl_s 2, spds "DOZ" gives sl = 3 x 2 x 12 = 72 pieces.
        line.sl = line.ss * line.sl_s * unit;
        // Shipped beyond what is ordered now (the cartons lowered after a
        // shipment) leaves nothing to ship, never a negative stock. What is
        // left in pieces is ordered less delivered pieces, as settlement
        // counts it.
        line.css = std::max(0.0, line.ss - line.shippedSs);
        line.csl = std::max(0.0, line.sl - line.shippedSl);
    }
    // The amount is recomputed even for a line of 0 cartons, from the sl it kept.
    line.amount = roundedTo(line.sl * price, kAmountDecimals);
}

} // namespace

double roundedTo(double value, int decimals)
{
    // NaN and infinities are returned as they are, without going through the format.
    if (!std::isfinite(value)) return value;
    // Rounds by formatting to text and reading the text back, so the stored value equals what a
    // grid of that format shows.
    return formatFloat(numberFormatFor(decimals, false), value).toDouble();
}

DocumentKind documentKindOf(LineRule rule)
{
    // The order, posted-order and supplier-sheet rules all fall through to the Order kind after
    // the switch.
    switch (rule) {
    case LineRule::Quotation: return DocumentKind::Quotation;
    case LineRule::Shipment: return DocumentKind::Shipment;
    case LineRule::Order:
    case LineRule::PostedOrder:
    case LineRule::SupplierSheet: break;
    }
    return DocumentKind::Order;
}

bool countsInDozens(const QString &spds) { return spds == kDozen; }

double piecesPerCountingUnit(const QString &spds) { return countsInDozens(spds) ? kPiecesPerDozen : 1; }

bool isCarriedForward(const QString &spmc)
{
    // Trims what the database's trim() and the editors' trimming remove.
    qsizetype from = 0;
    // Every character at or below a space is trimmed, control characters included.
    qsizetype to = spmc.size();
    while (from < to && spmc.at(from).unicode() <= ' ') ++from;
    while (to > from && spmc.at(to - 1).unicode() <= ' ') --to;
    return QStringView(spmc).sliced(from, to - from) == kCarriedForwardName;
}

DocumentLine recomputeLine(DocumentLine line, LineRule rule, int priceDecimals)
{
    // kPricesAsStored (-1) skips this. Otherwise prices are rounded before any amount, so the
    // amount uses the shown price.
    if (priceDecimals >= 0) {
        line.dj = roundedTo(line.dj, priceDecimals);
        line.dj_j = roundedTo(line.dj_j, priceDecimals);
    }
    switch (rule) {
    case LineRule::Quotation:
        // Quotation always overwrites sl, so a line of 0 cartons gets sl 0.
        line.sl = line.ss * line.sl_s * piecesPerCountingUnit(line.spds);
        line.amount = roundedTo(line.sl * line.dj, kAmountDecimals);
        break;
    case LineRule::Order:
    case LineRule::Shipment:
        // Example: ss 0 with a typed sl of 500 keeps 500. ss 4 and sl_s 25 gives 100.
        if (line.ss != 0 && line.sl_s != 0) line.sl = line.ss * line.sl_s * piecesPerCountingUnit(line.spds);
        if (rule == LineRule::Order) {
            line.css = std::max(0.0, line.ss - line.shippedSs);
            line.csl = std::max(0.0, line.sl - line.shippedSl);
        }
        line.amount = roundedTo(line.sl * line.dj, kAmountDecimals);
        // Only the order and shipment rules rebuild sptj from l, w and h.
        recomputeVolume(line);
        break;
    case LineRule::PostedOrder:
        recomputeFromCartons(line, line.dj);
        break;
    case LineRule::SupplierSheet:
        recomputeFromCartons(line, line.dj_j);
        break;
    }
    return line;
}

void addToTotals(HeaderTotals &totals, const DocumentLine &line, DocumentKind kind)
{
    totals.amount += line.amount;
    totals.hjss += line.ss;
    // sl_s is not multiplied by 12 here, so a DOZ line adds dozens.
    totals.hjsl += line.ss * line.sl_s;
    // A quotation line stands for one carton: its volume and weights are
    // per-carton figures summed as they are.
    const double cartons = kind == DocumentKind::Quotation ? 1 : line.ss;
    totals.hjtj += cartons * line.sptj;
    totals.hjmz += cartons * line.spmz;
    totals.hjzz += cartons * line.spzz;
}

HeaderTotals totalsOf(const std::vector<DocumentLine> &lines, DocumentKind kind)
{
    HeaderTotals totals;
    for (const DocumentLine &line : lines) addToTotals(totals, line, kind);
    return totals;
}

TotalTexts totalTexts(const HeaderTotals &totals)
{
    return TotalTexts{fixedText(totals.amount, 2), fixedText(totals.hjss, 0), fixedText(totals.hjsl, 0),
                      fixedText(totals.hjmz, 2),   fixedText(totals.hjzz, 2), fixedText(totals.hjtj, 3)};
}

RecomputedDocument recomputeDocument(std::vector<DocumentLine> lines, LineRule rule, int priceDecimals)
{
    RecomputedDocument doc;
    const DocumentKind kind = documentKindOf(rule);
    for (DocumentLine &line : lines) {
        // Totals are taken from the recomputed line, not the one passed in.
        line = recomputeLine(std::move(line), rule, priceDecimals);
        addToTotals(doc.totals, line, kind);
    }
    doc.lines = std::move(lines);
    return doc;
}

RecomputedDocument recomputeSupplierSheet(std::vector<DocumentLine> lines, const QString &pvid, int priceDecimals)
{
    RecomputedDocument doc;
    for (DocumentLine &line : lines) {
        // Lines of other suppliers stay in the vector untouched and add nothing to the totals.
        if (line.pvid != pvid) continue;
        line = recomputeLine(std::move(line), LineRule::SupplierSheet, priceDecimals);
        addToTotals(doc.totals, line, DocumentKind::Order);
    }
    doc.lines = std::move(lines);
    return doc;
}

std::optional<QString> lineActionRefusal(LineAction action, bool hasLine, const QString &targetSpmc,
                                         bool historyEmpty)
{
    // A carried-forward line counts as no target, the same as an empty document.
    const bool noTarget = !hasLine || isCarriedForward(targetSpmc);
    switch (action) {
    case LineAction::PickSample:
        if (noTarget) return QStringLiteral("明细表中的没有记录,请先按新增行！");
        break;
    case LineAction::CopyByNumber:
        if (noTarget) return QStringLiteral("明细表中的没有记录,请先按新增！");
        break;
    case LineAction::TakeHistoryPrice:
        if (noTarget || historyEmpty) return QStringLiteral("报价明细表没有记录或历史报价没有数据！");
        break;
    case LineAction::PickFromHistory:
        if (noTarget) return QStringLiteral("明细表中的第一行为上期结转行,不能删除或修改");
        break;
    case LineAction::PriceCalculator:
        // An empty string is a refusal with no message shown.
        if (noTarget) return QString();
        break;
    }
    return std::nullopt;
}

std::optional<QString> codeEntryRefusal(const QString &code, bool hasLine, const QString &currentSpmc)
{
    // A code of blanks only is refused before any line check.
    if (code.trimmed().isEmpty()) return QStringLiteral("请输入公司编号或条形码！");
    return lineActionRefusal(LineAction::PickSample, hasLine, currentSpmc);
}

} // namespace sl::documents
