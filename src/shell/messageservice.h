#pragma once
// Every message box, question, masked password prompt and file or folder
// dialog of the program goes through this service. The running program uses
// the real dialogs; tests install a service with scripted answers.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace sl {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

// What a save dialog with several file types gave back: the name as chosen
// and the file type that was selected. An empty path means cancelled.
struct SaveChoice {
    QString path;
    QString filter;
};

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
    // Save dialog offering several file types ("PDF 文件 (*.pdf)", ...),
    // starting on `initialFilter`. Callers go through chooseSaveFile(), which
    // makes the extension follow the chosen type. Services that know only
    // saveFile() answer with an unknown type: the typed name decides.
    virtual SaveChoice saveFileAs(const QString &caption, const QString &dir, const QStringList &filters,
                                  const QString &initialFilter);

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
    SaveChoice saveFileAs(const QString &caption, const QString &dir, const QStringList &filters,
                          const QString &initialFilter) override;
};

// Qt's own texts in Chinese (file, print and message dialogs, the context
// menu of every text box) and Chinese as the program's default locale.
// Called once before the first window; false when Qt's Chinese translation
// file is not installed (the dialogs then stay as Qt ships them).
bool installChineseTranslations();

// The extensions a file type names, without the dot, in lower case:
// "Excel 工作簿 (*.xlsx *.xls)" -> {"xlsx", "xls"}; none for "(*)".
QStringList filterSuffixes(const QString &filter);
// The file name for the chosen file type: a name whose extension is one the
// type names is kept as typed; any other name gets the type's first
// extension added ("suppliers" or "suppliers.pdf" -> "suppliers.xlsx" or
// "suppliers.pdf.xlsx" for a workbook). Blanks round the name are dropped.
QString fileNameForFilter(const QString &path, const QString &filter);
// Asks for a file to write with one of several file types: the name with the
// extension of the chosen type, or empty when cancelled. `chosenFilter`
// receives the chosen type (empty when the service could not tell).
QString chooseSaveFile(const QString &caption, const QString &dir, const QStringList &filters,
                       QString *chosenFilter = nullptr, const QString &initialFilter = QString());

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
