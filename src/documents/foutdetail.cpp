/*
 * Shows a posted shipment read-only apart from four header boxes and four line columns, and wires
 * its toolbar to reversal, voiding, prints, labels, copying and the load plan. Most actions first
 * post any line being edited, so the database calls that follow, keyed by the session's
 * curoutintno, see what was typed. Reversal and voiding ask the operator's password and a
 * confirmation, and voiding is refused until the shipment has been reversed. On success both close
 * the lines and then the window.
 */
#include "foutdetail.h"

#include "loading/frloadplan.h"
#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "labels/labelbutton.h"
#include "labels/labelprint.h"
#include "outdetail.h"
#include "settlement.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/messageservice.h"

#include <QGroupBox>
#include <QTimer>
#include <QLineEdit>
#include <QToolButton>

namespace sl::documents {

namespace {

// The shipment editor's header boxes; only the currency, rate, remark and
// employee take typing, and only "转抄" reads what was typed.
const QVector<HeaderBoxDef> kHeaderBoxes = {
    {"Edit1", "intno", "出货单号", KeySet::Digits, false, 0, 0, 1, nullptr},
    {"Edit2", "custintno", "客户号", KeySet::Any, false, 0, 2, 1, nullptr},
    {"Edit3", "custname", "客户名", KeySet::Any, false, 1, 0, 1, nullptr},
    {"Edit4", "persondeal", "联系人", KeySet::Any, false, 1, 2, 1, nullptr},
    {"Edit18", "hbzl", "币种", KeySet::Any, false, 3, 0, 1, nullptr},
    {"Edit10", "hbhl", "汇率", KeySet::Number, false, 3, 2, 1, nullptr},
    {"Edit6", "billdate", "出货日期", KeySet::Any, false, 2, 0, 1, nullptr},
    {"Edit9", "remark", "备注", KeySet::Any, true, 4, 0, 3, nullptr},
    {"Edit16", "employee", "负责人", KeySet::Any, false, 2, 2, 1, nullptr},
};
// The header boxes that showRecord makes writable again after applying the lock, named by field.
const char *const kTypedBoxes[] = {"hbzl", "hbhl", "remark", "employee"};

} // namespace

// The base is handed the line dataset AQoutdetail and the list table and dataset.
Tfrfoutdetail::Tfrfoutdetail(QWidget *parent)
    : DocumentEditorBase(frdm->AQoutdetail, QStringLiteral("outlist"), frdm->AQoutlist, parent)
{
    setObjectName(QStringLiteral("frfoutdetail"));
    setWindowTitle(QStringLiteral("出货明细帐(已过帐)"));
    QWidget *header = headerBoxGroup(kHeaderBoxes, false);

    // A posted shipment prints as it was posted: no recompute.
    const auto print = [this](const char *name) { return [this, name] { printTemplate(QLatin1String(name), false); }; };
    DocumentEditorSetup s;
    s.lineTable = QStringLiteral("outdetail");
    s.lines = frdm->AQoutdetail;
    s.kind = DocumentKind::Shipment;
    s.callmode = callmode::Shipment;
    s.readOnly = true;
    s.lineColumns = {{"gsbh", "公司编号", 72},  {"sphh", "货号", 72},       {"spmc", "品名", 110},
                     {"spbzxh", "包装方式", 64}, {"units", "单位", 40},      {"l", "长", 34},
                     {"w", "宽", 34},           {"h", "高", 34},            {"sl_s", "数量/箱", 56},
                     {"spds", "PCS/DOZ", 60},   {"spnh", "内盒", 40},       {"ss", "箱数", 44},
                     {"sl", "数量", 56},        {"spmz", "毛重", 48},       {"spzz", "净重", 48},
                     {"sptj", "体积", 56},      {"dj", "销售价", 56},       {"amount", "金额", 64},
                     {"dj_j", "厂价", 52},      {"spmc1", "英文名", 170},   {"spbzxh1", "英文包装方式", 110}};
    // The only line cells that may be typed over in the posted shipment; ss is the one whose
    // leaving triggers cartonsTyped.
    s.postedEditableColumns = {QStringLiteral("units"), QStringLiteral("spds"), QStringLiteral("ss"),
                               QStringLiteral("dj")};
    // The pending line is posted before the load plan opens, so the plan works from the stored
    // lines.
    const auto loadPlan = [this] {
        postPendingLine();
        loading::openLoadPlan(this, loading::DocumentKind::Shipment, documentNumber());
    };
    s.tools = {
        {"ToolButtonCancel", QStringLiteral("   冲数   "), QStringLiteral("抹帐"), [this] { cancelClick(); }},
        {"ToolButtonPrintCustoms", QStringLiteral("报关单"), {}, print("outbgd")},
        {"ToolButtonPrintShipment", QStringLiteral("出货单"), {}, print("outdetail")},
        {"ToolButtonPrintPacking", QStringLiteral("装箱单"), {}, print("outzsd")},
        {"ToolButtonPrintInvoice", QStringLiteral("发货票"), {}, print("outfp")},
        {"ToolButtonPrintLabels", QStringLiteral("打印箱唛"), {}, [this] { printLabels({}); }},
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新出货单"), [this] { copyClick(); }},
        {"ToolButtonVoid", QStringLiteral("废弃"), {}, [this] { voidClick(); }},
        {"ToolButtonLoadPlan", QStringLiteral("装柜计划"), {}, loadPlan},
        {"ToolButtonReturn", QStringLiteral("退回"), {}, [this] { returnClick(); }},
    };
    s.menu = {{"ActionExport", QStringLiteral("导出到EXCEL"), [this] { exportWorkbook(); }},
              {"ActionLoadPlan", QStringLiteral("装柜计划"), loadPlan},};
    setShipmentExportAndTotals(s);
    buildDocument(s, header, QStringLiteral("出货单明细"));
    setDesignSize({800, 600});
    // Cartons typed over: once the cell is written, the quantities follow
    // and the orders are settled again.
    connect(lineGrid(), &LineGrid::columnLeft, this, [this](const QString &field) {
        if (field != QLatin1String("ss")) return;
        QTimer::singleShot(0, this, [this] { runReported([this] { cartonsTyped(); }, this); });
    });
    // The labels of a posted shipment print as it was posted: no recompute.
    lineGrid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The label button prints the lines chosen from the multi-row selection, again through
    // runReported.
    labels::setUpLabelButton(findChild<QToolButton *>(QStringLiteral("ToolButtonPrintLabels")), lineGrid(),
                             frdm->AQoutdetail, [this](const QStringList &chosen) {
                                 runReported([this, chosen] { printLabels(chosen); }, this);
                             });

    // Enter moves round the header as in the editor.
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    setEnterJump(edit("Edit1"), edit("Edit2"));
    setEnterJump(edit("Edit2"), edit("Edit3"));
    setEnterJump(edit("Edit3"), edit("Edit4"));
    setEnterJump(edit("Edit4"), edit("Edit6"));
    setEnterJump(edit("Edit6"), edit("Edit9"));
    setEnterJump(edit("Edit9"), edit("Edit1"));
}

// The number comes from the session each time, so copyClick's update of curoutintno redirects
// every later call.
QString Tfrfoutdetail::documentNumber() const { return session().curoutintno; }

// Order matters: the typed carton count is posted, the stored shipment is restated from it, and
// only then are the lines reread and the totals shown from the database.
void Tfrfoutdetail::cartonsTyped()
{
    postPendingLine();
    restatePostedShipment(*frdm->ADOCon, documentNumber());
    refreshLines();
    recompute();
}

void Tfrfoutdetail::printLabels(const QStringList &chosenLines)
{
    postPendingLine();
    labels::printShipmentLabels(*frdm->ADOCon, documentNumber(), chosenLines, this);
}

ShipmentHeader Tfrfoutdetail::headerValues() const
{
    ShipmentHeader h;
    readHeaderBoxes(h);
    // The copy is dated the day it is made.
    h.billdate = QDate();
    return h;
}

void Tfrfoutdetail::showRecord()
{
    applyLock(false);
    for (const char *typed : kTypedBoxes) setBoxReadOnly(box(QLatin1String(typed)), false);
    const QString number = documentNumber();
    const StoredShipment s = readShipment(*frdm->ADOCon, number);
    showHeaderBoxes(number, s.header);
    showTotals(s.totals);
    openLines(number);
}

// Posting the pending line first lets the stored totals include a cell just typed.
void Tfrfoutdetail::recompute()
{
    postPendingLine();
    showTotals(readShipment(*frdm->ADOCon, documentNumber()).totals);
}

bool Tfrfoutdetail::passwordConfirmed()
{
    // The password again, as for every dangerous operation; an empty
    // answer passes only when the operator has no password.
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "), QString()).trimmed();
    // Both sides are trimmed, so spaces around the typed password do not matter.
    if (answer == session().oppassword.trimmed()) return true;
    showWarning(QStringLiteral("输入操作员密码错误,请重新操作！"));
    return false;
}

void Tfrfoutdetail::cancelClick()
{
    postPendingLine();
    if (!passwordConfirmed()) return;
    if (!askOkCancel(QStringLiteral("确实要冲数该单据吗?"))) return;
    // cancelShipment answers with a refusal text or nothing. The missing-customer refusal shows as
    // a warning and every other one as a plain message; the window stays open.
    if (const auto refusal = cancelShipment(*frdm->ADOCon, documentNumber())) {
        if (*refusal == kShipmentCancelNoCustomer) showWarning(*refusal);
        else showMessage(*refusal);
        return;
    }
    lines()->close();
    close();
}

void Tfrfoutdetail::voidClick()
{
    postPendingLine();
    if (!passwordConfirmed()) return;
    // A shipment is voided only after it has been reversed: an unreversed one gets
    // kShipmentVoidNeedsCancel before any confirmation is asked.
    if (!readShipment(*frdm->ADOCon, documentNumber()).cancelled) {
        showMessage(kShipmentVoidNeedsCancel);
        return;
    }
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    // A refusal from the deletion keeps the window open with its message.
    if (const auto refusal = voidPostedShipment(*frdm->ADOCon, documentNumber())) {
        showMessage(*refusal);
        return;
    }
    lines()->close();
    close();
}

void Tfrfoutdetail::copyClick()
{
    postPendingLine();
    // The view's boxes; the export terms stay with the posted shipment.
    const ShipmentHeader h = headerValues();
    // The copy takes the view's header with a null bill date, default export terms with the view's
    // exchange rate, and today's date.
    const QString number =
        copyShipment(*frdm->ADOCon, documentNumber(), h, ShownTerms{ShipmentTerms{}, h.hbhl}, QDate::currentDate());
    // The session is pointed at the copy before copied is emitted, so whatever opens it reads the
    // new number.
    session().curoutintno = number;
    emit copied(number);
    lines()->close();
    close();
}

void Tfrfoutdetail::returnClick() { close(); }

void Tfrfoutdetail::closeDocument()
{
    Dataset *ds = lines();
    // A cell still in edit is posted before the dataset closes, so what was typed is stored rather
    // than dropped.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
    ds->close();
}

} // namespace sl::documents
