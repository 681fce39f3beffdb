#pragma once
// Reading and writing one column of the settings row (table config) the way
// the shell's windows do: open Atconfig, read or edit-set-post, close.
#include <QString>
#include <QVariant>

namespace sl {

QVariant configValue(const QString &field);
bool configBool(const QString &field);
void setConfigValue(const QString &field, const QVariant &value);

} // namespace sl

class QWidget;
namespace sl {
void centreOn(QWidget *w, const QWidget *over);
void centreOnScreen(QWidget *w);
} // namespace sl
