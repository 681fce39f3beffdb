#pragma once
// The record editors: boxes bound to the columns of a standing dataset's
// current row, the "修改" check box as the only lock, record navigation,
// "保存", "新增", "返回" and "新增时复制上一记录". Enter moves to the next box
// of the Enter order and from the last one to "保存"; Up and Down move to the
// previous and next box of the arrow order. Code and number boxes filter
// their keys; an empty number box becomes "0" when it is left; text boxes
// take their maximum length from the column; Chinese boxes switch to the
// configured input method.
//
// While "修改" is unticked the boxes are read-only: drawn grey and passed
// over by Tab, Enter and the arrow keys. Esc does what "返回" does; but when
// the boxes hold changes that were not saved, Esc and the window's close box
// first ask whether to save them (Yes saves and closes when the save went
// through, No closes without saving). An operator who may not save is only
// asked whether to drop the changes. "返回" itself closes at once.
//
// Object names of the standard controls (for tests):
//   CheckBoxModify "修改", CheckBoxCopy "新增时复制上一记录",
//   ButtonFirst "首记录", ButtonPrior "上一条", ButtonNext "下一条",
//   ButtonLast "末记录", ButtonSave "保存", ButtonNew "新增", ButtonBack "返回".
// The field group is GroupBox1; the boxes carry the names their window gives
// them (Edit1, ComboBox1, ...).
#include "keyfilters.h"

#include "data/database.h"

#include <QStringList>
#include <QWidget>
#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace sl {

class Dataset;

class EditorWindowBase : public QWidget {
    Q_OBJECT
public:
    // Which of the standard controls the editor has.
    enum Control {
        ModifyCheck = 0x01,
        Navigation = 0x02,   // 首记录, 上一条, 下一条, 末记录
        SaveButton = 0x04,
        NewButton = 0x08,
        BackButton = 0x10,
        CopyCheck = 0x20,
        StandardControls = 0x3f
    };

    ~EditorWindowBase() override;

    Dataset *dataset() const { return m_ds; }
    QString table() const { return m_table; }
    QCheckBox *modifyCheck() const { return m_modify; }
    QCheckBox *copyCheck() const { return m_copy; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *backButton() const { return m_back; }
    QLineEdit *codeBox() const { return m_code; }
    // The box bound to a column (nullptr when none).
    QWidget *box(const QString &column) const;
    QString boxText(const QString &column) const;
    void setBoxText(const QString &column, const QString &text);
    QList<QWidget *> enterOrder() const { return m_enterOrder; }

    // Opening and each navigation: with editflag "F" the boxes show the
    // dataset's current row and "修改" is unchecked; otherwise editflag
    // becomes "T", the code box gets the next code, the other boxes are
    // emptied and "修改" is checked. The focus goes to the code box.
    virtual void showRecord();
    // "新增": editflag "T", the next code, the other boxes emptied unless
    // "新增时复制上一记录" is checked, the focus on the code box, "修改" on.
    virtual void newClick();
    virtual void saveClick() = 0;
    void firstClick();
    void priorClick();
    void nextClick();
    void lastClick();
    void backClick();
    // Esc and the close box: asks first when there are unsaved changes.
    // True when the editor may close.
    bool confirmLeave();
    // Whether the boxes differ from what was last loaded, proposed or saved.
    bool hasUnsavedChanges() const;
    static QString unsavedQuestion() { return QStringLiteral("数据已修改,尚未保存,是否保存?"); }
    // Asked instead when this operator may not save: Yes drops the changes.
    static QString discardQuestion() { return QStringLiteral("数据已修改,该用户无权保存,是否放弃修改?"); }
    // Whether the logged-in operator may save what the editor shows. The
    // base allows it while the editor has a "保存" that is enabled; editors
    // whose rights depend on the operator say so themselves, and their save
    // routine checks the same.
    virtual bool maySave() const;
    // Checks or unchecks "修改" and applies it at once.
    void setModify(bool on);
    bool modifying() const;
    // The next internal number: the largest stored intno plus one, with
    // leading zeros (refused when it no longer fits the column). Only a
    // proposal: the code a new row gets is drawn again when it is saved.
    virtual QString nextCode() const;
    // What the code box was given for a new record (the user may change it).
    QString proposedCode() const { return m_proposedCode; }

    // The first row of the scratch query AQcom holds exactly `text` in
    // `column` (which rows come back is the database's text equality).
    static bool firstRowMatches(const QString &sql, const Params &params, const QString &column,
                                const QString &text);

protected:
    EditorWindowBase(Dataset *ds, const QString &table, int controls = StandardControls,
                     QWidget *parent = nullptr);

    // --- building ---
    // A line edit bound to `column` (empty: not bound), appended to the Enter
    // and arrow orders. Its maximum length is the column's width.
    QLineEdit *addEdit(const QString &objectName, const QString &column, KeySet keys = KeySet::Any,
                       bool chinese = false);
    // Any other box (combo box, memo, masked edit) bound to a column. With
    // inChain it joins the Enter and arrow orders. Bound or not, in the
    // chain or not, leaving it calls boxLeft().
    void addBox(QWidget *box, const QString &column, bool inChain = true, bool chinese = false);
    // A widget enabled only while "修改" is checked (combo boxes, the date
    // box and its button).
    void addLockedWidget(QWidget *w);

    // One line edit of a field group, in the order of adding: its object
    // name, bound column and label, its keys and input method, and its place
    // in the group's grid (label in column `col`, the box to its right over
    // `span` columns).
    struct FieldDef {
        const char *name, *column, *label;
        KeySet keys;
        bool chinese;
        int row, col, span;
    };
    // The group box GroupBox1 titled `title`, its grid two label-and-box
    // pairs wide with the box columns stretching.
    QGroupBox *fieldGroup(const QString &title, int verticalSpacing = 8);
    // A field group of line edits only: each field is added (addEdit) and
    // placed with its label.
    QGroupBox *addFieldGroup(const QString &title, std::initializer_list<FieldDef> fields);
    // A label, buddy of `box`, right-aligned in the group's grid at (row,
    // col); the box to its right over `span` columns.
    void placeField(QGroupBox *group, const QString &label, QWidget *box, int row, int col, int span = 1);
    // The same with a row of widgets in place of the box.
    void placeField(QGroupBox *group, const QString &label, QLayout *boxes, QWidget *buddy, int row, int col);
    void setCodeBox(QLineEdit *box) { m_code = box; }
    // Orders of Enter and of the arrow keys (default: the order of adding).
    void setEnterOrder(const QList<QWidget *> &order) { m_enterOrder = order; }
    void setArrowOrder(const QList<QWidget *> &order) { m_arrowOrder = order; }
    // Lays out: content on top, the standard controls below.
    void setContent(QWidget *content);
    // The row of the "修改" check box, for extra buttons ("发E-mail").
    QHBoxLayout *modifyRow() const { return m_modifyRow; }
    void setDesignSize(const QSize &s) { m_designSize = s; }

    // --- hooks ---
    // Fills the boxes from the dataset's current row.
    virtual void loadRecord();
    // One box from the current row (conversions: dates, rates).
    virtual void loadBox(QWidget *box, const QString &column);
    // Empties the boxes for a new record (all but the code box).
    virtual void clearForNew();
    // Makes the boxes editable or read-only.
    virtual void applyLock(bool editable);
    // A box lost the focus to another box or button of this window.
    virtual void boxLeft(QWidget *box) { Q_UNUSED(box); }
    // A box bound to a column was double-clicked.
    virtual void boxDoubleClicked(QWidget *box) { Q_UNUSED(box); }

    // Moves the focus; Enter from the last box goes to "保存".
    void focusNext(QWidget *from, const QList<QWidget *> &order);
    void focusPrior(QWidget *from, const QList<QWidget *> &order);
    bool closing() const { return m_closing; }
    // The boxes as they are now count as saved; a save that went through
    // calls this (showing a record and "新增" do it themselves).
    void markClean();

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void navigate(void (Dataset::*move)());
    void proposeCode();
    QWidget *owner(QObject *o) const;
    QStringList boxTexts() const;

    Dataset *m_ds;
    QString m_table;
    int m_controls;
    QHash<QString, QWidget *> m_boxes;  // column -> box
    QList<QWidget *> m_bound;           // boxes bound to a column, in order
    QList<QWidget *> m_enterOrder, m_arrowOrder, m_locked;
    QList<QWidget *> m_added;           // every box of addBox, in or out of the chains
    QLineEdit *m_code = nullptr;
    QString m_proposedCode;
    QStringList m_clean;
    QCheckBox *m_modify = nullptr, *m_copy = nullptr;
    QPushButton *m_first = nullptr, *m_prior = nullptr, *m_next = nullptr, *m_last = nullptr;
    QPushButton *m_save = nullptr, *m_new = nullptr, *m_back = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_modifyRow = nullptr;
    QSize m_designSize;
    bool m_shown = false;
    bool m_closing = false;
};

} // namespace sl
