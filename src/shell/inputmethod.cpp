/*
 * Detects the input-method framework (a running fcitx5 first, then ibus), lists its installed
 * methods and switches methods by starting that framework's command-line tool. Detection is
 * repeated on every query, so one switch may start fcitx5-remote once to probe and once to switch.
 * Boxes passed to markChineseBox carry a dynamic property and a focus filter that switches to the
 * session's chosen method on each focus-in.
 */
#include "inputmethod.h"

#include "childprocess.h"

#include "data/session.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

namespace sl {

namespace {

// Empty when the name is not found on the executable search path.
QString program(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

bool fcitx5Running()
{
    const QString remote = program("fcitx5-remote");
    if (remote.isEmpty()) return false;
    QProcess p;
    withoutSecrets(p);
    p.start(remote, {});
    // "fcitx5-remote" prints the state (0, 1, 2) when the daemon runs.
    return p.waitForFinished(1000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList run(const QString &prog, const QStringList &args)
{
    QProcess p;
    withoutSecrets(p);
    p.start(prog, args);
    // A tool still running after 3 s is killed and yields no lines, so the caller gets an empty
    // list instead of a longer block.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// fcitx5 keeps the input methods the user added in its profile:
// [Groups/0/Items/N] Name=pinyin
QStringList fcitx5Methods()
{
    QStringList out;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile f(base + QStringLiteral("/fcitx5/profile"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    bool item = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // The last section header decides whether the Name= lines after it count; only sections
        // whose header contains /Items/ do, so other names in the profile are skipped.
        if (line.startsWith('[')) item = line.contains(QStringLiteral("/Items/"));
        else if (item && line.startsWith(QStringLiteral("Name=")))
            out << line.mid(5).trimmed();
    }
    // A method added to more than one group is listed once.
    out.removeDuplicates();
    return out;
}

// "ibus list-engine" prints "language:" headers and "  name - description".
QStringList ibusMethods()
{
    QStringList out;
    for (const QString &line : run(program("ibus"), {QStringLiteral("list-engine")})) {
        if (!line.startsWith(' ')) continue;
        // A line such as "  pinyin - Pinyin" gives "pinyin".
        const QString name = line.trimmed().section(QStringLiteral(" - "), 0, 0).trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

class ChineseBoxFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The event is never consumed, so the box still takes the focus normally; an empty imename
        // makes the switch do nothing.
        if (e->type() == QEvent::FocusIn) switchInputMethod(session().imename);
        return false;
    }
};

const char *const kChineseBox = "slChineseBox";

} // namespace

InputMethodFramework inputMethodFramework()
{
    if (fcitx5Running()) return InputMethodFramework::Fcitx5;
    // ibus is chosen as soon as its program exists, without checking for a running daemon as is
    // done for fcitx5.
    if (!program("ibus").isEmpty()) return InputMethodFramework::IBus;
    return InputMethodFramework::None;
}

QStringList installedInputMethods()
{
    switch (inputMethodFramework()) {
    case InputMethodFramework::Fcitx5: return fcitx5Methods();
    case InputMethodFramework::IBus: return ibusMethods();
    case InputMethodFramework::None: break;
    }
    return {};
}

bool switchInputMethod(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) return false;
    switch (inputMethodFramework()) {
    case InputMethodFramework::Fcitx5:
        return startDetachedProgram(program("fcitx5-remote"), {QStringLiteral("-s"), n});
    case InputMethodFramework::IBus:
        return startDetachedProgram(program("ibus"), {QStringLiteral("engine"), n});
    case InputMethodFramework::None: break;
    }
    return false;
}

void markChineseBox(QWidget *box)
{
    // The property makes marking idempotent, so a second call adds no second filter.
    if (!box || box->property(kChineseBox).toBool()) return;
    box->setProperty(kChineseBox, true);
    box->setAttribute(Qt::WA_InputMethodEnabled, true);
    // Parented to the box, so the filter is deleted with it.
    box->installEventFilter(new ChineseBoxFilter(box));
}

bool isChineseBox(const QWidget *box) { return box && box->property(kChineseBox).toBool(); }

} // namespace sl
