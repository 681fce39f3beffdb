#pragma once
// The quotation editor's two buyer-sheet entries, with their file choosers
// and messages: "客户报价表 (Excel)" writes the sheet of a quotation;
// "导入客户回单" reads the buyer's reply, shows the order it proposes (what
// was matched, what was not, what the buyer changed) and makes the order
// only when the clerk agrees.
#include <QString>

class QWidget;

namespace sl {

class Database;

// Returns the written file, or empty when cancelled or failed.
QString exportBuyerSheetFile(Database &db, const QString &quotation, QWidget *parent = nullptr);
// Returns the new order's number, or empty when nothing was written.
QString importBuyerReplyFile(Database &db, const QString &quotation, QWidget *parent = nullptr);

} // namespace sl
