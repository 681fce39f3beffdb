#pragma once
// A message service for tests: plain messages are recorded and acknowledged;
// every question, prompt and dialog must have a scripted answer, otherwise
// the test binary stops at once (instead of hanging on a dialog).
#include "shell/messageservice.h"

#include <QQueue>
#include <QStringList>
#include <QVariant>

namespace sl::test {

struct Shown {
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
};

class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override; // restores the real dialogs

    // Scripted answers, used in order.
    void answer(MsgResult r) { m_answers.enqueue(QVariant::fromValue(int(r))); }
    void answerPrompt(const QString &text) { m_prompts.enqueue(QVariant(text)); }
    void cancelPrompt() { m_prompts.enqueue(QVariant()); }
    void answerFile(const QString &path) { m_files.enqueue(path); } // "" = cancel

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear() { m_shown.clear(); }
    int unusedAnswers() const { return m_answers.size() + m_prompts.size() + m_files.size(); }

    MsgResult message(const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> passwordPrompt(const QString &caption, const QString &prompt,
                                          const QString &value) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &dir, const QString &filter,
                     const QString &defaultSuffix) override;
    QString chooseFolder(const QString &caption, const QString &dir) override;

private:
    QString nextFile(const QString &what);
    QQueue<QVariant> m_answers;
    QQueue<QVariant> m_prompts;
    QQueue<QString> m_files;
    QList<Shown> m_shown;
};

} // namespace sl::test
