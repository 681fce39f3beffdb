/*
 * Holds the order editor and the base it shares with the posted order view. OrderWindow builds the
 * header boxes, including a masked delivery-date box kept in a fixed yyyy-MM-dd format, and the
 * grid setup. It reads the header back, copies an order into a new order or a shipment, imports it
 * into an open shipment, and opens the customer and supplier sheets. Tfrplandetail adds the tools
 * and menus and creates or loads an order from the session's docflag and curplanintno. Most
 * actions first post the line being edited. recompute also widens a line set that a supplier sheet
 * narrowed, and closing cancels unposted edits and deletes this order's blank lines.
 */
#include "plandetail.h"

#include "loading/frloadplan.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "plandetail2.h"
#include "plandetail3.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>

namespace sl::documents {

namespace {

// The line table's name, used both in the grid setup and when deleting blank lines.
const QString kLines = QStringLiteral("plandetail");
// The delivery date box shows and takes this format whatever the display
// format: its mask has the year first.
const QString kMaskFormat = QStringLiteral("yyyy-MM-dd");

// Editor and posted view: the view calls 交货日期 出货日期 and 合约编号 自定单号.
QVector<HeaderBoxDef> headerBoxes(bool posted)
{
    // buildHeader looks up MaskEdit1 by this object name, so renaming it breaks the delivery-date
    // box.
    return {
        {"Edit1", "intno", "订货单号", KeySet::Digits, false, 0, 0, 1, nullptr},
        {"Edit2", "custintno", "客户号", KeySet::Any, false, 0, 2, 1, "ButtonCustomer"},
        {"Edit3", "custname", "客户名", KeySet::Any, true, 1, 0, 1, nullptr},
        {"Edit4", "persondeal", "联系人", KeySet::Any, true, 1, 2, 1, nullptr},
        {"Edit5", "billdate", "订货日期", KeySet::Any, false, 2, 0, 1, "ButtonDate"},
        {"MaskEdit1", "outdate", posted ? "出货日期" : "交货日期", KeySet::Any, false, 2, 2, 1, "ButtonOutDate"},
        {"Edit10", "djh", posted ? "自定单号" : "合约编号", KeySet::Any, false, 3, 0, 1, nullptr},
        {"Edit16", "employee", "负责人", KeySet::Any, true, 3, 2, 1, "ButtonEmployee"},
        {"Edit11", "hbzl", "币种", KeySet::Any, false, 4, 0, 1, nullptr},
        {"Edit19", "hbhl", "汇率", KeySet::Number, false, 4, 2, 1, nullptr},
        {"Edit9", "remark", "备注", KeySet::Any, true, 5, 0, 3, nullptr},
    };
}

} // namespace

// --- OrderWindow ---

QStringList OrderWindow::templateNames()
{
    return {QStringLiteral("plandetail"), QStringLiteral("plandetail1"), QStringLiteral("plandetail2"),
            QStringLiteral("plandetail3"), QStringLiteral("plandetail4")};
}

OrderWindow::OrderWindow(bool posted, QWidget *parent)
    : DocumentEditorBase(frdm->Aqplandetail, QStringLiteral("planlist"), frdm->AQplanlist, parent),
      m_postedView(posted)
{
    // Built once in the constructor; subclasses pass it on to buildDocument through headerGroup().
    m_headerGroup = buildHeader(posted);
}

QWidget *OrderWindow::buildHeader(bool posted)
{
    QGroupBox *group = headerBoxGroup(headerBoxes(posted), !posted);
    m_outdate = findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
    // Four required year digits, then optional month digits, an optional and a required day digit,
    // with blanks shown as "_". The length of 10 matches yyyy-MM-dd.
    m_outdate->setInputMask(QStringLiteral("0000-99-90;_"));
    m_outdate->setMaxLength(10);
    return group;
}

DocumentEditorSetup OrderWindow::orderSetup(bool posted) const
{
    DocumentEditorSetup s;
    s.lineTable = kLines;
    s.lines = frdm->Aqplandetail;
    s.kind = DocumentKind::Order;
    s.callmode = callmode::Order;
    // Lines sort by supplier first, which keeps each supplier's lines together in the grid and in
    // the export.
    s.lineOrder = QStringLiteral("pvid,intno");
    // The posted view drops 客货号 and labels sl_s 数量/箱 instead of 装箱量; the editor has one column
    // more.
    if (posted)
        s.lineColumns = {{"pvid", "厂家编号", 60},  {"gsbh", "货号", 80},      {"spmc", "品名", 110},
                         {"spbzxh", "包装方式", 64}, {"units", "单位", 40},     {"l", "长", 34},
                         {"w", "宽", 34},           {"h", "高", 34},           {"sl_s", "数量/箱", 56},
                         {"spds", "PCS/DOZ", 60},   {"spnh", "内盒", 40},      {"ss", "箱数", 44},
                         {"sl", "数量", 56},        {"spmz", "毛重", 48},      {"spzz", "净重", 48},
                         {"sptj", "体积", 56},      {"dj", "销售价", 56},      {"amount", "金额", 64},
                         {"dj_j", "厂价", 52},      {"spmc1", "英文名", 150},  {"spbzxh1", "英文包装方式", 110},
                         {"css", "存货箱数", 60},   {"csl", "存货数量", 60}};
    else
        s.lineColumns = {{"pvid", "厂家编号", 60},  {"sphh", "客货号", 72},    {"gsbh", "公司编号", 80},
                         {"spmc", "品名", 110},     {"spbzxh", "包装方式", 64}, {"units", "单位", 40},
                         {"l", "长", 34},           {"w", "宽", 34},           {"h", "高", 34},
                         {"sl_s", "装箱量", 50},    {"spds", "PCS/DOZ", 60},   {"spnh", "内盒", 40},
                         {"ss", "箱数", 44},        {"sl", "数量", 56},        {"spmz", "毛重", 48},
                         {"spzz", "净重", 48},      {"sptj", "体积", 56},      {"dj", "销售价", 56},
                         {"amount", "金额", 64},    {"dj_j", "厂价", 52},      {"spmc1", "英文名", 150},
                         {"spbzxh1", "英文包装方式", 110}, {"css", "存货箱数", 60}, {"csl", "存货数量", 60}};
    s.editableColumns = {QStringLiteral("sphh"), QStringLiteral("units"), QStringLiteral("sl_s"),
                         QStringLiteral("ss"),   QStringLiteral("sl"),    QStringLiteral("dj"),
                         QStringLiteral("dj_j"), QStringLiteral("css"),   QStringLiteral("csl")};
    s.recomputeColumns = {QStringLiteral("ss"), QStringLiteral("dj")};
    s.codeFocusColumn = QStringLiteral("ss");
    s.gridHint = QStringLiteral("要选择样品,双击某行进入商品表");
    // :p1 is the order number; the export uses the same order as the grid.
    s.exportQuery = QStringLiteral("SELECT gsbh,sphh,spmc,spmc1,spbzxh,spbzxh1,l,w,h,spnh,sl_s,spds,ss,sl,spmz,spzz,"
                                   "sptj,dj,amount,dj_j,css,csl from plandetail WHERE (mainintno=:p1) "
                                   "ORDER BY pvid,intno");
    s.exportCaptions = {{"GSBH", "编号"},        {"SPHH", "货号"},        {"SPMC", "中文品名"},   {"SPMC1", "英文品名"},
                        {"DJ", "销售价"},        {"DJ_J", "厂价"},        {"SPDS", "PCS/DOZ"},    {"SL_S", "数量/箱"},
                        {"SPNH", "内盒个数"},    {"SS", "箱数"},          {"SPSL", "数量"},       {"CSS", "存货箱数"},
                        {"CSL", "存货数量"},     {"AMOUNT", "金额"},      {"SPBZXH", "中文包装形式"},
                        {"SPBZXH1", "英文包装形式"}, {"L", "长"},         {"W", "宽"},            {"H", "高"},
                        {"SPMZ", "毛重"},        {"SPZZ", "净重"},        {"SPTJ", "尺码"},       {"DWMC", "厂家"},
                        {"DH", "电话"}};
    // The last field is the number of decimals shown: counts have none, weights and amounts two,
    // volume three.
    s.totals = {{"hjss", "Edit13", "合计箱数", 0}, {"hjsl", "Edit14", "合计数量", 0},
                {"hjmz", "Edit15", "合计毛重", 2}, {"hjzz", "Edit17", "合计净重", 2},
                {"hjtj", "Edit18", "合计体积", 3}, {"amount", "Edit8", "金额合计", 2}};
    s.totalsOwnRow = true;
    s.readOnly = posted;
    return s;
}

QString OrderWindow::documentNumber() const { return session().curplanintno; }

QDate OrderWindow::deliveryDate() const
{
    // Text that does not parse in yyyy-MM-dd, including a box showing only its mask, gives an
    // invalid QDate.
    return QDate::fromString(m_outdate->text(), kMaskFormat);
}

void OrderWindow::setDeliveryDate(const QDate &d)
{
    // An invalid date empties the box and leaves only its mask.
    m_outdate->setText(d.isValid() ? d.toString(kMaskFormat) : QString());
}

OrderHeader OrderWindow::headerValues() const
{
    OrderHeader h;
    readHeaderBoxes(h);
    // outdate comes from the mask box in its own fixed format, not from the program's date format.
    h.outdate = deliveryDate();
    h.djh = boxText(QStringLiteral("djh"));
    return h;
}

void OrderWindow::loadHeader(const QString &number, const StoredOrder &o)
{
    const OrderHeader &h = o.header;
    showHeaderBoxes(number, h);
    setDeliveryDate(h.outdate);
    // The posted view leaves its remark box empty.
    if (m_postedView) setBoxText(QStringLiteral("remark"), QString());
    setBoxText(QStringLiteral("djh"), h.djh);
    // Only the editor shows stored totals; the posted view leaves its total boxes as they are.
    if (!m_postedView) showTotals(o.totals);
}

void OrderWindow::writeCustomer(const Customer &customer)
{
    // The customer goes straight into this order's stored header, keyed by the current order
    // number.
    setOrderCustomer(*frdm->ADOCon, documentNumber(), customer);
}

QList<rpt::Binding> OrderWindow::reportBindings()
{
    // m_fifth is non-null only while designWith runs, so prints outside a design get nullptr as
    // the fifth dataset.
    return paperBindings(lines(), headerDataset(), m_fifth);
}

void OrderWindow::designWith(const QString &name, Dataset *fifth)
{
    // The extra dataset is set only for this design and cleared on both the normal and the
    // throwing path, so it cannot leak into a later print.
    m_fifth = fifth;
    // Opened if it was closed, and left open afterwards.
    if (!fifth->active()) fifth->open();
    try {
        designTemplate(name);
    } catch (...) {
        m_fifth = nullptr;
        throw;
    }
    m_fifth = nullptr;
}

QString OrderWindow::copyToNewOrder()
{
    // The line being edited is posted first so the copy includes it.
    postPendingLine();
    const QDate today = QDate::currentDate();
    // copyOrder returns the new number, and the editor switches to it: session, number box, order
    // date and delivery date all change to the copy's, with today as both dates.
    const QString number = copyOrder(*frdm->ADOCon, documentNumber(), headerValues(), today);
    session().curplanintno = number;
    setBoxText(QStringLiteral("intno"), number);
    setBoxText(QStringLiteral("billdate"), dateToText(today));
    setDeliveryDate(today);
    return number;
}

QString OrderWindow::copyToShipment()
{
    postPendingLine();
    // The new shipment is opened from the shipment menu: a shipment editor
    // that is open keeps its own number.
    const QString number = copyOrderToShipment(*frdm->ADOCon, documentNumber(), headerValues(), QDate::currentDate());
    showMessage(kCopiedToShipment);
    return number;
}

void OrderWindow::importIntoShipment()
{
    postPendingLine();
    // The shipment editor's lines dataset; if it is not active, no shipment is open to import
    // into.
    Dataset *shipment = frdm->AQoutdetail;
    if (!shipment->active()) {
        showMessage(kShipmentNotOpen);
        return;
    }
    // The shipment's current line number, empty when it has no lines, is passed to the import.
    const QString current = shipment->isEmpty() ? QString() : shipment->asString(QStringLiteral("intno"));
    // Pending shipment edits are written before the import changes its lines.
    if (shipment->state() != Dataset::State::Browse) shipment->post();
    // The shipment imported into is the one in the session's curoutintno; a returned refusal is
    // shown and the shipment is not refreshed.
    if (const auto refusal = importOrderIntoShipment(*frdm->ADOCon, documentNumber(), session().curoutintno, current)) {
        showMessage(*refusal);
        return;
    }
    shipment->refresh();
}

void OrderWindow::openCustomerSheet()
{
    postPendingLine();
    // A sheet needs a current line with a number and a product name; the posted view gives up
    // silently.
    const bool empty = !hasLine() || lines()->asString(QStringLiteral("intno")).isEmpty() || currentSpmc().isEmpty();
    if (empty) {
        if (!m_postedView) showMessage(QStringLiteral("当前行为空行,不能制作订单!"));
        return;
    }
    recomputeForSheet();
    if (!m_postedView) {
        // The editor reopens all lines, so a sheet opened after a supplier sheet does not see only
        // one supplier, and moves to the last line.
        openLines(documentNumber());
        lines()->last();
    }
    auto *sheet = new TFrplandetail2(documentNumber(), lines());
    // A delivery date changed in the sheet is written into this header and also passed on through
    // deliveryDateChanged.
    connect(sheet, &OrderSheet::deliveryDateChanged, this, [this](const QDate &d) {
        setDeliveryDate(d);
        emit deliveryDateChanged(d);
    });
    m_sheet = sheet;
    showChildWindow(this, sheet);
}

void OrderWindow::openSupplierSheet()
{
    postPendingLine();
    const bool empty = !hasLine() || lines()->asString(QStringLiteral("intno")).isEmpty() || currentSpmc().isEmpty();
    if (empty) {
        if (!m_postedView) showMessage(QStringLiteral("当前行为空行,不能制作定单!"));
        return;
    }
    // The current line's supplier selects which lines the sheet gets.
    const QString pvid = lines()->asString(QStringLiteral("pvid"));
    // Recompute runs before the narrowing, while all lines are still open.
    if (!m_postedView) recompute();
    // The supplier's lines at factory prices; the totals count only them.
    Dataset *ds = lines();
    ds->close();
    ds->setSql(QStringLiteral("SELECT * from plandetail"));
    ds->addSql(QStringLiteral("WHERE (mainintno=:p1)"));
    ds->addSql(QStringLiteral("and (pvid=:p2)"));
    ds->addSql(m_postedView ? QStringLiteral("order by pvid,intno") : QStringLiteral("order by pvid,intno"));
    ds->setParam(QStringLiteral("p1"), documentNumber());
    ds->setParam(QStringLiteral("p2"), pvid);
    const OrderHeader h = headerValues();
    // The supplier's totals are prepared before the narrowed lines are opened; only the editor
    // shows them.
    const HeaderTotals t = prepareSupplierSheet(*frdm->ADOCon, documentNumber(), pvid, &h);
    // The lines stay narrowed to this supplier until recompute finds "pvid=:p2" in the SQL and
    // reopens them all.
    ds->open();
    ds->last();
    if (!m_postedView) showTotals(t);
    auto *sheet = new TFrplandetail3(documentNumber(), lines());
    connect(sheet, &OrderSheet::deliveryDateChanged, this, [this](const QDate &d) { setDeliveryDate(d); });
    m_sheet = sheet;
    showChildWindow(this, sheet);
}

// --- Tfrplandetail ---

Tfrplandetail::Tfrplandetail(QWidget *parent) : OrderWindow(false, parent)
{
    setObjectName(QStringLiteral("frplandetail"));
    setWindowTitle(QStringLiteral("订货明细单"));

    DocumentEditorSetup s = orderSetup(false);
    // Each helper turns a template name into a callback, so a tool or menu entry only names its
    // template.
    const auto print = [this](const char *name) { return [this, name] { printTemplate(QLatin1String(name), true); }; };
    const auto design = [this](const char *name) { return [this, name] { designTemplate(QLatin1String(name)); }; };
    const auto restore = [](const char *name) { return [name] { rpt::restoreTemplate(QLatin1String(name), false); }; };
    // The pending line is posted so the load plan reads the lines as shown.
    const auto loadPlan = [this] {
        postPendingLine();
        loading::openLoadPlan(this, loading::DocumentKind::Order, documentNumber());
    };
    s.tools = {
        {"ToolButtonAddLine", QStringLiteral("新增行&A"), {}, [this] { addLineClick(); }},
        {"ToolButtonDeleteLine", QStringLiteral("删除行&D"), {}, [this] { deleteLineClick(); }},
        {"ToolButtonRefresh", QStringLiteral("刷新&R"), {}, [this] { recompute(); }},
        {"ToolButtonPost", QStringLiteral("过帐&O"), {}, [this] { postClick(); }},
        {"ToolButtonVoid", QStringLiteral("作废&C"), {}, [this] { voidClick(); }},
        {"ToolButtonCustomerSheet", QStringLiteral("客户订单"), QStringLiteral("客户总订单"), [this] { openCustomerSheet(); }},
        {"ToolButtonSupplierSheet", QStringLiteral("厂家定单"), QStringLiteral("按厂家打印分定单"), [this] { openSupplierSheet(); }},
        {"ToolButtonPrint", QStringLiteral("订货单"), {}, print("plandetail")},
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新订货单"), [this] { copyClick(); }},
        {"ToolButtonCopyShipment", QStringLiteral("转抄出货"), QStringLiteral("转抄生成新出货单"), [this] { copyToShipment(); }},
        {"ToolButtonLoadPlan", QStringLiteral("装柜计划"), {}, loadPlan},
        {"ToolButtonReturn", QStringLiteral("退回&Q"), {}, [this] { returnClick(); }},
        {"ToolButtonPrintStock", QStringLiteral("存货单"), {}, print("plandetail1"), false},
    };
    s.menu = {
        {"ActionPrintPictures", QStringLiteral("打印订货单(含图片)"), print("plandetail4")},
        {"ActionExport", QStringLiteral("导出资料到EXCEL"), [this] { exportWorkbook(); }},
        {"ActionImportShipment", QStringLiteral("将该单导入到出货单"), [this] { importIntoShipment(); }},
        {"ActionPickSamples", QStringLiteral("到样品资料选取样品"), [this] { pickSamples(); }},
        {"ActionLoadPlan", QStringLiteral("装柜计划"), loadPlan},
        {"Separator1", QString(), nullptr},
        {"ActionDesign", QStringLiteral("设计订货单"), design("plandetail")},
        {"ActionDesignCustomer", QStringLiteral("设计客户订单"),
         [this] { designWith(QStringLiteral("plandetail2"), frdm->Aqcustomer); }},
        {"ActionDesignSupplier", QStringLiteral("设计厂家定单"),
         [this] { designWith(QStringLiteral("plandetail3"), frdm->AQprovider); }},
        {"ActionDesignStock", QStringLiteral("设计存货单"), design("plandetail1"), false},
        {"Separator2", QString(), nullptr},
        {"ActionRestore", QStringLiteral("订货单使用默认样式"), restore("plandetail")},
        {"ActionRestoreCustomer", QStringLiteral("客户订单使用默认样式"), restore("plandetail2")},
        {"ActionRestoreSupplier", QStringLiteral("厂家定单使用默认样式"), restore("plandetail3")},
        {"ActionRestoreStock", QStringLiteral("存货单使用默认样式"), restore("plandetail1"), false},
    };
    s.statusHints = {QStringLiteral("单击“新增或删除”按钮,则可在明细表中增加或删除商品。"),
                     QStringLiteral("右击表格显示功能菜单，用报价单号可将报价单传到订货单。")};
    buildDocument(s, headerGroup(), QStringLiteral("订货明细单"));
    // Each number box runs its callback on Enter: 报价单号 copies lines from a quotation, and 历史单号
    // from an older order.
    m_quotationNumber = addNumberBox("Ebjdh", QStringLiteral("报价单号"), [this] { quotationNumberEntered(); });
    m_historyNumber = addNumberBox("Edit7", QStringLiteral("历史单号"), [this] { historyNumberEntered(); });
    addHistoryTab();

    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    // Enter goes from order number to customer number and then to the code box; from 币种 to 备注, and
    // from 备注 back to the order number.
    setEnterJump(edit("Edit1"), edit("Edit2"));
    setEnterJump(edit("Edit2"), codeEdit());
    setEnterJump(edit("Edit3"), edit("Edit4"));
    setEnterJump(edit("Edit11"), edit("Edit9"));
    setEnterJump(edit("Edit9"), edit("Edit1"));
    edit("Edit2")->setToolTip(QStringLiteral("双击到客户资料选取客户"));
    edit("Edit5")->setToolTip(QStringLiteral("双击选取日期"));
    edit("MaskEdit1")->setToolTip(QStringLiteral("双击选取日期"));
    edit("Edit16")->setToolTip(QStringLiteral("双击到员工资料选取负责人"));
}

void Tfrplandetail::showRecord()
{
    applyLock(true);
    // The number and the order date cannot be typed over in either mode.
    for (const char *readOnly : {"intno", "billdate"}) setBoxReadOnly(box(QLatin1String(readOnly)), true);
    Session &s = session();
    Database &db = *frdm->ADOCon;
    // A new order draws its number now, with customer "1", today as both dates, the number as 合约编号
    // and the rate text "1.0".
    m_newOrder = s.docflag == QLatin1String("T");
    if (m_newOrder) {
        const QDate today = QDate::currentDate();
        const QString number = createOrder(db, today);
        s.curplanintno = number;
        StoredOrder fresh;
        fresh.header.custintno = QStringLiteral("1");
        fresh.header.billdate = today;
        fresh.header.outdate = today;
        fresh.header.djh = number;
        loadHeader(number, fresh);
        // Written after loadHeader so the rate box shows "1.0" for a new order.
        setBoxText(QStringLiteral("hbhl"), QStringLiteral("1.0"));
        openLines(number);
    } else {
        loadHeader(s.curplanintno, readOrder(db, s.curplanintno));
        openLines(s.curplanintno);
        // An existing order is recomputed on opening, so its totals and lines match its stored
        // lines.
        recompute();
    }
    // The history box always starts empty, so an old number is never copied twice by accident.
    m_historyNumber->clear();
    box(QStringLiteral("custintno"))->setFocus();
}

void Tfrplandetail::recompute()
{
    postPendingLine();
    checkCustomer();
    const OrderHeader h = headerValues();
    showTotals(recomputeOrder(*frdm->ADOCon, documentNumber(), &h));
    // Back to all lines (a supplier sheet may have narrowed them).
    if (lines()->sqlText().contains(QLatin1String("pvid=:p2"))) {
        const QString at = hasLine() ? lines()->asString(QStringLiteral("intno")) : QString();
        openLines(documentNumber());
        if (!at.isEmpty()) lines()->locate(QStringLiteral("intno"), at);
    } else {
        refreshLines();
    }
}

void Tfrplandetail::deleteLineClick()
{
    postPendingLine();
    if (!hasLine()) {
        showMessage(kNoLineToDelete);
        return;
    }
    lines()->deleteRow();
}

void Tfrplandetail::postClick()
{
    // Checks run in order: confirmation, the stored posted flag, a customer number, then a
    // recompute so the stored totals are current before postOrder. Any refusal leaves the editor
    // open.
    if (!askOkCancel(QStringLiteral("单据一经过帐,则不能修改,确实要过帐吗?"))) return;
    Database &db = *frdm->ADOCon;
    if (readOrder(db, documentNumber()).posted) {
        showMessage(kOrderAlreadyPosted);
        return;
    }
    if (boxText(QStringLiteral("custintno")).trimmed().isEmpty()) {
        showMessage(kOrderNoCustomer);
        return;
    }
    recompute();
    if (const auto refusal = postOrder(db, documentNumber())) {
        showMessage(*refusal);
        return;
    }
    // The flag is set only after postOrder succeeds and before the editor closes.
    m_posted = true;
    lines()->close();
    close();
}

void Tfrplandetail::voidClick()
{
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    postPendingLine();
    // Whether the order was drawn in this session is passed on to voidOrder.
    voidOrder(*frdm->ADOCon, documentNumber(), m_newOrder);
    lines()->close();
    close();
}

void Tfrplandetail::returnClick()
{
    postPendingLine();
    // An order with no lines is not saved, but the editor still closes.
    if (!hasLine()) showMessage(QStringLiteral("该单据为空白单据！"));
    else saveOrderHeader(*frdm->ADOCon, documentNumber(), headerValues());
    close();
}

void Tfrplandetail::copyClick()
{
    // Kept before copyToNewOrder switches documentNumber to the copy, because the blank lines to
    // remove belong to the source.
    const QString source = documentNumber();
    const QString number = copyToNewOrder();
    // The editor leaves the order copied: its blank lines go now.
    removeBlankLines(*frdm->ADOCon, kLines, source, BlankLines::WithoutNameOrNumber);
    // The copy is an order of its own: voiding it keeps the number spent
    // unless nothing was drawn after it.
    m_newOrder = true;
    // From here the editor shows the copy's lines and totals.
    openLines(number);
    recompute();
}

void Tfrplandetail::quotationNumberEntered()
{
    postPendingLine();
    // The number is padded to 10 characters and left in the box, so the lookup and the user see
    // the same number.
    m_quotationNumber->setText(paddedNumber(m_quotationNumber->text(), 10));
    if (const auto refusal =
            copyLinesFromQuotationIntoOrder(*frdm->ADOCon, documentNumber(), m_quotationNumber->text())) {
        showMessage(*refusal);
        // Only an unknown number is selected for retyping; other refusals leave the text as it is.
        if (*refusal == kNoSuchQuotationNumber) m_quotationNumber->selectAll();
        return;
    }
    refreshLines();
    // Moved to the last line, where the copied lines were added.
    lines()->last();
}

void Tfrplandetail::historyNumberEntered()
{
    postPendingLine();
    m_historyNumber->setText(paddedNumber(m_historyNumber->text(), 10));
    if (const auto refusal = copyLinesFromOrderNumber(*frdm->ADOCon, documentNumber(), m_historyNumber->text())) {
        showMessage(*refusal);
        if (*refusal == kNoSuchHistoryNumber) m_historyNumber->selectAll();
        return;
    }
    refreshLines();
    lines()->last();
}

void Tfrplandetail::cellEntered(const QString &field)
{
    // Enter in 箱数 moves to 销售价 and recomputes; Enter in 销售价 starts a new line, so one line can be
    // typed with Enter alone.
    if (field == QLatin1String("ss")) {
        lineGrid()->setCurrentCell(lines()->recNo(), QStringLiteral("dj"));
        recompute();
    } else if (field == QLatin1String("dj")) {
        addLineClick();
    }
}

void Tfrplandetail::closeDocument()
{
    Dataset *ds = lines();
    // An unposted edit is cancelled, not written, before the lines close.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->cancel();
    ds->close();
    // Blank lines of this order only: another may be being filled.
    removeBlankLines(*frdm->ADOCon, kLines, documentNumber(), BlankLines::WithoutNameOrNumber);
    // The pickers' datasets go back to their plain text, closed.
    frdm->Aqcustomer->close();
    frdm->Aqcustomer->setSql(QStringLiteral("SELECT * from customer"));
    frdm->AQprovider->close();
    frdm->AQprovider->setSql(QStringLiteral("SELECT * from provider"));
}

void Tfrplandetail::boxLeft(QWidget *b)
{
    auto *mask = findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
    if (b == mask) {
        // With a mask, text() drops blanks, so an empty box reads "--". An empty box is accepted;
        // a box that is only partly filled or holds an invalid date shows a message and takes the
        // focus back.
        const bool onlyMask = QString(mask->text()).remove(QLatin1Char('-')).trimmed().isEmpty();
        if (!onlyMask && !deliveryDate().isValid()) {
            showMessage(mask->text() + QStringLiteral("是无效日期!"));
            mask->setFocus();
        }
        return;
    }
    // Every other box is handled by the base class.
    OrderWindow::boxLeft(b);
}

void Tfrplandetail::boxDoubleClicked(QWidget *b)
{
    auto *mask = findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
    if (b != mask) {
        OrderWindow::boxDoubleClicked(b);
        return;
    }
    runReported([this] {
        // The picker protocol through a box in the program's format; it
        // starts at the box's date, or today when the box shows only its mask.
        const QDate at = deliveryDate();
        // The date picker works on a box in the program's date format, so a throwaway box carries
        // the date. The picked date is read back with textToDate and written in the mask's format.
        QLineEdit scratch;
        scratch.setText(dateToText(at.isValid() ? at : QDate::currentDate()));
        if (pickDateForBox(&scratch)) setDeliveryDate(textToDate(scratch.text()));
    }, this);
}

} // namespace sl::documents
