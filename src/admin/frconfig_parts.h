#pragma once
// What the tabs of the system options share: labels, buttons, the arrow
// keys of boxes outside an Enter order, and reading and writing the
// settings row.
#include <QString>
#include <functional>
#include <initializer_list>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace sl {

class Dataset;

namespace configparts {

QLabel *rightLabel(const QString &text, QWidget *parent);
QLabel *noteLabel(const QString &text, QWidget *parent);
QPushButton *button(const QString &name, const QString &caption, QWidget *parent);
// A row of buttons at the right.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);
// The radio group 是 / 否 of a setting; id 1 is 是, 否 checked.
QGroupBox *yesNoGroup(const QString &name, const QString &title, QButtonGroup **group, QWidget *parent);
void setYes(QButtonGroup *g, bool yes);
bool isYes(const QButtonGroup *g);
// Up and Down move to the previous and next control that takes the focus.
void installArrowKeys(QWidget *box);

// Writes the settings row as read afresh (writeConfigRow of the shell):
// opened, edited (or its row appended), set, posted and closed; on failure
// the change is dropped and the row closed.
void writeConfig(const std::function<void(Dataset *)> &set);
// Reads the settings row: opened, read (when it has a row), closed.
void readConfig(const std::function<void(Dataset *)> &read);

} // namespace configparts
} // namespace sl
