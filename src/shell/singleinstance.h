#pragma once
// One running copy of the program: a lock file in the program folder. A lock
// left by a crashed copy is taken over.
#include <QString>
#include <memory>

class QLockFile;

namespace sl {

class SingleInstance {
public:
    // lockPath: the lock file (programFolder() + "sltrades.lock").
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();
    // True when this copy holds the lock; false when another copy runs.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The check at start: when another copy runs, shows "该程序正在运行!"
// (title "晟澜软件", error icon, no owner window) and returns false.
bool ensureSingleInstance(SingleInstance &instance);

} // namespace sl
