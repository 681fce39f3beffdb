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
    void answerFile(const QString &path) { m_files.enqueue({path, QString()}); } // "" = cancel
    // A save dialog with several file types: the name as typed and the type chosen.
    void answerSave(const QString &path, const QString &filter) { m_files.enqueue({path, filter}); }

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
    SaveChoice saveFileAs(const QString &caption, const QString &dir, const QStringList &filters,
                          const QString &initialFilter) override;
    // The file types the last saveFileAs() offered.
    QStringList offeredFilters() const { return m_offered; }

private:
    SaveChoice nextAnswer(const QString &what);
    QString nextFile(const QString &what) { return nextAnswer(what).path; }
    QQueue<QVariant> m_answers;
    QQueue<QVariant> m_prompts;
    QQueue<SaveChoice> m_files;
    QStringList m_offered;
    QList<Shown> m_shown;
};

} // namespace sl::test
