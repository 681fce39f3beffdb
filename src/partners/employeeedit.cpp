#include "employeeedit.h"

#include "data/tfrdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace sl {

namespace {
PartnerTexts employeeTexts()
{
    PartnerTexts t;
    t.emptyCode = QStringLiteral("编号不能为空!");
    t.newCodeExists = QStringLiteral("该编号已存在,不能再录入！ ");
    t.changedCodeExists = QStringLiteral("该编号已存在,不能再录入！ ");
    t.newNameExists = QStringLiteral("该名称已存在,不能再录入！ ");
    return t;
}
} // namespace

Tfremployeeedit::Tfremployeeedit(QWidget *parent)
    : PartnerEditor(frdm->AQemployee, QStringLiteral("employee"), employeeTexts(), parent)
{
    setObjectName(QStringLiteral("fremployeeedit"));
    setWindowTitle(QStringLiteral("员工资料录入修改"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto *group = new QGroupBox(QStringLiteral("员工资料"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    struct Def {
        const char *name, *column, *label;
        KeySet keys;
        bool chinese;
        int row, col, span;
    };
    const Def defs[] = {
        {"Edit2", "id", "编号", KeySet::Digits, false, 0, 0, 1},
        {"Edit3", "name", "名称", KeySet::Any, true, 0, 2, 1},
        {"Edit1", "tel", "电话", KeySet::Phone, false, 1, 0, 1},
        {"Edit5", "fax", "传真", KeySet::Phone, false, 1, 2, 1},
        {"Edit4", "movetel", "手机", KeySet::Phone, false, 2, 0, 1},
        {"Edit6", "email", "E-mail", KeySet::Any, false, 2, 2, 1},
        {"Edit7", "addr", "地址", KeySet::Any, true, 3, 0, 3},
    };
    for (const Def &d : defs) {
        QLineEdit *e = addEdit(QLatin1String(d.name), QLatin1String(d.column), d.keys, d.chinese);
        auto *l = new QLabel(QString::fromUtf8(d.label), group);
        l->setBuddy(e);
        grid->addWidget(l, d.row, d.col, Qt::AlignRight);
        grid->addWidget(e, d.row, d.col + 1, 1, d.span);
    }
    setCodeBox(findChild<QLineEdit *>(QStringLiteral("Edit2")));
    setNameBox(findChild<QLineEdit *>(QStringLiteral("Edit3")));
    setSavedColumns({"tel", "id", "name", "movetel", "fax", "email", "addr"});
    setContent(group);
    setDesignSize({554, 300});
}

} // namespace sl
