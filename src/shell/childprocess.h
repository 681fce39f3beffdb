#pragma once
// Programs this program starts (the calculator, the picture editor, the
// input-method helpers) get its environment without the secrets that may
// have been handed to it there: the database key, the preset password of
// operator 999 and the access code of the batch data conversion.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

namespace sl {

// The variables that never reach a child.
QStringList secretEnvironmentVariables();
// This process's environment without them.
QProcessEnvironment environmentForChildren();
// Gives `process` that environment before it is started.
void withoutSecrets(QProcess &process);
// Starts `program` detached with that environment; false when it did not start.
bool startDetachedProgram(const QString &program, const QStringList &arguments = {});

} // namespace sl
