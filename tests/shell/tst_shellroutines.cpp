// The routines that need no database: folder copy, e-mail check, picture
// shrinking, the date picker, the masked prompt, the single instance and the
// folder tree of the backup dialog and the picture import.
#include "data/errors.h"
#include "data/formats.h"
#include "shell/childprocess.h"
#include "shell/destructive.h"
#include "shell/messageservice.h"
#include "shell/shellactions.h"
#include "shell/foldertree.h"
#include "shell/inputqueryps.h"
#include "shell/pickdate.h"
#include "shell/routines.h"
#include "shell/shellconfig.h"
#include "shell/singleinstance.h"
#include "support/scriptedmessages.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QMessageBox>
#include <QTimer>
#include <QApplication>
#include <QtTest>

#include <turbojpeg.h>

using namespace sl;

namespace {

// Creates the parent folders first, so nested paths such as "s/sub/deep/y.txt" can be written in
// one call. A failed open records a test failure and returns from this helper only, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Returns the text "<missing>" for a file that cannot be opened, so expected lists can state that
// a file must not exist, as in "t/a.txt=<missing>".
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A JPEG of w x h with a left red and right blue half.
QByteArray makeJpeg(int w, int h)
{
    // Format_RGB888 matches TJPF_RGB, so the image's bytes can be passed straight to the
    // compressor with the image's own row stride.
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) img.setPixelColor(x, y, Qt::red);
    tjhandle t = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // TJSAMP_444 and quality 95 keep the red and blue halves distinct, so later colour checks are
    // not blurred by chroma subsampling.
    tjCompress2(t, img.constBits(), w, int(img.bytesPerLine()), h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
    // The compressor allocates the output buffer, so its bytes are copied into the QByteArray
    // before tjFree releases it.
    QByteArray data(reinterpret_cast<const char *>(out), int(size));
    tjFree(out);
    tjDestroy(t);
    return data;
}

} // namespace

// Each slot is one test, and each slot with a matching _data function runs once per row added
// there.
class TestShellRoutines : public QObject {
    Q_OBJECT
private slots:
    void copyDir_data();
    void copyDir();
    void copyDirRefusesMissingSource();
    void copyDirKeepsWhatItCannotReplace();
    void isEMail_data();
    void isEMail();
    void jresizeScalesToExactSize_data();
    void jresizeScalesToExactSize();
    void jresizeFailures();
    void pickDateSteps_data();
    void pickDateSteps();
    void dateBoxProtocol_data();
    void dateBoxProtocol();
    void dateBoxRefusesText();
    void inputQuerypsGeometry();
    void secondInstanceIsRefused();
    void unwritableLockIsNotAnotherCopy();
    void centredWindowKeepsItsTitleOnScreen_data();
    void centredWindowKeepsItsTitleOnScreen();
    void folderTreeReportsTheChosenFolder();
    void childrenGetNoSecrets();
    void helpInTheProgramsOwnWindow();
    void destructiveQuestionDefaultsToCancel_data();
    void destructiveQuestionDefaultsToCancel();
};

// Each case: files before (relative path -> content; "s/" source, "t/"
// target), the source argument, expected result and files after.
void TestShellRoutines::copyDir_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("after");

    // An empty source column becomes a null source string. CopyDir must then return 0 and create
    // no "t/a.txt".
    QTest::newRow("empty source text") << QStringList{"s/a.txt=1"} << "" << 0 << QStringList{"t/a.txt=<missing>"};
    QTest::newRow("files and a sub-folder")
        << QStringList{"s/sldb.mdb=db", "s/sub/x.jpg=pic", "s/sub/deep/y.txt=y"} << "s" << 1
        << QStringList{"t/sldb.mdb=db", "t/sub/x.jpg=pic", "t/sub/deep/y.txt=y"};
    QTest::newRow("same names replaced, other target files kept")
        << QStringList{"s/sldb.mdb=new", "t/sldb.mdb=old", "t/keep.txt=k"} << "s" << 1
        << QStringList{"t/sldb.mdb=new", "t/keep.txt=k"};
    QTest::newRow("source given with a trailing separator")
        << QStringList{"s/a.txt=1", "s/sub/b.txt=2"} << "s/" << 1 << QStringList{"t/a.txt=1", "t/sub/b.txt=2"};
    // The lone entry ends in '/', so only the folder is made. Copying an empty folder must still
    // return 1, and the isDir check at the end is this row's only expectation.
    QTest::newRow("empty source folder makes the target")
        << QStringList{"s/sub/"} << "s/sub" << 1 << QStringList{};
}

void TestShellRoutines::copyDir()
{
    QFETCH(QStringList, before);
    QFETCH(QString, source);
    QFETCH(int, result);
    QFETCH(QStringList, after);
    QTemporaryDir tmp;
    // root ends with '/', so the entry "s/a.txt=1" maps to the file root + "s/a.txt" with content
    // "1".
    const QString root = tmp.path() + '/';
    for (const QString &f : before) {
        // An entry ending in '/' is a folder. Any other entry splits at its first '=', and
        // section('=', 1) keeps everything after that '=' as content.
        if (f.endsWith('/')) QDir().mkpath(root + f);
        else writeFile(root + f.section('=', 0, 0), f.section('=', 1).toUtf8());
    }
    // An empty column is passed as a null string rather than as root itself, which would name the
    // whole temporary folder.
    const QString src = source.isEmpty() ? QString() : root + source;
    QCOMPARE(CopyDir(src, root + "t"), result);
    for (const QString &f : after)
        QCOMPARE(readFile(root + f.section('=', 0, 0)), f.section('=', 1).toUtf8());
    // The target must exist as a folder only when CopyDir reports success.
    if (result == 1) QVERIFY(QFileInfo(root + "t").isDir());
}

void TestShellRoutines::copyDirRefusesMissingSource()
{
    QTemporaryDir tmp;
    try {
        // QFAIL is reached only if CopyDir returns instead of throwing for a folder that does not
        // exist.
        CopyDir(tmp.path() + "/nothing", tmp.path() + "/t");
        QFAIL("no error for a missing folder");
    } catch (const FileOpenError &e) {
        // The category text is compared exactly, so it must match the text the error module gives
        // FileOpenError.
        QCOMPARE(errorCategory(e), QStringLiteral("文件不能打开"));
    }
}

void TestShellRoutines::copyDirKeepsWhatItCannotReplace()
{
    // A target entry that cannot be replaced (a folder where the file goes)
    // is reported; the other files are copied and nothing old is lost.
    QTemporaryDir tmp;
    const QString root = tmp.path() + '/';
    writeFile(root + "s/a.txt", "new a");
    writeFile(root + "s/b.txt", "new b");
    // Writing a file inside "t/a.txt" makes that path a folder, so the source file a.txt cannot
    // take its place.
    writeFile(root + "t/a.txt/inside.txt", "old");
    try {
        CopyDir(root + "s", root + "t");
        QFAIL("a file that was not copied must be reported");
    } catch (const FileOpenError &e) {
        // The message must name the entry that failed and must not name the one that was copied.
        QVERIFY2(e.message().contains("a.txt"), qPrintable(e.message()));
        QVERIFY(!e.message().contains("b.txt"));
    }
    QCOMPARE(readFile(root + "t/b.txt"), QByteArray("new b"));
    QCOMPARE(readFile(root + "t/a.txt/inside.txt"), QByteArray("old"));
    // No "a.txt.part" may be left in the target after the failed replacement.
    QVERIFY(!QFileInfo::exists(root + "t/a.txt.part"));
}

void TestShellRoutines::isEMail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Taken together, the rows require at least one character before the first '@', then a '.'
    // after it that is neither right after the '@' nor the last character.
    QTest::newRow("plain address") << "sales@sltoys.com" << true;
    QTest::newRow("one character each") << "a@b.c" << true;
    QTest::newRow("second point later") << "a@b.c.d" << true;
    QTest::newRow("starts with at") << "@b.com" << false;
    QTest::newRow("no at") << "sales.sltoys.com" << false;
    QTest::newRow("point right after at") << "a@.com" << false;
    QTest::newRow("no point after at") << "a.b@com" << false;
    QTest::newRow("ends with the point") << "a@b." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("first at counts") << "a@b@c.d" << true;
}

void TestShellRoutines::isEMail()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(IsEMail(text), ok);
}

void TestShellRoutines::jresizeScalesToExactSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::newRow("shrink keeping the ratio") << QSize(800, 600) << QSize(120, 90);
    // 640x480 into 100x150 changes the ratio, so the output size shows the picture is scaled to
    // the exact target and not fitted inside it.
    QTest::newRow("shrink into another ratio") << QSize(640, 480) << QSize(100, 150);
    QTest::newRow("enlarge") << QSize(40, 30) << QSize(160, 120);
}

void TestShellRoutines::jresizeScalesToExactSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src.jpg";
    const QString dst = tmp.path() + "/dst.jpg";
    writeFile(src, makeJpeg(source.width(), source.height()));
    // The target already holds bytes that are not a picture, so a readable JPEG of the target size
    // afterwards shows JResize replaced the file.
    writeFile(dst, "an older picture");
    QVERIFY(JResize(src, dst, target.width(), target.height(), 80));
    QImage out(dst, "JPG");
    QCOMPARE(out.size(), target);
    // Stretched, not cut: left red, right blue.
    QVERIFY(out.pixelColor(2, target.height() / 2).red() > 200);
    QVERIFY(out.pixelColor(target.width() - 3, target.height() / 2).blue() > 200);
    // The quality is used: a lower one gives a smaller file.
    const QString low = tmp.path() + "/low.jpg";
    // Same source and size at quality 10 instead of 80, so a smaller file shows the quality
    // argument reaches the encoder. The return value is not checked here.
    JResize(src, low, target.width(), target.height(), 10);
    QVERIFY(QFileInfo(low).size() < QFileInfo(dst).size());
}

void TestShellRoutines::jresizeFailures()
{
    QTemporaryDir tmp;
    // A source that does not exist must raise FileOpenError.
    QVERIFY_THROWS_EXCEPTION(FileOpenError, JResize(tmp.path() + "/none.jpg", tmp.path() + "/o.jpg", 10, 10, 75));
    writeFile(tmp.path() + "/text.jpg", "not a picture");
    // A file that opens but is not a JPEG must raise an Error other than FileOpenError. The
    // FileOpenError handler comes first so that type is caught and failed before the general
    // handler accepts the rest.
    try {
        JResize(tmp.path() + "/text.jpg", tmp.path() + "/o.jpg", 10, 10, 75);
        QFAIL("no error for a file that is not a JPEG");
    } catch (const FileOpenError &) {
        QFAIL("a damaged picture is not a file error");
    } catch (const Error &) {
    }
    writeFile(tmp.path() + "/ok.jpg", makeJpeg(20, 20));
    // A valid source with an output folder that does not exist must raise FileOpenError.
    QVERIFY_THROWS_EXCEPTION(FileOpenError,
                             JResize(tmp.path() + "/ok.jpg", tmp.path() + "/no/such/folder/o.jpg", 10, 10, 75));
}

void TestShellRoutines::pickDateSteps_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QDate>("result");
    QTest::addColumn<QString>("title");
    // 2008 is a leap year. The step names a button's tooltip, and a suffix "xN" clicks it N times.
    // The title is year, month and day without zero padding.
    QTest::newRow("29 February, next year") << QDate(2008, 2, 29) << "下一年" << QDate(2009, 2, 28) << "2009,2,28";
    QTest::newRow("29 February, previous year") << QDate(2008, 2, 29) << "上一年" << QDate(2007, 2, 28) << "2007,2,28";
    // Four clicks: the first gives 2009-02-28, and each later click keeps the 28th, ending at
    // 2012-02-28 and not the 29th.
    QTest::newRow("29 February, four years on") << QDate(2008, 2, 29) << "下一年x4" << QDate(2012, 2, 28) << "2012,2,28";
    // 31 January plus one month clamps to the last day of February, the 29th in 2008.
    QTest::newRow("31 January, next month") << QDate(2008, 1, 31) << "下一月" << QDate(2008, 2, 29) << "2008,2,29";
    QTest::newRow("January, previous month") << QDate(2010, 1, 5) << "上一月" << QDate(2009, 12, 5) << "2009,12,5";
}

void TestShellRoutines::pickDateSteps()
{
    QFETCH(QDate, start);
    QFETCH(QString, step);
    QFETCH(QDate, result);
    QFETCH(QString, title);
    Tfrpickdate picker;
    picker.setDate(start);
    // "下一年x4" gives hint "下一年" and times 4. Without an 'x', times is 1.
    const QString hint = step.section('x', 0, 0);
    const int times = step.contains('x') ? step.section('x', 1).toInt() : 1;
    QToolButton *button = nullptr;
    // If several buttons share the tooltip, the last one found is used. QVERIFY fails when none
    // matches.
    for (QToolButton *b : picker.findChildren<QToolButton *>())
        if (b->toolTip() == hint) button = b;
    QVERIFY(button);
    for (int i = 0; i < times; ++i) button->click();
    QCOMPARE(picker.date(), result);
    // The picker's date, the calendar's selection and the "Label1" title must all agree after the
    // clicks, and weeks must start on Sunday.
    QCOMPARE(picker.calendar()->selectedDate(), result);
    QCOMPARE(picker.findChild<QLabel *>("Label1")->text(), title);
    QCOMPARE(picker.calendar()->firstDayOfWeek(), Qt::Sunday);
}

void TestShellRoutines::dateBoxProtocol_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QDate>("preselected");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    const QDate today = QDate::currentDate();
    // An empty box and a box holding only the mask's separators both preselect today. On OK the
    // box receives the date the hook picked.
    QTest::newRow("empty box preselects today") << "" << today << true << "2011-03-04";
    QTest::newRow("empty mask preselects today") << "    -  -  " << today << true << "2011-03-04";
    QTest::newRow("box date preselected") << "2010-05-12" << QDate(2010, 5, 12) << true << "2011-03-04";
    // When the hook returns false, the box keeps its old text even though the picker's date was
    // changed.
    QTest::newRow("cancel leaves the box") << "2010-05-12" << QDate(2010, 5, 12) << false << "2010-05-12";
}

void TestShellRoutines::dateBoxProtocol()
{
    QFETCH(QString, box);
    QFETCH(QDate, preselected);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    setFixedDateFormat();
    Tfrpickdate picker;
    QLineEdit edit;
    edit.setText(box);
    QDate seen;
    // The hook stands in for the shown dialog. It records the preselected date, picks 2011-03-04
    // and answers OK or cancel from the row.
    setPickDateHook([&](Tfrpickdate *p) {
        seen = p->date();
        p->setDate(QDate(2011, 3, 4));
        return ok;
    });
    QCOMPARE(pickDateForBox(&edit), ok);
    // The hook is cleared right after the call so no later test sees it.
    setPickDateHook(nullptr);
    QCOMPARE(seen, preselected);
    QCOMPARE(edit.text(), after);
}

void TestShellRoutines::dateBoxRefusesText()
{
    setFixedDateFormat();
    Tfrpickdate picker;
    QLineEdit edit;
    edit.setText("12.5.x");
    bool shown = false;
    // The hook records whether the picker would have been shown. Text that is not a date must
    // raise ConversionError before that and leave the box unchanged.
    setPickDateHook([&](Tfrpickdate *) { return shown = true; });
    QVERIFY_THROWS_EXCEPTION(ConversionError, pickDateForBox(&edit));
    setPickDateHook(nullptr);
    QVERIFY(!shown);
    QCOMPARE(edit.text(), QStringLiteral("12.5.x"));
}

void TestShellRoutines::inputQuerypsGeometry()
{
    InputQuerypsDialog dlg(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码:          "),
                           QStringLiteral("abc"));
    const QFontMetrics fm(dlg.font());
    // h is the average letter width over the 52 letters and v the line height. The dialog's
    // geometry is checked in these units, within one pixel for rounding.
    const double h = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const double v = fm.height();
    auto near = [](int a, double b) { return qAbs(a - b) <= 1.0; };
    QVERIFY(near(dlg.width(), 45 * h));
    QLineEdit *edit = dlg.edit();
    // Password echo, at most 255 characters, and the initial text fully selected, so typing
    // replaces it.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->maxLength(), 255);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
    QVERIFY(near(edit->x(), 2 * h));
    QVERIFY(near(edit->width(), 41 * h));
    QPushButton *ok = nullptr, *cancel = nullptr;
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        (b->text() == QStringLiteral("确定") ? ok : cancel) = b;
    QVERIFY(ok && cancel);
    QVERIFY(ok->isDefault());
    QVERIFY(near(ok->x(), 9.5 * h));
    QVERIFY(near(cancel->x(), 23 * h));
    QVERIFY(near(ok->width(), 12.5 * h));
    QVERIFY(near(ok->height(), 1.75 * v));
    // The 15-pixel gap below the edit and the 13-pixel margin below the buttons are fixed pixels,
    // not font units, so they are compared exactly.
    QCOMPARE(ok->y(), edit->y() + edit->height() + 15);
    QCOMPARE(dlg.height(), ok->y() + ok->height() + 13);
}

void TestShellRoutines::secondInstanceIsRefused()
{
    QTemporaryDir tmp;
    // msgs collects the messages shown during the test, so their text, title and icon can be
    // checked.
    test::ScriptedMessages msgs;
    SingleInstance first(tmp.path() + "/sltrades.lock");
    // The first holder of the lock path starts without any message.
    QVERIFY(ensureSingleInstance(first));
    QVERIFY(msgs.shown().isEmpty());
    {
        // A second holder of the same lock path is refused with exactly one error message. Its
        // scope ends before first's, so second is destroyed while first still holds the lock.
        SingleInstance second(tmp.path() + "/sltrades.lock");
        QVERIFY(!ensureSingleInstance(second));
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.last(), QStringLiteral("该程序正在运行!"));
        QCOMPARE(msgs.shown().last().title, QStringLiteral("晟澜软件"));
        QCOMPARE(msgs.shown().last().icon, MsgIcon::Error);
    }
}

void TestShellRoutines::unwritableLockIsNotAnotherCopy()
{
    // A lock file that cannot be made (full disk, read-only folder; here its
    // folder is a plain file) must not be reported as a running copy: the
    // database then says what is really wrong.
    QTemporaryDir tmp;
    // A plain file stands where the lock's folder should be, so the lock file cannot be created.
    // This must still count as a start and show no message.
    QFile plain(tmp.path() + "/not-a-folder");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    test::ScriptedMessages msgs;
    SingleInstance instance(tmp.path() + "/not-a-folder/sltrades.lock");
    QVERIFY(ensureSingleInstance(instance));
    QVERIFY(msgs.shown().isEmpty());
}

// A program started by this one (detached, like the calculator) sees the
// ordinary environment but none of the secrets handed to this process.
void TestShellRoutines::childrenGetNoSecrets()
{
    QTemporaryDir dir;
    const QString out = dir.path() + QStringLiteral("/env.txt");
    // Three secret variables and one ordinary probe are set only around the start. The child takes
    // its environment when it starts, so unsetting them afterwards keeps them out of later tests.
    qputenv("SLTRADES_DB_KEY", "a-secret-key");
    qputenv("SLTRADES_PRESET_PASSWORD", "123456");
    qputenv("SLTRADES_DATA_ACCESS_CODE", "code");
    qputenv("SLTRADES_CHILD_PROBE", "kept");
    // The shell gets out as $0. It writes env to "$0.part" and then renames it, so the file
    // appears only once complete.
    QVERIFY(startDetachedProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("env > \"$0.part\" && mv \"$0.part\" \"$0\""), out}));
    qunsetenv("SLTRADES_DB_KEY");
    qunsetenv("SLTRADES_PRESET_PASSWORD");
    qunsetenv("SLTRADES_DATA_ACCESS_CODE");
    qunsetenv("SLTRADES_CHILD_PROBE");
    // The child is detached, so the test polls for up to ten seconds until its file appears.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray env = f.readAll();
    QVERIFY(env.contains("SLTRADES_CHILD_PROBE=kept"));
    // Each listed secret name followed by '=' must be absent from the child's environment, while
    // the probe must be present.
    for (const QString &name : secretEnvironmentVariables()) QVERIFY2(!env.contains(name.toUtf8() + '='), qPrintable(name));
    // An empty program path must report failure.
    QVERIFY(!startDetachedProgram(QString()));
}

// Without a program for web pages the guide opens in the program's own
// window, pictures included; a second call reuses that window.
void TestShellRoutines::helpInTheProgramsOwnWindow()
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.path() + QStringLiteral("/step1.png")));
    writeFile(dir.path() + QStringLiteral("/index.html"),
              QStringLiteral("<html><body><h1>使用说明</h1><p>第一步</p><img src=\"step1.png\"></body></html>").toUtf8());
    // The guide is expected as a visible QTextBrowser named "HelpBrowser" showing the page text.
    QWidget *w = showHelpWindow(dir.path() + QStringLiteral("/index.html"));
    auto *browser = qobject_cast<QTextBrowser *>(w);
    QVERIFY(browser);
    QCOMPARE(browser->objectName(), QStringLiteral("HelpBrowser"));
    QVERIFY(browser->isVisible());
    QVERIFY(browser->toPlainText().contains(QStringLiteral("第一步")));
    // The relative image name must resolve against the page's folder. The resource may come back
    // as raw bytes or as an image, so both forms are decoded.
    const QVariant image = browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("step1.png")));
    const QImage read = image.typeId() == QMetaType::QByteArray ? QImage::fromData(image.toByteArray())
                                                                : qvariant_cast<QImage>(image);
    QCOMPARE(read.size(), QSize(40, 30));
    // A second call must return the same widget pointer, not a new window.
    QCOMPARE(showHelpWindow(dir.path() + QStringLiteral("/index.html")), w);
    w->close();
}

// Enter on a question before initialisation, year-end or a restore answers
// 取消; on other questions it still answers 确定.
void TestShellRoutines::destructiveQuestionDefaultsToCancel_data()
{
    QTest::addColumn<bool>("destructive");
    QTest::newRow("initialisation, year-end, restore") << true;
    QTest::newRow("any other question") << false;
}

void TestShellRoutines::destructiveQuestionDefaultsToCancel()
{
    QFETCH(bool, destructive);
    // The current service is kept so it can be restored. DialogMessageService shows real message
    // boxes, which the timer below answers.
    MessageService &before = MessageService::instance();
    DialogMessageService dialogs;
    MessageService::setInstance(&dialogs);
    QString defaultText;
    bool closedByEnter = true;
    // The timer is queued before the question is asked, because the question blocks in its own
    // event loop. It fires inside that loop, records the visible box's default button and presses
    // Return.
    QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                if (box->defaultButton()) defaultText = box->defaultButton()->text();
                QTest::keyClick(box, Qt::Key_Return);
                // If Return did not close the box, it is rejected after 200 ms so the test cannot
                // hang, and closedByEnter records the failure.
                QTimer::singleShot(200, box, [box, &closedByEnter] {
                    if (!box->isVisible()) return;
                    closedByEnter = false;
                    box->reject();
                });
            }
    });
    const bool answer = destructive ? askDestructive(QStringLiteral("初始化将清除所有单据,请再次确认是否初始化?"))
                                    : askOkCancel(QStringLiteral("是否进行备份数据?"));
    MessageService::setInstance(&before);
    // Once the question has returned, askingDestructive must be false again.
    QVERIFY(!askingDestructive());
    if (destructive) {
        QCOMPARE(defaultText, QStringLiteral("取消"));
        QVERIFY(closedByEnter);
        QVERIFY(!answer);
    } else {
        // For ordinary questions only the default is checked, and it must not be cancel.
        QVERIFY(defaultText != QStringLiteral("取消"));
    }
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestShellRoutines)
#include "tst_shellroutines.moc"

// A window is centred on the screen; one taller or wider than the screen
// starts at its top or left edge, so its title bar can still be reached.
void TestShellRoutines::centredWindowKeepsItsTitleOnScreen_data()
{
    QTest::addColumn<int>("extraWidth");  // beyond the screen's width
    QTest::addColumn<int>("extraHeight"); // beyond the screen's height
    // Negative extras leave the window smaller than the screen's available area. Positive ones
    // make it wider or taller by that many pixels.
    QTest::newRow("fits") << -200 << -200;
    QTest::newRow("too tall") << -200 << 120;
    QTest::newRow("too wide") << 90 << -200;
}

void TestShellRoutines::centredWindowKeepsItsTitleOnScreen()
{
    QFETCH(int, extraWidth);
    QFETCH(int, extraHeight);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.resize(area.width() + extraWidth, area.height() + extraHeight);
    sl::centreOnScreen(&w);
    // QRect::center rounds down over left..right. For an area spanning 0..1919 and a window 1720
    // wide, center().x() is 959, so x is 959 - 860 = 99.
    QCOMPARE(w.x(), extraWidth > 0 ? area.left() : area.center().x() - w.width() / 2);
    QCOMPARE(w.y(), extraHeight > 0 ? area.top() : area.center().y() - w.height() / 2);
}

// The tree lists the folders below its root, not the files, and reports the
// folder made current with its path; a folder that is not there changes
// nothing.
void TestShellRoutines::folderTreeReportsTheChosenFolder()
{
    QTemporaryDir dir;
    // Only "bak" lies directly under the root, since "2024" is nested and notes.txt is a file, so
    // one row is expected.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bak/2024")));
    writeFile(dir.path() + QStringLiteral("/notes.txt"), "notes");
    FolderTree tree;
    tree.showRoot(dir.path());
    // The model's rows can appear after showRoot returns, so QTRY_COMPARE polls until the single
    // row is there.
    QTRY_COMPARE(tree.folders()->rowCount(tree.rootIndex()), 1);
    QCOMPARE(tree.folders()->fileName(tree.folders()->index(0, 0, tree.rootIndex())), QStringLiteral("bak"));
    QVERIFY(tree.isHeaderHidden());

    QSignalSpy chosen(&tree, &FolderTree::folderChosen);
    const QString folder = dir.path() + QStringLiteral("/bak/2024");
    // Choosing an existing folder emits folderChosen once with its full path and makes it the
    // current index.
    tree.selectFolder(folder);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), folder);
    QCOMPARE(tree.folders()->filePath(tree.currentIndex()), folder);

    // A folder that does not exist emits nothing and leaves the current index on the last chosen
    // folder.
    tree.selectFolder(dir.path() + QStringLiteral("/missing"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(tree.folders()->filePath(tree.currentIndex()), folder);
}
