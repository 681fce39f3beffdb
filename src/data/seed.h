#pragma once
// The rows a database cannot work without: the three document sequences of
// nextno, the settings row, the company row, the period row and operator 999.
// A new database gets them when it is made; every start adds any that are
// missing (a copy interrupted while it was being made, a damaged restore).
#include "database.h"

#include <QStringList>

namespace sl {

// What is missing, one line per row ("nextno: planlist", "opcrl: 999").
QStringList missingSeedRows(Database &db);
// Adds the missing rows in one write transaction; returns what it added.
QStringList ensureSeedRows(Database &db);
// The first rows of a table just created (the usual container types with
// their inner measures, door and payload); nothing for other tables.
void seedNewTable(Database &db, const QString &table);

} // namespace sl
