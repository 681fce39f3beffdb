/*
 * Finds and fills the fixed rows the program needs in a database: one nextno counter per list
 * table in kSequences, plus a config row, a company row, a dateconfig row and the opcrl operator
 * with code 999. missingSeedRows only reports, naming each absent row with a label. ensureSeedRows
 * takes those labels and inserts one default row for each inside a transaction, returning what it
 * added. seedNewTable gives a newly made hjgg table its standard container types.
 */
#include "seed.h"

#include "appconfig.h"
#include "password.h"

namespace sl {

namespace {

// The three list tables have a key without "code" in the schema, and each needs its own nextno
// row.
const char *const kSequences[] = {"bjlist", "planlist", "outlist"};

// True when the query returns any row at all.
bool hasRow(Database &db, const QString &sql, const Params &params = {})
{
    return !db.query(sql, params).rows.isEmpty();
}

} // namespace

QStringList missingSeedRows(Database &db)
{
    QStringList missing;
    for (const char *t : kSequences)
        if (!hasRow(db, QStringLiteral("SELECT tablename from nextno where tablename=:p1"), {{"p1", QLatin1String(t)}}))
            missing << QStringLiteral("nextno: %1").arg(QLatin1String(t));
    if (!hasRow(db, QStringLiteral("SELECT TOP 1 ID from config"))) missing << QStringLiteral("config");
    if (!hasRow(db, QStringLiteral("SELECT TOP 1 name from company"))) missing << QStringLiteral("company");
    if (!hasRow(db, QStringLiteral("SELECT TOP 1 id from dateconfig"))) missing << QStringLiteral("dateconfig");
    if (!hasRow(db, QStringLiteral("SELECT bh from opcrl where bh='999'"))) missing << QStringLiteral("opcrl: 999");
    return missing;
}

QStringList ensureSeedRows(Database &db)
{
    // The check and every insert run on this transaction, which is committed only after the last
    // insert.
    Transaction tx(db);
    const QStringList missing = missingSeedRows(db);
    for (const QString &m : missing) {
        // The label "nextno: bjlist" yields "bjlist" through mid(8), since "nextno: " is eight
        // characters. Its counter starts at "0000000001".
        if (m.startsWith(QLatin1String("nextno: "))) {
            db.exec(QStringLiteral("insert into nextno (tablename, intno) values (:p1, '0000000001')"),
                    {{"p1", m.mid(8)}});
        } else if (m == QLatin1String("config")) {
            db.exec(QStringLiteral(
                "insert into config (amountformat, priceformat, qtyformat, weightformat, qtypformat, dateseparator, "
                "dateformat, dateeditmask, prechar, autobj, bcszbj, djbl, imename, picpath, picfilename, toppath, "
                "remark, remark1, rmark, lmark, nmark, rpicpath, npicpath, flashbj, startbj, upbj, downbj) values "
                "('0.00', '0.00', '0.', '0.00', '0.00', '-', 'yyyy-mm-dd', '0000/00/00;1;', 'SL-', false, 'F', 1.0, "
                "'', 'd:\\sltrade\\picture\\', '', 'h:\\sltrade\\works\\', '', '', '', '', '', '', '', true, true, "
                "'T', 'T')"));
        } else if (m == QLatin1String("company")) {
            db.exec(QStringLiteral("insert into company (name) values ('')"));
        } else if (m == QLatin1String("dateconfig")) {
            db.exec(QStringLiteral("insert into dateconfig (bz) values (false)"));
        } else if (m == QLatin1String("opcrl: 999")) {
            // The administrator's preset password is stored only as the result of hashPassword,
            // passed as a parameter.
            db.exec(QStringLiteral("insert into opcrl (bh, xm, pw, rh) values ('999', :p1, :p2, '')"),
                    {{"p1", QStringLiteral("系统管理员")}, {"p2", hashPassword(presetAdminPassword())}});
        }
    }
    tx.commit();
    // Returns the labels that were inserted, so an empty list means the database was already
    // complete.
    return missing;
}

void seedNewTable(Database &db, const QString &table)
{
    // Only hjgg gets rows; any other table name returns at once.
    if (table.compare(QLatin1String("hjgg"), Qt::CaseInsensitive) != 0) return;
    struct Type {
        const char *name;
        double length, width, height, doorWidth, doorHeight, payload;
    };
    // ISO dry containers: inner measures and door opening in cm, payload in kg.
    const Type types[] = {{"20'GP", 589.8, 235.2, 239.3, 234.0, 228.0, 28200},
                          {"40'GP", 1203.2, 235.2, 239.3, 234.0, 228.0, 26700},
                          {"40'HQ", 1203.2, 235.2, 269.8, 234.0, 258.5, 26500},
                          {"45'HQ", 1355.6, 235.2, 269.8, 234.0, 258.5, 27700}};
    // Each type gets a 10-digit code padded with zeros, from "0000000001" to "0000000004",
    // matching text(10) and starting the largest-code count at 4. opname is the administrator's
    // code, 999.
    int i = 1;
    for (const Type &t : types)
        db.exec(QStringLiteral("insert into hjgg (intno, hjtype, ncd, nkd, ngd, mkd, mgd, zdzz, opname) "
                               "values (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,'999')"),
                {{"p1", QStringLiteral("%1").arg(i++, 10, 10, QLatin1Char('0'))}, {"p2", QLatin1String(t.name)},
                 {"p3", t.length}, {"p4", t.width}, {"p5", t.height}, {"p6", t.doorWidth}, {"p7", t.doorHeight},
                 {"p8", t.payload}});
}

} // namespace sl
