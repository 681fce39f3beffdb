// New suppliers saved from two machines at once: two programs entering 500
// suppliers each through the supplier editor never give two suppliers the
// same internal number or code, and a code another machine saves between the
// editor's check and its write is refused (a typed code) or followed (the
// proposed code) without anything half written.
#include "partnerfixture.h"

#include "data/appconfig.h"
#include "partners/partners.h"
#include "partners/provider.h"
#include "partners/provideredit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <utility>

using namespace sl;
using namespace sl::test;

namespace {

// Passes every message on to the scripted service; the first question asked
// runs `between` before it is answered. The supplier editor asks about a
// known name after it checked the code and before it writes: that is where
// another machine's save lands.
class OtherMachineAtTheQuestion : public MessageService {
public:
    explicit OtherMachineAtTheQuestion(ScriptedMessages &inner) : m_inner(inner) { setInstance(this); }
    ~OtherMachineAtTheQuestion() override { setInstance(&m_inner); }

    std::function<void()> between;

    MsgResult message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override
    {
        if (buttons != MsgButtons::Ok && between) std::exchange(between, {})();
        return m_inner.message(text, title, icon, buttons);
    }
    std::optional<QString> passwordPrompt(const QString &c, const QString &p, const QString &v) override
    {
        return m_inner.passwordPrompt(c, p, v);
    }
    QString openFile(const QString &c, const QString &d, const QString &f) override { return m_inner.openFile(c, d, f); }
    QString saveFile(const QString &c, const QString &d, const QString &f, const QString &s) override
    {
        return m_inner.saveFile(c, d, f, s);
    }
    QString chooseFolder(const QString &c, const QString &d) override { return m_inner.chooseFolder(c, d); }

private:
    ScriptedMessages &m_inner;
};

struct SaverCounts {
    int saved = -1, refused = -1, other = -1;
};

SaverCounts parseCounts(const QByteArray &out)
{
    static const QRegularExpression line(QStringLiteral("saved (\\d+) refused (\\d+) other (\\d+)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
    if (!m.hasMatch()) return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

} // namespace

class TestConcurrentSupplierSaves : public PartnerTest {
    Q_OBJECT

private slots:
    void twoMachinesSavingAtOnceNeverShareACode()
    {
        constexpr int perMachine = 500;
        const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/sl_supplier_saver");
        QVERIFY2(QFileInfo::exists(saver), qPrintable(saver));
        const int before = f->count(QStringLiteral("select count(*) from provider"));
        // The file exists now; the machines open it on their own.
        f->dm->disconnectDatabase();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SLTRADES_HOME"), f->folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess a, b;
        QElapsedTimer clock;
        clock.start();
        for (auto [p, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            p->setProcessEnvironment(env);
            p->start(saver, {QString::fromLatin1(tag), QString::number(perMachine)});
        }
        for (QProcess *p : {&a, &b}) {
            QVERIFY(p->waitForStarted());
            QVERIFY(p->waitForFinished(540000));
        }
        const qint64 ms = clock.elapsed();

        int saved = 0;
        for (auto [p, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            const QByteArray err = p->readAllStandardError();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, err.constData());
            const SaverCounts c = parseCounts(p->readAllStandardOutput());
            qInfo("machine %s: %d saved, %d refused (code taken), %d other", tag, c.saved, c.refused, c.other);
            QVERIFY2(c.other == 0, err.constData());
            QCOMPARE(c.saved + c.refused, perMachine);
            // Each clerk left the proposed code, which is drawn again at the
            // write: another machine taking it never refuses the save.
            QCOMPARE(c.refused, 0);
            saved += c.saved;
        }

        f->dm->connectDatabase();
        const int rows = f->count(QStringLiteral("select count(*) from provider")) - before;
        const int intnos = f->count(QStringLiteral("select count(*) from (select distinct intno from provider)")) - before;
        const int ids = f->count(QStringLiteral("select count(*) from (select distinct id from provider)")) - before;
        qInfo("%d rows, %d distinct intno, %d distinct id, %lld ms for both machines", rows, intnos, ids, ms);
        // Every row is one typed supplier: the names went in and none twice.
        QCOMPARE(f->count(QStringLiteral("select count(*) from (select distinct name from provider where name like '厂家%')")),
                 rows);
        QCOMPARE(rows, saved);
        QCOMPARE(intnos, rows);
        QCOMPARE(ids, rows);
    }

    // The supplier 000001 is known; a new record under the same name asks
    // after the code check, and there the other machine saves `otherId` under
    // the internal number 000002 (or before "保存" is pressed).
    void codeSavedElsewhereMeanwhile_data()
    {
        QTest::addColumn<QString>("typed");     // empty: the proposed code is left
        QTest::addColumn<bool>("beforeSave");
        QTest::addColumn<QString>("otherId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("savedId");   // empty: refused
        const QString refused = QStringLiteral("新增的厂家编号已存在,不能保存！");
        const QString saved = QStringLiteral("数据保存完毕！ ");
        QTest::newRow("typed code, saved before 保存") << "000888" << true << "000888" << refused << "";
        QTest::newRow("typed code, saved between check and write") << "000888" << false << "000888" << refused << "";
        QTest::newRow("proposed code, saved between check and write")
            << "" << false << "000002" << saved << "000003";
        QTest::newRow("proposed code, saved before 保存") << "" << true << "000002" << saved << "000003";
    }
    void codeSavedElsewhereMeanwhile()
    {
        QFETCH(QString, typed);
        QFETCH(bool, beforeSave);
        QFETCH(QString, otherId);
        QFETCH(QString, message);
        QFETCH(QString, savedId);
        f->addSupplier("000001", "000001", "汕头星辉玩具厂");
        Database other;
        other.open(databasePath(), databaseKey());
        auto otherSaves = [&] {
            other.exec(QStringLiteral("insert into provider (intno, id, name) values ('000002', :p1, '东莞奥飞玩具厂')"),
                       {{"p1", otherId}});
        };
        OtherMachineAtTheQuestion service(f->msgs);

        Tfrprovideredit *e = f->openEditor<Tfrprovideredit>(openSupplierList(nullptr), true);
        QVERIFY(e);
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000002"));
        if (!typed.isEmpty()) edit(e, "Edit2")->setText(typed);
        edit(e, "Edit3")->setText("汕头星辉玩具厂");
        edit(e, "Edit1")->setText("0754-5550001");
        if (beforeSave) {
            otherSaves();
            // A save that gets past the code check meets the name question.
            if (!savedId.isEmpty()) f->msgs.answer(MsgResult::Ok);
        } else {
            service.between = otherSaves;
            f->msgs.answer(MsgResult::Ok);
        }
        e->saveButton()->click();
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(f->count("select count(*) from provider where intno='000002' and id=:p1", {{"p1", otherId}}), 1);
        QCOMPARE(e->dataset()->state(), Dataset::State::Browse);

        if (!savedId.isEmpty()) {
            QCOMPARE(f->column("select intno from provider where tel='0754-5550001'"), QStringList{savedId});
            QCOMPARE(f->column("select id from provider where tel='0754-5550001'"), QStringList{savedId});
            QCOMPARE(edit(e, "Edit2")->text(), savedId);
            QCOMPARE(session().editintno, savedId);
            QCOMPARE(session().editflag, QStringLiteral("F"));
            return;
        }
        QCOMPARE(f->count("select count(*) from provider"), 2);
        QCOMPARE(f->count("select count(*) from provider where tel='0754-5550001'"), 0);
        QCOMPARE(session().editflag, QStringLiteral("T"));
        // The clerk types another code and saves: the refused attempt left
        // nothing behind that stops it.
        edit(e, "Edit2")->setText("000889");
        f->msgs.answer(MsgResult::Ok);
        e->saveButton()->click();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        QCOMPARE(f->column("select intno from provider where tel='0754-5550001'"), QStringList{"000003"});
        QCOMPARE(f->column("select id from provider where tel='0754-5550001'"), QStringList{"000889"});
    }
};

QTEST_MAIN(TestConcurrentSupplierSaves)
#include "test_concurrentsaves.moc"
