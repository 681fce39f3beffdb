#pragma once
// The login dialog "登录验证": at start and for "更换操作员".
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sl {

class TFrpassword : public QDialog {
    Q_OBJECT
public:
    explicit TFrpassword(QWidget *parent = nullptr);

    QComboBox *numberBox() const { return m_number; }
    QLineEdit *passwordBox() const { return m_password; }
    QLabel *presetLabel() const { return m_preset; }

    // "确定": checks the operator and fills the session (accepts the dialog).
    // A wrong password or unknown number shows "密码错误,非法用户！", closes
    // the company dataset and the connection and ends the program.
    bool okClick();
    // "取消": closes the connection and ends the program.
    void cancelClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void endProgram();
    // Enter in the number box: on to the password.
    void toPassword();
    QComboBox *m_number;
    QLineEdit *m_password;
    QLabel *m_preset;
    bool m_finished = false;
};

// Whether operator "999" still has the preset administrator password. The
// hash is checked once per stored form and the answer kept for the program's
// run; a password changed by any route gives a new stored form and so a new
// check.
bool adminHasPresetPassword();
// Drops the kept answer; called where the administrator's password is stored.
void forgetAdminPresetPassword();

} // namespace sl
