#pragma once
// The lists a new office starts with, so that a clerk can enter customers,
// samples and a quotation on the first day: currencies with their rates
// (RMB at 1, the quotation's default currency), common countries, the
// container types of the freight table, packaging styles and a few top
// categories. A new database gets them when the program makes it; the
// options window offers the same rows to a list that is still empty.
#include "database.h"

#include <QString>
#include <QStringList>

namespace sl {

// Whether a database the data module makes (a new file, or a server
// database without its settings row) gets the starter rows. The program
// turns it on at start; left off, a new database starts with empty lists.
void setStarterListsForNewDatabases(bool on);
bool starterListsForNewDatabases();

// The tables that have starter rows: hbzl, country, pcyh, package, ptype.
QStringList starterTables();
// Whether `table` has starter rows and no rows of its own yet.
bool canAddStarterRows(Database &db, const QString &table);
// Adds the starter rows of `table` when it is empty, in one write
// transaction; returns how many rows were added (0: the table had rows, or
// has no starter rows).
int addStarterRows(Database &db, const QString &table);
// Adds the starter rows of every empty starter table in one transaction.
int addAllStarterRows(Database &db);

} // namespace sl
