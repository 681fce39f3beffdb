/*
 * Proposes a free company code for a new sample, derives the supplier-scheme code when the item
 * number box is left, and vets codes that will name picture files or folders. proposeSampleCode
 * starts from the numbering module's proposal and steps its sequence, asking companyCodeTaken each
 * time, until a code is free. pathRefusal first rejects control characters through isControl, then
 * path separators and a trailing dot.
 */
#include "samplecodes.h"

#include "data/database.h"

namespace sl::catalogue {

bool companyCodeTaken(Database &db, const QString &code, const QString &excludeIntno)
{
    // Only the wanted code is trimmed here; stored codes are trimmed in the loop, so stored "sl-1
    // " still matches a wanted "SL-1".
    const QString wanted = code.trimmed();
    // The index on the trimmed upper-case code finds the candidates (also
    // those stored with blanks around them or in other case); the
    // comparison decides.
    const ResultSet rs = db.query(QStringLiteral("SELECT intno, gsbh from product WHERE upper(trim(gsbh))=upper(:p1)"),
                                  {{"p1", wanted}});
    for (const QVector<QVariant> &row : rs.rows) {
        // The excluded sample is compared trimmed on both sides and skipped, so a sample never
        // collides with its own code.
        if (!excludeIntno.isEmpty() && row.value(0).toString().trimmed() == excludeIntno.trimmed()) continue;
        if (row.value(1).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

numbering::SampleCode proposeSampleCode(Database &db, const QString &prechar)
{
    const numbering::SampleCode plain = numbering::nextSampleCode(db, prechar);
    const QString prefix = prechar.trimmed();
    numbering::SampleCode code = plain;
    // The walk continues from the proposal's eight-digit sequence. For example, spbs "00000041"
    // gives value 41; if that code is taken, the next try is prefix + "000042" with spbs
    // "00000042".
    qint64 value = plain.spbs.toLongLong();
    // A bounded walk: past it the plain proposal stands and the save says
    // that the code exists.
    for (int tries = 0; tries < 1000; ++tries) {
        // No sample is excluded, because the code is meant for a sample that does not exist yet.
        if (!companyCodeTaken(db, code.gsbh)) return code;
        ++value;
        code.gsbh = prefix + QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
        code.spbs = QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
    }
    return plain;
}

std::optional<QString> codeOnItemNumberExit(bool autobj, const QString &prechar, const QString &supplierCode,
                                            const QString &itemNo)
{
    if (!autobj) return std::nullopt;
    return numbering::supplierSchemeCode(prechar, supplierCode.trimmed(), itemNo);
}

namespace {

bool isControl(QChar c)
{
    // Values below 0x20 and 0x7f are the ASCII controls; the categories add the other Unicode
    // controls and the line and paragraph separators.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control
        || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

} // namespace

QString pathRefusal(PathField field, const QString &text)
{
    const QString name = field == PathField::CompanyCode ? QStringLiteral("公司编号") : QStringLiteral("类别编号");
    const QString use = field == PathField::CompanyCode ? QStringLiteral("图片文件名") : QStringLiteral("图片文件夹名");
    const QString t = text.trimmed();
    for (QChar c : t)
        if (isControl(c))
            return QStringLiteral("%1中不能含有控制字符（如换行、制表符），%1也用作%2。").arg(name, use);
    // These run after the control test, so a text with both faults is refused for its control
    // characters. "..", "/", "\" and ":" are tested in that order, and the first one found is
    // named in the message.
    for (const char *bad : {"..", "/", "\\", ":"})
        if (t.contains(QLatin1String(bad)))
            return QStringLiteral("%1中不能含有“%2”，%1也用作%3。").arg(name, QLatin1String(bad), use);
    if (t.endsWith(QLatin1Char('.')))
        return QStringLiteral("%1不能以“.”结尾，%1也用作%2。").arg(name, use);
    return {};
}

} // namespace sl::catalogue
