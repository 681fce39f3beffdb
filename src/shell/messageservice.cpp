#include "messageservice.h"

#include "inputqueryps.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace sl {

namespace {
MessageService *g_service = nullptr;
}

MessageService &MessageService::instance()
{
    static DialogMessageService real;
    return g_service ? *g_service : real;
}

void MessageService::setInstance(MessageService *service) { g_service = service; }

QString applicationTitle() { return QStringLiteral("晟澜玩具贸易管理"); }

MsgResult DialogMessageService::message(const QString &text, const QString &title, MsgIcon icon,
                                        MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return MsgResult::Ok;
    case MsgButtons::OkCancel: {
        QAbstractButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == ok ? MsgResult::Ok : MsgResult::Cancel;
    }
    case MsgButtons::YesNo: {
        QAbstractButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.exec();
        return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
    }
    }
    return MsgResult::Cancel;
}

std::optional<QString> DialogMessageService::passwordPrompt(const QString &caption,
                                                            const QString &prompt,
                                                            const QString &value)
{
    InputQuerypsDialog dlg(caption, prompt, value, QApplication::activeWindow());
    if (dlg.exec() == QDialog::Accepted) return dlg.value();
    return std::nullopt;
}

QString DialogMessageService::openFile(const QString &caption, const QString &dir,
                                       const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString DialogMessageService::saveFile(const QString &caption, const QString &dir,
                                       const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dlg(QApplication::activeWindow(), caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

QString DialogMessageService::chooseFolder(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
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

bool askYesNo(const QString &text, const QString &title)
{
    return MessageService::instance().message(text, title, MsgIcon::Question, MsgButtons::YesNo)
           == MsgResult::Yes;
}

bool InputQueryps(const QString &caption, const QString &prompt, QString &value)
{
    std::optional<QString> r = MessageService::instance().passwordPrompt(caption, prompt, value);
    if (!r) return false;
    value = *r;
    return true;
}

QString InputBoxps(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    InputQueryps(caption, prompt, value);
    return value;
}

} // namespace sl
