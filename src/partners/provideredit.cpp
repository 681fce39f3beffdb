/*
 * Builds the supplier editor on the shared PartnerEditor. Eleven boxes bound to provider columns
 * go into one group, id and name become the code and name boxes, and the column order for writing
 * is set. Leaving the code box empty brings a message and puts the focus back in it.
 */
#include "provideredit.h"

#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QGroupBox>
#include <QLineEdit>

namespace sl {

namespace {
PartnerTexts providerTexts()
{
    PartnerTexts t;
    t.emptyCode = QStringLiteral("厂家号不能为空,请输入厂家号！");
    t.newCodeExists = QStringLiteral("新增的厂家编号已存在,不能保存！");
    t.changedCodeExists = QStringLiteral("该厂家编号已存在,不能再录入！ ");
    // A new supplier with a known name is saved when the user agrees.
    t.newNameExists = QString();
    return t;
}
} // namespace

Tfrprovideredit::Tfrprovideredit(QWidget *parent)
    : PartnerEditor(frdm->AQprovider, QStringLiteral("provider"), providerTexts(), parent)
{
    setObjectName(QStringLiteral("frprovideredit"));
    setWindowTitle(QStringLiteral("厂家资料录入修改"));

    // Enter order; two boxes a row, the long ones over the whole width.
    QGroupBox *group = addFieldGroup(QStringLiteral("厂家资料"), {
        {"Edit2", "id", "厂号", KeySet::Digits, false, 0, 0, 1},
        {"Edit3", "name", "厂名", KeySet::Any, true, 0, 2, 1},
        {"Edit1", "tel", "电话1", KeySet::Phone, false, 1, 0, 1},
        {"Edit4", "movetel", "手机1", KeySet::Phone, false, 1, 2, 1},
        {"Edit6", "tel2", "电话2", KeySet::Any, false, 2, 0, 1},
        {"Edit7", "movetel2", "手机2", KeySet::Any, false, 2, 2, 1},
        {"Edit5", "fax", "传真", KeySet::Phone, false, 3, 0, 1},
        {"Edit8", "persondeal", "联系人", KeySet::Any, true, 3, 2, 1},
        {"Edit9", "email", "E-mail", KeySet::Any, false, 4, 0, 3},
        {"Edit10", "addr", "地址", KeySet::Any, true, 5, 0, 3},
        {"Edit11", "url", "网址", KeySet::Any, false, 6, 0, 3},
    });
    // Must follow addFieldGroup, which creates the boxes bound to id and name.
    takeCodeAndNameBoxes();
    // The write order differs from the Enter order; every bound column is listed once.
    setSavedColumns({"tel", "id", "name", "movetel", "tel2", "movetel2", "fax", "email", "addr", "url", "persondeal"});
    setContent(group);
    setDesignSize({554, 420});
}

void Tfrprovideredit::Edit2Exit()
{
    if (!codeBox()->text().isEmpty()) return;
    showMessage(QStringLiteral("厂家号不能为空,请输入厂家号！"));
    codeBox()->setFocus();
}

void Tfrprovideredit::boxLeft(QWidget *box)
{
    // Only the code box is checked on leaving; nothing is done for the other boxes.
    if (box == codeBox()) Edit2Exit();
}

} // namespace sl
