/*
 * Drives the quotation editor window on top of QuotationWindow. The constructor builds the
 * toolbar, menu, header, history-number box, calculator tab and history tab, and registers the
 * window as the pick target for quotation-history picks. showRecord opens either a freshly created
 * quotation or the one the session names. Most actions first call postPendingLine so the line
 * being edited is stored before helpers such as recomputeQuotation, postQuotation or voidQuotation
 * work on the document number. Posting sets m_posted, which documentPosted reports to the
 * calculator tab; closing cancels a pending line edit and removes this quotation's blank lines.
 */
#include "bjdetail.h"
#include "buyersheetactions.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/partners.h"
#include "pricecalctab.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/messageservice.h"

#include <QLineEdit>
#include <QTabWidget>

namespace sl::documents {

Tfrbjdetail::Tfrbjdetail(QWidget *parent) : QuotationWindow(false, parent)
{
    setObjectName(QStringLiteral("frbjdetail"));
    setWindowTitle(QStringLiteral("报价明细单"));

    DocumentEditorSetup s = quotationSetup(false);
    // design and restore turn a template name into a menu handler; the names are string literals,
    // so the captured pointers stay valid for the window's whole life.
    const auto design = [this](const char *name) { return [this, name] { designTemplate(QLatin1String(name)); }; };
    const auto restore = [this](const char *name) { return [this, name] { restoreTemplate(QLatin1String(name)); }; };
    s.tools = {
        {"ToolButtonAddLine", QStringLiteral("新增行&A"), {}, [this] { addLineClick(); }},
        {"ToolButtonDeleteLine", QStringLiteral("删除行&D"), {}, [this] { deleteLineClick(); }},
        {"ToolButtonRefresh", QStringLiteral("刷新&R"), {}, [this] { recompute(); }},
        {"ToolButtonPost", QStringLiteral("过帐&O"), QStringLiteral("保存历史报价"), [this] { postClick(); }},
        {"ToolButtonVoid", QStringLiteral("作废&C"), {}, [this] { voidClick(); }},
    };
    // The print buttons sit between the editing buttons and the copy and return buttons, because
    // the toolbar follows the order in which these lists are joined.
    s.tools += printTools(true);
    s.tools += {
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新报价单"), [this] { copyClick(); }},
        {"ToolButtonCopyOrder", QStringLiteral("转抄订单"), QStringLiteral("转抄生成新订货单"), [this] { copyToOrderClick(); }},
        {"ToolButtonReturn", QStringLiteral("退回&Q"), {}, [this] { returnClick(); }},
    };
    s.menu = {
        {"ActionPrintPictures", QStringLiteral("打印报价单(含图片)"), printAction("bjdetail4", true)},
        {"ActionPrintEnglish1", QStringLiteral("英文格式报价单1"), printAction("bjdetailen1", true)},
        {"ActionPrintEnglish2", QStringLiteral("英文格式客户报价单2"), printAction("bjdetailen2", true)},
        {"ActionPrintEnglish3", QStringLiteral("英文格式客户报价单3"), nullptr, false},
        {"ActionExport", QStringLiteral("导出报价单到EXCEL"), [this] { exportWorkbook(); }},
        {"ActionExportBuyer", QStringLiteral("客户报价表 (Excel)"), [this] { buyerSheetClick(); }},
        {"ActionImportReply", QStringLiteral("导入客户回单"), [this] { buyerReplyClick(); }},
        {"Separator1", QString(), nullptr},
        {"ActionPickHistory", QStringLiteral("到历史报价选取"), [this] { pickFromHistory(); }},
        {"ActionPickSamples", QStringLiteral("到样品资料选取样品"), [this] { pickSamples(); }},
        {"Separator2", QString(), nullptr},
        {"ActionDesign0", QStringLiteral("设计内部报价单"), design("bjdetail")},
        {"ActionDesign1", QStringLiteral("设计客户报价单1"), design("bjdetail1")},
        {"ActionDesign2", QStringLiteral("设计客户报价单2"), design("bjdetail2")},
        {"ActionDesign3", QStringLiteral("设计客户报价单3"), design("bjdetail3")},
        {"ActionDesignEnglish1", QStringLiteral("设计英文报价单1"), design("bjdetailen1")},
        {"Separator3", QString(), nullptr},
        {"ActionRestore0", QStringLiteral("内部报价单使用默认样式"), restore("bjdetail")},
        {"ActionRestore1", QStringLiteral("客户报价单1使用默认样式"), restore("bjdetail1")},
        {"ActionRestore2", QStringLiteral("客户报价单2使用默认样式"), restore("bjdetail2")},
        {"ActionRestore3", QStringLiteral("客户报价单3使用默认样式"), restore("bjdetail3")},
        {"ActionRestoreEnglish1", QStringLiteral("英文报价单1使用默认样式"), restore("bjdetailen1")},
    };
    // The header and the tab widget exist only after buildDocument, so the history-number box, the
    // calculator tab and the Enter jumps below must come after it.
    buildDocument(s, headerGroup(), QStringLiteral("报价单"));
    m_historyNumber = addNumberBox("Edit7", QStringLiteral("历史单号"), [this] { historyNumberEntered(); });

    m_calc = new PriceCalcTab(tabs());
    // The calculator asks the editor whether the quotation is posted instead of holding its own
    // copy of the flag.
    m_calc->posted = [this] { return documentPosted(); };
    // The take-price handler runs inside runReported, with this window as the parent for any
    // reported error.
    connect(m_calc, &PriceCalcTab::takePriceClicked, this, [this] { runReported([this] { takeCalculatedPrice(); }, this); });
    // The tab index is kept so tabShown can tell when the calculator tab comes up.
    m_calcTab = tabs()->addTab(m_calc, QStringLiteral("见客报价"));
    addHistoryTab();

    // Enter in the header: to the customer number, the code box, on round.
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    // Edit1, Edit38 and Edit39 all lead to Edit2, while Edit3, Edit4, Edit6 and Edit9 form a loop
    // back to Edit1.
    for (const char *from : {"Edit1", "Edit38", "Edit39"}) setEnterJump(edit(from), edit("Edit2"));
    setEnterJump(edit("Edit2"), codeEdit());
    setEnterJump(edit("Edit3"), edit("Edit4"));
    setEnterJump(edit("Edit4"), edit("Edit6"));
    setEnterJump(edit("Edit6"), edit("Edit9"));
    setEnterJump(edit("Edit9"), edit("Edit1"));
    edit("Edit6")->setToolTip(QStringLiteral("双击选取日期"));
    edit("Edit2")->setToolTip(QStringLiteral("双击到客户资料选取客户"));
    edit("Edit16")->setToolTip(QStringLiteral("双击到员工资料选取负责人"));
    // While the window is open it receives lines picked in QuotationHistory mode; the destructor
    // removes this registration with the same mode and pointer.
    setPickTarget<QuotationLinePickTarget>(callmode::QuotationHistory, this);
}

Tfrbjdetail::~Tfrbjdetail() { clearPickTarget<QuotationLinePickTarget>(callmode::QuotationHistory, this); }

void Tfrbjdetail::showRecord()
{
    // The calculator's currencies.
    QStringList currencies;
    // Every row of hbzl contributes its trimmed name, in the order the query returns the rows.
    const ResultSet rs = frdm->ADOCon->query(QStringLiteral("SELECT * from hbzl"));
    const int name = rs.columnIndex(QStringLiteral("name"));
    for (const auto &row : rs.rows) currencies << row.value(name).toString().trimmed();
    m_calc->setCurrencies(currencies);

    // After the lock, intno and billdate stay read-only for new and existing quotations alike.
    applyLock(true);
    for (const char *readOnly : {"intno", "billdate"}) setBoxReadOnly(box(QLatin1String(readOnly)), true);
    Session &s = session();
    if (s.docflag == QLatin1String("T")) {
        const QDate today = QDate::currentDate();
        // A new quotation gets its number from createQuotation for today's date; the number is
        // stored in the session before the header loads, so later readers of curbjintno see the
        // new document.
        const QString number = createQuotation(*frdm->ADOCon, today);
        s.curbjintno = number;
        StoredQuotation fresh;
        // The fresh header starts with customer number 1, today's date and a rate of 1.0, and its
        // lines are opened without a recompute.
        fresh.header.custintno = QStringLiteral("1");
        fresh.header.billdate = today;
        loadHeader(number, fresh);
        setBoxText(QStringLiteral("hbhl"), QStringLiteral("1.0"));
        openLines(number);
    } else {
        // An existing quotation is reread from the database and then recomputed, which also runs
        // the customer check.
        loadHeader(s.curbjintno, readQuotation(*frdm->ADOCon, s.curbjintno));
        openLines(s.curbjintno);
        recompute();
    }
    m_historyNumber->clear();
    box(QStringLiteral("custintno"))->setFocus();
}

void Tfrbjdetail::recompute()
{
    // The pending line is posted before checkCustomer; recomputeQuietly posts again, so the quiet
    // path also works when it is called on its own.
    postPendingLine();
    checkCustomer();
    recomputeQuietly();
}

void Tfrbjdetail::recomputeQuietly()
{
    postPendingLine();
    // Totals come from recomputeQuotation using the header as it stands in the boxes, not as
    // stored; the line view is refreshed afterwards so it shows the recomputed rows.
    const QuotationHeader h = headerValues();
    showTotals(recomputeQuotation(*frdm->ADOCon, documentNumber(), &h));
    refreshLines();
}

void Tfrbjdetail::postClick()
{
    if (!askOkCancel(QStringLiteral("单据一经过帐,则不能修改,确实要过帐吗?"))) return;
    Database &db = *frdm->ADOCon;
    // The posted flag is read from the stored quotation rather than from m_posted, so a quotation
    // that was posted through another window is refused as well.
    if (readQuotation(db, documentNumber()).posted) {
        showMessage(kAlreadyPosted);
        return;
    }
    if (boxText(QStringLiteral("custintno")).trimmed().isEmpty()) {
        showMessage(kNoCustomerChosen);
        return;
    }
    // Recomputing right before postQuotation makes the posted totals match the current lines and
    // header; a refusal leaves the editor open.
    recompute();
    if (const auto refusal = postQuotation(db, documentNumber())) {
        showMessage(*refusal);
        return;
    }
    // m_posted is set before close, so documentPosted already answers true while the window is
    // closing.
    m_posted = true;
    close();
}

void Tfrbjdetail::voidClick()
{
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    // The pending line is stored first, so the dataset holds no unsaved edit when the quotation is
    // voided and its lines are closed.
    postPendingLine();
    voidQuotation(*frdm->ADOCon, documentNumber());
    lines()->close();
    close();
}

void Tfrbjdetail::returnClick()
{
    postPendingLine();
    // A quotation with no line is voided on return rather than kept empty; otherwise only the
    // header boxes are written.
    if (!hasLine()) voidQuotation(*frdm->ADOCon, documentNumber());
    else saveQuotationHeader(*frdm->ADOCon, documentNumber(), headerValues());
    close();
}

void Tfrbjdetail::closeDocument()
{
    Dataset *ds = lines();
    // An insert or edit that is still open is cancelled, not posted, so closing discards an
    // unfinished line.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->cancel();
    ds->close();
    // Blank lines of this quotation only: another may be being filled.
    removeBlankLines(*frdm->ADOCon, QStringLiteral("bjdetail"), documentNumber(), BlankLines::WithoutNameOrNumber);
}

void Tfrbjdetail::copyClick()
{
    // The source number is taken before copying because afterwards the editor carries the number
    // of the new copy.
    const QString source = documentNumber();
    const QString number = copyToNewQuotation();
    // The editor leaves the quotation copied: its blank lines go now.
    removeBlankLines(*frdm->ADOCon, QStringLiteral("bjdetail"), source, BlankLines::WithoutNameOrNumber);
    // The editor continues on the copy's lines and recomputes them, customer check included.
    openLines(number);
    recompute();
}

void Tfrbjdetail::copyToOrderClick() { copyToOrder(); }

QString Tfrbjdetail::buyerSheetClick()
{
    postPendingLine();
    // The pending line is posted first so the exported sheet includes it; the result of
    // exportBuyerSheetFile is passed back unchanged.
    return exportBuyerSheetFile(*frdm->ADOCon, documentNumber(), this);
}

QString Tfrbjdetail::buyerReplyClick()
{
    postPendingLine();
    // The pending line is stored before the reply is imported against this document number; the
    // helper's result is returned as is.
    return importBuyerReplyFile(*frdm->ADOCon, documentNumber(), this);
}

void Tfrbjdetail::historyNumberEntered()
{
    postPendingLine();
    // The typed number is normalised by paddedNumber to width 10 and written back, the same width
    // the list's number filter uses.
    m_historyNumber->setText(paddedNumber(m_historyNumber->text(), 10));
    if (const auto refusal = copyLinesFromQuotationNumber(*frdm->ADOCon, documentNumber(), m_historyNumber->text())) {
        showMessage(*refusal);
        // Only an unknown number selects the box text for retyping; other refusals leave it as
        // typed. On success the lines are refreshed and the cursor goes to the last line.
        if (*refusal == kNoSuchHistoryNumber) m_historyNumber->selectAll();
        return;
    }
    refreshLines();
    lines()->last();
}

void Tfrbjdetail::pickFromHistory()
{
    postPendingLine();
    if (const auto refusal = lineActionRefusal(LineAction::PickFromHistory, hasLine(), currentSpmc())) {
        showMessage(*refusal);
        return;
    }
    // A line with an empty intno opens no picker and shows no message.
    if (lines()->asString(QStringLiteral("intno")).isEmpty()) return;
    // The line's spintno is read before the picker opens.
    const QString sample = lines()->asString(QStringLiteral("spintno"));
    openHistoryPicker(this);
    // The browser starts on this customer, and on the line's sample when it has one.
    frdm->Aqcustomer->locate(QStringLiteral("intno"), boxText(QStringLiteral("custintno")));
    Dataset *history = frdm->Aqcproduct;
    history->close();
    // The history query is rebuilt on each call; the like filter on spintno is added and bound
    // only when the line has a sample value, and p1 is bound without wildcards.
    history->setSql(QStringLiteral("SELECT * from cproduct WHERE (intno=:intno)"));
    if (!sample.isEmpty()) {
        history->addSql(QStringLiteral(" and (spintno like :p1)"));
        history->setParam(QStringLiteral("p1"), sample);
    }
    history->open();
}

// Null when there is no line, so a picker has nothing to fill.
Dataset *Tfrbjdetail::currentQuotationLine() { return hasLine() ? lines() : nullptr; }

// A picked line triggers the quiet recompute, which skips the customer check.
void Tfrbjdetail::quotationLineTaken() { recomputeQuietly(); }

void Tfrbjdetail::takeCalculatedPrice()
{
    postPendingLine();
    // With no line, a carried-forward line or a posted quotation, the method returns at once
    // without switching tabs.
    if (!hasLine() || isCarriedForward(currentSpmc()) || documentPosted()) return;
    if (askOkCancel(QStringLiteral("是否将计算报价替换该产品单价?"), QStringLiteral("提示?"))) {
        const QString price = m_calc->sellingPriceText().trimmed();
        // An empty price text gives 0.0, so confirming with a blank calculator sets dj to zero.
        Params dj{{QStringLiteral("dj"), price.isEmpty() ? 0.0 : textToFloat(price)}};
        fillCurrentLine(dj);
        setBoxText(QStringLiteral("hbzl"), m_calc->currencyText());
        setBoxText(QStringLiteral("hbhl"), m_calc->rateText());
    }
    // Reached on confirm and on cancel alike, so the first tab comes back either way.
    tabs()->setCurrentIndex(0);
}

void Tfrbjdetail::tabShown(int index)
{
    if (index != m_calcTab) return;
    postPendingLine();
    // A refusal leaves the calculator showing what it showed before, without a message.
    if (lineActionRefusal(LineAction::PriceCalculator, hasLine(), currentSpmc())) return;
    Dataset *ds = lines();
    CalculatorLine line;
    line.dj_j = ds->asFloat(QStringLiteral("dj_j"));
    line.sl_s = ds->asFloat(QStringLiteral("sl_s"));
    line.sptj = ds->asFloat(QStringLiteral("sptj"));
    line.l = ds->asFloat(QStringLiteral("l"));
    line.w = ds->asFloat(QStringLiteral("w"));
    line.h = ds->asFloat(QStringLiteral("h"));
    // The calculator gets the header's currency and rate text together with six values from the
    // current line.
    m_calc->showLine(boxText(QStringLiteral("hbzl")), boxText(QStringLiteral("hbhl")), line);
}

} // namespace sl::documents
