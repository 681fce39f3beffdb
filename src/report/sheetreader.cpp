/*
 * Reads one sheet of an untrusted workbook. Package opens the zip and refuses too many entries,
 * encrypted parts, and parts whose stated or actual unpacked size breaks SheetLimits. readSheet
 * then goes workbook.xml (sheet name to relationship id), workbook.xml.rels (id to part path), the
 * optional sharedStrings.xml, and finally the sheet part, turning each <c> element into a typed
 * value keyed by zero-based row and column. Every XML pass stops at a DTD. Every refusal uses the
 * one kNotOurs message and leaves a result with no cells, zero rows and the error set.
 */
#include "sheetreader.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

namespace rpt {

namespace {

const QString kNotOurs = QStringLiteral("这不是本系统导出的工作簿（%1），不能导入。");

// zip_discard closes the archive without writing anything back, which suits an archive opened
// read-only.
struct ZipCloser {
    void operator()(zip_t *z) const
    {
        if (z) zip_discard(z);
    }
};
struct FileCloser {
    void operator()(zip_file_t *f) const
    {
        if (f) zip_fclose(f);
    }
};

class Package {
public:
    Package(const QString &path, const SheetLimits &limits) : m_limits(limits)
    {
        int err = 0;
        // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a malformed
        // directory fails here.
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
        if (!m_zip) {
            m_error = kNotOurs.arg(QStringLiteral("文件不是 xlsx 格式"));
            return;
        }
        // The archive stays open past the entry cap, but since ok() is now false every later read
        // returns empty.
        if (zip_get_num_entries(m_zip.get(), 0) > m_limits.mostEntries)
            m_error = kNotOurs.arg(QStringLiteral("文件里的部件太多"));
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool has(const QString &name) const { return m_zip && zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0) >= 0; }

    // The unpacked bytes of a part; empty with error() set when refused.
    QByteArray read(const QString &name)
    {
        // After the first error every read is refused, and that first message is the one kept.
        if (!ok()) return {};
        const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
        if (index < 0) {
            m_error = kNotOurs.arg(QStringLiteral("缺少 %1").arg(name));
            return {};
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) != 0) {
            m_error = kNotOurs.arg(QStringLiteral("%1 读不出").arg(name));
            return {};
        }
        // Encryption is only judged when the stat marks its method field as valid.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            m_error = kNotOurs.arg(QStringLiteral("文件已加密"));
            return {};
        }
        const qint64 size = qint64(st.size), packed = qint64(st.comp_size);
        // The ratio test applies only to parts over 1 MB, and a packed size of zero or less counts
        // as too large; with the default 200, a 4 MB part packed to 10 KB has a ratio of 409.6 and
        // is refused.
        if (size > m_limits.largestPart
            || (size > 1024 * 1024 && (packed <= 0 || double(size) / double(packed) > m_limits.highestRatio))) {
            m_error = kNotOurs.arg(QStringLiteral("%1 解压后过大").arg(name));
            return {};
        }
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0));
        if (!file) {
            m_error = kNotOurs.arg(QStringLiteral("%1 打不开").arg(name));
            return {};
        }
        // The sizes in the zip's directory may lie: never read past them.
        QByteArray bytes;
        // The reservation is bounded by the stated size, which was already capped by largestPart
        // above.
        bytes.reserve(qsizetype(size));
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0) {
                m_error = kNotOurs.arg(QStringLiteral("%1 已损坏").arg(name));
                return {};
            }
            if (n == 0) break;
            // Data beyond the stated size counts as too large, so an understated directory entry
            // cannot make this loop collect more than it claimed or more than largestPart.
            if (bytes.size() + n > size || bytes.size() + n > m_limits.largestPart) {
                m_error = kNotOurs.arg(QStringLiteral("%1 解压后过大").arg(name));
                return {};
            }
            bytes.append(chunk, qsizetype(n));
        }
        return bytes;
    }

private:
    SheetLimits m_limits;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    QString m_error;
};

// A reader that refuses document type declarations (and so every entity
// but the five predefined ones).
bool refusesDtd(QXmlStreamReader &xml)
{
    // raiseError puts the reader in an error state, so atEnd() becomes true, the caller's loop
    // ends and its hasError() check reports the part as invalid XML.
    if (xml.tokenType() == QXmlStreamReader::DTD) {
        xml.raiseError(QStringLiteral("DTD"));
        return true;
    }
    return false;
}

QString xmlProblem(const QXmlStreamReader &xml, const QString &part)
{
    return kNotOurs.arg(QStringLiteral("%1 不是有效的 XML").arg(part));
}

// name -> relationship id of the workbook's sheets.
QHash<QString, QString> sheetIds(const QByteArray &workbook, QString *error)
{
    QHash<QString, QString> out;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (refusesDtd(xml)) break;
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            QString id;
            // Attribute names are compared without their prefix, so a prefixed id attribute is
            // found as "id"; a sheet without one maps to an empty id.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
            // When two sheets share a name, the later one's id wins.
            out.insert(xml.attributes().value(QLatin1String("name")).toString(), id);
        }
    }
    if (xml.hasError()) *error = xmlProblem(xml, QStringLiteral("xl/workbook.xml"));
    return out;
}

QString relationshipTarget(const QByteArray &rels, const QString &id, QString *error)
{
    QXmlStreamReader xml(rels);
    QString target;
    while (!xml.atEnd()) {
        xml.readNext();
        if (refusesDtd(xml)) break;
        // When several Relationship elements carry the id, the last Target wins; no match leaves
        // the target empty.
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
            && xml.attributes().value(QLatin1String("Id")) == id)
            target = xml.attributes().value(QLatin1String("Target")).toString();
    }
    if (xml.hasError()) *error = xmlProblem(xml, QStringLiteral("xl/_rels/workbook.xml.rels"));
    return target;
}

QStringList sharedStrings(const QByteArray &bytes, QString *error)
{
    QStringList out;
    QXmlStreamReader xml(bytes);
    QString current;
    // Text under rPh elements is phonetic guidance and stays out of the string; the counter
    // records being inside one.
    int depthInPhonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (refusesDtd(xml)) break;
        if (xml.isStartElement()) {
            // A shared string is the concatenation of its t elements, so a rich-text item with
            // runs "ab" and "cd" becomes "abcd"; its index is its position among the si elements.
            if (xml.name() == QLatin1String("si")) current.clear();
            else if (xml.name() == QLatin1String("rPh")) ++depthInPhonetic;
            else if (xml.name() == QLatin1String("t") && !depthInPhonetic) current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) out << current;
            else if (xml.name() == QLatin1String("rPh")) --depthInPhonetic;
        }
    }
    if (xml.hasError()) *error = xmlProblem(xml, QStringLiteral("xl/sharedStrings.xml"));
    return out;
}

} // namespace

QString SheetCells::text(int row, int column) const
{
    const QVariant v = value(row, column);
    // Numbers print with 15 significant digits, so 3.0 gives "3" and 0.1 stays "0.1"; other values
    // become trimmed text, a bool giving "true" or "false".
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

bool cellPosition(const QString &ref, int *row, int *column)
{
    int c = 0, i = 0;
    // Only ASCII capitals count, each a base-26 digit with A = 1: "AB" gives 1 * 26 + 2 = 28,
    // column 27 from zero.
    while (i < ref.size() && ref[i].isUpper() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
        // Checking inside the loop refuses columns above 16384 and keeps c from overflowing on a
        // long run of letters.
        if (c > 16384) return false;
        ++i;
    }
    // At least one letter and something after the letters are required; "A" alone and "12" are
    // refused.
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // toInt accepts a leading sign, so signs are refused explicitly; otherwise "A+1" would parse
    // as row 1.
    if (!ok || r < 1 || r > 1048576 || ref[i] == QLatin1Char('+') || ref[i] == QLatin1Char('-')) return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

SheetCells readSheet(const QString &path, const QString &sheetName, const SheetLimits &limits)
{
    SheetCells out;
    Package zip(path, limits);
    // Clearing here drops cells already collected, so a refused file never returns partial data.
    auto fail = [&](const QString &why) {
        out.cells.clear();
        out.rows = 0;
        out.error = why;
        return out;
    };
    const QByteArray workbook = zip.read(QStringLiteral("xl/workbook.xml"));
    if (!zip.ok()) return fail(zip.error());
    QString error;
    const QHash<QString, QString> sheets = sheetIds(workbook, &error);
    if (!error.isEmpty()) return fail(error);
    // The sheet name must match exactly; any other sheet in the file is never opened.
    if (!sheets.contains(sheetName)) return fail(kNotOurs.arg(QStringLiteral("没有工作表 %1").arg(sheetName)));
    const QByteArray rels = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!zip.ok()) return fail(zip.error());
    QString target = relationshipTarget(rels, sheets.value(sheetName), &error);
    if (!error.isEmpty()) return fail(error);
    // A leading '/' means a path from the package root; otherwise the target is relative to xl/,
    // so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
    // A target climbing with ".." or naming a non-XML part is refused before anything is read from
    // it.
    if (target.contains(QLatin1String("..")) || !target.endsWith(QLatin1String(".xml")))
        return fail(kNotOurs.arg(QStringLiteral("工作表位置不对")));

    QStringList strings;
    // The shared strings part is optional; without it any cell of type "s" fails the index check
    // below.
    if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
        strings = sharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml")), &error);
        if (!zip.ok()) return fail(zip.error());
        if (!error.isEmpty()) return fail(error);
    }
    const QByteArray sheet = zip.read(target);
    if (!zip.ok()) return fail(zip.error());

    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (refusesDtd(xml)) break;
        // Every c element must carry a parsable r attribute; one bad reference refuses the whole
        // file.
        if (!xml.isStartElement() || xml.name() != QLatin1String("c")) continue;
        const QXmlStreamAttributes a = xml.attributes();
        int row = 0, column = 0;
        if (!cellPosition(a.value(QLatin1String("r")).toString(), &row, &column))
            return fail(kNotOurs.arg(QStringLiteral("单元格位置不对")));
        const QString type = a.value(QLatin1String("t")).toString();
        QString raw;
        bool hasValue = false;
        // The cell's value: <v>, or the text of an inline string.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("v")) {
                raw = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                raw += xml.readElementText();
                hasValue = true;
            }
        }
        // A cell with neither a v element nor inline text is treated as empty and left out.
        if (!hasValue) continue;
        QVariant v;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = raw.toInt(&ok);
            // A shared-string index outside the list, or one that is not an integer, refuses the
            // file.
            if (!ok || i < 0 || i >= strings.size()) return fail(kNotOurs.arg(QStringLiteral("共享字符串不对")));
            v = strings[i];
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            v = raw;
        } else if (type == QLatin1String("b")) {
            // Only "1" is true; any other boolean text reads as false.
            v = raw.trimmed() == QLatin1String("1");
        } else if (type == QLatin1String("e")) {
            // Error cells are skipped as if they were empty.
            continue;
        } else {
            // Any other type, including a cell with no t attribute, must hold a number, or the
            // file is refused.
            bool ok = false;
            const double d = raw.trimmed().toDouble(&ok);
            if (!ok) return fail(kNotOurs.arg(QStringLiteral("数值不对")));
            v = d;
        }
        out.cells.insert({row, column}, v);
        // rows grows only with cells that hold a value: a value in row index 4 makes rows at least
        // 5, and trailing empty rows never count.
        out.rows = qMax(out.rows, row + 1);
    }
    // A DTD or malformed XML in the sheet ends here, discarding the cells read so far.
    if (xml.hasError()) return fail(xmlProblem(xml, target));
    return out;
}

} // namespace rpt
