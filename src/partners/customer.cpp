/*
 * Builds the customer list window from one ListSetup: its base query and order, the grid columns,
 * the search conditions (each a WHERE clause filled through :p1) and the hints, all handed to the
 * ListWindowBase setup. Add and modify open a Tfrcustomeredit. Delete also removes the customer's
 * cproduct rows. Picking hands the current customer's intno, currency and formatted rate to the
 * document editor that opened the list. rateText is shared with the customer editor, so a rate
 * reads the same in both places.
 */
#include "customer.h"

#include "customeredit.h"
#include "data/dataset.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partnerlists.h"
#include "pickertargets.h"

namespace sl {

// Two fixed decimals, e.g. 6.8 becomes "6.80"; the editor's 汇率 box shows the same text.
QString rateText(double rate) { return formatFloat(QStringLiteral("0.00"), rate); }

TFrcustomer::TFrcustomer(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Frcustomer"));
    setWindowTitle(QStringLiteral("客户资料"));

    ListSetup s = partnerListSetup(frdm->Aqcustomer, QStringLiteral("customer"));
    s.baseSql = QStringLiteral("SELECT * from customer ");
    s.orderClause = QStringLiteral("order by intno");
    s.columns = {{"intno", "客户编号", 75}, {"name", "客户名", 147},     {"tel", "电话", 101},
                 {"fax", "传真", 103},      {"movetel", "手机", 95},     {"persondeal", "联系人", 48},
                 {"addr", "地址", 142},     {"email", "email", 209}};
    s.gridHint = QStringLiteral("要模糊查找,先点击查找列");
    // 编号 is the internal number the grid shows as 客户编号.
    s.search = {{"编号", "where (intno like :p1)"},    {"客户名", "where (name like :p1)"},
                {"电话", "where (tel like :p1)"},      {"传真", "where (fax like :p1)"},
                {"手机", "where (movetel like :p1)"},  {"联系人", "where (persondeal like :p1)"}};
    s.initialChooserText = QStringLiteral("编号");
    s.chineseColumns = {QStringLiteral("客户名"), QStringLiteral("联系人")};
    s.spacerCount = 4;
    s.hints = {{"ToolButtonAdd", "添加客户资料"},
               {"ToolButtonModify", "修改客户资料"},
               {"ToolButtonDelete", "删除客户资料"},
               {"ToolButtonFind", "自动进行模糊查找"},
               {"ToolButtonPrint", "打印客户资料"}};
    s.statusHint = QStringLiteral("若要选取客户资料到某单据，单击“选中”或双击某行即可。");
    s.designSize = {823, 669};
    setup(s);
}

QWidget *TFrcustomer::createEditor() { return new Tfrcustomeredit; }

// The extra SQL removes every cproduct row carrying this customer's intno, so the quoted and
// shipped history goes with the customer row.
void TFrcustomer::deleteClick()
{
    // The customer's history goes with it; documents naming it stay.
    deletePartnerWithDependants(dataset(), QStringLiteral("delete from cproduct where intno=:p1"));
}

void TFrcustomer::pickClick()
{
    Session &s = session();
    const int mode = s.callmode;
    // Opened from the menu, the list ignores picking and stays open.
    if (mode == callmode::Menu) return;
    Dataset *ds = dataset();
    if (callmode::isDocument(mode) && ds->active() && !ds->isEmpty()) {
        // Only a document callmode with a current row hands anything on; with no matching target
        // nothing is handed, but the list still closes below.
        if (CustomerPickTarget *t = pickTarget<CustomerPickTarget>(mode))
            t->takeCustomer(ds->asString(QStringLiteral("intno")), ds->asString(QStringLiteral("hbzl")),
                            rateText(ds->asFloat(QStringLiteral("sprate"))));
    }
    // Every non-menu callmode closes the list here, whether or not a customer was handed on.
    close();
}

void TFrcustomer::printClick()
{
    previewPartnerList(QStringLiteral("customer"), frdm->Aqcustomer, this);
}

} // namespace sl
