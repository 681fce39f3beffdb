// The load planner on a database: the container-type table a new or an
// older file gets, freight by destination, what is read from a shipment or
// an order, writing container types and carton numbers back, the window
// "装柜计划" (proposal, changed mix, rights) and its printed plan.
#include "loadfixture.h"
#include "data/schema.h"
#include "loading/frloadplan.h"
#include "loading/loaddocument.h"
#include "loading/loadpaper.h"
#include "report/layout.h"
#include "report/templatefile.h"
#include "report/templatestore.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace sl;
using namespace sl::loading;
using sl::test::LoadFixture;

// Exercises the load planner against a LoadFixture database, one fresh fixture per slot so no rows
// carry over between tests. A shipment or order is read into a PlanDocument, and container types
// are read for its destination. planMix fits the document's lines into a chosen mix of those
// types, and the resulting LoadPlan feeds writeBack (mix text and carton numbers into the
// shipment), loadPaperData (the printed paper) and the Tfrloadplan window. Tests that check
// freight call addRates after addHamburgShipment. The mix vectors here are indexed in the order
// readContainerTypes returns the four seeded types.
class TestLoadWindow : public QObject
{
    Q_OBJECT
private slots:
    void containerTypesSeeded();
    void olderFileGetsTheTable();
    void freightByDestination_data();
    void freightByDestination();
    void readsCartonsNotPrices();
    void termsTextFits_data();
    void termsTextFits();
    void writeBackKeepsTypedNumbers();
    void writeBackRefusesPostedShipment();
    void windowProposesAndClerkChanges();
    void windowNeedsTradingRight();
    void paperPrintsEveryContainer();
};

void TestLoadWindow::containerTypesSeeded()
{
    LoadFixture f;
    // An empty destination is passed, so no destination rate is asked for. Index 0 is 20'GP and
    // index 2 is 40'HQ, the same positions the mix vectors and SpinContainer numbers below rely
    // on.
    const QVector<ContainerType> types = readContainerTypes(*frdm->ADOCon, QString());
    QCOMPARE(types.size(), 4);
    QCOMPARE(types[0].name, QStringLiteral("20'GP"));
    QCOMPARE(types[2].name, QStringLiteral("40'HQ"));
    QCOMPARE(types[2].length, 1203.2);
    QCOMPARE(types[2].height, 269.8);
    QCOMPARE(types[2].doorHeight, 258.5);
    QCOMPARE(types[3].payloadKg, 27700.0);
    // The seeded rows carry ten-digit zero-padded keys, and the fourth one is found by its key.
    QCOMPARE(f.count(QStringLiteral("select count(*) from hjgg where intno='0000000004'")), 1);
}

void TestLoadWindow::olderFileGetsTheTable()
{
    LoadFixture f;
    // A file from before the table: it is made and filled at the next start,
    // and a table the office has changed is left as it is.
    f.exec(QStringLiteral("drop table hjgg"));
    // The drop must really have removed the table, or the next createSchema would prove nothing
    // about creating it.
    QVERIFY(!frdm->ADOCon->hasTable(QStringLiteral("hjgg")));
    frdm->ADOCon->createSchema();
    // createSchema both creates the missing table and seeds it with the four types.
    QCOMPARE(f.count(QStringLiteral("select count(*) from hjgg")), 4);
    // The doubled quote escapes the apostrophe inside 45'HQ in the SQL literal.
    f.exec(QStringLiteral("delete from hjgg where hjtype='45''HQ'"));
    // A second createSchema finds the table present and does not seed it again, so the office's
    // deletion survives and three rows remain.
    frdm->ADOCon->createSchema();
    QCOMPARE(f.count(QStringLiteral("select count(*) from hjgg")), 3);
}

void TestLoadWindow::freightByDestination_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<double>("freight");
    QTest::newRow("rate for the destination") << "40'HQ" << "洛杉矶" << 3900.0;
    // The type and destination are trimmed and compared without case, so " 40'hq" still finds the
    // 3900 row.
    QTest::newRow("blanks and case do not matter") << " 40'hq" << "洛杉矶 " << 3900.0;
    // There is no 洛杉矶 row for 40'GP, so the 2600 rate of the other destination is returned.
    QTest::newRow("another destination's rate") << "40'GP" << "洛杉矶" << 2600.0;
    // With no destination, the only 20'GP row gives 1500.
    QTest::newRow("no destination") << "20'GP" << "" << 1500.0;
    // A type with no rate anywhere yields 0 rather than a failure.
    QTest::newRow("no rate at all") << "53'HQ" << "汉堡" << 0.0;
}

void TestLoadWindow::freightByDestination()
{
    QFETCH(QString, type);
    QFETCH(QString, destination);
    QFETCH(double, freight);
    const QVector<FreightRate> rates = {{"汉堡", "20'GP", 1500}, {"汉堡", "40'GP", 2600}, {"汉堡", "40'HQ", 2800},
                                        {"洛杉矶", "40'HQ", 3900}};
    QCOMPARE(freightFor(rates, type, destination), freight);
}

void TestLoadWindow::readsCartonsNotPrices()
{
    LoadFixture f;
    f.addHamburgShipment();
    f.addRates();
    const PlanDocument doc = readPlanDocument(*frdm->ADOCon, DocumentKind::Shipment, QStringLiteral("2403050001"));
    QCOMPARE(doc.destination, QStringLiteral("汉堡"));
    // Of the four rows in outdetail, only three reach doc.lines.
    QCOMPARE(doc.lines.size(), 3);   // the blank line has no cartons
    QCOMPARE(doc.lines[1].itemNo, QStringLiteral("CAR-2"));
    QCOMPARE(doc.lines[1].count, 330);
    QCOMPARE(doc.lines[1].grossKg, 8.0);
    QVERIFY(doc.lines[1].upright);
    // cartonNumbers keeps the number already typed on each line, here A1-A9 on the second line.
    QCOMPARE(doc.cartonNumbers[1], QStringLiteral("A1-A9"));
    const QVector<ContainerType> types = readContainerTypes(*frdm->ADOCon, doc.destination);
    // Reading types with the shipment's destination fills in the freight for that destination.
    QCOMPARE(types[2].freight, 2800.0);
    // An order is read the same way from its own tables.
    const PlanDocument none = readPlanDocument(*frdm->ADOCon, DocumentKind::Order, QStringLiteral("2403050001"));
    // The same intno read as an order finds nothing, because orders come from their own tables.
    QVERIFY(none.lines.isEmpty());
}

void TestLoadWindow::termsTextFits_data()
{
    QTest::addColumn<QVector<int>>("mix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one container") << QVector<int>{0, 0, 1, 0} << 8 << "40'HQ";
    // Two of one type are written with a count and "×" before the name.
    QTest::newRow("two of a kind") << QVector<int>{0, 0, 2, 0} << 8 << "2×40'HQ";
    // Width 0 means no limit, and the larger 40'HQ comes first even though 20'GP has the lower
    // index.
    QTest::newRow("larger first, unshortened") << QVector<int>{1, 0, 1, 0} << 0 << "40'HQ+20'GP";
    // The full text "40'HQ+20'GP" has 11 characters, which will not fit in 8; the shortened
    // "40HQ+20G" is exactly 8.
    QTest::newRow("shortened to the box") << QVector<int>{1, 0, 1, 0} << 8 << "40HQ+20G";
}

void TestLoadWindow::termsTextFits()
{
    QFETCH(QVector<int>, mix);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QVector<ContainerType> types = {{"20'GP", 589.8, 235.2, 239.3}, {"40'GP", 1203.2, 235.2, 239.3},
                                          {"40'HQ", 1203.2, 235.2, 269.8}, {"45'HQ", 1355.6, 235.2, 269.8}};
    QCOMPARE(termsText(types, mix, width), expected);
    // The width of 8 used in the rows above is the width columnWidth reports for outlist.hjtype,
    // the column writeBack fills.
    QCOMPARE(columnWidth(QStringLiteral("outlist"), QStringLiteral("hjtype")), 8);
}

void TestLoadWindow::writeBackKeepsTypedNumbers()
{
    LoadFixture f;
    f.addHamburgShipment();
    f.addRates();
    const PlanDocument doc = readPlanDocument(*frdm->ADOCon, DocumentKind::Shipment, QStringLiteral("2403050001"));
    const QVector<ContainerType> types = readContainerTypes(*frdm->ADOCon, doc.destination);
    // The mix asks for one 20'GP and one 40'HQ.
    const LoadPlan plan = planMix(doc.lines, types, {1, 0, 1, 0});
    // complete() has to hold here, or writeBack would refuse the plan.
    QVERIFY(plan.complete());
    const auto result = writeBack(*frdm->ADOCon, doc, types, plan);
    // writeBack returns a variant holding either a WriteBackResult or a WriteBackRefusal.
    QVERIFY(std::holds_alternative<WriteBackResult>(result));
    const WriteBackResult done = std::get<WriteBackResult>(result);
    QCOMPARE(done.numberedLines, 2);
    // The line with a typed number A1-A9 is counted as kept, not renumbered.
    QCOMPARE(done.keptLines, 1);
    // The mix text written is the width-8 form checked in termsTextFits.
    QCOMPARE(f.scalar(QStringLiteral("select hjtype from outlist where intno='2403050001'")).toString(),
             QStringLiteral("40HQ+20G"));
    // Loading order: the largest cartons first, numbered 1-420; the typed number stays.
    QCOMPARE(f.column(QStringLiteral("select djh from outdetail where mainintno='2403050001' order by intno")),
             (QStringList{"1-420", "A1-A9", "751-1170", ""}));
}

void TestLoadWindow::writeBackRefusesPostedShipment()
{
    LoadFixture f;
    // The true argument makes the fixture shipment a posted one.
    f.addHamburgShipment(true);
    const PlanDocument doc = readPlanDocument(*frdm->ADOCon, DocumentKind::Shipment, QStringLiteral("2403050001"));
    QVERIFY(doc.posted);
    const QVector<ContainerType> types = readContainerTypes(*frdm->ADOCon, doc.destination);
    const auto result = writeBack(*frdm->ADOCon, doc, types, planMix(doc.lines, types, {2, 0, 1, 0}));
    // std::get throws if the variant holds a WriteBackResult, which fails the test.
    QCOMPARE(std::get<WriteBackRefusal>(result).message, kWriteBackPosted);
    // A refused write leaves outdetail untouched, so the number 1-420 never appears.
    QCOMPARE(f.count(QStringLiteral("select count(*) from outdetail where mainintno='2403050001' and djh='1-420'")), 0);
    PlanDocument gone = doc;
    // An intno that is not in the database makes writeBack answer kWriteBackGone.
    gone.intno = QStringLiteral("2403059999");
    QCOMPARE(std::get<WriteBackRefusal>(writeBack(*frdm->ADOCon, gone, types, planMix(doc.lines, types, {1})))
                 .message,
             kWriteBackGone);
}

void TestLoadWindow::windowProposesAndClerkChanges()
{
    LoadFixture f;
    f.addHamburgShipment();
    f.addRates();
    auto *w = new Tfrloadplan(DocumentKind::Shipment, QStringLiteral("2403050001"));
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("装柜计划"));
    // Proposed: a high-cube and a 20', the cheapest mix that holds everything.
    auto *mixes = w->findChild<QTableWidget *>(QStringLiteral("GridMixes"));
    QVERIFY(mixes->rowCount() >= 2);
    // The first row of GridMixes is the proposal the window made on opening.
    QCOMPARE(mixes->item(0, 0)->text(), QStringLiteral("建议：1×40'HQ + 1×20'GP"));
    QCOMPARE(mixes->item(0, 1)->text(), QStringLiteral("4300.00"));
    // Spin boxes are numbered from 1 in type order, so SpinContainer3 is 40'HQ and SpinContainer1
    // is 20'GP.
    QCOMPARE(w->findChild<QSpinBox *>(QStringLiteral("SpinContainer3"))->value(), 1);
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("PCcontainers"));
    // There is one tab per container in the plan.
    QCOMPARE(tabs->count(), 2);
    QVERIFY(tabs->tabText(0).startsWith(QStringLiteral("柜1 40'HQ")));
    // An empty misfits label means every carton was placed.
    QVERIFY(w->findChild<QLabel *>(QStringLiteral("LabelMisfits"))->text().isEmpty());
    auto *runs = tabs->widget(0)->findChild<QTableWidget *>(QStringLiteral("GridRuns"));
    // Each container tab has its own GridRuns, whose third column names the carton numbers and the
    // container they go into.
    QCOMPARE(runs->item(0, 2)->text(), QStringLiteral("C/NO. 1-420 → 柜1"));

    // The clerk drops the 20': what is left over is named.
    w->findChild<QSpinBox *>(QStringLiteral("SpinContainer1"))->setValue(0);
    // ButtonPlan plans again with the spins' current values, leaving one 40'HQ and one tab.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ButtonPlan")), Qt::LeftButton);
    QCOMPARE(tabs->count(), 1);
    const QString misfits = w->findChild<QLabel *>(QStringLiteral("LabelMisfits"))->text();
    QVERIFY2(misfits.contains(QStringLiteral("所选货柜装不下全部货物")), qPrintable(misfits));
    // The label names the item that no longer fits.
    QVERIFY(misfits.contains(QStringLiteral("BLK-3")));
    // Writing back an incomplete plan is refused.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ButtonWriteBack")), Qt::LeftButton);
    // f.msgs records the message boxes shown; the last one is the refusal.
    QCOMPARE(f.msgs.texts().last(), QStringLiteral("所选货柜装不下全部货物,请增加货柜！"));

    // Choosing the second alternative and letting cartons lie on their side.
    w->chooseAlternative(1);
    QVERIFY(w->plan().complete());
    // CheckUpright1 belongs to the document's first line, index 0.
    w->findChild<QCheckBox *>(QStringLiteral("CheckUpright1"))->setChecked(false);
    QVERIFY(!w->document().lines[0].upright);
    // The clerk's mix stays; the cartons are planned again.
    QVERIFY(w->plan().complete());

    // Back to the proposal and written into the shipment, asked first.
    w->chooseAlternative(0);
    // The Yes answer is queued before the click, because writing back asks for confirmation first.
    f.msgs.answer(MsgResult::Yes);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ButtonWriteBack")), Qt::LeftButton);
    QVERIFY(f.msgs.texts().last().startsWith(QStringLiteral("已写回")));
    QCOMPARE(f.scalar(QStringLiteral("select hjtype from outlist where intno='2403050001'")).toString(),
             QStringLiteral("40HQ+20G"));
    w->close();
}

void TestLoadWindow::windowNeedsTradingRight()
{
    LoadFixture f;
    f.addHamburgShipment();
    // Operator 101 lacks the right needed to open the window.
    session().opno = QStringLiteral("101");
    QWidget opener;
    openLoadPlan(&opener, DocumentKind::Shipment, QStringLiteral("2403050001"));
    QCOMPARE(f.msgs.texts().last(), QStringLiteral("该用户无此权限！"));
    // No Tfrloadplan window exists after the refusal.
    QVERIFY(!test::PartnerFixture::window<Tfrloadplan>());
}

void TestLoadWindow::paperPrintsEveryContainer()
{
    LoadFixture f;
    f.addHamburgShipment();
    f.addRates();
    const PlanDocument doc = readPlanDocument(*frdm->ADOCon, DocumentKind::Shipment, QStringLiteral("2403050001"));
    const QVector<ContainerType> types = readContainerTypes(*frdm->ADOCon, doc.destination);
    const LoadPlan plan = planMix(doc.lines, types, {1, 0, 1, 0});
    const auto data = loadPaperData(*frdm->ADOCon, doc, types, plan);
    // The factory template is found through the SLTRADES_SOURCE_DIR environment variable.
    const QString factory = QString::fromLocal8Bit(qgetenv("SLTRADES_SOURCE_DIR")) + QStringLiteral("/report0/loadplan.rmf");
    // Every field the factory template names is one the plan hands over.
    QCOMPARE(rpt::checkTemplate(rpt::loadTemplateFile(factory), data->sources), QStringList());
    // The first source has one row per container, two for this mix.
    QCOMPARE(data->sources[0].source->rowCount(), 2);
    QCOMPARE(data->sources[1].source->value(0, 3).toString(), QStringLiteral("C/NO. 1-420"));
    // Column 7 of the first source holds image bytes that begin with the PNG signature.
    QVERIFY(data->sources[0].source->value(0, 7).toByteArray().startsWith("\x89PNG"));
    const rpt::Document paper = layoutLoadPaper(factory, *data);
    QVERIFY(paper.pages.size() >= 1);

    // PDF and workbook files through the window.
    auto *w = new Tfrloadplan(DocumentKind::Shipment, QStringLiteral("2403050001"));
    QDir(rpt::templateFolder()).mkpath(QStringLiteral("."));
    // The window's export looks its template up by name in templateFolder, so the factory file is
    // copied there first.
    QFile::copy(factory, rpt::templatePath(QStringLiteral("loadplan")));
    const QString pdf = f.folder.path() + QStringLiteral("plan.pdf");
    const QString xlsx = f.folder.path() + QStringLiteral("plan.xlsx");
    QVERIFY(w->exportTo(pdf));
    QVERIFY(w->exportTo(xlsx));
    // The size floors check that real content was written, not just an empty file.
    QVERIFY(QFileInfo(pdf).size() > 10000);
    QVERIFY(QFileInfo(xlsx).size() > 1000);
    w->close();
    delete w;
}

QTEST_MAIN(TestLoadWindow)
#include "test_loadwindow.moc"
