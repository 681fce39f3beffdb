/*
 * Runs the sample categories list and its editor, plus the helpers the catalogue's short lists
 * share, over the shared datasets of frdm and the global session(). Opening is split around
 * construction: prepareShortList resets the dataset and records the session before callmode
 * changes, the list is built, then showShortList shows it and arranges for the recorded values to
 * return when it is destroyed. "保存" first passes confirmCategoryRow (folder-name check, then
 * clashes from categoryClashes), then writeShortListRow either appends or edits the row of
 * editintno. A pick hands the current row to the CategoryPickTarget of callmode 14.
 */
#include "ptype.h"

#include "catalogue/samplecodes.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/pickertargets.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sl {

// --- rules ---

namespace catalogue {

// Reads every ptype row and scans them in memory; a flag stays set once any row matches. The
// result is in Number, Name, EnglishName order whatever the row order, e.g. a stored id "1" and a
// typed " 1" give Number. The id is compared even when empty.
QList<CategoryClash> categoryClashes(Database &db, const QString &id, const QString &name, const QString &name1,
                                     const QString &excludeIntno)
{
    bool number = false, chinese = false, english = false;
    const QString n = name.trimmed(), n1 = name1.trimmed();
    for (const auto &row : db.query(QStringLiteral("SELECT intno, id, name, name1 from ptype")).rows) {
        // intno is compared untrimmed against excludeIntno.
        if (!excludeIntno.isEmpty() && row.value(0).toString() == excludeIntno) continue;
        number = number || row.value(1).toString().trimmed() == id.trimmed();
        chinese = chinese || (!n.isEmpty() && row.value(2).toString().trimmed() == n);
        english = english || (!n1.isEmpty() && row.value(3).toString().trimmed() == n1);
    }
    QList<CategoryClash> out;
    if (number) out << CategoryClash::Number;
    if (chinese) out << CategoryClash::Name;
    if (english) out << CategoryClash::EnglishName;
    return out;
}

// The subtype rows go first, while the dataset's current row is still the category, so its intno
// is read from the right row before deleteRow moves the cursor.
void deleteCategoryWithSubtypes(Dataset *categories)
{
    // A closed or empty dataset deletes nothing and raises nothing.
    if (!categories->active() || categories->isEmpty()) return;
    Database &db = *categories->database();
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("delete from subtype where intno=:p1"),
                {{QStringLiteral("p1"), categories->asString(QStringLiteral("intno"))}});
        categories->deleteRow();
        tx.commit();
    } catch (...) {
        // The row may have left the grid although nothing was deleted.
        try { categories->refresh(); } catch (...) {}
        // A failing refresh is swallowed so the original error is the one passed on.
        throw;
    }
}

void restoreSessionOnClose(QWidget *picker, const Session &before)
{
    // before is captured by value because the caller's copy is a local. Only these four fields go
    // back; other session fields keep what the picker left.
    QObject::connect(picker, &QObject::destroyed, [before] {
        Session &s = session();
        s.callmode = before.callmode;
        s.editflag = before.editflag;
        s.addflag = before.addflag;
        s.editintno = before.editintno;
    });
}

// The snapshot is taken before callmode is set, so it holds the opener's callmode; setting it
// first would make the restore leave the picker mode in place.
Session prepareShortList(Dataset *ds, const QString &sql, int mode)
{
    ds->close();
    ds->setSql(sql);
    const Session before = session();
    session().callmode = mode;
    return before;
}

// The restore is connected before the list is shown, so every way the list is destroyed restores
// the session.
void showShortList(QWidget *opener, QWidget *list, const Session &before)
{
    restoreSessionOnClose(list, before);
    showChildWindow(opener, list);
}

// resetCallmodeOnClose is false because restoreSessionOnClose already puts callmode back. Closing
// also closes ds and AQcom.
ListSetup shortListSetup(Dataset *ds, const QString &table)
{
    ListSetup s;
    s.dataset = ds;
    s.table = table;
    s.spacerCount = 2;
    s.hints = {{"ToolButtonAdd", "添加"}, {"ToolButtonDelete", "删除"}, {"ToolButtonExit", "退出"},
               {"ToolButtonFind", "按选定列进行模糊查找"}};
    s.printEnabled = false;
    s.resetCallmodeOnClose = false;
    s.closeOnExit = {ds, frdm->AQcom};
    s.designSize = {799, 552};
    return s;
}

// Needs the actions that setup() creates. "选中" is decided once, from the callmode prepareShortList
// set before the list was built.
void shortListButtons(ListWindowBase *list, int pickMode)
{
    list->action(QStringLiteral("ToolButtonAdd"))->setText(QStringLiteral("  添加  "));
    list->action(QStringLiteral("ToolButtonPrint"))->setVisible(false);
    list->action(QStringLiteral("ToolButtonPick"))->setVisible(session().callmode == pickMode);
}

// A new row reopens ds on the whole table before appending; a changed row must still be found by
// editintno, and a closed dataset counts as gone.
bool writeShortListRow(Dataset *ds, const QString &table, bool adding, const RowValues &values,
                       const QString &goneMessage)
{
    Session &s = session();
    if (adding) {
        ds->close();
        ds->setSql(QStringLiteral("SELECT * from %1 ").arg(table));
        ds->open();
        ds->append();
    } else if (!ds->active() || !ds->locate(QStringLiteral("intno"), s.editintno)) {
        showMessage(goneMessage);
        return false;
    } else {
        ds->edit();
    }
    try {
        for (const auto &[field, value] : values) ds->setValue(field, value);
        ds->post();
    } catch (...) {
        // Without cancel the dataset would stay in insert or edit mode after the failed post.
        ds->cancel();
        throw;
    }
    // Read after post, where the number is drawn; with editflag then "F", the next "保存" edits this
    // row instead of appending another.
    if (adding) s.editintno = ds->asString(QStringLiteral("intno"));
    return true;
}

} // namespace catalogue

// --- list ---

TFrptype::TFrptype(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Frptype"));
    setWindowTitle(QStringLiteral("产品类别"));

    ListSetup s = catalogue::shortListSetup(frdm->AQptype, QStringLiteral("ptype"));
    s.columns = {{"id", "类别号", 84}, {"name", "名称", 94}, {"name1", "英文名", 100}};
    s.gridHint = QStringLiteral("双击选取类别号到样品单");
    s.search = {{"类别号", "WHERE (id like :p1)"}, {"名称", "WHERE (name like :p1)"},
                {"英文名", "WHERE (name1 like :p1)"}};
    s.initialChooserText = QStringLiteral("名称");
    s.chineseColumns = {QStringLiteral("名称")};
    s.statusHint = QStringLiteral("说明：若不分类，则总类输入‘不分类’,再进入子类输入‘不分类’；若只分一级分类，"
                                  "则总类只输入一个总类名，再在子类输入各分类名。");
    setup(s);
    // callmode::CategoryPick makes "选中" visible only when the list was opened as the sample
    // editor's picker.
    catalogue::shortListButtons(this, callmode::CategoryPick);
}

QWidget *TFrptype::createEditor() { return new Tfrptypeedit; }

void TFrptype::deleteClick()
{
    if (!askOkCancel(QStringLiteral("确实要删除记录吗?"))) return;
    catalogue::deleteCategoryWithSubtypes(dataset());
}

void TFrptype::pickClick()
{
    if (session().callmode != callmode::CategoryPick) {
        showMessage(notPickingText());
        return;
    }
    Dataset *ds = dataset();
    // An empty list picks nothing and stays open.
    if (!ds->active() || ds->isEmpty()) return;
    // When no target is found the list still closes without handing anything over.
    if (auto *t = pickTarget<CategoryPickTarget>(callmode::CategoryPick))
        t->takeCategory(ds->asString(QStringLiteral("id")).trimmed(), ds->asString(QStringLiteral("name")).trimmed(),
                        ds->asString(QStringLiteral("name1")).trimmed());
    close();
}

void TFrptype::closeEvent(QCloseEvent *e)
{
    ListWindowBase::closeEvent(e);
    // AQsubtype is left closed on the plain query, so its next user opens it over all
    // sub-categories.
    frdm->AQsubtype->close();
    frdm->AQsubtype->setSql(QStringLiteral("SELECT * from subtype "));
}

// --- editor ---

namespace {

// The refusals and questions about numbers and names that another category
// holds.
struct ClashText {
    catalogue::CategoryClash clash;
    const char *column;
    const char *refused;  // a new category
    const char *question; // a changed one
};
// Kept in CategoryClash order, which fixes both which message a new category sees and the order a
// changed one is asked in.
const ClashText kClashTexts[] = {
    {catalogue::CategoryClash::Number, "id", "该编号已存在,请重新录入！ ", "该编号已存在,是否要保存这次修改?"},
    {catalogue::CategoryClash::Name, "name", "该类别中文名称已存在,请重新录入！ ",
     "该类别中文名称已存在,是否要保存这次修改?"},
    {catalogue::CategoryClash::EnglishName, "name1", "该类别英文名称已存在,请重新录入！ ",
     "该类别英文名称已存在,是否要保存这次修改?"},
};

} // namespace

// The folder-name check runs before the database is read. A changed category excludes its own row
// (editintno), so keeping its own number does not clash with itself.
bool catalogue::confirmCategoryRow(const QString &id, const QString &name, const QString &name1, bool adding,
                                   const std::function<void(const QString &column)> &focusColumn)
{
    // The number names the category's picture folder.
    const QString refusal = pathRefusal(PathField::CategoryNumber, id);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        focusColumn(QStringLiteral("id"));
        return false;
    }
    const QList<CategoryClash> clashes =
        categoryClashes(*frdm->ADOCon, id, name, name1, adding ? QString() : session().editintno);
    for (const ClashText &t : kClashTexts) {
        if (!clashes.contains(t.clash)) continue;
        // A new category stops at its first clash. A changed one is asked once for each clash, and
        // any Cancel stops with that column focused; true comes only after every question is
        // answered OK.
        if (adding) showMessage(QString::fromUtf8(t.refused));
        if (adding || !askOkCancel(QString::fromUtf8(t.question))) {
            focusColumn(QLatin1String(t.column));
            return false;
        }
    }
    return true;
}

ShortListEditor::ShortListEditor(Dataset *ds, const QString &table, QWidget *parent)
    : EditorWindowBase(ds, table, SaveButton | NewButton | BackButton, parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    newButton()->setText(QStringLiteral("添加"));
    backButton()->setText(QStringLiteral("退回"));
    // Both buttons go in at the back button's index, next first and then prior, so the row reads
    // prior, next, back.
    const int at = modifyRow()->indexOf(backButton());
    m_priorButton = new QPushButton(QStringLiteral("上移"), this);
    m_priorButton->setObjectName(QStringLiteral("ButtonPrior"));
    m_nextButton = new QPushButton(QStringLiteral("下移"), this);
    m_nextButton->setObjectName(QStringLiteral("ButtonNext"));
    for (QPushButton *b : {m_priorButton, m_nextButton}) b->setAutoDefault(true);
    connect(m_priorButton, &QPushButton::clicked, this, [this] { move(false); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { move(true); });
    modifyRow()->insertWidget(at, m_nextButton);
    modifyRow()->insertWidget(at, m_priorButton);
}

// The argument is ignored; the boxes are always editable.
void ShortListEditor::applyLock(bool) { EditorWindowBase::applyLock(true); }

void ShortListEditor::move(bool forward)
{
    Dataset *ds = dataset();
    // A closed or empty list neither moves nor calls beforeMove.
    if (!ds->active() || ds->isEmpty()) return;
    beforeMove();
    if (forward) nextClick();
    else priorClick();
}

Tfrptypeedit::Tfrptypeedit(QWidget *parent) : ShortListEditor(frdm->AQptype, QStringLiteral("ptype"), parent)
{
    setObjectName(QStringLiteral("frptypeedit"));
    setWindowTitle(QStringLiteral("产品类别录入修改"));

    QGroupBox *group = fieldGroup(QString());
    QLineEdit *code = addEdit(QStringLiteral("Edit2"), QStringLiteral("id"));
    // At most two characters; the box is sized for four zeros plus a margin.
    code->setMaxLength(2);
    code->setFixedWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    auto *note = new QLabel(QStringLiteral("最多输入二位."), group);
    note->setObjectName(QStringLiteral("Label4"));
    auto *line = new QHBoxLayout;
    line->addWidget(code);
    line->addWidget(note);
    line->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeField(group, QStringLiteral("编号"), line, code, 0, 0);
    QLineEdit *name = addEdit(QStringLiteral("Edit3"), QStringLiteral("name"), KeySet::Any, true);
    placeField(group, QStringLiteral("中文名"), name, 1, 0, 3);
    placeField(group, QStringLiteral("英文名"), addEdit(QStringLiteral("Edit4"), QStringLiteral("name1")), 2, 0, 3);
    // The three rows evenly over the window's height.
    for (int row = 0; row < 3; ++row) static_cast<QGridLayout *>(group->layout())->setRowStretch(row, 1);
    setCodeBox(code);
    setContent(group);
    setDesignSize({413, 279});
}

void Tfrptypeedit::saveClick()
{
    Session &s = session();
    // editflag "T" marks a new category; anything else saves the row of editintno.
    const bool adding = s.editflag == QLatin1String("T");
    if (!catalogue::confirmCategoryRow(boxText(QStringLiteral("id")), boxText(QStringLiteral("name")),
                                       boxText(QStringLiteral("name1")), adding,
                                       [this](const QString &column) { box(column)->setFocus(); }))
        return;

    catalogue::RowValues values;
    for (const char *c : {"id", "name", "name1"}) values.append({QLatin1String(c), boxText(QLatin1String(c))});
    if (!catalogue::writeShortListRow(dataset(), table(), adding, values,
                                      QStringLiteral("该类别已被删除,不能保存修改！")))
        return;
    // The refresh shows the written row in the list; editflag "F" makes the next "保存" change the
    // row that editintno now names.
    dataset()->refresh();
    s.editflag = QStringLiteral("F");
    markClean();
    newButton()->setFocus();
}

// --- opening ---

namespace {
TFrptype *openCategories(QWidget *opener, int mode)
{
    // Must run before the list is built, because its constructor reads callmode to show "选中".
    const Session before = catalogue::prepareShortList(frdm->AQptype, QStringLiteral("SELECT * from ptype"), mode);
    auto *w = new TFrptype;
    catalogue::showShortList(opener, w, before);
    return w;
}
} // namespace

TFrptype *openCategoryList(QWidget *mainWindow) { return openCategories(mainWindow, callmode::Menu); }
TFrptype *openCategoryPicker(QWidget *sampleEditor) { return openCategories(sampleEditor, callmode::CategoryPick); }

} // namespace sl
