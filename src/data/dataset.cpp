/*
 * Holds the rows of one query or one whole table in memory, with a cursor and an edit buffer.
 * open() runs the SQL through Database, converts each cell to the Qt type of its field, and
 * records the table and key column that edits go to. Moving the cursor posts any pending edit
 * first. edit() or append() enter the Edit or Insert state, setValue() and setText() write into
 * the row and record which fields changed, and post() writes only those fields as an INSERT,
 * drawing a row code in the same transaction, or as an UPDATE. A detail dataset bound with
 * setMaster() reruns its query whenever the master's current row or rows change.
 */
#include "dataset.h"

#include "errors.h"
#include "formats.h"
#include "numbering.h"

#include <QRegularExpression>

namespace sl {

namespace {

// Alias of the row id column that effectiveSql() selects for table datasets. runQuery() strips it
// from the result again and keeps it in m_rowIds.
const QString kRowId = QStringLiteral("sl_rowid");

// Maps a declared column type to a field type and sets *size for a parenthesised width. For
// "varchar(40)" the upper-cased text is "VARCHAR(40)", the part after '(' up to ')' is "40", so
// *size is 40 and the type is String. An empty or unknown declaration gives Unknown.
FieldType typeFromDecl(const QString &decl, int *size)
{
    const QString d = decl.toUpper();
    *size = 0;
    if (d.startsWith(QLatin1String("TEXT(")) || d.startsWith(QLatin1String("VARCHAR(")) ||
        d.startsWith(QLatin1String("NVARCHAR("))) {
        *size = d.mid(d.indexOf('(') + 1).section(')', 0, 0).toInt();
        return FieldType::String;
    }
    // Tested after the "TEXT(" prefix, so a width is read first when present. Any other
    // declaration containing CHAR, such as a bare VARCHAR, becomes String with size 0.
    if (d == QLatin1String("TEXT") || d.contains(QLatin1String("CHAR"))) return FieldType::String;
    if (d == QLatin1String("LONGTEXT") || d == QLatin1String("MEMO")) return FieldType::Memo;
    if (d == QLatin1String("DOUBLE") || d == QLatin1String("REAL") || d == QLatin1String("FLOAT"))
        return FieldType::Float;
    if (d == QLatin1String("INTEGER") || d == QLatin1String("INT")) return FieldType::Integer;
    if (d == QLatin1String("BIT") || d == QLatin1String("BOOLEAN")) return FieldType::Boolean;
    if (d == QLatin1String("DATETEXT") || d == QLatin1String("DATETIME")) return FieldType::DateTime;
    if (d == QLatin1String("BLOB")) return FieldType::Blob;
    if (d == QLatin1String("CURRENCY")) return FieldType::Currency;
    return FieldType::Unknown;
}

// Used only when the declaration gives no type, as for an expression column. The first non-NULL
// cell decides, and any other value type counts as String.
FieldType typeFromValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}

// Fifteen significant digits, with the exponent upper-cased and its plus sign dropped: 1e20 gives
// "1e+20", which becomes "1E20".
QString floatToStr(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.contains('e')) s = s.toUpper().replace(QLatin1String("E+"), QLatin1String("E"));
    return s;
}

} // namespace

// Table datasets keep the table name and build their SELECT in effectiveSql(). Other kinds keep
// the SQL as a list of lines, so addSql() can append further lines.
Dataset::Dataset(Database *db, const QString &name, Kind kind, const QString &sqlOrTable, QObject *parent)
    : QObject(parent), m_db(db), m_kind(kind)
{
    setObjectName(name);
    if (kind == Kind::Table) m_table = sqlOrTable;
    else if (!sqlOrTable.isEmpty()) m_sql = sqlOrTable.split('\n');
}

Dataset::~Dataset()
{
    // Destructors must not throw, so a failing lock release is swallowed here.
    try { releaseLock(); } catch (...) {}
}

void Dataset::setSql(const QString &text)
{
    // Replacing the text also drops the bound parameters; addSql() keeps them.
    m_sql = text.isEmpty() ? QStringList() : text.split('\n');
    m_params.clear();
}

void Dataset::clearSql()
{
    m_sql.clear();
    m_params.clear();
}

void Dataset::addSql(const QString &line) { m_sql.append(line); }

void Dataset::setParam(const QString &name, const QVariant &value) { m_params.insert(name, value); }

QString Dataset::effectiveSql() const
{
    // The row id comes first under the name sl_rowid, followed by every table column.
    if (m_kind == Kind::Table)
        return QStringLiteral("SELECT %1 AS %2, * FROM %3").arg(m_db->rowIdColumn(m_table), kRowId, m_table);
    return sqlText();
}

Params Dataset::boundParams(const QString &) const
{
    // For a detail dataset the master's current value is bound under m_masterParam. When the
    // master is closed, empty, or gives an invalid value, an empty string is bound instead.
    Params p = m_params;
    if (m_master) {
        QVariant v;
        if (m_master->active() && !m_master->isEmpty()) v = m_master->value(m_masterField);
        p.insert(m_masterParam, v.isValid() ? v : QVariant(QString()));
    }
    return p;
}

void Dataset::requireActive(const char *op) const
{
    // The op text names the refused action inside the message.
    if (!active())
        throw DbError(QStringLiteral("%1: 数据集未打开，不能%2").arg(objectName(), QString::fromUtf8(op)));
}

void Dataset::requireEditing(const char *op) const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1: 数据集不在编辑状态，不能%2").arg(objectName(), QString::fromUtf8(op)));
}

void Dataset::open()
{
    // runQuery() can throw before the state changes, so a failed open leaves the dataset as it
    // was.
    if (active()) return;
    runQuery();
    m_state = State::Browse;
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    emit opened();
    emit rowsReset();
    emit currentChanged(m_current);
}

void Dataset::runQuery()
{
    if (!m_db || !m_db->isOpen()) throw DbError(QStringLiteral("%1: 数据库未连接").arg(objectName()));
    const QString sql = effectiveSql();
    if (sql.trimmed().isEmpty()) throw DbError(QStringLiteral("%1: 没有SQL语句").arg(objectName()));
    // Parameters are bound first because a detail query needs the master's value.
    ResultSet rs = m_db->query(sql, boundParams(sql));
    m_rowIds.clear();
    int ridCol = -1;
    if (m_kind == Kind::Table) ridCol = rs.columnIndex(kRowId);
    // Each row loses its row id cell and the id goes into m_rowIds at the same index. This keeps
    // m_rowIds parallel to m_rows, which append, cancel and deleteRow() also maintain.
    if (ridCol >= 0) {
        for (auto &row : rs.rows) {
            m_rowIds.append(row[ridCol]);
            row.remove(ridCol);
        }
        rs.columns.removeAt(ridCol);
        rs.declTypes.removeAt(ridCol);
    }
    // Fields are described from the raw result, since describeFields() may infer a type from cell
    // values before they are converted.
    describeFields(rs);
    m_rows = std::move(rs.rows);
    convertRows();
    // Any half-made edit is forgotten here. refresh() posts before calling this, and masterMoved()
    // only calls it while browsing.
    m_changed.clear();
    m_editRow = -1;
}

void Dataset::convertRows()
{
    // Most cells arrive as their field wants them (text, numbers) and stay
    // as they are. A date is made once per distinct stored text: a local date
    // and time costs a time-zone lookup, and a table holds few distinct dates.
    QVector<int> ready(m_fields.size()); // the type a cell needs no conversion from
    for (int f = 0; f < m_fields.size(); ++f) {
        const FieldType t = m_fields[f].type;
        // Blob and Unknown fields map to UnknownType, so their cells are never converted.
        ready[f] = t == FieldType::String || t == FieldType::Memo ? QMetaType::QString
                   : t == FieldType::Float || t == FieldType::Currency ? QMetaType::Double
                   : t == FieldType::Integer ? QMetaType::LongLong
                   : t == FieldType::DateTime ? QMetaType::QDateTime
                   : t == FieldType::Boolean ? QMetaType::Bool : QMetaType::UnknownType;
    }
    QHash<QString, QVariant> dates;
    for (auto &row : m_rows)
        for (int f = 0; f < qMin(row.size(), m_fields.size()); ++f) {
            QVariant &v = row[f];
            // A cell that is invalid, not convertible, or already of the wanted type is skipped.
            if (!v.isValid() || ready[f] == QMetaType::UnknownType || v.typeId() == ready[f]) continue; // NULL, as it is
            // With 1000 rows sharing one stored date text, fromStorage() runs once and the other
            // 999 rows copy the cached value. A text that does not parse caches, and copies, a
            // NULL.
            if (ready[f] == QMetaType::QDateTime && v.typeId() == QMetaType::QString) {
                const QString &text = *static_cast<const QString *>(v.constData());
                auto it = dates.constFind(text);
                if (it == dates.constEnd()) it = dates.insert(text, fromStorage(f, v));
                v = *it;
            } else {
                v = fromStorage(f, v);
            }
        }
}

void Dataset::describeFields(const ResultSet &rs)
{
    m_fields.clear();
    for (int i = 0; i < rs.columns.size(); ++i) {
        Field f;
        f.name = rs.columns[i];
        f.type = typeFromDecl(rs.declTypes.value(i), &f.size);
        // A column that is NULL in every row ends up as String.
        if (f.type == FieldType::Unknown) {
            for (const auto &row : rs.rows)
                if (!row[i].isNull()) { f.type = typeFromValue(row[i]); break; }
            if (f.type == FieldType::Unknown) f.type = FieldType::String;
        }
        // Formats and entry rules are keyed by lower-case name, so values set before open() or
        // before a requery apply to the new fields.
        f.displayFormat = m_formats.value(f.name.toLower());
        f.floatEntryRule = m_entryRules.contains(f.name.toLower());
        m_fields.append(f);
    }
    // Where edits go: the first table of the FROM clause, keyed by its row code.
    m_baseTable.clear();
    m_keyField.clear();
    if (m_kind == Kind::Table) {
        m_baseTable = m_table;
    } else {
        // Takes the first identifier after the first FROM in the text, with an optional '['. For
        // "SELECT a FROM [Orders] o" the base table is Orders.
        static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\\[?([A-Za-z_]\\w*)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = from.match(sqlText());
        if (m.hasMatch()) m_baseTable = m.captured(1);
    }
    // m_keyField stays empty when the base table is not in the schema or has no key column.
    // edit(), updateRow() and deleteRow() then work without a key, as each one allows.
    if (const TableDef *t = schemaTable(m_baseTable))
        if (const ColumnDef *k = t->keyColumn()) m_keyField = k->name;
}

void Dataset::close()
{
    if (!active()) return;
    // A pending edit is discarded, not posted.
    if (m_state == State::Edit || m_state == State::Insert) cancel();
    releaseLock();
    m_rows.clear();
    m_rowIds.clear();
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    emit closed();
    emit rowsReset();
}

void Dataset::refresh()
{
    requireActive("刷新");
    // A pending edit is saved before the rows are replaced.
    if (m_state != State::Browse) post();
    QVariant key;
    const int kf = fieldIndex(m_keyField);
    // The current row's key value is remembered so the cursor can return to the same record after
    // the requery.
    if (m_current >= 0 && kf >= 0) key = m_rows[m_current][kf];
    const int oldRow = m_current;
    runQuery();
    int row = -1;
    if (key.isValid() && kf >= 0)
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i][kf] == key) { row = i; break; }
    // When the key is gone or there is none, the old position is kept, clamped. If row 7 was
    // current and 5 rows remain, the cursor goes to row 4.
    if (row < 0 && !m_rows.isEmpty()) row = qBound(0, oldRow, int(m_rows.size()) - 1);
    setCurrent(row);
    emit rowsReset();
    emit currentChanged(m_current);
}

int Dataset::execSql()
{
    if (!m_db || !m_db->isOpen()) throw DbError(QStringLiteral("%1: 数据库未连接").arg(objectName()));
    // The raw SQL text is used, not effectiveSql(), so a table dataset has nothing to run here.
    // The result is the number of changed rows.
    const QString sql = sqlText();
    return m_db->exec(sql, boundParams(sql));
}

// --- cursor ---

void Dataset::setCurrent(int row)
{
    // Clamps into the rows: setCurrent(-1) on 3 rows gives 0, and an empty set gives -1.
    m_current = m_rows.isEmpty() ? -1 : qBound(0, row, int(m_rows.size()) - 1);
    // bof is true on the first row. eof is true only for an empty set; next() and last() set it
    // when the end is reached.
    m_bof = m_current <= 0;
    m_eof = m_rows.isEmpty();
}

void Dataset::first()
{
    requireActive("移动");
    if (m_state != State::Browse) post();
    setCurrent(0);
    emit currentChanged(m_current);
}

void Dataset::last()
{
    requireActive("移动");
    if (m_state != State::Browse) post();
    // eof is set even though the last row is current, so a loop that tests eof stops after last().
    setCurrent(m_rows.size() - 1);
    m_eof = true;
    m_bof = m_rows.size() <= 1;
    emit currentChanged(m_current);
}

void Dataset::next()
{
    requireActive("移动");
    if (m_state != State::Browse) post();
    // At the last row the cursor stays and only eof turns true, with no currentChanged. With 3
    // rows, first() followed by "while !eof: next()" visits rows 0, 1 and 2, and the fourth next()
    // ends the loop.
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    ++m_current;
    m_bof = false;
    m_eof = false;
    emit currentChanged(m_current);
}

void Dataset::prior()
{
    requireActive("移动");
    if (m_state != State::Browse) post();
    // The mirror of next(): at the first row only bof turns true.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    --m_current;
    m_bof = false;
    m_eof = false;
    emit currentChanged(m_current);
}

void Dataset::moveTo(int row)
{
    requireActive("移动");
    // The check comes before post(), so moving to the current row keeps a pending edit open.
    if (row == m_current) return;
    if (m_state != State::Browse) post();
    setCurrent(row);
    emit currentChanged(m_current);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    requireActive("定位");
    const int f = fieldIndex(field);
    if (f < 0) throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), field));
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant &v = m_rows[i][f];
        // A text cell also matches by text, so a cell holding "12" matches the value 12. The first
        // match wins, and moveTo() posts any pending edit.
        if (v == value || (v.typeId() == QMetaType::QString && v.toString() == value.toString())) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

// --- fields ---

int Dataset::fieldIndex(const QString &name) const
{
    // Case-insensitive. If two fields share a name, the first one is found.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList Dataset::fieldNames() const
{
    QStringList l;
    for (const Field &f : m_fields) l << f.name;
    return l;
}

void Dataset::setDisplayFormat(const QString &field, const QString &format)
{
    // Stored by lower-case name so the format survives a reopen. rowsReset asks views to repaint
    // rows that are already loaded.
    m_formats.insert(field.toLower(), format);
    const int i = fieldIndex(field);
    if (i >= 0) {
        m_fields[i].displayFormat = format;
        if (!m_rows.isEmpty()) emit rowsReset();
    }
}

QString Dataset::displayFormat(const QString &field) const { return m_formats.value(field.toLower()); }

void Dataset::setFloatEntryRule(const QString &field, bool on)
{
    // Fields with this rule take empty text in setText() as 0.0 instead of NULL.
    if (on) m_entryRules.insert(field.toLower());
    else m_entryRules.remove(field.toLower());
    const int i = fieldIndex(field);
    if (i >= 0) m_fields[i].floatEntryRule = on;
}

QVariant Dataset::fromStorage(int fi, const QVariant &v) const
{
    // NULL cells, and field indexes past the described fields, pass through unchanged.
    if (v.isNull() || fi >= m_fields.size()) return v;
    switch (m_fields[fi].type) {
    // Any non-zero number, or the text "-1", counts as true.
    case FieldType::Boolean: return QVariant(v.toLongLong() != 0 || v.toString() == QLatin1String("-1"));
    case FieldType::Float:
    case FieldType::Currency: return QVariant(v.toDouble());
    case FieldType::Integer: return QVariant(v.toLongLong());
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        const QDateTime dt = parseStorageDateTime(v.toString());
        // Text that does not parse as a stored date becomes NULL.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::String:
    case FieldType::Memo: return QVariant(v.toString());
    default: return v;
    }
}

QVariant Dataset::toStorage(int fi, const QVariant &v) const
{
    // Both NULL and invalid values are written as SQL NULL.
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (m_fields[fi].type) {
    // Booleans are stored as 1 or 0. Dates go through storageDateTime(), and a plain QDate is
    // taken at midnight.
    case FieldType::Boolean: return QVariant(v.toBool() ? 1 : 0);
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QDate) return QVariant(storageDateTime(QDateTime(v.toDate(), QTime(0, 0))));
        if (v.typeId() == QMetaType::QDateTime) return QVariant(storageDateTime(v.toDateTime()));
        return v;
    default: return v;
    }
}

QVariant Dataset::value(const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0) throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), field));
    // With no current row (an empty set) every field reads as NULL, while an unknown field name
    // still throws.
    if (m_current < 0) return QVariant();
    return m_rows[m_current][f];
}

QString Dataset::asString(const QString &field) const
{
    const int f = fieldIndex(field);
    const QVariant v = value(field);
    if (v.isNull()) return QString();
    switch (m_fields[f].type) {
    case FieldType::Float:
    // Unlike displayText(), the display format is ignored here. A midnight time gives the date
    // alone.
    case FieldType::Currency: return floatToStr(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dateToText(dt.date()) : dateTimeToText(dt);
    }
    default: return v.toString();
    }
}

double Dataset::asFloat(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        // Text cells are parsed with textToFloat(), and blank text counts as 0.
        const QString t = v.toString().trimmed();
        return t.isEmpty() ? 0.0 : textToFloat(t);
    }
    return v.toDouble();
}

bool Dataset::asBool(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        // Only T, TRUE, 1 and -1, with case and surrounding spaces ignored, are true. Any other
        // text is false.
        const QString t = v.toString().trimmed().toUpper();
        return t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("1") ||
               t == QLatin1String("-1");
    }
    return v.toBool();
}

QDateTime Dataset::asDateTime(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.isNull()) return QDateTime();
    return parseStorageDateTime(v.toString());
}

QString Dataset::displayText(const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0) throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), field));
    return m_current < 0 ? QString() : displayText(m_current, f);
}

QVariant Dataset::value(int row, int fi) const
{
    // Out-of-range indexes give NULL instead of throwing, so views can ask for any cell.
    if (row < 0 || row >= m_rows.size() || fi < 0 || fi >= m_fields.size()) return QVariant();
    return m_rows[row][fi];
}

QString Dataset::displayText(int row, int fi) const
{
    const QVariant v = value(row, fi);
    if (v.isNull()) return QString();
    const Field &f = m_fields[fi];
    switch (f.type) {
    case FieldType::Float:
    case FieldType::Currency:
        return f.displayFormat.isEmpty() ? floatToStr(v.toDouble()) : formatFloat(f.displayFormat, v.toDouble());
    case FieldType::Integer:
        // An Integer field with a format is formatted as a number through formatFloat().
        return f.displayFormat.isEmpty() ? v.toString() : formatFloat(f.displayFormat, v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A date format shows only the date, and the time part is dropped.
        if (!f.displayFormat.isEmpty()) return formatDate(f.displayFormat, dt.date());
        return dt.time() == QTime(0, 0) ? dateToText(dt.date()) : dateTimeToText(dt);
    }
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

// --- editing ---

void Dataset::edit()
{
    requireActive("修改");
    if (m_state == State::Edit || m_state == State::Insert) return;
    // Editing an empty set starts an insert instead.
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    // The row lock is taken before any state change, so a LockError leaves the dataset browsing.
    // Without a key field no lock is taken.
    if (m_pessimistic) {
        const int kf = fieldIndex(m_keyField);
        if (kf >= 0) {
            const QString key = m_rows[m_current][kf].toString();
            m_db->takeRowLock(m_baseTable, key);
            m_locked = true;
            m_lockKey = key;
        }
    }
    // The untouched row is kept for cancel(), and as the old key value that updateRow() searches
    // by.
    m_buffer = m_rows[m_current];
    m_editRow = m_current;
    m_changed.clear();
    m_state = State::Edit;
}

void Dataset::releaseLock()
{
    if (!m_locked) return;
    // The flag is cleared before the call, so a release that throws is not tried again from the
    // destructor.
    m_locked = false;
    if (m_db && m_db->isOpen()) m_db->releaseRowLock(m_baseTable, m_lockKey);
}

void Dataset::append()
{
    requireActive("新增");
    // A pending edit is saved before the new row is started.
    if (m_state == State::Edit || m_state == State::Insert) post();
    m_rows.append(QVector<QVariant>(m_fields.size()));
    // An invalid row id keeps m_rowIds aligned with m_rows. insertRow() fills it in.
    if (m_kind == Kind::Table) m_rowIds.append(QVariant());
    m_editRow = m_rows.size() - 1;
    m_buffer.clear();
    m_changed.clear();
    m_state = State::Insert;
    setCurrent(m_editRow);
    m_eof = true;
    emit rowsReset();
    emit currentChanged(m_current);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    requireEditing("赋值");
    const int f = fieldIndex(field);
    if (f < 0) throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), field));
    QVariant v = value;
    if (v.isValid() && !v.isNull()) {
        switch (m_fields[f].type) {
        case FieldType::String:
        case FieldType::Memo: v = v.toString(); break;
        case FieldType::Float:
        case FieldType::Currency:
            // Blank text becomes NULL, so "  " stores NULL rather than 0.
            if (v.typeId() == QMetaType::QString) v = v.toString().trimmed().isEmpty() ? QVariant() : QVariant(textToFloat(v.toString()));
            else v = v.toDouble();
            break;
        case FieldType::Integer: v = v.toLongLong(); break;
        case FieldType::Boolean: v = v.toBool(); break;
        case FieldType::DateTime:
            if (v.typeId() == QMetaType::QDate) v = QDateTime(v.toDate(), QTime(0, 0));
            else if (v.typeId() == QMetaType::QString) v = QDateTime(textToDate(v.toString()), QTime(0, 0));
            break;
        default: break;
        }
    }
    // The new value goes straight into the visible row, while m_buffer holds the original. Only
    // fields recorded in m_changed are written by post().
    m_rows[m_editRow][f] = v;
    m_changed.insert(f);
    emit rowChanged(m_editRow);
}

void Dataset::setText(const QString &field, const QString &text)
{
    const int f = fieldIndex(field);
    if (f < 0) throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), field));
    QVariant v;
    const Field &fd = m_fields[f];
    const QString t = text.trimmed();
    // Text is converted before edit() is called, so a ConversionError leaves the dataset browsing
    // and takes no lock.
    if (fd.floatEntryRule) {
        v = t.isEmpty() ? 0.0 : textToFloat(text);
    } else {
        switch (fd.type) {
        case FieldType::Float:
        case FieldType::Currency:
            if (!t.isEmpty()) v = textToFloat(text);
            break;
        case FieldType::Integer: {
            if (!t.isEmpty()) {
                bool ok = false;
                // The text is trimmed first, so " 12 " gives 12. "1.5" throws.
                v = t.toLongLong(&ok);
                if (!ok) throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
            break;
        }
        case FieldType::Boolean: {
            const QString u = t.toUpper();
            if (u == "T" || u == "TRUE" || u == "1" || u == "-1" || u == QStringLiteral("是")) v = true;
            else if (u.isEmpty() || u == "F" || u == "FALSE" || u == "0" || u == QStringLiteral("否")) v = false;
            else throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
            break;
        }
        case FieldType::DateTime:
            if (!t.isEmpty()) v = QDateTime(textToDate(t), QTime(0, 0));
            break;
        default: v = text;
        }
    }
    // Typing into a browsed row starts editing it, which may take the row lock.
    if (m_state == State::Browse) edit();
    setValue(field, v);
}

void Dataset::checkWidths() const
{
    // Only changed String fields are checked; Memo fields are not. A width of 0 from both sources
    // means no limit. With a width of 10, a 12-character text throws and nothing is written.
    for (int f : m_changed) {
        const Field &fd = m_fields[f];
        if (fd.type != FieldType::String) continue;
        // The width from columnWidth() comes first, and the declared size is used when it gives
        // none.
        int width = columnWidth(m_baseTable, fd.name);
        if (width <= 0) width = fd.size;
        const QString s = m_rows[m_editRow][f].toString();
        if (width > 0 && s.size() > width)
            throw DbError(QStringLiteral("字段 %1.%2 的内容超过 %3 个字符：%4").arg(m_baseTable, fd.name).arg(width).arg(s));
    }
}

void Dataset::post() { post({}); }

void Dataset::post(const std::function<void(Dataset &)> &withinWrite)
{
    // A no-op when there is nothing to write.
    if (m_state == State::Browse || m_state == State::Inactive) return;
    if (m_baseTable.isEmpty()) throw DbError(QStringLiteral("%1: 无法确定要更新的表").arg(objectName()));
    // Checked before the transaction opens, and again after withinWrite, because the callback may
    // set more values.
    checkWidths();
    const int kf = fieldIndex(m_keyField);
    auto &row = m_rows[m_editRow];
    if (m_state == State::Insert) {
        // Drawing the row code and inserting the row are one write
        // transaction: another machine saving at the same moment waits and
        // then draws the code after this one.
        Transaction tx(*m_db);
        const TableDef *td = schemaTable(m_baseTable);
        const ColumnDef *code = td ? td->keyColumn() : nullptr;
        // A code is drawn only when the schema marks the key as a code column and the user left
        // the key blank.
        const bool drawCode = code && code->code && kf >= 0
                              && row[kf].toString().trimmed().isEmpty();
        try {
            if (drawCode) {
                row[kf] = numbering::nextRowCode(*m_db, m_baseTable, code->name, code->width);
                m_changed.insert(kf);
            }
            if (withinWrite) withinWrite(*this);
            checkWidths();
            insertRow(kf);
            tx.commit();
        } catch (...) {
            // The drawn code is not kept: the next attempt draws again.
            if (drawCode) {
                m_rows[m_editRow][kf] = QVariant();
                m_changed.remove(kf);
            }
            throw;
        }
    } else {
        // Updates run without their own transaction.
        updateRow(kf);
    }
    // After a successful write the row leaves editing and the lock is released. A throw above
    // leaves the dataset in Edit or Insert so the user can correct the row.
    const int r = m_editRow;
    m_state = State::Browse;
    m_changed.clear();
    m_buffer.clear();
    m_editRow = -1;
    releaseLock();
    emit rowChanged(r);
}

void Dataset::insertRow(int kf)
{
    auto &row = m_rows[m_editRow];
    const QStringList tableCols = m_db->tableColumns(m_baseTable);
    auto inTable = [&](const QString &n) {
        for (const QString &c : tableCols) if (c.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    {
        QStringList cols;
        QVariantList values;
        for (int f = 0; f < m_fields.size(); ++f) {
            // Only fields the user set are inserted, and fields the table lacks, such as joined or
            // computed columns, are skipped.
            if (!m_changed.contains(f) || !inTable(m_fields[f].name)) continue;
            cols << m_fields[f].name;
            values << toStorage(f, row[f]);
        }
        // The row as stored: its row id and the column defaults the engine
        // filled in (an autonumber key among them).
        const ResultSet rs = m_db->insertReturningRow(m_baseTable, cols, values);
        // The returned row's first column is its row id, as insertReturningRow() gives it.
        if (m_kind == Kind::Table && !rs.rows.isEmpty()) m_rowIds[m_editRow] = rs.rows[0].value(0);
        if (!rs.rows.isEmpty())
            for (int f = 0; f < m_fields.size(); ++f)
                if (!m_changed.contains(f)) {
                    const int c = rs.columnIndex(m_fields[f].name);
                    // Unset fields take the stored defaults. The key is overwritten only while it
                    // is still NULL, so a drawn or typed code stays as it is.
                    if (c >= 0 && (f != kf || row[f].isNull())) row[f] = fromStorage(f, rs.rows[0][c]);
                }
    }
}

void Dataset::updateRow(int kf)
{
    auto &row = m_rows[m_editRow];
    const QStringList tableCols = m_db->tableColumns(m_baseTable);
    auto inTable = [&](const QString &n) {
        for (const QString &c : tableCols) if (c.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    {
        QStringList sets;
        Params p;
        for (int f : m_changed) {
            if (!inTable(m_fields[f].name)) continue;
            // Placeholders are named by field index, so field 3 named Name gives "Name=:c3", and
            // no field name can clash with a parameter name.
            const QString h = QStringLiteral("c%1").arg(f);
            sets << m_fields[f].name + QStringLiteral("=:") + h;
            p.insert(h, toStorage(f, row[f]));
        }
        // When no changed field is a table column, nothing is written and post() still succeeds.
        if (!sets.isEmpty() && m_kind == Kind::Table) {
            const QVariant id = m_db->updateByRowId(m_baseTable, sets.join(','), p, m_rowIds.value(m_editRow));
            if (!id.isValid()) throw DbError(QStringLiteral("%1: 要修改的记录已不存在（可能已被其他用户删除）").arg(objectName()));
            // The id returned by updateByRowId() replaces the stored one.
            m_rowIds[m_editRow] = id;
        } else if (!sets.isEmpty()) {
            QString where;
            if (kf >= 0) {
                where = m_keyField + QStringLiteral("=:k");
                // The WHERE uses the key from m_buffer, so a row whose key was itself changed is
                // still found by its old value.
                p.insert(QStringLiteral("k"), toStorage(kf, m_buffer.value(kf)));
            } else {
                throw DbError(QStringLiteral("%1: 表 %2 没有键,不能修改").arg(objectName(), m_baseTable));
            }
            const int n = m_db->execNative(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_baseTable, sets.join(','), where), p);
            if (n == 0) throw DbError(QStringLiteral("%1: 要修改的记录已不存在（可能已被其他用户删除）").arg(objectName()));
        }
    }
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        // Only inserts add a row, so the added row is removed. m_current pointed at it and is
        // clamped back by setCurrent().
        m_rows.remove(m_editRow);
        if (m_kind == Kind::Table) m_rowIds.remove(m_editRow);
        m_state = State::Browse;
        m_editRow = -1;
        m_changed.clear();
        setCurrent(m_current);
        emit rowsReset();
        emit currentChanged(m_current);
        return;
    }
    if (m_state == State::Edit) {
        // The row is restored from the copy edit() took.
        m_rows[m_editRow] = m_buffer;
        const int r = m_editRow;
        m_state = State::Browse;
        m_editRow = -1;
        m_changed.clear();
        releaseLock();
        emit rowChanged(r);
    }
}

void Dataset::deleteRow()
{
    requireActive("删除");
    // An unsaved insert is only discarded and nothing is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, and then the stored row is deleted.
    if (m_state == State::Edit) cancel();
    if (m_rows.isEmpty()) throw DbError(QStringLiteral("%1: 数据集为空,不能删除").arg(objectName()));
    const int kf = fieldIndex(m_keyField);
    if (m_kind == Kind::Table) {
        // Table datasets delete by row id; query datasets delete by key value.
        m_db->execNative(QStringLiteral("DELETE FROM %1 WHERE %2=:k").arg(m_baseTable, m_db->rowIdColumn(m_baseTable)),
                         {{"k", m_rowIds.value(m_current)}});
    } else if (kf >= 0) {
        m_db->execNative(QStringLiteral("DELETE FROM %1 WHERE %2=:k").arg(m_baseTable, m_keyField),
                         {{"k", toStorage(kf, m_rows[m_current][kf])}});
    } else {
        throw DbError(QStringLiteral("%1: 表 %2 没有键,不能删除").arg(objectName(), m_baseTable));
    }
    // The local row goes only after the DELETE succeeded. setCurrent() then clamps the cursor, so
    // deleting the last row moves it to the new last row.
    m_rows.remove(m_current);
    if (m_kind == Kind::Table) m_rowIds.remove(m_current);
    setCurrent(m_current);
    emit rowsReset();
    emit currentChanged(m_current);
}

// --- master-detail ---

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &param)
{
    // Every connection from the old master to this dataset is dropped. Passing nullptr detaches
    // the detail.
    if (m_master) disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = param;
    if (master) {
        connect(master, &Dataset::currentChanged, this, &Dataset::masterMoved);
        connect(master, &Dataset::rowsReset, this, &Dataset::masterMoved);
    }
}

void Dataset::masterMoved()
{
    // A detail that is closed or being edited keeps its rows until it is next refreshed or the
    // master moves again while it browses.
    if (!active() || m_state != State::Browse) return;
    runQuery();
    // After each requery a detail starts at its first row.
    setCurrent(0);
    emit rowsReset();
    emit currentChanged(m_current);
}

} // namespace sl
