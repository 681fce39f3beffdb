// Chinese throughout: Qt's own dialogs and menus after the program's set-up,
// message boxes wide enough for their title, the real save dialog giving the
// chosen file type's extension, and the error report naming the window and
// the control that failed in Chinese.
#include "data/errors.h"
#include "data/formats.h"
#include "shell/errorreport.h"
#include "shell/messageservice.h"

#include "testfolder.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace sl;
using sl::test::TestFolder;

namespace {

// Runs `inspect` on the modal dialog that `open` shows; a dialog that is
// still open afterwards (a check failed on the way) is cancelled.
template <typename Dialog>
void whileShown(const std::function<void()> &open, const std::function<void(Dialog *)> &inspect)
{
    // Set only when the modal widget has the expected type, so a dialog of another type makes the
    // check after open fail.
    bool seen = false;
    // Queued with zero delay, so it runs once the modal event loop inside open is running; open
    // itself does not return until the dialog closes.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<Dialog *>(modal)) {
            seen = true;
            inspect(d);
        }
        // Any dialog still shown is rejected, so open returns even when inspect stopped early on a
        // failed check; reject is a slot, so invokeMethod can call it by name.
        if (modal && modal->isVisible()) QMetaObject::invokeMethod(modal, "reject");
    });
    open();
    QVERIFY(seen);
}

// A form as the error report finds it: an editor window with a rate box,
// a spin box and a save button, plus a menu of its own.
struct Form {
    // Parent of every control below, which it owns and deletes.
    QWidget window;
    QLineEdit *rate;
    QLineEdit *name;
    QSpinBox *count;
    QPushButton *save;
    QMenu *menu;

    Form()
    {
        window.setWindowTitle("客户资料录入修改");
        // Holds the same text that the conversion error quotes, so the report can find the box by
        // its text.
        rate = new QLineEdit("1.2.3", &window);
        rate->setObjectName("Edit_sprate");
        // Holds ordinary text, unless a case copies the rate text into it.
        name = new QLineEdit("Toys World Ltd", &window);
        name->setObjectName("Edit_name");
        name->move(0, 30);
        count = new QSpinBox(&window);
        count->setObjectName("SpinCartons");
        count->move(0, 60);
        save = new QPushButton("保存", &window);
        save->setObjectName("ButtonSave");
        save->move(0, 90);
        // Parented to the window, but as a menu it is still a window of its own.
        menu = new QMenu(&window);
        menu->setObjectName("menuRecord");
        window.resize(300, 200);
        // Shown and made active so the error report has an active window whose title it can read.
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// The four values the error window shows, copied while it is open.
struct Report {
    QString titl, name, mess, category;
};

Report reportOf(const std::exception &e, QObject *origin)
{
    // A local error window; its show hook copies the fields into r, so the values remain after the
    // window is gone.
    TFrm_ErrorMessage errors;
    Report r;
    errors.setShowHook([&](TFrm_ErrorMessage *w) {
        r.titl = w->findChild<QLineEdit *>("DBEdit_titl")->text();
        r.name = w->findChild<QLineEdit *>("DBEdit_name")->text();
        r.mess = w->findChild<QLineEdit *>("DBEdit_mess")->text();
        r.category = w->category();
    });
    // reportError shows the window and runs the hook before it returns, so r is already filled
    // here.
    reportError(e, origin);
    return r;
}

} // namespace

class ChineseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtTextsAreChinese_data();
    void qtTextsAreChinese();
    void messageBoxFitsItsTitle_data();
    void messageBoxFitsItsTitle();
    void saveDialogExtensionFollowsType_data();
    void saveDialogExtensionFollowsType();
    void errorTextsInChinese_data();
    void errorTextsInChinese();
    void errorReportNamesWindowAndControl_data();
    void errorReportNamesWindowAndControl();
};

void ChineseTest::initTestCase()
{
    // Loads Qt's Chinese translations; the two checks below confirm that the default locale is now
    // Chinese, China.
    QVERIFY2(installChineseTranslations(), "qtbase_zh_CN.qm not found (package qt6-translations-l10n)");
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
}

void ChineseTest::qtTextsAreChinese_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text box menu: copy") << "context menu" << "复制";
    QTest::newRow("text box menu: paste") << "context menu" << "粘贴";
    QTest::newRow("message box: Yes") << "message box yes" << "是";
    QTest::newRow("message box: Cancel") << "message box cancel" << "取消";
    QTest::newRow("file dialog: file type") << "file dialog type" << "文件类型";
    QTest::newRow("file dialog: cancel") << "file dialog cancel" << "取消";
    QTest::newRow("file dialog: replace question") << "replace question" << "已存在";
    QTest::newRow("file dialog: folder type") << "folder type" << "文件夹";
}

void ChineseTest::qtTextsAreChinese()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    QString shown;
    // The texts of all actions are joined with '|', so the check passes if any item of the menu
    // contains the expected word.
    if (what == "context menu") {
        QLineEdit edit("玩具");
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (QAction *a : menu->actions()) shown += a->text() + '|';
    } else if (what.startsWith("message box")) {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        // Reads only the button the row asks for: Yes when what ends in "yes", otherwise Cancel.
        shown = box.button(what.endsWith("yes") ? QMessageBox::Yes : QMessageBox::Cancel)->text();
    } else if (what.startsWith("file dialog")) {
        QFileDialog dialog;
        // Qt's own widget dialog rather than the platform dialog, so its child label and button
        // box can be found by name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A row ending in "type" reads the file type label; every other file dialog row reads the
        // Cancel button.
        if (what.endsWith("type")) shown = dialog.findChild<QLabel *>("fileTypeLabel")->text();
        else shown = dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->text();
    } else if (what == "folder type") {
        // These two texts are never shown by an open widget here, so they are looked up by context
        // and source text through the translator.
        shown = QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
    } else {
        shown = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    }
    // On failure the text that was actually found is printed.
    QVERIFY2(shown.contains(expected), qPrintable(shown));
}

void ChineseTest::messageBoxFitsItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The rows range from a short text under the program title to a long title over a text of one
    // character, where the box's width can only come from the title.
    QTest::newRow("program title, short text") << applicationTitle() << "没有找到“xyz”。";
    QTest::newRow("question title") << "提示！" << "是否恢复默认报表?";
    QTest::newRow("long title, one word") << "晟澜玩具贸易管理——数据备份与恢复" << "好";
}

void ChineseTest::messageBoxFitsItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The real dialog service, not the scripted one, so an actual QMessageBox opens.
    DialogMessageService real;
    whileShown<QMessageBox>([&] { real.message(text, title, MsgIcon::Information, MsgButtons::Ok); },
                            [&](QMessageBox *box) {
                                // The width needed is the title measured in the bold title bar
                                // font plus 120 pixels; a title 300 pixels wide, for example,
                                // needs a box at least 420 wide.
                                QFont font = QApplication::font("QMdiSubWindowTitleBar");
                                font.setBold(true);
                                const int needed = QFontMetrics(font).horizontalAdvance(title) + 120;
                                QVERIFY2(box->width() >= needed, qPrintable(QString("%1 < %2").arg(box->width()).arg(needed)));
                                QCOMPARE(box->windowTitle(), title);
                                // Accepting closes the box here, so whileShown finds nothing left
                                // to reject.
                                box->accept();
                            });
}

void ChineseTest::saveDialogExtensionFollowsType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");   // index into the offered types
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("asksToReplace");
    // The workbook is types[1]; a typed .pdf does not match that type, so .xlsx is appended and
    // gives suppliers.pdf.xlsx, while .htm is one of the web type's two extensions and is kept.
    QTest::newRow("workbook chosen, no extension") << "suppliers" << 1 << "suppliers.xlsx" << false;
    QTest::newRow("workbook chosen, pdf typed") << "suppliers.pdf" << 1 << "suppliers.pdf.xlsx" << false;
    QTest::newRow("first type, no extension") << "suppliers" << 0 << "suppliers.pdf" << false;
    QTest::newRow("second extension of the type") << "page.htm" << 2 << "page.htm" << false;
    // The question names the file that will be written.
    QTest::newRow("existing file") << "old" << 1 << "old.xlsx" << true;
}

void ChineseTest::saveDialogExtensionFollowsType()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(bool, asksToReplace);
    // A new folder holding an empty old.xlsx, which only the existing-file row runs into.
    TestFolder folder;
    QFile old(folder.path() + "old.xlsx");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    const QStringList types{"PDF 文件 (*.pdf)", "Excel 工作簿 (*.xlsx)", "网页 (*.html *.htm)"};
    DialogMessageService real;
    QString question;
    SaveChoice choice;
    whileShown<QFileDialog>([&] { choice = real.saveFileAs("保存报表", folder.path(), types, types[0]); },
                            [&](QFileDialog *dialog) {
                                // The filter is both selected and signalled, so any code that
                                // listens for filterSelected sees the change just as when the user
                                // picks the type.
                                dialog->selectNameFilter(types[type]);
                                emit dialog->filterSelected(types[type]);
                                dialog->findChild<QLineEdit *>("fileNameEdit")->setText(typed);
                                // Only for the existing file: a second zero-delay timer catches
                                // the replace question that accept opens, keeps its text and
                                // answers Yes.
                                if (asksToReplace)
                                    QTimer::singleShot(0, [&] {
                                        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                                            question = box->text();
                                            box->button(QMessageBox::Yes)->click();
                                        }
                                    });
                                // accept is invoked as a slot, so the dialog's own checks run,
                                // including the replace question.
                                QMetaObject::invokeMethod(dialog, "accept");
                            });
    QCOMPARE(QFileInfo(choice.path).fileName(), path);
    QCOMPARE(choice.filter, types[type]);
    // Has to equal asksToReplace: the other rows record no question at all, and when there is one
    // it names old.xlsx.
    QCOMPARE(question.contains("old.xlsx"), asksToReplace);
    if (asksToReplace) QVERIFY2(question.contains("已存在"), qPrintable(question));
}

void ChineseTest::errorTextsInChinese_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("not a number") << "'1.2.3' is not a valid floating point value" << "“1.2.3”不是有效的数字";
    QTest::newRow("not an integer") << "'12a' is not a valid integer value" << "“12a”不是有效的整数";
    QTest::newRow("not a date") << "'2024-13-45' is not a valid date" << "“2024-13-45”不是有效的日期";
    QTest::newRow("not yes or no") << "'maybe' is not a valid boolean value" << "“maybe”不是有效的是/否值";
    QTest::newRow("not a document number") << "'24' is not a valid document number" << "“24”不是有效的单据编号";
    // A quote and a line break inside the value stay as they are; only the outer quotes become
    // Chinese ones.
    QTest::newRow("text with a quote and a line break") << "'a'b\nc' is not a valid date" << "“a'b\nc”不是有效的日期";
    QTest::newRow("division by zero") << "Division by zero" << "除数为零";
    QTest::newRow("integer overflow") << "Integer overflow" << "整数溢出";
    // A text already in Chinese, or one that matches no known pattern, comes back unchanged.
    QTest::newRow("already Chinese") << "数据库文件不存在：a.mdb" << "数据库文件不存在：a.mdb";
    QTest::newRow("not a known text") << "vector::_M_range_check" << "vector::_M_range_check";
}

void ChineseTest::errorTextsInChinese()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(chineseErrorText(message), shown);
}

void ChineseTest::errorReportNamesWindowAndControl_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("titl");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mess");
    const QString form = "客户资料录入修改";
    // The rate is checked when the user saves: the box holding the text
    // that could not be converted is the failing control.
    QTest::newRow("conversion on save") << "save" << form << "Edit_sprate" << "“1.2.3”不是有效的数字";
    // Once the name box holds the same text as the rate box, the text no longer points to one
    // control, so the origin, the save button, is named.
    QTest::newRow("text found in two boxes") << "save twice" << form << "ButtonSave" << "“1.2.3”不是有效的数字";
    QTest::newRow("control handling the event") << "name" << form << "Edit_name" << "除数为零";
    // The spin box's inner line edit has no name, so the named spin box that holds it is reported.
    QTest::newRow("unnamed part of a control") << "spin" << form << "SpinCartons" << "除数为零";
    QTest::newRow("menu of the window") << "menu" << form << "menuRecord" << "除数为零";
    // A plain QObject origin is not a control, so the report names the focused control.
    QTest::newRow("timer: the focused control") << "timer" << form << "Edit_name" << "除数为零";
    // With no active window and no origin, the title falls back to the no-title text and the
    // control name to Application.
    QTest::newRow("nothing to go by") << "none" << "无标题" << "Application" << "除数为零";
}

void ChineseTest::errorReportNamesWindowAndControl()
{
    QFETCH(QString, case_);
    QFETCH(QString, titl);
    QFETCH(QString, name);
    QFETCH(QString, mess);
    Report r;
    if (case_ == "none") {
        // No window open, nothing focused.
        QApplication::setActiveWindow(nullptr);
        r = reportOf(IntDivByZero("Division by zero"), nullptr);
    } else {
        Form f;
        f.name->setFocus();
        // Focus can arrive later through the window system, so QTRY keeps polling until the name
        // box has it.
        QTRY_COMPARE(QApplication::focusWidget(), f.name);
        // A QObject that is not a widget, used as the origin in the timer row.
        QObject timer;
        if (case_ == "save") {
            r = reportOf(ConversionError("'1.2.3' is not a valid floating point value"), f.save);
        } else if (case_ == "save twice") {
            f.name->setText("1.2.3");
            r = reportOf(ConversionError("'1.2.3' is not a valid floating point value"), f.save);
        } else if (case_ == "name") {
            r = reportOf(IntDivByZero("Division by zero"), f.name);
        } else if (case_ == "spin") {
            // The spin box's own line edit child, which has no object name.
            r = reportOf(IntDivByZero("Division by zero"), f.count->findChild<QLineEdit *>());
        } else if (case_ == "menu") {
            // A menu is a window of its own, without a title: the report
            // names the window it belongs to.
            r = reportOf(IntDivByZero("Division by zero"), f.menu);
        } else {
            r = reportOf(IntDivByZero("Division by zero"), &timer);
        }
    }
    QCOMPARE(r.titl, titl);
    QCOMPARE(r.name, name);
    QCOMPARE(r.mess, mess);
}

int main(int argc, char **argv)
{
    // The program's application object, which has to exist before QTest runs the slots.
    Application app(argc, argv);
    ChineseTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_chinese.moc"
