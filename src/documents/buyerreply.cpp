/*
 * Turns a customer's filled-in quotation sheet into an order. readBuyerReply checks that the
 * workbook sheet has this program's layout and collects one ReplyLine per row that has an item
 * number. proposeOrder matches those rows against the quotation's own lines to build a
 * ReplyProposal, whose summary is shown for confirmation. createOrderFromReply then copies the
 * quotation to an order and keeps only the matched lines with their cartons. Order prices stay
 * those of the quotation; the customer's prices and remarks are only reported.
 */
#include "buyerreply.h"

#include "buyersheet.h"
#include "data/database.h"
#include "documentrows.h"
#include "linemodel.h"
#include "orders.h"
#include "quotations.h"
#include "report/sheetreader.h"

#include <QHash>
#include <cmath>

namespace sl {

using documents::Row;

namespace {

const QString kNotOurLayout = QStringLiteral("这不是本系统的客户报价表（%1），不能导入。");

} // namespace

BuyerReply readBuyerReply(const QString &path)
{
    BuyerReply reply;
    const rpt::SheetCells sheet = rpt::readSheet(path, kBuyerSheetName);
    if (!sheet.error.isEmpty()) {
        reply.error = sheet.error;
        return reply;
    }
    // Our layout: the quotation number under its label, our column headings
    // in their places (the price heading names a currency).
    if (sheet.text(4, 0) != kQuotationNoLabel) {
        reply.error = kNotOurLayout.arg(QStringLiteral("没有报价单号"));
        return reply;
    }
    const QStringList headings = buyerSheetHeadings(QString());
    for (int c = 0; c < BcCount; ++c) {
        // The price heading is skipped here and only needs the UNIT PRICE prefix checked below,
        // since a currency name follows that prefix.
        if (c == BcUnitPrice) continue;
        if (sheet.text(kBuyerHeadingRow, c) != headings[c]) {
            reply.error = kNotOurLayout.arg(QStringLiteral("第 %1 列的标题不对").arg(c + 1));
            return reply;
        }
    }
    if (!sheet.text(kBuyerHeadingRow, BcUnitPrice).startsWith(QLatin1String("UNIT PRICE"))) {
        reply.error = kNotOurLayout.arg(QStringLiteral("第 %1 列的标题不对").arg(BcUnitPrice + 1));
        return reply;
    }
    reply.quotation = sheet.text(4, 2);
    for (int r = kBuyerHeadingRow + 1; r < sheet.rows; ++r) {
        ReplyLine line;
        // sheetRow is one-based so messages match the row numbers the user sees; row index 9 is
        // reported as row 10.
        line.sheetRow = r + 1;
        line.itemNo = sheet.text(r, BcItemNo);
        const QVariant qty = sheet.value(r, BcOrderQty);
        line.remark = sheet.text(r, BcRemark);
        // Rows without an item number are dropped, whatever else they hold.
        if (line.itemNo.isEmpty()) continue;
        if (qty.isValid()) {
            // A numeric cell is taken as is; otherwise its text is parsed, and empty text counts
            // as zero. Whole values from 0 up to below 1e7 become cartons, e.g. 12 gives 12, while
            // 12.5, -3 or abc keep the raw text in cartonsText.
            bool ok = qty.typeId() == QMetaType::Double;
            double v = ok ? qty.toDouble() : sheet.text(r, BcOrderQty).toDouble(&ok);
            if (!ok && sheet.text(r, BcOrderQty).isEmpty()) v = 0, ok = true;
            if (ok && v >= 0 && v == std::floor(v) && v < 1e7) line.cartons = v;
            else line.cartonsText = sheet.text(r, BcOrderQty);
        }
        const QVariant price = sheet.value(r, BcUnitPrice);
        // Only a numeric price cell counts; a price typed as text leaves hasPrice false, so it is
        // never compared.
        if (price.typeId() == QMetaType::Double) {
            line.price = price.toDouble();
            line.hasPrice = true;
        }
        reply.lines << line;
    }
    return reply;
}

QString ReplyProposal::summary() const
{
    QStringList parts;
    // A refusal replaces the whole summary.
    if (!refusal.isEmpty()) return refusal;
    QStringList ordered;
    for (const ProposedLine &l : matched)
        ordered << QStringLiteral("  %1 %2：%3 箱").arg(l.itemNo, l.name).arg(l.cartons);
    parts << QStringLiteral("订货 %1 项：").arg(matched.size()) + (ordered.isEmpty() ? QString() : "\n" + ordered.join('\n'));
    if (!unmatched.isEmpty())
        parts << QStringLiteral("报价单上没有的货号（不会下单）：\n  ") + unmatched.join(QStringLiteral("\n  "));
    if (!changed.isEmpty()) parts << QStringLiteral("客户改动：\n  ") + changed.join(QStringLiteral("\n  "));
    if (!notOrdered.isEmpty()) parts << QStringLiteral("未订货：") + notOrdered.join(QStringLiteral("，"));
    // Sections are separated by blank lines, and the summary ends with either the question or the
    // note that nothing can be ordered, as canOrder decides.
    parts << (canOrder() ? QStringLiteral("是否按以上内容生成订单？") : QStringLiteral("回单里没有可下单的货号。"));
    return parts.join(QStringLiteral("\n\n"));
}

ReplyProposal proposeOrder(Database &db, const QString &quotation, const BuyerReply &reply)
{
    ReplyProposal p;
    if (!reply.error.isEmpty()) {
        p.refusal = reply.error;
        return p;
    }
    // The sheet's quotation number must equal the current one after trimming.
    if (reply.quotation.trimmed() != quotation.trimmed()) {
        p.refusal = QStringLiteral("这份回单属于报价单 %1，不是当前的报价单 %2。").arg(reply.quotation, quotation);
        return p;
    }
    const ResultSet lines = db.query(QStringLiteral("SELECT intno,gsbh,spmc,sl_s,dj from bjdetail where (") +
                                         documents::kSkipCarriedForwardSql +
                                         QStringLiteral(") and (mainintno=:p1) order by intno"),
                                     {{QStringLiteral("p1"), quotation}});
    // Reply rows by item number, in sheet order: an item quoted twice takes
    // its rows one by one.
    QHash<QString, QVector<int>> rows;
    // Keys are upper-cased, so item numbers match regardless of case. Example: item A quoted on
    // two lines and present on sheet rows 8 and 11 pairs its first line with row 8 and its second
    // with row 11; a third quoted line of A finds the queue empty and goes to notOrdered.
    for (int i = 0; i < reply.lines.size(); ++i) rows[reply.lines[i].itemNo.toUpper()] << i;
    QVector<bool> used(reply.lines.size(), false);
    for (int r = 0; r < lines.rows.size(); ++r) {
        const Row l(lines, r);
        const QString item = l.text(QStringLiteral("gsbh")).trimmed();
        QVector<int> &mine = rows[item.toUpper()];
        if (mine.isEmpty()) {
            p.notOrdered << item;
            continue;
        }
        const int i = mine.takeFirst();
        used[i] = true;
        const ReplyLine &reply_ = reply.lines[i];
        const double ours = l.number(QStringLiteral("dj"));
        // A price that differs by more than 0.00005 is only reported; the proposal keeps our
        // price.
        if (reply_.hasPrice && std::fabs(reply_.price - ours) > 0.00005)
            p.changed << QStringLiteral("%1：单价 %2 改为 %3（订单仍按报价 %2）")
                             .arg(item, QString::number(ours, 'g', 10), QString::number(reply_.price, 'g', 10));
        if (!reply_.remark.isEmpty()) p.changed << QStringLiteral("%1：备注 %2").arg(item, reply_.remark);
        // A non-integer quantity is reported with its sheet row, and the line is left out of the
        // order.
        if (!reply_.cartonsText.isEmpty()) {
            p.changed << QStringLiteral("%1：订货箱数“%2”不是整数（第 %3 行），不会下单").arg(item, reply_.cartonsText).arg(reply_.sheetRow);
            continue;
        }
        // Zero cartons, which is also what an empty quantity text gives, count as not ordered.
        if (reply_.cartons <= 0) {
            p.notOrdered << item;
            continue;
        }
        ProposedLine line;
        line.lineIntno = l.text(QStringLiteral("intno"));
        line.itemNo = item;
        line.name = l.text(QStringLiteral("spmc")).trimmed();
        line.cartons = reply_.cartons;
        line.qtyPerCarton = l.number(QStringLiteral("sl_s"));
        line.price = ours;
        p.matched << line;
    }
    // Sheet rows left unpaired are listed only when they ask for something, either cartons above
    // zero or an unreadable quantity; unpaired rows with zero cartons drop out silently.
    for (int i = 0; i < reply.lines.size(); ++i) {
        if (used[i]) continue;
        const ReplyLine &l = reply.lines[i];
        if (l.cartons > 0 || !l.cartonsText.isEmpty())
            p.unmatched << QStringLiteral("%1（第 %2 行）").arg(l.itemNo).arg(l.sheetRow);
    }
    return p;
}

QString createOrderFromReply(Database &db, const QString &quotation, const ReplyProposal &proposal, const QDate &today)
{
    Transaction tx(db);
    const documents::StoredQuotation stored = documents::readQuotation(db, quotation);
    // The order starts as a full copy of the quotation with its stored header, and today's date is
    // passed along.
    const QString order = documents::copyQuotationToOrder(db, quotation, stored.header, today);
    // The copy holds the quotation's lines in their order: each takes the
    // cartons of its quotation line, or goes.
    const ResultSet quoted = db.query(QStringLiteral("SELECT intno from bjdetail where (") +
                                          documents::kSkipCarriedForwardSql +
                                          QStringLiteral(") and (mainintno=:p1) order by intno"),
                                      {{QStringLiteral("p1"), quotation}});
    const ResultSet copied = db.query(QStringLiteral("SELECT intno from plandetail where mainintno=:p1 order by intno"),
                                      {{QStringLiteral("p1"), order}});
    QHash<QString, double> cartons;
    for (const ProposedLine &l : proposal.matched) cartons.insert(l.lineIntno, l.cartons);
    // Row r of the copy pairs with row r of the quotation, and extra rows on either side are left
    // untouched.
    for (int r = 0; r < copied.rows.size() && r < quoted.rows.size(); ++r) {
        const QString intno = copied.rows[r].value(0).toString();
        // Cartons are looked up by the quotation line's intno; a line missing from matched gets 0,
        // and its order line is deleted.
        const double ss = cartons.value(quoted.rows[r].value(0).toString(), 0);
        if (ss <= 0)
            db.exec(QStringLiteral("DELETE from plandetail where intno=:p1"), {{QStringLiteral("p1"), intno}});
        else
            db.exec(QStringLiteral("UPDATE plandetail SET ss=:p1 WHERE intno=:p2"),
                    {{QStringLiteral("p1"), ss}, {QStringLiteral("p2"), intno}});
    }
    // Pieces, amounts, what is still to ship and the header's totals.
    documents::recomputeOrder(db, order);
    // The commit comes after the recompute, so the copy, the deletions, the carton updates and the
    // totals are committed together.
    tx.commit();
    return order;
}

} // namespace sl
