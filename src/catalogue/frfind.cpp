/*
 * Provides the single multi-field search window, which stays on top and serves one catalogue
 * window at a time. It builds a check box, label and edit per row of the find table, numbered from
 * 1, and re-applies the trading right each time it is shown. On "查找" it turns the rows into
 * conditions and has the catalogue list by them. The two date rows open a date picker on double
 * click once their text is empty or reads as a date.
 */
#include "frfind.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "findconditions.h"
#include "kcsp.h"
#include "shell/keyfilters.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sl {

namespace {

// The QPointer turns null when the window is deleted, so the next showFor creates a new one.
QPointer<Tfrfind> &current()
{
    static QPointer<Tfrfind> w;
    return w;
}

// Indices into findRows() for the two login date rows; they must follow that table's order.
constexpr int kDateFromRow = 10;
constexpr int kDateToRow = 11;

} // namespace

Tfrfind::Tfrfind(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frfind"));
    setWindowTitle(QStringLiteral("多功能查找"));
    setFont(formFont());
    // A hidden helper of the catalogue: never what keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *top = new QHBoxLayout;
    m_fuzzy = new QRadioButton(QStringLiteral("模糊查找"), this);
    m_fuzzy->setObjectName(QStringLiteral("RadioButton1"));
    m_fuzzy->setChecked(true);
    m_exact = new QRadioButton(QStringLiteral("精确查找"), this);
    m_exact->setObjectName(QStringLiteral("RadioButton2"));
    m_find = new QPushButton(QStringLiteral("查找"), this);
    m_find->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    top->addWidget(m_fuzzy);
    top->addWidget(m_exact);
    top->addStretch();
    top->addWidget(m_find);
    top->addWidget(cancel);
    connect(m_find, &QPushButton::clicked, this, [this] { search(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *rows = new QGridLayout;
    rows->setColumnStretch(2, 1);
    rows->setVerticalSpacing(4);
    const QVector<FindRow> &defs = findRows();
    for (int i = 0; i < defs.size(); ++i) {
        const QString n = QString::number(i + 1);
        auto *check = new QCheckBox(QString::fromUtf8(defs[i].caption), this);
        check->setObjectName(QStringLiteral("CheckBox") + n);
        auto *label = new QLabel(QString::fromUtf8(defs[i].comparison), this);
        label->setObjectName(QStringLiteral("Label") + n);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Edit") + n);
        label->setBuddy(box);
        box->installEventFilter(this);
        // Price rows accept only number keys through the shared key filter.
        if (defs[i].kind == FindKind::PriceFrom || defs[i].kind == FindKind::PriceTo)
            installKeyFilter(box, KeySet::Number);
        if (i == kDateFromRow || i == kDateToRow) box->setToolTip(QStringLiteral("双击选择日期"));
        rows->addWidget(check, i, 0);
        rows->addWidget(label, i, 1);
        rows->addWidget(box, i, 2);
        m_checks << check;
        m_edits << box;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(rows);
    layout->addStretch();
    // A fixed size: the window manager offers minimise and close only.
    setFixedSize(QSize(343, 498).expandedTo(sizeHint()));
}

Tfrfind *Tfrfind::instance() { return current(); }

Tfrfind *Tfrfind::showFor(TFrkcsp *browser)
{
    Tfrfind *w = current();
    const bool created = !w;
    if (created) {
        w = new Tfrfind;
        current() = w;
    }
    // Moving to another catalogue drops the old destroyed connection first, so closing the earlier
    // catalogue no longer hides this window.
    if (w->m_browser != browser) {
        if (w->m_browser) disconnect(w->m_browser, nullptr, w, nullptr);
        w->m_browser = browser;
        // Without its catalogue the search has nothing to show in.
        if (browser) connect(browser, &QObject::destroyed, w, &QWidget::hide);
    }
    // Centred only when newly created; a reused window stays where the user left it.
    if (created) {
        if (const QScreen *s = QGuiApplication::primaryScreen()) {
            QRect r = w->frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            w->move(r.topLeft());
        }
    }
    // Clears only the minimised flag, keeping any other window state.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void Tfrfind::showEvent(QShowEvent *e)
{
    // The operator may have changed while the window was hidden.
    applyRights();
    QWidget::showEvent(e);
}

void Tfrfind::applyRights()
{
    const bool trading = session().hasTradingRight();
    const QVector<FindRow> &defs = findRows();
    for (int i = 0; i < defs.size(); ++i) {
        const bool allowed = trading || !defs[i].tradingOnly;
        // A disallowed row is unticked as well as disabled; buildFindConditions leaves such rows
        // out in any case.
        if (!allowed) m_checks[i]->setChecked(false);
        m_checks[i]->setEnabled(allowed);
        m_edits[i]->setEnabled(allowed);
        // Labels are found by the object name "Label<i+1>" the constructor gave them.
        if (auto *l = findChild<QLabel *>(QStringLiteral("Label%1").arg(i + 1))) l->setEnabled(allowed);
    }
}

bool Tfrfind::search()
{
    // With no catalogue to list in, the search does nothing.
    if (!m_browser) return false;
    QVector<FindEntry> entries;
    for (int i = 0; i < m_checks.size(); ++i) entries.append({m_checks[i]->isChecked(), m_edits[i]->text()});
    const FindConditions c = buildFindConditions(entries, m_exact->isChecked(), session().hasTradingRight());
    if (!c.ok()) {
        showMessage(c.error);
        // errorRow indexes the same rows as m_edits, so focus goes to the refused field.
        m_edits[c.errorRow]->setFocus();
        return false;
    }
    m_browser->listWhere(c.lines, c.params);
    return true;
}

void Tfrfind::pickDate(QLineEdit *box)
{
    const QString text = box->text().trimmed();
    try {
        // Converted only to check the text; the resulting date is discarded.
        if (!text.isEmpty()) textToDate(text);
    } catch (const ConversionError &) {
        showMessage(box->text() + QStringLiteral("是无效日期!"));
        box->setFocus();
        return;
    }
    pickDateForBox(box);
}

bool Tfrfind::eventFilter(QObject *o, QEvent *e)
{
    auto *box = qobject_cast<QLineEdit *>(o);
    if (box && m_edits.contains(box)) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Up and Down move between fields like Tab and Shift+Tab.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                focusNextPrevChild(key == Qt::Key_Down);
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonDblClick &&
                   (box == m_edits.value(kDateFromRow) || box == m_edits.value(kDateToRow))) {
            pickDate(box);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace sl
