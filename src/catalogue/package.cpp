/*
 * Runs the packaging style list and its editor over AQpackage, and opens that list either from the
 * main window or as the sample editor's picker. The list's add and modify set the session's
 * addflag. The editor turns addflag into editflag before the base shows a record. Its save writes
 * the row through writeShortListRow, refreshes the dataset and sets both flags to "F". The opening
 * helper keeps the Session returned by prepareShortList and hands it to showShortList with the new
 * window.
 */
#include "package.h"

#include "catalogue/ptype.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/pickertargets.h"
#include "shell/messageservice.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>

namespace sl {

// --- list ---

TFrpackage::TFrpackage(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Frpackage"));
    setWindowTitle(QStringLiteral("包装形式"));

    // The shared short-list setup comes first, and only the columns, search clauses, hints and
    // chooser are overridden; each search clause binds the typed text to :p1.
    ListSetup s = catalogue::shortListSetup(frdm->AQpackage, QStringLiteral("package"));
    s.columns = {{"name", "中文名", 160}, {"name1", "英文名", 160}};
    s.gridHint = QStringLiteral("要模糊查找,先点击查找列");
    s.search = {{"中文名", "WHERE (name like :p1)"}, {"英文名", "WHERE (name1 like :p1)"}};
    s.initialChooserText = QStringLiteral("中文名");
    s.chineseColumns = {QStringLiteral("中文名")};
    // callmode is read once, at construction; openPackages prepares the session before it builds
    // the window, so this read sees 15 when picking.
    s.statusHint = session().callmode == callmode::PackagePick
                       ? QStringLiteral("双击某行或单击“选中”即可把包装形式选到样品资料。")
                       : QStringLiteral("包装形式在样品资料的包装方式和英文包装中选用。");
    setup(s);
    catalogue::shortListButtons(this, callmode::PackagePick);
}

QWidget *TFrpackage::createEditor() { return new Tfrpackedit; }

void TFrpackage::addClick()
{
    session().addflag = QStringLiteral("T");
    ListWindowBase::addClick();
}

void TFrpackage::modifyClick()
{
    Dataset *ds = dataset();
    // An inactive or empty dataset has no row to edit, so addflag keeps its old value and the base
    // is never asked to open the editor.
    if (!ds->active() || ds->isEmpty()) return;
    session().addflag = QStringLiteral("F");
    ListWindowBase::modifyClick();
}

void TFrpackage::deleteClick()
{
    Dataset *ds = dataset();
    // With no row there is nothing to delete; otherwise the current row goes straight to
    // deleteRow.
    if (!ds->active() || ds->isEmpty()) return;
    ds->deleteRow();
}

void TFrpackage::pickClick()
{
    // Outside picking, a double-click behaves exactly as modify, including its empty-list check.
    if (session().callmode != callmode::PackagePick) {
        modifyClick();
        return;
    }
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    // When no target is registered for callmode 15 the names go nowhere, but the list still
    // closes.
    if (auto *t = pickTarget<PackagePickTarget>(callmode::PackagePick))
        t->takePackage(ds->asString(QStringLiteral("name")).trimmed(), ds->asString(QStringLiteral("name1")).trimmed());
    close();
}

// --- editor ---

Tfrpackedit::Tfrpackedit(QWidget *parent) : ShortListEditor(frdm->AQpackage, QStringLiteral("package"), parent)
{
    setObjectName(QStringLiteral("frpackedit"));
    setWindowTitle(QStringLiteral("包装形式录入"));
    QGroupBox *group = addFieldGroup(QString(), {
        {"Edit3", "name", "中文名", KeySet::Any, true, 0, 0, 3},
        {"Edit4", "name1", "英文名", KeySet::Any, false, 1, 0, 3},
    });
    // Both field rows get equal stretch, so the two boxes share the editor's height.
    for (int row = 0; row < 2; ++row) static_cast<QGridLayout *>(group->layout())->setRowStretch(row, 1);
    setContent(group);
    setDesignSize({408, 242});
}

void Tfrpackedit::showRecord()
{
    // The editor goes by addflag; the base by editflag.
    Session &s = session();
    // Any addflag other than "F", an empty one included, counts as new, so the base treats the
    // shown record as an addition.
    s.editflag = s.addflag == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("T");
    EditorWindowBase::showRecord();
    box(QStringLiteral("name"))->setFocus();
}

// A move shows an existing row, so a later save must change that row rather than append a new one.
void Tfrpackedit::beforeMove() { session().addflag = QStringLiteral("F"); }

void Tfrpackedit::loadRecord()
{
    EditorWindowBase::loadRecord();
    // The id is read after the base has filled the boxes; without an active dataset it is emptied.
    m_id = dataset()->active() ? dataset()->asString(QStringLiteral("id")) : QString();
}

void Tfrpackedit::clearForNew()
{
    EditorWindowBase::clearForNew();
    // A new style has no id yet; its number is drawn when the row is written.
    m_id.clear();
}

void Tfrpackedit::newClick()
{
    session().addflag = QStringLiteral("T");
    EditorWindowBase::newClick();
    box(QStringLiteral("name"))->setFocus();
}

void Tfrpackedit::saveClick()
{
    Session &s = session();
    const catalogue::RowValues values = {{QStringLiteral("id"), m_id},
                                         {QStringLiteral("name"), boxText(QStringLiteral("name"))},
                                         {QStringLiteral("name1"), boxText(QStringLiteral("name1"))}};
    // Only addflag "T" appends. When the writer returns false the flags stay as they were, so the
    // same save can be tried again.
    if (!catalogue::writeShortListRow(dataset(), table(), s.addflag == QLatin1String("T"), values,
                                      QStringLiteral("该包装形式已被删除,不能保存修改！")))
        return;
    // The refresh makes the grid show the stored row before both flags go to "F".
    dataset()->refresh();
    s.addflag = QStringLiteral("F");
    s.editflag = QStringLiteral("F");
    markClean();
}

// --- opening ---

namespace {
TFrpackage *openPackages(QWidget *opener, int mode)
{
    // prepareShortList runs before the window exists, and its returned Session travels with the
    // window to showShortList.
    const Session before = catalogue::prepareShortList(frdm->AQpackage, QStringLiteral("SELECT * from package"), mode);
    auto *w = new TFrpackage;
    catalogue::showShortList(opener, w, before);
    return w;
}
} // namespace

TFrpackage *openPackageList(QWidget *mainWindow) { return openPackages(mainWindow, callmode::Menu); }
TFrpackage *openPackagePicker(QWidget *sampleEditor) { return openPackages(sampleEditor, callmode::PackagePick); }

} // namespace sl
