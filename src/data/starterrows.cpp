/*
 * Fills a few empty lookup tables with fixed starter rows. The tables come from starterTables().
 * Each public entry point runs inside one Transaction and checks that a table is empty before
 * fill() inserts rows into it, so a table that already has rows is never touched. Whether a newly
 * made database gets these rows is a process-wide flag, set through
 * setStarterListsForNewDatabases; the callers that make databases read it.
 */
#include "starterrows.h"

#include <QDateTime>
#include <iterator>

namespace sl {

namespace {

// Zero-pads to ten digits: row 3 gets intno "0000000003", so the keys sort in insertion order.
QString rowCode(int n) { return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')); }

struct Currency {
    const char *allname, *name, *symbol;
    double rate; // yuan for one unit
};
// The first entry has rate 1.0, so amounts in it need no conversion.
const Currency kCurrencies[] = {
    {"人民币", "RMB", "￥", 1.0},   {"美元", "USD", "$", 7.10},   {"欧元", "EUR", "€", 7.75},
    {"港币", "HKD", "HK$", 0.91}, {"英镑", "GBP", "£", 9.05},   {"日元", "JPY", "¥", 0.048},
};

struct Country {
    const char *name, *nameen, *customs, *region;
};
// An empty region leaves zzbj blank; only the EU members carry a value there.
const Country kCountries[] = {
    {"美国", "U.S.A.", "502", ""},          {"加拿大", "CANADA", "501", ""},
    {"墨西哥", "MEXICO", "429", ""},        {"巴西", "BRAZIL", "410", ""},
    {"英国", "U.K.", "303", ""},            {"德国", "GERMANY", "304", "欧盟"},
    {"法国", "FRANCE", "305", "欧盟"},      {"意大利", "ITALY", "307", "欧盟"},
    {"荷兰", "NETHERLANDS", "309", "欧盟"}, {"西班牙", "SPAIN", "312", "欧盟"},
    {"俄罗斯", "RUSSIA", "344", ""},        {"日本", "JAPAN", "116", ""},
    {"韩国", "KOREA", "133", ""},           {"中国香港", "HONG KONG", "110", ""},
    {"阿联酋", "U.A.E.", "138", ""},        {"澳大利亚", "AUSTRALIA", "601", ""},
};

const char *const kContainerTypes[] = {"20'GP", "40'GP", "40'HQ", "45'HQ"};

// The shared shape of kPackages and kCategories, so the package and ptype branch of fill() can use
// either array.
struct Named {
    const char *id, *name, *name1;
};
const Named kPackages[] = {
    {"01", "彩盒", "Color Box"}, {"02", "开窗彩盒", "Window Box"}, {"03", "吸塑", "Blister"},
    {"04", "PVC袋", "PVC Bag"},  {"05", "展示盒", "Display Box"},
};
const Named kCategories[] = {
    {"01", "电动玩具", "Electric Toys"}, {"02", "益智玩具", "Educational Toys"}, {"03", "毛绒玩具", "Plush Toys"},
};

QString u(const char *s) { return QString::fromUtf8(s); }

// Compares in lower case, so "HBZL" and "hbzl" both count as starter tables.
bool isStarterTable(const QString &table) { return starterTables().contains(table.toLower()); }

// A table is empty when the query returns no row; no count is taken.
bool isEmpty(Database &db, const QString &table)
{
    // The table name is one of ours (isStarterTable), never typed text.
    return db.query(QStringLiteral("SELECT TOP 1 intno from %1").arg(table.toLower())).rows.isEmpty();
}

// Returns how many inserts ran. The name must already be lower case, because the branches compare
// it exactly; any other table inserts nothing and returns 0.
int fill(Database &db, const QString &table)
{
    const QDateTime now = QDateTime::currentDateTime();
    int n = 0;
    if (table == QLatin1String("hbzl")) {
        for (const Currency &c : kCurrencies)
            db.exec(QStringLiteral("insert into hbzl (intno, allname, name, hbfh, hbhl, opname, xgdate) "
                                   "values (:p1,:p2,:p3,:p4,:p5,'',:p6)"),
                    {{"p1", rowCode(++n)}, {"p2", u(c.allname)}, {"p3", u(c.name)}, {"p4", u(c.symbol)},
                     {"p5", c.rate}, {"p6", now}});
    } else if (table == QLatin1String("country")) {
        // Each country gets intno from rowCode and bh as a three-digit code: the twelfth row gets
        // "0000000012" and "012".
        for (const Country &c : kCountries) {
            ++n;
            db.exec(QStringLiteral("insert into country (intno, bh, name, cybj, hgbh, nameen, zzbj) "
                                   "values (:p1,:p2,:p3,:p4,:p5,:p6,:p7)"),
                    {{"p1", rowCode(n)}, {"p2", QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))},
                     {"p3", u(c.name)}, {"p4", QStringLiteral("常用")}, {"p5", u(c.customs)}, {"p6", u(c.nameen)},
                     {"p7", u(c.region)}});
        }
    } else if (table == QLatin1String("pcyh")) {
        // Container types only: the freight of each route is the office's.
        for (const char *t : kContainerTypes)
            db.exec(QStringLiteral("insert into pcyh (intno, destport, hjtype, pcyh, opname, xgdate) "
                                   "values (:p1,'',:p2,0,'',:p3)"),
                    {{"p1", rowCode(++n)}, {"p2", u(t)}, {"p3", now}});
    } else if (table == QLatin1String("package") || table == QLatin1String("ptype")) {
        // package and ptype have the same columns, so one insert serves both, with the table name
        // put into the text.
        const bool package = table == QLatin1String("package");
        const Named *rows = package ? kPackages : kCategories;
        const int count = package ? int(std::size(kPackages)) : int(std::size(kCategories));
        for (int i = 0; i < count; ++i)
            db.exec(QStringLiteral("insert into %1 (intno, id, name, name1) values (:p1,:p2,:p3,:p4)").arg(table),
                    {{"p1", rowCode(++n)}, {"p2", u(rows[i].id)}, {"p3", u(rows[i].name)}, {"p4", u(rows[i].name1)}});
    }
    return n;
}

// A function-local static that starts false, so new databases get no starter rows until the
// program turns the flag on.
bool &starterListsSetting()
{
    static bool on = false;
    return on;
}

} // namespace

void setStarterListsForNewDatabases(bool on) { starterListsSetting() = on; }
bool starterListsForNewDatabases() { return starterListsSetting(); }

QStringList starterTables()
{
    return {QStringLiteral("hbzl"), QStringLiteral("country"), QStringLiteral("pcyh"), QStringLiteral("package"),
            QStringLiteral("ptype")};
}

// Reads without a transaction, so the answer can be stale by the time addStarterRows runs; that
// function checks again.
bool canAddStarterRows(Database &db, const QString &table) { return isStarterTable(table) && isEmpty(db, table); }

int addStarterRows(Database &db, const QString &table)
{
    // An unknown table returns before a transaction is opened.
    if (!isStarterTable(table)) return 0;
    Transaction tx(db);
    // Checked inside the write: two machines offering the rows at once add
    // them once.
    const int n = isEmpty(db, table) ? fill(db, table.toLower()) : 0;
    tx.commit();
    return n;
}

// Tables that already have rows are skipped. The total counts only the inserted rows, so a
// database with all five lists filled returns 0.
int addAllStarterRows(Database &db)
{
    Transaction tx(db);
    int n = 0;
    for (const QString &t : starterTables())
        if (isEmpty(db, t)) n += fill(db, t);
    tx.commit();
    return n;
}

} // namespace sl
