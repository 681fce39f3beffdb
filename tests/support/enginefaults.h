#pragma once
// Faults a test provokes in the database, for either engine: a table that
// refuses a kind of write with an error, as a full disk or a lock would.
#include "data/database.h"

namespace sl::test {

// From now on every row of `table` that `event` (INSERT, UPDATE or DELETE)
// would touch fails with `message`.
inline void refuseWrites(Database &db, const QString &table, const QString &event, const QString &message)
{
    const QString name = QStringLiteral("sl_refuse_%1_%2").arg(table, event.toLower());
    QString text = message;
    text.replace('\'', QStringLiteral("''"));
    if (db.isServer()) {
        db.execNative(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$BEGIN RAISE EXCEPTION '%2'; END$$").arg(name, text));
        db.execNative(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                          .arg(name, event, table));
    } else {
        db.execNative(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                          .arg(name, event, table, text));
    }
}

} // namespace sl::test
