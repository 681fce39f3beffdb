/*
 * Implements the edit-box key restrictions and the Enter-on-button behaviour, all with event
 * filters. installKeyFilter stores a box's KeySet as a dynamic property, which keySetOf reads
 * back. For restricted sets it also gives the box a KeyFilter child that swallows each key press
 * whose text keyAccepted rejects. ZeroWhenEmpty refills an emptied line edit on focus-out.
 * ButtonKeys is installed once on the application and sees every object's events. Each per-box
 * filter is parented to its box, so it is deleted with the box.
 */
#include "keyfilters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace sl {

namespace {

// The property holds the set as an int; a box without it counts as Any.
const char *const kKeySet = "slKeySet";

bool allowedChar(KeySet set, QChar c)
{
    switch (set) {
    case KeySet::Any: return true;
    case KeySet::Digits: return c >= '0' && c <= '9';
    case KeySet::Phone: return (c >= '0' && c <= '9') || c == '-';
    case KeySet::Number: return (c >= '0' && c <= '9') || c == '.';
    }
    // Reached only for a value outside the enum, for instance an int property that matches no
    // enumerator; such a value rejects every character.
    return false;
}

class KeyFilter : public QObject {
public:
    KeyFilter(KeySet set, QObject *parent) : QObject(parent), m_set(set) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        // Returning true consumes the event, so a rejected press never reaches the box; all other
        // event types pass through.
        return !keyAccepted(m_set, static_cast<QKeyEvent *>(e)->text());
    }

private:
    KeySet m_set;
};

class ZeroWhenEmpty : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            if (auto *box = qobject_cast<QLineEdit *>(o))
                if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
        // Always false, so the box still receives its own focus-out.
        return false;
    }
};

// Enter on a focused button presses it.
class ButtonKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Enter with a modifier is left to the widget and the window.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
        QAbstractButton *b = nullptr;
        if (auto *p = qobject_cast<QPushButton *>(o)) b = p;
        else if (auto *t = qobject_cast<QToolButton *>(o)) b = t;
        if (!b || !b->hasFocus() || !b->isEnabled() || !b->isVisible()) return false;
        // Auto-repeats are still consumed but do not click, so holding Enter clicks once.
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};

} // namespace

void installProgramKeys()
{
    static QPointer<QObject> keys;
    // The QPointer becomes null if the filter is deleted, so a later call installs a new one.
    // Without an application object nothing is installed.
    if (keys || !qApp) return;
    keys = new ButtonKeys(qApp);
    qApp->installEventFilter(keys);
}

bool keyAccepted(KeySet set, const QString &typed)
{
    // Keys that type nothing (arrows, Home, function keys) have empty text and always pass.
    if (set == KeySet::Any || typed.isEmpty()) return true;
    for (const QChar c : typed) {
        // Control characters: Backspace, Enter, Tab, Escape and the
        // Ctrl-letter shortcuts (copy, paste, undo).
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        // One bad character rejects the whole press, so "1a" is dropped in a Digits box.
        if (!allowedChar(set, c)) return false;
    }
    return true;
}

void installKeyFilter(QWidget *box, KeySet set)
{
    if (!box) return;
    box->setProperty(kKeySet, int(set));
    // Any is recorded for keySetOf but gets no filter.
    if (set == KeySet::Any) return;
    // Composed input-method text arrives without a key press, so the filter could not check it;
    // turning input methods off keeps such text out.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->installEventFilter(new KeyFilter(set, box));
}

KeySet keySetOf(const QWidget *box)
{
    const QVariant v = box ? box->property(kKeySet) : QVariant();
    return v.isValid() ? KeySet(v.toInt()) : KeySet::Any;
}

void installZeroWhenEmpty(QLineEdit *box)
{
    if (box) box->installEventFilter(new ZeroWhenEmpty(box));
}

} // namespace sl
