/*
 * Checks what the sample editor is about to save, in a fixed order, and stops at the first
 * problem: picture settings, path-safe code and category, supplier code, uniqueness, number boxes,
 * then dates. Each outcome is a SaveCheck naming the box that should take the focus. The
 * uniqueness questions go through SampleLookups, which DatabaseSampleLookups answers from the
 * database. An item number already in use is a question rather than a refusal; the caller runs the
 * check again with duplicateItemConfirmed set once the user agrees.
 */
#include "samplechecks.h"

#include "picturestore.h"
#include "samplecodes.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/formats.h"

namespace sl::catalogue {

bool DatabaseSampleLookups::companyCodeTaken(const QString &code, const QString &excludeIntno)
{
    return catalogue::companyCodeTaken(m_db, code, excludeIntno);
}

// Item numbers only have to be unique within one supplier. SQL narrows the rows by pvintno, then
// the numbers are compared trimmed in memory.
bool DatabaseSampleLookups::itemNumberTaken(const QString &itemNo, const QString &supplierIntno,
                                            const QString &excludeIntno)
{
    const ResultSet rs = m_db.query(QStringLiteral("SELECT intno, sphh from product WHERE (pvintno=:p2)"),
                                    {{"p2", supplierIntno.trimmed()}});
    const QString wanted = itemNo.trimmed();
    for (const QVector<QVariant> &row : rs.rows) {
        if (!excludeIntno.isEmpty() && row.value(0).toString().trimmed() == excludeIntno.trimmed()) continue;
        if (row.value(1).toString().trimmed() == wanted) return true;
    }
    return false;
}

// LIKE only narrows the rows. The trimmed, case-insensitive comparison decides, so "AB" finds "ab"
// but not "ABC".
bool DatabaseSampleLookups::supplierCodeExists(const QString &code)
{
    const ResultSet rs = m_db.query(QStringLiteral("SELECT id from provider where id like :p1"),
                                    {{"p1", QStringLiteral("%") + code.trimmed() + QStringLiteral("%")}});
    for (const QVector<QVariant> &row : rs.rows)
        if (row.value(0).toString().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

// A refusal has no caption; focus is the object name of the box to focus.
SaveCheck refused(const QString &message, const char *focus)
{
    return {SaveCheck::Kind::Refused, message, QString(), QString::fromLatin1(focus)};
}

const QString kCodeExists = QStringLiteral("该公司编号已存在,不能再录入！ ");
const QString kItemExists = QStringLiteral("该产品货号已存在,是否要保存?");

// Member pointers let one loop check every numeric box of SampleBoxes.
struct NumberBox {
    QString SampleBoxes::*text;
    const char *objectName;
    const char *label;
};

const NumberBox kNumberBoxes[] = {
    {&SampleBoxes::spzs, "Edit11", "内盒装量"},     {&SampleBoxes::spnh, "Edit12", "内盒个数"},
    {&SampleBoxes::sl_s, "Edit13", "外箱装量"},     {&SampleBoxes::l, "Edit10", "外箱规格(长)"},
    {&SampleBoxes::w, "Edit23", "外箱规格(宽)"},    {&SampleBoxes::h, "Edit24", "外箱规格(高)"},
    {&SampleBoxes::sptj, "Esptj", "体积"},          {&SampleBoxes::l1, "Edit28", "产品尺寸(长)"},
    {&SampleBoxes::w1, "Edit29", "产品尺寸(宽)"},   {&SampleBoxes::h1, "Edit30", "产品尺寸(高)"},
    {&SampleBoxes::spmz, "Edit15", "毛重"},         {&SampleBoxes::spzz, "Edit16", "净重"},
    {&SampleBoxes::dj_j, "Edit17", "出厂价"},       {&SampleBoxes::dj, "Edit18", "销售价"},
};

struct PictureBox {
    QString SampleBoxes::*text;
    const char *objectName;
    const char *label;
    int low, high;
};

const PictureBox kPictureBoxes[] = {
    {&SampleBoxes::pictureWidth, "eWidth", "宽", 1, kMaxPictureSide},
    {&SampleBoxes::pictureHeight, "eHeight", "高", 1, kMaxPictureSide},
    {&SampleBoxes::pictureQuality, "ecompress", "压比%", 30, 100},
};

bool isWholeNumber(const QString &text, int *value)
{
    const QString t = text.trimmed();
    // Nine digits at most keeps toInt below the int limit, e.g. 999999999. No sign is accepted,
    // and value is untouched when false is returned.
    if (t.isEmpty() || t.size() > 9) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *value = t.toInt();
    return true;
}

} // namespace

// For example, width "0" with a chosen picture is refused as "图片的“宽”须为 1 到 10000 之间的整数。" with
// focus on eWidth, before any database query.
SaveCheck checkSampleSave(const SampleBoxes &boxes, const SaveState &state, SampleLookups &lookups)
{
    // The picture boxes are read only to store a chosen picture.
    if (state.pictureChosen) {
        for (const PictureBox &p : kPictureBoxes) {
            int value = 0;
            if (!isWholeNumber(boxes.*p.text, &value) || value < p.low || value > p.high)
                return refused(QStringLiteral("图片的“%1”须为 %2 到 %3 之间的整数。")
                                   .arg(QString::fromUtf8(p.label))
                                   .arg(p.low)
                                   .arg(p.high),
                               p.objectName);
        }
    }

    const QString codeRefusal = pathRefusal(PathField::CompanyCode, boxes.companyCode);
    if (!codeRefusal.isEmpty()) return refused(codeRefusal, "Edit2");
    const QString categoryRefusal = pathRefusal(PathField::CategoryNumber, boxes.categoryNumber);
    if (!categoryRefusal.isEmpty()) return refused(categoryRefusal, "Edit14");
    if (boxes.supplierCode.trimmed().isEmpty())
        return refused(QStringLiteral("厂家号不能为空,请输入厂家号！"), "Edit25");

    // A new sample is compared with every sample, an existing one with the
    // others.
    const auto codeAndItem = [&](const QString &exclude) -> SaveCheck {
        if (lookups.companyCodeTaken(boxes.companyCode.trimmed(), exclude)) return refused(kCodeExists, "Edit2");
        if (!state.duplicateItemConfirmed
            && lookups.itemNumberTaken(boxes.itemNo.trimmed(), state.editpvintno, exclude))
            return {SaveCheck::Kind::Ask, kItemExists, QStringLiteral("提示！"), QStringLiteral("Edit7")};
        return {};
    };
    // A new sample is checked for code and item before the new supplier code; an existing sample
    // is checked after it.
    if (state.newSample)
        if (const SaveCheck c = codeAndItem(QString()); !c.ok()) return c;
    if (state.newSupplier && lookups.supplierCodeExists(boxes.supplierCode.trimmed()))
        return refused(QStringLiteral("新增的厂家编号已存在,不能保存！"), "Edit25");
    if (!state.newSample)
        if (const SaveCheck c = codeAndItem(state.editintno); !c.ok()) return c;

    for (const NumberBox &n : kNumberBoxes) {
        const QString text = boxes.*n.text;
        // Blank number boxes pass; only text that textToFloat rejects is refused.
        if (text.trimmed().isEmpty()) continue;
        try {
            textToFloat(text);
        } catch (const ConversionError &) {
            return refused(QStringLiteral("“%1”中的“%2”不是有效的数字。").arg(QString::fromUtf8(n.label), text.trimmed()),
                           n.objectName);
        }
    }
    // Dates are not skipped when blank, so whether a blank date passes is up to textToDate.
    for (const auto &[text, objectName] : {std::pair{boxes.spdate, "MaskEdit1"}, std::pair{boxes.xgdate, "MaskEdit2"}}) {
        try {
            textToDate(text);
        } catch (const ConversionError &) {
            return refused(text + QStringLiteral("是无效日期!"), objectName);
        }
    }
    return {};
}

} // namespace sl::catalogue
