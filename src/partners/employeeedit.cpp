/*
 * Builds the employee editor on the current AQemployee row: one field group of seven boxes, each
 * bound to an employee column, with the code and name boxes handed to the base and exactly those
 * seven columns saved. The window stays above other windows.
 */
#include "employeeedit.h"

#include "data/tfrdm.h"

#include <QGroupBox>

namespace sl {

Tfremployeeedit::Tfremployeeedit(QWidget *parent)
    : PartnerEditor(frdm->AQemployee, QStringLiteral("employee"), uniqueCodeAndNameTexts(), parent)
{
    setObjectName(QStringLiteral("fremployeeedit"));
    setWindowTitle(QStringLiteral("员工资料录入修改"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QGroupBox *group = addFieldGroup(QStringLiteral("员工资料"), {
        {"Edit2", "id", "编号", KeySet::Digits, false, 0, 0, 1},
        {"Edit3", "name", "名称", KeySet::Any, true, 0, 2, 1},
        {"Edit1", "tel", "电话", KeySet::Phone, false, 1, 0, 1},
        {"Edit5", "fax", "传真", KeySet::Phone, false, 1, 2, 1},
        {"Edit4", "movetel", "手机", KeySet::Phone, false, 2, 0, 1},
        {"Edit6", "email", "E-mail", KeySet::Any, false, 2, 2, 1},
        {"Edit7", "addr", "地址", KeySet::Any, true, 3, 0, 3},
    });
    takeCodeAndNameBoxes();
    setSavedColumns({"tel", "id", "name", "movetel", "fax", "email", "addr"});
    setContent(group);
    setDesignSize({554, 300});
}

} // namespace sl
