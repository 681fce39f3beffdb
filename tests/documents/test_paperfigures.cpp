// The figures of the papers agree: on the customs declaration, the
// commercial invoice and the shipment note of a demo shipment whose prices
// came from the calculator with more decimals than the settings show, every
// printed line's unit price times its quantity is its printed amount, once
// the shipment is recomputed as printing from the editor does; with prices
// shown with two or with three decimals.
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demopapers.h"
#include "shipmentpaperfixture.h"
#include "documents/shipments.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "report/reportapi.h"
#include "report/templatestore.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace sl;

namespace {

using PaperFixture = test::ShipmentPaperFixture;

double numberOf(const QString &text) { return QString(text).remove(QLatin1Char(',')).toDouble(); }

} // namespace

class TestPaperFigures : public QObject {
    Q_OBJECT

private slots:
    void priceTimesQuantityIsAmount_data();
    void priceTimesQuantityIsAmount();
};

void TestPaperFigures::priceTimesQuantityIsAmount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("priceFormat");
    for (const char *format : {"0.00", "0.000"})
        for (const char *name : {"outbgd", "outfp", "outdetail"})
            QTest::newRow(qPrintable(QStringLiteral("%1, prices %2").arg(name, format))) << name << format;
}

void TestPaperFigures::priceTimesQuantityIsAmount()
{
    QFETCH(QString, name);
    QFETCH(QString, priceFormat);
    PaperFixture f;
    f.db().exec(QStringLiteral("update config set priceformat=:p1"), {{QStringLiteral("p1"), priceFormat}});
    f.dm->applySettings(false);
    const QString shipment = test::makeDemoShipment(f.db(), 6);
    // Prices as the calculator leaves them: four decimals.
    f.db().exec(QStringLiteral("update outdetail set dj=dj+0.0047 where mainintno=:p1"), {{QStringLiteral("p1"), shipment}});
    documents::recomputeShipment(f.db(), shipment);

    const rpt::Document doc = f.print(name, shipment);
    QVERIFY(doc.pageCount() > 0);
    static const QRegularExpression amountText(QStringLiteral("^-?[0-9,]+\\.[0-9]{2}$"));
    const ResultSet lines = f.db().query(QStringLiteral("select gsbh, sl from outdetail where mainintno=:p1 order by intno"),
                                         {{QStringLiteral("p1"), shipment}});
    int checked = 0;
    for (const auto &line : lines.rows) {
        const QString gsbh = line.value(0).toString();
        const double sl = line.value(1).toDouble();
        for (const rpt::Page &page : doc.pages) {
            const rpt::Item *key = nullptr;
            for (const rpt::Item &item : page.items)
                if (item.kind == rpt::ItemKind::Text && item.text.startsWith(gsbh)) key = &item;
            if (!key) continue;
            // The printed line: the texts beside the code; its amount the
            // rightmost figure in cents, its price the column before.
            QList<const rpt::Item *> row;
            for (const rpt::Item &item : page.items)
                if (item.kind == rpt::ItemKind::Text && qAbs(item.rect.top() - key->rect.top()) < 0.01) row << &item;
            const rpt::Item *amount = nullptr;
            for (const rpt::Item *item : row)
                if (amountText.match(item->text).hasMatch() && (!amount || item->rect.left() > amount->rect.left()))
                    amount = item;
            QVERIFY2(amount, qPrintable(gsbh));
            const rpt::Item *price = nullptr;
            for (const rpt::Item *item : row)
                if (qAbs(item->rect.right() - amount->rect.left()) < 0.01) price = item;
            QVERIFY2(price, qPrintable(gsbh));
            bool quantityPrinted = false;
            for (const rpt::Item *item : row)
                if (numberOf(item->text.section(QLatin1Char(' '), 0, 0)) == sl) quantityPrinted = true;
            QVERIFY2(quantityPrinted, qPrintable(gsbh));
            QVERIFY2(qAbs(numberOf(price->text) * sl - numberOf(amount->text)) < 0.005,
                     qPrintable(QStringLiteral("%1: %2 x %3 printed as %4").arg(gsbh, price->text).arg(sl).arg(amount->text)));
            ++checked;
            break;
        }
    }
    QCOMPARE(checked, 6);
}

QTEST_MAIN(TestPaperFigures)
#include "test_paperfigures.moc"
