#pragma once
// A program folder with a new database, the data module connected to it, the
// scripted message service and an ending of the program that is recorded
// instead of carried out.
#include "data/password.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/appcontrol.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <memory>

namespace sl::test {

struct ShellFixture {
    TestFolder folder;
    ScriptedMessages msgs;
    std::unique_ptr<Tfrdm> dm;
    int terminated = 0;

    ShellFixture()
    {
        setPasswordCostForTests(true);
        setTerminateHandler([this](int) { ++terminated; });
        session() = Session();
        dm = std::make_unique<Tfrdm>();
        frdm = dm.get();
        dm->connectDatabase();
    }
    ~ShellFixture()
    {
        dm.reset();
        frdm = nullptr;
        setTerminateHandler(nullptr);
        session() = Session();
    }

    void login(const QString &opno, const QString &password = QString())
    {
        session().opno = opno;
        session().oppassword = password;
        session().opname = QStringLiteral("测试员");
    }

    // Adds an operator through the table, as the operator window does.
    void addOperator(const QString &bh, const QString &name, const QString &password)
    {
        frdm->ADOCon->exec(QStringLiteral("insert into opcrl (bh, xm, pw, rh) values (:p1, :p2, :p3, '')"),
                           {{"p1", bh}, {"p2", name}, {"p3", hashPassword(password)}});
    }

    int count(const QString &sql) { return frdm->ADOCon->scalar(sql).toInt(); }
};

} // namespace sl::test
