#pragma once
// Every message box, question, masked password prompt and file or folder
// dialog of the program goes through this service. The running program uses
// the real dialogs; tests install a service with scripted answers.
#include <QString>
#include <optional>

class QWidget;

namespace sl {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;

    virtual MsgResult message(const QString &text, const QString &title, MsgIcon icon,
                              MsgButtons buttons) = 0;
    // Masked prompt (InputQueryps): the typed text, or nullopt when cancelled.
    virtual std::optional<QString> passwordPrompt(const QString &caption, const QString &prompt,
                                                  const QString &value) = 0;
    // File dialogs: the chosen path, or empty when cancelled.
    virtual QString openFile(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &dir, const QString &filter,
                             const QString &defaultSuffix) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &dir) = 0;

    static MessageService &instance();
    // Takes no ownership; nullptr restores the real dialogs.
    static void setInstance(MessageService *service);
};

// The real dialogs.
class DialogMessageService : public MessageService {
public:
    MsgResult message(const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QString> passwordPrompt(const QString &caption, const QString &prompt,
                                          const QString &value) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &dir, const QString &filter,
                     const QString &defaultSuffix) override;
    QString chooseFolder(const QString &caption, const QString &dir) override;
};

// The application title used on plain messages.
QString applicationTitle();

// Conveniences used by the forms.
void showMessage(const QString &text);                       // information, OK
void showWarning(const QString &text, const QString &title = QString());
void showError(const QString &text, const QString &title = QString());
bool askOkCancel(const QString &text, const QString &title = QStringLiteral("提示！"));
bool askYesNo(const QString &text, const QString &title = QStringLiteral("提示！"));

// InputBoxps: the typed text, or the default when cancelled.
QString InputBoxps(const QString &caption, const QString &prompt, const QString &defaultValue);
// InputQueryps: true when confirmed; value receives the typed text.
bool InputQueryps(const QString &caption, const QString &prompt, QString &value);

} // namespace sl
