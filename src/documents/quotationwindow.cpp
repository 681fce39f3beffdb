/*
 * Shared base of the quotation editor and the posted-quotation view, built on DocumentEditorBase
 * with the AQbjdetail lines and the bjlist header. kHeaderBoxes describes the header boxes, and
 * the constructor makes them editable only while the quotation is unposted. quotationSetup
 * supplies the grid columns, export, totals and hints for either mode. Header values move between
 * the boxes and QuotationHeader through headerValues and loadHeader. The copy actions first post
 * the pending grid line and then call the database routines in quotations.cpp.
 */
#include "quotationwindow.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "shell/messageservice.h"

#include <QGroupBox>
#include <QLineEdit>

namespace sl::documents {

namespace {

// Each entry ties a box to its bjlist column, caption, allowed keys and optional "…" button.
// trademeans and bgport are read and written separately from the other boxes in headerValues and
// loadHeader.
const QVector<HeaderBoxDef> kHeaderBoxes = {
    {"Edit1", "intno", "报价单号", KeySet::Digits, false, 0, 0, 1, nullptr},
    {"Edit2", "custintno", "客户号", KeySet::Any, false, 0, 2, 1, "ButtonCustomer"},
    {"Edit3", "custname", "客户名", KeySet::Any, true, 1, 0, 1, nullptr},
    {"Edit4", "persondeal", "联系人", KeySet::Any, true, 1, 2, 1, nullptr},
    {"Edit6", "billdate", "报价日期", KeySet::Any, false, 2, 0, 1, "ButtonDate"},
    {"Edit38", "trademeans", "报价方式", KeySet::Any, true, 2, 2, 1, nullptr},
    {"Edit39", "bgport", "发运港", KeySet::Any, true, 3, 0, 1, nullptr},
    {"Edit16", "employee", "负责人", KeySet::Any, true, 3, 2, 1, "ButtonEmployee"},
    {"Edit17", "hbzl", "币种", KeySet::Any, false, 4, 0, 1, nullptr},
    {"Edit10", "hbhl", "汇率", KeySet::Number, false, 4, 2, 1, nullptr},
    {"Edit9", "remark", "备注", KeySet::Any, true, 5, 0, 3, nullptr},
};

} // namespace

// Seven templates; printTools offers only the first four on the toolbar.
QStringList QuotationWindow::templateNames()
{
    return {QStringLiteral("bjdetail"),    QStringLiteral("bjdetail1"),   QStringLiteral("bjdetail2"),
            QStringLiteral("bjdetail3"),   QStringLiteral("bjdetail4"),   QStringLiteral("bjdetailen1"),
            QStringLiteral("bjdetailen2")};
}

QuotationWindow::QuotationWindow(bool posted, QWidget *parent)
    : DocumentEditorBase(frdm->AQbjdetail, QStringLiteral("bjlist"), frdm->AQbjlist, parent)
{
    // Passing !posted makes the header boxes editable only for an unposted quotation.
    m_headerGroup = headerBoxGroup(kHeaderBoxes, !posted);
}

DocumentEditorSetup QuotationWindow::quotationSetup(bool posted) const
{
    DocumentEditorSetup s;
    s.lineTable = QStringLiteral("bjdetail");
    s.lines = frdm->AQbjdetail;
    s.kind = DocumentKind::Quotation;
    s.callmode = callmode::Quotation;
    s.lineColumns = {{"gsbh", "公司编号", 84},  {"sphh", "货号", 75},      {"spmc", "品名", 120},
                     {"spbzxh", "包装方式", 70}, {"units", "单位", 36},     {"l", "长", 34},
                     {"w", "宽", 34},           {"h", "高", 34},           {"spnh", "内盒", 36},
                     {"sl_s", "每箱装量", 56},   {"spds", "PCS/DOZ", 56},   {"spmz", "毛重", 48},
                     {"spzz", "净重", 48},       {"sptj", "体积", 56},      {"dj_j", "厂价", 56},
                     {"dj", "单价", 60},         {"spmc1", "英文名", 140},  {"spbzxh1", "英文包装方式", 110}};
    // dj (单价) is the only column the user may edit, and editing it triggers the recompute;
    // codeFocusColumn also points the grid's focus there.
    s.editableColumns = {QStringLiteral("dj")};
    s.recomputeColumns = {QStringLiteral("dj")};
    s.codeFocusColumn = QStringLiteral("dj");
    s.gridHint = QStringLiteral("要选择样品,双击某行进入商品表");
    s.exportQuery = QStringLiteral("SELECT gsbh,sphh,spmc,spmc1,l1,w1,h1,spbzxh,spbzxh1,l,w,h,spnh,sl_s,spds,ss,sl,spmz,"
                                   "spzz,sptj,dj,amount,dj_j,remark from bjdetail WHERE (mainintno=:p1) ORDER BY intno");
    s.exportCaptions = {{"GSBH", "编号"},       {"SPHH", "货号"},     {"SPMC", "中文品名"},  {"SPMC1", "英文品名"},
                        {"DJ", "销售价"},       {"DJ_J", "厂价"},     {"SPDS", "PCS/DOZ"},   {"L1", "产品长"},
                        {"SL_S", "数量/箱"},    {"SPNH", "内盒个数"}, {"SS", "箱数"},        {"SPSL", "数量"},
                        {"AMOUNT", "金额"},     {"SPBZXH", "中文包装形式"}, {"SPBZXH1", "英文包装形式"},
                        {"REMARK", "备注"},     {"W1", "产品宽"},     {"H1", "产品高"},      {"L", "外箱长"},
                        {"W", "外箱宽"},        {"H", "外箱高"},      {"SPMZ", "毛重"},      {"SPZZ", "净重"},
                        {"SPTJ", "尺码"},       {"DWMC", "厂家"},     {"DH", "电话"}};
    // The last number is the decimals shown: 0 for cartons and quantity, 2 for weights and amount,
    // 3 for volume.
    s.totals = {{"hjss", "EditHjss", "合计箱数", 0}, {"hjsl", "EditHjsl", "合计数量", 0},
                {"hjmz", "EditHjmz", "合计毛重", 2}, {"hjzz", "EditHjzz", "合计净重", 2},
                {"hjtj", "EditHjtj", "合计体积", 3}, {"amount", "EditAmount", "金额合计", 2}};
    s.showTotals = false;
    s.readOnly = posted;
    if (!posted)
        s.statusHints = {QStringLiteral("单击“新增或删除”按钮,则可在明细表中增加或删除商品。"),
                         QStringLiteral("右击表格显示功能菜单，可到历史报价选取。")};
    return s;
}

// The lambda holds the raw name pointer. printTools passes string literals, which live for the
// whole program.
std::function<void()> QuotationWindow::printAction(const char *name, bool recomputeFirst)
{
    return [this, name, recomputeFirst] { printTemplate(QLatin1String(name), recomputeFirst); };
}

QVector<DocumentTool> QuotationWindow::printTools(bool recomputeFirst)
{
    return {{"ToolButtonPrint0", QStringLiteral("内部报价"), {}, printAction("bjdetail", recomputeFirst)},
            {"ToolButtonPrint1", QStringLiteral("客户报价1"), {}, printAction("bjdetail1", recomputeFirst)},
            {"ToolButtonPrint2", QStringLiteral("客户报价2"), {}, printAction("bjdetail2", recomputeFirst)},
            {"ToolButtonPrint3", QStringLiteral("客户报价3"), {}, printAction("bjdetail3", recomputeFirst)}};
}

// The number comes from the session, so once copyToNewQuotation sets curbjintno, the editor works
// on the new quotation.
QString QuotationWindow::documentNumber() const { return session().curbjintno; }

QuotationHeader QuotationWindow::headerValues() const
{
    QuotationHeader h;
    readHeaderBoxes(h);
    h.trademeans = boxText(QStringLiteral("trademeans"));
    h.bgport = boxText(QStringLiteral("bgport"));
    return h;
}

void QuotationWindow::loadHeader(const QString &number, const StoredQuotation &q)
{
    const QuotationHeader &h = q.header;
    showHeaderBoxes(number, h);
    setBoxText(QStringLiteral("trademeans"), h.trademeans);
    setBoxText(QStringLiteral("bgport"), h.bgport);
    showTotals(q.totals);
}

void QuotationWindow::writeCustomer(const Customer &customer)
{
    setQuotationCustomer(*frdm->ADOCon, documentNumber(), customer);
}

// Posting the pending line first puts an edited grid row in the database before copyQuotation
// reads the lines. Afterwards the session, the number box and the date box all switch to the new
// quotation.
QString QuotationWindow::copyToNewQuotation()
{
    postPendingLine();
    const QDate today = QDate::currentDate();
    const QString number = copyQuotation(*frdm->ADOCon, documentNumber(), headerValues(), today);
    session().curbjintno = number;
    setBoxText(QStringLiteral("intno"), number);
    setBoxText(QStringLiteral("billdate"), dateToText(today));
    return number;
}

QString QuotationWindow::copyToOrder()
{
    postPendingLine();
    // The editor stays on this quotation; only curplanintno changes, so the order menu can open
    // the new order.
    const QString number = copyQuotationToOrder(*frdm->ADOCon, documentNumber(), headerValues(), QDate::currentDate());
    session().curplanintno = number;
    showMessage(QStringLiteral("该报价单已转抄到订货单,请到订货单菜单打开新单."));
    return number;
}

} // namespace sl::documents
