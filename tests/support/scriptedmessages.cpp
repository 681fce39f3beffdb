/*
 * Stands in for the message service while the object lives: constructing it installs it, and
 * destroying it uninstalls it. Messages and password prompts are recorded in m_shown. Answers are
 * taken first-in first-out from queues filled beforehand. An unanswered call ends the process
 * through qFatal.
 */
#include "scriptedmessages.h"

#include <QtGlobal>
#include <cstdio>

namespace sl::test {

ScriptedMessages::ScriptedMessages() { MessageService::setInstance(this); }
ScriptedMessages::~ScriptedMessages() { MessageService::setInstance(nullptr); }

QStringList ScriptedMessages::texts() const
{
    QStringList l;
    for (const Shown &s : m_shown) l << s.text;
    return l;
}

MsgResult ScriptedMessages::message(const QString &text, const QString &title, MsgIcon icon,
                                    MsgButtons buttons)
{
    m_shown.append({text, title, icon, buttons});
    // Plain OK messages are acknowledged without consuming an answer, so only questions use
    // m_answers.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (m_answers.isEmpty())
        qFatal("Unscripted question: \"%s\" (title \"%s\")", qPrintable(text), qPrintable(title));
    return MsgResult(m_answers.dequeue().toInt());
}

std::optional<QString> ScriptedMessages::passwordPrompt(const QString &caption, const QString &prompt,
                                                        const QString &)
{
    m_shown.append({prompt, caption, MsgIcon::None, MsgButtons::OkCancel});
    if (m_prompts.isEmpty()) qFatal("Unscripted password prompt: \"%s\"", qPrintable(prompt));
    const QVariant v = m_prompts.dequeue();
    // An invalid QVariant is what cancelPrompt() queues, so it becomes a cancelled prompt.
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

SaveChoice ScriptedMessages::nextAnswer(const QString &what)
{
    // Every file and folder dialog draws from the one m_files queue, so answers must be queued in
    // the order the dialogs appear.
    if (m_files.isEmpty()) qFatal("Unscripted %s dialog", qPrintable(what));
    return m_files.dequeue();
}

SaveChoice ScriptedMessages::saveFileAs(const QString &, const QString &, const QStringList &filters, const QString &)
{
    // Kept so that offeredFilters() can report the filters even if no answer follows.
    m_offered = filters;
    return nextAnswer(QStringLiteral("save-file"));
}

QString ScriptedMessages::openFile(const QString &, const QString &, const QString &)
{
    return nextFile(QStringLiteral("open-file"));
}

QString ScriptedMessages::saveFile(const QString &, const QString &, const QString &, const QString &)
{
    return nextFile(QStringLiteral("save-file"));
}

QString ScriptedMessages::chooseFolder(const QString &, const QString &)
{
    return nextFile(QStringLiteral("folder"));
}

} // namespace sl::test
