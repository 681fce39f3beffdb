/*
 * Sets up the quotation list window on frdm->AQbjlist and routes its commands into document
 * windows: a new or unposted quotation opens Tfrbjdetail, and a posted one opens the Tfrfbjdetail
 * view. The windows share state through the session, where docflag and curbjintno must be set
 * before a window is created. They also communicate through the posted view's signals, whose
 * effects documentClosed applies once that view has closed.
 */
#include "bjlist.h"

#include "bjdetail.h"
#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fbjdetail.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

#include <QLineEdit>

namespace sl::documents {

Tfrbjlist::Tfrbjlist(QWidget *parent) : DocumentListBase(parent)
{
    setObjectName(QStringLiteral("frbjlist"));
    setWindowTitle(QStringLiteral("查询报价单"));
    DocumentListSetup s;
    s.dataset = frdm->AQbjlist;
    s.table = QStringLiteral("bjlist");
    s.columns = {{"intno", "单号", 90},       {"billdate", "日期", 80},  {"custintno", "客户号", 60},
                 {"custname", "客户名", 180}, {"amount", "金额", 90},    {"persondeal", "联系人", 80},
                 {"remark", "备注", 240}};
    // The PaddedNumber filters get width 10 for quotation numbers and width 6 for customer
    // numbers.
    s.filters = {{QStringLiteral("单据号"), DocumentFilter::PaddedNumber, QStringLiteral("intno"), 10},
                 {QStringLiteral("日期"), DocumentFilter::Date, QStringLiteral("billdate")},
                 {QStringLiteral("客户号"), DocumentFilter::PaddedNumber, QStringLiteral("custintno"), 6},
                 {QStringLiteral("客户名"), DocumentFilter::Name, QStringLiteral("custname"), 0, false}};
    s.initialFilter = QStringLiteral("日期");
    s.buttons = {{"ToolButtonNew", "新开单", "新开报价单", [this] { newClick(); }, "add"},
                 {"ToolButtonDetail", "明细单", "打开报价明细单", [this] { pickClick(); }, "open"}};
    s.statusHint = QStringLiteral("蓝色为已过帐的报价单,双击某行打开报价明细单。");
    setupDocumentList(s);
}

void Tfrbjlist::newClick()
{
    // Numbers and dates are cut from the fixed format from now on.
    setFixedDateFormat();
    // A docflag of T tells the editor's showRecord to create a fresh quotation instead of opening
    // curbjintno.
    session().docflag = QStringLiteral("T");
    openDocument(new Tfrbjdetail);
}

void Tfrbjlist::pickClick()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) {
        showMessage(QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    session().docflag = QStringLiteral("F");
    // The pass column decides between the editor and the posted view.
    openQuotation(ds->asString(QStringLiteral("intno")), ds->asBool(QStringLiteral("pass")));
}

QWidget *Tfrbjlist::openQuotation(const QString &intno, bool posted)
{
    // curbjintno is set before either window is created, so the window opens this number.
    session().curbjintno = intno;
    if (!posted) {
        auto *editor = new Tfrbjdetail;
        openDocument(editor);
        return editor;
    }
    auto *view = new Tfrfbjdetail;
    // A copy made in the posted view is only remembered here and opened after that view closes; a
    // void only marks the list for a full redisplay.
    connect(view, &Tfrfbjdetail::copied, this, [this](const QString &number) { m_openNext = number; });
    connect(view, &Tfrfbjdetail::voided, this, [this] { m_listAll = true; });
    openDocument(view);
    return view;
}

QString Tfrbjlist::currentNumber() const { return session().curbjintno; }

void Tfrbjlist::documentClosed()
{
    // A voided posted quotation: the list shows all quotations again.
    if (m_listAll) searchBox()->clear();
    m_listAll = false;
    DocumentListBase::documentClosed();
    // The remembered number is cleared before it is opened, and it opens in the editor as unposted
    // with docflag F.
    if (!m_openNext.isEmpty()) {
        const QString number = m_openNext;
        m_openNext.clear();
        session().docflag = QStringLiteral("F");
        openQuotation(number, false);
    }
}

Tfrbjlist *openQuotationList(QWidget *mainWindow)
{
    session().docflag = QStringLiteral("F");
    Dataset *ds = frdm->AQbjlist;
    ds->close();
    // The list dataset is reset to all bjlist rows before the window is built.
    ds->setSql(QStringLiteral("SELECT * from bjlist"));
    auto *list = new Tfrbjlist;
    showChildWindow(mainWindow, list);
    return list;
}

void registerQuotationFunctions()
{
    // The main window's M31 entry opens the list, under the trading right.
    registerFunction(QStringLiteral("M31"), Right::Trading, [](QWidget *m) { openQuotationList(m); });
}

} // namespace sl::documents
