/*
 * The shipment editor window: it lays out the header boxes, line grid, tool buttons, menu, a terms
 * tab and a history tab through the shared document-editor base, and hands every database change
 * to the shipment routines (create, recompute, post, void, copy, leave, import by order or history
 * number). The current shipment number lives in the session's curoutintno, which documentNumber
 * reads, so switching shipments (as copyClick does) means updating the session first. showRecord
 * either creates a new shipment when docflag is "T" or loads the stored one. Most actions first
 * call postPendingLine so the database routines see the line still being edited, then refresh the
 * grid and the totals. The terms tab is filled from the stored header and terms together with the
 * lines tab's unsaved boxes, and is saved back with those boxes.
 */
#include "outdetail.h"

#include "loading/frloadplan.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "labels/labelbutton.h"
#include "labels/labelprint.h"
#include "outdetail_terms.h"
#include "planlist.h"
#include "settlement.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/functions.h"
#include "shell/mainwindow.h"
#include "shell/messageservice.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace sl::documents {

namespace {

// The line table's name, shared by the editor setup and by the blank-line removal in closeDocument
// and copyClick.
const QString kLines = QStringLiteral("outdetail");

// Each entry ties a form box name to the header column it shows, its caption and the keys it
// accepts; the trailing name, where set, is the button beside the box. The column names are what
// readHeaderBoxes and showHeaderBoxes use to move values between boxes and ShipmentHeader.
const QVector<HeaderBoxDef> kHeaderBoxes = {
    {"Edit1", "intno", "出货单号", KeySet::Digits, false, 0, 0, 1, nullptr},
    {"Edit2", "custintno", "客户号", KeySet::Any, false, 0, 2, 1, "ButtonCustomer"},
    {"Edit3", "custname", "客户名", KeySet::Any, false, 1, 0, 1, nullptr},
    {"Edit4", "persondeal", "联系人", KeySet::Any, false, 1, 2, 1, nullptr},
    {"Edit18", "hbzl", "币种", KeySet::Any, false, 3, 0, 1, nullptr},
    {"Edit10", "hbhl", "汇率", KeySet::Number, false, 3, 2, 1, nullptr},
    {"Edit6", "billdate", "出货日期", KeySet::Any, false, 2, 0, 1, "ButtonDate"},
    {"Edit9", "remark", "备注", KeySet::Any, true, 4, 0, 3, nullptr},
    {"Edit16", "employee", "负责人", KeySet::Any, false, 2, 2, 1, "ButtonEmployee"},
};

} // namespace

// Kept apart from the constructor so the same export and totals setup can be applied to any
// DocumentEditorSetup that shows shipment lines.
void setShipmentExportAndTotals(DocumentEditorSetup &s)
{
    // :p1 takes the shipment number; ordering by intno keeps the workbook in the order the lines
    // were entered.
    s.exportQuery = QStringLiteral("SELECT gsbh,sphh,spmc,spmc1,spbzxh,spbzxh1,l,w,h,spnh,sl_s,spds,ss,sl,spmz,spzz,sptj,"
                                   "dj,amount,dj_j from outdetail WHERE (mainintno=:p1) ORDER BY intno");
    s.exportCaptions = {{"GSBH", "编号"},         {"SPHH", "货号"},         {"SPMC", "中文品名"},
                        {"SPMC1", "英文品名"},    {"SPBZXH", "中文包装形式"}, {"SPBZXH1", "英文包装形式"},
                        {"L", "长"},              {"W", "宽"},              {"H", "高"},
                        {"SPNH", "内盒个数"},     {"SL_S", "数量/箱"},      {"SPDS", "PCS/DOZ"},
                        {"SS", "箱数"},           {"SPMZ", "毛重"},         {"SPZZ", "净重"},
                        {"SPTJ", "尺码"},         {"DJ", "销售价"},         {"AMOUNT", "金额"},
                        {"DJ_J", "厂价"}};
    // The six header totals, each naming the column recomputeShipment fills, the box that shows it
    // and its caption.
    s.totals = {{"hjss", "EditHjss", "合计箱数", 0}, {"hjsl", "EditHjsl", "合计数量", 0},
                {"hjmz", "EditHjmz", "合计毛重", 2}, {"hjzz", "EditHjzz", "合计净重", 2},
                {"hjtj", "EditHjtj", "合计体积", 3}, {"amount", "EditAmount", "金额合计", 2}};
}

// The five report templates this editor prints, designs or restores; the names match those passed
// to the print, design and restore handlers below.
QStringList Tfroutdetail::templateNames()
{
    return {QStringLiteral("outbgd"), QStringLiteral("outzsd"), QStringLiteral("outfp"), QStringLiteral("outdetail"),
            QStringLiteral("outfhd")};
}

// Builds the whole window without touching the database; records appear only when showRecord runs.
// AQoutdetail carries the lines and AQoutlist the header row of table outlist.
Tfroutdetail::Tfroutdetail(QWidget *parent)
    : DocumentEditorBase(frdm->AQoutdetail, QStringLiteral("outlist"), frdm->AQoutlist, parent)
{
    setObjectName(QStringLiteral("froutdetail"));
    setWindowTitle(QStringLiteral("制作出货单"));
    QWidget *header = headerBoxGroup(kHeaderBoxes, true);

    // Factories that bind a template name into a handler, so each tool button and menu entry needs
    // only the name.
    const auto print = [this](const char *name) { return [this, name] { printTemplate(QLatin1String(name), true); }; };
    const auto design = [this](const char *name) { return [this, name] { designTemplate(QLatin1String(name)); }; };
    const auto restore = [this](const char *name) { return [this, name] { restoreTemplate(QLatin1String(name)); }; };
    DocumentEditorSetup s;
    s.lineTable = kLines;
    s.lines = frdm->AQoutdetail;
    s.kind = DocumentKind::Shipment;
    s.callmode = callmode::Shipment;
    s.lineColumns = {{"djh", "箱号", 56},        {"gsbh", "公司编号", 72},  {"sphh", "货号", 72},
                     {"spmc", "品名", 110},      {"spbzxh", "包装方式", 64}, {"units", "单位", 40},
                     {"l", "长", 34},            {"w", "宽", 34},           {"h", "高", 34},
                     {"sl_s", "数量/箱", 56},    {"spds", "PCS/DOZ", 60},   {"spnh", "内盒", 40},
                     {"ss", "箱数", 44},         {"sl", "数量", 56},        {"spmz", "毛重", 48},
                     {"spzz", "净重", 48},       {"sptj", "体积", 56},      {"dj", "销售价", 56},
                     {"amount", "金额", 64},     {"dj_j", "厂价", 52},      {"spmc1", "英文名", 170},
                     {"spbzxh1", "英文包装方式", 110}};
    s.editableColumns = {QStringLiteral("djh"), QStringLiteral("units"), QStringLiteral("sl_s"),
                         QStringLiteral("ss"),  QStringLiteral("sl"),    QStringLiteral("dj")};
    s.recomputeColumns = {QStringLiteral("ss"), QStringLiteral("dj")};
    s.codeFocusColumn = QStringLiteral("ss");
    s.gridHint = QStringLiteral("要选择样品,双击某行进入商品表");
    // Shared by the tool button and the menu entry; posting the pending line first lets the load
    // plan see the line still being typed.
    const auto loadPlan = [this] {
        postPendingLine();
        loading::openLoadPlan(this, loading::DocumentKind::Shipment, documentNumber());
    };
    s.tools = {
        {"ToolButtonAddLine", QStringLiteral("新增行&A"), {}, [this] { addLineClick(); }},
        {"ToolButtonDeleteLine", QStringLiteral("删除行&D"), {}, [this] { deleteLineClick(); }},
        {"ToolButtonRefresh", QStringLiteral("刷新&R"), {}, [this] { recompute(); }},
        {"ToolButtonPost", QStringLiteral("过帐&O"), {}, [this] { postClick(); }},
        {"ToolButtonVoid", QStringLiteral("作废&C"), QStringLiteral("抹帐"), [this] { voidClick(); }},
        {"ToolButtonPrintCustoms", QStringLiteral("报关单"), {}, print("outbgd")},
        {"ToolButtonPrintPacking", QStringLiteral("装箱单"), {}, print("outzsd")},
        {"ToolButtonPrintInvoice", QStringLiteral("发货票"), {}, print("outfp")},
        {"ToolButtonPrintLabels", QStringLiteral("打印箱唛"), {}, [this] { printLabels({}); }},
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新出货单"), [this] { copyClick(); }},
        {"ToolButtonLoadPlan", QStringLiteral("装柜计划"), {}, loadPlan},
        {"ToolButtonReturn", QStringLiteral("退回&Q"), {}, [this] { returnClick(); }},
    };
    s.menu = {
        {"ActionExport", QStringLiteral("导出到EXCEL"), [this] { exportWorkbook(); }},
        {"ActionPickOrders", QStringLiteral("到订货单中选取"), [this] { pickFromOrders(); }},
        {"ActionPickSamples", QStringLiteral("到样品资料选取样品"), [this] { pickSamples(); }},
        {"ActionLoadPlan", QStringLiteral("装柜计划"), loadPlan},
        {"Separator1", QString(), nullptr},
        {"ActionDesignCustoms", QStringLiteral("设计报关单"), design("outbgd")},
        {"ActionDesignShipment", QStringLiteral("设计出货单"), design("outdetail")},
        {"ActionDesignPacking", QStringLiteral("设计装箱单"), design("outzsd")},
        {"ActionDesignInvoice", QStringLiteral("设计发票"), design("outfp")},
        {"ActionDesignDelivery", QStringLiteral("设计发货单"), design("outfhd")},
        {"ActionDesignLabels", QStringLiteral("设计箱唛"),
         [this] { postPendingLine(); labels::designShipmentLabels(*frdm->ADOCon, documentNumber(), this); }},
        {"Separator2", QString(), nullptr},
        {"ActionRestoreCustoms", QStringLiteral("报关单恢复默认样式"), restore("outbgd")},
        {"ActionRestoreShipment", QStringLiteral("出货单恢复默认样式"), restore("outdetail")},
        {"ActionRestorePacking", QStringLiteral("装箱单恢复默认样式"), restore("outzsd")},
        {"ActionRestoreInvoice", QStringLiteral("发票恢复默认样式"), restore("outfp")},
        {"ActionRestoreDelivery", QStringLiteral("发货单恢复默认样式"), restore("outfhd")},
        {"ActionRestoreLabels", QStringLiteral("箱唛恢复默认样式"), [] { labels::restoreShipmentLabels(*frdm->ADOCon); }},
    };
    s.statusHints = {QStringLiteral("单击“新增或删除”按钮,则可在明细表中增加或删除商品,右击表格显示功能菜单。"),
                     QStringLiteral("用订单号或到订货明细单可将订单传到出货单。")};
    // Export query, captions and totals must be in the setup before buildDocument, which reads it.
    setShipmentExportAndTotals(s);
    s.totalsOwnRow = true;
    s.historyMenu = true;
    // buildDocument creates the grid and the tool buttons; setUpLabels and the number boxes look
    // them up by name, so they must follow it.
    buildDocument(s, header, QStringLiteral("出货单明细"));
    setUpLabels();
    // Typing a number here and pressing Enter imports lines: an order's into this shipment, or a
    // past shipment's.
    m_orderNumber = addNumberBox("Edit17", QStringLiteral("订货单号"), [this] { orderNumberEntered(); });
    m_historyNumber = addNumberBox("Edit7", QStringLiteral("历史单号"), [this] { historyNumberEntered(); });

    m_terms = new ShipmentTermsTab(tabs());
    m_termsTab = tabs()->addTab(m_terms, QStringLiteral("出货单条款"));
    // Each terms signal runs through runReported, as the label button's callback does.
    connect(m_terms, &ShipmentTermsTab::okClicked, this, [this] { runReported([this] { termsOkClick(); }, this); });
    connect(m_terms, &ShipmentTermsTab::cancelClicked, this, [this] { runReported([this] { termsCancelClick(); }, this); });
    connect(m_terms, &ShipmentTermsTab::dateRequested, this, [this] { runReported([this] { termsDateRequested(); }, this); });
    addHistoryTab();
    if (auto *history = findChild<QWidget *>(QStringLiteral("DBGridHistory")))
        history->setToolTip(QStringLiteral("双击某行则选取相应历史报价到明细单。"));

    // Enter in the header: 出货单号 to 客户号, 客户号 to the code box,
    // 客户名 on to 联系人, 出货日期, 备注 and round to 出货单号.
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    // Enter jumps, in the order the comment above gives.
    setEnterJump(edit("Edit1"), edit("Edit2"));
    setEnterJump(edit("Edit2"), codeEdit());
    setEnterJump(edit("Edit3"), edit("Edit4"));
    setEnterJump(edit("Edit4"), edit("Edit6"));
    setEnterJump(edit("Edit6"), edit("Edit9"));
    setEnterJump(edit("Edit9"), edit("Edit1"));
    edit("Edit2")->setToolTip(QStringLiteral("双击进入客户表"));
    edit("Edit6")->setToolTip(QStringLiteral("双击可选取日期"));
    edit("Edit16")->setToolTip(QStringLiteral("双击进入员工表"));
}

// Read from the session each call, so it follows a change of curoutintno at once.
QString Tfroutdetail::documentNumber() const { return session().curoutintno; }

void Tfroutdetail::setUpLabels()
{
    // Several lines may be chosen for their labels.
    lineGrid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The button's callback receives the chosen lines; the plain tool-button click passes an empty
    // list instead.
    labels::setUpLabelButton(findChild<QToolButton *>(QStringLiteral("ToolButtonPrintLabels")), lineGrid(),
                             frdm->AQoutdetail, [this](const QStringList &chosen) {
                                 runReported([this, chosen] { printLabels(chosen); }, this);
                             });
}

// Posting and recomputing first makes the labels use the current cartons and totals.
void Tfroutdetail::printLabels(const QStringList &chosenLines)
{
    postPendingLine();
    recompute();
    labels::printShipmentLabels(*frdm->ADOCon, documentNumber(), chosenLines, this);
}

ShipmentHeader Tfroutdetail::headerValues() const
{
    ShipmentHeader h;
    readHeaderBoxes(h);
    return h;
}

void Tfroutdetail::loadHeader(const QString &number, const StoredShipment &s)
{
    showHeaderBoxes(number, s.header);
    showTotals(s.totals);
}

// The terms tab's currency and container lists are reloaded from hbzl and pcyh on each call, so
// edits to those tables show up.
void Tfroutdetail::showRecord()
{
    // The terms tab's lists: the currencies and the container types.
    Database &db = *frdm->ADOCon;
    QStringList currencies, containers;
    const ResultSet hbzl = db.query(QStringLiteral("SELECT * from hbzl"));
    for (const auto &row : hbzl.rows) currencies << row.value(hbzl.columnIndex(QStringLiteral("name"))).toString().trimmed();
    const ResultSet pcyh = db.query(QStringLiteral("SELECT * from pcyh"));
    for (const auto &row : pcyh.rows) containers << row.value(pcyh.columnIndex(QStringLiteral("hjtype"))).toString();
    m_terms->setCurrencies(currencies);
    m_terms->setContainerTypes(containers);

    applyLock(true);
    // The number and date cannot be typed into; the date is set by the picker or the terms tab.
    for (const char *readOnly : {"intno", "billdate"}) setBoxReadOnly(box(QLatin1String(readOnly)), true);
    Session &s = session();
    // A new shipment: createShipment draws the number, and the header shown is built in memory
    // (customer "1", today, RMB), not read back from the row, with zero totals and no recompute.
    if (s.docflag == QLatin1String("T")) {
        const QDate today = QDate::currentDate();
        const QString number = createShipment(db, today);
        s.curoutintno = number;
        StoredShipment fresh;
        fresh.header.custintno = QStringLiteral("1");
        fresh.header.billdate = today;
        fresh.header.hbzl = QStringLiteral("RMB");
        loadHeader(number, fresh);
        // Written after loadHeader, so the rate box shows "1.0" whatever loadHeader put there.
        setBoxText(QStringLiteral("hbhl"), QStringLiteral("1.0"));
        for (const char *total : {"amount", "hjss", "hjsl", "hjmz", "hjzz", "hjtj"})
            setBoxText(QLatin1String(total), QStringLiteral("0"));
        openLines(number);
    } else {
        // The stored header is shown before recompute, because recompute writes the header boxes
        // back to the row.
        loadHeader(s.curoutintno, readShipment(db, s.curoutintno));
        openLines(s.curoutintno);
        recompute();
    }
    m_historyNumber->clear();
    box(QStringLiteral("custintno"))->setFocus();
}

// checkCustomer runs before headerValues, so the padded customer number and filled-in name are
// what recomputeShipment writes with the totals.
void Tfroutdetail::recompute()
{
    postPendingLine();
    checkCustomer();
    const ShipmentHeader h = headerValues();
    showTotals(recomputeShipment(*frdm->ADOCon, documentNumber(), &h));
    refreshLines();
}

// Checks run in order: confirm, already posted, no customer, customer check, over-delivery
// question, then postShipment. Any refusal leaves the window open with nothing posted; only
// success closes the lines and the window.
void Tfroutdetail::postClick()
{
    if (!askOkCancel(QStringLiteral("单据一经过帐,则不能修改,确实要过帐吗?"))) return;
    postPendingLine();
    Database &db = *frdm->ADOCon;
    if (readShipment(db, documentNumber()).posted) {
        showMessage(kShipmentAlreadyPosted);
        return;
    }
    if (boxText(QStringLiteral("custintno")).trimmed().isEmpty()) {
        showMessage(kShipmentNoCustomer);
        return;
    }
    // The recompute's customer check: the number padded, the name filled.
    checkCustomer();
    // Read after checkCustomer so posting stores the corrected customer boxes.
    const ShipmentHeader h = headerValues();
    // Delivering more than an order line still has open is the clerk's call.
    if (const auto over = overDeliveries(db, documentNumber()); !over.empty() && !askOkCancel(overDeliveryQuestion(over)))
        return;
    if (const auto refusal = postShipment(db, documentNumber(), &h)) {
        showMessage(*refusal);
        return;
    }
    lines()->close();
    close();
}

void Tfroutdetail::orderNumberEntered()
{
    postPendingLine();
    // The number is padded to ten characters before lookup, so a short typed number can still
    // match a stored one.
    m_orderNumber->setText(paddedNumber(m_orderNumber->text(), 10));
    // The imported lines land from the last line on, matching the focus handling in eventFilter.
    if (hasLine()) lines()->last();
    if (const auto refusal = copyOrderLinesIntoShipment(*frdm->ADOCon, documentNumber(), m_orderNumber->text())) {
        showMessage(*refusal);
        // Only an unknown number selects the box for retyping; other refusals are just shown.
        if (*refusal == kNoSuchOrderNumber) m_orderNumber->selectAll();
        return;
    }
    refreshLines();
    lines()->last();
}

void Tfroutdetail::pickFromOrders()
{
    postPendingLine();
    // docflag "F" is set before the order list opens.
    session().docflag = QStringLiteral("F");
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<Tfrmain *>(w)) main->setNavigatorVisible(false);
    // The customer's orders, in the list that is open or in a new one; the
    // order side's import brings their lines into this shipment.
    Tfrplanlist *list = nullptr;
    // A visible order list is reused; when several are visible, the last one found wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<Tfrplanlist *>(w); l && l->isVisible()) list = l;
    if (!list) {
        Dataset *ds = frdm->AQplanlist;
        ds->close();
        // A new list starts over all orders; the search below narrows it to this shipment's
        // customer.
        ds->setSql(QStringLiteral("SELECT * from planlist"));
        list = new Tfrplanlist;
        openChildWindow(this, list);
        // What the order side imported shows when the list is gone.
        connect(list, &QObject::destroyed, this, [this] {
            if (lines()->active()) refreshLines();
        });
    }
    list->chooser()->setCurrentText(QStringLiteral("客户号"));
    list->searchBox()->setText(boxText(QStringLiteral("custintno")).trimmed());
    list->search();
}

void Tfroutdetail::voidClick()
{
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    postPendingLine();
    // The shipment is deleted only after confirmation; the window then closes without saving the
    // header.
    voidShipment(*frdm->ADOCon, documentNumber());
    lines()->close();
    close();
}

void Tfroutdetail::returnClick()
{
    postPendingLine();
    // The header boxes as typed go to leaveShipment before the window closes.
    leaveShipment(*frdm->ADOCon, documentNumber(), headerValues());
    close();
}

void Tfroutdetail::closeDocument()
{
    Dataset *ds = lines();
    // An edit still in progress is cancelled, not posted, when the document closes.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->cancel();
    ds->close();
    // Blank lines of this shipment only: another may be being filled.
    removeBlankLines(*frdm->ADOCon, kLines, documentNumber(), BlankLines::WithoutNameOrNumber);
}

void Tfroutdetail::copyClick()
{
    postPendingLine();
    std::optional<ShownTerms> shown;
    // Terms from the tab are passed only once the tab has been shown; before that its boxes hold
    // nothing loaded from this shipment.
    if (m_termsShown) shown = ShownTerms{m_terms->terms(), m_terms->rate()};
    const QDate today = QDate::currentDate();
    const QString source = documentNumber();
    const QString number = copyShipment(*frdm->ADOCon, source, headerValues(), shown, today);
    // The editor leaves the shipment copied: its blank lines go now.
    removeBlankLines(*frdm->ADOCon, kLines, source, BlankLines::WithoutNameOrNumber);
    // The session number changes before openLines and recompute, which both go by documentNumber.
    session().curoutintno = number;
    setBoxText(QStringLiteral("intno"), number);
    setBoxText(QStringLiteral("billdate"), dateToText(today));
    openLines(number);
    recompute();
    // If the terms tab is showing, it is reloaded for the new shipment.
    if (tabs()->currentIndex() == m_termsTab) showTermsTab();
}

void Tfroutdetail::historyNumberEntered()
{
    postPendingLine();
    m_historyNumber->setText(paddedNumber(m_historyNumber->text(), 10));
    if (hasLine()) lines()->last();
    // As orderNumberEntered, but taking the lines of an earlier shipment.
    if (const auto refusal = copyLinesFromShipmentNumber(*frdm->ADOCon, documentNumber(), m_historyNumber->text())) {
        showMessage(*refusal);
        if (*refusal == kNoSuchHistoryNumber) m_historyNumber->selectAll();
        return;
    }
    refreshLines();
    lines()->last();
}

void Tfroutdetail::cellEntered(const QString &field)
{
    Dataset *ds = lines();
    LineGrid *g = lineGrid();
    // Enter in the grid: cartons move on to the price and recompute; quantity moves to the next
    // row's product number unless on the last row; price adds a new line.
    if (field == QLatin1String("ss")) {
        // On to the price; leaving the cartons recomputes.
        g->setCurrentCell(ds->recNo(), QStringLiteral("dj"));
        recompute();
    } else if (field == QLatin1String("sl")) {
        if (ds->recNo() < ds->recordCount() - 1) g->setCurrentCell(ds->recNo() + 1, QStringLiteral("sphh"));
    } else if (field == QLatin1String("dj")) {
        addLineClick();
    }
}

void Tfroutdetail::tabShown(int index)
{
    // The terms tab is reloaded from the database each time it is shown; the lines tab puts focus
    // on the customer number.
    if (index == m_termsTab) {
        showTermsTab();
    } else if (index == 0) {
        box(QStringLiteral("custintno"))->setFocus();
    }
}

void Tfroutdetail::showTermsTab()
{
    postPendingLine();
    // Marks the tab as seen, which lets copyClick carry its terms.
    m_termsShown = true;
    const StoredShipment stored = readShipment(*frdm->ADOCon, documentNumber());
    const auto set = [this](const char *name, const QString &text) { m_terms->box(QLatin1String(name))->setText(text); };
    set("Eintno", documentNumber());
    set("Ecustintno", stored.header.custintno);
    set("Ecustname", stored.header.custname);
    set("Epersondeal", stored.header.persondeal);
    set("Ebilldate", stored.header.billdate.isValid() ? dateToText(stored.header.billdate) : QString());
    set("Eremark", boxText(QStringLiteral("remark")));
    set("Eemployee", boxText(QStringLiteral("employee")));
    m_terms->combo(QStringLiteral("Cbhbzl"))->setEditText(boxText(QStringLiteral("hbzl")));
    set("Ehbhl", boxText(QStringLiteral("hbhl")));
    m_terms->showTerms(stored.terms);
    // With a current line that is not a carried-forward one, the customer boxes are overwritten
    // from the lines tab instead of the stored row.
    if (hasLine() && !isCarriedForward(currentSpmc())) {
        set("Ecustintno", boxText(QStringLiteral("custintno")));
        set("Ecustname", boxText(QStringLiteral("custname")));
        set("Epersondeal", boxText(QStringLiteral("persondeal")));
        m_terms->box(QStringLiteral("Eintno"))->setFocus();
    }
}

// Saves the terms together with the lines tab's header boxes, then reloads remark, date, currency
// and rate from the stored row, so those boxes show what was actually stored.
void Tfroutdetail::termsOkClick()
{
    const ShipmentTerms terms = m_terms->terms();
    // The lines tab's boxes go with the terms, so that reloading them from
    // the header below shows what was typed there. The terms tab's own
    // customer, currency and rate boxes are not stored.
    const ShipmentHeader header = headerValues();
    saveShipmentTerms(*frdm->ADOCon, documentNumber(), terms, &header);
    const StoredShipment stored = readShipment(*frdm->ADOCon, documentNumber());
    setBoxText(QStringLiteral("remark"), stored.header.remark);
    setBoxText(QStringLiteral("billdate"), stored.header.billdate.isValid() ? dateToText(stored.header.billdate) : QString());
    setBoxText(QStringLiteral("hbzl"), stored.header.hbzl);
    // The rate is shown with two decimals after saving.
    setBoxText(QStringLiteral("hbhl"), fixedText(stored.header.hbhl, 2));
    tabs()->setCurrentIndex(0);
}

void Tfroutdetail::termsCancelClick() { tabs()->setCurrentIndex(0); }

// The date picker fills the lines tab's box, and the terms tab copies from there, so both show the
// same date.
void Tfroutdetail::termsDateRequested()
{
    // The date is the lines tab's: the picker writes it there.
    pickDate();
    m_terms->box(QStringLiteral("Ebilldate"))->setText(boxText(QStringLiteral("billdate")));
}

void Tfroutdetail::writeCustomer(const Customer &customer)
{
    // The chosen customer goes straight into this shipment's header row.
    setShipmentCustomer(*frdm->ADOCon, documentNumber(), customer);
}

bool Tfroutdetail::eventFilter(QObject *o, QEvent *e)
{
    // Order lines land in the last line.
    if (o == m_orderNumber && e->type() == QEvent::FocusIn && hasLine() && lines()->state() == Dataset::State::Browse)
        lines()->last();
    // The event always goes on to the base filter; this override never consumes it.
    return DocumentEditorBase::eventFilter(o, e);
}

} // namespace sl::documents
