/*
 * Copies every schema table from a source database to a target, file or server in either
 * direction, and proves each copy with a fingerprint. Both sides bring every value to its column's
 * schema type with normalized, write it as tagged bytes with canonical, and hash each row. Adding
 * the first eight bytes of each row hash gives a checksum that does not depend on row order.
 * migrateDatabase reads the source inside a read snapshot and writes the target inside one
 * Transaction. It compares the fingerprint taken while reading with one recomputed from the target
 * before it commits. fingerprintDatabase reuses the same reader and Checksum on a single database.
 */
#include "migrate.h"

#include "errors.h"
#include "fileutil.h"
#include "formats.h"
#include "pgserver.h"
#include "schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace sl {

namespace {

// Rows per server FETCH or per rowid page on the file; each chunk goes to the sink as soon as it
// is read.
constexpr int kChunk = 2000;

using Row = QVector<QVariant>;
using RowSink = std::function<void(const QVector<Row> &)>;

// A value as the column's schema type holds it, the same on both engines:
// text, a double, a whole number, yes/no as 1/0, a date as its stored text,
// bytes. Values that type cannot hold become NULL and set *adjusted.
QVariant normalized(ColumnType type, const QVariant &v, bool *adjusted)
{
    // Invalid and null values both become a null QVariant, which canonical writes as \N, so the
    // two engines agree on missing values.
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
        // Fifteen significant digits print 0.1 as "0.1" rather than with the binary tail that 17
        // digits would show.
        if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    case ColumnType::Double:
    case ColumnType::Currency: {
        // Numbers and bools convert directly; text is trimmed and parsed, so " 12.5 " gives 12.5
        // while "abc" gives NULL and sets *adjusted.
        if (!isText) return v.toDouble();
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
        *adjusted = true;
        return QVariant();
    }
    case ColumnType::Integer:
    case ColumnType::AutoNumber: {
        // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. Text must be a
        // whole number, so "12.0" fails and becomes NULL.
        if (!isText) return qint64(std::llround(v.toDouble()));
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
        *adjusted = true;
        return QVariant();
    }
    case ColumnType::Bool: {
        if (!isText) return qint64(v.toDouble() != 0 ? 1 : 0); // Jet's true is -1
        const QString t = v.toString().trimmed().toUpper();
        // Matching is on the trimmed upper-cased text. Unlike the number types, empty text counts
        // as false here instead of being adjusted.
        if (t == "T" || t == "TRUE" || t == "1" || t == "-1" || t == "YES") return qint64(1);
        if (t == "F" || t == "FALSE" || t == "0" || t == "NO" || t.isEmpty()) return qint64(0);
        *adjusted = true;
        return QVariant();
    }
    case ColumnType::DateTime: {
        // The stored text form is tried first, then ISO 8601. Both give back the stored text form,
        // so both engines produce the same string.
        const QDateTime dt = parseStorageDateTime(v.toString().trimmed());
        if (dt.isValid()) return storageDateTime(dt);
        const QDateTime iso = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (iso.isValid()) return storageDateTime(iso);
        *adjusted = true;
        return QVariant();
    }
    case ColumnType::Blob:
        // Text in a blob column is kept as its UTF-8 bytes and is never adjusted.
        if (v.typeId() == QMetaType::QByteArray) return v;
        return v.toString().toUtf8();
    }
    return v;
}

// Each kind gets its own form, so text "12" gives "s12" while the integer 12 gives "12". Bytes get
// x plus hex and doubles get 17 digits. normalized fixes one type per column, so values in one
// column are always compared in one form.
QByteArray canonical(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QByteArrayLiteral("\\N");
    switch (v.typeId()) {
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return "x" + v.toByteArray().toHex();
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    default: return "s" + v.toString().toUtf8();
    }
}

// Parallel lists: names[i] has the type types[i].
struct Columns {
    QStringList names;
    QVector<ColumnType> types;
};

// The schema columns both databases have, in schema order.
Columns commonColumns(const TableDef &t, Database &a, Database &b)
{
    // Names match without regard to case, but the result keeps the schema's spelling.
    const QStringList ca = a.tableColumns(t.name), cb = b.tableColumns(t.name);
    auto has = [](const QStringList &l, const QString &n) {
        for (const QString &c : l) if (c.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    Columns c;
    // Going through the schema's columns keeps schema order. A column only one side has is left
    // out of both the copy and the fingerprint.
    for (const ColumnDef &col : t.columns)
        if (has(ca, col.name) && has(cb, col.name)) {
            c.names << col.name;
            c.types << col.type;
        }
    return c;
}

// Reads every row of a table in chunks. On the file: by rowid. On the server:
// through a cursor of the transaction the caller opened.
void readTable(Database &db, const QString &table, const Columns &cols, const RowSink &sink)
{
    // The names are joined into the SQL unquoted; they come from the schema.
    const QString list = cols.names.join(',');
    if (db.isServer()) {
        // In the order the rows were added, which the file keeps as rowid.
        db.execNative(QStringLiteral("DECLARE sl_copy NO SCROLL CURSOR FOR SELECT %1 FROM %2 ORDER BY sl_seq").arg(list, table));
        for (;;) {
            // An empty FETCH ends the loop. The cursor exists only inside the caller's open
            // transaction.
            const ResultSet rs = db.queryNative(QStringLiteral("FETCH %1 FROM sl_copy").arg(kChunk));
            if (rs.rows.isEmpty()) break;
            sink(rs.rows);
        }
        // Closing frees the name sl_copy, so the next table can declare it again in the same
        // transaction.
        db.execNative(QStringLiteral("CLOSE sl_copy"));
        return;
    }
    // Keyset paging: each page asks for rowids above the last one seen, so no row is read twice.
    // The rowid comes as column 0 and is removed before the sink sees the row, so rows line up
    // with cols.
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        ResultSet rs = db.queryNative(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > :last ORDER BY rowid LIMIT %3").arg(list, table).arg(kChunk),
            {{QStringLiteral("last"), last}});
        if (rs.rows.isEmpty()) break;
        last = rs.rows.last().value(0).toLongLong();
        for (Row &r : rs.rows) r.removeFirst();
        sink(rs.rows);
    }
}

class Checksum {
public:
    // Feeds every value of one row into a fresh SHA-256 and folds part of the result into the
    // running sum, counting the row.
    void add(const Columns &cols, const Row &row, bool *adjusted)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int i = 0; i < cols.types.size(); ++i) {
            h.addData(canonical(normalized(cols.types[i], row.value(i), adjusted)));
            // The 0x1f separator keeps neighbouring values apart: "ab","c" and "a","bc" hash
            // differently.
            h.addData(QByteArrayView("\x1f", 1));
        }
        const QByteArray d = h.result();
        quint64 part = 0;
        // The first eight hash bytes, read big-endian, make a 64-bit number. Unsigned addition
        // wraps modulo 2^64, and a duplicated row adds its part twice.
        for (int i = 0; i < 8; ++i) part = (part << 8) | quint8(d[i]);
        m_sum += part; // a sum: the order the rows come in does not matter
        ++m_rows;
    }
    qint64 rows() const { return m_rows; }
    // The sum is printed as sixteen hex digits, zero-padded on the left: 0xff gives
    // "00000000000000ff".
    QByteArray value() const { return QByteArray::number(m_sum, 16).rightJustified(16, '0'); }

private:
    quint64 m_sum = 0;
    qint64 m_rows = 0;
};

TableFingerprint fingerprintTable(Database &db, const TableDef &t, const Columns &cols)
{
    Checksum sum;
    // A value that normalizes to NULL hashes as \N either way, so the adjusted flag is not needed
    // here.
    bool ignored = false;
    readTable(db, t.name, cols, [&](const QVector<Row> &rows) {
        for (const Row &r : rows) sum.add(cols, r, &ignored);
    });
    return {t.name, sum.rows(), sum.value()};
}

// Opens a read snapshot of the whole database: every table as of one moment.
void beginSnapshot(Database &db)
{
    // On the server, REPEATABLE READ READ ONLY shows every table as of one moment. On the file, a
    // plain BEGIN holds all the reads in one transaction.
    db.execNative(db.isServer() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")
                                : QStringLiteral("BEGIN"));
}

void endSnapshot(Database &db)
{
    // A failing COMMIT is swallowed so this can run on the error path without hiding the exception
    // that is being rethrown.
    try {
        db.execNative(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
    }
}

QString describe(const QString &location)
{
    // Messages show server locations through displayLocation and file paths as they were given.
    return isServerLocation(location) ? displayLocation(location) : location;
}

} // namespace

QVariant schemaValue(ColumnType type, const QVariant &v, bool *adjusted)
{
    return normalized(type, v, adjusted);
}

QList<TableFingerprint> fingerprintDatabase(Database &db)
{
    QList<TableFingerprint> out;
    beginSnapshot(db);
    try {
        for (const TableDef &t : schemaTables()) {
            if (!db.hasTable(t.name)) continue;
            // Passing db twice gives the schema columns that this one database has.
            out << fingerprintTable(db, t, commonColumns(t, db, db));
        }
    } catch (...) {
        endSnapshot(db);
        throw;
    }
    endSnapshot(db);
    return out;
}

MigrationResult migrateDatabase(const MigrationOptions &o)
{
    if (o.from.isEmpty() || o.to.isEmpty()) throw Error(QStringLiteral("没有指定源数据库或目标数据库"));
    // The two locations are compared as text.
    if (o.from == o.to) throw Error(QStringLiteral("源数据库和目标数据库相同：%1").arg(describe(o.from)));
    const bool fileTarget = !isServerLocation(o.to);
    if (!isServerLocation(o.from) && !QFileInfo(o.from).isFile())
        throw Error(QStringLiteral("源数据库文件不存在：%1").arg(o.from));
    auto say = [&](const QString &line) { if (o.progress) o.progress(line); };

    Database source;
    source.open(o.from, o.fromKey, false);
    Database target;
    // A missing or zero-byte target file is opened as new, and only such a file is deleted if the
    // copy fails. An existing file is never removed.
    const bool newFile = fileTarget && (!QFileInfo::exists(o.to) || QFileInfo(o.to).size() == 0);
    if (fileTarget) makePrivateFolder(QFileInfo(o.to).absolutePath());
    target.open(o.to, o.toKey, newFile);

    MigrationResult result;
    try {
        // The source snapshot starts before the target's transaction, so every table is read as of
        // one moment.
        beginSnapshot(source);
        Transaction tx(target);
        // The schema is made inside the copy's transaction: a failed copy
        // leaves the server database as it was.
        // What the target held is counted before the schema is made: the
        // rows a new table starts with (the container types) are not the
        // office's data, and the source's rows replace them.
        QStringList occupied;
        for (const TableDef &t : schemaTables()) {
            if (!target.hasTable(t.name)) continue;
            const qint64 n = target.queryNative(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).rows.value(0).value(0).toLongLong();
            if (n > 0) occupied << QStringLiteral("%1（%2 行）").arg(t.name).arg(n);
        }
        if (!occupied.isEmpty() && !o.replace)
            throw Error(QStringLiteral("目标数据库不是空的：%1\n目标数据库未改动。要用源数据库的内容替换它，请加 --replace。")
                            .arg(occupied.join(QStringLiteral("、"))));
        target.createSchema();
        // When nothing was occupied, only the tables the source has are emptied, which clears the
        // rows createSchema put into new tables. With --replace on an occupied target, every
        // schema table is emptied, so a table the source lacks ends up empty.
        for (const TableDef &t : schemaTables())
            if (source.hasTable(t.name) || !occupied.isEmpty())
                target.execNative(QStringLiteral("DELETE FROM %1").arg(t.name));

        for (const TableDef &t : schemaTables()) {
            if (!source.hasTable(t.name)) {
                say(QStringLiteral("%1: 源数据库没有此表,跳过").arg(t.name));
                continue;
            }
            const Columns cols = commonColumns(t, source, target);
            // Several rows per INSERT; the file takes at most 999 parameters.
            const int perInsert = qMax(1, qMin(200, 900 / qMax(1, int(cols.names.size()))));
            // SQL is cached by batch size. Full batches reuse one text, and only a shorter last
            // batch builds another.
            QHash<int, QString> statements;
            auto insert = [&](const QVector<Row> &rows, int from, int count) {
                QString &sql = statements[count];
                if (sql.isEmpty()) {
                    QStringList tuples;
                    for (int r = 0; r < count; ++r) {
                        QStringList holders;
                        // Placeholders are named :v<row>_<column>; the Params keys leave out the
                        // colon.
                        for (int c = 0; c < cols.names.size(); ++c) holders << QStringLiteral(":v%1_%2").arg(r).arg(c);
                        tuples << '(' + holders.join(',') + ')';
                    }
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(t.name, cols.names.join(','), tuples.join(','));
                }
                Params p;
                for (int r = 0; r < count; ++r)
                    for (int c = 0; c < cols.names.size(); ++c) {
                        bool adjusted = false;
                        const QVariant v = normalized(cols.types[c], rows[from + r].value(c), &adjusted);
                        // Each value that could not be kept is listed with its original text and
                        // written as NULL.
                        if (adjusted)
                            result.adjusted << QStringLiteral("%1.%2: “%3” 无法作为该字段的类型保存,已存为空值")
                                                   .arg(t.name, cols.names[c], rows[from + r].value(c).toString());
                        p.insert(QStringLiteral("v%1_%2").arg(r).arg(c), v);
                    }
                target.execNative(sql, p);
            };
            Checksum sum;
            bool ignored = false;
            // The source checksum is built from the same rows as they are inserted, so want
            // describes exactly what was written.
            readTable(source, t.name, cols, [&](const QVector<Row> &rows) {
                for (const Row &r : rows) sum.add(cols, r, &ignored);
                int at = 0;
                // Each chunk of up to kChunk rows is split into batches of perInsert rows.
                while (at < rows.size()) {
                    const int n = qMin(perInsert, int(rows.size()) - at);
                    insert(rows, at, n);
                    at += n;
                }
            });
            // The server's counters go on after the copied numbers.
            if (target.isServer())
                for (const ColumnDef &c : t.columns)
                    if (c.type == ColumnType::AutoNumber)
                        target.queryNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                          "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                                               .arg(t.name, c.name.toLower()));
            const TableFingerprint want{t.name, sum.rows(), sum.value()};
            // The target is read back inside the same uncommitted transaction, so it sees the rows
            // just inserted.
            const TableFingerprint got = fingerprintTable(target, t, cols);
            if (!(got == want))
                throw Error(QStringLiteral("表 %1 复制后核对不符（源 %2 行,校验 %3；目标 %4 行,校验 %5）,目标数据库未改动。")
                                .arg(t.name).arg(want.rows).arg(QString::fromLatin1(want.checksum)).arg(got.rows)
                                .arg(QString::fromLatin1(got.checksum)));
            result.tables << got;
            say(QStringLiteral("%1 %2 行  校验 %3").arg(t.name, -12).arg(got.rows).arg(QString::fromLatin1(got.checksum)));
        }
        // The commit is reached only after every table's count and checksum matched.
        tx.commit();
    } catch (...) {
        // Cleanup on any failure: the snapshot is ended and the target closed, and a target
        // created here is deleted along with its .lck file.
        endSnapshot(source);
        target.close();
        if (newFile) {
            QFile::remove(o.to);
            QFile::remove(o.to + QStringLiteral(".lck"));
        }
        throw;
    }
    endSnapshot(source);
    return result;
}

} // namespace sl
