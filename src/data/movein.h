#pragma once
// Moving in: an office's existing database file (read through a
// TableSource, e.g. a JetFile) copied into this program's database in one
// transaction. Every table of our schema that the file holds is copied by
// the columns both share, each value converted to our column's type; then
// the rows a database needs are added, keys that repeat get new codes, the
// document numbering goes on after the highest imported numbers and the
// operators' old reversible passwords become hashes.
#include "database.h"
#include "schema.h"
#include "tablesource.h"

#include <QStringList>
#include <functional>

namespace sl {

struct MoveInOptions {
    // A target that already holds samples, documents or partners is refused
    // unless replace: then the tables the file holds are emptied first.
    bool replace = false;
    // One operator's number and password as the office knows them: they
    // reveal the old encoding, so the other operators' passwords can be
    // decoded. Empty: no password can be decoded (see MoveInReport).
    QString knownOperator, knownPassword;
    // Whether a sample (company code, category number) has a picture in the
    // picture folders; not called when empty.
    std::function<bool(const QString &code, const QString &category)> hasPicture;
    std::function<void(const QString &)> progress; // one line at a time
};

struct MoveInTable {
    QString table;         // our table
    QString sourceTable;   // as the file names it
    qint64 read = 0, written = 0;
    qint64 cut = 0;        // text values cut to our column's width
    qint64 adjusted = 0;   // values our column's type cannot hold (stored empty)
    QStringList skipped;   // rows not written, with why
    QStringList unknownColumns;   // the file's columns we do not have
    QStringList binaryColumns;    // OLE/binary columns, never copied
    qint64 replaced = 0;   // rows the target held before and lost
};

struct MoveInReport {
    QList<MoveInTable> tables;
    QStringList unknownTables;     // the file's tables we do not know
    QStringList renumbered;        // keys that repeated and got new codes
    QStringList numbering;         // nextno rows moved past imported numbers
    QStringList seedRows;          // rows a database needs, added
    int passwordsHashed = 0;       // old passwords decoded and stored hashed
    QStringList passwordsReset;    // operators whose password must be set again
    bool adminPreset = false;      // operator 999 got the preset password
    QStringList samplesWithoutPicture; // company codes
    qint64 milliseconds = 0;

    // The report as lines for the terminal or a window.
    QStringList lines() const;
};

// Copies source into target in one transaction (nothing is written when
// anything fails). Throws sl::Error with the reason.
MoveInReport moveIn(Database &target, TableSource &source, const MoveInOptions &options);

// One value of the file as a column of ours keeps it: text (never NULL;
// cut to width, setting *cut), dates as stored text, numbers, yes/no as 1/0.
// A value the type cannot hold is stored empty and sets *adjusted.
QVariant moveInValue(ColumnType type, int width, const QVariant &v, bool *cut, bool *adjusted);

// The old reversible password encoding: every character written twice,
// shifted by an amount that depends only on its position. shifts() reads
// the amounts off one operator whose password is known; decode() applies
// them. Both return empty/false when the text is not in that form.
QList<int> oldPasswordShifts(const QString &encoded, const QString &plain);
bool decodeOldPassword(const QString &encoded, const QList<int> &shifts, QString *plain);

} // namespace sl
