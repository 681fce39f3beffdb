/*
 * Brings the database schema up to the current layout in two passes. upgradeAfterConnect adds the
 * config and splbh columns and widens header text columns. upgradeAfterLogin adjusts the email,
 * tel and fax columns and adds awake, upbj and downbj. Every statement goes through runStatements,
 * which executes it on the shared scratch query dm.AQcom and records it in the list the pass
 * returns. Column checks go through dm.ADOCon, and after a change a pass calls refreshWidthChecks
 * so later width checks see the new layout.
 */
#include "upgrade.h"

#include "schema.h"
#include "tfrdm.h"

namespace sl {

namespace {

// Each statement runs by itself through the scratch query.
void runStatements(Tfrdm &dm, const QStringList &stmts, QStringList *ran)
{
    // The scratch query is closed before and after each statement so nothing from an earlier use
    // or from the previous statement carries into the next one; a statement is appended to ran
    // only after execSql returns.
    for (const QString &s : stmts) {
        dm.AQcom->close();
        dm.AQcom->clearSql();
        dm.AQcom->addSql(s);
        dm.AQcom->execSql();
        dm.AQcom->close();
        ran->append(s);
    }
}

// True when the connection reports that the table has no column of that name; this test gates each
// add-column group.
bool lacks(Tfrdm &dm, const char *table, const char *column)
{
    return !dm.ADOCon->hasColumn(QLatin1String(table), QLatin1String(column));
}

} // namespace

QStringList upgradeAfterConnect(Tfrdm &dm)
{
    QStringList ran;
    // The whole group runs when either config column is missing, and each add is followed by an
    // update that sets the existing rows to true.
    if (lacks(dm, "config", "flashbj") || lacks(dm, "config", "startbj")) {
        runStatements(dm, {QStringLiteral("alter Table config add Column flashbj logical default true"),
                           QStringLiteral("update config set flashbj=true"),
                           QStringLiteral("alter Table config add Column startbj logical default true"),
                           QStringLiteral("update config set startbj=true")},
                      &ran);
    }
    if (lacks(dm, "bjdetail", "splbh")) {
        runStatements(dm, {QStringLiteral("alter Table bjdetail add splbh nvarchar(6) default '' "),
                           QStringLiteral("update bjdetail set splbh=''"),
                           QStringLiteral("alter Table plandetail add splbh nvarchar(6) default '' "),
                           QStringLiteral("update plandetail set splbh=''"),
                           QStringLiteral("alter Table outdetail add splbh nvarchar(6) default '' "),
                           QStringLiteral("update outdetail set splbh=''")},
                      &ran);
    }
    // Document headers hold the customer's contact and currency as wide as
    // the customer has them (older files cut "Hans Müller" to 8 characters).
    for (const char *table : {"bjlist", "planlist", "outlist"})
        for (const char *column : {"persondeal", "hbzl"}) {
            // Only widens: a column whose current width is 0, or already at least the schema
            // width, is left alone; e.g. persondeal at 8 with columnWidth giving 30 becomes
            // text(30).
            const int width = columnWidth(QLatin1String(table), QLatin1String(column));
            const int now = dm.ADOCon->textColumnWidth(QLatin1String(table), QLatin1String(column));
            if (now > 0 && now < width)
                runStatements(dm, {QStringLiteral("alter Table %1 alter Column %2 text(%3)").arg(QLatin1String(table),
                                                                                              QLatin1String(column)).arg(width)},
                              &ran);
        }
    // Width checks are refreshed only when this pass ran at least one statement.
    if (!ran.isEmpty()) dm.ADOCon->refreshWidthChecks();
    return ran;
}

QStringList upgradeAfterLogin(Tfrdm &dm)
{
    QStringList ran;
    // These email alterations and the employee tel and fax ones below run on every call, so the
    // returned list holds them each time; on their own they do not trigger refreshWidthChecks,
    // which follows only an added column.
    runStatements(dm, {QStringLiteral("alter Table customer alter Column email text(60) default \"\""),
                       QStringLiteral("alter Table provider alter Column email text(60) default \"\"")},
                  &ran);
    bool added = false;
    if (lacks(dm, "planlist", "awake")) {
        runStatements(dm, {QStringLiteral("alter Table planlist add  awake bit default false"),
                           QStringLiteral("update planlist set awake=false")},
                      &ran);
        added = true;
    }
    if (lacks(dm, "config", "upbj") || lacks(dm, "config", "downbj")) {
        runStatements(dm, {QStringLiteral("alter Table config add Column upbj text(1) default \"T\""),
                           QStringLiteral("alter Table config add Column downbj text(1) default \"T\""),
                           QStringLiteral("update config set downbj='T',upbj='T'")},
                      &ran);
        added = true;
    }
    runStatements(dm, {QStringLiteral("alter Table employee Alter Column tel text(15)"),
                       QStringLiteral("alter Table employee Alter Column fax text(15)")},
                  &ran);
    if (added) dm.ADOCon->refreshWidthChecks();
    return ran;
}

} // namespace sl
