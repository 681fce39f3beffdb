// One clerk entering new suppliers: opens the supplier list and its editor
// for a new record on the database of the program folder SLTRADES_HOME, then
// N times presses "新增", types a name and a telephone number, leaves the
// proposed code as it is and presses "保存", with the mouse and keyboard
// events going through the application object as a clerk's clicks do.
// Every message is answered with OK.
//
//   sl_supplier_saver TAG N
//
// Prints "saved S refused R other O": saves that ended with
// "数据保存完毕！ ", saves refused because the code exists, and anything
// else (whose messages go to stderr). Exits 0 once the N saves were tried.
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/partners.h"
#include "partners/provider.h"
#include "partners/provideredit.h"
#include "shell/errorreport.h"
#include "support/scriptedmessages.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

using namespace sl;

namespace {

// The clerk agrees to every question.
class AgreeingClerk : public test::ScriptedMessages {
public:
    MsgResult message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override
    {
        if (buttons != MsgButtons::Ok) answer(buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok);
        return ScriptedMessages::message(text, title, icon, buttons);
    }
};

Tfrprovideredit *shownEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Tfrprovideredit *>(w); e && e->isVisible()) return e;
    return nullptr;
}

QLineEdit *enter(QWidget *window, const char *box)
{
    auto *e = window->findChild<QLineEdit *>(QLatin1String(box));
    e->setFocus(Qt::MouseFocusReason);
    return e;
}

// Chinese text arrives from the input method as one committed string.
void typeChinese(QWidget *window, const char *box, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(enter(window, box), &commit);
}

void typeKeys(QWidget *window, const char *box, const QString &text) { QTest::keyClicks(enter(window, box), text); }

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sl_supplier_saver TAG N\n");
        return 2;
    }
    const QString tag = QString::fromLocal8Bit(argv[1]);
    const int saves = QByteArray(argv[2]).toInt();

    session() = Session();
    session().opno = QStringLiteral("901");
    AgreeingClerk msgs;
    Tfrdm dm;
    frdm = &dm;
    dm.connectDatabase();

    TFrprovider *list = openSupplierList(nullptr);
    list->action("ToolButtonAdd")->trigger();
    Tfrprovideredit *editor = shownEditor();
    if (!editor) {
        std::fprintf(stderr, "the supplier editor did not open\n");
        return 3;
    }

    const QString saved = QStringLiteral("数据保存完毕！ ");
    const QString codeExists = QStringLiteral("新增的厂家编号已存在,不能保存！");
    int ok = 0, refused = 0, other = 0;
    for (int i = 1; i <= saves; ++i) {
        QTest::mouseClick(editor->newButton(), Qt::LeftButton);
        typeChinese(editor, "Edit3", QStringLiteral("厂家%1-%2").arg(tag).arg(i));
        typeKeys(editor, "Edit1", QStringLiteral("0754-%1").arg(i));
        msgs.clear();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (msgs.last() == saved) {
            ++ok;
        } else if (msgs.last() == codeExists) {
            ++refused;
        } else {
            ++other;
            std::fprintf(stderr, "save %d: %s\n", i, qPrintable(msgs.texts().join(QStringLiteral(" | "))));
        }
    }
    std::printf("saved %d refused %d other %d\n", ok, refused, other);
    std::fflush(stdout);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    QCoreApplication::processEvents();
    return 0;
}
