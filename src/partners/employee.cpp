/*
 * Builds the employee list from a ListSetup like the customer list's, but with printing, the row
 * count and the search on show turned off. Add and modify open a Tfremployeeedit. Delete removes
 * only the current employee row after the operator password. Picking hands the trimmed name to the
 * document editor's pick target.
 */
#include "employee.h"

#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "employeeedit.h"
#include "partnerlists.h"
#include "pickertargets.h"

namespace sl {

TFremployee::TFremployee(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Fremployee"));
    setWindowTitle(QStringLiteral("员工资料"));

    ListSetup s = partnerListSetup(frdm->AQemployee, QStringLiteral("employee"));
    s.columns = {{"id", "编号", 83},       {"name", "姓名", 97},     {"tel", "电话", 0}, {"movetel", "手机", 112},
                 {"fax", "传真", 0},       {"email", "email", 125},  {"addr", "地址", 161}};
    s.gridHint = QStringLiteral("双击选择员工名到明细单");
    // 联系人 is not offered but may be typed.
    s.search = {{"编号", "WHERE (id like :p1)"},   {"姓名", "WHERE (name like :p1)"},
                {"电话", "WHERE (tel like :p1)"},  {"传真", "WHERE (fax like :p1)"},
                {"手机", "WHERE (movetel like :p1)"}, {"联系人", "WHERE (persondeal like :p1)"}};
    s.chooserItems = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("传真"),
                      QStringLiteral("手机"), QString()};
    s.initialChooserText = QStringLiteral("编号");
    s.chineseColumns = {QStringLiteral("姓名"), QStringLiteral("联系人")};
    s.spacerCount = 4;
    s.hints = {{"ToolButtonAdd", "添加"}, {"ToolButtonFind", "按选定列进行模糊查找"}};
    s.printEnabled = false;
    s.statusHint = QStringLiteral("若要选取员工资料到某单据，单击“选中”或双击某行即可。");
    s.showCount = false;
    // The list shows what its opener loaded until the first search.
    s.searchOnShow = false;
    s.designSize = {795, 553};
    setup(s);
}

QWidget *TFremployee::createEditor() { return new Tfremployeeedit; }

void TFremployee::deleteClick()
{
    // A failed password check ends the delete with nothing changed.
    if (!checkOperatorPassword()) return;
    Dataset *ds = dataset();
    // With an inactive or empty dataset there is no row to delete, and the call does nothing.
    if (ds->active() && !ds->isEmpty()) ds->deleteRow();
}

void TFremployee::pickClick()
{
    Session &s = session();
    const int mode = s.callmode;
    // Outside the document callmodes the list stays open, unlike the customer list, which closes
    // for every non-menu mode.
    if (!callmode::isDocument(mode)) return;
    Dataset *ds = dataset();
    if (ds->active() && !ds->isEmpty())
        if (EmployeePickTarget *t = pickTarget<EmployeePickTarget>(mode))
            t->takeEmployeeName(ds->asString(QStringLiteral("name")).trimmed());
    // Closes even when there was no row or no target to receive the name.
    close();
}

} // namespace sl
