// The system options: number formats built from the decimals and read back,
// the date display format and edit mask, folders stored with a trailing
// separator; the window's data settings saved, reopened and applied at once
// to the standing datasets; the five list tabs (add, save, change the shown
// row, move, delete, the category rules, the currency and freight
// defaults); the company data with its logo; the two notes; the other
// settings; Alt+S in the input-method box; the menu entry M14.
#include "admin/frconfig.h"
#include "admin/operators.h"
#include "admin/options.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// Tests the system-options window Tfrconfig and the options:: helper functions, each test against
// a fresh database. Each window test builds an OptionsFixture first and an OpenOptions second, so
// reverse destruction closes and frees the window before the data module it reads is destroyed.
// The rule tests call options:: functions directly with rows from their _data slots. The window
// tests find child widgets by object name, type into them and click them, then read the config and
// list tables back through frdm->ADOCon. Messages and file dialogs go through ScriptedMessages,
// which records every text shown and hands back queued answers and file names. MsgResult must be
// registered as a metatype before it can travel in a QList test column.
Q_DECLARE_METATYPE(sl::MsgResult)

using namespace sl;
using namespace sl::test;

namespace {

// A program folder with a new database, the data module, the scripted
// message service and operator 999 logged in as 王经理.
struct OptionsFixture {
    // Members are destroyed in reverse order, so the folder outlives the message service, and the
    // destructor frees the data module explicitly even before that.
    TestFolder folder;
    // Records every message text shown and returns the answers and file names queued with answer()
    // and answerFile(); tests read texts(), call clear() between steps and check unusedAnswers().
    ScriptedMessages msgs;
    // Owns the data module; the global frdm only borrows this pointer, so frdm is cleared as soon
    // as dm is reset.
    std::unique_ptr<Tfrdm> dm;

    // Resets the session before anything else, so no operator, addflag, editintno or barcodeflag
    // from an earlier test carries over. It then sets the operator number and name that the
    // currency and freight saves are expected to write into opname.
    OptionsFixture()
    {
        session() = Session();
        session().opno = QStringLiteral("999");
        session().opname = QStringLiteral("王经理");
        dm = std::make_unique<Tfrdm>();
        // The global is set before connecting, so anything that reads frdm from here on sees this
        // module.
        frdm = dm.get();
        dm->connectDatabase();
        // The company dataset is opened here, and menuEntryOpensAndClosesTheWindow expects it to
        // stay active after the options window has closed.
        dm->ATcompany->open();
        // Applies the settings stored in the new database before any test runs, so display formats
        // start from those values; savedFormatsShowAtOnce relies on prices first showing two
        // decimals.
        dm->applySettings(true);
    }
    // Tears down in the reverse order of setup: open windows first, while the module they use
    // still exists, then the date format, then the module and its global, then the session.
    ~OptionsFixture()
    {
        // Closes every visible top-level widget, including an options window opened through the
        // menu entry, for which a test keeps only a guard pointer.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        // Flushes deferred deletions, so windows marked WA_DeleteOnClose are destroyed now rather
        // than on a later pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restores the process-wide date format, because a test that saves a 'yy' year changes
        // what dateToText returns in every later test.
        setFixedDateFormat();
        dm.reset();
        frdm = nullptr;
        // Clears the operator and the flags set during the test, such as addflag, editintno and
        // barcodeflag.
        session() = Session();
    }

    // Reads one column of the config table through scalar. The name is pasted into the SQL text,
    // so it must be a plain column name.
    QVariant config(const QString &column)
    {
        return frdm->ADOCon->scalar(QStringLiteral("SELECT %1 from config").arg(column));
    }
    // Runs a query and returns the first value of every row as a string, in the order the query
    // gives; no rows give an empty list.
    QStringList column(const QString &sql)
    {
        QStringList out;
        for (const auto &row : frdm->ADOCon->query(sql).rows) out << row.value(0).toString();
        return out;
    }
    // Meant for count(*) queries: the single value converted with toInt, which gives 0 when the
    // value is not a number.
    int count(const QString &sql) { return frdm->ADOCon->scalar(sql).toInt(); }
};

// The options window shown on one tab; freed when the test ends.
struct OpenOptions {
    // A QPointer turns null once the self-deleting window is destroyed, and closed() relies on
    // that.
    QPointer<Tfrconfig> w;
    // Opens on OtherTab by default, which is the tab windowAndTabs expects the window to show on
    // its own.
    explicit OpenOptions(Tfrconfig::Tab tab = Tfrconfig::OtherTab)
    {
        w = new Tfrconfig;
        // With this attribute a close both hides the window and schedules its deletion, which lets
        // tests check that the OK and Cancel buttons really dispose of it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->showTab(tab);
    }
    // Closes a window the test left open, then flushes deferred deletes, so the window is gone
    // before the fixture, declared earlier, frees the data module.
    ~OpenOptions()
    {
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives direct access to Tfrconfig members. It must only be used while closed() is false,
    // because the pointer is null once the window is gone.
    Tfrconfig *operator->() const { return w; }
    // Closed and freed.
    bool closed() const
    {
        // The QPointer clears only after deferred deletes have run, so they are flushed first. The
        // result is true only when the window was both closed and destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !w;
    }
    // Searches the whole child tree, tab pages included, and returns null when no line edit has
    // that name.
    QLineEdit *edit(const char *name) const { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    // setText replaces the text without sending key events, so the box's key filtering does not
    // apply. A missing box fails through QVERIFY2, which returns from this helper only, so the
    // calling test keeps running.
    void type(const char *name, const QString &text) const
    {
        QLineEdit *e = edit(name);
        QVERIFY2(e, name);
        e->setText(text);
    }
    // Searches the given container, or the whole window when none is given. The list tabs share
    // button names such as ButtonSave, so those tests pass their OptionListTab.
    void click(const char *name, QWidget *in = nullptr) const
    {
        auto *b = (in ? in : w.data())->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }
    // Picks a radio button by its caption, 是 or 否, not by its object name, and auto-exclusivity
    // then unchecks the other one. Nothing changes when no button in the group has the wanted
    // caption.
    void choose(const char *group, bool yes) const
    {
        auto *g = w->findChild<QGroupBox *>(QLatin1String(group));
        QVERIFY2(g, group);
        for (QRadioButton *r : g->findChildren<QRadioButton *>())
            if (r->text() == (yes ? QStringLiteral("是") : QStringLiteral("否"))) r->setChecked(true);
    }
    // Returns whether the checked radio in the group is the 是 one; it gives false both for 否 and
    // when nothing is checked. Unlike choose, it does not first verify that the group exists.
    bool chosenYes(const char *group) const
    {
        auto *g = w->findChild<QGroupBox *>(QLatin1String(group));
        for (QRadioButton *r : g->findChildren<QRadioButton *>())
            if (r->isChecked()) return r->text() == QStringLiteral("是");
        return false;
    }
};

} // namespace

// Every window slot builds its own OptionsFixture, so each test starts from a new database and an
// empty session. Each _data slot supplies the rows for the slot of the same name.
class TestFrconfig : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests and registers the admin functions, so runFunction can find menu
    // entries such as M14.
    void initTestCase() { registerAdminFunctions(); }

    // --- rules without widgets ---

    void numberFormats_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("readBack");
        // A stored format is '0', then ',' when thousands are on, then a point and one '0' for
        // each decimal. With no decimals the point still remains, as in '0.'.
        QTest::newRow("no decimals") << "0" << false << "0." << 0;
        QTest::newRow("two decimals") << "2" << false << "0.00" << 2;
        QTest::newRow("two with thousands") << "2" << true << "0,.00" << 2;
        QTest::newRow("three with thousands") << "3" << true << "0,.000" << 3;
        QTest::newRow("no decimals with thousands") << "0" << true << "0,." << 0;
        QTest::newRow("five") << "5" << false << "0.00000" << 5;
        QTest::newRow("six") << "6" << false << "0.000000" << 6;
        // Decimals above six are capped at six, so a typed 8 is stored as six zeros and reads back
        // as 6.
        QTest::newRow("eight stores six") << "8" << false << "0.000000" << 6;
        QTest::newRow("eight with thousands stores six") << "8" << true << "0,.000000" << 6;
        // Blanks around the digits are trimmed before conversion, so ' 1 ' gives one decimal.
        QTest::newRow("blanks round the digits") << " 1 " << false << "0.0" << 1;
    }
    // Round-trips each row: builds the format from the typed decimals and thousands flag, then
    // reads it back, expecting the capped decimals and the same flag.
    void numberFormats()
    {
        QFETCH(QString, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, format);
        QFETCH(int, readBack);
        QCOMPARE(options::buildNumberFormat(decimals, thousands), format);
        const options::NumberSetting back = options::readNumberFormat(format);
        QCOMPARE(back.decimals, readBack);
        QCOMPARE(back.thousands, thousands);
    }

    // A lone blank trims to nothing and is refused too. buildNumberFormat does not default empty
    // input itself; empty boxes are refilled earlier, by refillEmpty.
    void decimalsThatAreNoWholeNumber_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::newRow("a point") << "2.5";
        QTest::newRow("only a point") << ".";
        QTest::newRow("blank") << " ";
    }
    void decimalsThatAreNoWholeNumber()
    {
        QFETCH(QString, decimals);
        // The refusal is a thrown ConversionError, not a returned flag. The window tests rely on
        // it leaving dataOkClick before anything is written.
        QVERIFY_THROWS_EXCEPTION(ConversionError, options::buildNumberFormat(decimals, false));
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("yearBox");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("yyyy") << "yyyy" << "yyyy-mm-dd" << "yyyy";
        QTest::newRow("yy") << "yy" << "yy-mm-dd" << "yy";
        // Upper case is kept in the stored format, but yearPartFor reads it back in lower case.
        QTest::newRow("upper case kept") << "YYYY" << "YYYY-mm-dd" << "yyyy";
        QTest::newRow("blanks trimmed") << " yy " << "yy-mm-dd" << "yy";
        // Anything that is not yy or yyyy after trimming falls back to yyyy-mm-dd: an empty box, a
        // single y, or extra points.
        QTest::newRow("empty is the default") << "" << "yyyy-mm-dd" << "yyyy";
        QTest::newRow("one y is the default") << "y" << "yyyy-mm-dd" << "yyyy";
        QTest::newRow("points are the default") << "yy.." << "yyyy-mm-dd" << "yyyy";
    }
    // The stored format joins the year, month and day parts with '-', so 'yy', 'mm' and 'dd' give
    // 'yy-mm-dd'. yearPartFor, given that separator, then has to recover the year box text.
    void dateFormats()
    {
        QFETCH(QString, yearBox);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        QCOMPARE(options::dateFormatFor(yearBox, QStringLiteral("mm"), QStringLiteral("dd")), stored);
        QCOMPARE(options::yearPartFor(QStringLiteral("-"), stored), readBack);
    }

    void dateFormatReadBack_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("yearBox");
        QTest::newRow("four-digit year") << "-" << "yyyy-mm-dd" << "yyyy";
        QTest::newRow("two-digit year") << "-" << "yy-mm-dd" << "yy";
        // With a '.' separator the year part is not recognised and the box stays empty, even
        // though the format begins with yyyy.
        QTest::newRow("another separator leaves the box empty") << "." << "yyyy.mm.dd" << "";
    }
    void dateFormatReadBack()
    {
        QFETCH(QString, separator);
        QFETCH(QString, format);
        QFETCH(QString, yearBox);
        QCOMPARE(options::yearPartFor(separator, format), yearBox);
    }

    void editMasks_data()
    {
        QTest::addColumn<QString>("yearBox");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("readBack");
        // A mask joins the year, month and day zeros with '/' and ends in ';1;', so '0000', '00'
        // and '00' give '0000/00/00;1;'.
        QTest::newRow("four digits") << "0000" << "0000/00/00;1;" << "0000";
        QTest::newRow("two digits") << "00" << "00/00/00;1;" << "00";
        QTest::newRow("blanks trimmed") << " 0000 " << "0000/00/00;1;" << "0000";
        // Only two or four year digits make a mask. Anything else stores an empty mask, and an
        // empty mask reads back as the two-digit '00'.
        QTest::newRow("three digits: no mask") << "000" << "" << "00";
        QTest::newRow("empty: no mask") << "" << "" << "00";
    }
    void editMasks()
    {
        QFETCH(QString, yearBox);
        QFETCH(QString, mask);
        QFETCH(QString, readBack);
        QCOMPARE(options::editMaskFor(yearBox, QStringLiteral("00"), QStringLiteral("00")), mask);
        QCOMPARE(options::editYearFor(mask), readBack);
    }

    // Empties every box, then expects refillEmpty to restore the defaults: 12 integer digits for
    // amounts and 10 for the others; two decimals except 0 for quantity; and ratio '0.0', which
    // build turns into a djbl of 0.
    void refilledBoxes()
    {
        options::DataSettingsBoxes b;
        b.amountDigits = b.priceDigits = b.qtyDigits = b.weightDigits = QString();
        b.amountDecimals = b.priceDecimals = b.qtyDecimals = b.weightDecimals = b.volumeDecimals = QString();
        b.ratio = QString();
        options::refillEmpty(b);
        QCOMPARE(QStringList({b.amountDigits, b.priceDigits, b.qtyDigits, b.weightDigits}),
                 QStringList({"12", "10", "10", "10"}));
        QCOMPARE(QStringList({b.amountDecimals, b.priceDecimals, b.qtyDecimals, b.weightDecimals, b.volumeDecimals}),
                 QStringList({"2", "2", "0", "2", "2"}));
        QCOMPARE(b.ratio, QStringLiteral("0.0"));
        QCOMPARE(options::build(b).djbl, 0.0);
    }

    void folders_data()
    {
        // QDir::separator is '/' on Unix and '\\' on Windows, so the character the rows expect to
        // be appended depends on the platform.
        const QString sep = QDir::separator();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("separator appended") << "/srv/sltrade/picture" << "/srv/sltrade/picture" + sep;
        // A trailing slash or backslash counts as a separator whatever the platform, so nothing is
        // appended to either.
        QTest::newRow("slash kept") << "/srv/sltrade/picture/" << "/srv/sltrade/picture/";
        QTest::newRow("backslash kept") << "d:\\sltrade\\picture\\" << "d:\\sltrade\\picture\\";
        QTest::newRow("trimmed first") << "  /srv/works  " << "/srv/works" + sep;
        // Empty and blank input store an empty string, not a lone separator.
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("blank stays empty") << "   " << "";
    }
    // storedFolder applied to its own result must return the same string, so saving a folder a
    // second time never doubles the separator.
    void folders()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(options::storedFolder(typed), stored);
        QCOMPARE(options::storedFolder(stored), stored);
    }

    // bmp, png, jpg and jpeg are accepted in any letter case. Any other file is refused with a
    // text built from its upper-cased extension, so 'logo.gif' gives 'GIF不是BMP图片'.
    void logoFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("bmp") << "/tmp/logo.bmp" << true << "";
        QTest::newRow("upper-case BMP") << "/tmp/LOGO.BMP" << true << "";
        QTest::newRow("png") << "/tmp/logo.png" << true << "";
        QTest::newRow("jpg") << "/tmp/logo.jpg" << true << "";
        QTest::newRow("jpeg") << "/tmp/logo.Jpeg" << true << "";
        QTest::newRow("gif") << "/tmp/logo.gif" << false << "GIF不是BMP图片";
        QTest::newRow("text") << "/tmp/logo.txt" << false << "TXT不是BMP图片";
    }
    // The refusal text is checked only for names that are refused.
    void logoFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, taken);
        QFETCH(QString, refusal);
        QCOMPARE(options::isLogoFileName(file), taken);
        if (!taken) QCOMPARE(options::logoRefusal(file), refusal);
    }

    // Text made only of separators or mask underscores, or nothing at all, counts as no date and
    // yields an invalid QVariant. blankDateStoresNoDate shows that such a box stores NULL.
    void dateBoxValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a date") << "2010-05-12" << QVariant(QDate(2010, 5, 12));
        QTest::newRow("only the separators: no date") << "    -  -  " << QVariant();
        QTest::newRow("mask blanks: no date") << "____-__-__" << QVariant();
        QTest::newRow("empty: no date") << "" << QVariant();
    }
    void dateBoxValues()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QCOMPARE(options::dateValue(text), value);
    }

    // A month of 13 or a rate with two points throws ConversionError instead of giving a null
    // value. rateText always shows two decimals, so 7.6 gives '7.60'.
    void wrongDateAndRate()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, options::dateValue(QStringLiteral("2010-13-40")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, options::rateValue(QStringLiteral("1.2.3")));
        QCOMPARE(options::rateText(7.6), QStringLiteral("7.60"));
    }

    // --- the window ---

    void windowAndTabs()
    {
        OptionsFixture fx;
        OpenOptions w;
        // The titles are checked in order because the Tfrconfig::Tab values double as tab indexes,
        // as the currentIndex check shows: OtherTab is the tenth title, index 9.
        QTabWidget *pc = w->tabs();
        QCOMPARE(pc->objectName(), QStringLiteral("PC1"));
        QStringList titles;
        for (int i = 0; i < pc->count(); ++i) titles << pc->tabText(i);
        QCOMPARE(titles, QStringList({"公司资料", "数据设置", "包装方式", "产品类别", "国家地区", "货币种类", "运费设置",
                                      "订单注意内容", "定单注意内容", "其它设置", "货柜规格", "箱唛设置"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("系统选项"));
        // The window stays on top and offers no maximize button.
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Opens on "其它设置", and the window fits a 1280 x 800 screen.
        QCOMPARE(pc->currentIndex(), int(Tfrconfig::OtherTab));
        // The width is fixed at 723. The minimum size hint must fit within 723 by 740, and the
        // failure message prints the actual hint, so a layout change that overshoots shows by how
        // much.
        QCOMPARE(w->width(), 723);
        QVERIFY2(w->minimumSizeHint().width() <= 723, qPrintable(QString::number(w->minimumSizeHint().width())));
        QVERIFY2(w->minimumSizeHint().height() <= 740, qPrintable(QString::number(w->minimumSizeHint().height())));
    }

    void menuEntryOpensAndClosesTheWindow()
    {
        OptionsFixture fx;
        // The widget passed to runFunction as parent. It is expected to be disabled while the
        // options window is open and enabled again after the window closes.
        QWidget main;
        main.show();
        // Opened before the menu entry runs, to show that closing the window also closes a list
        // dataset that was already open.
        frdm->AQpackage->open();
        // runFunction returns true once M14 is found and run. It does not return the window, so
        // the window is looked for among the visible top-level widgets.
        QVERIFY(runFunction(QStringLiteral("M14"), &main));
        QVERIFY(!main.isEnabled());
        Tfrconfig *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<Tfrconfig *>(t); c && c->isVisible()) w = c;
        QVERIFY(w);
        // The guard turns null once the self-deleting window is destroyed.
        QPointer<Tfrconfig> guard(w);
        // Showing the currency tab is expected to open its dataset on demand.
        w->showTab(Tfrconfig::CurrencyTab);
        QVERIFY(frdm->AQhbzl->active());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QVERIFY(main.isEnabled());
        // The config dataset and every list dataset must be inactive once the window is gone.
        for (Dataset *d : {frdm->Atconfig, frdm->AQpackage, frdm->AQptype, frdm->AQhbzl, frdm->AQcountry, frdm->AQpcyh})
            QVERIFY2(!d->active(), qPrintable(d->name()));
        // The company row stays open for the whole run.
        QVERIFY(frdm->ATcompany->active());
    }

    // --- 数据设置 ---

    void dataSettingsSaved_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("radio"); // a 是 chosen, or empty
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        // Each row changes one box and, when it names a group, picks 是 there. For example, amount
        // decimals of 3 with thousands store '0,.000'.
        QTest::newRow("amount 3 with thousands")
            << "Edit4" << "3" << "RadioGroupAmount" << "amountformat" << "0,.000";
        QTest::newRow("price 4 with thousands") << "Edit5" << "4" << "RadioGroupPrice" << "priceformat" << "0,.0000";
        QTest::newRow("quantity 0") << "Edit6" << "0" << "" << "qtyformat" << "0.";
        QTest::newRow("weight 3") << "Edit14" << "3" << "" << "weightformat" << "0.000";
        // Edit16 is the volume box, whose format goes to the qtypformat column; nine decimals are
        // capped at six.
        QTest::newRow("volume 9 stores six") << "Edit16" << "9" << "" << "qtypformat" << "0.000000";
        // An emptied amount box is refilled with 2 decimals before saving, so '0.00' is stored.
        QTest::newRow("empty amount refilled") << "Edit4" << "" << "" << "amountformat" << "0.00";
        QTest::newRow("year yyyy") << "Edit7" << "yyyy" << "" << "dateformat" << "yyyy-mm-dd";
        QTest::newRow("year empty") << "Edit7" << "" << "" << "dateformat" << "yyyy-mm-dd";
        QTest::newRow("year yy") << "Edit7" << "yy" << "" << "dateformat" << "yy-mm-dd";
        QTest::newRow("edit mask 0000") << "Edit10" << "0000" << "" << "dateeditmask" << "0000/00/00;1;";
        QTest::newRow("edit mask 00") << "Edit10" << "00" << "" << "dateeditmask" << "00/00/00;1;";
        QTest::newRow("prefix trimmed") << "Edit15" << " TY- " << "" << "prechar" << "TY-";
        // The ratio is trimmed and stored as a number, so it is compared as a double.
        QTest::newRow("ratio") << "Edit18" << " 1.25 " << "" << "djbl" << "1.25";
        // bcszbj is stored as 'T' when 是 is picked in the barcode group, and as 'F' otherwise.
        QTest::newRow("barcode from the code") << "Edit15" << "SL-" << "RadioGroupBarcode" << "bcszbj" << "T";
        QTest::newRow("barcode typed") << "Edit15" << "SL-" << "" << "bcszbj" << "F";
    }
    // Saves one changed box with OK, then checks that the column holds the expected value, that no
    // message appeared, that the date separator stays '-' and that the weight format is unchanged
    // unless the weight box was the one typed. It then reopens the tab to see what is shown.
    void dataSettingsSaved()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, radio);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        OptionsFixture fx;
        // Read before the window opens, so it can show that saving other boxes leaves weightformat
        // alone.
        const QString weightBefore = fx.config(QStringLiteral("weightformat")).toString();
        {
            // The inner block ends the first window before the database is read and the tab is
            // reopened.
            OpenOptions w(Tfrconfig::DataTab);
            w.type(qPrintable(box), text);
            if (!radio.isEmpty()) w.choose(qPrintable(radio), true);
            w.click("ButtonDataOk");
            QVERIFY(w.closed()); // closed
        }
        QCOMPARE(fx.msgs.texts(), QStringList());
        const QVariant v = fx.config(column);
        if (column == QLatin1String("djbl")) QCOMPARE(v.toDouble(), stored.toDouble());
        else QCOMPARE(v.toString(), stored);
        // The separator is not edited here and has to stay '-' whatever else was saved.
        QCOMPARE(fx.config(QStringLiteral("dateseparator")).toString(), QStringLiteral("-"));
        if (column != QLatin1String("weightformat"))
            QCOMPARE(fx.config(QStringLiteral("weightformat")).toString(), weightBefore);

        // Reopened, the tab shows what was saved.
        OpenOptions again(Tfrconfig::DataTab);
        // Where the read-back differs from the typed text, the reopened tab shows the read-back:
        // volume 9 shows 6, because six decimals were stored, and an empty year shows yyyy. Other
        // empty boxes are skipped, since they show their refilled values.
        if (box == QLatin1String("Edit16")) QCOMPARE(again.edit("Edit16")->text(), QStringLiteral("6"));
        else if (box == QLatin1String("Edit7") && text.isEmpty()) QCOMPARE(again.edit("Edit7")->text(), QStringLiteral("yyyy"));
        else if (box == QLatin1String("Edit15") || box == QLatin1String("Edit18") || text.isEmpty()) {
        } else QCOMPARE(again.edit(qPrintable(box))->text(), text);
        if (!radio.isEmpty()) QVERIFY(again.chosenYes(qPrintable(radio)));
        // The prefix shows trimmed, and the ratio shows three decimals, so 1.25 becomes '1.250'.
        if (box == QLatin1String("Edit15")) QCOMPARE(again.edit("Edit15")->text(), text.trimmed());
        if (box == QLatin1String("Edit18")) QCOMPARE(again.edit("Edit18")->text(), QStringLiteral("1.250"));
    }

    void dataSettingsKeys_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Typed keys go through the boxes' filtering. The decimals and integer boxes drop letters,
        // so '3a.1' shows '3.1'. The year box keeps only y, Y and the point, so 'YymY.d' shows
        // 'YyY.'.
        QTest::newRow("decimals take digits and the point") << "Edit4" << "3a.1" << "3.1";
        QTest::newRow("integer digits likewise") << "Edit1" << "1x2" << "12";
        QTest::newRow("year part takes only y and the point") << "Edit7" << "YymY.d" << "YyY.";
        QTest::newRow("prefix takes anything") << "Edit15" << "TY-1" << "TY-1";
        QTest::newRow("edit year takes digits") << "Edit10" << "0a0" << "00";
    }
    // keyClicks sends real key events, unlike OpenOptions::type, so each box's key filtering
    // applies.
    void dataSettingsKeys()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OptionsFixture fx;
        OpenOptions w(Tfrconfig::DataTab);
        QLineEdit *e = w.edit(qPrintable(box));
        // Cleared first, because the box opens holding the stored value.
        e->clear();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
    }

    void dataSettingsEnterOrder()
    {
        OptionsFixture fx;
        OpenOptions w(Tfrconfig::DataTab);
        // The window must be the active one for key clicks to move focus as
        // QApplication::focusWidget reports it.
        w->activateWindow();
        QApplication::setActiveWindow(w.w);
        // Return moves through the boxes in this fixed order, which is not the numeric order of
        // their names, and goes from the last box to the OK button.
        const QStringList order{"Edit1", "Edit4", "Edit3", "Edit6", "Edit2", "Edit5", "Edit13", "Edit14",
                                "Edit16", "Edit15", "Edit7", "Edit10"};
        QLineEdit *first = w.edit("Edit1");
        first->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Sends one Return for each entry in order: the first press leaves Edit1 and the last
        // lands on ButtonDataOk, so visited ends one entry longer than order.
        for (int i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order + QStringList{"ButtonDataOk"});
        // Up goes back.
        w.edit("Edit6")->setFocus();
        // Up steps back one place in the same order, so from Edit6 it goes to Edit3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit3"));
    }

    void dataSettingsRefusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("ratio no number") << "Edit18" << "1.2.3";
        QTest::newRow("decimals with a point") << "Edit4" << "2.5";
    }
    // A bad ratio or decimals box throws ConversionError out of dataOkClick before anything is
    // written. The price change typed first is not stored, the window stays open and the config
    // dataset is left inactive.
    void dataSettingsRefusedBeforeWriting()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        OptionsFixture fx;
        OpenOptions w(Tfrconfig::DataTab);
        w.type("Edit5", QStringLiteral("4")); // would change the price format
        w.type(qPrintable(box), text);
        // Called directly so the test can catch the exception; a button click would raise it
        // inside Qt's signal dispatch.
        QVERIFY_THROWS_EXCEPTION(ConversionError, w->dataOkClick());
        // '0.00' is the price format the new database starts with.
        QCOMPARE(fx.config(QStringLiteral("priceformat")).toString(), QStringLiteral("0.00"));
        QVERIFY(w.w && w->isVisible());
        QVERIFY(!frdm->Atconfig->active());
    }

    // Cancel closes and frees the window without writing anything, so the amount format stays at
    // its starting '0.00'.
    void cancelLeavesTheSettings()
    {
        OptionsFixture fx;
        OpenOptions w(Tfrconfig::DataTab);
        w.type("Edit4", QStringLiteral("4"));
        w.click("ButtonDataCancel");
        QVERIFY(w.closed());
        QCOMPARE(fx.config(QStringLiteral("amountformat")).toString(), QStringLiteral("0.00"));
    }

    // A product row is opened in a dataset before the settings change, so the test can show that
    // saving re-formats the fields of a dataset that is already open.
    void savedFormatsShowAtOnce()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into product (intno, gsbh, dj, sptj) values "
                                          "('0000000001', 'SL-000001', 1234567.5, 0.1234)"));
        Dataset *kcsp = frdm->Aqkcsp;
        kcsp->setSql(QStringLiteral("SELECT * from product"));
        kcsp->open();
        QCOMPARE(kcsp->displayText(QStringLiteral("dj")), QStringLiteral("1234567.50"));
        // Set to 'F' first, so a 'T' afterwards can only come from the save.
        session().barcodeflag = QStringLiteral("F");
        {
            OpenOptions w(Tfrconfig::DataTab);
            // Sets price decimals to 3 with thousands, volume decimals to 3, a two-digit year and
            // the barcode from the code, all saved with one OK.
            w.type("Edit5", QStringLiteral("3"));
            w.choose("RadioGroupPrice", true);
            w.type("Edit16", QStringLiteral("3"));
            w.type("Edit7", QStringLiteral("yy"));
            w.choose("RadioGroupBarcode", true);
            w.click("ButtonDataOk");
        }
        // The open dataset shows the new formats without being opened again.
        QVERIFY(kcsp->active());
        // 1234567.5 with three decimals and thousands gives '1,234,567.500', and 0.1234 with three
        // volume decimals gives '0.123'.
        QCOMPARE(kcsp->displayText(QStringLiteral("dj")), QStringLiteral("1,234,567.500"));
        QCOMPARE(kcsp->displayText(QStringLiteral("sptj")), QStringLiteral("0.123"));
        // The process-wide date format now has a two-digit year; the fixture's destructor restores
        // it.
        QCOMPARE(dateToText(QDate(2010, 5, 12)), QStringLiteral("10-05-12"));
        // The save updates the session's barcode flag as well as the config row.
        QCOMPARE(session().barcodeflag, QStringLiteral("T"));
        kcsp->close();
    }

    // --- the list tabs ---

    void listTabsAddSaveAndChange_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("boxes");  // object names
        QTest::addColumn<QStringList>("texts");  // typed into them
        QTest::addColumn<QString>("check");      // a query of the saved row
        QTest::addColumn<QString>("expected");   // its first value joined with "|"
        // Each row types its texts into the boxes in order. The check query's first row, joined
        // with '|', must equal expected.
        QTest::newRow("packaging style") << int(Tfrconfig::PackageTab) << QStringList{"Edit17", "Edit19"}
                                         << QStringList{"彩盒", "COLOR BOX"}
                                         << "SELECT name, name1 from package" << "彩盒|COLOR BOX";
        QTest::newRow("category") << int(Tfrconfig::CategoryTab) << QStringList{"Edit24", "Edit22", "Edit23"}
                                  << QStringList{"01", "电动玩具", "ELECTRIC"}
                                  << "SELECT id, name, name1 from ptype" << "01|电动玩具|ELECTRIC";
        QTest::newRow("country") << int(Tfrconfig::CountryTab)
                                 << QStringList{"Edit26", "Edit27", "Edit28", "Edit29", "Edit30", "Edit31"}
                                 << QStringList{"840", "美国", "常用", "502", "USA", "NAFTA"}
                                 << "SELECT bh, name, cybj, hgbh, nameen, zzbj from country"
                                 << "840|美国|常用|502|USA|NAFTA";
        // The currency and freight checks end with opname, which the save fills with the logged-in
        // operator's name, not from any box.
        QTest::newRow("currency") << int(Tfrconfig::CurrencyTab) << QStringList{"eallname", "Ename", "Ehbfh", "Ehbhl"}
                                  << QStringList{"美元", "USD", "$", "6.83"}
                                  << "SELECT allname, name, hbfh, hbhl, opname from hbzl"
                                  << "美元|USD|$|6.83|王经理";
        QTest::newRow("freight") << int(Tfrconfig::FreightTab) << QStringList{"Edestport", "Ehjtype", "Epcyh"}
                                 << QStringList{"汉堡", "40HQ", "2500"}
                                 << "SELECT destport, hjtype, pcyh, opname from pcyh" << "汉堡|40HQ|2500|王经理";
    }
    void listTabsAddSaveAndChange()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, texts);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        OptionsFixture fx;
        OpenOptions w{Tfrconfig::Tab(tab)};
        OptionListTab *t = w->listTab(Tfrconfig::Tab(tab));
        QVERIFY(t);
        QVERIFY(t->dataset()->active());
        // The table name is taken as the fourth space-separated word of the dataset's SQL, so that
        // SQL must read like 'SELECT * from package'.
        const QString table = t->dataset()->sqlText().section(' ', 3, 3);

        // Nothing to change in an empty table before "添加".
        w.click("ButtonSave", t);
        QCOMPARE(fx.msgs.texts(), QStringList{"请先按添加!"});
        fx.msgs.clear();

        // Add sets the session's addflag to 'T'. The save then inserts the row, sets addflag back
        // to 'F' and puts the new intno into editintno.
        w.click("ButtonAdd", t);
        QCOMPARE(session().addflag, QStringLiteral("T"));
        for (int i = 0; i < boxes.size(); ++i) w.type(qPrintable(boxes[i]), texts[i]);
        w.click("ButtonSave", t);
        QCOMPARE(fx.msgs.texts(), QStringList());
        QCOMPARE(session().addflag, QStringLiteral("F"));
        // The first row of an empty table gets intno '0000000001': ten digits with leading zeros.
        QCOMPARE(session().editintno, QStringLiteral("0000000001"));
        QCOMPARE(fx.column(QStringLiteral("SELECT intno from %1").arg(table)), QStringList{"0000000001"});
        // rows.value(0) gives an empty row when nothing was saved, so the join then fails the
        // comparison instead of crashing.
        const auto row = frdm->ADOCon->query(check).rows.value(0);
        QStringList values;
        for (const QVariant &v : row) values << v.toString();
        QCOMPARE(values.join('|'), expected);
        // The grid lists the new row without the tab being reopened.
        QCOMPARE(t->grid()->model()->rowCount(), 1);

        // A second "保存" changes the row just added.
        w.type(qPrintable(boxes[1]), texts[1] + QStringLiteral("2"));
        w.click("ButtonSave", t);
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from %1").arg(table)), 1);
        QCOMPARE(fx.column(check).value(0), texts[0]);
        QCOMPARE(frdm->ADOCon->query(check).rows.value(0).value(1).toString(), texts[1] + QStringLiteral("2"));
    }

    void currencyAndFreightDefaults_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("boxes"); // rate, date, 修改人
        QTest::addColumn<QString>("table");
        QTest::newRow("currency") << int(Tfrconfig::CurrencyTab) << QStringList{"Ehbhl", "MaskEdit1", "Eopname"}
                                  << "hbzl";
        QTest::newRow("freight") << int(Tfrconfig::FreightTab) << QStringList{"Epcyh", "MaskEdit2", "Eopname1"}
                                 << "pcyh";
    }
    // On an empty table the boxes already show what Add will use: rate 0, today's date and the
    // operator's name. Saving them adds a row whose xgdate is today and whose opname is that
    // operator.
    void currencyAndFreightDefaults()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, boxes);
        QFETCH(QString, table);
        OptionsFixture fx;
        OpenOptions w{Tfrconfig::Tab(tab)};
        // Built with options::dateBoxText, the form in which the date box is expected to show a
        // date.
        const QString today = options::dateBoxText(QDate::currentDate());
        // The empty table shows what "添加" proposes.
        QCOMPARE(w.edit(qPrintable(boxes[0]))->text(), QStringLiteral("0"));
        QCOMPARE(w.edit(qPrintable(boxes[1]))->text(), today);
        QCOMPARE(w.edit(qPrintable(boxes[2]))->text(), QStringLiteral("王经理"));
        OptionListTab *t = w->listTab(Tfrconfig::Tab(tab));
        w.click("ButtonAdd", t);
        w.click("ButtonSave", t);
        QCOMPARE(fx.column(QStringLiteral("SELECT intno from %1").arg(table)), QStringList{"0000000001"});
        // xgdate is read back as text and parsed. Only its date part is compared, so the stored
        // time may be anything.
        const QDateTime stored = parseStorageDateTime(
            fx.column(QStringLiteral("SELECT xgdate from %1").arg(table)).value(0));
        QCOMPARE(stored.date(), QDate::currentDate());
        QCOMPARE(fx.column(QStringLiteral("SELECT opname from %1").arg(table)), QStringList{"王经理"});
    }

    // With two currencies present, the new one gets the next intno, '0000000003'. The tab ends on
    // it: it is the dataset's last record, and the grid's current row is index 2.
    void newCurrencyIsTheLastRow()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into hbzl (intno, allname, name, hbhl) values "
                                          "('0000000001', '港币', 'HKD', 0.88), ('0000000002', '欧元', 'EUR', 9.5)"));
        OpenOptions w(Tfrconfig::CurrencyTab);
        OptionListTab *t = w->listTab(Tfrconfig::CurrencyTab);
        QCOMPARE(w.edit("Ehbhl")->text(), QStringLiteral("0.88")); // the first row, 2 decimals
        w.click("ButtonAdd", t);
        w.type("eallname", QStringLiteral("美元"));
        w.type("Ehbhl", QStringLiteral("6.8"));
        w.click("ButtonSave", t);
        QCOMPARE(session().editintno, QStringLiteral("0000000003"));
        QCOMPARE(t->dataset()->recNo(), t->dataset()->recordCount() - 1);
        QCOMPARE(t->dataset()->asString(QStringLiteral("allname")), QStringLiteral("美元"));
        QCOMPARE(t->grid()->currentIndex().row(), 2);
    }

    // Save without Add updates the row whose intno is in session().editintno, the row the boxes
    // show, even after the dataset's own cursor has moved to another row.
    void saveWithoutAddChangesTheRowShown()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into country (intno, bh, name) values "
                                          "('0000000001', '156', '中国'), ('0000000002', '392', '日本'), "
                                          "('0000000003', '840', '美国')"));
        OpenOptions w(Tfrconfig::CountryTab);
        OptionListTab *t = w->listTab(Tfrconfig::CountryTab);
        QCOMPARE(w.edit("Edit27")->text(), QStringLiteral("中国"));
        // Next moves to the second row and records its intno as the row being edited.
        w.click("ButtonNext", t);
        QCOMPARE(session().editintno, QStringLiteral("0000000002"));
        QCOMPARE(w.edit("Edit27")->text(), QStringLiteral("日本"));
        // The grid's current row moves elsewhere; the row shown is changed.
        t->dataset()->last();
        w.type("Edit30", QStringLiteral("JAPAN"));
        w.click("ButtonSave", t);
        QCOMPARE(fx.column(QStringLiteral("SELECT nameen from country where intno='0000000002'")),
                 QStringList{"JAPAN"});
        // Exactly one row got the English name, so the save neither touched the last row nor added
        // a new one.
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from country where nameen='JAPAN'")), 1);
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from country")), 3);
        // The grid still shows the whole table, on its last row.
        QCOMPARE(t->dataset()->recordCount(), 3);
        // The dataset still holds all three rows and stays on the last one, index 2.
        QCOMPARE(t->dataset()->recNo(), 2);
    }

    void movesAndClicks()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into package (intno, name, name1) values "
                                          "('0000000001', '彩盒', 'COLOR BOX'), ('0000000002', '吸塑', 'BLISTER')"));
        OpenOptions w(Tfrconfig::PackageTab);
        OptionListTab *t = w->listTab(Tfrconfig::PackageTab);
        QCOMPARE(w.edit("Edit17")->text(), QStringLiteral("彩盒"));
        // Add empties the boxes for a new row.
        w.click("ButtonAdd", t);
        QCOMPARE(w.edit("Edit17")->text(), QString());
        // A move shows an existing row again: no longer adding.
        w.click("ButtonNext", t);
        QCOMPARE(session().addflag, QStringLiteral("F"));
        QCOMPARE(w.edit("Edit19")->text(), QStringLiteral("BLISTER"));
        w.click("ButtonNext", t); // stays on the last row
        QCOMPARE(session().editintno, QStringLiteral("0000000002"));
        w.click("ButtonPrior", t);
        QCOMPARE(session().editintno, QStringLiteral("0000000001"));
        // Choosing grid row 1, counted from zero, shows the second package and makes it the edited
        // row.
        t->rowChosen(1);
        QCOMPARE(w.edit("Edit17")->text(), QStringLiteral("吸塑"));
        QCOMPARE(session().editintno, QStringLiteral("0000000002"));
    }

    void deleteAsksNothing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("second");    // the second row's text
        QTest::addColumn<QString>("afterLast"); // the box once the table is empty
        // When the last row is deleted, the packaging and country boxes are cleared, while the
        // currency and freight boxes keep that row's text.
        QTest::newRow("packaging: emptied") << int(Tfrconfig::PackageTab)
                                            << "insert into package (intno, name) values ('0000000001', '彩盒'), "
                                               "('0000000002', '吸塑')"
                                            << "Edit17" << "吸塑" << "";
        QTest::newRow("country: emptied") << int(Tfrconfig::CountryTab)
                                          << "insert into country (intno, name) values ('0000000001', '中国'), "
                                             "('0000000002', '日本')"
                                          << "Edit27" << "日本" << "";
        QTest::newRow("currency: left as it was") << int(Tfrconfig::CurrencyTab)
                                                  << "insert into hbzl (intno, allname) values ('0000000001', '港币'), "
                                                     "('0000000002', '欧元')"
                                                  << "eallname" << "欧元" << "欧元";
        QTest::newRow("freight: left as it was") << int(Tfrconfig::FreightTab)
                                                 << "insert into pcyh (intno, destport) values ('0000000001', '汉堡'), "
                                                    "('0000000002', '鹿特丹')"
                                                 << "Edestport" << "鹿特丹" << "鹿特丹";
    }
    // Delete removes the current row, the first one, without asking. The second row becomes
    // current, and its text shows. A delete on an empty table does nothing and shows no message.
    void deleteAsksNothing()
    {
        QFETCH(int, tab);
        QFETCH(QString, insert);
        QFETCH(QString, box);
        QFETCH(QString, second);
        QFETCH(QString, afterLast);
        OptionsFixture fx;
        frdm->ADOCon->exec(insert);
        OpenOptions w{Tfrconfig::Tab(tab)};
        OptionListTab *t = w->listTab(Tfrconfig::Tab(tab));
        w.click("ButtonDelete", t);
        QCOMPARE(fx.msgs.texts(), QStringList());
        QCOMPARE(t->dataset()->recordCount(), 1);
        QCOMPARE(session().editintno, QStringLiteral("0000000002"));
        QCOMPARE(w.edit(qPrintable(box))->text(), second);
        w.click("ButtonDelete", t);
        QVERIFY(t->dataset()->isEmpty());
        QCOMPARE(w.edit(qPrintable(box))->text(), afterLast);
        w.click("ButtonDelete", t); // nothing left: nothing happens
        QCOMPARE(fx.msgs.texts(), QStringList());
    }

    // An empty list is offered the rows a new office starts with; once the
    // list has rows the offer is gone.
    void starterRowsForAnEmptyList_data()
    {
        // For each list, the table, a box to check and the text that box shows once the starter
        // rows are added.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("first");
        QTest::newRow("packaging") << int(Tfrconfig::PackageTab) << "package" << "Edit17" << "彩盒";
        QTest::newRow("categories") << int(Tfrconfig::CategoryTab) << "ptype" << "Edit22" << "电动玩具";
        QTest::newRow("countries") << int(Tfrconfig::CountryTab) << "country" << "Edit27" << "美国";
        QTest::newRow("currencies") << int(Tfrconfig::CurrencyTab) << "hbzl" << "Ename" << "RMB";
        QTest::newRow("container types") << int(Tfrconfig::FreightTab) << "pcyh" << "Ehjtype" << "20'GP";
    }
    void starterRowsForAnEmptyList()
    {
        QFETCH(int, tab);
        QFETCH(QString, table);
        QFETCH(QString, box);
        QFETCH(QString, first);
        OptionsFixture fx;
        OpenOptions w{Tfrconfig::Tab(tab)};
        OptionListTab *t = w->listTab(Tfrconfig::Tab(tab));
        // On an empty table the offer is a visible button.
        QVERIFY(t->starterButton()->isVisible());
        w.click("ButtonStarter", t);
        const int added = fx.count(QStringLiteral("SELECT count(*) from %1").arg(table));
        // At least three rows are expected. The exact count is read from the table so the message
        // can be checked in the form '已添加N条常用数据,可按需要修改.'.
        QVERIFY(added >= 3);
        QCOMPARE(fx.msgs.last(), QStringLiteral("已添加%1条常用数据,可按需要修改.").arg(added));
        QCOMPARE(t->dataset()->recordCount(), added);
        // The first starter row is shown, for example 'RMB' in the currency's name box.
        QCOMPARE(w.edit(qPrintable(box))->text(), first);
        QVERIFY(!t->starterButton()->isVisible());
        // A list with rows is never filled again.
        t->starterClick();
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from %1").arg(table)), added);
        // Emptied again, it is offered again.
        for (int i = 0; i < added; ++i) w.click("ButtonDelete", t);
        QVERIFY(t->dataset()->isEmpty());
        QVERIFY(t->starterButton()->isVisible());
    }

    void categoryRules_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        // An empty answer list means no question is expected.
        const QList<MsgResult> none;
        // Adding refuses a number or Chinese name already in use, and also the number '..',
        // because the number doubles as a picture folder name. The first two messages end in a
        // blank that has to match.
        QTest::newRow("new category") << true << "09" << "球类" << none << QStringList() << true;
        QTest::newRow("new: number taken") << true << "02" << "球类" << none
                                           << QStringList{"该编号已存在,请重新录入！ "} << false;
        QTest::newRow("new: name taken") << true << "09" << "毛绒玩具" << none
                                         << QStringList{"该类别中文名称已存在,请重新录入！ "} << false;
        QTest::newRow("new: number names no folder") << true << ".." << "球类" << none
                                                     << QStringList{"类别编号中不能含有“..”，类别编号也用作图片文件夹名。"}
                                                     << false;
        // Changing the first category to the second one's number asks first: OK saves it anyway,
        // leaving two rows numbered 02, and Cancel keeps 01.
        QTest::newRow("changed: another's number, OK") << false << "02" << "电动玩具"
                                                       << QList<MsgResult>{MsgResult::Ok}
                                                       << QStringList{"该编号已存在,是否要保存这次修改?"} << true;
        QTest::newRow("changed: another's number, Cancel") << false << "02" << "电动玩具"
                                                           << QList<MsgResult>{MsgResult::Cancel}
                                                           << QStringList{"该编号已存在,是否要保存这次修改?"} << false;
        // Renaming while keeping the row's own number asks nothing.
        QTest::newRow("changed: own number asks nothing") << false << "01" << "遥控玩具" << none << QStringList()
                                                          << true;
    }
    void categoryRules()
    {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into ptype (intno, id, name, name1) values "
                                          "('0000000001', '01', '电动玩具', 'ELECTRIC'), "
                                          "('0000000002', '02', '毛绒玩具', 'PLUSH')"));
        // Answers are queued before the window opens; unusedAnswers then shows that each one was
        // consumed by a question.
        for (MsgResult r : answers) fx.msgs.answer(r);
        const QString named = QStringLiteral("SELECT count(*) from ptype where name='%1'").arg(name);
        const int namedBefore = fx.count(named);
        OpenOptions w(Tfrconfig::CategoryTab);
        OptionListTab *t = w->listTab(Tfrconfig::CategoryTab);
        // Without Add, the save changes the first category, the one shown when the tab opens.
        if (adding) w.click("ButtonAdd", t);
        w.type("Edit24", id);
        w.type("Edit22", name);
        w.click("ButtonSave", t);
        QCOMPARE(fx.msgs.texts(), messages);
        QCOMPARE(fx.msgs.unusedAnswers(), 0);
        const int rows = fx.count(QStringLiteral("SELECT count(*) from ptype"));
        // Adding gives one more row, and one more row with that name, only when saved. Changing
        // keeps two rows, and the first row holds the typed number only when saved.
        if (adding) {
            QCOMPARE(rows, saved ? 3 : 2);
            QCOMPARE(fx.count(named), namedBefore + (saved ? 1 : 0));
        } else {
            QCOMPARE(rows, 2);
            QCOMPARE(fx.column(QStringLiteral("SELECT id from ptype where intno='0000000001'")),
                     QStringList{saved ? id : QStringLiteral("01")});
        }
    }

    // Deleting a category also deletes the subtype rows whose intno points at it. Category
    // 0000000001 takes sub-category 0101 with it, and the other pair stays.
    void categoryGoesWithItsSubCategories()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into ptype (intno, id, name) values ('0000000001', '01', '电动玩具'), "
                                          "('0000000002', '02', '毛绒玩具')"));
        frdm->ADOCon->exec(QStringLiteral("insert into subtype (intno1, intno, id, name) values "
                                          "('0000000001', '0000000001', '0101', '遥控车'), "
                                          "('0000000002', '0000000002', '0201', '熊')"));
        OpenOptions w(Tfrconfig::CategoryTab);
        w.click("ButtonDelete", w->listTab(Tfrconfig::CategoryTab));
        QCOMPARE(fx.column(QStringLiteral("SELECT intno from ptype")), QStringList{"0000000002"});
        QCOMPARE(fx.column(QStringLiteral("SELECT intno1 from subtype")), QStringList{"0000000002"});
        QCOMPARE(w.edit("Edit22")->text(), QStringLiteral("毛绒玩具"));
    }

    void rateOrDateThatIsNoValue_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("rate") << "Ehbhl" << "1.2.3";
        QTest::newRow("date") << "MaskEdit1" << "2010-13-45";
    }
    // A bad rate or date throws ConversionError from saveClick before any row is inserted, and the
    // dataset returns to Browse. Once the boxes are corrected, the same save adds the row. On an
    // empty table a save that is not adding only warns, so this shows the add was kept.
    void rateOrDateThatIsNoValue()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        OptionsFixture fx;
        OpenOptions w(Tfrconfig::CurrencyTab);
        OptionListTab *t = w->listTab(Tfrconfig::CurrencyTab);
        w.click("ButtonAdd", t);
        w.type("eallname", QStringLiteral("美元"));
        w.type(qPrintable(box), text);
        // Called directly so the exception reaches the test.
        QVERIFY_THROWS_EXCEPTION(ConversionError, t->saveClick());
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from hbzl")), 0);
        QCOMPARE(t->dataset()->state(), Dataset::State::Browse);
        // Corrected, the same "保存" adds the row.
        w.type("Ehbhl", QStringLiteral("6.8"));
        w.type("MaskEdit1", QStringLiteral("2010-05-12"));
        t->saveClick();
        QCOMPARE(fx.count(QStringLiteral("SELECT count(*) from hbzl")), 1);
    }

    void blankDateStoresNoDate()
    {
        OptionsFixture fx;
        frdm->ADOCon->exec(QStringLiteral("insert into pcyh (intno, destport, pcyh) values ('0000000001', '汉堡', 2500)"));
        OpenOptions w(Tfrconfig::FreightTab);
        // The stored freight of 2500 shows with two decimals.
        QCOMPARE(w.edit("Epcyh")->text(), QStringLiteral("2500.00"));
        // The row has no date, so the date box holds text that reads as no date.
        QVERIFY(options::dateValue(w.edit("MaskEdit2")->text()).isNull());
        w.type("Ehjtype", QStringLiteral("20GP"));
        w.click("ButtonSave", w->listTab(Tfrconfig::FreightTab));
        QCOMPARE(fx.column(QStringLiteral("SELECT hjtype from pcyh")), QStringList{"20GP"});
        // Saving with that box leaves xgdate NULL instead of filling in a date.
        QVERIFY(frdm->ADOCon->scalar(QStringLiteral("SELECT xgdate from pcyh")).isNull());
    }

    // --- 公司资料 ---

    void companyDataWithLogo_data()
    {
        // Each row names the format the test picture is saved in; its lower-cased form becomes the
        // file's extension.
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG") << "PNG";
        QTest::newRow("JPEG") << "JPG";
        QTest::newRow("BMP") << "BMP";
    }
    void companyDataWithLogo()
    {
        QFETCH(QString, format);
        OptionsFixture fx;
        // The folder path and the file name are joined with no separator in between, so path() has
        // to end with one.
        const QString file = fx.folder.path() + QStringLiteral("logo.") + format.toLower();
        // A 60 by 30 picture is saved in the row's format, and its file bytes are kept, so the
        // test can check that the logo is stored byte for byte.
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(file, qPrintable(format)));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();

        OpenOptions w(Tfrconfig::CompanyTab);
        w.type("DBEdit1", QStringLiteral("晟澜玩具贸易有限公司"));
        w.type("DBEdit2", QStringLiteral("SHENGLAN TOYS TRADING CO., LTD."));
        w.type("DBEdit9", QStringLiteral("515800"));
        // Queues the file name that the next file dialog will return.
        fx.msgs.answerFile(file);
        w.click("ButtonImportPicture");
        QCOMPARE(fx.msgs.texts(), QStringList());
        // The label shows the picture straight after the import.
        QVERIFY(!w->findChild<QLabel *>(QStringLiteral("DBImage1"))->pixmap().isNull());
        // Imported only: stored with "确定".
        QVERIFY(frdm->ADOCon->scalar(QStringLiteral("SELECT pic from company")).isNull());
        w.click("ButtonCompanyOk");
        QVERIFY(w.closed());
        const auto row = frdm->ADOCon->query(QStringLiteral("SELECT name, name1, postcode, pic from company")).rows.value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("晟澜玩具贸易有限公司"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("SHENGLAN TOYS TRADING CO., LTD."));
        QCOMPARE(row.value(2).toString(), QStringLiteral("515800"));
        // The stored bytes equal the file's bytes exactly and still decode to 60 by 30.
        QCOMPARE(row.value(3).toByteArray(), bytes);
        QCOMPARE(QImage::fromData(row.value(3).toByteArray()).size(), QSize(60, 30));
        // The report datasets see it at once.
        QCOMPARE(frdm->ATcompany->value(QStringLiteral("pic")).toByteArray(), bytes);
    }

    void logoRefusedOrCleared()
    {
        OptionsFixture fx;
        const QString text = fx.folder.path() + QStringLiteral("logo.txt");
        const QString fake = fx.folder.path() + QStringLiteral("fake.png");
        // Both files hold plain text: one has a refused extension, the other an accepted extension
        // but content that is not a picture.
        for (const QString &name : {text, fake}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        // The starting logo is a set of arbitrary bytes bound as :p1. ATcompany is refreshed so
        // the window reads them.
        frdm->ADOCon->exec(QStringLiteral("update company set name='旧名', pic=:p1"), {{"p1", QByteArray("old logo")}});
        frdm->ATcompany->refresh();
        OpenOptions w(Tfrconfig::CompanyTab);
        fx.msgs.answerFile(text);
        w.click("ButtonImportPicture");
        fx.msgs.answerFile(fake);
        w.click("ButtonImportPicture");
        fx.msgs.answerFile(QString()); // cancelled
        w.click("ButtonImportPicture");
        // The refused extension and the unreadable picture each show one message, the cancelled
        // dialog shows none, and the logo bytes stay the old ones.
        QCOMPARE(fx.msgs.texts(), QStringList({"TXT不是BMP图片", "“fake.png”不是可读取的图片文件!"}));
        QCOMPARE(w->logoBytes(), QByteArray("old logo"));
        // "清除图片" is stored at once, the boxes' changes are not.
        w.type("DBEdit1", QStringLiteral("新名"));
        w.click("ButtonClearPicture");
        QVERIFY(frdm->ADOCon->scalar(QStringLiteral("SELECT pic from company")).isNull());
        // Cancel drops the typed name, so the old name remains, while the cleared picture had
        // already been written.
        w.click("ButtonCompanyCancel");
        QCOMPARE(fx.column(QStringLiteral("SELECT name from company")), QStringList{"旧名"});
    }

    // --- 订单注意内容 / 定单注意内容 ---

    void notes_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("column");
        QTest::newRow("customer orders") << int(Tfrconfig::OrderNotesTab) << "Memo1" << "remark";
        QTest::newRow("factory orders") << int(Tfrconfig::FactoryNotesTab) << "Memo2" << "remark1";
    }
    // Each notes tab loads its config column into its memo. OK writes the memo's multi-line text
    // and closes the window; Cancel leaves the stored text as it was.
    void notes()
    {
        QFETCH(int, tab);
        QFETCH(QString, memo);
        QFETCH(QString, column);
        OptionsFixture fx;
        // A known note is stored first, to show that the memo is filled from the database.
        frdm->ADOCon->exec(QStringLiteral("update config set %1='旧的注意事项'").arg(column));
        const QString text = QStringLiteral("1. 交货期不得延误。\n2. 包装须防潮。");
        {
            OpenOptions w{Tfrconfig::Tab(tab)};
            auto *m = w->findChild<QPlainTextEdit *>(memo);
            QCOMPARE(m->toPlainText(), QStringLiteral("旧的注意事项"));
            m->setPlainText(text);
            // Both notes tabs use the same button names, so the search is limited to the current
            // tab page.
            w.click("ButtonNotesOk", w->tabs()->currentWidget());
            QVERIFY(w.closed());
        }
        QCOMPARE(fx.config(column).toString(), text);
        OpenOptions w{Tfrconfig::Tab(tab)};
        w->findChild<QPlainTextEdit *>(memo)->setPlainText(QStringLiteral("不要的"));
        w.click("ButtonNotesCancel", w->tabs()->currentWidget());
        QCOMPARE(fx.config(column).toString(), text);
    }

    // --- 其它设置 ---

    void otherSettings()
    {
        OptionsFixture fx;
        const QString pictures = fx.folder.path() + QStringLiteral("pictures");
        QVERIFY(QDir().mkpath(pictures));
        {
            OpenOptions w;
            // These are the starting values of a new database: two Windows-style folders, the
            // prefix SL-, scheme 1, flashing on and start off.
            QCOMPARE(w.edit("Edit20")->text(), QStringLiteral("d:\\sltrade\\picture\\"));
            QCOMPARE(w.edit("Edit25")->text(), QStringLiteral("h:\\sltrade\\works\\"));
            QCOMPARE(w.edit("Edit21")->text(), QStringLiteral("SL-"));
            QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("RadioScheme1"))->isChecked());
            QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("CheckBoxFlash"))->isChecked());
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("CheckBoxStart"))->isChecked());

            // setEditText accepts a name the combo box's list need not contain.
            w->findChild<QComboBox *>(QStringLiteral("CBimename"))->setEditText(QStringLiteral("pinyin"));
            // The picture folder is typed with blanks around it; it is stored trimmed, with a
            // separator appended.
            w.type("Edit20", QStringLiteral(" ") + pictures + QStringLiteral(" "));
            // The works folder already ends with '/', so it is stored exactly as typed.
            w.type("Edit25", QStringLiteral("/srv/front/works/"));
            w.type("Edit21", QStringLiteral("TY-"));
            w->findChild<QRadioButton *>(QStringLiteral("RadioScheme2"))->setChecked(true);
            w->findChild<QCheckBox *>(QStringLiteral("CheckBoxFlash"))->setChecked(false);
            w->findChild<QCheckBox *>(QStringLiteral("CheckBoxStart"))->setChecked(true);
            w.click("ButtonOtherOk");
            QVERIFY(w.closed());
        }
        QCOMPARE(fx.config(QStringLiteral("imename")).toString(), QStringLiteral("pinyin"));
        // The input-method name goes into the session as well as into the config row.
        QCOMPARE(session().imename, QStringLiteral("pinyin"));
        QCOMPARE(fx.config(QStringLiteral("picpath")).toString(), pictures + QDir::separator());
        QCOMPARE(fx.config(QStringLiteral("toppath")).toString(), QStringLiteral("/srv/front/works/"));
        QCOMPARE(fx.config(QStringLiteral("prechar")).toString(), QStringLiteral("TY-"));
        // Choosing scheme 2 stores autobj as true.
        QVERIFY(fx.config(QStringLiteral("autobj")).toBool());
        QVERIFY(!fx.config(QStringLiteral("flashbj")).toBool());
        QVERIFY(!fx.config(QStringLiteral("startbj")).toBool());

        // Reopened, the tab shows the stored folder with its separator, scheme 2 and the
        // input-method name.
        OpenOptions again;
        QCOMPARE(again.edit("Edit20")->text(), pictures + QDir::separator());
        QVERIFY(again->findChild<QRadioButton *>(QStringLiteral("RadioScheme2"))->isChecked());
        QCOMPARE(again->findChild<QComboBox *>(QStringLiteral("CBimename"))->currentText(), QStringLiteral("pinyin"));
    }

    // Picking a picture file fills the picture folder box with that file's folder in native
    // separators and no trailing separator. The message shown gives the same folder ending in a
    // separator.
    void pictureFileGivesItsFolder()
    {
        OptionsFixture fx;
        const QString folder = fx.folder.path() + QStringLiteral("host");
        QVERIFY(QDir().mkpath(folder));
        OpenOptions w;
        fx.msgs.answerFile(folder + QStringLiteral("/SL-000001.jpg"));
        w.click("ButtonPicFile");
        QCOMPARE(fx.msgs.texts(), QStringList{QDir::toNativeSeparators(folder) + QDir::separator()});
        QCOMPARE(w.edit("Edit20")->text(), QDir::toNativeSeparators(folder));
    }

    void altSRevealsDataProcessing()
    {
        OptionsFixture fx;
        OpenOptions w;
        // Records each emission of FunctionEvents::revealed together with its arguments.
        QSignalSpy revealed(&FunctionEvents::instance(), &FunctionEvents::revealed);
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("CBimename"));
        // A plain S and Ctrl+Alt+S are both expected to emit nothing.
        QTest::keyClick(combo->lineEdit(), Qt::Key_S);
        QTest::keyClick(combo->lineEdit(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(revealed.count(), 0);
        // The text as it stands after the plain S, used to show that Alt+S adds no character.
        const QString typed = combo->currentText();
        QTest::keyClick(combo->lineEdit(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(revealed.count(), 1);
        // Alt+S emits revealed once, with 'M59' as its first argument.
        QCOMPARE(revealed.at(0).at(0).toString(), QStringLiteral("M59"));
        // The key types nothing into the box.
        QCOMPARE(combo->currentText(), typed);
    }
};

// QTEST_MAIN creates the QApplication the widgets need, runs initTestCase first and then every
// other private slot in declaration order.
QTEST_MAIN(TestFrconfig)
#include "test_frconfig.moc"
