#pragma once
// The employee editor "员工资料录入修改" on the current row of AQemployee,
// kept above the other windows. Boxes in Enter order: Edit2 编号, Edit3 名称,
// Edit1 电话, Edit5 传真, Edit4 手机, Edit6 E-mail, Edit7 地址; the group box is
// GroupBox1.
#include "partnereditor.h"

namespace sl {

class Tfremployeeedit : public PartnerEditor {
    Q_OBJECT
public:
    explicit Tfremployeeedit(QWidget *parent = nullptr);
};

} // namespace sl
