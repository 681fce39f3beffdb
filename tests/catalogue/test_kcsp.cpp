// The sample catalogue browser: its columns and what each operator sees, the
// searches of every chooser entry (parameters bound, dates checked), sorting
// by a column title, the marks, deleting one sample and the marked ones with
// their password and questions, picking samples into a document line through
// the editor's pick target, the factory price switch, the TXT export keeping
// to what the operator may see, and how the main window and the supplier
// list open it.
#include "partners/partnerfixture.h"

#include "catalogue/catalogue.h"
#include "catalogue/frexport.h"
#include "catalogue/kcsp.h"
#include "data/formats.h"
#include "partners/partners.h"
#include "report/previewwindow.h"
#include "report/xlsxreader.h"
#include "shell/functions.h"
#include "shell/pickdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace sl;
using namespace sl::test;

namespace {

// A document editor with its line dataset over one document's lines.
struct DocumentStub : SampleLinePickTarget {
    // Lines of one document, read through a Query dataset from the given detail table and filtered
    // by mainintno.
    Dataset lines;
    int taken = 0;
    DocumentStub(const QString &table, const QString &document)
        : lines(frdm->ADOCon, QStringLiteral("lines"), Dataset::Kind::Query,
                QStringLiteral("select * from %1 where mainintno=:m order by intno").arg(table))
    {
        // The document number is bound as :m, not pasted into the SQL text.
        lines.setParam(QStringLiteral("m"), document);
    }
    // Returns the lines only while the dataset is open, otherwise nullptr. Every test opens it
    // before registering the stub.
    Dataset *sampleLines() override { return lines.active() ? &lines : nullptr; }
    // Counts the calls. The pick tests expect one call per pick, however many lines were filled.
    void sampleLineTaken() override { ++taken; }
};

// Titles of the supplier columns. They must all be hidden for an operator without supplier access.
const QStringList kSupplierTitles = {"厂家号", "厂家名", "电话1", "手机1", "电话2", "手机2", "联系人"};

} // namespace

class TestKcsp : public PartnerTest {
    Q_OBJECT

    // Two suppliers, four samples of which the first two are marked.
    void fill()
    {
        // The second supplier's phone starts with 0769 and its contact is 王; the chooser searches
        // rely on both.
        f->addSupplier("000001", "S01", "汕头星辉玩具厂", "0754-8123456", "张伟");
        f->addSupplier("000002", "S02", "东莞奥飞玩具厂", "0769-2222", "王芳");
        // intno and gsbh are deliberately out of step (intno 1 is SL0003), so the tests can tell
        // gsbh order from intno order. Only the first two samples are marked.
        addSample("0000000001", "000001", "SL0003", "A120", "遥控车", "电动", "2024-03-01", true, 8.5, 12);
        addSample("0000000002", "000001", "SL0001", "B12", "积木", "益智", "2024-05-20", true, 3.2, 5);
        addSample("0000000003", "000002", "SL0002", "C77", "布娃娃", "毛绒", "2023-12-31", false, 6, 9.9);
        addSample("0000000004", "000002", "SL0004", "D5", "it's 玩偶", "毛绒", "2024-06-01", false, 1, 2);
        // The category name with trailing blanks shows that the category drop-down trims its
        // names.
        f->exec("insert into ptype (intno, name) values ('0000000001', '电动  '), ('0000000002', '毛绒')");
        // The barcode is '69', the last digit of intno, then ten zeros. For intno 0000000003 that
        // gives 6930000000000, so the 条码 search "6930" finds only SL0002. ss=4 is what the carton
        // and clear-marks checks start from.
        f->exec("update product set barcode='69' || substr(intno, 10, 1) || '0000000000', ss=4, l=10, w=20, h=30, "
                "sl_s=24, spds='PCS', units='PCS', spmc1='toy', l1=1, w1=2, h1=3, splbh='E1', sptj=0.006");
    }
    void addSample(const QString &intno, const QString &pv, const QString &gsbh, const QString &sphh,
                   const QString &spmc, const QString &splb, const QString &date, bool marked, double djj, double dj)
    {
        // The date gets a midnight time appended, and the mark is stored as 1 or 0 in szbj.
        f->exec("insert into product (intno, pvintno, gsbh, sphh, spmc, splb, spdate, szbj, dj_j, dj) "
                "values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)",
                {{"p1", intno}, {"p2", pv}, {"p3", gsbh}, {"p4", sphh}, {"p5", spmc}, {"p6", splb},
                 {"p7", date + " 00:00:00"}, {"p8", marked ? 1 : 0}, {"p9", djj}, {"p10", dj}});
    }
    TFrkcsp *open(const QString &opno = QStringLiteral("999"))
    {
        // The operator has to be set before opening, because columns, actions and the chooser
        // depend on it.
        session().opno = opno;
        TFrkcsp *w = openCatalogue(nullptr, callmode::Menu);
        // flush lets the first listing load before the test reads it.
        f->flush();
        return w;
    }
    static QStringList codes(TFrkcsp *w) { return PartnerFixture::values(w->dataset(), QStringLiteral("gsbh")); }
    static QString countText(TFrkcsp *w)
    {
        return w->statusBar()->findChild<QLabel *>(QStringLiteral("StatusCount"))->text();
    }
    // Finds a column by its title, so the tests do not depend on column positions. Returns -1 if
    // no column has that title.
    static int column(TFrkcsp *w, const QString &title)
    {
        const auto &cols = w->grid()->datasetModel()->columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].title == title) return i;
        return -1;
    }
    // Sample intnos left in the table, in intno order, for the delete checks.
    QStringList remaining() { return f->column("select intno from product order by intno"); }

private slots:
    void windowShowsColumnsByOperator_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<bool>("factoryPrice");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("canDelete");
        // 999 sees everything. 901 sees suppliers and may add, but sees no factory price and may
        // not delete. 101 sees neither suppliers nor prices and may not add or delete.
        QTest::newRow("administrator sees all") << "999" << true << true << true << true;
        QTest::newRow("trading operator: no factory price") << "901" << true << false << true << false;
        QTest::newRow("other operator: no supplier, no price") << "101" << false << false << false << false;
    }
    void windowShowsColumnsByOperator()
    {
        QFETCH(QString, opno);
        QFETCH(bool, suppliers);
        QFETCH(bool, factoryPrice);
        QFETCH(bool, canAdd);
        QFETCH(bool, canDelete);
        fill();
        TFrkcsp *w = open(opno);
        QCOMPARE(w->windowTitle(), QStringLiteral("样品资料:每一个样品都与某一厂家相关联,请先输入厂家资料"));
        QCOMPARE(w->objectName(), QStringLiteral("Frkcsp"));
        // The listing starts on the 货号 entry and shows all four samples in gsbh order, not intno
        // order.
        QCOMPARE(w->chooser()->currentText(), QStringLiteral("货号"));
        QCOMPARE(w->grid()->datasetModel()->columns().size(), 33);
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0002", "SL0003", "SL0004"}));
        QCOMPARE(countText(w), QStringLiteral("查找到记录数:4"));
        for (const QString &t : kSupplierTitles) QCOMPARE(w->grid()->isColumnHidden(column(w, t)), !suppliers);
        QCOMPARE(w->grid()->isColumnHidden(column(w, "厂价")), !factoryPrice);
        QCOMPARE(w->action("ToolButtonAdd")->isEnabled(), canAdd);
        QCOMPARE(w->action("ToolButtonDelete")->isEnabled(), canDelete);
        // Only 999 gets the factory price switch in the menu.
        QCOMPARE(w->menuAction("ActionFactoryPrice")->isVisible(), opno == "999");
        // Hidden columns hold nothing either.
        if (!suppliers) {
            // For an operator without supplier access, the supplier and price values are empty in
            // the data itself, and 厂名 is not offered in the chooser.
            QVERIFY(PartnerFixture::values(w->dataset(), "name").join("").isEmpty());
            QVERIFY(PartnerFixture::values(w->dataset(), "dj_j").join("").isEmpty());
            QVERIFY(w->chooser()->findText("厂名") < 0);
        }
    }

    void searchByChooser_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // 货号 matches on part of the text: A120 (SL0003) and B12 (SL0001) contain 12, listed in
        // gsbh order.
        QTest::newRow("货号 contains 12") << "货号" << "12" << QStringList{"SL0001", "SL0003"};
        QTest::newRow("text is trimmed") << "货号" << "  C7 " << QStringList{"SL0002"};
        QTest::newRow("公司编号") << "公司编号" << "0004" << QStringList{"SL0004"};
        QTest::newRow("品名") << "品名" << "积木" << QStringList{"SL0001"};
        QTest::newRow("quote is a bound value") << "品名" << "it's" << QStringList{"SL0004"};
        // 厂号 S02 lists the two samples of supplier 000002.
        QTest::newRow("厂号") << "厂号" << "S02" << QStringList{"SL0002", "SL0004"};
        QTest::newRow("厂名") << "厂名" << "星辉" << QStringList{"SL0001", "SL0003"};
        QTest::newRow("电话1") << "电话1" << "0769" << QStringList{"SL0002", "SL0004"};
        QTest::newRow("联系人") << "联系人" << "张" << QStringList{"SL0001", "SL0003"};
        // Only intno 3, that is SL0002, has a barcode starting 6930.
        QTest::newRow("条码") << "条码" << "6930" << QStringList{"SL0002"};
        // A date searches from that day on. SL0001 (2024-05-20) and SL0004 (2024-06-01) qualify;
        // SL0003 (2024-03-01) and SL0002 (2023) do not.
        QTest::newRow("登录日期 from a date on") << "登录日期" << "2024-05-20" << QStringList{"SL0001", "SL0004"};
        QTest::newRow("no match") << "货号" << "ZZZ" << QStringList{};
    }
    void searchByChooser()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        fill();
        TFrkcsp *w = open();
        w->chooser()->setCurrentIndex(w->chooser()->findText(chooser));
        // Setting the text runs the search with no button, so the results are checked straight
        // away.
        w->searchBox()->setText(text);
        QCOMPARE(codes(w), found);
        QCOMPARE(countText(w), QStringLiteral("查找到记录数:%1").arg(found.size()));
        QCOMPARE(f->msgs.texts(), QStringList());
    }

    void chooserFillsTheBox()
    {
        fill();
        // The configured prefix ' SL ' goes into the box trimmed to "SL" when 公司编号 is chosen.
        f->exec("update config set prechar=' SL '");
        TFrkcsp *w = open();
        w->chooser()->setCurrentIndex(w->chooser()->findText("公司编号"));
        QCOMPARE(w->searchBox()->text(), QStringLiteral("SL"));
        w->chooser()->setCurrentIndex(w->chooser()->findText("登录日期"));
        // Choosing 登录日期 fills in the date 30 days before today.
        QCOMPARE(w->searchBox()->text(), dateToText(QDate::currentDate().addDays(-30)));
        // 类别: the drop-down replaces the box, filled with trimmed names.
        w->chooser()->setCurrentIndex(w->chooser()->findText("类别"));
        QVERIFY(w->categoryBox()->isVisible());
        QVERIFY(!w->searchBox()->isVisible());
        QCOMPARE(w->categoryBox()->itemText(0), QStringLiteral("电动"));
        // Switching to 类别 lists all four samples until a category is picked. Index 1, 毛绒, then
        // lists SL0002 and SL0004.
        QCOMPARE(codes(w).size(), 4);
        w->categoryBox()->setCurrentIndex(1);
        QCOMPARE(codes(w), QStringList({"SL0002", "SL0004"}));
    }

    void partlyTypedDateIsRefused()
    {
        fill();
        TFrkcsp *w = open();
        w->chooser()->setCurrentIndex(w->chooser()->findText("登录日期"));
        const QStringList before = codes(w);
        // Old messages are cleared so the last message comes from the partly typed date alone.
        f->msgs.clear();
        w->searchBox()->setText("2024-1");
        QCOMPARE(f->msgs.last(), QStringLiteral("2024-1是无效日期!"));
        // The refused date leaves the earlier listing in place.
        QCOMPARE(codes(w), before);
    }

    // A double-click on the box with 登录日期 picks a date; a bad text is said.
    void datePickerOnTheBox()
    {
        fill();
        TFrkcsp *w = open();
        w->chooser()->setCurrentIndex(w->chooser()->findText("登录日期"));
        QDate preselected;
        setPickDateHook([&](Tfrpickdate *p) {
            preselected = p->date();
            p->setDate(QDate(2024, 5, 20));
            return true;
        });
        w->searchBox()->setText("2024-03-01");
        QTest::mouseDClick(w->searchBox(), Qt::LeftButton);
        QCOMPARE(preselected, QDate(2024, 3, 1));
        QCOMPARE(w->searchBox()->text(), dateToText(QDate(2024, 5, 20)));
        // The picked date also runs the search: samples from 2024-05-20 on are listed.
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0004"}));
        preselected = QDate();
        {
            // Blocking the box's signals stops the bad text from giving its own message. The
            // message checked after clearing then comes from the double-click alone.
            const QSignalBlocker b(w->searchBox());
            w->searchBox()->setText("2024-1");
        }
        f->msgs.clear();
        QTest::mouseDClick(w->searchBox(), Qt::LeftButton);
        setPickDateHook(nullptr);
        QVERIFY(!preselected.isValid());
        QCOMPARE(f->msgs.last(), QStringLiteral("2024-1是无效日期!"));
    }

    void titleClickSorts()
    {
        fill();
        TFrkcsp *w = open();
        const int c = column(w, "厂家名");
        QHeaderView *h = w->grid()->horizontalHeader();
        // The click lands 5 pixels inside the title of the 厂家名 section, which sorts by that
        // column's field.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
        QCOMPARE(w->sortField(), QStringLiteral("name"));
        // Sorting by name puts 东莞奥飞玩具厂 first, and the SQL text ends with the ORDER BY.
        QCOMPARE(PartnerFixture::values(w->dataset(), "name").first(), QStringLiteral("东莞奥飞玩具厂"));
        QVERIFY(w->dataset()->sqlText().endsWith("ORDER BY name"));
    }

    void marks()
    {
        fill();
        TFrkcsp *w = open();
        // A click on the first column switches the row's mark.
        QVERIFY(w->dataset()->locate("intno", "0000000003"));
        const QModelIndex i = w->grid()->model()->index(w->dataset()->recNo(), 0);
        // Clicking the first column of intno 3's row marks it and stamps sptime.
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(i).center());
        QCOMPARE(f->count("select count(*) from product where szbj=1 and sptime is not null and intno='0000000003'"), 1);
        // Space on the first column switches it back.
        w->grid()->setCurrentIndex(i);
        // Space on the same cell unmarks it; the second Space marks it again for the listing
        // below.
        QTest::keyClick(w->grid(), Qt::Key_Space);
        QCOMPARE(f->count("select count(*) from product where szbj=1 and intno='0000000003'"), 0);
        QTest::keyClick(w->grid(), Qt::Key_Space);
        w->menuAction("ActionListMarked")->trigger();
        // The marked listing now holds intnos 1, 2 and 3, that is SL0001, SL0002 and SL0003 in
        // gsbh order.
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0002", "SL0003"}));
        w->menuAction("ActionClearMarks")->trigger();
        // Clearing the marks also resets ss to 1 for every sample (fill had set 4), then lists all
        // samples again.
        QCOMPARE(f->count("select count(*) from product where szbj=1 or ss<>1"), 0);
        QCOMPARE(codes(w).size(), 4);
        // Mark all marks only the samples listed: "12" lists SL0001 and SL0003.
        w->searchBox()->setText("12");
        w->menuAction("ActionMarkAll")->trigger();
        QCOMPARE(f->column("select gsbh from product where szbj=1 order by gsbh"), QStringList({"SL0001", "SL0003"}));
    }

    // Only 售价 and 箱数 take typed text; a number is stored when the cell
    // is left, other text is refused and the old value stays.
    void typedPriceAndCartons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // 箱数 is stored in ss and 售价 in dj.
        QTest::newRow("箱数") << "箱数" << "7" << "ss=7";
        QTest::newRow("售价") << "售价" << "2.5" << "dj=2.5";
        // "x" is refused, so ss keeps the 4 that fill set.
        QTest::newRow("not a number") << "箱数" << "x" << "ss=4";
        // Typing into 品名 changes nothing.
        QTest::newRow("品名 is read-only") << "品名" << "z" << "spmc='布娃娃'";
    }
    void typedPriceAndCartons()
    {
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        fill();
        TFrkcsp *w = open();
        QVERIFY(w->dataset()->locate("intno", "0000000003"));
        w->grid()->setFocus();
        // The row is found by intno and the cell by the column title.
        w->grid()->setCurrentIndex(w->grid()->model()->index(w->dataset()->recNo(), column(w, title)));
        QTest::keyClicks(w->grid(), typed);
        // Leaving the cell ends the typing.
        w->grid()->setCurrentIndex(w->grid()->model()->index(w->dataset()->recNo(), 1));
        f->flush();
        QCOMPARE(f->count("select count(*) from product where intno='0000000003' and " + stored), 1);
    }

    // The clerk types at once; Down or Enter go into the rows found, and
    // leaving the box keeps the row the clerk is on.
    void keyboardFromSearchBoxIntoRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void keyboardFromSearchBoxIntoRows()
    {
        QFETCH(int, key);
        fill();
        TFrkcsp *w = open();
        // The window has to be active before focus can settle, so QTRY waits until the search box
        // holds it.
        QVERIFY(PartnerFixture::activate(w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->searchBox()));
        QTest::keyClicks(w->searchBox(), "12");
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0003"}));
        // The dataset is put on its last row before the key. After Down the row is unchanged, so
        // the key moves focus without moving the row.
        w->dataset()->last();
        QTest::keyClick(w->searchBox(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->grid()));
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0003"}));
        if (key == Qt::Key_Down) QCOMPARE(w->dataset()->asString("gsbh"), QStringLiteral("SL0003"));
    }

    // Each wheel notch moves one row: towards the user down, else up.
    void wheelMovesOneRow()
    {
        fill();
        TFrkcsp *w = open();
        QWidget *v = w->grid()->viewport();
        const auto wheel = [v](int dy) {
            QWheelEvent e(QPointF(5, 5), v->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(v, &e);
        };
        // From the first row, two notches towards the user (negative delta) reach row 2, and one
        // notch away returns to row 1.
        wheel(-120);
        wheel(-120);
        QCOMPARE(w->dataset()->recNo(), 2);
        wheel(120);
        QCOMPARE(w->dataset()->recNo(), 1);
    }

    void deleteCurrent_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        // A wrong password ends the delete before the question is asked.
        QTest::newRow("wrong password") << "999" << "x" << QList<MsgResult>{} << "输入操作员密码错误！" << false;
        // Any operator other than 999 is refused before a password counts.
        QTest::newRow("not 999") << "901" << "123" << QList<MsgResult>{} << "该用户无此权限,请用999登录系统！" << false;
        // The padded " 123 " is accepted as 123; the question follows and is cancelled.
        QTest::newRow("cancelled") << "999" << " 123 " << QList<MsgResult>{MsgResult::Cancel} << "确实要删除当前记录?"
                                   << false;
        QTest::newRow("confirmed") << "999" << "123" << QList<MsgResult>{MsgResult::Ok} << "确实要删除当前记录?" << true;
    }
    void deleteCurrent()
    {
        QFETCH(QString, opno);
        QFETCH(QString, password);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        fill();
        TFrkcsp *w = open(opno);
        QVERIFY(w->dataset()->locate("intno", "0000000003"));
        // The prompt answer is the password. The answers list replies to the question, and every
        // scripted answer must be used.
        f->msgs.answerPrompt(password);
        f->answer(answers);
        w->deleteClick();
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(remaining().contains("0000000003"), !deleted);
        QCOMPARE(remaining().size(), deleted ? 3 : 4);
    }

    void deleteMarked_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("noneMarked");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"0000000001", "0000000002", "0000000003", "0000000004"};
        QTest::newRow("not 999") << "901" << "123" << false << QList<MsgResult>{} << "该用户无此权限,请用999登录系统！"
                                 << all;
        // The wrong-password text here differs from the one for a single delete.
        QTest::newRow("wrong password") << "999" << "12" << false << QList<MsgResult>{}
                                        << "输入操作员密码错误,请重新操作！" << all;
        // With nothing marked, the text says no record is chosen, and no question follows.
        QTest::newRow("none marked") << "999" << "123" << true << QList<MsgResult>{} << "没有选定要删除记录!" << all;
        QTest::newRow("cancelled") << "999" << "123" << false << QList<MsgResult>{MsgResult::Cancel}
                                   << "确实要删除所选如下记录?" << all;
        // Only the marked intnos 1 and 2 go.
        QTest::newRow("the marked go") << "999" << "123" << false << QList<MsgResult>{MsgResult::Ok}
                                       << "确实要删除所选如下记录?" << QStringList{"0000000003", "0000000004"};
    }
    void deleteMarked()
    {
        QFETCH(QString, opno);
        QFETCH(QString, password);
        QFETCH(bool, noneMarked);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, left);
        fill();
        if (noneMarked) f->exec("update product set szbj=0");
        TFrkcsp *w = open(opno);
        // Only 999 is asked for a password, so 901 gets no scripted prompt answer.
        if (opno == "999") f->msgs.answerPrompt(password);
        f->answer(answers);
        w->menuAction("ActionDeleteMarked")->trigger();
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(remaining(), left);
        // Afterwards the grid is relisted and holds as many rows as remain.
        QCOMPARE(codes(w).size(), left.size());
    }

    // A sample another user marks while the question is open stays.
    void deleteMarkedTakesOnlyWhatWasShown()
    {
        fill();
        TFrkcsp *w = open();
        {
            // These messages mark intno 4 from the database connection while the question is open.
            struct MarkingMessages : ScriptedMessages {
                MsgResult message(const QString &text, const QString &title, MsgIcon icon, MsgButtons b) override
                {
                    frdm->ADOCon->exec("update product set szbj=1 where intno='0000000004'");
                    return ScriptedMessages::message(text, title, icon, b);
                }
            } marking;
            marking.answerPrompt("123");
            marking.answer(MsgResult::Ok);
            // Only the samples marked when the question was built are deleted, so intno 4, marked
            // during the question, stays.
            w->deleteMarked();
            QCOMPARE(marking.last(), QStringLiteral("确实要删除所选如下记录?"));
        }
        // The fixture's scripted messages are put back as the message service once the local ones
        // are gone.
        MessageService::setInstance(&f->msgs);
        QCOMPARE(remaining(), QStringList({"0000000003", "0000000004"}));
    }

    void pickIntoDocument_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("table");
        // Each mode writes into its own detail table.
        QTest::newRow("quotation") << int(callmode::Quotation) << "bjdetail";
        QTest::newRow("order") << int(callmode::Order) << "plandetail";
        QTest::newRow("shipment") << int(callmode::Shipment) << "outdetail";
    }
    void pickIntoDocument()
    {
        QFETCH(int, mode);
        QFETCH(QString, table);
        fill();
        // The document already has one empty line.
        f->exec(QStringLiteral("insert into %1 (intno, mainintno) values ('0000000001', 'D1')").arg(table));
        // All three current document numbers are set, so whichever mode runs finds its document
        // open.
        session().curbjintno = session().curplanintno = session().curoutintno = QStringLiteral("D1");
        DocumentStub doc(table, "D1");
        doc.lines.open();
        // The stub is the pick target for this mode until the end of the test.
        ScopedPickTarget<SampleLinePickTarget> target(mode, &doc);
        session().opno = "901";
        QPointer<TFrkcsp> w = openCatalogue(nullptr, mode);
        f->flush();
        // Each mode has its own menu command.
        w->menuAction(mode == callmode::Quotation ? "ActionToQuotation"
                      : mode == callmode::Order   ? "ActionToOrder"
                                                  : "ActionToShipment")
            ->trigger();
        f->flush();
        // Importing closes the catalogue and resets callmode to 0.
        QVERIFY(!w);
        QCOMPARE(session().callmode, 0);
        // The lines, in intno order, hold the two marked samples and then a line with an empty
        // spintno.
        QCOMPARE(f->column(QStringLiteral("select spintno from %1 where mainintno='D1' order by intno").arg(table)),
                 QStringList({"0000000001", "0000000002", ""}));
        // Both filled lines get ss 1, a factory price above 0, sl_s 24, the supplier 000001 and
        // the unit, although 901 does not see the factory price.
        QCOMPARE(f->count(QStringLiteral("select count(*) from %1 where spintno is not null and spintno<>'' and ss=1 "
                                         "and dj_j>0 and sl_s=24 and pvid='000001' and units='PCS'")
                              .arg(table)),
                 2);
        // The menu command does not copy the unit; the double-click does.
        QCOMPARE(f->count(QStringLiteral("select count(*) from %1 where spds='PCS'").arg(table)), 0);
        // The target is told once per import, not once per line.
        QCOMPARE(doc.taken, 1);
    }

    void threeMarkedGiveThreeLines()
    {
        fill();
        // Marking intno 3 as well makes three marked samples.
        f->exec("update product set szbj=1 where intno='0000000003'");
        f->exec("insert into bjdetail (intno, mainintno) values ('0000000001', 'Q1')");
        session().curbjintno = "Q1";
        DocumentStub doc("bjdetail", "Q1");
        doc.lines.open();
        ScopedPickTarget<SampleLinePickTarget> target(callmode::Quotation, &doc);
        TFrkcsp *w = openCatalogue(nullptr, callmode::Quotation);
        f->flush();
        w->importMarked(callmode::Quotation);
        f->flush();
        // Lines follow the samples' intno order (SL0003, SL0001, SL0002), not the gsbh listing
        // order, and end with an empty line. l1 is copied too.
        QCOMPARE(f->column("select gsbh from bjdetail order by intno"), QStringList({"SL0003", "SL0001", "SL0002", ""}));
        QCOMPARE(f->column("select l1 from bjdetail order by intno").first().toDouble(), 1.0);
    }

    void fromMenuNoLineChanges()
    {
        fill();
        f->exec("insert into bjdetail (intno, mainintno) values ('0000000001', 'Q1')");
        DocumentStub doc("bjdetail", "Q1");
        doc.lines.open();
        ScopedPickTarget<SampleLinePickTarget> target(callmode::Quotation, &doc);
        QPointer<TFrkcsp> w = open();
        // When opened from the menu, importing closes the window but fills no line.
        w->importMarked(callmode::Quotation);
        f->flush();
        QVERIFY(!w);
        QCOMPARE(f->count("select count(*) from bjdetail"), 1);
        QCOMPARE(f->count("select count(*) from bjdetail where spintno<>''"), 0);
    }

    void documentNotOpen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        // No current document number is set, so each mode reports that its document is not open,
        // and the window stays.
        QTest::newRow("quotation") << int(callmode::Quotation) << "报价单没有打开,不能导入报价单!";
        QTest::newRow("order") << int(callmode::Order) << "订货单没有打开,不能导入订货单!";
        QTest::newRow("shipment") << int(callmode::Shipment) << "出货单没有打开,不能导入出货单!";
    }
    void documentNotOpen()
    {
        QFETCH(int, mode);
        QFETCH(QString, message);
        fill();
        TFrkcsp *w = open();
        w->importMarked(mode);
        QCOMPARE(f->msgs.last(), message);
        QVERIFY(w->isVisible());
    }

    void doubleClickFillsTheCurrentLine()
    {
        fill();
        f->exec("insert into outdetail (intno, mainintno) values ('0000000001', 'O1')");
        DocumentStub doc("outdetail", "O1");
        doc.lines.open();
        ScopedPickTarget<SampleLinePickTarget> target(callmode::Shipment, &doc);
        QPointer<TFrkcsp> w = openCatalogue(nullptr, callmode::Shipment);
        f->flush();
        QVERIFY(w->dataset()->locate("intno", "0000000003"));
        // A double-click on column 2 of intno 3's row fills the current line.
        PartnerFixture::doubleClick(w->grid(), w->grid()->model()->index(w->dataset()->recNo(), 2));
        f->flush();
        QVERIFY(!w);
        // Unlike the menu command, the double-click copies the unit spds. ss is 1.
        QCOMPARE(f->column("select gsbh || '/' || spds || '/' || cast(ss as integer) from outdetail"), QStringList({"SL0002/PCS/1"}));
        QCOMPARE(doc.taken, 1);
    }

    void factoryPriceSwitch()
    {
        fill();
        TFrkcsp *w = open();
        const int c = column(w, "厂价");
        // For 999 the price shows at first, so the menu offers to hide it.
        QCOMPARE(w->menuAction("ActionFactoryPrice")->text(), QStringLiteral("隐藏厂价"));
        w->menuAction("ActionFactoryPrice")->trigger();
        QVERIFY(w->grid()->isColumnHidden(c));
        QCOMPARE(w->menuAction("ActionFactoryPrice")->text(), QStringLiteral("显示厂价"));
        // The hidden state is written to dateconfig as bz=1. Triggering again shows the column.
        QCOMPARE(f->count("select count(*) from dateconfig where bz=1"), 1);
        w->menuAction("ActionFactoryPrice")->trigger();
        QVERIFY(!w->grid()->isColumnHidden(c));
    }

    void txtExportKeepsToWhatIsShown_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("factoryPrice");
        QTest::newRow("999") << "999" << true << true;
        QTest::newRow("901") << "901" << true << false;
        QTest::newRow("101") << "101" << false << false;
    }
    void txtExportKeepsToWhatIsShown()
    {
        QFETCH(QString, opno);
        QFETCH(bool, supplier);
        QFETCH(bool, factoryPrice);
        fill();
        TFrkcsp *w = open(opno);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        QVERIFY(w->exportTxt(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CRLF. A heading plus four samples makes five lines.
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        const QStringList heading = lines[0].split('\t');
        QCOMPARE(heading.first(), QStringLiteral("公司编号"));
        // 厂家名 and the supplier name appear only for operators who see suppliers; 厂价 appears only
        // for 999.
        QCOMPARE(heading.contains("厂家名"), supplier);
        QCOMPARE(heading.contains("厂价"), factoryPrice);
        QCOMPARE(lines.join("").contains("汕头星辉玩具厂"), supplier);
        // Data rows have as many tab-separated fields as the heading.
        QCOMPARE(lines[1].split('\t').size(), heading.size());
    }

    // "导出": the marked samples with the columns the operator sees.
    void sheetExportKeepsToWhatIsShown_data() { txtExportKeepsToWhatIsShown_data(); }
    void sheetExportKeepsToWhatIsShown()
    {
        QFETCH(QString, opno);
        QFETCH(bool, supplier);
        QFETCH(bool, factoryPrice);
        fill();
        TFrkcsp *w = open(opno);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xlsx");
        w->action("ToolButtonExport")->trigger();
        auto *sheet = PartnerFixture::window<Tfrexport>();
        QVERIFY(sheet);
        sheet->selectAllBox()->setChecked(true);
        // The file dialog is answered with the path. The workbook opener is replaced so that
        // nothing is opened after saving.
        f->msgs.answerFile(path);
        setWorkbookOpener([](const QString &) { return true; });
        sheet->exportWorkbook();
        setWorkbookOpener(nullptr);
        QString error;
        const QJsonObject book = rpt::test::readWorkbook(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error + f->msgs.texts().join('|')));
        const QJsonArray rows = book["rows"].toArray();
        // A heading plus the two marked samples make three rows. In the workbook the supplier
        // title is 厂名.
        QCOMPARE(rows.size(), 3);
        QStringList heading;
        for (const auto &c : rows[0].toArray()) heading << c.toArray()[0].toString();
        QCOMPARE(heading.first(), QStringLiteral("公司编号"));
        QCOMPARE(heading.contains("厂名"), supplier);
        QCOMPARE(heading.contains("厂价"), factoryPrice);
        QStringList exported;
        for (int r = 1; r < rows.size(); ++r) exported << rows[r].toArray()[0].toArray()[0].toString();
        // Sorted, because only which samples were exported is checked, not their order.
        exported.sort();
        QCOMPARE(exported, QStringList({"SL0001", "SL0003"}));
    }

    // Each quick print previews its factory template over the marked
    // samples; the factory price reaches the print only where it shows.
    void quickPrints_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("factoryPrice");
        QTest::newRow("customer quotation") << "ActionCustomerQuote" << "kcsp2" << "999" << true;
        QTest::newRow("internal quotation, 999") << "ActionInternalQuote" << "kcsp" << "999" << true;
        QTest::newRow("internal quotation, 901") << "ActionInternalQuote" << "kcsp" << "901" << false;
        QTest::newRow("picture sheet") << "ActionBrowsePictures" << "kcsppic" << "999" << true;
        QTest::newRow("picture set") << "ActionPictureSet" << "kcsppics" << "999" << true;
    }
    void quickPrints()
    {
        QFETCH(QString, action);
        QFETCH(QString, templateName);
        QFETCH(QString, opno);
        QFETCH(bool, factoryPrice);
        fill();
        // The factory template comes from the source tree named by the environment and is copied
        // into the fixture's report folder. The test is skipped if it is not there.
        const QString source = qEnvironmentVariable("SLTRADES_SOURCE_DIR") + "/report0/" + templateName + ".rmf";
        if (!QFile::exists(source)) QSKIP("no factory template");
        QDir().mkpath(f->folder.path() + "report");
        QVERIFY(QFile::copy(source, f->folder.path() + "report/" + templateName + ".rmf"));
        TFrkcsp *w = open(opno);
        QStringList printed, prices;
        int pages = 0;
        // If this variable names a folder, each preview is saved there as a PNG.
        const QString shots = qEnvironmentVariable("SLTRADES_REPORT_SHOTS");
        // The presenter stands in for the preview window. It records the printed dataset's codes
        // and prices and the page count.
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &p) {
            printed = PartnerFixture::values(frdm->Aqkcsp, "gsbh");
            prices = PartnerFixture::values(frdm->Aqkcsp, "dj_j");
            pages = p.document().pages.size();
            if (!shots.isEmpty()) p.saveTo(shots + "/" + templateName + "_" + opno + ".png");
        });
        w->menuAction(action)->trigger();
        rpt::setPreviewPresenter(nullptr);
        QCOMPARE(f->msgs.texts(), QStringList());
        QCOMPARE(pages, 1);
        QCOMPARE(printed.size(), 2);
        // The printed factory prices are empty exactly when the operator does not see them.
        QCOMPARE(prices.join("").isEmpty(), !factoryPrice);
        // Afterwards the grid lists the marked samples with what it may hold.
        QCOMPARE(codes(w).size(), 2);
        QCOMPARE(PartnerFixture::values(w->dataset(), "dj_j").join("").isEmpty(), false);
    }

    void printWithoutMarks()
    {
        fill();
        f->exec("update product set szbj=0");
        TFrkcsp *w = open();
        int shown = 0;
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &) { ++shown; });
        w->menuAction("ActionCustomerQuote")->trigger();
        rpt::setPreviewPresenter(nullptr);
        // Without marks no preview is shown, only the message.
        QCOMPARE(shown, 0);
        QCOMPARE(f->msgs.last(), QStringLiteral("没有选取打印样品,请先选取要打印的样品!"));
    }

    void openedFromMainAndSupplierList()
    {
        fill();
        // Registering the catalogue functions makes M22 open the catalogue from the main window,
        // with callmode 0.
        registerCatalogueFunctions();
        session().opno = "901";
        QVERIFY(runFunction("M22", nullptr));
        f->flush();
        TFrkcsp *w = TFrkcsp::instance();
        QVERIFY(w && w->isVisible());
        QCOMPARE(session().callmode, 0);
        w->close();
        f->flush();
        QVERIFY(hasSupplierCatalogueOpener());
        // The supplier code is trimmed. The catalogue opens with the 厂号 entry and lists that
        // supplier's samples.
        openSupplierCatalogue(nullptr, " S02 ");
        f->flush();
        w = TFrkcsp::instance();
        QVERIFY(w);
        QCOMPARE(session().callmode, int(callmode::SupplierProducts));
        QCOMPARE(w->chooser()->currentText(), QStringLiteral("厂号"));
        QCOMPARE(codes(w), QStringList({"SL0002", "SL0004"}));
    }

    void editorOpener()
    {
        fill();
        TFrkcsp *w = open();
        // With no editor opener registered, Add shows the not-available text.
        registerSampleEditorOpener(nullptr);
        w->action("ToolButtonAdd")->trigger();
        QCOMPARE(f->msgs.last(), notAvailableText());
        QWidget *seen = nullptr;
        registerSampleEditorOpener([&](QWidget *list) { seen = list; });
        QVERIFY(w->dataset()->locate("intno", "0000000002"));
        // Modify passes the catalogue window and sets editflag F with the current intno. Add sets
        // editflag and addflag to T.
        w->action("ToolButtonModify")->trigger();
        QCOMPARE(seen, w);
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(session().editintno, QStringLiteral("0000000002"));
        w->action("ToolButtonAdd")->trigger();
        QCOMPARE(session().editflag, QStringLiteral("T"));
        QCOMPARE(session().addflag, QStringLiteral("T"));
        // Operators without the trading right open it too (the editor hides
        // the supplier, the remark and the prices).
        seen = nullptr;
        session().opno = "101";
        // editflag is set to T first to show that Modify sets it back to F for 101, with no new
        // message.
        session().editflag = QStringLiteral("T");
        const qsizetype shown = f->msgs.shown().size();
        w->action("ToolButtonModify")->trigger();
        QCOMPARE(seen, w);
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(f->msgs.shown().size(), shown);
        // The opener is cleared so later tests start without it.
        registerSampleEditorOpener(nullptr);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(TestKcsp)
#include "test_kcsp.moc"
