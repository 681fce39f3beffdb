#include "formhelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace sl {

namespace {
class EnterOrder : public QObject {
public:
    EnterOrder(const QList<QWidget *> &boxes, QWidget *last, QObject *parent)
        : QObject(parent), m_last(last)
    {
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
            if (m_boxes[k] && m_boxes[k]->isVisibleTo(m_boxes[k]->window()) && m_boxes[k]->isEnabled())
                return m_boxes[k];
        return nullptr;
    }
    QList<QPointer<QWidget>> m_boxes;
    QPointer<QWidget> m_last;
};
} // namespace

void installEnterOrder(const QList<QWidget *> &boxes, QWidget *last)
{
    if (boxes.isEmpty()) return;
    auto *f = new EnterOrder(boxes, last, boxes.first());
    for (QWidget *b : boxes) b->installEventFilter(f);
}

} // namespace sl
