#pragma once
// The employee list "员工资料": search, add, modify, delete, and the picker of
// a document's person in charge (callmode 3, 10, 1).
#include "shell/listwindowbase.h"

namespace sl {

class TFremployee : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFremployee(QWidget *parent = nullptr);

    // The password only, then the current employee at once.
    void deleteClick() override;
    // callmode 1, 3, 10: the trimmed name into the document's 负责人 box,
    // then the list closes; otherwise nothing.
    void pickClick() override;

protected:
    QWidget *createEditor() override;
};

} // namespace sl
