/*
 * Builds the environment for started programs by copying this process's environment and removing a
 * fixed list of variable names, then starts detached programs with it. withoutSecrets() must be
 * called before a QProcess is started to take effect.
 */
#include "childprocess.h"

#include <QProcess>

namespace sl {

QStringList secretEnvironmentVariables()
{
    return {QStringLiteral("SLTRADES_DB_KEY"), QStringLiteral("SLTRADES_PRESET_PASSWORD"),
            QStringLiteral("SLTRADES_DATA_ACCESS_CODE")};
}

QProcessEnvironment environmentForChildren()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : secretEnvironmentVariables()) env.remove(name);
    return env;
}

void withoutSecrets(QProcess &process) { process.setProcessEnvironment(environmentForChildren()); }

bool startDetachedProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty()) return false;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    withoutSecrets(p);
    // The child's standard input is the null device, so it never waits on input from this process.
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

} // namespace sl
