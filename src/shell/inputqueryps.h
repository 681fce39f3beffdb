#pragma once
// The masked password prompt. Its geometry is measured in units of the
// dialog font's average character size.
#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

namespace sl {

class InputQuerypsDialog : public QDialog {
    Q_OBJECT
public:
    InputQuerypsDialog(const QString &caption, const QString &prompt, const QString &value,
                       QWidget *parent = nullptr);
    QString value() const;
    QLineEdit *edit() const { return m_edit; }

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace sl
