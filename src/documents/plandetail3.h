#pragma once
// The supplier order sheet "厂家定货单": the order sheet of one supplier's
// lines at factory prices, with the supplier's name, telephone and mobile,
// printed with template plandetail3. Its 备注 is the line's remark; leaving
// it reopens all the order's lines.
#include "plandetail2.h"

namespace sl::documents {

class TFrplandetail3 : public OrderSheet {
    Q_OBJECT
public:
    TFrplandetail3(const QString &order, Dataset *lines, QWidget *parent = nullptr);
};

} // namespace sl::documents
