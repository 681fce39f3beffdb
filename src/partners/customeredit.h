#pragma once
// The customer editor "客户资料录入修改" on the current row of Aqcustomer.
// Boxes in Enter order: Edit2 编号, Edit3 名称, Edit1 电话, Edit5 传真, Edit4 手机,
// Edit6 E-mail, Edit7 地址, Edit8 联系人, MaskEdit1 登录日期 (with the button
// ButtonPickDate "…"), Edit9 网址, Edit10 银行帐号, Edit11 开户银行, Edit12 税号,
// ComboBox3 国家地区, ComboBox1 币种, Edit14 汇率; Memo1 备注 outside the chain;
// ButtonMail "发E-mail"; the group box is GroupBox1.
#include "partnereditor.h"

#include <QUrl>
#include <optional>

class QComboBox;
class QPlainTextEdit;
class QToolButton;

namespace sl {

class Tfrcustomeredit : public PartnerEditor {
    Q_OBJECT
public:
    explicit Tfrcustomeredit(QWidget *parent = nullptr);

    // Fills the country and currency lists, then as the base.
    void showRecord() override;
    void fillLists();

    // 币种 chosen from the list, or left: the currency's rate into 汇率, or
    // "查无此货币名,请重新录入！".
    void ComboBox1Change(const QString &text);
    // 币种 being typed: the rate as soon as the text is a currency, without
    // a message for the letters on the way.
    void currencyTyped(const QString &text);
    // Leaving 币种: a text that is no currency is said (an empty box is not).
    void ComboBox1Exit();
    // Leaving E-mail: "Email格式无效!" for a text that is not an address.
    void Edit6Exit();
    // Leaving 登录日期: text + "是无效日期!" and back into the box.
    void MaskEdit1Exit();
    // Double-click on 登录日期 or "…": the date picker.
    void pickDate();
    // Double-click on E-mail or "发E-mail": the desktop's mail program.
    void sendMail();

protected:
    // The rate of the currency named exactly so (trimmed), if there is one.
    std::optional<double> currencyRate(const QString &text) const;
    void loadBox(QWidget *box, const QString &column) override;
    void clearForNew() override;
    void boxLeft(QWidget *box) override;
    void boxDoubleClicked(QWidget *box) override;
    QVariant storedValue(QWidget *box, const QString &column) const override;

private:
    QLineEdit *m_date = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_nation = nullptr;
    QComboBox *m_currency = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QToolButton *m_pick = nullptr;
};

// "Mailto:" + address as a URL: the address percent-encoded, so that nothing
// in it can add recipients, headers or commands.
QUrl mailtoUrl(const QString &address);
// The date as the masked 登录日期 box shows it.
QString maskDateText(const QDate &date);
// Whether a masked date box holds nothing but its separators.
bool maskDateBlank(const QString &text);

} // namespace sl
