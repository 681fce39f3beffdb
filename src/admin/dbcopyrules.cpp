/*
 * Holds the rules behind the batch data window, without widgets. statementFromLines and
 * severalStatements shape the typed SQL before it runs, and dataAccessCode and accessCodeAccepted
 * check the typed code. backupBeforeChange writes a time-stamped copy of the database and then
 * trims older copies through pruneChangeCopies. copyTableRows and copySourceTableRows append rows
 * table to table inside one target transaction, matching columns by name. Both first check tables
 * with tableRefusal, and both insert values through named parameters rather than text.
 */
#include "dbcopyrules.h"

#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/movein.h"
#include "data/numbering.h"
#include "data/tablesource.h"
#include "data/schema.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace sl::admin {

namespace {

// Accepts only an ASCII identifier: a letter or underscore, then letters, digits or underscores.
// Bracketed, quoted or spaced names are refused, so any name that passes can be pasted straight
// into SQL text.
bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Compares without stopping at the first differing character.
bool sameText(const QString &a, const QString &b)
{
    // The bytes compared are the UTF-8 encodings. A length difference is folded into diff first,
    // so a longer y still fails even though the loop only walks x; missing bytes of a shorter y
    // count as 0.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < x.size(); ++i) diff |= unsigned(uchar(x[i]) ^ uchar(i < y.size() ? y[i] : 0));
    return diff == 0;
}

} // namespace

QString statementFromLines(const QStringList &lines)
{
    // Lines with only whitespace are dropped; the kept lines are not trimmed, so indentation and
    // trailing spaces stay as typed.
    QStringList kept;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty()) kept << line;
    return kept.join(QLatin1Char('\n'));
}

bool severalStatements(const QString &sql)
{
    // Holds the closing character of the quoted part being scanned, or is null outside quotes. A
    // '[' waits for ']', a quote waits for the same quote.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar(); // a doubled quote reopens at once
        } else if (c == '\'' || c == '"' || c == '[') {
            quote = c == '[' ? QChar(']') : c;
        } else if (c == ';' && !sql.mid(i + 1).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QString dataAccessCode()
{
    // The environment variable wins over the ini file. A value made only of blanks is not empty
    // before trimming, so it yields an empty code, which accessCodeAccepted always refuses.
    const QByteArray env = qgetenv("SLTRADES_DATA_ACCESS_CODE");
    if (!env.isEmpty()) return QString::fromUtf8(env).trimmed();
    QSettings s(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
    const QString set = s.value(QStringLiteral("admin/dataAccessCode")).toString().trimmed();
    return set.isEmpty() ? kDefaultDataAccessCode : set;
}

bool accessCodeAccepted(const QString &typed)
{
    const QString code = dataAccessCode();
    // An empty code never matches, even an empty answer, so a blank setting cannot open the
    // window.
    return !code.isEmpty() && sameText(typed.trimmed(), code);
}

QString backupBeforeChange(Database &db, const QString &baseName)
{
    const QString folder = programFolder() + QStringLiteral("BAK/");
    // Failing to make the folder throws before any copy is tried, so the caller's change never
    // starts.
    if (!makePrivateFolder(folder))
        throw FileOpenError(QStringLiteral("无法建立备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = db.isServer() ? QStringLiteral(".dump") : QStringLiteral(".mdb");
    QString file = folder + baseName + '-' + stamp + suffix;
    // Copies made within the same second get "-2", "-3" and so on before the suffix, so an earlier
    // copy is never overwritten. For example, base-<stamp>.mdb already existing leads to
    // base-<stamp>-2.mdb.
    for (int n = 2; QFileInfo::exists(file); ++n) file = folder + baseName + '-' + stamp + '-' + QString::number(n) + suffix;
    // Pruning happens only after the export returns. An export that throws leaves every older copy
    // in place.
    db.exportCopy(file);
    pruneChangeCopies(folder, baseName, keptChangeCopies());
    return file;
}

int keptChangeCopies()
{
    QSettings s(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
    bool ok = false;
    const int n = s.value(QStringLiteral("admin/keptChangeCopies")).toInt(&ok);
    // A missing or non-numeric setting gives 10; zero or a negative number is raised to 1, so the
    // copy just written is always kept.
    return ok ? qMax(1, n) : 10;
}

int pruneChangeCopies(const QString &folder, const QString &baseName, int keep)
{
    // Only names this routine writes: base-yyyyMMdd-HHmmss[-n].mdb|.dump.
    const QRegularExpression own(QStringLiteral("^%1-\\d{8}-\\d{6}(-\\d+)?\\.(mdb|dump)$")
                                     .arg(QRegularExpression::escape(baseName)));
    // Only files whose names match the pattern are counted. Other files in the folder, and copies
    // of other base names, are never removed.
    QFileInfoList copies;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        if (own.match(f.fileName()).hasMatch()) copies << f;
    // Newest first: the name holds the time, the suffix number the order
    // within one second.
    std::sort(copies.begin(), copies.end(), [](const QFileInfo &a, const QFileInfo &b) {
        // Ordered by modification time, newest first; files with the same time fall back to
        // descending file name.
        if (a.lastModified() != b.lastModified()) return a.lastModified() > b.lastModified();
        return a.fileName() > b.fileName();
    });
    int removed = 0;
    // Everything from position keep onward is removed. When there are keep copies or fewer,
    // nothing is removed. Files that cannot be deleted are skipped and not counted.
    for (qsizetype i = keep; i < copies.size(); ++i)
        if (QFile::remove(copies[i].absoluteFilePath())) ++removed;
    return removed;
}

QStringList copyableTables(Database &db)
{
    QStringList names;
    // The result follows the schema's order, not the database's. Tables the program does not know
    // are never offered.
    for (const TableDef &t : schemaTables())
        if (db.hasTable(t.name)) names << t.name;
    return names;
}

QString tableRefusal(Database &db, const QString &name)
{
    // Checks run in order: empty, then not a plain name, then not in db. The first failing check
    // gives the message, always about the trimmed name.
    if (name.trimmed().isEmpty()) return QStringLiteral("请选择数据表。");
    if (!plainName(name.trimmed())) return QStringLiteral("数据表名“%1”不正确。").arg(name.trimmed());
    if (!db.hasTable(name.trimmed())) return QStringLiteral("数据库中没有数据表“%1”。").arg(name.trimmed());
    return {};
}

int copyTableRows(Database &source, const QString &sourceTable, Database &target, const QString &targetTable)
{
    // Both tables are checked before anything is read, so a bad target is refused without querying
    // the source.
    for (auto [db, name] : {std::pair{&source, sourceTable}, std::pair{&target, targetTable}})
        if (const QString why = tableRefusal(*db, name); !why.isEmpty()) throw DbError(why);
    const QString from = sourceTable.trimmed(), to = targetTable.trimmed();
    // Copying a table onto itself in the same database is refused, ignoring case. Across two
    // databases the same name is allowed.
    if (&source == &target && from.compare(to, Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("源表与目标表是同一个表。"));

    const QStringList sourceColumns = source.tableColumns(from);
    QStringList columns;
    // Columns keep the target's order and the target's spelling; the source is queried with that
    // spelling, which is why the match ignores case.
    for (const QString &c : target.tableColumns(to))
        for (const QString &s : sourceColumns)
            if (plainName(c) && c.compare(s, Qt::CaseInsensitive) == 0) columns << c;
    if (columns.isEmpty()) throw DbError(QStringLiteral("源表“%1”与目标表“%2”没有同名字段。").arg(from, to));

    // The names come from the databases' own column lists and are plain
    // names; the values go in as parameters.
    const ResultSet rows = source.query(QStringLiteral("SELECT %1 from %2").arg(columns.join(QStringLiteral(", ")), from));
    QStringList placeholders;
    // Placeholders are numbered by column position, so :c0 in the insert takes value 0 of each
    // selected row.
    for (int i = 0; i < columns.size(); ++i) placeholders << QStringLiteral(":c%1").arg(i);
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(to, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    // Rows are inserted inside one transaction. An exec that throws leaves the loop before commit,
    // so none of the rows go in; an empty source commits with 0 rows.
    Transaction tx(target);
    for (const auto &row : rows.rows) {
        Params p;
        for (int i = 0; i < columns.size(); ++i) p.insert(QStringLiteral("c%1").arg(i), row.value(i));
        target.exec(insert, p);
    }
    tx.commit();
    return int(rows.rows.size());
}

int copySourceTableRows(TableSource &source, const QString &sourceTable, Database &target, const QString &targetTable,
                        QString *notes)
{
    // Only the target goes through tableRefusal. The source table name must appear exactly in
    // source.tables(), with the same case.
    if (const QString why = tableRefusal(target, targetTable); !why.isEmpty()) throw DbError(why);
    const QString to = targetTable.trimmed();
    if (!source.tables().contains(sourceTable)) throw DbError(QStringLiteral("源文件中没有数据表“%1”。").arg(sourceTable));
    const QList<SourceColumn> sourceColumns = source.columns(sourceTable);
    // name is the target column; type and width come from the target schema, and at is the
    // position of the value in each source row.
    struct Pick { QString name; ColumnType type; int width; int at; };
    QList<Pick> picks;
    QStringList binary;
    for (const QString &c : target.tableColumns(to)) {
        if (!plainName(c)) continue;
        for (int i = 0; i < sourceColumns.size(); ++i) {
            if (c.compare(sourceColumns[i].name, Qt::CaseInsensitive) != 0) continue;
            // OLE and binary source columns are never copied; their names are kept only for the
            // notes.
            if (sourceColumns[i].type == SourceType::Ole || sourceColumns[i].type == SourceType::Binary) {
                binary << sourceColumns[i].name;
                continue;
            }
            const ColumnDef *def = schemaColumn(to, c);
            // A column the schema does not describe is treated as text of width 0.
            picks << Pick{c, def ? def->type : ColumnType::Text, def ? def->width : 0, i};
        }
    }
    if (picks.isEmpty()) throw DbError(QStringLiteral("源表“%1”与目标表“%2”没有同名字段。").arg(sourceTable, to));

    // A row code the file does not carry is drawn for each row, as a new
    // row gets it; the codes are unique.
    const TableDef *def = schemaTable(to);
    const ColumnDef *key = def ? def->keyColumn() : nullptr;
    // Codes are drawn only when the target's key column is a code column and no copied column
    // already fills it.
    const bool drawCodes = key && key->code
                           && std::none_of(picks.begin(), picks.end(), [&](const Pick &p) { return p.name.compare(key->name, Qt::CaseInsensitive) == 0; });

    QStringList names, holders;
    for (int i = 0; i < picks.size(); ++i) {
        names << picks[i].name;
        holders << QStringLiteral(":c%1").arg(i);
    }
    if (drawCodes) {
        names << key->name;
        holders << QStringLiteral(":code");
    }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(to, names.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")));
    int rows = 0, cutCount = 0, adjustedCount = 0;
    Transaction tx(target);
    // The first code is read after the transaction opens, and later rows add 1 each. Codes are
    // zero-padded to the key width, so width 4 and next code 7 give "0007".
    qint64 nextCode = drawCodes ? numbering::nextRowCode(target, to, key->name, key->width).toLongLong() : 0;
    source.readRows(sourceTable, [&](const QVariantList &values) {
        Params p;
        if (drawCodes) {
            const QString code = QStringLiteral("%1").arg(nextCode++, key->width, 10, QLatin1Char('0'));
            // Once the counter outgrows the width, the whole copy stops with Error before commit.
            // With width 4, 9999 is the last code and 10000 throws.
            if (code.size() > key->width)
                throw Error(QStringLiteral("表 %1 的编号已超出最大值（%2 位），无法再新增记录").arg(to).arg(key->width));
            p.insert(QStringLiteral("code"), code);
        }
        for (int i = 0; i < picks.size(); ++i) {
            bool cut = false, adjusted = false;
            // moveInValue reports through cut and adjusted whether a text was shortened or a value
            // did not fit the type; each flag adds to its count for the notes.
            p.insert(QStringLiteral("c%1").arg(i), moveInValue(picks[i].type, picks[i].width, values.value(picks[i].at), &cut, &adjusted));
            cutCount += cut;
            adjustedCount += adjusted;
        }
        target.exec(insert, p);
        ++rows;
    });
    tx.commit();
    if (notes) {
        QStringList n;
        // names.mid(0, picks.size()) lists only the copied columns, leaving out the drawn key
        // appended after them.
        n << QStringLiteral("按同名字段复制: %1").arg(names.mid(0, picks.size()).join(QStringLiteral(", ")));
        if (drawCodes) n << QStringLiteral("%1 为新编号").arg(key->name);
        if (cutCount) n << QStringLiteral("%1 个文字超长已截短").arg(cutCount);
        if (adjustedCount) n << QStringLiteral("%1 个值类型不符已存为空").arg(adjustedCount);
        if (!binary.isEmpty()) n << QStringLiteral("OLE/二进制字段未复制: %1").arg(binary.join(QStringLiteral(", ")));
        *notes = n.join(QStringLiteral("；"));
    }
    return rows;
}

} // namespace sl::admin
