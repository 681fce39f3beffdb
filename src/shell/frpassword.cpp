#include "frpassword.h"

#include "appcontrol.h"
#include "data/appconfig.h"
#include "data/database.h"
#include "data/password.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "keyfilters.h"
#include "messageservice.h"
#include "shellconfig.h"
#include "uifont.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

namespace {

// The preset-password answer and the stored form it was computed from.
struct PresetAnswer {
    bool known = false;
    QString stored;
    QString preset;
    bool matches = false;
};

PresetAnswer &presetAnswer()
{
    static PresetAnswer answer;
    return answer;
}

// Replaces an operator's older or cheaper hash now that the password is known
// to be right. Only the row that still holds the hash just checked is
// changed. Any failure (the file busy elsewhere, no memory) leaves the old
// hash, which keeps working: the login goes on regardless.
void storeNewHash(const QString &bh, const QString &plain, const QString &old)
{
    try {
        const QString fresh = hashPassword(plain);
        Transaction tx(*frdm->ADOCon);
        frdm->ADOCon->exec(QStringLiteral("update opcrl set pw=:p1 where bh=:p2 and pw=:p3"),
                           {{"p1", fresh}, {"p2", bh}, {"p3", old}});
        tx.commit();
    } catch (const std::exception &) {
    }
    if (bh == QLatin1String("999")) forgetAdminPresetPassword();
}

} // namespace

bool adminHasPresetPassword()
{
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(QStringLiteral("SELECT * from opcrl where bh=:p1"));
    q->setParam(QStringLiteral("p1"), QStringLiteral("999"));
    q->open();
    const bool found = !q->isEmpty();
    const QString stored = found ? q->asString(QStringLiteral("pw")) : QString();
    q->close();
    if (!found) return false;
    // Reading the row is cheap, checking the hash is not (about 0.1 s).
    PresetAnswer &a = presetAnswer();
    const QString preset = presetAdminPassword();
    if (!a.known || a.stored != stored || a.preset != preset)
        a = PresetAnswer{true, stored, preset, verifyPassword(preset, stored)};
    return a.matches;
}

void forgetAdminPresetPassword() { presetAnswer() = PresetAnswer(); }

TFrpassword::TFrpassword(QWidget *parent) : QDialog(parent)
{
    installProgramKeys();
    setObjectName(QStringLiteral("Frpassword"));
    setWindowTitle(QStringLiteral("登录验证"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint);
    setFont(songti(16));
    setFixedSize(350, 224);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(40, 14, 40, 12);
    v->setSpacing(4);
    auto *l1 = new QLabel(QStringLiteral("请输入编号："), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setStyleSheet(QStringLiteral("color:red"));
    v->addWidget(l1);
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("ComboBox1"));
    m_number->setEditable(true);
    m_number->setInsertPolicy(QComboBox::NoInsert);
    v->addWidget(m_number);
    auto *l2 = new QLabel(QStringLiteral("请输入密码："), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setStyleSheet(QStringLiteral("color:red"));
    v->addSpacing(4);
    v->addWidget(l2);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setMaxLength(6);
    m_password->setEchoMode(QLineEdit::Password);
    v->addWidget(m_password);
    m_preset = new QLabel(this);
    m_preset->setObjectName(QStringLiteral("Label3"));
    m_preset->setFont(songti(13));
    m_preset->setStyleSheet(QStringLiteral("color:black"));
    v->addWidget(m_preset);
    v->addStretch();
    auto *h = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    h->addStretch();
    h->addWidget(ok);
    h->addSpacing(30);
    h->addWidget(cancel);
    h->addStretch();
    v->addLayout(h);

    connect(ok, &QPushButton::clicked, this, &TFrpassword::okClick);
    connect(cancel, &QPushButton::clicked, this, &TFrpassword::cancelClick);
    // The keys typed into an editable combo box reach the combo box itself
    // (its line edit only gets them handed on), so Enter is caught there. A
    // completion list open under the box takes Enter first and hands it to
    // the line edit directly: then the line edit's returnPressed moves on.
    m_number->installEventFilter(this);
    m_number->lineEdit()->installEventFilter(this);
    connect(m_number->lineEdit(), &QLineEdit::returnPressed, this, &TFrpassword::toPassword);
    // A number chosen from the drop-down list (Enter or a click) moves on too.
    connect(m_number, &QComboBox::activated, this, &TFrpassword::toPassword);
    m_password->installEventFilter(this);

    // The numbers of all operators, in table order.
    Dataset *t = frdm->ATopcrl;
    t->open();
    t->first();
    while (!t->eof()) {
        m_number->addItem(t->asString(QStringLiteral("bh")));
        t->next();
    }
    t->close();
    m_number->setEditText(QStringLiteral("999"));

    // The preset password is offered only while the administrator still has it.
    if (adminHasPresetPassword()) {
        m_password->setText(presetAdminPassword());
        m_preset->setText(QStringLiteral("预设密码为") + presetAdminPassword());
    } else {
        m_preset->clear();
        m_preset->hide();
    }
    centreOnScreen(this);
    m_password->setFocus();
}

bool TFrpassword::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == m_number || o == m_number->lineEdit()) {
                toPassword();
                return true;
            }
            if (o == m_password) {
                okClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrpassword::toPassword()
{
    m_password->setFocus(Qt::TabFocusReason);
    m_password->selectAll();
}

bool TFrpassword::okClick()
{
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(QStringLiteral("SELECT * from opcrl where bh=:p1"));
    q->setParam(QStringLiteral("p1"), m_number->currentText());
    q->open();
    // Blanks around the typed password do not count here; the session keeps
    // the password exactly as typed.
    const QString typed = m_password->text().trimmed();
    const QString stored = q->isEmpty() ? QString() : q->asString(QStringLiteral("pw"));
    if (q->isEmpty() || !verifyPassword(typed, stored)) {
        showWarning(QStringLiteral("密码错误,非法用户！"));
        q->close();
        endProgram();
        return false;
    }
    Session &s = session();
    s.opname = q->asString(QStringLiteral("xm"));
    s.opno = m_number->currentText();
    s.oppassword = m_password->text();
    q->close();
    if (passwordNeedsRehash(stored)) storeNewHash(s.opno, typed, stored);
    m_finished = true;
    accept();
    return true;
}

void TFrpassword::cancelClick() { endProgram(); }

void TFrpassword::endProgram()
{
    m_finished = true;
    if (frdm) frdm->disconnectDatabase();
    reject();
    terminateApplication(0);
}

void TFrpassword::closeEvent(QCloseEvent *e)
{
    // The title bar has no close box; Alt+F4 counts as "取消".
    if (!m_finished) {
        e->ignore();
        cancelClick();
        return;
    }
    QDialog::closeEvent(e);
}

void TFrpassword::done(int r)
{
    if (r == QDialog::Rejected && !m_finished) {
        // Escape is "取消" too.
        cancelClick();
        return;
    }
    QDialog::done(r);
    // However the dialog ends, the file is released and taken again.
    if (frdm && frdm->connected() && !terminating()) {
        frdm->releaseFile();
        frdm->retakeFile();
    }
}

} // namespace sl
