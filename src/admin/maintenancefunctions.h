#pragma once
// The administrator's data functions of the menu and the toolbar: system
// initialisation ("系统初始化"), year-end processing ("年终数据处理"), the
// yearly backup ("年度数据备份") and the front-desk copy ("复制数据"). Each
// asks and answers through the message service; the tidying and the backup
// and restore dialog are windows of their own (frpack.h, frcopydir.h).
#include <QDate>
#include <QStringList>

namespace sl {

// The operator's password again, through the masked prompt "提示信息":
// false, after "输入操作员密码错误,请重新操作！", when the trimmed answer
// differs from the password of the login.
bool operatorPasswordConfirmed();

// Each returns whether it changed or wrote anything.
bool systemInitialisation(const QDate &today = QDate::currentDate());
bool yearEndProcessing(const QDate &today = QDate::currentDate());
// programFiles: what is copied beside the data (the program and its tool).
bool yearlyBackup(const QDate &today, const QStringList &programFiles);
bool yearlyBackup();
bool copyFrontDeskData();

// Registers M13, M41, M42, M44, M45 and DBCOPY.
void registerMaintenanceFunctions();

} // namespace sl
