/*
 * Reads and writes the label columns of the config table and draws the SSCCs of a shipment's
 * cartons, each query using named parameters p1, p2 and so on. Settings are checked against the
 * sscc.h rules before they are written. When they are read back, a stored extension or size that
 * fails those rules is replaced by the default. shipmentLabels ties the file together: it reads
 * the shipment's lines and header, and builds the labels once without codes to learn which cartons
 * print. It then asks cartonCodes for those cartons' codes and, when any come back, builds the
 * labels again with them.
 */
#include "labelstore.h"

#include "data/errors.h"
#include "sscc.h"

#include <QSet>

namespace sl::labels {

namespace {

// Columns are looked up by name. A column the query did not return reads as an empty string here
// and as 0.0 in number(). Both helpers assume that row lies within rs.rows.
QString text(const ResultSet &rs, int row, const char *column)
{
    const int c = rs.columnIndex(QLatin1String(column));
    return c < 0 ? QString() : rs.rows[row].value(c).toString();
}

double number(const ResultSet &rs, int row, const char *column)
{
    const int c = rs.columnIndex(QLatin1String(column));
    return c < 0 ? 0.0 : rs.rows[row].value(c).toDouble();
}

} // namespace

const QVector<LabelSize> &labelSizes()
{
    // This order is the order of the options window's combo box, and the first entry matches
    // defaultLabelSize().
    static const QVector<LabelSize> sizes{
        {QStringLiteral("label100x150"), QStringLiteral("100×150 mm (标签打印机)")},
        {QStringLiteral("label4a4"), QStringLiteral("A4纸 每页4张")},
        {QStringLiteral("label2a4"), QStringLiteral("A4纸 每页2张")},
    };
    return sizes;
}

QString defaultLabelSize() { return QStringLiteral("label100x150"); }

LabelSettings readLabelSettings(Database &db)
{
    LabelSettings s;
    const ResultSet rs = db.query(QStringLiteral("SELECT gs1prefix, gs1ext, labelsize from config"));
    // With no config row every field keeps its default: an empty prefix, extension "0" and size
    // label100x150.
    if (rs.rows.isEmpty()) return s;
    s.prefix = text(rs, 0, "gs1prefix").trimmed();
    const QString ext = text(rs, 0, "gs1ext").trimmed();
    // A stored extension or size that fails the check is replaced by the default. The prefix is
    // taken as stored, even when it is not 7 to 10 digits.
    if (isExtensionDigit(ext)) s.extension = ext;
    const QString size = text(rs, 0, "labelsize").trimmed();
    for (const LabelSize &l : labelSizes())
        if (l.name == size) s.size = size;
    return s;
}

std::optional<QString> checkLabelSettings(const LabelSettings &s)
{
    const QString prefix = s.prefix.trimmed();
    // The checks run in order and only the first failure is returned. An empty prefix passes. For
    // example, prefix "123" with extension "x" gives kBadPrefix.
    if (!prefix.isEmpty() && !isCompanyPrefix(prefix)) return kBadPrefix;
    if (!isExtensionDigit(s.extension.trimmed())) return kBadExtension;
    for (const LabelSize &l : labelSizes())
        if (l.name == s.size.trimmed()) return std::nullopt;
    return kBadLabelSize;
}

std::optional<QString> saveLabelSettings(Database &db, const LabelSettings &s)
{
    if (auto refusal = checkLabelSettings(s)) return refusal;
    const Params p{{QStringLiteral("p1"), s.prefix.trimmed()},
                   {QStringLiteral("p2"), s.extension.trimmed()},
                   {QStringLiteral("p3"), s.size.trimmed()}};
    Transaction tx(db);
    // The config table is handled as one row. The UPDATE writes every row, and when it reports
    // none changed, the row is inserted.
    if (db.exec(QStringLiteral("UPDATE config SET gs1prefix=:p1, gs1ext=:p2, labelsize=:p3"), p) == 0)
        db.exec(QStringLiteral("INSERT INTO config (gs1prefix, gs1ext, labelsize) VALUES (:p1, :p2, :p3)"), p);
    tx.commit();
    return std::nullopt;
}

QVector<LabelLine> readLabelLines(Database &db, const QString &mainintno)
{
    // The left join keeps shipment lines whose order line is missing; their front mark then reads
    // as empty.
    const ResultSet rs = db.query(
        QStringLiteral("SELECT d.intno, d.sphh, d.spmc, d.spmc1, d.gsbh, d.sl_s, d.ss, d.spmz, d.spzz, d.l, d.w, d.h, "
                       "d.djh, p.rmark from outdetail d left join plandetail p on p.intno=d.planintno "
                       "WHERE (d.mainintno=:p1) ORDER BY d.intno"),
        {{QStringLiteral("p1"), mainintno}});
    QVector<LabelLine> out;
    out.reserve(rs.rows.size());
    for (int r = 0; r < rs.rows.size(); ++r) {
        LabelLine l;
        l.intno = text(rs, r, "intno");
        l.sphh = text(rs, r, "sphh");
        l.spmc = text(rs, r, "spmc");
        l.spmc1 = text(rs, r, "spmc1");
        l.gsbh = text(rs, r, "gsbh");
        l.sl_s = number(rs, r, "sl_s");
        l.ss = number(rs, r, "ss");
        l.spmz = number(rs, r, "spmz");
        l.spzz = number(rs, r, "spzz");
        l.l = number(rs, r, "l");
        l.w = number(rs, r, "w");
        l.h = number(rs, r, "h");
        l.djh = text(rs, r, "djh");
        l.frontMark = text(rs, r, "rmark");
        out.append(l);
    }
    return out;
}

LabelHeader readLabelHeader(Database &db, const QString &mainintno)
{
    LabelHeader h;
    const ResultSet rs = db.query(QStringLiteral("SELECT custname, destport, zsh from outlist where intno=:p1"),
                                  {{QStringLiteral("p1"), mainintno}});
    if (rs.rows.isEmpty()) return h;
    h.custname = text(rs, 0, "custname");
    h.destport = text(rs, 0, "destport");
    h.zsh = text(rs, 0, "zsh");
    return h;
}

// For example, line "0000000012" and carton 3 give "0000000012#3". The same key indexes the
// returned map and matches the stored rows.
CartonKey cartonKey(const QString &lineIntno, int carton) { return lineIntno + QLatin1Char('#') + QString::number(carton); }

QHash<CartonKey, QString> cartonCodes(Database &db, const QString &mainintno, const QVector<QPair<QString, int>> &cartons,
                                      const LabelSettings &settings)
{
    QHash<CartonKey, QString> codes;
    // With no prefix or no cartons, an empty map is returned without touching the database;
    // shipmentLabels then prints the labels without codes.
    if (!settings.usesSscc() || cartons.isEmpty()) return codes;
    const QString prefix = settings.prefix.trimmed();
    const QString extension = settings.extension.trimmed();
    // The settings are checked again here because callers may pass them straight from the table.
    // The error names the prefix when the prefix is bad, and otherwise the extension.
    if (!isCompanyPrefix(prefix) || !isExtensionDigit(extension)) throw Error(isCompanyPrefix(prefix) ? kBadExtension : kBadPrefix);

    Transaction tx(db);
    // The cartons' codes as they were printed before.
    QSet<QString> lines;
    for (const auto &c : cartons) lines.insert(c.first);
    const ResultSet have = db.query(QStringLiteral("SELECT lineintno, carton, sscc from sscc where mainintno=:p1"),
                                    {{QStringLiteral("p1"), mainintno}});
    // All of the shipment's stored codes are read, but only those on requested lines are kept.
    // Codes for other cartons of those lines stay in the map as well.
    for (int r = 0; r < have.rows.size(); ++r) {
        const QString line = text(have, r, "lineintno");
        // The carton number is read through double and truncated to int.
        if (lines.contains(line)) codes.insert(cartonKey(line, int(number(have, r, "carton"))), text(have, r, "sscc"));
    }
    QVector<QPair<QString, int>> missing;
    for (const auto &c : cartons)
        if (!codes.contains(cartonKey(c.first, c.second))) missing.append(c);
    // When every requested carton already has a code, nothing is written and the transaction is
    // never committed.
    if (missing.isEmpty()) return codes;

    // The prefix's counter: the next serial reference to give.
    const ResultSet counter = db.query(QStringLiteral("SELECT serial from ssccserial where prefix=:p1"),
                                       {{QStringLiteral("p1"), prefix}});
    const bool known = !counter.rows.isEmpty();
    // The counter is stored in a numeric column and read through double. With no counter row it
    // starts at 1, and a stored value below 1 is raised to 1.
    qint64 next = known ? qint64(counter.rows[0].value(0).toDouble()) : 1;
    if (next < 1) next = 1;
    // The check is all or nothing. With a 7-digit prefix the last serial is 999999999, so a
    // counter at 999999998 with 3 missing cartons would reach 1000000000 and throws before any
    // insert.
    if (next + missing.size() - 1 > largestSerial(int(prefix.size()))) throw Error(kSerialsUsedUp);
    for (const auto &c : missing) {
        // composeSscc cannot return nothing here, because the prefix, the extension and the serial
        // range were all checked above.
        const QString sscc = *composeSscc(extension, prefix, next++);
        db.exec(QStringLiteral("INSERT INTO sscc (sscc, mainintno, lineintno, carton) VALUES (:p1, :p2, :p3, :p4)"),
                {{QStringLiteral("p1"), sscc}, {QStringLiteral("p2"), mainintno}, {QStringLiteral("p3"), c.first},
                 {QStringLiteral("p4"), c.second}});
        codes.insert(cartonKey(c.first, c.second), sscc);
    }
    // next is now one past the last serial given, and that is the value the counter stores. For
    // example, starting at 41 with three missing cartons, the codes use 41, 42 and 43 and the
    // counter becomes 44.
    const Params p{{QStringLiteral("p1"), prefix}, {QStringLiteral("p2"), double(next)}};
    if (known) db.exec(QStringLiteral("UPDATE ssccserial SET serial=:p2 where prefix=:p1"), p);
    else db.exec(QStringLiteral("INSERT INTO ssccserial (prefix, serial) VALUES (:p1, :p2)"), p);
    tx.commit();
    return codes;
}

QVector<CartonLabel> shipmentLabels(Database &db, const QString &mainintno, const QStringList &chosenLines,
                                    const LabelSettings &settings)
{
    const QVector<LabelLine> lines = readLabelLines(db, mainintno);
    const LabelHeader header = readLabelHeader(db, mainintno);
    QVector<int> chosen;
    for (int i = 0; i < lines.size(); ++i)
        if (chosenLines.contains(lines[i].intno)) chosen.append(i);
    // Names were given but none is a line of this shipment, so an empty list is returned. An empty
    // chosenLines leaves chosen empty too, and chosen is passed on as it is.
    if (!chosenLines.isEmpty() && chosen.isEmpty()) return {};

    // Which cartons print: numbering needs every line, codes only the chosen.
    const QVector<CartonLabel> plain = cartonLabels(lines, header, chosen, {}, 0);
    QVector<QPair<QString, int>> cartons;
    cartons.reserve(plain.size());
    for (const CartonLabel &l : plain) cartons.append({l.lineIntno, l.carton});
    // Codes are asked for exactly the cartons on the plain labels, so no code is drawn for a
    // carton that does not print.
    const QHash<CartonKey, QString> codes = cartonCodes(db, mainintno, cartons, settings);
    if (codes.isEmpty()) return plain;
    // The second pass looks up each (line index, carton) pair in codes, which gives an empty
    // string where none was drawn. It also passes the trimmed prefix length for the grouped text
    // under the bars.
    return cartonLabels(
        lines, header, chosen, [&](int line, int carton) { return codes.value(cartonKey(lines[line].intno, carton)); },
        int(settings.prefix.trimmed().size()));
}

} // namespace sl::labels
