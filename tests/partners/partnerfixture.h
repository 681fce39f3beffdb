#pragma once
// A program folder with a new database, the data module connected to it, the
// scripted message service, a logged-in trading operator, and helpers to fill
// the partner tables, to find the windows the lists open and to run the steps
// the partner tests share.
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/pickertargets.h"
#include "shell/editorwindowbase.h"
#include "shell/listwindowbase.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(sl::MsgResult)

namespace sl::test {

// A line edit of a window by its object name (nullptr: none).
inline QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// An editor's pick target registered for one callmode while it lives.
template <class T>
struct ScopedPickTarget {
    int mode;
    T *target;
    ScopedPickTarget(int m, T *t) : mode(m), target(t) { setPickTarget<T>(mode, target); }
    ~ScopedPickTarget() { clearPickTarget<T>(mode, target); }
    ScopedPickTarget(const ScopedPickTarget &) = delete;
    ScopedPickTarget &operator=(const ScopedPickTarget &) = delete;
};

struct PartnerFixture {
    TestFolder folder;
    ScriptedMessages msgs;
    std::unique_ptr<Tfrdm> dm;

    PartnerFixture()
    {
        session() = Session();
        session().opno = QStringLiteral("901");
        session().oppassword = QStringLiteral("123");
        dm = std::make_unique<Tfrdm>();
        frdm = dm.get();
        dm->connectDatabase();
    }
    ~PartnerFixture()
    {
        closeAll();
        dm.reset();
        frdm = nullptr;
        session() = Session();
    }

    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void closeAll(QWidget *except = nullptr)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != except) w->close();
        flush();
    }

    // The shown top-level window of a class, or nullptr.
    template <class W>
    static W *window()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) return x;
        return nullptr;
    }

    void exec(const QString &sql, const Params &params = {}) { frdm->ADOCon->exec(sql, params); }
    QVariant scalar(const QString &sql, const Params &params = {}) { return frdm->ADOCon->scalar(sql, params); }
    int count(const QString &sql, const Params &params = {}) { return scalar(sql, params).toInt(); }
    QStringList column(const QString &sql, const Params &params = {})
    {
        QStringList out;
        for (const auto &row : frdm->ADOCon->query(sql, params).rows) out << row.value(0).toString();
        return out;
    }

    void addSupplier(const QString &intno, const QString &id, const QString &name, const QVariant &tel = QString(),
                     const QString &person = QString())
    {
        exec(QStringLiteral("insert into provider (intno, id, name, tel, persondeal) values (:p1, :p2, :p3, :p4, :p5)"),
             {{"p1", intno}, {"p2", id}, {"p3", name}, {"p4", tel}, {"p5", person}});
    }
    void addSample(const QString &intno, const QString &pvintno)
    {
        exec(QStringLiteral("insert into product (intno, pvintno, gsbh) values (:p1, :p2, :p1)"),
             {{"p1", intno}, {"p2", pvintno}});
    }
    void addCustomer(const QString &intno, const QString &id, const QString &name, const QString &hbzl = QString(),
                     double rate = 0, const QString &tel = QString())
    {
        exec(QStringLiteral("insert into customer (intno, id, name, hbzl, sprate, tel, custdate) "
                            "values (:p1, :p2, :p3, :p4, :p5, :p6, '2010-05-12 00:00:00')"),
             {{"p1", intno}, {"p2", id}, {"p3", name}, {"p4", hbzl}, {"p5", rate}, {"p6", tel}});
    }
    void addHistory(const QString &intno1, const QString &customer, const QString &gsbh, const QString &sphh,
                    const QString &spmc, double dj = 1.5)
    {
        exec(QStringLiteral("insert into cproduct (intno1, intno, spintno, gsbh, sphh, spmc, dj, dj_j, sl_s, units) "
                            "values (:p1, :p2, :p1, :p3, :p4, :p5, :p6, 8.5, 24, 'PCS')"),
             {{"p1", intno1}, {"p2", customer}, {"p3", gsbh}, {"p4", sphh}, {"p5", spmc}, {"p6", dj}});
    }
    void addEmployee(const QString &intno, const QString &id, const QString &name, const QString &tel = QString())
    {
        exec(QStringLiteral("insert into employee (intno, id, name, tel) values (:p1, :p2, :p3, :p4)"),
             {{"p1", intno}, {"p2", id}, {"p3", name}, {"p4", tel}});
    }
    void addCurrency(const QString &intno, const QString &name, double rate)
    {
        exec(QStringLiteral("insert into hbzl (intno, name, hbhl) values (:p1, :p2, :p3)"),
             {{"p1", intno}, {"p2", name}, {"p3", rate}});
    }

    // Answers to the questions to come, in order.
    void answer(const QList<MsgResult> &answers)
    {
        for (MsgResult r : answers) msgs.answer(r);
    }

    // "新增" or "修改" of a list, and the editor it opened (nullptr: none).
    template <class Editor>
    static Editor *openEditor(ListWindowBase *list, bool adding)
    {
        list->action(adding ? "ToolButtonAdd" : "ToolButtonModify")->trigger();
        return window<Editor>();
    }

    // The checks before "保存" as a table: a new record or the shown one
    // changed, the code and the name typed, the answers to the questions,
    // the last message, and whether the record was written.
    static void saveCheckColumns()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
    }
    // One row of such a table. The list goes to the row of `intno` and opens
    // its editor (a shown record is unlocked); the code (Edit2), the name
    // (Edit3) and `value` in the box `box` are typed, the answers given and
    // "保存" pressed. The row's message must be the last, every answer used,
    // and `value` stored in `column` once when the row is saved, else not at
    // all. Callers that check more return when this failed.
    template <class Editor>
    void saveCheck(ListWindowBase *list, const QString &intno, const char *box, const QString &column,
                   const QString &value)
    {
        QFETCH(bool, adding);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), intno));
        Editor *e = openEditor<Editor>(list, adding);
        QVERIFY(e);
        if (!adding) e->setModify(true);
        edit(e, "Edit2")->setText(code);
        edit(e, "Edit3")->setText(name);
        edit(e, box)->setText(value);
        answer(answers);
        e->saveButton()->click();
        QCOMPARE(msgs.last(), message);
        QCOMPARE(msgs.unusedAnswers(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where %2=:p1").arg(e->table(), column), {{"p1", value}}),
                 saved ? 1 : 0);
    }

    // Values of one column of a dataset's rows, in the dataset's order.
    static QStringList values(Dataset *ds, const QString &field)
    {
        QStringList out;
        if (!ds->active()) return out;
        const int f = ds->fieldIndex(field);
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, f).toString();
        return out;
    }

    // Brings a window to the front; whether it became the active one.
    static bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

    // A double-click as the mouse makes it: a click, then the double-click.
    static void doubleClick(QAbstractItemView *view, const QModelIndex &index)
    {
        const QPoint p = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
    }

    // Types text into a box as the keyboard would.
    static void type(QWidget *box, const QString &text) { QTest::keyClicks(box, text); }
    static void setText(QWidget *parent, const char *name, const QString &text)
    {
        auto *e = parent->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY2(e, name);
        e->setText(text);
    }
    static QString text(QWidget *parent, const char *name)
    {
        auto *e = parent->findChild<QLineEdit *>(QLatin1String(name));
        return e ? e->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
};

// The partner test classes: a new fixture for every test function.
class PartnerTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<PartnerFixture> f;

private slots:
    void init() { f = std::make_unique<PartnerFixture>(); }
    void cleanup() { f.reset(); }
};

} // namespace sl::test
