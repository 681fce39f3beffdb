#include "fbjdetail.h"

#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QLineEdit>

namespace sl::documents {

Tfrfbjdetail::Tfrfbjdetail(QWidget *parent) : QuotationWindow(true, parent)
{
    setObjectName(QStringLiteral("frfbjdetail"));
    setWindowTitle(QStringLiteral("报价明细单(已过帐)"));

    DocumentEditorSetup s = quotationSetup(true);
    // A posted quotation prints as it was posted: no recompute.
    s.tools = {{"ToolButtonVoid", QStringLiteral("作废&C"), {}, [this] { voidClick(); }}};
    s.tools += printTools(false);
    s.tools += {
        {"ToolButtonCopy", QStringLiteral("转抄"), QStringLiteral("转抄生成新报价单"), [this] { copyClick(); }},
        {"ToolButtonCopyOrder", QStringLiteral("转抄到订单"), QStringLiteral("转抄生成新订货单"), [this] { copyToOrder(); }},
        {"ToolButtonReturn", QStringLiteral("退回&Q"), {}, [this] { returnClick(); }},
    };
    s.menu = {
        {"ActionPrintPictures", QStringLiteral("打印报价单(含图片)"), printAction("bjdetail4", false)},
        {"ActionPrintEnglish1", QStringLiteral("英文格式客户报价单1"), printAction("bjdetailen1", false)},
        {"ActionPrintEnglish2", QStringLiteral("英文格式客户报价单2"), nullptr, false},
        {"ActionExport", QStringLiteral("报价表导出到EXCEL"), [this] { exportWorkbook(); }},
    };
    buildDocument(s, headerGroup(), QStringLiteral("报价单"));

    // Enter and the arrow keys move as in the editor.
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    for (const char *from : {"Edit1", "Edit38", "Edit39"}) setEnterJump(edit(from), edit("Edit2"));
    // The view has no code box: the customer number goes on to the name.
    setEnterJump(edit("Edit2"), edit("Edit3"));
    setEnterJump(edit("Edit3"), edit("Edit4"));
    setEnterJump(edit("Edit4"), edit("Edit6"));
    setEnterJump(edit("Edit6"), edit("Edit9"));
    setEnterJump(edit("Edit9"), edit("Edit1"));
}

void Tfrfbjdetail::showRecord()
{
    applyLock(false);
    const QString number = session().curbjintno;
    loadHeader(number, readQuotation(*frdm->ADOCon, number));
    openLines(number);
    box(QStringLiteral("custintno"))->setFocus();
}

void Tfrfbjdetail::voidClick()
{
    // The password again, as for every dangerous operation; an empty
    // answer passes only when the operator has no password.
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "), QString()).trimmed();
    if (answer != session().oppassword.trimmed()) {
        showWarning(QStringLiteral("输入操作员密码错误,请重新操作！"));
        return;
    }
    if (!askOkCancel(QStringLiteral("单据确实要废弃吗?"))) return;
    voidQuotation(*frdm->ADOCon, documentNumber());
    emit voided();
    close();
}

void Tfrfbjdetail::copyClick()
{
    const QString number = copyToNewQuotation();
    emit copied(number);
    close();
}

void Tfrfbjdetail::returnClick() { close(); }

void Tfrfbjdetail::closeDocument() { lines()->close(); }

} // namespace sl::documents
