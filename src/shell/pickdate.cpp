/*
 * Keeps the picked date in m_date and mirrors it into the calendar and the title label through
 * setDate(); the step buttons, a click on a day and a double-click or Enter on a day all lead
 * there. pickDateForBox() fills the picker from a line edit, runs it, either through the test hook
 * or modally, and writes the result back. installDatePicker() attaches an event filter that turns
 * a double-click on an editable box into that call.
 */
#include "pickdate.h"

#include "data/formats.h"
#include "uifont.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace sl {

// Set by the first picker constructed and cleared by that picker's destructor.
Tfrpickdate *frpickdate = nullptr;

namespace {
// A function-local static holds the hook; while it is empty the picker is shown with exec().
std::function<bool(Tfrpickdate *)> &pickHook()
{
    static std::function<bool(Tfrpickdate *)> h;
    return h;
}
} // namespace

void setPickDateHook(std::function<bool(Tfrpickdate *)> hook) { pickHook() = std::move(hook); }

Tfrpickdate::Tfrpickdate(QWidget *parent) : QDialog(parent), m_date(QDate::currentDate())
{
    setObjectName(QStringLiteral("frpickdate"));
    setWindowTitle(QStringLiteral("选择日期"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songti(12));
    setFixedSize(373, 252);

    const QColor teal(0, 128, 128);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);

    auto *top = new QHBoxLayout;
    // Each call adds a fixed-size button to the top row, so the call order below gives the row « ‹
    // title › ».
    auto step = [this, top](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setFixedSize(26, 22);
        b->setFont(songti(14, true));
        top->addWidget(b);
        return b;
    };
    QToolButton *py = step(QStringLiteral("SpeedButton1"), QStringLiteral("«"), QStringLiteral("上一年"));
    QToolButton *pm = step(QStringLiteral("SpeedButton2"), QStringLiteral("‹"), QStringLiteral("上一月"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(songti(15, true));
    m_title->setStyleSheet(QStringLiteral("color:#008080"));
    top->addWidget(m_title, 1);
    QToolButton *nm = step(QStringLiteral("SpeedButton3"), QStringLiteral("›"), QStringLiteral("下一月"));
    QToolButton *ny = step(QStringLiteral("SpeedButton4"), QStringLiteral("»"), QStringLiteral("下一年"));
    v->addLayout(top);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // The step buttons and the title label replace the calendar's own navigation bar.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFont(songti(12, true));
    {
        QPalette p = m_calendar->palette();
        // The tooltip background colour goes into both the palette and a style sheet so the day
        // grid inside the calendar is painted with it too.
        const QColor tip = QGuiApplication::palette().color(QPalette::ToolTipBase);
        p.setColor(QPalette::Base, tip);
        p.setColor(QPalette::AlternateBase, tip);
        m_calendar->setPalette(p);
        m_calendar->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background: %1; }")
                                      .arg(tip.name()));
        QTextCharFormat f;
        f.setForeground(teal);
        f.setFontWeight(QFont::Bold);
        // Runs Qt::Monday (1) to Qt::Sunday (7), so weekend days look the same as the others
        // instead of the default weekend colour.
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
            m_calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), f);
        QTextCharFormat h;
        h.setForeground(teal);
        h.setFontWeight(QFont::Bold);
        m_calendar->setHeaderTextFormat(h);
    }
    v->addWidget(m_calendar, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    v->addLayout(bottom);

    connect(py, &QToolButton::clicked, this, &Tfrpickdate::priorYear);
    connect(pm, &QToolButton::clicked, this, &Tfrpickdate::priorMonth);
    connect(nm, &QToolButton::clicked, this, &Tfrpickdate::nextMonth);
    connect(ny, &QToolButton::clicked, this, &Tfrpickdate::nextYear);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        // setDate() stores m_date before selecting the date in the calendar, so the signal it
        // triggers finds them equal and does nothing.
        if (m_calendar->selectedDate() != m_date) {
            m_date = m_calendar->selectedDate();
            refreshTitle();
        }
    });
    // A double-click or Enter on a day picks it and closes the dialog with OK in one step.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
        setDate(d);
        accept();
    });
    // m_date starts as today; setDate() brings the calendar and the title in line with it.
    setDate(m_date);
    if (!frpickdate) frpickdate = this;
}

Tfrpickdate::~Tfrpickdate()
{
    if (frpickdate == this) frpickdate = nullptr;
}

void Tfrpickdate::setDate(const QDate &d)
{
    // An invalid date leaves the picker on its previous date.
    if (!d.isValid()) return;
    m_date = d;
    m_calendar->setSelectedDate(d);
    // Shows the date's month, since the hidden navigation bar gives no other way to get there.
    m_calendar->setCurrentPage(d.year(), d.month());
    refreshTitle();
}

QString Tfrpickdate::titleText() const { return formatDate(QStringLiteral("YYYY,M,D"), m_date); }

void Tfrpickdate::refreshTitle() { m_title->setText(titleText()); }

// QDate lands on the last day of a shorter month (29 February -> 28
// February in a year without it).
void Tfrpickdate::stepYears(int n) { setDate(m_date.addYears(n)); }
// Likewise 31 January plus one month gives the last day of February, and stepping back does not
// return to the 31st.
void Tfrpickdate::stepMonths(int n) { setDate(m_date.addMonths(n)); }

void Tfrpickdate::showEvent(QShowEvent *e)
{
    refreshTitle();
    // Centres the dialog on the primary screen's free area each time it is shown; without a screen
    // it stays where it is.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(e);
}

bool pickDateForBox(QLineEdit *box)
{
    const QString text = box->text();
    // A masked date box is empty when only its separators are left.
    QString digits = text;
    // Drops blanks, '-', '.' and '/', so a mask such as "    -  -  " leaves nothing and today is
    // used.
    digits.remove(QRegularExpression(QStringLiteral("[\\s\\-./]")));
    const QDate start = digits.isEmpty() ? QDate::currentDate() : textToDate(text.trimmed());
    // The shared picker is reused when it exists; otherwise a temporary one is made over the box's
    // window and deleted on return, and while it lives it is also frpickdate.
    Tfrpickdate *picker = frpickdate;
    std::unique_ptr<Tfrpickdate> own;
    if (!picker) {
        own = std::make_unique<Tfrpickdate>(box->window());
        picker = own.get();
    }
    picker->setDate(start);
    // The hook, when installed, decides OK or cancel instead of the user.
    const bool ok = pickHook() ? pickHook()(picker) : picker->exec() == QDialog::Accepted;
    if (!ok) return false;
    // On cancel the box keeps its text.
    box->setText(dateToText(picker->date()));
    return true;
}

namespace {
// Created with the box as parent, so it is deleted together with the box.
class DateBoxFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            if (auto *box = qobject_cast<QLineEdit *>(o)) {
                // Read-only or disabled boxes keep Qt's normal double-click handling.
                if (!box->isReadOnly() && box->isEnabled()) {
                    pickDateForBox(box);
                    // The double-click is consumed even when the picker is cancelled.
                    return true;
                }
            }
        }
        return false;
    }
};
} // namespace

void installDatePicker(QLineEdit *box) { box->installEventFilter(new DateBoxFilter(box)); }

} // namespace sl
