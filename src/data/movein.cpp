/*
 * Brings an old office database, read through TableSource, into this program's schema inside one
 * transaction on the target. Tables and columns are matched by name without regard to case. OLE,
 * binary and unknown columns are reported rather than copied. Each value goes through moveInValue
 * and rows go in as multi-row INSERTs. Rows that repeat a key are held back and renumbered after
 * the rest of their table. Once all tables are in, seed rows are ensured, nextno is moved past the
 * imported document numbers, and old passwords are hashed. Samples without a picture are then
 * listed and the transaction committed. MoveInReport::lines turns the counts into the printed
 * summary.
 */
#include "movein.h"

#include "appconfig.h"
#include "errors.h"
#include "formats.h"
#include "migrate.h"
#include "password.h"
#include "schema.h"
#include "seed.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace sl {

namespace {

// Tables whose rows are the office's own work: a target holding any of them
// is not overwritten without being asked to.
const char *const kWorkTables[] = {"product", "bjlist", "bjdetail", "planlist", "plandetail", "outlist",
                                    "outdetail", "cproduct", "customer", "provider", "employee"};
// Tables whose intno values are drawn from nextno; continueNumbering moves their counters on.
const char *const kDocumentTables[] = {"bjlist", "planlist", "outlist"};

// One source column mapped onto a schema column of the target.
struct Target {
    QString name;       // ours
    ColumnType type;
    // Text length limit; zero or less means none.
    int width;
    int source;         // index in the file's row
};

qint64 count(Database &db, const QString &table)
{
    return db.queryNative(QStringLiteral("SELECT count(*) FROM %1").arg(table)).rows.value(0).value(0).toLongLong();
}

// Counts each shortened or adjusted value once on the table's report.
QVariant converted(const Target &t, const QVariant &v, MoveInTable *r)
{
    bool cut = false, adjusted = false;
    const QVariant out = moveInValue(t.type, t.width, v, &cut, &adjusted);
    if (cut) ++r->cut;
    if (adjusted) ++r->adjusted;
    return out;
}


// Numbers drawn from nextno go on after the highest number the file's
// documents carry: yymm + a six-digit sequence (orders keep the day in
// digits five and six, their sequence is the last four).
void continueNumbering(Database &db, MoveInReport *report)
{
    // For each document table, finds the highest number already used and makes sure nextno hands
    // out a higher one.
    for (const char *table : kDocumentTables) {
        const QString t = QLatin1String(table);
        const bool order = t == QLatin1String("planlist");
        qint64 best = -1; // yymm * 1e6 + sequence
        for (const auto &row : db.query(QStringLiteral("SELECT intno from %1").arg(t)).rows) {
            const QString no = row.value(0).toString().trimmed();
            // Only 10-character numbers count. "2403000125" gives 2403 * 1e6 + 125. For planlist,
            // "2403150042" takes only its last four digits, giving 2403000042.
            if (no.size() != 10) continue;
            bool okMonth = false, okSeq = false;
            const qint64 yymm = no.left(4).toLongLong(&okMonth);
            const qint64 seq = (order ? no.right(4) : no.right(6)).toLongLong(&okSeq);
            if (okMonth && okSeq) best = std::max(best, yymm * 1000000 + seq);
        }
        // A table without a single usable number leaves its counter untouched.
        if (best < 0) continue;
        const ResultSet stored = db.query(QStringLiteral("SELECT intno from nextno where tablename=:p1"), {{"p1", t}});
        const QString now = stored.rows.value(0).value(0).toString().trimmed();
        bool ok = false;
        // A stored value that is not ten digits counts as absent and is replaced.
        const qint64 current = now.size() == 10 ? now.toLongLong(&ok) : -1;
        const qint64 wanted = best + 1;
        // The counter is only moved forward, never back.
        if (ok && current >= wanted) continue;
        // Zero-padded to ten digits, so 2403000043 is written as "2403000043".
        const QString next = QStringLiteral("%1").arg(wanted, 10, 10, QLatin1Char('0'));
        if (stored.rows.isEmpty())
            db.exec(QStringLiteral("insert into nextno (tablename, intno) values (:p1, :p2)"), {{"p1", t}, {"p2", next}});
        else
            db.exec(QStringLiteral("update nextno set intno=:p2 where tablename=:p1"), {{"p1", t}, {"p2", next}});
        report->numbering << QStringLiteral("nextno.%1: %2 → %3").arg(t, now.isEmpty() ? QStringLiteral("(无)") : now, next);
    }
}

// Records a renumbering in apperror, with fixed caption and title, the change text and the local
// time, inside the import's transaction.
void logChange(Database &db, const QString &what)
{
    db.exec(QStringLiteral("insert into apperror (capt, titl, name, rq) values (:p1, :p2, :p3, :p4)"),
            {{"p1", QStringLiteral("导入旧数据库")}, {"p2", QStringLiteral("重复编号已改号")}, {"p3", what},
             {"p4", QDateTime::currentDateTime()}});
}

// Old passwords become hashes; those that cannot be decoded are cleared so
// that nobody logs in with them until the administrator sets new ones
// (operator 999 gets the preset password, as in a new office).
void rehashPasswords(Database &db, const MoveInOptions &o, MoveInReport *report)
{
    const ResultSet ops = db.query(QStringLiteral("SELECT bh, pw from opcrl order by bh"));
    QList<int> shifts;
    // With a known operator and password, the per-position shifts are worked out from that
    // operator's stored code and then used for everyone. If bh appears twice, the last row wins.
    if (!o.knownOperator.trimmed().isEmpty()) {
        QString encoded;
        bool found = false;
        for (const auto &row : ops.rows)
            if (row.value(0).toString().trimmed() == o.knownOperator.trimmed()) {
                encoded = row.value(1).toString();
                found = true;
            }
        // Both refusals come before any password is written; inside moveIn they also abort the
        // whole import before its commit.
        if (!found) throw Error(QStringLiteral("旧数据库中没有操作员 %1").arg(o.knownOperator.trimmed()));
        shifts = oldPasswordShifts(encoded.trimmed(), o.knownPassword.trimmed());
        if (shifts.isEmpty())
            throw Error(QStringLiteral("操作员 %1 的密码与旧数据库中的记录不符,数据库未改动。").arg(o.knownOperator.trimmed()));
    }
    // Without a known operator, shifts is empty, so every decode fails. Every old password is then
    // cleared, except operator 999, which gets the preset.
    for (const auto &row : ops.rows) {
        const QString bh = row.value(0).toString().trimmed();
        const QString stored = row.value(1).toString().trimmed();
        // Values that are already hashes are skipped, so a second run does not hash a hash.
        if (isPasswordHash(stored)) continue;
        QString plain;
        QString replacement;
        if (decodeOldPassword(stored, shifts, &plain)) {
            replacement = hashPassword(plain);
            ++report->passwordsHashed;
        } else if (bh == QLatin1String("999")) {
            replacement = hashPassword(presetAdminPassword());
            report->adminPreset = true;
        } else {
            report->passwordsReset << bh;
        }
        // A cleared password is written as an empty string. The WHERE uses bh as read, untrimmed.
        db.exec(QStringLiteral("update opcrl set pw=:p1 where bh=:p2"), {{"p1", replacement}, {"p2", row.value(0)}});
    }
}

} // namespace

QVariant moveInValue(ColumnType type, int width, const QVariant &v, bool *cut, bool *adjusted)
{
    QVariant out;
    // Text columns always get a string and never NULL; every other type goes through schemaValue
    // after dates and bools are handled.
    if (type == ColumnType::Text || type == ColumnType::Memo) {
        // The program never stores an empty text as NULL; searches and the
        // blank-line rules compare with ''.
        QString s;
        if (!v.isValid() || v.isNull()) s = QString();
        else if (v.typeId() == QMetaType::QDateTime) s = storageDateTime(v.toDateTime());
        else if (v.typeId() == QMetaType::Bool) s = v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else if (v.typeId() == QMetaType::Double) s = QString::number(v.toDouble(), 'g', 15);
        else s = v.toString();
        // Only Text is shortened, never Memo: with width 10, a 12-character value keeps its first
        // 10 characters and sets *cut.
        if (type == ColumnType::Text && width > 0 && s.size() > width) {
            s.truncate(width);
            *cut = true;
        }
        return s.isNull() ? QStringLiteral("") : s;
    }
    // An invalid QDateTime becomes NULL without setting *adjusted.
    if (type == ColumnType::DateTime && v.typeId() == QMetaType::QDateTime)
        out = v.toDateTime().isValid() ? QVariant(storageDateTime(v.toDateTime())) : QVariant();
    else if (v.typeId() == QMetaType::Bool)
        out = schemaValue(type, qint64(v.toBool() ? 1 : 0), adjusted);
    else
        out = schemaValue(type, v, adjusted);
    return out;
}


// The old form stores each character twice, raised by an amount that depends on its position. From
// a known pair, the amount for each position is recovered: plain "ab" with encoded "ddff" gives
// shifts 3 and 4.
QList<int> oldPasswordShifts(const QString &encoded, const QString &plain)
{
    // An empty list means the pair does not fit, which rehashPasswords treats as a wrong password.
    if (plain.isEmpty() || encoded.size() != 2 * plain.size()) return {};
    QList<int> shifts;
    for (int i = 0; i < plain.size(); ++i) {
        if (encoded[2 * i] != encoded[2 * i + 1]) return {};
        shifts << int(encoded[2 * i].unicode()) - int(plain[i].unicode());
    }
    return shifts;
}

bool decodeOldPassword(const QString &encoded, const QList<int> &shifts, QString *plain)
{
    // Only passwords no longer than the known one can be decoded, because later positions have no
    // shift.
    if (encoded.isEmpty() || encoded.size() % 2 != 0 || encoded.size() / 2 > shifts.size()) return false;
    QString out;
    for (int i = 0; i < encoded.size() / 2; ++i) {
        if (encoded[2 * i] != encoded[2 * i + 1]) return false;
        const int c = int(encoded[2 * i].unicode()) - shifts[i];
        // A result below 0x20 or above 0xFFFD makes the whole decode fail, so no control character
        // ends up in a hashed password.
        if (c < 0x20 || c > 0xFFFD) return false;
        out += QChar(char16_t(c));
    }
    *plain = out;
    return true;
}

QStringList MoveInReport::lines() const
{
    QStringList out;
    // A negative field width pads on the right, so table names line up left; positive widths
    // right-align the counts.
    out << QStringLiteral("%1  %2  %3  %4  %5").arg(QStringLiteral("数据表"), -12).arg(QStringLiteral("读入"), 8)
               .arg(QStringLiteral("写入"), 8).arg(QStringLiteral("跳过"), 6).arg(QStringLiteral("说明"));
    for (const MoveInTable &t : tables) {
        QStringList notes;
        if (t.sourceTable != t.table) notes << QStringLiteral("源表名 %1").arg(t.sourceTable);
        if (t.replaced) notes << QStringLiteral("替换了原有 %1 行").arg(t.replaced);
        if (t.cut) notes << QStringLiteral("%1 个文字超长已截短").arg(t.cut);
        if (t.adjusted) notes << QStringLiteral("%1 个值类型不符已存为空").arg(t.adjusted);
        if (!t.binaryColumns.isEmpty())
            notes << QStringLiteral("OLE/二进制字段未复制: %1").arg(t.binaryColumns.join(QStringLiteral(", ")));
        if (!t.unknownColumns.isEmpty())
            notes << QStringLiteral("未知字段: %1").arg(t.unknownColumns.join(QStringLiteral(", ")));
        out << QStringLiteral("%1  %2  %3  %4  %5").arg(t.table, -12).arg(t.read, 8).arg(t.written, 8)
                   .arg(t.skipped.size(), 6).arg(notes.join(QStringLiteral("；")));
        for (const QString &s : t.skipped) out << QStringLiteral("    跳过: %1").arg(s);
    }
    if (!unknownTables.isEmpty())
        out << QStringLiteral("未知的数据表(未导入): %1").arg(unknownTables.join(QStringLiteral(", ")));
    for (const QString &r : renumbered) out << QStringLiteral("重复编号已改号: %1").arg(r);
    for (const QString &n : numbering) out << QStringLiteral("单据编号接续: %1").arg(n);
    for (const QString &s : seedRows) out << QStringLiteral("补充基础记录: %1").arg(s);
    out << QStringLiteral("操作员密码: %1 个已解码并以散列保存").arg(passwordsHashed);
    if (adminPreset) out << QStringLiteral("操作员 999 的密码无法解码,已设为预设密码,请登录后立即更改。");
    if (!passwordsReset.isEmpty())
        out << QStringLiteral("以下操作员的密码无法解码,已清除,须由系统管理员在操作员管理中重设: %1")
                   .arg(passwordsReset.join(QStringLiteral(", ")));
    if (!samplesWithoutPicture.isEmpty()) {
        // At most 50 sample codes are shown, followed by an ellipsis when there are more.
        QStringList shown = samplesWithoutPicture.mid(0, 50);
        out << QStringLiteral("没有图片的样品 %1 个: %2%3").arg(samplesWithoutPicture.size())
                   .arg(shown.join(QStringLiteral(", ")), samplesWithoutPicture.size() > 50 ? QStringLiteral(" …") : QString());
    }
    // Seconds with one decimal: 12345 ms prints as 12.3.
    out << QStringLiteral("用时 %1 秒").arg(double(milliseconds) / 1000.0, 0, 'f', 1);
    return out;
}

MoveInReport moveIn(Database &target, TableSource &source, const MoveInOptions &o)
{
    QElapsedTimer clock;
    clock.start();
    auto say = [&](const QString &line) { if (o.progress) o.progress(line); };
    MoveInReport report;

    // Our tables the file holds, matched by name regardless of case.
    QList<std::pair<const TableDef *, QString>> pairs;
    // A file table that is not in the schema, or that the target lacks, is listed and not
    // imported.
    for (const QString &name : source.tables()) {
        const TableDef *def = schemaTable(name);
        if (def && target.hasTable(def->name)) pairs << std::pair{def, name};
        else report.unknownTables << name;
    }
    // Nothing is started when no table matches.
    if (pairs.isEmpty())
        throw Error(QStringLiteral("文件中没有本系统的数据表(%1),数据库未改动。")
                        .arg(report.unknownTables.join(QStringLiteral(", "))));

    Transaction tx(target);
    // Without --replace, only rows in the work tables refuse the import. Other tables, such as
    // opcrl or nextno, are replaced table by table further on.
    if (!o.replace) {
        QStringList occupied;
        for (const char *t : kWorkTables)
            if (target.hasTable(QLatin1String(t)))
                if (const qint64 n = count(target, QLatin1String(t))) occupied << QStringLiteral("%1(%2 行)").arg(QLatin1String(t)).arg(n);
        if (!occupied.isEmpty())
            throw Error(QStringLiteral("目标数据库已有数据: %1\n数据库未改动。要用旧数据库的内容替换它们,请加 --replace。")
                            .arg(occupied.join(QStringLiteral("、"))));
    }

    for (const auto &[def, sourceName] : pairs) {
        MoveInTable r;
        r.table = def->name;
        r.sourceTable = sourceName;
        say(QStringLiteral("%1 …").arg(def->name));
        const QList<SourceColumn> cols = source.columns(sourceName);
        const QStringList present = target.tableColumns(def->name);
        QList<Target> targets;
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnDef *c = def->column(cols[i].name);
            const bool has = c && std::any_of(present.begin(), present.end(), [&](const QString &p) {
                return p.compare(c->name, Qt::CaseInsensitive) == 0;
            });
            // The binary check comes first, so an OLE column named like a schema column is still
            // not copied.
            if (cols[i].type == SourceType::Ole || cols[i].type == SourceType::Binary) {
                r.binaryColumns << cols[i].name;
                continue;
            }
            if (!has) {
                r.unknownColumns << cols[i].name;
                continue;
            }
            targets << Target{c->name, c->type, c->width, i};
        }
        // A table without any usable column is skipped before its DELETE, so the target keeps its
        // rows.
        if (targets.isEmpty()) {
            r.skipped << QStringLiteral("与本系统的数据表没有同名字段,整表未导入");
            report.tables << r;
            continue;
        }
        // Rows already there are counted for the report and then removed.
        r.replaced = count(target, def->name);
        if (r.replaced) target.execNative(QStringLiteral("DELETE FROM %1").arg(def->name));

        const ColumnDef *key = def->keyColumn();
        int keyAt = -1;
        // Duplicates are checked only on a key that is not an AutoNumber. Keys compare as
        // converted text, so "001" and "1" differ.
        if (key && key->type != ColumnType::AutoNumber)
            for (int i = 0; i < targets.size(); ++i)
                if (targets[i].name == key->name) keyAt = i;
        QSet<QString> keys;
        QList<QVariantList> repeated; // rows whose key an earlier row has

        QStringList names;
        for (const Target &t : targets) names << t.name;
        // Several rows per statement; the file takes at most 999 parameters.
        const int perInsert = qMax(1, qMin(200, 900 / int(targets.size())));
        QHash<int, QString> statements;
        QList<QVariantList> pending;
        auto flush = [&]() {
            if (pending.isEmpty()) return;
            // SQL is cached by batch size, as in the migration copy.
            QString &sql = statements[int(pending.size())];
            if (sql.isEmpty()) {
                QStringList tuples;
                for (int rr = 0; rr < pending.size(); ++rr) {
                    QStringList holders;
                    for (int c = 0; c < targets.size(); ++c) holders << QStringLiteral(":v%1_%2").arg(rr).arg(c);
                    tuples << '(' + holders.join(',') + ')';
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(def->name, names.join(','), tuples.join(','));
            }
            Params p;
            for (int rr = 0; rr < pending.size(); ++rr)
                for (int c = 0; c < targets.size(); ++c) p.insert(QStringLiteral("v%1_%2").arg(rr).arg(c), pending[rr][c]);
            target.execNative(sql, p);
            r.written += pending.size();
            pending.clear();
        };
        source.readRows(sourceName, [&](const QVariantList &values) {
            ++r.read;
            QVariantList row;
            row.reserve(targets.size());
            // A source row shorter than the mapping yields an invalid value, which becomes "" in
            // text columns and NULL elsewhere.
            for (const Target &t : targets) row << converted(t, values.value(t.source), &r);
            if (keyAt >= 0) {
                const QString k = row[keyAt].toString();
                if (keys.contains(k)) {
                    // Repeats wait until the whole table is read, so every key the file holds is
                    // known before new codes are chosen.
                    repeated << row;
                    return;
                }
                keys.insert(k);
            }
            pending << row;
            if (pending.size() >= perInsert) flush();
            if (r.read % 20000 == 0) say(QStringLiteral("%1 已读入 %2 行").arg(def->name).arg(r.read));
        });
        // Sends the last, shorter batch.
        flush();

        // Rows that repeat a key get the next free code, as the upgrade
        // does with an old file; what has no code scheme is left out.
        for (QVariantList row : repeated) {
            const QString old = row[keyAt].toString();
            QString replacement;
            // The next code is the highest in the target plus one, padded to the key width:
            // "000123" gives "000124". Codes of equal width sort as text in number order. An empty
            // table, or a top code that is not a number, gives 1.
            if (key->code) {
                replacement = QStringLiteral("%1").arg(
                    target.query(QStringLiteral("SELECT TOP 1 %1 FROM %2 ORDER BY %1 DESC").arg(key->name, def->name))
                            .rows.value(0).value(0).toString().toLongLong() + 1,
                    key->width, 10, QLatin1Char('0'));
            } else if (def->name == QLatin1String("opcrl")) {
                // opcrl takes the first number from 100 to 899 that no read key uses.
                for (int n = 100; n < 900 && replacement.isEmpty(); ++n)
                    if (!keys.contains(QString::number(n))) replacement = QString::number(n);
            }
            // A code wider than the key is refused: width 3 with "999" at the top gives "1000",
            // and the row is skipped.
            if (replacement.isEmpty() || (key->width > 0 && replacement.size() > key->width)) {
                r.skipped << QStringLiteral("%1 = %2 重复,无法改号").arg(key->name, old);
                continue;
            }
            // The new code is taken into keys so a later repeat cannot be given it.
            keys.insert(replacement);
            row[keyAt] = replacement;
            pending << row;
            // Each renumbered row is written at once, so the next query for the highest code sees
            // it.
            flush();
            const QString change = QStringLiteral("%1.%2 = %3 → %4").arg(def->name, key->name, old, replacement);
            report.renumbered << change;
            logChange(target, change);
        }
        // The server's counters go on after the copied numbers.
        if (target.isServer())
            for (const ColumnDef &c : def->columns)
                if (c.type == ColumnType::AutoNumber)
                    target.queryNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                      "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                                           .arg(def->name, c.name.toLower()));
        say(QStringLiteral("%1 读入 %2 行,写入 %3 行").arg(def->name).arg(r.read).arg(r.written));
        report.tables << r;
    }

    // Seed rows are checked after the copied rows are in place, and whatever is added is listed.
    report.seedRows = ensureSeedRows(target);
    // Numbering runs after the import so it sees the imported document numbers.
    continueNumbering(target, &report);
    // Passwords come last. A wrong known password throws here, before the commit.
    rehashPasswords(target, o, &report);
    if (o.hasPicture)
        for (const auto &row : target.query(QStringLiteral("SELECT gsbh, splbh from product order by gsbh")).rows) {
            const QString code = row.value(0).toString().trimmed();
            // Products with an empty code are not checked for a picture.
            if (!code.isEmpty() && !o.hasPicture(code, row.value(1).toString().trimmed())) report.samplesWithoutPicture << code;
        }
    tx.commit();
    // The time covers matching, copying, the follow-up steps and the commit.
    report.milliseconds = clock.elapsed();
    return report;
}

} // namespace sl
