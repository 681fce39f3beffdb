/*
 * Builds the small pieces the settings tabs share and wraps access to the settings row held by
 * frdm->Atconfig. readConfig and writeConfig both close that dataset first, so each read or write
 * starts from the row as the database holds it now. readConfig closes it again afterwards, even
 * when its callback throws.
 */
#include "frconfig_parts.h"

#include "data/dataset.h"
#include "data/tfrdm.h"
#include "shell/shellconfig.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace sl::configparts {

namespace {

bool takesFocus(const QWidget *w)
{
    // A widget is a target for the arrow keys only when it is shown, enabled and reachable with
    // Tab.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

class ArrowKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Any modifier other than the keypad flag lets the key pass on unchanged, so Shift+Down
        // still reaches the box.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        if (k->key() != Qt::Key_Down && k->key() != Qt::Key_Up) return false;
        auto *w = static_cast<QWidget *>(o);
        const bool forward = k->key() == Qt::Key_Down;
        QWidget *n = w;
        // Walks the focus chain from w, skipping widgets in other windows and widgets that do not
        // take focus. If the walk comes back round to w, focus stays on w. Down moves like Tab and
        // Up like Shift+Tab, and the key is then consumed.
        do {
            n = forward ? n->nextInFocusChain() : n->previousInFocusChain();
        } while (n != w && !(n->window() == w->window() && takesFocus(n)));
        n->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

} // namespace

// The filter is parented to the box, so it is deleted together with the box.
void installArrowKeys(QWidget *box) { box->installEventFilter(new ArrowKeys(box)); }

QLabel *rightLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    b->setMinimumWidth(80);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons) row->addWidget(b);
    return row;
}

QGroupBox *yesNoGroup(const QString &name, const QString &title, QButtonGroup **group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *h = new QHBoxLayout(box);
    *group = new QButtonGroup(box);
    // The ids are 1 for 是 and 0 for 否; setYes and isYes depend on exactly these ids.
    auto *yes = new QRadioButton(QStringLiteral("是"), box);
    auto *no = new QRadioButton(QStringLiteral("否"), box);
    (*group)->addButton(yes, 1);
    (*group)->addButton(no, 0);
    no->setChecked(true);
    h->addWidget(yes);
    h->addWidget(no);
    h->addStretch(1);
    return box;
}

void setYes(QButtonGroup *g, bool yes) { g->button(yes ? 1 : 0)->setChecked(true); }
bool isYes(const QButtonGroup *g) { return g->checkedId() == 1; }

void writeConfig(const std::function<void(Dataset *)> &set)
{
    // The row as the database holds it now, not as an open dataset read it.
    frdm->Atconfig->close();
    writeConfigRow(set);
}

void readConfig(const std::function<void(Dataset *)> &read)
{
    Dataset *c = frdm->Atconfig;
    c->close();
    c->open();
    try {
        // An empty table means read is never called, and the controls keep whatever they held.
        if (!c->isEmpty()) read(c);
    } catch (...) {
        // The dataset is closed before the exception is passed on, so a failed read does not leave
        // it open.
        c->close();
        throw;
    }
    c->close();
}


} // namespace sl::configparts
