/*
 * Base of the single-record editor windows. The constructor builds a button row from the controls
 * bitmask, and subclasses add boxes through addEdit(), addBox() and the field-group helpers. Boxes
 * bound to a column are kept under its lower-cased name and in insertion order; that order drives
 * loading, clearing, locking and the clean snapshot. On first show, showRecord() reads the
 * session's editflag and either loads the dataset's current record or prepares a new one. The
 * event filter moves focus on Enter and the arrow keys and reports left boxes, and confirmLeave()
 * guards Escape and the title-bar close against losing unsaved texts.
 */
#include "editorwindowbase.h"

#include "data/dataset.h"
#include "data/numbering.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "formhelpers.h"
#include "inputmethod.h"
#include "listwindowbase.h"
#include "messageservice.h"
#include "shellconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

namespace {

QString textOf(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w)) return c->currentText();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(w)) return m->toPlainText();
    return QString();
}

void setTextOf(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w)) c->setEditText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) m->setPlainText(text);
}

// Gives the button a minimum width of at least 60 pixels, or the caption's width plus 20 when that
// is wider.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter on a focused button presses it.
    b->setAutoDefault(true);
    b->setMinimumWidth(qMax(60, b->fontMetrics().horizontalAdvance(caption) + 20));
    return b;
}

// A field's label in a field group's grid; gives the grid for the box.
QGridLayout *labelField(QGroupBox *group, const QString &label, QWidget *buddy, int row, int col)
{
    auto *grid = static_cast<QGridLayout *>(group->layout());
    auto *l = new QLabel(label, group);
    l->setBuddy(buddy);
    grid->addWidget(l, row, col, Qt::AlignRight);
    return grid;
}

} // namespace

// Each flag in controls creates one control; the pointers of controls not asked for are tested
// before use elsewhere. The row holds "修改" on the left, then a stretch, then the buttons on the
// right.
EditorWindowBase::EditorWindowBase(Dataset *ds, const QString &table, int controls, QWidget *parent)
    : QWidget(parent, editorWindowFlags()), m_ds(ds), m_table(table), m_controls(controls)
{
    installProgramKeys();
    setFont(formFont());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(10, 8, 10, 8);
    m_layout->setSpacing(6);

    auto *row = new QHBoxLayout;
    m_modifyRow = row;
    if (controls & ModifyCheck) {
        m_modify = new QCheckBox(QStringLiteral("修改"), this);
        m_modify->setObjectName(QStringLiteral("CheckBoxModify"));
        connect(m_modify, &QCheckBox::clicked, this, [this](bool on) { applyLock(on); });
        row->addWidget(m_modify);
    }
    row->addStretch(1);
    if (controls & Navigation) {
        m_first = makeButton(QStringLiteral("ButtonFirst"), QStringLiteral("首记录"), this);
        m_prior = makeButton(QStringLiteral("ButtonPrior"), QStringLiteral("上一条"), this);
        m_next = makeButton(QStringLiteral("ButtonNext"), QStringLiteral("下一条"), this);
        m_last = makeButton(QStringLiteral("ButtonLast"), QStringLiteral("末记录"), this);
        connect(m_first, &QPushButton::clicked, this, &EditorWindowBase::firstClick);
        connect(m_prior, &QPushButton::clicked, this, &EditorWindowBase::priorClick);
        connect(m_next, &QPushButton::clicked, this, &EditorWindowBase::nextClick);
        connect(m_last, &QPushButton::clicked, this, &EditorWindowBase::lastClick);
        for (QPushButton *b : {m_first, m_prior, m_next, m_last}) row->addWidget(b);
        row->addSpacing(12);
    }
    if (controls & SaveButton) {
        m_save = makeButton(QStringLiteral("ButtonSave"), QStringLiteral("保存"), this);
        connect(m_save, &QPushButton::clicked, this, [this] { saveClick(); });
        row->addWidget(m_save);
    }
    if (controls & NewButton) {
        m_new = makeButton(QStringLiteral("ButtonNew"), QStringLiteral("新增"), this);
        connect(m_new, &QPushButton::clicked, this, &EditorWindowBase::newClick);
        row->addWidget(m_new);
    }
    if (controls & BackButton) {
        m_back = makeButton(QStringLiteral("ButtonBack"), QStringLiteral("返回"), this);
        connect(m_back, &QPushButton::clicked, this, &EditorWindowBase::backClick);
        // A click on "返回" leaves the box being typed in without its checks
        // (an invalid date can be left behind); Tab and Enter still reach it.
        m_back->setFocusPolicy(Qt::TabFocus);
        row->addWidget(m_back);
    }
    m_layout->addLayout(row);
    if (controls & CopyCheck) {
        m_copy = new QCheckBox(QStringLiteral("新增时复制上一记录"), this);
        m_copy->setObjectName(QStringLiteral("CheckBoxCopy"));
        // Unchecked, "新增" clears the boxes; when it is checked, the previous record's texts stay
        // apart from the code.
        m_copy->setChecked(false);
        m_layout->addWidget(m_copy);
    }
}

EditorWindowBase::~EditorWindowBase() = default;

void EditorWindowBase::setContent(QWidget *content) { m_layout->insertWidget(0, content, 1); }

// The maximum length comes from the column's width in the schema. An empty column, or a width of
// 0, leaves the length unlimited. A box with no column is not bound to the record but still joins
// the Enter and arrow order.
QLineEdit *EditorWindowBase::addEdit(const QString &objectName, const QString &column, KeySet keys, bool chinese)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    const int width = column.isEmpty() ? 0 : columnWidth(m_table, column);
    if (width > 0) e->setMaxLength(width);
    installKeyFilter(e, keys);
    if (keys == KeySet::Number) installZeroWhenEmpty(e);
    addBox(e, column, true, chinese);
    return e;
}

// Columns are keyed lower-cased, so box("IntNo") and box("intno") find the same widget. m_added
// lets owner() recognise boxes outside the chain. For a combo box, NoInsert keeps Enter from
// adding list items, and its inner line edit is filtered too because typed keys reach that edit.
void EditorWindowBase::addBox(QWidget *box, const QString &column, bool inChain, bool chinese)
{
    if (!column.isEmpty()) {
        m_boxes.insert(column.toLower(), box);
        m_bound.append(box);
    }
    if (inChain) {
        m_enterOrder.append(box);
        m_arrowOrder.append(box);
    }
    if (chinese) markChineseBox(box);
    m_added.append(box);
    box->installEventFilter(this);
    if (auto *c = qobject_cast<QComboBox *>(box)) {
        c->setInsertPolicy(QComboBox::NoInsert);
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    }
}

void EditorWindowBase::addLockedWidget(QWidget *w) { m_locked.append(w); }

// Labels go in grid columns 0 and 2 and boxes in columns 1 and 3; only the box columns stretch.
QGroupBox *EditorWindowBase::fieldGroup(const QString &title, int verticalSpacing)
{
    auto *group = new QGroupBox(title, this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(verticalSpacing);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QGroupBox *EditorWindowBase::addFieldGroup(const QString &title, std::initializer_list<FieldDef> fields)
{
    QGroupBox *group = fieldGroup(title);
    for (const FieldDef &d : fields) {
        QLineEdit *e = addEdit(QLatin1String(d.name), QLatin1String(d.column), d.keys, d.chinese);
        placeField(group, QString::fromUtf8(d.label), e, d.row, d.col, d.span);
    }
    return group;
}

void EditorWindowBase::placeField(QGroupBox *group, const QString &label, QWidget *box, int row, int col, int span)
{
    // The label sits at col and the box at col + 1, spanning span columns.
    labelField(group, label, box, row, col)->addWidget(box, row, col + 1, 1, span);
}

void EditorWindowBase::placeField(QGroupBox *group, const QString &label, QLayout *boxes, QWidget *buddy, int row,
                                  int col)
{
    labelField(group, label, buddy, row, col)->addLayout(boxes, row, col + 1);
}

QWidget *EditorWindowBase::box(const QString &column) const { return m_boxes.value(column.toLower()); }

QString EditorWindowBase::boxText(const QString &column) const { return textOf(box(column)); }

void EditorWindowBase::setBoxText(const QString &column, const QString &text)
{
    if (QWidget *b = box(column)) setTextOf(b, text);
}

// The code width is at least 1 even when the schema gives 0 for intno.
QString EditorWindowBase::nextCode() const
{
    return numbering::nextRowCode(*m_ds->database(), m_table, QStringLiteral("intno"),
                                  qMax(1, columnWidth(m_table, QStringLiteral("intno"))));
}

void EditorWindowBase::proposeCode()
{
    // The proposal is kept even in a window without a code box.
    m_proposedCode = nextCode();
    if (m_code) m_code->setText(m_proposedCode);
}

// Uses the shared AQcom dataset and closes it both before and after, so it is left closed. The
// method is false when there is no row, and only the first row's column is compared.
bool EditorWindowBase::firstRowMatches(const QString &sql, const Params &params, const QString &column,
                                       const QString &text)
{
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) q->setParam(it.key(), it.value());
    q->open();
    const bool match = !q->isEmpty() && q->asString(column) == text;
    q->close();
    return match;
}

void EditorWindowBase::showRecord()
{
    Session &s = session();
    // "F" loads the dataset's current record locked; any other flag is treated as a new record,
    // and the flag is set to "T".
    if (s.editflag == QLatin1String("F")) {
        loadRecord();
        setModify(false);
    } else {
        s.editflag = QStringLiteral("T");
        proposeCode();
        clearForNew();
        setModify(true);
    }
    // A shown record is locked: the focus goes to "修改", which Space ticks.
    if (m_code && takesTypedFocus(m_code)) m_code->setFocus();
    else if (m_modify) m_modify->setFocus();
    // The snapshot is taken after the texts are set, so the record as shown counts as unchanged.
    markClean();
}

void EditorWindowBase::newClick()
{
    session().editflag = QStringLiteral("T");
    proposeCode();
    // When copying is on, only proposeCode() changes a box, replacing the copied code with the new
    // proposal.
    if (!m_copy || !m_copy->isChecked()) clearForNew();
    setModify(true);
    if (m_code) m_code->setFocus();
    markClean();
}

void EditorWindowBase::navigate(void (Dataset::*move)())
{
    // An inactive or empty dataset leaves the window and the session as they are.
    if (!m_ds->active() || m_ds->isEmpty()) return;
    (m_ds->*move)();
    // Sets "F" and the record's intno first, so that showRecord() loads the record the dataset
    // moved to.
    session().editflag = QStringLiteral("F");
    session().editintno = m_ds->asString(QStringLiteral("intno"));
    showRecord();
}

void EditorWindowBase::firstClick() { navigate(&Dataset::first); }
void EditorWindowBase::priorClick() { navigate(&Dataset::prior); }
void EditorWindowBase::nextClick() { navigate(&Dataset::next); }
void EditorWindowBase::lastClick() { navigate(&Dataset::last); }
void EditorWindowBase::backClick() { close(); }

QStringList EditorWindowBase::boxTexts() const
{
    QStringList texts;
    for (const QWidget *b : m_bound) texts << textOf(b);
    return texts;
}

void EditorWindowBase::markClean() { m_clean = boxTexts(); }

// An empty snapshot means no changes. The comparison is by position in m_bound, so box order must
// not change after markClean().
bool EditorWindowBase::hasUnsavedChanges() const { return !m_clean.isEmpty() && boxTexts() != m_clean; }

bool EditorWindowBase::maySave() const { return m_save && m_save->isEnabled(); }

bool EditorWindowBase::confirmLeave()
{
    // m_closing set means the close is already decided. Without save rights, Yes discards the
    // changes. With save rights, No leaves without saving, and Yes saves and leaves only if the
    // texts then match the snapshot again.
    if (m_closing || !hasUnsavedChanges()) return true;
    if (!maySave())
        return MessageService::instance().message(discardQuestion(), QStringLiteral("提示！"), MsgIcon::Question,
                                                  MsgButtons::YesNo)
               == MsgResult::Yes;
    const MsgResult r = MessageService::instance().message(unsavedQuestion(), QStringLiteral("提示！"),
                                                           MsgIcon::Question, MsgButtons::YesNo);
    if (r != MsgResult::Yes) return true;
    // A refused save shows why and keeps the editor open.
    saveClick();
    return !hasUnsavedChanges();
}

void EditorWindowBase::setModify(bool on)
{
    if (m_modify) m_modify->setChecked(on);
    applyLock(on);
}

// A window without a "修改" checkbox is always editable.
bool EditorWindowBase::modifying() const { return !m_modify || m_modify->isChecked(); }

void EditorWindowBase::loadRecord()
{
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it) loadBox(it.value(), it.key());
}

void EditorWindowBase::loadBox(QWidget *box, const QString &column)
{
    // An inactive dataset clears the box instead of reading a column.
    setTextOf(box, m_ds->active() ? m_ds->asString(column) : QString());
}

void EditorWindowBase::clearForNew()
{
    for (QWidget *b : m_bound)
        if (b != m_code) setTextOf(b, QString());
}

void EditorWindowBase::applyLock(bool editable)
{
    for (QWidget *b : m_bound) {
        // Combo boxes are disabled, while other boxes are only made read-only; the extra widgets
        // registered through addLockedWidget() are enabled or disabled with them.
        if (auto *c = qobject_cast<QComboBox *>(b)) c->setEnabled(editable);
        else setBoxReadOnly(b, !editable);
    }
    for (QWidget *w : m_locked) w->setEnabled(editable);
}

void EditorWindowBase::focusNext(QWidget *from, const QList<QWidget *> &order)
{
    // A widget not in the order gives indexOf() -1, so i starts at 0, which the i > 0 test
    // rejects. Widgets that takesTypedFocus() rejects are skipped.
    for (int i = order.indexOf(from) + 1; i > 0 && i < order.size(); ++i) {
        QWidget *w = order[i];
        if (takesTypedFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Enter from the last box goes to "保存"; the arrow keys stop there.
    if (&order == &m_enterOrder && m_save) m_save->setFocus(Qt::OtherFocusReason);
}

void EditorWindowBase::focusPrior(QWidget *from, const QList<QWidget *> &order)
{
    // A widget not in the order starts at -2, so nothing moves.
    for (int i = order.indexOf(from) - 1; i >= 0; --i) {
        QWidget *w = order[i];
        if (takesTypedFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *EditorWindowBase::owner(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    if (!w) return nullptr;
    if (m_enterOrder.contains(w) || m_bound.contains(w) || m_added.contains(w)) return w;
    // The line edit inside an editable combo box.
    if (auto *c = qobject_cast<QComboBox *>(w->parentWidget()))
        if (c->lineEdit() == w) return c;
    return nullptr;
}

bool EditorWindowBase::eventFilter(QObject *o, QEvent *e)
{
    QWidget *b = owner(o);
    if (!b) return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        // Ctrl and Alt combinations pass through to the box and to the program keys.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!m_enterOrder.contains(b)) break;
            focusNext(b, m_enterOrder);
            return true;
        }
        // Up and Down move between the edit boxes (combo boxes keep them
        // for their lists).
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && qobject_cast<QLineEdit *>(b)) {
            if (k->key() == Qt::Key_Up) focusPrior(b, m_arrowOrder);
            else focusNext(b, m_arrowOrder);
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        if (o != b) break; // the combo box's own line edit
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Skips the check while closing or hidden, or when focus went to another window or to a
        // popup such as the combo's own list, so opening a list does not count as leaving the box.
        if (!m_closing && isVisible() && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            boxLeft(b);
        break;
    }
    case QEvent::MouseButtonDblClick:
        boxDoubleClicked(b);
        break;
    default: break;
    }
    return QWidget::eventFilter(o, e);
}

void EditorWindowBase::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs only on the first show, once the layout exists; the design size grows to at least the
    // minimum size hint.
    if (m_shown) return;
    m_shown = true;
    if (m_designSize.isValid()) resize(m_designSize.expandedTo(minimumSizeHint()));
    centreOnScreen(this);
    showRecord();
}

void EditorWindowBase::closeEvent(QCloseEvent *e)
{
    // The close box of the title bar (a close from the window system, not
    // one asked for by the program) asks first when changes are unsaved.
    if (!m_closing && e->spontaneous()) {
        // Ignored first, so a refused leave keeps the window open; m_closing then stops focus-out
        // checks and any second question.
        e->ignore();
        if (!confirmLeave()) return;
        e->accept();
    }
    m_closing = true;
    QWidget::closeEvent(e);
}

void EditorWindowBase::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // backClick() calls close(), which is not spontaneous, so closeEvent() does not ask again.
        if (confirmLeave()) backClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace sl
