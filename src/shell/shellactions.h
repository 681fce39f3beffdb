#pragma once
// The shell's own functions: change of operator, exit, about box, help,
// calculator, the reminder list, and the backup at exit.
#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace sl {

// Registers M12, M16, M34, M51, M52 and M55.
void registerShellFunctions();

// The user guide: "help/index.html" among the program's own files (beside
// the executable or in the installed share folder).
QString helpFile();
// Opens the guide in the desktop's browser; when the desktop has no
// program for web pages, in the program's own help window.
void openHelp();
// Whether the desktop has a program that opens web pages (xdg-open and a
// default handler for text/html).
bool desktopOpensWebPages();
// The program's own help window ("HelpBrowser", "使用说明") showing `file`
// with its pictures; one window, brought to the front when open already.
QWidget *showHelpWindow(const QString &file);

// The calculators tried, in order.
QStringList calculatorCandidates();
// Starts the first installed calculator; says so when there is none.
void startCalculator();

// The backup at exit, after the connection is closed: compact the database
// (its failure is reported and does not stop the copies), copy works/ into
// BAK/ and into BAK<weekday> (0 Sunday ... 6 Saturday), say that it is done.
void backupAtExit(const QDate &today);
// "BAK" + the weekday digit of the date.
QString weekdayBackupFolder(const QDate &date);

} // namespace sl
