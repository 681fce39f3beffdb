/*
 * Builds the supplier list over AQprovider and handles its buttons. The set-up gives the grid
 * columns with their widths, the search columns with their WHERE clauses on :p1, and the products
 * button, which the grid's context menu also reaches. "选中" depends on callmode: 0 opens the
 * editor, and 12 sends the supplier code to the registered sample editor. "产品资料" switches callmode
 * to 13 before handing the trimmed code to the catalogue opener.
 */
#include "provider.h"

#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partnerlists.h"
#include "partners.h"
#include "pickertargets.h"
#include "provideredit.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

#include <QAction>
#include <QMenu>

namespace sl {

TFrprovider::TFrprovider(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Frprovider"));
    setWindowTitle(QStringLiteral("厂家资料"));

    ListSetup s = partnerListSetup(frdm->AQprovider, QStringLiteral("provider"));
    s.orderClause = QStringLiteral("order by id");
    s.columns = {{"id", "厂家编号", 0},      {"name", "厂家名称", 104},   {"tel", "电话1", 92},
                 {"tel2", "电话2", 89},      {"fax", "传真", 87},         {"movetel", "手机1", 99},
                 {"movetel2", "手机2", 90},  {"addr", "地址", 132},       {"persondeal", "联系人", 71},
                 {"email", "email", 177},    {"url", "网址", 212}};
    s.gridHint = QStringLiteral("要模糊查找,先点击查找列");
    // Each search entry pairs the chooser's label with its clause; the search text is bound to :p1
    // for a like match.
    s.search = {{"编号", "WHERE (id like :p1)"},          {"厂名", "WHERE (name like :p1)"},
                {"电话1", "WHERE (tel like :p1)"},        {"电话2", "WHERE (tel2 like :p1)"},
                {"传真", "WHERE (fax like :p1)"},         {"手机1", "WHERE (movetel like :p1)"},
                {"手机2", "WHERE (movetel2 like :p1)"},   {"联系人", "WHERE (persondeal like :p1)"}};
    s.initialChooserText = QStringLiteral("电话1");
    s.chineseColumns = {QStringLiteral("厂名"), QStringLiteral("联系人")};
    s.spacerCount = 3;
    s.hints = {{"ToolButtonAdd", "添加"}, {"ToolButtonFind", "按选定列进行模糊查找"}};
    s.formButtons = {{"ToolButtonProducts", "产品资料", "进入该厂家的产品资料", [this] { productsClick(); }, "sample"}};
    s.statusHint = QStringLiteral("若要选取供应商资料到某单据，单击“选中”或双击某行即可。");
    // callmode goes back to 0 only through a pick.
    s.resetCallmodeOnClose = false;
    s.designSize = {795, 553};
    setup(s);

    // The menu is parented to the grid and created once. Each request only pops it up at the click
    // point, mapped from viewport to global coordinates.
    auto *menu = new QMenu(grid());
    QAction *products = menu->addAction(QStringLiteral("进入该厂家的产品资料"));
    products->setObjectName(QStringLiteral("ActionProducts"));
    connect(products, &QAction::triggered, this, [this] { productsClick(); });
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(grid()->viewport()->mapToGlobal(p)); });
}

QWidget *TFrprovider::createEditor() { return new Tfrprovideredit; }

void TFrprovider::deleteClick()
{
    // The supplier's samples go with it.
    deletePartnerWithDependants(dataset(), QStringLiteral("delete from product where pvintno=:p1"));
}

void TFrprovider::pickClick()
{
    Session &s = session();
    if (s.callmode == callmode::Menu) {
        modifyClick();
    } else if (s.callmode == callmode::SampleEditor) {
        Dataset *ds = dataset();
        // A closed or empty list leaves callmode at 12 and the window open, so the user can search
        // and pick again.
        if (!ds->active() || ds->isEmpty()) return;
        if (SupplierPickTarget *t = pickTarget<SupplierPickTarget>(callmode::SampleEditor))
            t->takeSupplierCode(ds->asString(QStringLiteral("id")));
        // callmode goes back to 0 and the list closes even when no sample editor is registered.
        s.callmode = 0;
        close();
    }
}

void TFrprovider::printClick()
{
    previewPartnerList(QStringLiteral("provider"), frdm->AQprovider, this);
}

void TFrprovider::productsClick()
{
    Session &s = session();
    // Refused in callmode 12, so a sample editor's picker cannot open another supplier's
    // catalogue.
    if (s.callmode == callmode::SampleEditor) {
        showMessage(QStringLiteral("由产品修改状态不能进入其它供应商产品表！"));
        return;
    }
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) {
        showMessage(QStringLiteral("没有厂家记录,不能显示产品资料！"));
        return;
    }
    // Checked before callmode is changed, so a missing catalogue leaves the list in its current
    // mode.
    if (!hasSupplierCatalogueOpener()) {
        showMessage(notAvailableText());
        return;
    }
    s.callmode = callmode::SupplierProducts;
    openSupplierCatalogue(this, ds->asString(QStringLiteral("id")).trimmed());
}

} // namespace sl
