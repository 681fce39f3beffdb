#include "singleinstance.h"

#include "messageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace sl {

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // A running copy refreshes nothing; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (m_lock->isLocked()) return true;
    if (m_lock->tryLock(0)) return true;
    // tryLock already removes a lock whose owner process has died. Only a
    // lock another running copy holds means "already running": a lock file
    // that cannot be written (full disk, read-only folder) does not keep the
    // program from starting; the database then says what is wrong.
    return m_lock->error() != QLockFile::LockFailedError;
}

bool ensureSingleInstance(SingleInstance &instance)
{
    if (instance.acquire()) return true;
    MessageService::instance().message(QStringLiteral("该程序正在运行!"), QStringLiteral("晟澜软件"),
                                       MsgIcon::Error, MsgButtons::Ok);
    return false;
}

} // namespace sl
