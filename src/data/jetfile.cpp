/*
 * Reads Jet and ACE database files through mdbtools and offers them as a TableSource: the table
 * list, each table's columns with their types, and its rows handed one at a time to a callback.
 * The constructor checks the file and its signature, opens the handle, sets the library's buffer
 * size and its date and boolean text forms, then reads the catalogue once and keeps the user table
 * names. columns and readRows look up the table's catalogue entry by name on every call. Values
 * arrive as text in bound buffers and are converted by column type, except 8-byte dates, which are
 * decoded from the stored number.
 */
#include "jetfile.h"

#include "errors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace sl {

namespace {

// Memo values are read up to this many bytes (a memo of an office database
// is a note or an address, far below it).
constexpr size_t kBindSize = 1 << 20;

// Any library type code not listed here becomes Other, which valueOf returns as raw bytes.
SourceType typeOf(int jet)
{
    switch (jet) {
    case MDB_BOOL: return SourceType::Bool;
    case MDB_BYTE: return SourceType::Byte;
    case MDB_INT: return SourceType::Integer;
    case MDB_LONGINT: return SourceType::Long;
    case MDB_MONEY: return SourceType::Currency;
    case MDB_FLOAT: return SourceType::Single;
    case MDB_DOUBLE: return SourceType::Double;
    case MDB_DATETIME: return SourceType::DateTime;
    case MDB_TEXT: return SourceType::Text;
    case MDB_MEMO: return SourceType::Memo;
    case MDB_BINARY: return SourceType::Binary;
    case MDB_OLE: return SourceType::Ole;
    case MDB_REPID: return SourceType::Guid;
    case MDB_NUMERIC: return SourceType::Numeric;
    default: return SourceType::Other;
    }
}

// A table is a user table only when the library does not flag it as a system table and its name
// has neither the "MSys" prefix (any case) nor the "f_"…"_Data" form.
bool userTable(MdbCatalogEntry *e)
{
    if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) return false;
    const QString name = QString::fromUtf8(e->object_name);
    // Jet 4 keeps the data of attachment fields in hidden "f_..._Data" tables.
    return !name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
           && !(name.startsWith(QLatin1String("f_")) && name.endsWith(QLatin1String("_Data")));
}

// Empty numeric, date and byte values become a null QVariant, and text that fails to parse is kept
// as the string. Bool is never null: empty text or "0" is false and anything else ("1") is true,
// which relies on the numeric boolean form set in the constructor.
QVariant valueOf(SourceType type, const char *text, int len)
{
    const QString s = QString::fromUtf8(text, len);
    switch (type) {
    case SourceType::Text:
    case SourceType::Memo:
    case SourceType::Guid:
        return s;
    case SourceType::Bool:
        return s.trimmed() != QLatin1String("0") && !s.trimmed().isEmpty();
    case SourceType::Byte:
    case SourceType::Integer:
    case SourceType::Long: {
        if (len == 0) return QVariant();
        bool ok = false;
        const qint64 n = s.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(s);
    }
    case SourceType::Currency:
    case SourceType::Single:
    case SourceType::Double:
    case SourceType::Numeric: {
        if (len == 0) return QVariant();
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(s);
    }
    case SourceType::DateTime: {
        if (len == 0) return QVariant();
        QDateTime dt = QDateTime::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant(s);
    }
    case SourceType::Binary:
    case SourceType::Ole:
    case SourceType::Other:
        return len == 0 ? QVariant() : QVariant(QByteArray(text, len));
    }
    return QVariant();
}

// A Jet date is days since 1899-12-30; before that day the whole days count
// back while the fraction still counts the time forward (-1.25 is
// 1899-12-29 06:00). The library's own conversion refuses dates before
// 1900 and after 9999-12-31 is never stored.
QDateTime jetDateTime(double value)
{
    // NaN, infinity and values outside this range give an invalid QDateTime, which readRows stores
    // as null.
    if (!std::isfinite(value) || value < -657434.0 || value > 2958466.0) return QDateTime();
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    // Example: -1.25 gives days -1 and fraction 0.25, so ms is 21600000 and the result is
    // 1899-12-29 06:00. A fraction that rounds up to a whole day (0.9999999999) carries one day
    // into the date, and the modulo then leaves the time at 00:00.
    qint64 ms = qint64(std::llround(fraction * 86400000.0));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days) + ms / 86400000);
    ms %= 86400000;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace

QString sourceTypeName(SourceType type)
{
    switch (type) {
    case SourceType::Bool: return QStringLiteral("Yes/No");
    case SourceType::Byte: return QStringLiteral("Byte");
    case SourceType::Integer: return QStringLiteral("Integer");
    case SourceType::Long: return QStringLiteral("Long");
    case SourceType::Currency: return QStringLiteral("Currency");
    case SourceType::Single: return QStringLiteral("Single");
    case SourceType::Double: return QStringLiteral("Double");
    case SourceType::DateTime: return QStringLiteral("Date/Time");
    case SourceType::Text: return QStringLiteral("Text");
    case SourceType::Memo: return QStringLiteral("Memo");
    case SourceType::Binary: return QStringLiteral("Binary");
    case SourceType::Ole: return QStringLiteral("OLE");
    case SourceType::Guid: return QStringLiteral("Replication ID");
    case SourceType::Numeric: return QStringLiteral("Decimal");
    case SourceType::Other: return QStringLiteral("Other");
    }
    return QString();
}

// Files that cannot be opened or are shorter than 32 bytes are not Jet files. The signature starts
// at offset 4, and the ACE form is compared together with the NUL byte that follows it.
bool isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(32);
    return head.size() == 32
           && (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 16) == QByteArrayLiteral("Standard ACE DB\0"));
}

// Owns the library handle, closed on destruction, and the user table names collected once by the
// constructor.
struct JetFile::Impl {
    MdbHandle *mdb = nullptr;
    QStringList tables;
    ~Impl() { if (mdb) mdb_close(mdb); }

    // This is a linear, case-sensitive scan that matches only user tables, so system table names
    // are reported as missing. The returned entry belongs to the handle's catalogue.
    MdbCatalogEntry *entry(const QString &table) const
    {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (userTable(e) && QString::fromUtf8(e->object_name) == table) return e;
        }
        throw Error(QStringLiteral("Jet 文件中没有数据表“%1”").arg(table));
    }
};

// d is built first, so if a later step throws, destroying the Impl member closes any handle that
// was already opened.
JetFile::JetFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    const QFileInfo fi(path);
    if (!fi.isFile()) throw FileOpenError(QStringLiteral("文件不存在：%1").arg(path));
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) throw FileOpenError(QStringLiteral("无法读取文件：%1").arg(path));
    // Every Jet file starts with this page header; anything else is refused
    // before the library is given it.
    probe.close();
    if (!isJetFile(path)) throw Error(QStringLiteral("不是 Jet (Access .mdb) 数据库文件：%1").arg(path));

    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb) throw Error(QStringLiteral("无法打开 Jet 数据库文件（文件已损坏？）：%1").arg(path));
    // The bind size equals the buffers readRows allocates. The date text matches the pattern
    // valueOf parses, and numeric booleans give the "0" that valueOf tests for.
    mdb_set_bind_size(d->mdb, kBindSize);
    mdb_set_date_fmt(d->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(d->mdb);
    if (!mdb_read_catalog(d->mdb, MDB_TABLE))
        throw Error(QStringLiteral("Jet 数据库文件的表目录无法读取（文件已损坏或被截断）：%1").arg(path));
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (userTable(e)) d->tables << QString::fromUtf8(e->object_name);
    }
    // A truncated file yields a catalogue without any table: the library
    // only complains on its error output.
    if (d->tables.isEmpty())
        throw Error(QStringLiteral("Jet 数据库文件中读不到任何数据表（文件已损坏或被截断）：%1").arg(path));
}

JetFile::~JetFile() = default;

QString JetFile::version() const
{
    // Any version code other than Jet 3 or Jet 4 is reported as Access 2007+.
    switch (d->mdb->f->jet_version) {
    case MDB_VER_JET3: return QStringLiteral("Jet 3");
    case MDB_VER_JET4: return QStringLiteral("Jet 4");
    default: return QStringLiteral("Access 2007+");
    }
}

QStringList JetFile::tables()
{
    // Returns the list read in the constructor; the catalogue is not read again.
    return d->tables;
}

QList<SourceColumn> JetFile::columns(const QString &table)
{
    // The table definition is read fresh on each call and freed before the zero-column check
    // throws, so no failure path leaks it.
    MdbTableDef *t = mdb_read_table(d->entry(table));
    if (!t) throw Error(QStringLiteral("Jet 文件中的数据表“%1”无法读取（文件已损坏？）").arg(table));
    QList<SourceColumn> out;
    if (mdb_read_columns(t)) {
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
            out << SourceColumn{QString::fromUtf8(c->name), typeOf(c->col_type)};
        }
    }
    mdb_free_tabledef(t);
    if (out.isEmpty()) throw Error(QStringLiteral("Jet 文件中的数据表“%1”读不到字段（文件已损坏？）").arg(table));
    return out;
}

void JetFile::readRows(const QString &table, const std::function<void(const QVariantList &)> &row)
{
    MdbTableDef *t = mdb_read_table(d->entry(table));
    if (!t) throw Error(QStringLiteral("Jet 文件中的数据表“%1”无法读取（文件已损坏？）").arg(table));
    // Frees the table definition on every exit, including exceptions thrown by the row callback or
    // the final row count check.
    struct Free {
        MdbTableDef *t;
        ~Free() { mdb_free_tabledef(t); }
    } freeLater{t};
    if (!mdb_read_columns(t)) throw Error(QStringLiteral("Jet 文件中的数据表“%1”读不到字段（文件已损坏？）").arg(table));
    const int n = int(t->num_cols);
    // Each column gets kBindSize + 1 bytes, so a 20-column table holds about 20 MiB of buffers for
    // the whole read.
    std::vector<std::vector<char>> buffers(static_cast<size_t>(n), std::vector<char>(kBindSize + 1));
    const size_t cols = static_cast<size_t>(n);
    std::vector<int> lengths(cols, 0);
    std::vector<SourceType> types(cols);
    std::vector<bool> bound(cols, false);
    std::vector<MdbColumn *> column(cols);
    for (int i = 0; i < n; ++i) {
        auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
        column[size_t(i)] = c;
        types[size_t(i)] = typeOf(c->col_type);
        // Binary and OLE objects (pictures pasted into a form, documents)
        // are never copied: they are not read at all.
        if (types[size_t(i)] == SourceType::Ole || types[size_t(i)] == SourceType::Binary) continue;
        // The library numbers columns from 1.
        mdb_bind_column(t, i + 1, buffers[size_t(i)].data(), &lengths[size_t(i)]);
        bound[size_t(i)] = true;
    }
    mdb_rewind_table(t);
    qint64 count = 0;
    QVariantList values;
    while (mdb_fetch_row(t)) {
        values.clear();
        for (int i = 0; i < n; ++i) {
            if (!bound[size_t(i)]) {
                // Keeps every row list at n values in column order; binary and OLE columns always
                // read as an empty byte array, never as null.
                values << QVariant(QByteArray());
                continue;
            }
            // The clamp keeps a negative or oversized reported length from reading outside the
            // buffer.
            const int len = qBound(0, lengths[size_t(i)], int(kBindSize));
            MdbColumn *c = column[size_t(i)];
            // An 8-byte value is the raw double, read straight from the current page buffer at the
            // value's offset.
            if (types[size_t(i)] == SourceType::DateTime && len > 0 && c->cur_value_len == 8) {
                // Read the stored number itself: the library's text for it
                // is empty before 1900.
                const QDateTime dt = jetDateTime(mdb_get_double(d->mdb->pg_buf, c->cur_value_start));
                values << (dt.isValid() ? QVariant(dt) : QVariant());
                continue;
            }
            values << valueOf(types[size_t(i)], buffers[size_t(i)].data(), len);
        }
        row(values);
        ++count;
    }
    // The table's header counts its rows: fewer read means pages were lost.
    if (count < qint64(t->num_rows))
        throw Error(QStringLiteral("Jet 文件中的数据表“%1”只读到 %2 行（应有 %3 行），文件已损坏或被截断")
                        .arg(table).arg(count).arg(t->num_rows));
}

} // namespace sl
