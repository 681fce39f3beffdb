/*
 * Provides a key filter that moves the focus on Enter, Up and Down through a list of boxes, and
 * sets the palette and focus policy of read-only text boxes. The filter skips boxes using
 * takesTypedFocus, which checks boxReadOnly. So a box made read-only by setBoxReadOnly drops out
 * of the Enter order at once.
 */
#include "formhelpers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace sl {

namespace {
// One filter object serves every box of a list and finds the box that got the key by searching the
// list.
class EnterOrder : public QObject {
public:
    EnterOrder(const QList<QWidget *> &boxes, QWidget *last, QObject *parent)
        : QObject(parent), m_last(last)
    {
        // Kept as QPointer, so a box deleted later reads as null and is skipped instead of
        // dangling.
        for (QWidget *b : boxes) m_boxes << b;
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        int i = -1;
        for (int k = 0; k < m_boxes.size(); ++k)
            if (m_boxes[k] == o) i = k;
        if (i < 0) return false;
        QWidget *target = nullptr;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            target = nextVisible(i, 1);
            // From the last usable box, Enter and Down fall to m_last. Up from the first usable
            // box finds nothing, yet the key is still consumed and the focus stays put.
            if (!target) target = m_last;
        } else if (key == Qt::Key_Down) {
            target = nextVisible(i, 1);
            if (!target) target = m_last;
        } else if (key == Qt::Key_Up) {
            target = nextVisible(i, -1);
        } else {
            return false;
        }
        if (target) target->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget *nextVisible(int from, int step) const
    {
        for (int k = from + step; k >= 0 && k < m_boxes.size(); k += step)
            if (m_boxes[k] && takesTypedFocus(m_boxes[k])) return m_boxes[k];
        return nullptr;
    }
    QList<QPointer<QWidget>> m_boxes;
    QPointer<QWidget> m_last;
};

// The grey of a read-only box.
const QColor kReadOnlyBase(0xec, 0xec, 0xec);
const QColor kReadOnlyText(0x40, 0x40, 0x40);
} // namespace

void installEnterOrder(const QList<QWidget *> &boxes, QWidget *last)
{
    if (boxes.isEmpty()) return;
    // Parented to the first box, so the filter is deleted together with that box.
    auto *f = new EnterOrder(boxes, last, boxes.first());
    for (QWidget *b : boxes) b->installEventFilter(f);
}

void setBoxReadOnly(QWidget *box, bool readOnly)
{
    if (auto *e = qobject_cast<QLineEdit *>(box)) e->setReadOnly(readOnly);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(box)) m->setReadOnly(readOnly);
    else if (auto *t = qobject_cast<QTextEdit *>(box)) t->setReadOnly(readOnly);
    else return;
    // Starting from the application palette for this widget restores the normal colours when
    // readOnly is false, undoing an earlier grey.
    QPalette p = QApplication::palette(box);
    if (readOnly) {
        p.setColor(QPalette::Base, kReadOnlyBase);
        p.setColor(QPalette::Text, kReadOnlyText);
    }
    box->setPalette(p);
    // ClickFocus takes the box out of the Tab chain while a click still focuses it.
    box->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}

bool boxReadOnly(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box)) return e->isReadOnly();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(box)) return m->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(box)) return t->isReadOnly();
    return false;
}

bool takesTypedFocus(const QWidget *box)
{
    return box && box->isEnabled() && box->isVisibleTo(box->window()) && !boxReadOnly(box);
}

} // namespace sl
