#pragma once
// A temporary program folder for one test, removed afterwards. With
// SLTRADES_TEST_ENGINE=postgresql the test's database is a new database on
// the test server instead of works/sldb.mdb: made here, dropped afterwards,
// and chosen for this process and the programs it starts through the
// SLTRADES_DB_ENGINE / SLTRADES_DB_CONNECTION overrides. The server is the
// one libpq's environment names (PGHOST, PGPORT, PGUSER...), or
// SLTRADES_TEST_PG_CONNECTION.
#include "data/appconfig.h"
#include "data/pgserver.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace sl::test {

// True when the tests run against the database server.
inline bool serverEngine() { return qgetenv("SLTRADES_TEST_ENGINE") == "postgresql"; }

// The location of the test server's maintenance connection.
inline QString testServerLocation()
{
    return serverLocationFrom(QString::fromUtf8(qgetenv("SLTRADES_TEST_PG_CONNECTION")));
}

class TestFolder {
public:
    TestFolder()
    {
        setProgramFolder(m_dir.path());
        if (!serverEngine()) return;
        static int made = 0;
        m_database = QStringLiteral("sltest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        dropServerDatabase(testServerLocation(), m_database);
        createServerDatabase(testServerLocation(), m_database);
        qputenv("SLTRADES_DB_ENGINE", "postgresql");
        qputenv("SLTRADES_DB_CONNECTION", withDatabaseName(testServerLocation(), m_database).toUtf8());
    }
    ~TestFolder()
    {
        setProgramFolder(QString());
        if (m_database.isEmpty()) return;
        qunsetenv("SLTRADES_DB_ENGINE");
        qunsetenv("SLTRADES_DB_CONNECTION");
        try {
            dropServerDatabase(testServerLocation(), m_database);
        } catch (...) {
        }
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;
    QString path() const { return m_dir.path() + '/'; }
    // The server database's name ("" on the file).
    QString serverDatabase() const { return m_database; }

private:
    QTemporaryDir m_dir;
    QString m_database;
};

} // namespace sl::test
