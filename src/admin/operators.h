#pragma once
// Operators: the list "操作员管理" with its add form and its password form.
// The operator number is the right: "999" is the administrator, a number
// starting with "9" may use the trading functions.
#include <QDialog>
#include <QMainWindow>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QAction;

namespace sl {

class DatasetGrid;

// What the add form and the password form share: the password and its
// repetition (Edit1, Edit2: digits, masked, six at most), a hidden rights
// box, "保存" (BitBtn1) and "取消" (BitBtn2), Enter through the boxes to
// "保存", and an unposted change dropped when the form closes.
class OperatorForm : public QDialog {
    Q_OBJECT
public:
    QLineEdit *passwordBox() const { return Edit1; }
    QLineEdit *repeatBox() const { return Edit2; }
    // "保存": true when the operator was stored.
    virtual bool saveClick() = 0;
    // On show: the boxes cleared or filled, the focus on the first to type.
    virtual void prepare() = 0;

protected:
    OperatorForm(const QString &objectName, const QString &title, Qt::WindowFlags flags, const QSize &size);
    // Creates Edit1 and Edit2.
    void addPasswordBoxes();
    // Lays out the boxes under their labels, hides `rights` and adds the
    // buttons; `chinese` switches to the configured input method.
    void finishForm(const QStringList &labels, const QList<QLineEdit *> &boxes, QLineEdit *rights,
                    QLineEdit *chinese);
    // "密码输入不合法!" with the password box emptied and focused, unless
    // both passwords are given (trimmed) and equal.
    bool passwordsAccepted();
    void done(int r) override;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;

private:
    QGridLayout *m_fields;
};

// "新增操作员"
class TFropadd : public OperatorForm {
    Q_OBJECT
public:
    TFropadd();
    QLineEdit *numberBox() const { return Edit3; }
    QLineEdit *nameBox() const { return Edit4; }
    bool saveClick() override;
    // Clears every box, focuses the number.
    void prepare() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *Edit3, *Edit4, *Edit5;
};

// "修改操作员密码"
class Tfropedit : public OperatorForm {
    Q_OBJECT
public:
    Tfropedit();
    QLineEdit *nameBox() const { return Edit3; }
    bool saveClick() override;
    // Clears the passwords, fills the name and the hidden rights box from
    // the current row, focuses the password.
    void prepare() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *Edit3, *Edit4;
};

// "操作员管理"
class Tfropcrl : public QMainWindow {
    Q_OBJECT
public:
    // mainWindow is enabled again when the list closes.
    explicit Tfropcrl(QWidget *mainWindow = nullptr);
    ~Tfropcrl() override;

    TFropadd *addForm() const { return m_add; }
    Tfropedit *editForm() const { return m_edit; }
    DatasetGrid *grid() const { return m_grid; }

    // Toolbar / context menu. Each returns whether its form was shown or the
    // row deleted.
    bool addClick();
    bool deleteClick();
    bool changePasswordClick();
    void backClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void openDataset();
    void showForm(QDialog *form);
    QWidget *m_main;
    DatasetGrid *m_grid;
    TFropadd *m_add;
    Tfropedit *m_edit;
};

// Registers M11 and the data maintenance functions.
void registerAdminFunctions();

} // namespace sl
