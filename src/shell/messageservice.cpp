/*
 * Routes every message box, password prompt and file dialog through MessageService::instance().
 * That returns the service given to setInstance, or else a static DialogMessageService that shows
 * Qt dialogs. Free functions such as showMessage, askYesNo, askDestructive and InputQueryps wrap
 * it, and dialogParent chooses each dialog's owner. filterSuffixes, fileNameForFilter and
 * SaveDialog keep a saved file's extension in line with the chosen file type.
 * installChineseTranslations sets the Chinese locale and installs Qt's Chinese catalogue plus a
 * small translator for file-type texts.
 */
#include "messageservice.h"

#include "destructive.h"

#include "inputqueryps.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTranslator>

namespace sl {

namespace {

// The window a box belongs to. Right after one box closes no window may be
// active for a moment; a second box then parented to nothing opens behind a
// window that stays on top (the options and maintenance windows) while it
// holds the keyboard. Such a window is the owner then.
QWidget *dialogParent()
{
    // The order of preference is the active modal widget, then the active window, then the first
    // visible, enabled stay-on-top top-level window that is not a popup or tooltip; null if there
    // is none.
    if (QWidget *w = QApplication::activeModalWidget()) return w;
    if (QWidget *w = QApplication::activeWindow()) return w;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isEnabled() && (w->windowFlags() & Qt::WindowStaysOnTopHint) &&
            w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return w;
    return nullptr;
}
// While this is null, instance() answers with real dialogs.
MessageService *g_service = nullptr;

// A message box is at least as wide as its title needs in the window's
// title bar, beside the frame's icon and buttons; Qt sizes it by its text
// alone, and a short text cut the program's title to "晟澜… 管理".
void widenForTitle(QMessageBox &box)
{
    // The MDI subwindow title font, made bold, stands in for the frame's title font when
    // measuring.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int title = QFontMetrics(font).horizontalAdvance(box.windowTitle());
    constexpr int frameButtons = 150; // icon, minimise, maximise, close and their gaps
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid) return;
    // Adds a spacer in a new row spanning all columns. For example, a title 200 pixels wide gives
    // the box a 350-pixel minimum width. Nothing changes if the box's layout is not a grid.
    grid->addItem(new QSpacerItem(title + frameButtons, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Qt's save dialog whose extension follows the chosen file type, also for
// its question whether an existing file may be replaced.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const QString &caption, const QString &dir, const QStringList &filters,
               const QString &initialFilter)
        : QFileDialog(parent, caption, dir)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setNameFilters(filters);
        // With an empty initial filter, Qt's current selection, the first filter, stays.
        if (!initialFilter.isEmpty()) selectNameFilter(initialFilter);
        // The default suffix is set from the starting filter and again on every filterSelected.
        followFilter(selectedNameFilter());
        connect(this, &QFileDialog::filterSelected, this, [this](const QString &f) { followFilter(f); });
    }

    void accept() override
    {
        // The name is corrected before Qt checks whether the file exists.
        const QStringList files = selectedFiles();
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Correction happens only when a file, not a folder, is selected and the dialog has a
        // child named fileNameEdit; otherwise the name stays as typed.
        if (!files.isEmpty() && edit && !QFileInfo(files.first()).isDir()) {
            const QString fixed = fileNameForFilter(files.first(), selectedNameFilter());
            // Writing the edit lets QFileDialog::accept check and return the corrected name.
            if (!fixed.isEmpty() && fixed != files.first()) edit->setText(fixed);
        }
        QFileDialog::accept();
    }

private:
    // The filter's first suffix, or an empty one, which clears the default suffix, when the filter
    // has none.
    void followFilter(const QString &filter) { setDefaultSuffix(filterSuffixes(filter).value(0)); }
};

// The few texts of Qt's file dialog that Qt's Chinese catalogue lacks (the
// type column: "Folder", "%1 File").
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A translator reporting itself empty would not be asked, so this one always reports false.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const struct {
            const char *source;
            const char *text;
        } texts[] = {{"Folder", "文件夹"}, {"File", "文件"}, {"%1 File", "%1 文件"}, {"Drive", "驱动器"},
                     {"Shortcut", "快捷方式"}};
        // Only that context is answered; an empty result leaves the text to the other installed
        // translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        for (const auto &t : texts)
            if (qstrcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
        return {};
    }
};

} // namespace

bool installChineseTranslations()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The default locale is set on every call, even after the translators are in place.
    QLocale::setDefault(chinese);
    static QTranslator *installed = nullptr;
    // A later call returns true without loading again. A failed load leaves this null, so the next
    // call tries again.
    if (installed) return true;
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    // Installed after qtbase, so it is asked first for the file-type texts.
    QCoreApplication::installTranslator(new FileTypeTexts(QCoreApplication::instance()));
    installed = qt;
    return true;
}

QStringList filterSuffixes(const QString &filter)
{
    // Captures the contents of a parenthesised group at the end of the filter.
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = patterns.match(filter);
    // A filter without such a group is read as a pattern list itself.
    const QString list = m.hasMatch() ? m.captured(1) : filter;
    QStringList out;
    // For example, "Excel (*.xls *.XLSX)" gives xls and xlsx. "*.*" and "(*)" give nothing: a
    // wildcard in the suffix or a missing "*." drops the pattern.
    for (const QString &p : list.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
        if (!p.startsWith(QLatin1String("*."))) continue;
        const QString suffix = p.mid(2).toLower();
        if (!suffix.isEmpty() && !suffix.contains('*') && !suffix.contains('?')) out << suffix;
    }
    return out;
}

QString fileNameForFilter(const QString &path, const QString &filter)
{
    QString name = path.trimmed();
    const QStringList suffixes = filterSuffixes(filter);
    // A blank path, or a filter without suffixes, returns the trimmed name unchanged.
    if (name.isEmpty() || suffixes.isEmpty()) return name;
    // The comparison ignores case, so "a.XLS" stays as it is under an xls filter.
    if (suffixes.contains(QFileInfo(name).suffix().toLower())) return name;
    while (name.endsWith('.')) name.chop(1);
    return name + '.' + suffixes.first();
}

QString chooseSaveFile(const QString &caption, const QString &dir, const QStringList &filters,
                       QString *chosenFilter, const QString &initialFilter)
{
    // This goes through instance(), so a replaced service answers too.
    const SaveChoice c = MessageService::instance().saveFileAs(caption, dir, filters, initialFilter);
    if (chosenFilter) *chosenFilter = c.filter;
    // On cancel chosenFilter is still written, with the empty filter of the result.
    if (c.path.trimmed().isEmpty()) return {};
    return fileNameForFilter(c.path, c.filter);
}

SaveChoice MessageService::saveFileAs(const QString &caption, const QString &dir, const QStringList &filters,
                                      const QString &initialFilter)
{
    const QString initial = initialFilter.isEmpty() ? filters.value(0) : initialFilter;
    // The base version returns no filter, so chooseSaveFile then leaves the path as saveFile
    // returned it.
    return {saveFile(caption, dir, filters.join(QStringLiteral(";;")), filterSuffixes(initial).value(0)), QString()};
}

MessageService &MessageService::instance()
{
    // Built on the first call and used whenever no service has been set.
    static DialogMessageService real;
    return g_service ? *g_service : real;
}

void MessageService::setInstance(MessageService *service) { g_service = service; }

QString applicationTitle() { return QStringLiteral("晟澜玩具贸易管理"); }

MsgResult DialogMessageService::message(const QString &text, const QString &title, MsgIcon icon,
                                        MsgButtons buttons)
{
    QMessageBox box(dialogParent());
    // An empty title is replaced by the application title.
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    widenForTitle(box);
    switch (buttons) {
    // A plain Ok box returns Ok however it is closed.
    case MsgButtons::Ok:
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return MsgResult::Ok;
    case MsgButtons::OkCancel: {
        QAbstractButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        // While askDestructive is asking, Cancel is the default button, so Enter does not confirm.
        if (askingDestructive()) box.setDefaultButton(cancel);
        box.exec();
        // Any close other than the Ok button counts as Cancel.
        return box.clickedButton() == ok ? MsgResult::Ok : MsgResult::Cancel;
    }
    case MsgButtons::YesNo: {
        QAbstractButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.exec();
        // Any close other than the Yes button counts as No.
        return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
    }
    }
    // Reached only for a MsgButtons value outside the three cases.
    return MsgResult::Cancel;
}

std::optional<QString> DialogMessageService::passwordPrompt(const QString &caption,
                                                            const QString &prompt,
                                                            const QString &value)
{
    InputQuerypsDialog dlg(caption, prompt, value, dialogParent());
    if (dlg.exec() == QDialog::Accepted) return dlg.value();
    return std::nullopt;
}

QString DialogMessageService::openFile(const QString &caption, const QString &dir,
                                       const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QString DialogMessageService::saveFile(const QString &caption, const QString &dir,
                                       const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dlg(dialogParent(), caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    // Cancelling, or accepting with nothing selected, gives an empty name.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

SaveChoice DialogMessageService::saveFileAs(const QString &caption, const QString &dir, const QStringList &filters,
                                            const QString &initialFilter)
{
    SaveDialog dlg(dialogParent(), caption, dir, filters, initialFilter);
    // On cancel this returns a SaveChoice with empty path and filter.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return {dlg.selectedFiles().constFirst(), dlg.selectedNameFilter()};
}

QString DialogMessageService::chooseFolder(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

void showMessage(const QString &text)
{
    MessageService::instance().message(text, applicationTitle(), MsgIcon::Information, MsgButtons::Ok);
}

void showWarning(const QString &text, const QString &title)
{
    MessageService::instance().message(text, title.isEmpty() ? applicationTitle() : title,
                                       MsgIcon::Warning, MsgButtons::Ok);
}

void showError(const QString &text, const QString &title)
{
    MessageService::instance().message(text, title.isEmpty() ? applicationTitle() : title,
                                       MsgIcon::Error, MsgButtons::Ok);
}

bool askOkCancel(const QString &text, const QString &title)
{
    return MessageService::instance().message(text, title, MsgIcon::Question, MsgButtons::OkCancel)
           == MsgResult::Ok;
}

namespace {
// True only while askDestructive's box is open; message reads it through askingDestructive.
bool g_destructive = false;
}

bool askingDestructive() { return g_destructive; }

bool askDestructive(const QString &text, const QString &title)
{
    // The flag is cleared both on return and when message throws, and then the exception passes
    // on.
    g_destructive = true;
    MsgResult r = MsgResult::Cancel;
    try {
        r = MessageService::instance().message(text, title, MsgIcon::Question, MsgButtons::OkCancel);
    } catch (...) {
        g_destructive = false;
        throw;
    }
    g_destructive = false;
    return r == MsgResult::Ok;
}

bool askYesNo(const QString &text, const QString &title)
{
    return MessageService::instance().message(text, title, MsgIcon::Question, MsgButtons::YesNo)
           == MsgResult::Yes;
}

// value changes only when the prompt is accepted.
bool InputQueryps(const QString &caption, const QString &prompt, QString &value)
{
    std::optional<QString> r = MessageService::instance().passwordPrompt(caption, prompt, value);
    if (!r) return false;
    value = *r;
    return true;
}

// Cancelling returns defaultValue.
QString InputBoxps(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    InputQueryps(caption, prompt, value);
    return value;
}

} // namespace sl
