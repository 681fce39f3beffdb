/*
 * Supplier order sheet: the shared order sheet in supplier mode, with its own object name and
 * title.
 */
#include "plandetail3.h"

namespace sl::documents {

TFrplandetail3::TFrplandetail3(const QString &order, Dataset *lines, QWidget *parent)
    : OrderSheet(order, lines, true, parent)
{
    setObjectName(QStringLiteral("Frplandetail3"));
    setWindowTitle(QStringLiteral("厂家定货单-添加和编辑的图片必须是JPG格式"));
}

} // namespace sl::documents
