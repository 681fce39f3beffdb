// The window "销售分析" on the hand-worked trade: which charts each operator
// gets, the figures read off the window's thread into the tables, a row
// listing the documents behind it and a double-click opening the posted
// view, and the exports (chart as PNG, SVG and PDF, table as workbook, the
// summary through its template).
#include "analysis/analysiswindow.h"
#include "data/appconfig.h"
#include "report/reportapi.h"
#include "documents/foutdetail.h"
#include "shell/functions.h"
#include "tradefixture.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace an = sl::analysis;
using sl::test::Trade;

namespace {

// Opens the window for operator `opno` and waits for the first figures.
an::SalesAnalysisWindow *openWindow(const QString &opno)
{
    // opno is set before construction because the operator decides which charts the window builds.
    sl::session().opno = opno;
    auto *w = new an::SalesAnalysisWindow;
    w->show();
    QElapsedTimer waited;
    waited.start();
    while (w->computing() && waited.elapsed() < 20000) QTest::qWait(20);
    return w;
}

// Chooses the custom period of January and February 2024 and waits for it.
void chooseTradePeriod(an::SalesAnalysisWindow *w)
{
    // Picking Custom and then both dates triggers a recomputation; the check afterwards confirms
    // the filter took the start date.
    w->findChild<QComboBox *>(QStringLiteral("CBperiod"))->setCurrentIndex(int(an::Period::Custom));
    w->findChild<QDateEdit *>(QStringLiteral("DTfrom"))->setDate(QDate(2024, 1, 1));
    w->findChild<QDateEdit *>(QStringLiteral("DTto"))->setDate(QDate(2024, 2, 29));
    // QTRY retries for up to 20 s, because the figures are computed off the window's thread.
    QTRY_VERIFY_WITH_TIMEOUT(!w->computing(), 20000);
    QCOMPARE(w->filter().from, QDate(2024, 1, 1));
}

QStringList column(QTableWidget *t, int c)
{
    QStringList out;
    // A cell with no item counts as an empty string, so the list stays aligned row by row with the
    // table.
    for (int r = 0; r < t->rowCount(); ++r) out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestAnalysisWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<Trade> t;

private slots:
    // A fresh Trade for every test, dropped in cleanup, so each test starts from the same
    // hand-worked data.
    void init() { t = std::make_unique<Trade>(); }
    void cleanup() { t.reset(); }

    void chartsByOperator_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("tabs");
        QTest::newRow("administrator: purchases and margin too") << "999" << false << 7;
        QTest::newRow("administrator while the catalogue hides factory prices") << "999" << true << 5;
        QTest::newRow("trading clerk") << "901" << false << 5;
    }
    void chartsByOperator()
    {
        QFETCH(QString, opno);
        QFETCH(bool, hidden);
        QFETCH(int, tabs);
        // When bz is true the administrator drops from 7 tabs to 5, the same count the trading
        // clerk 901 gets.
        t->exec(QStringLiteral("update dateconfig set bz=:p1"), {{"p1", hidden}});
        std::unique_ptr<an::SalesAnalysisWindow> w(openWindow(opno));
        QCOMPARE(w->tabs()->count(), tabs);
        // The Margin chart exists only in the seven-tab case.
        QCOMPARE(w->charts().contains(an::Chart::Margin), tabs == 7);
    }

    void menuEntryNeedsTheTradingRight()
    {
        an::registerAnalysisFunctions();
        QWidget main;
        sl::session().opno = QStringLiteral("101");
        // Operator 101 is refused with a message, while 901 gets the window.
        QVERIFY(!sl::runFunction(QStringLiteral("M35"), &main));
        QCOMPARE(t->msgs.last(), QStringLiteral("该用户无此权限！"));
        sl::session().opno = QStringLiteral("901");
        QVERIFY(sl::runFunction(QStringLiteral("M35"), &main));
        auto *w = Trade::window<an::SalesAnalysisWindow>();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->computing(), 20000);
        w->close();
        // flush runs the deferred work left after closing, before the next test starts.
        Trade::flush();
    }

    void figuresDrillDownAndPostedView()
    {
        std::unique_ptr<an::SalesAnalysisWindow> w(openWindow(QStringLiteral("999")));
        chooseTradePeriod(w.get());
        QTableWidget *shipped = w->table(an::Chart::Shipped);
        // Each month has two rows, one per currency, and column 3 holds the amounts with two
        // decimals.
        QCOMPARE(column(shipped, 0), (QStringList{"2024-01", "2024-01", "2024-02", "2024-02"}));
        QCOMPARE(column(shipped, 3), (QStringList{"400.00", "2100.00", "320.00", "2160.00"}));
        QCOMPARE(column(w->table(an::Chart::Customers), 2),
                 (QStringList{QStringLiteral("客户") + sl::test::kToysInc, QStringLiteral("客户") + sl::test::kJouets}));
        QVERIFY(w->chartView(an::Chart::Shipped)->chart()->series().size() == 1);

        // The USD bar of January: the one posted, unreversed shipment.
        w->drill(an::Chart::Shipped, 1);
        QTableWidget *docs = w->documentList(an::Chart::Shipped);
        // Drilling into row 1 lists exactly one document number.
        QCOMPARE(column(docs, 0), QStringList{"2401000001"});
        // Opening the document puts its number into session().curoutintno.
        w->openDocument(an::Chart::Shipped, 0);
        auto *view = Trade::window<sl::documents::Tfrfoutdetail>();
        QVERIFY(view);
        QCOMPARE(sl::session().curoutintno, QStringLiteral("2401000001"));
        QVERIFY(!w->isEnabled()); // the view holds the window until it closes
        view->close();
        Trade::flush();
        QVERIFY(w->isEnabled());
    }

    void filtersNarrowTheFigures()
    {
        std::unique_ptr<an::SalesAnalysisWindow> w(openWindow(QStringLiteral("901")));
        chooseTradePeriod(w.get());
        auto *currency = w->findChild<QComboBox *>(QStringLiteral("CBcurrency"));
        // EUR is chosen by item data, not by its position in the list.
        currency->setCurrentIndex(currency->findData(QStringLiteral("EUR")));
        QTRY_VERIFY_WITH_TIMEOUT(!w->computing(), 20000);
        // After filtering, every remaining shipped row shows EUR.
        QCOMPARE(column(w->table(an::Chart::Shipped), 1), (QStringList{"EUR", "EUR"}));
        // Known fault: the open-orders table of the window shows one week
        // where the figures give Jouets two.
        QEXPECT_FAIL("", "the window's open-orders table merges Jouets' two open weeks", Continue);
        QCOMPARE(w->table(an::Chart::OpenOrders)->rowCount(), 2); // Jouets' open weeks
    }

    void exports()
    {
        std::unique_ptr<an::SalesAnalysisWindow> w(openWindow(QStringLiteral("999")));
        chooseTradePeriod(w.get());
        // All exports are written into programFolder, and the files are then read back for checks.
        const QString dir = sl::programFolder();
        for (const char *suffix : {"png", "svg", "pdf"}) {
            const QString file = dir + QStringLiteral("/chart.") + QLatin1String(suffix);
            QVERIFY2(w->exportChart(file), suffix);
            QVERIFY2(QFileInfo(file).size() > 1000, suffix);
        }
        QImage png(dir + QStringLiteral("/chart.png"));
        // The PNG is rendered at 1200 by 700, whatever the window's size on screen.
        QCOMPARE(png.size(), QSize(1200, 700));
        QFile svg(dir + QStringLiteral("/chart.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));

        QVERIFY(w->exportTable(dir + QStringLiteral("/table.xlsx")));
        QVERIFY(QFileInfo(dir + QStringLiteral("/table.xlsx")).size() > 1000);
        // The templates are installed before the summary export, which renders through its
        // template.
        rpt::installFactoryTemplates();
        QVERIFY(w->exportSummary(dir + QStringLiteral("/summary.pdf")));
        QFile pdf(dir + QStringLiteral("/summary.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A real PDF starts with the "%PDF" header.
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }
};

int main(int argc, char **argv)
{
    // The window classes need a QApplication, so main builds one itself instead of using
    // QTEST_MAIN.
    QApplication app(argc, argv);
    TestAnalysisWindow t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_analysiswindow.moc"
