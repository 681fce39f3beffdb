#pragma once
// A temporary program folder for one test, removed afterwards.
#include "data/appconfig.h"

#include <QTemporaryDir>

namespace sl::test {

class TestFolder {
public:
    TestFolder() { setProgramFolder(m_dir.path()); }
    ~TestFolder() { setProgramFolder(QString()); }
    QString path() const { return m_dir.path() + '/'; }

private:
    QTemporaryDir m_dir;
};

} // namespace sl::test
