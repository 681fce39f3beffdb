/*
 * Stores and edits shipments as a header row in outlist with its lines in outdetail. readShipment
 * fills a StoredShipment from the header row, and the two term tables drive both that read and
 * termParams, so every export term goes in and out by the same column name. createShipment,
 * copyShipment, voidShipment, recomputeShipment and leaveShipment each open one Transaction and
 * commit only after every step, so the drawn number, the header and the lines are written
 * together. saveShipmentHeader, saveShipmentTerms and setShipmentCustomer open none;
 * saveShipmentHeader runs inside the caller's transaction when recomputeShipment or leaveShipment
 * calls it.
 */
#include "shipments.h"

#include "data/errors.h"
#include "data/numbering.h"
#include "documentlines.h"
#include "documentrows.h"
#include "linecopies.h"

namespace sl::documents {

namespace {

// lineCount, setShipmentCustomer and leaveShipment write outlist and outdetail into their SQL
// directly, so a table renamed here must be renamed there too.
const QString kHeaders = QStringLiteral("outlist");
const QString kLines = QStringLiteral("outdetail");

// The export terms and their columns.
struct TextTerm {
    // Each entry pairs a column of outlist with the ShipmentTerms member it fills, so one loop can
    // read or write every term.
    const char *column;
    QString ShipmentTerms::*member;
};
struct NumberTerm {
    const char *column;
    double ShipmentTerms::*member;
};
// Every column here is both the parameter key termParams writes and the result column readShipment
// reads, so it must be a real column of outlist.
const TextTerm kTextTerms[] = {
    {"trademeans", &ShipmentTerms::trademeans}, {"hph", &ShipmentTerms::hph},
    {"zsh", &ShipmentTerms::zsh},               {"hjtype", &ShipmentTerms::hjtype},
    {"hjh", &ShipmentTerms::hjh},               {"cph", &ShipmentTerms::cph},
    {"hth", &ShipmentTerms::hth},               {"yhh", &ShipmentTerms::yhh},
    {"destport", &ShipmentTerms::destport},     {"bgport", &ShipmentTerms::bgport},
    {"tcport", &ShipmentTerms::tcport},         {"paymeans", &ShipmentTerms::paymeans}};
const NumberTerm kNumberTerms[] = {
    {"yjl", &ShipmentTerms::yjl}, {"bgh", &ShipmentTerms::bgh},       {"tch", &ShipmentTerms::tch},
    {"hyh", &ShipmentTerms::hyh}, {"zjh", &ShipmentTerms::zjh},       {"orch", &ShipmentTerms::orch},
    {"fetchh", &ShipmentTerms::fetchh}, {"cofoh", &ShipmentTerms::cofoh}, {"bsh", &ShipmentTerms::bsh}};

// The terms as columns; `copied` leaves out what "转抄" does not take over
// (the ocean freight payment and the loading fee).
Params termParams(const ShipmentTerms &t, bool copied = false)
{
    // Example: with copied set, all twelve text terms and nine number terms go in, then paymeans
    // and zjh are removed, leaving nineteen columns for the copy.
    Params p;
    for (const TextTerm &x : kTextTerms) p.insert(QLatin1String(x.column), t.*x.member);
    for (const NumberTerm &x : kNumberTerms) p.insert(QLatin1String(x.column), t.*x.member);
    if (copied)
        for (const char *c : {"paymeans", "zjh"}) p.remove(QLatin1String(c));
    return p;
}

int lineCount(Database &db, const QString &intno)
{
    // Counts every line of the shipment, blank or not.
    return db.scalar(QStringLiteral("SELECT count(*) from outdetail where mainintno=:p1"), {{QStringLiteral("p1"), intno}})
        .toInt();
}

} // namespace

// With no header row the default StoredShipment comes back with exists false and empty terms, so
// callers check exists before trusting the rest.
StoredShipment readShipment(Database &db, const QString &intno)
{
    StoredShipment s;
    const ResultSet rs = db.query(QStringLiteral("SELECT * from outlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    if (rs.rows.isEmpty()) return s;
    const Row r(rs, 0);
    s.exists = true;
    s.posted = r.value(QStringLiteral("pass")).toBool();
    s.cancelled = r.value(QStringLiteral("cancel")).toBool();
    readHeaderBoxes(r, s.header);
    for (const TextTerm &x : kTextTerms) s.terms.*x.member = r.text(QLatin1String(x.column));
    for (const NumberTerm &x : kNumberTerms) s.terms.*x.member = r.number(QLatin1String(x.column));
    s.totals = headerTotals(r);
    return s;
}

// The number is drawn inside the same transaction as the header insert and the blank line.
QString createShipment(Database &db, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    insertDocumentRow(db, kHeaders,
                      {{QStringLiteral("intno"), number}, {QStringLiteral("pass"), false},
                       {QStringLiteral("billdate"), storedDate(today)}});
    addBlankLine(db, kLines, number);
    tx.commit();
    return number;
}

void saveShipmentHeader(Database &db, const QString &intno, const ShipmentHeader &header)
{
    updateRow(db, kHeaders, intno, headerBoxParams(header));
}

void saveShipmentTerms(Database &db, const QString &intno, const ShipmentTerms &terms, const ShipmentHeader *header)
{
    // When header is given, the header boxes are added to the same update, so terms and boxes
    // reach the row in one statement.
    Params p = termParams(terms);
    if (header) p.insert(headerBoxParams(*header));
    updateRow(db, kHeaders, intno, p);
}

void setShipmentCustomer(Database &db, const QString &intno, const Customer &customer)
{
    db.exec(QStringLiteral("UPDATE outlist SET custintno=:c, tel=:t WHERE intno=:k"),
            {{QStringLiteral("c"), customer.intno}, {QStringLiteral("t"), customer.tel}, {QStringLiteral("k"), intno}});
}

HeaderTotals recomputeShipment(Database &db, const QString &intno, const ShipmentHeader *header)
{
    Transaction tx(db);
    // The header is written inside the recompute's transaction, so if the recompute fails the
    // header is not written either.
    if (header) saveShipmentHeader(db, intno, *header);
    const HeaderTotals t = recomputeLines(db, kLines, intno, LineRule::Shipment);
    tx.commit();
    return t;
}

QString copyShipment(Database &db, const QString &from, const ShipmentHeader &header,
                     const std::optional<ShownTerms> &shown, const QDate &today)
{
    Transaction tx(db);
    ShownTerms terms;
    if (shown) {
        terms = *shown;
    } else {
        // Only when the terms tab was never shown are the terms and the rate taken from the stored
        // source shipment; a source deleted meanwhile throws DbError.
        const StoredShipment old = readShipment(db, from);
        if (!old.exists) throw DbError(QStringLiteral("出货单 %1 已不存在（可能已被其他用户作废）").arg(from));
        terms.terms = old.terms;
        terms.hbhl = old.header.hbhl;
    }
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    Params p = headerBoxParams(header);
    // The header's own billdate is dropped here and today's date put in at the end, so the copy is
    // dated today whatever the date box holds.
    p.remove(QStringLiteral("billdate"));
    p.insert(termParams(terms.terms, true));
    // The rate, the new number and the unposted flag are inserted after the header boxes and the
    // terms.
    p.insert(QStringLiteral("hbhl"), terms.hbhl);
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    insertDocumentRow(db, kHeaders, p);
    appendLineCopies(db, kLines, from, number);
    tx.commit();
    return number;
}

void voidShipment(Database &db, const QString &intno)
{
    Transaction tx(db);
    // Deletes whatever header and lines it finds, posted or not.
    deleteDocument(db, kHeaders, kLines, intno);
    tx.commit();
}

bool leaveShipment(Database &db, const QString &intno, const ShipmentHeader &header)
{
    Transaction tx(db);
    // A shipment opened and left at once holds only its blank line: it goes.
    removeBlankLines(db, kLines, intno, BlankLines::WithoutNameOrNumber);
    const bool kept = lineCount(db, intno) > 0;
    // Only a shipment that still has lines gets its header boxes saved.
    if (kept) saveShipmentHeader(db, intno, header);
    else db.exec(QStringLiteral("delete from outlist WHERE (intno=:p1)"), {{QStringLiteral("p1"), intno}});
    tx.commit();
    return kept;
}

std::optional<QString> copyLinesFromShipmentNumber(Database &db, const QString &intno, const QString &typed)
{
    // The numbering, padding and refusals are those of copyLinesByNumber on outdetail.
    return copyLinesByNumber(db, kLines, intno, typed);
}

} // namespace sl::documents
