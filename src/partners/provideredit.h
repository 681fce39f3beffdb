#pragma once
// The supplier editor "厂家资料录入修改" on the current row of AQprovider.
// Boxes in Enter order: Edit2 厂号, Edit3 厂名, Edit1 电话1, Edit4 手机1,
// Edit6 电话2, Edit7 手机2, Edit5 传真, Edit8 联系人, Edit9 E-mail, Edit10 地址,
// Edit11 网址; the group box is GroupBox1.
#include "partnereditor.h"

namespace sl {

class Tfrprovideredit : public PartnerEditor {
    Q_OBJECT
public:
    explicit Tfrprovideredit(QWidget *parent = nullptr);

    // Leaving 厂号 empty: "厂家号不能为空,请输入厂家号！" and back into it.
    void Edit2Exit();

protected:
    void boxLeft(QWidget *box) override;
};

} // namespace sl
