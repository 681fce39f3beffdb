#pragma once
// The application-wide error report. Every failure that no form handles ends
// up here: it is sorted into its category, appended to the log table apperror
// and shown in the error window TFrm_ErrorMessage. Silent aborts are never
// reported; a failure of the report itself falls back to a plain message box.
#include <QApplication>
#include <QDialog>
#include <exception>
#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;

namespace sl {

class DatasetModel;

// The application object: catches what event handlers throw.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Reports one error (classify, log, show). origin is the object that was
// handling the event; may be null. The log names the title of the window
// the failing control belongs to and the control's object name.
void reportError(const std::exception &e, QObject *origin);
// The message in Chinese: the conversion and arithmetic errors raised with
// English texts ("'1.2.3' is not a valid floating point value") are told in
// Chinese ("“1.2.3”不是有效的数字"); other texts are returned as they are.
QString chineseErrorText(const QString &message);
// Runs f and reports what it throws (for code that runs outside an event).
void runReported(const std::function<void()> &f, QObject *origin = nullptr);

class TFrm_ErrorMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ErrorMessage(QWidget *parent = nullptr);
    ~TFrm_ErrorMessage() override;

    // The handler: appends the log row and shows this window modally.
    // `place` names the failing control.
    void report(const QString &category, const QString &caption, const QString &place,
                const QString &message);
    // Tests replace the modal show (nullptr restores exec()).
    void setShowHook(std::function<void(TFrm_ErrorMessage *)> hook) { m_showHook = std::move(hook); }

    QString category() const;
    // Button handlers.
    void backClick();        // 返回
    void closeSystemClick(); // 关闭系统
    void clearLogClick();    // 清空错误记录

protected:
    void done(int r) override;

private:
    void showCurrentRow();
    QLabel *m_category;
    QLineEdit *m_titl, *m_name, *m_rq, *m_mess;
    QTableView *m_grid;
    DatasetModel *m_model = nullptr;
    std::function<void(TFrm_ErrorMessage *)> m_showHook;
};

// The window created at start; null before that and after exit.
extern TFrm_ErrorMessage *Frm_ErrorMessage;

} // namespace sl
