#pragma once
// The buyer's reply to a quotation sheet (buyersheet.h): the workbook read
// back (only our own layout: our sheet, our headings), the order it asks
// for set against the quotation — which lines were matched and with how
// many cartons, which item numbers are not on the quotation, what the
// buyer changed — and, once the clerk agrees, the order made from it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sl {

class Database;

struct ReplyLine {
    int sheetRow = 0;      // from 1, as the spreadsheet numbers rows
    QString itemNo;
    QString cartonsText;   // as typed, when it is not a whole number
    double cartons = 0;    // 0: not ordered
    double price = 0;      // as the reply shows it
    bool hasPrice = false;
    QString remark;
};

struct BuyerReply {
    QString quotation;     // the number the sheet carries
    QVector<ReplyLine> lines;
    QString error;         // the file was refused
};

BuyerReply readBuyerReply(const QString &path);

struct ProposedLine {
    QString lineIntno;     // the quotation line
    QString itemNo, name;
    double cartons = 0;
    double qtyPerCarton = 0;
    double price = 0;      // ours: the order keeps the quoted price
};

struct ReplyProposal {
    QVector<ProposedLine> matched;
    QStringList unmatched;   // "SL-0009 (第 12 行)": ordered but not on the quotation
    QStringList changed;     // what the buyer changed: prices, wrong quantities, remarks
    QStringList notOrdered;  // quoted items the buyer left empty
    QString refusal;         // why no order can be proposed at all

    bool canOrder() const { return refusal.isEmpty() && !matched.isEmpty(); }
    // The text the clerk reads before anything is written.
    QString summary() const;
};

ReplyProposal proposeOrder(Database &db, const QString &quotation, const BuyerReply &reply);

// Makes the proposed order in one transaction: a copy of the quotation into
// a new customer order dated `today` holding the matched lines only, each
// with its cartons, pieces and amount (price x pieces to cents). Returns the
// order number.
QString createOrderFromReply(Database &db, const QString &quotation, const ReplyProposal &proposal, const QDate &today);

} // namespace sl
