#pragma once
// The customer list "客户资料": search, add, modify, delete (the customer's
// history with it), print, and the customer picker of the quotation, order
// and shipment editors (callmode 3, 10, 1).
#include "shell/listwindowbase.h"

namespace sl {

class TFrcustomer : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFrcustomer(QWidget *parent = nullptr);

    // Password, "确实要删除记录吗?", then the customer and its history rows in
    // one transaction.
    void deleteClick() override;
    // callmode 0: nothing; 1, 3, 10: intno, currency and rate ("6.80") into
    // the document editor; every non-zero callmode closes the list.
    void pickClick() override;
    void printClick() override;

protected:
    QWidget *createEditor() override;
};

// A rate as the pickers hand it on: fixed-point with two decimals.
QString rateText(double rate);

} // namespace sl
