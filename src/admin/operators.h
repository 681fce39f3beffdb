#pragma once
// Operators: the list "操作员管理" with its add form and its password form.
// The operator number is the right: "999" is the administrator, a number
// starting with "9" may use the trading functions.
#include <QDialog>
#include <QMainWindow>

class QLineEdit;
class QPushButton;
class QTableView;
class QAction;

namespace sl {

class DatasetModel;

// "新增操作员"
class TFropadd : public QDialog {
    Q_OBJECT
public:
    TFropadd();
    QLineEdit *numberBox() const { return Edit3; }
    QLineEdit *nameBox() const { return Edit4; }
    QLineEdit *passwordBox() const { return Edit1; }
    QLineEdit *repeatBox() const { return Edit2; }
    // "保存": true when the operator was added.
    bool saveClick();
    // On show: clear every box, focus the number.
    void prepare();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QLineEdit *Edit3, *Edit4, *Edit1, *Edit2, *Edit5;
};

// "修改操作员密码"
class Tfropedit : public QDialog {
    Q_OBJECT
public:
    Tfropedit();
    QLineEdit *nameBox() const { return Edit3; }
    QLineEdit *passwordBox() const { return Edit1; }
    QLineEdit *repeatBox() const { return Edit2; }
    bool saveClick();
    // On show: clear the passwords, fill the name and the hidden rights box
    // from the current row, focus the password.
    void prepare();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QLineEdit *Edit3, *Edit1, *Edit2, *Edit4;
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
    QTableView *grid() const { return m_grid; }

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
    QTableView *m_grid;
    DatasetModel *m_model = nullptr;
    TFropadd *m_add;
    Tfropedit *m_edit;
};

// Registers M11.
void registerAdminFunctions();

} // namespace sl
