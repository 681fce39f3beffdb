// The multi-field sample search: the condition lines and bound values built
// from the switched rows (fuzzy and exact, date and price ranges, refused
// dates and numbers naming their row, rows an operator may not use), and the
// window: it lists its result in the catalogue in company-code order with
// what the operator may see, refuses a bad value without searching, keeps
// its values when hidden, and is opened by the catalogue's button and menu.
#include "partners/partnerfixture.h"

#include "catalogue/catalogue.h"
#include "catalogue/findconditions.h"
#include "catalogue/frfind.h"
#include "catalogue/kcsp.h"
#include "data/formats.h"
#include "shell/pickdate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace sl;
using namespace sl::test;

namespace {

// Rows by number as on the screen (1 ... 14) with their texts.
using Switched = QList<QPair<int, QString>>;

// Builds the entry list that buildFindConditions takes: kFindRowCount entries, all off and empty
// except the given rows, which are switched on with their text. Screen row n lands at index n-1,
// so {{3, "车"}} sets out[2] to {true, "车"}.
QVector<FindEntry> entries(const Switched &rows)
{
    QVector<FindEntry> out(kFindRowCount);
    for (const auto &r : rows) out[r.first - 1] = {true, r.second};
    return out;
}

// Date rows bind a QDateTime at 00:00 of the typed day. For example, "2024-05-01" on row 11 is
// expected to bind midnight(2024, 5, 1) as p11.
QDateTime midnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

} // namespace

// Registering Switched lets QTest::addColumn and QFETCH carry the list of switched rows as data.
Q_DECLARE_METATYPE(Switched)

class TestFrfind : public PartnerTest {
    Q_OBJECT

    // Two suppliers and five samples; SL0003 was entered with a time of day.
    void fill()
    {
        // The second supplier's name holds 奥飞 and its contact is 王, which the "supplier name and
        // contact" row relies on.
        f->addSupplier("000001", "S01", "汕头星辉玩具厂", "0754-8123456", "张伟");
        f->addSupplier("000002", "S02", "东莞奥飞玩具厂", "0769-2222", "王芳");
        // A120 also contains A12, so a fuzzy search for A12 finds SL0001, while an exact one does
        // not.
        addSample("0000000001", "000001", "SL0001", "A120", "遥控车", "2024-03-01 00:00:00", 12);
        addSample("0000000002", "000001", "SL0002", "B12", "积木", "2024-05-20 00:00:00", 3.2);
        // This sample is stored at 08:30. A range whose upper bound is the same day's midnight
        // therefore leaves it out.
        addSample("0000000003", "000002", "SL0003", "C77", "电动车", "2024-05-20 08:30:00", 9.5);
        addSample("0000000004", "000002", "SL0004", "A12", "布娃娃", "2024-06-01 00:00:00", 10);
        // SL0005 has an empty product number and a price of 0. It is the only match for an exact
        // search on empty text.
        addSample("0000000005", "000002", "SL0005", "", "小车", "2024-06-02 00:00:00", 0);
    }
    void addSample(const QString &intno, const QString &pv, const QString &gsbh, const QString &sphh,
                   const QString &spmc, const QString &date, double djj)
    {
        // All seven values are bound as parameters, so a text with a quote goes in as it is.
        f->exec("insert into product (intno, pvintno, gsbh, sphh, spmc, spdate, dj_j) "
                "values (:p1, :p2, :p3, :p4, :p5, :p6, :p7)",
                {{"p1", intno}, {"p2", pv}, {"p3", gsbh}, {"p4", sphh}, {"p5", spmc}, {"p6", date}, {"p7", djj}});
    }
    TFrkcsp *openCatalogue(const QString &opno = QStringLiteral("999"))
    {
        // The search window is a single instance that keeps its values. Deleting it stops rows and
        // texts from an earlier test carrying over.
        delete Tfrfind::instance(); // each test starts with a new search window
        // The operator number has to be set before opening, because the catalogue decides from it
        // which columns and search rows exist.
        session().opno = opno;
        TFrkcsp *w = sl::openCatalogue(nullptr, callmode::Menu);
        // flush runs pending events so that the catalogue has loaded its first listing before the
        // test looks at it.
        f->flush();
        return w;
    }
    // Reads gsbh of every row in dataset order. Comparing the lists therefore checks the order as
    // well as the members.
    static QStringList codes(TFrkcsp *w) { return PartnerFixture::values(w->dataset(), QStringLiteral("gsbh")); }
    // The search window with the rows switched on and their texts; every
    // other row off and empty.
    static Tfrfind *setRows(Tfrfind *find, const Switched &rows, bool exact)
    {
        // Every row is cleared first, so only the given rows count, whatever an earlier search
        // left in the window.
        for (int i = 0; i < kFindRowCount; ++i) {
            find->checkBox(i)->setChecked(false);
            find->edit(i)->clear();
        }
        for (const auto &r : rows) {
            find->checkBox(r.first - 1)->setChecked(true);
            find->edit(r.first - 1)->setText(r.second);
        }
        (exact ? find->exactButton() : find->fuzzyButton())->setChecked(true);
        // Returning the window lets a caller set the rows and keep the pointer in one statement.
        return find;
    }

private slots:
    void conditions_data()
    {
        QTest::addColumn<Switched>("rows");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("params");
        // Maps rows 1 to 10 onto their columns. Index i is row i+1, bound as p(i+1). For example,
        // i=2 is row 3: spmc with :p3.
        const char *columns[] = {"gsbh", "sphh", "spmc", "id", "name", "tel", "movetel", "tel2", "movetel2", "persondeal"};
        for (int i = 0; i < 10; ++i) {
            const QString p = QStringLiteral("p%1").arg(i + 1);
            // The text " x " is trimmed: fuzzy binds "%x%", exact binds "x".
            QTest::addRow("row %d alone, fuzzy", i + 1)
                << Switched{{i + 1, " x "}} << false << QStringList{QStringLiteral("and (%1 like :%2)").arg(columns[i], p)}
                << QVariantMap{{p, "%x%"}};
            QTest::addRow("row %d alone, exact", i + 1)
                << Switched{{i + 1, " x "}} << true << QStringList{QStringLiteral("and (%1 = :%2)").arg(columns[i], p)}
                << QVariantMap{{p, "x"}};
        }
        QTest::newRow("nothing switched") << Switched{} << false << QStringList{} << QVariantMap{};
        // Blanks around a date are trimmed. Row 11 becomes >= on spdate and row 12 becomes <=,
        // each bound as a midnight QDateTime.
        QTest::newRow("date range")
            << Switched{{11, "2024-05-01"}, {12, " 2024-05-31 "}} << false
            << QStringList{"and (spdate>=:p11)", "and (spdate<=:p12)"}
            << QVariantMap{{"p11", midnight(2024, 5, 1)}, {"p12", midnight(2024, 5, 31)}};
        // Price rows bind doubles with >= and <=. The exact switch does not turn them into
        // equality.
        QTest::newRow("price range, exact changes nothing")
            << Switched{{13, "10"}, {14, "12.5"}} << true << QStringList{"and (dj_j>=:p13)", "and (dj_j<=:p14)"}
            << QVariantMap{{"p13", 10.0}, {"p14", 12.5}};
        // The rows are given as 13, 3, 1, yet the lines come out in row order 1, 3, 13.
        QTest::newRow("several together, in row order")
            << Switched{{13, "10"}, {3, "车"}, {1, "SL"}} << false
            << QStringList{"and (gsbh like :p1)", "and (spmc like :p3)", "and (dj_j>=:p13)"}
            << QVariantMap{{"p1", "%SL%"}, {"p3", "%车%"}, {"p13", 10.0}};
        // Exact on an empty text still adds a line, bound to "". That is why it finds only empty
        // values.
        QTest::newRow("empty text: fuzzy matches any, exact only empty")
            << Switched{{2, ""}} << true << QStringList{"and (sphh = :p2)"} << QVariantMap{{"p2", ""}};
        // The quote stays inside the bound parameter and never reaches the condition text.
        QTest::newRow("a quote stays a value") << Switched{{3, "it's"}} << false << QStringList{"and (spmc like :p3)"}
                                               << QVariantMap{{"p3", "%it's%"}};
    }
    void conditions()
    {
        QFETCH(Switched, rows);
        QFETCH(bool, exact);
        QFETCH(QStringList, lines);
        QFETCH(QVariantMap, params);
        // The third argument true lets every row take part. rowsWithoutTheTradingRight passes
        // false.
        const FindConditions c = buildFindConditions(entries(rows), exact, true);
        QVERIFY2(c.ok(), qPrintable(c.error));
        QCOMPARE(c.lines, lines);
        QCOMPARE(c.params, params);
    }

    void refusedValues_data()
    {
        QTest::addColumn<Switched>("rows");
        QTest::addColumn<int>("errorRow");
        QTest::addColumn<QString>("message");
        // errorRow counts from zero, so row 11 is 10. The message is the row's label, a full-width
        // colon and the typed text with the invalid-date ending.
        QTest::newRow("partly typed date") << Switched{{11, "2024-5"}} << 10 << "登录日期 大于等于：2024-5是无效日期!";
        QTest::newRow("impossible date") << Switched{{12, "2024-02-30"}} << 11 << "登录日期 小于等于：2024-02-30是无效日期!";
        // A date text that is blank after trimming gets the "please enter a date" message instead
        // of the invalid-date one.
        QTest::newRow("empty date") << Switched{{11, " "}} << 10 << "登录日期 大于等于：请输入日期!";
        // A comma is not taken as a decimal point, so "12,5" is refused.
        QTest::newRow("not a number") << Switched{{13, "12,5"}} << 12 << "厂价 大于等于：12,5是无效数字!";
        QTest::newRow("two points") << Switched{{14, "1.2.3"}} << 13 << "厂价 小于等于：1.2.3是无效数字!";
        QTest::newRow("empty price") << Switched{{14, ""}} << 13 << "厂价 小于等于：请输入数字!";
        // Rows 12 and 13 are both bad. The first in row order, row 12 (index 11), is the one
        // named. The valid row 1 does not make the conditions usable.
        QTest::newRow("first bad row wins, good rows do not help")
            << Switched{{1, "SL"}, {12, "x"}, {13, "y"}} << 11 << "登录日期 小于等于：x是无效日期!";
    }
    void refusedValues()
    {
        QFETCH(Switched, rows);
        QFETCH(int, errorRow);
        QFETCH(QString, message);
        const FindConditions c = buildFindConditions(entries(rows), false, true);
        QVERIFY(!c.ok());
        QCOMPARE(c.errorRow, errorRow);
        QCOMPARE(c.error, message);
        // A refusal leaves no lines and no parameters, so a caller cannot run part of the search.
        QVERIFY(c.lines.isEmpty());
        QVERIFY(c.params.isEmpty());
    }

    // Supplier columns and the factory price are not searched for operators
    // who do not see them.
    void rowsWithoutTheTradingRight()
    {
        // Row 13 holds "x", which would be refused. With the third argument false, the supplier
        // rows (4, 5, 10) and the price rows (13, 14) are dropped before any check. Only rows 1
        // and 11 remain, and the result is still ok.
        const Switched all{{1, "a"}, {4, "S01"}, {5, "星辉"}, {10, "张"}, {11, "2024-01-01"}, {13, "x"}, {14, "5"}};
        const FindConditions c = buildFindConditions(entries(all), false, false);
        QVERIFY2(c.ok(), qPrintable(c.error));
        QCOMPARE(c.lines, QStringList({"and (gsbh like :p1)", "and (spdate>=:p11)"}));
    }

    void searchInTheCatalogue_data()
    {
        QTest::addColumn<Switched>("rows");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("found");
        // With nothing switched, every sample is listed in company-code order.
        QTest::newRow("nothing switched lists all") << Switched{} << false
                                                   << QStringList{"SL0001", "SL0002", "SL0003", "SL0004", "SL0005"};
        // 车 matches SL0001 (price 12), SL0003 (9.5) and SL0005 (0). Price from 10 keeps only
        // SL0001.
        QTest::newRow("name 车 and price from 10") << Switched{{3, "车"}, {13, "10"}} << false << QStringList{"SL0001"};
        QTest::newRow("fuzzy product number") << Switched{{2, "A12"}} << false << QStringList{"SL0001", "SL0004"};
        // The trailing blank is trimmed, so exact A12 matches SL0004 but not A120.
        QTest::newRow("exact product number, trailing blank")
            << Switched{{2, "A12 "}} << true << QStringList{"SL0004"};
        QTest::newRow("exact and empty: only empty values") << Switched{{2, ""}} << true << QStringList{"SL0005"};
        // Both bounds are the midnight of 2024-05-20. SL0002 at 00:00 is inside; SL0003 at 08:30
        // is past the upper bound.
        QTest::newRow("one day: entries without a time of day")
            << Switched{{11, "2024-05-20"}, {12, "2024-05-20"}} << false << QStringList{"SL0002"};
        // Both conditions hold for supplier 000002, whose samples are SL0003, SL0004 and SL0005.
        QTest::newRow("supplier name and contact") << Switched{{5, "奥飞"}, {10, "王"}} << false
                                                   << QStringList{"SL0003", "SL0004", "SL0005"};
        // Both bounds are inclusive: 9.5 finds SL0003 and 10 finds SL0004.
        QTest::newRow("price range") << Switched{{13, "9.5"}, {14, "10"}} << false << QStringList{"SL0003", "SL0004"};
        QTest::newRow("no match") << Switched{{1, "ZZ"}} << false << QStringList{};
    }
    void searchInTheCatalogue()
    {
        QFETCH(Switched, rows);
        QFETCH(bool, exact);
        QFETCH(QStringList, found);
        fill();
        TFrkcsp *w = openCatalogue();
        // Sorting by name first shows that the search result still comes in gsbh order.
        w->sortBy(3); // by name: the search lists by company code all the same
        w->action("ToolButtonSuperFind")->trigger();
        Tfrfind *find = Tfrfind::instance();
        QVERIFY(find && find->isVisible());
        setRows(find, rows, exact);
        // Button1 runs the search with the rows as set.
        find->findChild<QPushButton *>("Button1")->click();
        QCOMPARE(codes(w), found);
        // The status bar count follows the number found.
        QCOMPARE(w->statusBar()->findChild<QLabel *>("StatusCount")->text(),
                 QStringLiteral("查找到记录数:%1").arg(found.size()));
        // A successful search shows no message.
        QCOMPARE(f->msgs.texts(), QStringList());
        // It stays open for the next refinement.
        QVERIFY(find->isVisible());
    }

    void badValueSearchesNothing()
    {
        fill();
        TFrkcsp *w = openCatalogue();
        // The menu entry opens the same search window as the tool button.
        w->menuAction("ActionMultiFind")->trigger();
        Tfrfind *find = setRows(Tfrfind::instance(), {{2, "A12"}}, false);
        // search() returns true when the conditions were built and the listing ran.
        QVERIFY(find->search());
        // The SQL text is kept so the test can show that a refused search leaves the query as it
        // was.
        const QString sql = w->dataset()->sqlText();
        // Index 13 is row 14, the upper price bound. "abc" is not a number.
        find->checkBox(13)->setChecked(true);
        find->edit(13)->setText("abc");
        // The refused search returns false and shows the message. The dataset stays open on the
        // earlier query and rows.
        QVERIFY(!find->search());
        QCOMPARE(f->msgs.last(), QStringLiteral("厂价 小于等于：abc是无效数字!"));
        QVERIFY(w->dataset()->active());
        QCOMPARE(w->dataset()->sqlText(), sql);
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0004"}));
    }

    // Closing hides the window: the same window comes back with its values,
    // from the button and from the menu entry.
    void keepsItsValuesWhenHidden()
    {
        fill();
        TFrkcsp *w = openCatalogue();
        w->action("ToolButtonSuperFind")->trigger();
        // A QPointer turns null if the window is deleted, so the checks below can tell hiding from
        // deletion.
        QPointer<Tfrfind> find = Tfrfind::instance();
        QCOMPARE(find->windowTitle(), QStringLiteral("多功能查找"));
        QVERIFY(find->windowFlags() & Qt::WindowStaysOnTopHint);
        // On a fresh window, fuzzy is the choice already set.
        QVERIFY(find->fuzzyButton()->isChecked());
        setRows(find, {{3, "车"}}, true);
        // Button2 only hides the window; the pointer stays valid.
        find->findChild<QPushButton *>("Button2")->click(); // 取消
        f->flush();
        QVERIFY(find);
        QVERIFY(!find->isVisible());
        w->menuAction("ActionMultiFind")->trigger();
        // Reopening from the menu returns the same instance, with its rows, text and exact choice
        // kept.
        QCOMPARE(Tfrfind::instance(), find.data());
        QVERIFY(find->isVisible());
        QVERIFY(find->checkBox(2)->isChecked());
        QCOMPARE(find->edit(2)->text(), QStringLiteral("车"));
        QVERIFY(find->exactButton()->isChecked());
        // Without its catalogue the window goes away too, still keeping its values.
        w->close();
        f->flush();
        QVERIFY(find && !find->isVisible());
        QVERIFY(!find->search());
        QCOMPARE(find->edit(2)->text(), QStringLiteral("车"));
    }

    // An operator without the trading right cannot switch the supplier and
    // price rows, and the result keeps the supplier columns empty.
    void operatorWithoutTradingRight()
    {
        fill();
        // Operator 101 has no trading right.
        TFrkcsp *w = openCatalogue("101");
        w->action("ToolButtonSuperFind")->trigger();
        Tfrfind *find = Tfrfind::instance();
        // The indexes count from zero: 3 to 9 are rows 4 to 10 (supplier columns), and 12 and 13
        // are rows 13 and 14 (prices).
        for (int row : {3, 4, 5, 6, 7, 8, 9, 12, 13}) QVERIFY(!find->checkBox(row)->isEnabled());
        // Rows 1, 2, 3, 11 and 12 stay usable.
        for (int row : {0, 1, 2, 10, 11}) QVERIFY(find->checkBox(row)->isEnabled());
        setRows(find, {{3, "车"}}, false);
        QVERIFY(find->search());
        // Name 车 finds SL0001, SL0003 and SL0005. The supplier name and price columns come back
        // empty for this operator.
        QCOMPARE(codes(w), QStringList({"SL0001", "SL0003", "SL0005"}));
        QVERIFY(PartnerFixture::values(w->dataset(), "name").join("").isEmpty());
        QVERIFY(PartnerFixture::values(w->dataset(), "dj_j").join("").isEmpty());
    }

    // A double-click on a date box picks a date; a bad text is said instead.
    void datePicker()
    {
        fill();
        TFrkcsp *w = openCatalogue();
        w->action("ToolButtonSuperFind")->trigger();
        Tfrfind *find = Tfrfind::instance();
        QDate preselected;
        // The hook stands in for the date dialog. It records the date the dialog was preset with,
        // sets 2024-05-20 and returns true, which accepts the choice.
        setPickDateHook([&](Tfrpickdate *p) {
            preselected = p->date();
            p->setDate(QDate(2024, 5, 20));
            return true;
        });
        // Index 11 is row 12. Its valid text presets the picker, and the picked date is written
        // back in the application's date format.
        find->edit(11)->setText("2024-03-01");
        QTest::mouseDClick(find->edit(11), Qt::LeftButton);
        QCOMPARE(preselected, QDate(2024, 3, 1));
        QCOMPARE(find->edit(11)->text(), dateToText(QDate(2024, 5, 20)));
        preselected = QDate();
        // Row 11 with a partly typed date never reaches the hook; only the message appears.
        find->edit(10)->setText("2024-1");
        QTest::mouseDClick(find->edit(10), Qt::LeftButton);
        // The hook is cleared so later double-clicks get the real dialog.
        setPickDateHook(nullptr);
        QVERIFY(!preselected.isValid());
        QCOMPARE(f->msgs.last(), QStringLiteral("2024-1是无效日期!"));
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestFrfind)
#include "test_frfind.moc"
