#pragma once
// The supplier list "厂家资料": search, add, modify, delete (the supplier's
// samples with it), print, the supplier's products in the catalogue, and the
// supplier picker of the sample editor (callmode 12).
//
// Form-specific objects: ToolButtonProducts "产品资料" and the grid's context
// menu entry ActionProducts "进入该厂家的产品资料".
#include "shell/listwindowbase.h"

namespace sl {

class TFrprovider : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFrprovider(QWidget *parent = nullptr);

    // Password, "确实要删除记录吗?", then the supplier and all of its samples
    // in one transaction.
    void deleteClick() override;
    // callmode 0: as "修改"; 12: the supplier's id into the sample editor,
    // callmode 0 and close; otherwise nothing.
    void pickClick() override;
    void printClick() override;
    // "产品资料".
    void productsClick();

protected:
    QWidget *createEditor() override;
};

} // namespace sl
