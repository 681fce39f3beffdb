/*
 * Edits one row of Aqcustomer through PartnerEditor. The constructor creates each box bound to its
 * column, lays the boxes out in one group, and sets three separate orders for the arrow keys,
 * Enter and Tab. The overridden hooks loadBox, storedValue, clearForNew, boxLeft and
 * boxDoubleClicked add the handling that the date, rate, e-mail and currency boxes need. The
 * country and currency lists are refilled on every showRecord. Both the list fill and the currency
 * lookups go through the shared scratch query AQcom, closing it before and after each use.
 */
#include "customeredit.h"

#include "customer.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/schema.h"
#include "data/tfrdm.h"
#include "shell/inputmethod.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"
#include "shell/routines.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace sl {

// The trimmed address is set as the path in decoded form, so QUrl takes characters such as ?, & or
// % as part of the address and encodes them, rather than reading them as URL syntax.
QUrl mailtoUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    return url;
}

// Used both for a loaded custdate and for the default date of a new customer.
QString maskDateText(const QDate &date) { return formatDate(QStringLiteral("yyyy-mm-dd"), date); }

// Strips whitespace, '-', '.', '/' and '_' (the mask's blank character); an untouched box leaves
// nothing and counts as blank, while a box with only its year typed keeps digits and does not.
bool maskDateBlank(const QString &text)
{
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[\\s\\-./_]")));
    return digits.isEmpty();
}

Tfrcustomeredit::Tfrcustomeredit(QWidget *parent)
    : PartnerEditor(frdm->Aqcustomer, QStringLiteral("customer"), uniqueCodeAndNameTexts(), parent)
{
    setObjectName(QStringLiteral("frcustomeredit"));
    setWindowTitle(QStringLiteral("客户资料录入修改"));

    QGroupBox *group = fieldGroup(QStringLiteral("客户资料"), 6);
    const auto place = [&](const char *label, QWidget *w, int row, int col, int span = 1) {
        placeField(group, QString::fromUtf8(label), w, row, col, span);
    };

    // Each addEdit makes a line edit under the given object name, bound to the given customer
    // column.
    QLineEdit *code = addEdit(QStringLiteral("Edit2"), QStringLiteral("id"), KeySet::Digits);
    QLineEdit *name = addEdit(QStringLiteral("Edit3"), QStringLiteral("name"), KeySet::Any, true);
    QLineEdit *tel = addEdit(QStringLiteral("Edit1"), QStringLiteral("tel"), KeySet::Phone);
    QLineEdit *fax = addEdit(QStringLiteral("Edit5"), QStringLiteral("fax"), KeySet::Phone);
    QLineEdit *mobile = addEdit(QStringLiteral("Edit4"), QStringLiteral("movetel"), KeySet::Phone);
    m_email = addEdit(QStringLiteral("Edit6"), QStringLiteral("email"));
    QLineEdit *addr = addEdit(QStringLiteral("Edit7"), QStringLiteral("addr"), KeySet::Any, true);
    QLineEdit *person = addEdit(QStringLiteral("Edit8"), QStringLiteral("persondeal"), KeySet::Any, true);

    // The date box is built by hand, not with addEdit, because it needs an input mask and its own
    // conversions in loadBox and storedValue.
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("MaskEdit1"));
    // Year and day's last digit required, the others optional.
    const QString sep(dateSeparator());
    // The separator from dateSeparator() goes between the parts; '_' fills the empty positions,
    // which is why maskDateBlank strips it.
    m_date->setInputMask(QStringLiteral("9999") + sep + QStringLiteral("00") + sep + QStringLiteral("09;_"));
    m_date->setToolTip(QStringLiteral("双击选取日期"));
    addBox(m_date, QStringLiteral("custdate"));
    addLockedWidget(m_date);
    m_pick = new QToolButton(this);
    m_pick->setObjectName(QStringLiteral("ButtonPickDate"));
    m_pick->setText(QStringLiteral("...")); // the program font may lack the one-character ellipsis
    // With NoFocus, clicking the button leaves the focus where it was, so the click does not count
    // as leaving the date box.
    m_pick->setFocusPolicy(Qt::NoFocus);
    connect(m_pick, &QToolButton::clicked, this, &Tfrcustomeredit::pickDate);
    addLockedWidget(m_pick);

    QLineEdit *url = addEdit(QStringLiteral("Edit9"), QStringLiteral("url"));
    QLineEdit *accounts = addEdit(QStringLiteral("Edit10"), QStringLiteral("accounts"));
    QLineEdit *bank = addEdit(QStringLiteral("Edit11"), QStringLiteral("bankname"));
    QLineEdit *tax = addEdit(QStringLiteral("Edit12"), QStringLiteral("taxh"));

    // Editable lists whose text is as long as the column allows.
    const auto addCombo = [this](const QString &name, const QString &column) {
        auto *c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        // A column width of 0 skips the limit and leaves the line edit's default maximum length.
        if (const int w = columnWidth(QStringLiteral("customer"), column)) c->lineEdit()->setMaxLength(w);
        addBox(c, column);
        return c;
    };
    m_nation = addCombo(QStringLiteral("ComboBox3"), QStringLiteral("nation"));
    m_currency = addCombo(QStringLiteral("ComboBox1"), QStringLiteral("hbzl"));
    // The typed text is taken as it stands, without completion.
    m_currency->setCompleter(nullptr);
    m_nation->setCompleter(nullptr);
    // A currency chosen from the list is looked up at once; a typed one while
    // typing only when it is complete (no message for "U" and "US" on the
    // way to "USD"), and checked when the box is left.
    connect(m_currency, &QComboBox::textActivated, this, &Tfrcustomeredit::ComboBox1Change);
    // textEdited fires only for user typing, not for setEditText, so refilling the lists in
    // fillLists triggers no lookup.
    connect(m_currency->lineEdit(), &QLineEdit::textEdited, this, &Tfrcustomeredit::currencyTyped);
    m_rate = addEdit(QStringLiteral("Edit14"), QStringLiteral("sprate"), KeySet::Number);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // Tab moves on instead of inserting a tab character, so the memo can close the tab chain.
    m_memo->setTabChangesFocus(true);
    addBox(m_memo, QStringLiteral("remark"), false, true);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(2);
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_pick);
    place("编号", code, 0, 0);
    place("名称", name, 0, 2);
    place("电话", tel, 1, 0);
    place("传真", fax, 1, 2);
    place("手机", mobile, 2, 0);
    place("E-mail", m_email, 2, 2);
    place("地址", addr, 3, 0, 3);
    place("联系人", person, 4, 0);
    placeField(group, QStringLiteral("登录日期"), dateRow, m_date, 4, 2);
    place("网址", url, 5, 0);
    place("银行帐号", accounts, 5, 2);
    place("开户银行", bank, 6, 0);
    place("税号", tax, 6, 2);
    place("国家地区", m_nation, 7, 0);
    place("币种", m_currency, 7, 2);
    place("汇率", m_rate, 8, 0);

    // Up and Down follow the window's tab order, which differs from the
    // Enter order at the end (币种, 汇率, 国家地区).
    setArrowOrder({code, name, tel, fax, mobile, m_email, addr, person, m_date, url, accounts, bank, tax, m_currency,
                   m_rate, m_nation});
    setEnterOrder({code, name, tel, fax, mobile, m_email, addr, person, m_date, url, accounts, bank, tax, m_nation,
                   m_currency, m_rate});
    // Tab follows the same sequence as the arrow order and then goes on to the memo, which neither
    // the arrow order nor the Enter order includes.
    setTabOrder(code, name);
    for (auto [a, b] : std::initializer_list<std::pair<QWidget *, QWidget *>>{
             {name, tel}, {tel, fax}, {fax, mobile}, {mobile, m_email}, {m_email, addr}, {addr, person},
             {person, m_date}, {m_date, url}, {url, accounts}, {accounts, bank}, {bank, tax}, {tax, m_currency},
             {m_currency, m_rate}, {m_rate, m_nation}, {m_nation, m_memo}})
        setTabOrder(a, b);

    takeCodeAndNameBoxes();
    setSavedColumns({"tel", "id", "name", "movetel", "fax", "email", "addr", "persondeal", "custdate", "url", "accounts",
                     "bankname", "taxh", "nation", "sprate", "hbzl", "remark"});

    auto *content = new QWidget(this);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(group);
    auto *memoRow = new QHBoxLayout;
    auto *memoLabel = new QLabel(QStringLiteral("备注"), content);
    memoLabel->setBuddy(m_memo);
    memoRow->addWidget(memoLabel, 0, Qt::AlignTop);
    memoRow->addWidget(m_memo, 1);
    m_memo->setMinimumHeight(48);
    v->addLayout(memoRow, 1);
    setContent(content);

    auto *mail = new QPushButton(QStringLiteral("发E-mail"), this);
    mail->setObjectName(QStringLiteral("ButtonMail"));
    mail->setAutoDefault(true);
    connect(mail, &QPushButton::clicked, this, &Tfrcustomeredit::sendMail);
    // The mail button goes in at index 1 of the modify row.
    modifyRow()->insertWidget(1, mail);
    setDesignSize({629, 439});
}

void Tfrcustomeredit::fillLists()
{
    // Read through the scratch query: a document editor that opened the
    // customer list may be using the currency dataset itself.
    const auto fill = [](QComboBox *box, const QString &sql) {
        const QString text = box->currentText(); // filling changes it
        box->clear();
        // AQcom is closed before its SQL changes and again after reading, so the next user of the
        // scratch query finds it closed.
        Dataset *q = frdm->AQcom;
        q->close();
        q->setSql(sql);
        q->open();
        // Names are trimmed, so the list and the typed currency text compare without padding.
        for (q->first(); !q->eof(); q->next()) box->addItem(q->asString(QStringLiteral("name")).trimmed());
        q->close();
        // A restored text that is no longer in the list stays as typed.
        box->setEditText(text);
    };
    // Only countries whose cybj is 常用 are offered; any other country can still be typed.
    fill(m_nation, QStringLiteral("select distinct * from country where cybj='常用' "));
    fill(m_currency, QStringLiteral("SELECT * from hbzl"));
}

void Tfrcustomeredit::showRecord()
{
    // Refilling on every record shown makes countries and currencies added in the meantime appear.
    fillLists();
    PartnerEditor::showRecord();
}

void Tfrcustomeredit::loadBox(QWidget *box, const QString &column)
{
    Dataset *ds = dataset();
    if (box == m_rate) {
        // Shown through rateText, so a loaded rate always has two decimals, e.g. "6.80".
        m_rate->setText(rateText(ds->asFloat(QStringLiteral("sprate"))));
    } else if (box == m_date) {
        // A customer without a date shows an empty box (not the date of the
        // customer shown before).
        const QDateTime d = ds->asDateTime(QStringLiteral("custdate"));
        m_date->setText(d.isValid() ? maskDateText(d.date()) : QString());
    } else {
        PartnerEditor::loadBox(box, column);
    }
}

void Tfrcustomeredit::clearForNew()
{
    PartnerEditor::clearForNew();
    // A new customer starts with rate "0" and today's date in 登录日期.
    m_rate->setText(QStringLiteral("0"));
    m_date->setText(maskDateText(QDate::currentDate()));
}

QVariant Tfrcustomeredit::storedValue(QWidget *box, const QString &column) const
{
    // A blank or wrong date and a rate that is no number stop the save with
    // a conversion error before anything is written.
    if (box == m_date) return textToDate(m_date->text());
    if (box == m_rate) return textToFloat(m_rate->text());
    return PartnerEditor::storedValue(box, column);
}

// Runs the lookup through AQcom and closes it again; an unknown name gives nullopt.
std::optional<double> Tfrcustomeredit::currencyRate(const QString &text) const
{
    const QString name = text.trimmed();
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(QStringLiteral("SELECT * from hbzl"));
    q->addSql(QStringLiteral("WHERE (name=:p1)"));
    q->setParam(QStringLiteral("p1"), name);
    q->open();
    // Only a row whose name equals the trimmed text counts, whatever rows the WHERE clause
    // matched.
    const bool found = !q->isEmpty() && q->asString(QStringLiteral("name")) == name;
    // The rate is read before the query closes.
    const double rate = found ? q->asFloat(QStringLiteral("hbhl")) : 0.0;
    q->close();
    if (!found) return std::nullopt;
    return rate;
}

void Tfrcustomeredit::ComboBox1Change(const QString &text)
{
    const std::optional<double> rate = currencyRate(text);
    // An unknown currency only shows the message; 汇率 keeps its previous text.
    if (!rate) {
        showMessage(QStringLiteral("查无此货币名,请重新录入！"));
        return;
    }
    m_rate->setText(rateText(*rate));
}

void Tfrcustomeredit::currencyTyped(const QString &text)
{
    // No message here: partial text such as "U" or "US" simply finds nothing and leaves 汇率 alone.
    if (const std::optional<double> rate = currencyRate(text)) m_rate->setText(rateText(*rate));
}

void Tfrcustomeredit::ComboBox1Exit()
{
    // An empty box is no currency typed: nothing to say.
    if (!m_currency->currentText().trimmed().isEmpty()) ComboBox1Change(m_currency->currentText());
}

void Tfrcustomeredit::Edit6Exit()
{
    const QString text = m_email->text();
    // An empty or blank e-mail box is allowed; only typed text is checked by IsEMail.
    if (!text.trimmed().isEmpty() && !IsEMail(text)) showMessage(QStringLiteral("Email格式无效!"));
}

void Tfrcustomeredit::MaskEdit1Exit()
{
    const QString text = m_date->text();
    // A box holding only separators and blanks passes here; only typed digits are checked.
    if (maskDateBlank(text)) return;
    try {
        // The converted value is discarded; the call only tests whether textToDate throws
        // ConversionError.
        textToDate(text);
    } catch (const ConversionError &) {
        showMessage(text + QStringLiteral("是无效日期!"));
        // Focus goes back to the date box so the bad text can be corrected at once.
        m_date->setFocus();
    }
}

void Tfrcustomeredit::pickDate()
{
    // A disabled or read-only date box ignores the picker, both from the button and from a
    // double-click.
    if (!m_date->isEnabled() || m_date->isReadOnly()) return;
    pickDateForBox(m_date);
}

void Tfrcustomeredit::sendMail() { QDesktopServices::openUrl(mailtoUrl(m_email->text())); }

void Tfrcustomeredit::boxLeft(QWidget *box)
{
    // Any other box has no check on leaving.
    if (box == m_email) Edit6Exit();
    else if (box == m_date) MaskEdit1Exit();
    else if (box == m_currency) ComboBox1Exit();
}

void Tfrcustomeredit::boxDoubleClicked(QWidget *box)
{
    // Double-clicks on any other box do nothing here.
    if (box == m_email) sendMail();
    else if (box == m_date) pickDate();
}

} // namespace sl
