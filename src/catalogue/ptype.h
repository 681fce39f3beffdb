#pragma once
// The sample categories "产品类别": the list TFrptype (add, modify, delete a
// category together with its sub-categories) and the editor Tfrptypeedit
// "产品类别录入修改", both on AQptype; the list is also the category picker
// of the sample editor (callmode 14). Here too: what the catalogue's short
// lists (categories, packaging styles, marks) share in opening, set-up and
// saving a row.
//
// Objects: the list's standard buttons (ToolButtonAdd "  添加  ",
// ToolButtonModify, ToolButtonDelete, ToolButtonPick "选中" only while
// picking, ToolButtonExit), DBGrid1 and StatusHint; the editor's Edit2 编号,
// Edit3 中文名, Edit4 英文名, ButtonSave "保存", ButtonNew "添加", ButtonPrior
// "上移", ButtonNext "下移", ButtonBack "退回".
#include "data/session.h"
#include "shell/editorwindowbase.h"
#include "shell/listwindowbase.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <functional>

class QPushButton;

namespace sl {

class Database;
class Dataset;

namespace callmode {
constexpr int CategoryPick = 14; // sample editor picking a category
} // namespace callmode

// Sample editor (callmode 14): 类别编号, 类别名称 and 类别英文名 take the
// chosen category's trimmed id, name and name1.
struct CategoryPickTarget {
    virtual ~CategoryPickTarget() = default;
    virtual void takeCategory(const QString &id, const QString &name, const QString &name1) = 0;
};

namespace catalogue {

// A text of a category that another category holds already, in the order
// the editor tests them.
enum class CategoryClash { Number, Name, EnglishName };

// The clashes of the texts with the categories other than excludeIntno
// (empty: all), compared trimmed: a number names a picture folder (" 1" and
// "1" are one folder), and the sample editor looks names up trimmed. An
// empty name or English name clashes with nothing: categories may leave
// them blank.
QList<CategoryClash> categoryClashes(Database &db, const QString &id, const QString &name, const QString &name1,
                                     const QString &excludeIntno = {});

// What "保存" of a category asks before the row is written, in the category
// list's editor and on the system options' category tab alike: a number that
// cannot name a picture folder is refused; a number or name another category
// holds is refused for a new category, and for a changed one (the row of
// editintno) written only when the user answers OK. On a refusal
// focusColumn is called with the column ("id", "name", "name1") whose box
// should take the focus, and false given.
bool confirmCategoryRow(const QString &id, const QString &name, const QString &name1, bool adding,
                        const std::function<void(const QString &column)> &focusColumn);

// Deletes the category of the dataset's current row and its sub-categories
// in one transaction. When that fails neither is deleted, the dataset is
// read again and the error passed on. Samples keep their category texts.
void deleteCategoryWithSubtypes(Dataset *categories);

// --- what the catalogue's short lists share (categories, packaging styles,
// marks) ---

// The session values that a picker's own editor changes (callmode, editflag,
// addflag, editintno) are put back as they were in `before` when `picker` is
// destroyed, so that the editor that opened the picker goes on with its own.
void restoreSessionOnClose(QWidget *picker, const Session &before);

// Opening a short list in two steps around its creation: its dataset is
// closed with `sql` put back and callmode set to `mode` (0 from the menu);
// then the list is shown over the opener, which stays disabled until it
// closes, and the session values as they were are back then.
Session prepareShortList(Dataset *ds, const QString &sql, int mode);
void showShortList(QWidget *opener, QWidget *list, const Session &before);

// The set-up of a short list over `ds`: "  添加  ", "修改", "删除", "查找" and
// "退出" with their hints, no print, callmode left to whoever opened it.
ListSetup shortListSetup(Dataset *ds, const QString &table);
// After setup(): the captions the short lists show; "选中" only while the
// list was opened as the picker `pickMode`.
void shortListButtons(ListWindowBase *list, int pickMode);

// "保存" of a short list's row: a new row appended to `ds` reopened as
// "SELECT * from " + table + " " (its number drawn as it is written;
// editintno takes it), or the row of editintno changed. When that row was
// deleted on another machine meanwhile, `goneMessage` is shown and false
// given. A write that fails leaves the dataset browsing and passes the error
// on.
using RowValues = QVector<QPair<QString, QVariant>>;
bool writeShortListRow(Dataset *ds, const QString &table, bool adding, const RowValues &values,
                       const QString &goneMessage);

} // namespace catalogue

class TFrptype : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFrptype(QWidget *parent = nullptr);

    // "确实要删除记录吗?" (OK/Cancel), then the category with its
    // sub-categories.
    void deleteClick() override;
    // Row double-click and "选中": callmode 14 hands the category to the
    // sample editor and closes the list; otherwise "样品不处于录入状态,不能选取类别!".
    void pickClick() override;

    static QString notPickingText() { return QStringLiteral("样品不处于录入状态,不能选取类别!"); }

protected:
    QWidget *createEditor() override;
    void closeEvent(QCloseEvent *e) override;
};

// The editors of the catalogue's short lists (categories, packaging styles):
// no "修改" lock, so the boxes are always open; "保存", "添加" (a new row),
// "上移" and "下移" (the previous and next row of the list) and "退回";
// always on top of the list.
class ShortListEditor : public EditorWindowBase {
    Q_OBJECT
public:
    QPushButton *priorButton() const { return m_priorButton; }
    QPushButton *nextButton() const { return m_nextButton; }

protected:
    ShortListEditor(Dataset *ds, const QString &table, QWidget *parent = nullptr);
    void applyLock(bool editable) override;
    // Numbers are typed or hidden, never proposed.
    QString nextCode() const override { return QString(); }
    // Before "上移" or "下移" moves to another row of a list that has rows.
    virtual void beforeMove() {}

private:
    void move(bool forward);
    QPushButton *m_priorButton = nullptr, *m_nextButton = nullptr;
};

class Tfrptypeedit : public ShortListEditor {
    Q_OBJECT
public:
    explicit Tfrptypeedit(QWidget *parent = nullptr);

    // "保存": a number that cannot name a picture folder is refused; a new
    // category whose number or name another one holds is refused, a changed
    // one asks (OK saves, Cancel writes nothing); then the row is written,
    // editflag "F" and the focus on "添加".
    void saveClick() override;
};

// "样品类别设置" from the main window.
TFrptype *openCategoryList(QWidget *mainWindow);
// The sample editor's category picker: callmode 14 while the list is open,
// the value before it again when the list closes.
TFrptype *openCategoryPicker(QWidget *sampleEditor);

} // namespace sl
