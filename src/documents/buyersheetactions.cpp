/*
 * Runs the two buyer-sheet commands of the quotation editor. exportBuyerSheetFile asks for a
 * target file, loads the quotation and writes its workbook. importBuyerReplyFile reads a chosen
 * reply, builds the proposed order and creates it only after the clerk confirms the summary. Both
 * report through the message service and return an empty string when the clerk cancels or nothing
 * is written.
 */
#include "buyersheetactions.h"

#include "buyerreply.h"
#include "buyersheet.h"
#include "data/appconfig.h"
#include "report/waitcursor.h"
#include "report/workbookpictures.h"
#include "shell/messageservice.h"

#include <QApplication>
#include <QDate>
#include <QDir>

using rpt::WaitCursor;

namespace sl {

QString exportBuyerSheetFile(Database &db, const QString &quotation, QWidget *)
{
    // Suggests "quotation-<number>.xlsx" in the program folder.
    QString file = MessageService::instance().saveFile(QStringLiteral("客户报价表 (Excel)"),
                                                       programFolder() + QStringLiteral("quotation-") + quotation.trimmed() +
                                                           QStringLiteral(".xlsx"),
                                                       QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx"));
    file = file.trimmed();
    if (file.isEmpty()) return {};
    // The extension is checked without regard to case: "q" becomes "q.xlsx", while "Q.XLSX" is
    // kept as it is.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    const rpt::PictureSettings pictures = rpt::workbookPictureSettings();
    QString error;
    int missing = 0;
    bool ok = false;
    {
        WaitCursor wait;
        ok = writeBuyerSheet(file, loadBuyerSheet(db, quotation), pictures.heightMm, pictures.quality, &error, &missing);
    }
    if (!ok) {
        showWarning(QStringLiteral("客户报价表没有写成：") + error);
        return {};
    }
    // The note on missing pictures is appended to the saved-file message.
    showMessage(QStringLiteral("客户报价表已保存到 ") + QDir::toNativeSeparators(file) + rpt::missingPicturesNote(missing));
    return file;
}

QString importBuyerReplyFile(Database &db, const QString &quotation, QWidget *)
{
    const QString file = MessageService::instance().openFile(QStringLiteral("导入客户回单"), programFolder(),
                                                             QStringLiteral("Excel 文件 (*.xlsx)"));
    if (file.trimmed().isEmpty()) return {};
    ReplyProposal proposal;
    {
        WaitCursor wait;
        proposal = proposeOrder(db, quotation, readBuyerReply(file.trimmed()));
    }
    // When there is a refusal or no matched lines, the summary is shown as a warning and nothing
    // is written.
    if (!proposal.canOrder()) {
        showWarning(proposal.summary());
        return {};
    }
    // The clerk reads the same summary and may still cancel before the order is made with today's
    // date.
    if (!askOkCancel(proposal.summary(), QStringLiteral("导入客户回单"))) return {};
    const QString order = createOrderFromReply(db, quotation, proposal, QDate::currentDate());
    showMessage(QStringLiteral("已生成订单 %1。").arg(order));
    return order;
}

} // namespace sl
