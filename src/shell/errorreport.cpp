/*
 * Catches exceptions that escape event handlers or wrapped calls and reports them in a modal
 * window, logging each one to the apperror table while the database is connected.
 * Application::notify and runReported catch the error. reportError then translates the message,
 * works out the failing control and its window caption, and passes them to
 * Frm_ErrorMessage->report. It falls back to a plain message box when no report window is
 * installed or a report is already running. The report window shares the ATapperror dataset with a
 * grid and four read-only boxes, and closing the window in any way closes that dataset.
 */
#include "errorreport.h"

#include "appcontrol.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/appconfig.h"
#include "data/tfrdm.h"
#include "messageservice.h"
#include "uifont.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace sl {

// The report window that reportError uses. The first TFrm_ErrorMessage constructed sets it, and a
// destructor clears it only while it still points at that instance; while it is null every error
// goes to plainBox.
TFrm_ErrorMessage *Frm_ErrorMessage = nullptr;

namespace {

// True while Frm_ErrorMessage->report runs. An error raised during that time, including one from
// an event handled inside the report's own modal loop, goes to plainBox instead of starting a
// nested report.
bool g_reporting = false;

// The plain box used when the report itself fails or is not yet installed.
void plainBox(const QString &category, const QString &message)
{
    // Anything thrown by the message service is swallowed, so this fallback never throws out of
    // reportError.
    try {
        MessageService::instance().message(category + "\n" + message, applicationTitle(),
                                           MsgIcon::Error, MsgButtons::Ok);
    } catch (...) {
    }
}

// The window a control belongs to. Menus and drop-down lists count as the
// window they were opened from.
QWidget *owningWindow(QWidget *w)
{
    while (w) {
        QWidget *top = w->window();
        const Qt::WindowType type = top->windowType();
        // A popup or tooltip with a parent stands for the window it was opened from, so the loop
        // climbs to that parent's window until it reaches an ordinary window.
        if ((type == Qt::Popup || type == Qt::ToolTip) && top->parentWidget()) {
            w = top->parentWidget();
            continue;
        }
        return top;
    }
    return nullptr;
}

// The control that failed: the widget handling the event, or, for a timer or
// the application itself, the control the user was working in.
QWidget *failingControl(QObject *origin)
{
    if (origin && origin->isWidgetType()) return static_cast<QWidget *>(origin);
    return QApplication::focusWidget();
}

// The title of the failing control's window, else of the active window.
QString failingWindowCaption(QWidget *control)
{
    QWidget *active = QApplication::activeWindow();
    // Candidates are tried in order: the failing control's window, the active window, then the
    // active modal widget. The first title that is not blank after removing the "[*]"
    // modified-marker placeholder wins, cut to 255 characters.
    for (QWidget *w : {owningWindow(control), owningWindow(active), QApplication::activeModalWidget()}) {
        if (!w) continue;
        QString t = w->windowTitle();
        t.remove(QStringLiteral("[*]"));
        if (!t.trimmed().isEmpty()) return t.left(255);
    }
    return QStringLiteral("无标题");
}

// The object name of the failing control; an unnamed part of a control
// (the edit box inside a spin box, a grid's cell editor) goes by the
// nearest named control round it. Without any name, the class name.
QString failingControlName(QWidget *control, QObject *origin)
{
    QObject *start = control ? static_cast<QObject *>(control) : origin;
    for (QObject *o = start; o; o = o->parent()) {
        const QString n = o->objectName();
        // Names starting with "qt_" are Qt's internal child names, so they are passed over like
        // empty ones.
        if (!n.isEmpty() && !n.startsWith(QLatin1String("qt_"))) return n;
        // The window itself is still checked, but the walk stops there, so no object above the
        // control's window supplies the name.
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow()) break;
    }
    QString className = start ? QString::fromLatin1(start->metaObject()->className()) : QString();
    // Only the last part of a qualified class name is kept, for example "sl::EditorWindowBase"
    // becomes "EditorWindowBase"; with no object at all the result is "Application".
    className = className.section(QStringLiteral("::"), -1);
    return className.isEmpty() ? QStringLiteral("Application") : className;
}

// The text a conversion error could not convert, or a null string.
QString unconvertedText(const QString &message)
{
    // Matches the quoted text that starts the conversion messages listed in chineseErrorText. The
    // greedy capture runs to the last "' is not a valid ", so quotes inside the text stay in it,
    // and text spanning lines still matches.
    static const QRegularExpression re(QStringLiteral("^'(.*)' is not a valid "),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A text that could not be converted is usually checked when the user saves
// or moves on, not where it was typed: the box of the window that holds
// exactly that text is the failing control.
QWidget *boxHolding(QWidget *control, const QString &text)
{
    QWidget *window = owningWindow(control ? control : QApplication::activeWindow());
    // A blank text never re-points the error, because many boxes could be empty.
    if (!window || text.trimmed().isEmpty()) return nullptr;
    QWidget *found = nullptr;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || edit->text().trimmed() != text.trimmed()) continue;
        // If the failing control itself holds the text, it wins even when other boxes hold it too.
        if (edit == control) return edit;
        if (found) return nullptr; // two boxes hold it: cannot tell
        found = edit;
    }
    return found;
}

} // namespace

// The first matching pattern wins. Its text gets the captured value in place of %1 when the
// pattern has a capture group; a message matching no pattern comes back unchanged. The patterns
// are compiled again on each call.
QString chineseErrorText(const QString &message)
{
    static const struct {
        const char *pattern;
        const char *text;
    } known[] = {
        {"^'(.*)' is not a valid floating point value$", "“%1”不是有效的数字"},
        {"^'(.*)' is not a valid integer value$", "“%1”不是有效的整数"},
        {"^'(.*)' is not a valid date$", "“%1”不是有效的日期"},
        {"^'(.*)' is not a valid boolean value$", "“%1”不是有效的是/否值"},
        {"^'(.*)' is not a valid document number$", "“%1”不是有效的单据编号"},
        {"^Division by zero$", "除数为零"},
        {"^Integer overflow$", "整数溢出"},
        {"^Unknown exception$", "未知错误"},
        {"^std::bad_alloc$", "内存不足"},
    };
    for (const auto &k : known) {
        const QRegularExpression re(QString::fromUtf8(k.pattern), QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(message);
        if (!m.hasMatch()) continue;
        const QString text = QString::fromUtf8(k.text);
        // Example: "'abc' is not a valid integer value" captures abc and yields "“abc”不是有效的整数".
        return re.captureCount() > 0 ? text.arg(m.captured(1)) : text;
    }
    return message;
}

// ---------------------------------------------------------------- Application

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // A SilentAbort is dropped without a report. Exceptions not derived from std::exception are
    // reported as "Unknown exception", which chineseErrorText turns into 未知错误. An event whose
    // handler threw returns false.
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        reportError(e, receiver);
    } catch (...) {
        reportError(std::runtime_error("Unknown exception"), receiver);
    }
    return false;
}

// ---------------------------------------------------------------- report

void reportError(const std::exception &e, QObject *origin)
{
    // Also covers a SilentAbort passed in directly, not only through notify's own catch.
    if (dynamic_cast<const SilentAbort *>(&e)) return;
    const QString category = errorCategory(e);
    const auto *own = dynamic_cast<const Error *>(&e);
    // An Error supplies its own message; any other exception's what() is decoded from the local
    // 8-bit encoding.
    const QString raw = own ? own->message() : QString::fromLocal8Bit(e.what());
    const QString message = chineseErrorText(raw);
    QWidget *control = failingControl(origin);
    // Only conversion errors are re-pointed to the box that holds the text that could not be
    // converted; when no single box is found, the original control stays.
    if (dynamic_cast<const ConversionError *>(&e))
        if (QWidget *box = boxHolding(control, unconvertedText(raw))) control = box;
    const QString place = failingControlName(control, origin);

    // An error raised while the report runs (the log cannot be written, the
    // report reports itself) goes to the plain box.
    if (!Frm_ErrorMessage || g_reporting) {
        plainBox(category, message);
        return;
    }
    // Both catch clauses below handle every exception, so g_reporting is always reset once report
    // returns or fails.
    g_reporting = true;
    try {
        Frm_ErrorMessage->report(category, failingWindowCaption(control), place, message);
    } catch (const std::exception &inner) {
        const auto *ie = dynamic_cast<const Error *>(&inner);
        // The report's own failure is translated and appended after a blank line, so the user
        // still sees the original error first.
        plainBox(category, message + "\n\n" + chineseErrorText(ie ? ie->message() : QString::fromLocal8Bit(inner.what())));
    } catch (...) {
        plainBox(category, message);
    }
    g_reporting = false;
}

// Only exceptions derived from std::exception are caught here; anything else leaves runReported to
// its caller.
void runReported(const std::function<void()> &f, QObject *origin)
{
    try {
        f();
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        reportError(e, origin);
    }
}

// ---------------------------------------------------------------- window

TFrm_ErrorMessage::TFrm_ErrorMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ErrorMessage"));
    setWindowTitle(QStringLiteral("异常信息"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songti(12));
    resize(466, 466);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 8);
    v->setSpacing(6);
    m_category = new QLabel(this);
    m_category->setObjectName(QStringLiteral("Label_Category"));
    m_category->setFont(songti(16, true));
    m_category->setStyleSheet(QStringLiteral("color:#b00000"));
    v->addWidget(m_category);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    // Each row pairs a label in grid column 0 with a read-only line edit in column 1 that carries
    // the given object name.
    auto box = [this, g](int row, const QString &label, const QString &name) {
        auto *l = new QLabel(label, this);
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        return e;
    };
    m_titl = box(0, QStringLiteral("出错程序名"), QStringLiteral("DBEdit_titl"));
    m_name = box(1, QStringLiteral("出错位置"), QStringLiteral("DBEdit_name"));
    m_rq = box(2, QStringLiteral("出错日期"), QStringLiteral("DBEdit_rq"));
    m_mess = box(3, QStringLiteral("错误信息"), QStringLiteral("DBEdit_mess"));
    v->addLayout(g);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral("清空错误记录"), this);
    clear->setObjectName(QStringLiteral("BtnClear"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BtnBack"));
    // As the default button, 返回 takes Enter.
    back->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("关闭系统"), this);
    quit->setObjectName(QStringLiteral("BtnCloseSystem"));
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(quit);
    v->addLayout(buttons);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    v->addWidget(m_grid, 1);

    connect(clear, &QPushButton::clicked, this, &TFrm_ErrorMessage::clearLogClick);
    connect(back, &QPushButton::clicked, this, &TFrm_ErrorMessage::backClick);
    connect(quit, &QPushButton::clicked, this, &TFrm_ErrorMessage::closeSystemClick);

    // Centres the window on the primary screen's available area, using the size set above.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Only the first window constructed registers itself; later instances work but are not used by
    // reportError.
    if (!Frm_ErrorMessage) Frm_ErrorMessage = this;
}

TFrm_ErrorMessage::~TFrm_ErrorMessage()
{
    if (Frm_ErrorMessage == this) Frm_ErrorMessage = nullptr;
}

QString TFrm_ErrorMessage::category() const { return m_category->text(); }

void TFrm_ErrorMessage::report(const QString &category, const QString &caption,
                               const QString &place, const QString &message)
{
    m_category->setText(category);
    // Without a connected database no log row can be written, so the four boxes are filled
    // directly, with the current time as the date.
    if (!frdm || !frdm->connected()) {
        // Without a database there is no log to write: the window alone.
        m_titl->setText(caption);
        m_name->setText(place);
        m_rq->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        m_mess->setText(message);
        m_titl->setCursorPosition(0);
        m_mess->setCursorPosition(0);
    } else {
        Dataset *log = frdm->ATapperror;
        // done closes the log after every report, so it is reopened here before the new row is
        // appended.
        if (!log->active()) log->open();
        log->append();
        log->setValue(QStringLiteral("capt"), category);
        log->setValue(QStringLiteral("titl"), caption);
        log->setValue(QStringLiteral("name"), place);
        log->setValue(QStringLiteral("rq"), QDateTime::currentDateTime());
        log->setValue(QStringLiteral("mess"), message);
        log->post();
        // The refresh reloads the table, and last moves to its final row for showCurrentRow and
        // the grid selection.
        log->refresh();
        log->last();
        // The model and both connections are made only once, on the first report with a database;
        // later reports reuse them.
        if (!m_model) {
            m_model = new DatasetModel(log, this);
            m_model->setColumns({{QStringLiteral("capt"), QStringLiteral("错误性质"), 100},
                                 {QStringLiteral("titl"), QStringLiteral("出错程序"), 114},
                                 {QStringLiteral("name"), QStringLiteral("出错位置"), 127},
                                 {QStringLiteral("rq"), QStringLiteral("日期"), 89},
                                 {QStringLiteral("mess"), QStringLiteral("出错信息"), 332}});
            m_grid->setModel(m_model);
            const auto &cols = m_model->columns();
            for (int i = 0; i < cols.size(); ++i) m_grid->setColumnWidth(i, cols[i].width);
            connect(log, &Dataset::currentChanged, this, [this](int) { showCurrentRow(); });
            connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [log](const QModelIndex &cur) {
                        // The recNo comparison keeps the two connections from driving each other:
                        // moving the dataset to the row already current is skipped.
                        if (cur.isValid() && log->active() && cur.row() != log->recNo())
                            log->moveTo(cur.row());
                    });
        }
        showCurrentRow();
        if (log->recNo() >= 0) m_grid->selectRow(log->recNo());
    }
    // A show hook, when set, is called in place of the modal exec, so report then returns without
    // waiting for the window to close.
    if (m_showHook) m_showHook(this);
    else exec();
}

void TFrm_ErrorMessage::showCurrentRow()
{
    Dataset *log = frdm ? frdm->ATapperror : nullptr;
    // An inactive or empty log leaves all four boxes empty.
    if (!log || !log->active() || log->isEmpty()) {
        m_titl->clear();
        m_name->clear();
        m_rq->clear();
        m_mess->clear();
        return;
    }
    m_titl->setText(log->asString(QStringLiteral("titl")));
    m_name->setText(log->asString(QStringLiteral("name")));
    m_rq->setText(log->asString(QStringLiteral("rq")));
    m_mess->setText(log->asString(QStringLiteral("mess")));
    m_titl->setCursorPosition(0);
    m_mess->setCursorPosition(0);
}

void TFrm_ErrorMessage::backClick() { done(QDialog::Rejected); }

void TFrm_ErrorMessage::closeSystemClick()
{
    // The dialog is ended first, which also closes the log table, and then the application is
    // ended with exit code 1.
    done(QDialog::Rejected);
    terminateApplication(1);
}

void TFrm_ErrorMessage::clearLogClick()
{
    const QString txt = programFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                        + QStringLiteral(".txt");
    // The text file named after the executable in the program folder is removed even when there is
    // no database.
    if (QFile::exists(txt)) QFile::remove(txt);
    if (!frdm || !frdm->connected()) return;
    frdm->AQcom->close();
    // Every apperror row is deleted through the scratch query AQcom. The log dataset is then
    // reopened so the grid and boxes show the now empty table.
    frdm->AQcom->setSql(QStringLiteral("delete from apperror"));
    frdm->AQcom->execSql();
    frdm->AQcom->close();
    frdm->ATapperror->close();
    frdm->ATapperror->open();
    showCurrentRow();
}

void TFrm_ErrorMessage::done(int r)
{
    // However the window closes, the log table is closed with it.
    if (frdm && frdm->ATapperror->active()) frdm->ATapperror->close();
    QDialog::done(r);
}

} // namespace sl
