#pragma once
// Reading and writing one column of the settings row (table config) the way
// the shell's windows do: open Atconfig, read or edit-set-post, close.
#include <QString>
#include <QVariant>
#include <functional>

namespace sl {

class Dataset;

QVariant configValue(const QString &field);
bool configBool(const QString &field);
void setConfigValue(const QString &field, const QVariant &value);
// Writes the settings row: opened, edited (or its row appended), set, posted
// and closed; on failure the change is dropped and the row closed.
void writeConfigRow(const std::function<void(Dataset *)> &set);

} // namespace sl

class QWidget;
namespace sl {
void centreOn(QWidget *w, const QWidget *over);
void centreOnScreen(QWidget *w);
} // namespace sl
