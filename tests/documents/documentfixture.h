/*
 * Extends the partner fixture with writers and readers for quotation, order and shipment rows in
 * the fixture's database. Each header helper inserts its header with fixed currency and reference
 * values and then calls the matching line helper once per TestLine, and each line helper draws its
 * intno from numbering::nextRowCode on the table just before its insert. lineColumn, headerValue
 * and the nextno helpers read or set single values, and snapshot dumps eight tables as text so a
 * test can compare them before and after a failing call. DocumentTest gives every test function a
 * fresh DocumentFixture through the Qt Test init and cleanup slots.
 */
#pragma once
// The partner fixture (program folder, data module, scripted messages, a
// trading operator) with quotations: samples with their packing and prices,
// quotation headers and lines written as a clerk would leave them, and
// helpers to read them back.
#include "data/numbering.h"
#include "partners/partnerfixture.h"

namespace sl::test {

// One quotation line as the tests write it.
struct TestLine {
    // Written to spmc and, prefixed with "EN ", to spmc1.
    QString spmc{};
    // Also written as the line's gsbh.
    QString spintno{};   // the sample it came from ("" for none)
    // In order lines a DOZ spds multiplies this by 12 when sl is derived.
    double sl_s = 12;
    QString spds = QStringLiteral("PCS");
    double dj = 1.5;
    double sptj = 0.1;
    QString splbh = QStringLiteral("01");
    // Shipment lines: cartons, carton number, the order line it came from.
    double ss = 1;
    // djh and planintno are written by shipment lines only.
    QString djh{};
    QString planintno{};
    // Only order lines store this; quotation and shipment lines always write '000001'.
    QString pvid = QStringLiteral("000001");
};

struct DocumentFixture : PartnerFixture {
    // A sample with a supplier, carton data and prices.
    void addProduct(const QString &intno, const QString &gsbh, const QString &spmc, const QString &barcode = QString(),
                    double dj = 2.5)
    {
        // Supplier '000001' and the packing, measures, weights and sptj are fixed; sphh and spmc1
        // are built from gsbh as "H-" and "Toy " plus the code.
        exec(QStringLiteral("insert into product (intno, pvintno, gsbh, sphh, spmc, spmc1, barcode, units, spbzxh, spbzxh1, "
                            "l, w, h, l1, w1, h1, sl_s, spds, spnh, spmz, spzz, sptj, dj_j, dj, splbh) values "
                            "(:p1, '000001', :p2, :p6, :p3, :p7, :p4, 'PCS', '彩盒', 'Color box', "
                            "60, 40, 50, 20, 10, 8, 24, 'PCS', 4, 12.5, 11, 0.12, 1.8, :p5, '01')"),
             {{"p1", intno}, {"p2", gsbh}, {"p3", spmc}, {"p4", barcode}, {"p5", dj}, {"p6", "H-" + gsbh},
              {"p7", "Toy " + gsbh}});
    }

    void addQuotation(const QString &intno, const QString &custintno, const QList<TestLine> &lines,
                      bool posted = false, const QString &custname = QStringLiteral("Toys Inc"))
    {
        // Fixed bill date, USD at 7.1 and djh 'C-77'; posted sets pass.
        exec(QStringLiteral("insert into bjlist (intno, custintno, custname, billdate, hbzl, hbhl, pass, djh) "
                            "values (:p1, :p2, :p3, '2024-03-05 00:00:00', 'USD', 7.1, :p4, 'C-77')"),
             {{"p1", intno}, {"p2", custintno}, {"p3", custname}, {"p4", posted}});
        for (const TestLine &l : lines) addLine(intno, l);
    }

    void addLine(const QString &mainintno, const TestLine &l)
    {
        // Drawn per line right before its insert, so each line sees the rows already written.
        const QString intno = numbering::nextRowCode(*frdm->ADOCon, QStringLiteral("bjdetail"), QStringLiteral("intno"), 10);
        // ss is fixed at 1, dj_j at 1.1, the weights at 9 and 8, the measures fixed and pvid
        // '000001', whatever the TestLine holds.
        exec(QStringLiteral("insert into bjdetail (intno, mainintno, spintno, gsbh, spmc, spmc1, units, spbzxh, sl_s, spds, "
                            "ss, dj, dj_j, sptj, spmz, spzz, l, w, h, l1, w1, h1, splbh, pvid) values "
                            "(:p1, :p2, :p3, :p10, :p4, :p11, 'PCS', '彩盒', :p5, :p6, 1, :p7, 1.1, :p8, 9, 8, "
                            "60, 40, 50, 20, 10, 8, :p9, '000001')"),
             {{"p1", intno}, {"p2", mainintno}, {"p3", l.spintno}, {"p4", l.spmc}, {"p5", l.sl_s}, {"p6", l.spds},
              {"p7", l.dj}, {"p8", l.sptj}, {"p9", l.splbh}, {"p10", l.spintno}, {"p11", "EN " + l.spmc}});
    }

    // A shipment header with its export terms partly filled, and its lines.
    void addShipment(const QString &intno, const QString &custintno, const QList<TestLine> &lines,
                     bool posted = false, const QString &custname = QStringLiteral("Toys Inc"))
    {
        // Export terms partly filled with fixed values: F.O.B, invoice INV-1, TT payment and three
        // charges.
        exec(QStringLiteral("insert into outlist (intno, custintno, custname, billdate, hbzl, hbhl, pass, trademeans, "
                            "hph, paymeans, zjh, bgh, hyh) values (:p1, :p2, :p3, '2024-03-05 00:00:00', 'USD', 7.1, :p4, "
                            "'F.O.B', 'INV-1', 'TT', 120, 300, 1500.5)"),
             {{"p1", intno}, {"p2", custintno}, {"p3", custname}, {"p4", posted}});
        for (const TestLine &l : lines) addShipmentLine(intno, l);
    }

    void addShipmentLine(const QString &mainintno, const TestLine &l)
    {
        const QString intno = numbering::nextRowCode(*frdm->ADOCon, QStringLiteral("outdetail"), QStringLiteral("intno"), 10);
        // Unlike quotation lines, ss, djh and planintno come from the TestLine, with no l1, w1,
        // h1.
        exec(QStringLiteral("insert into outdetail (intno, mainintno, spintno, gsbh, spmc, spmc1, units, spbzxh, sl_s, spds, "
                            "ss, dj, dj_j, sptj, spmz, spzz, l, w, h, splbh, pvid, djh, planintno) values "
                            "(:p1, :p2, :p3, :p10, :p4, :p11, 'PCS', '彩盒', :p5, :p6, :p12, :p7, 1.1, :p8, 9, 8, "
                            "60, 40, 50, :p9, '000001', :p13, :p14)"),
             {{"p1", intno}, {"p2", mainintno}, {"p3", l.spintno}, {"p4", l.spmc}, {"p5", l.sl_s}, {"p6", l.spds},
              {"p7", l.dj}, {"p8", l.sptj}, {"p9", l.splbh}, {"p10", l.spintno}, {"p11", "EN " + l.spmc},
              {"p12", l.ss}, {"p13", l.djh}, {"p14", l.planintno}});
    }

    // An order header and its lines, each with all its cartons left to ship.
    void addOrder(const QString &intno, const QString &custintno, const QList<TestLine> &lines, bool posted = false,
                  const QString &custname = QStringLiteral("Toys Inc"))
    {
        // cancel and awake are both bound to the same false value through :p5.
        exec(QStringLiteral("insert into planlist (intno, custintno, custname, billdate, outdate, hbzl, hbhl, pass, "
                            "cancel, awake, djh) values (:p1, :p2, :p3, '2024-03-05 00:00:00', '2024-04-05 00:00:00', "
                            "'USD', 7.1, :p4, :p5, :p5, 'C-88')"),
             {{"p1", intno}, {"p2", custintno}, {"p3", custname}, {"p4", posted}, {"p5", false}});
        for (const TestLine &l : lines) addOrderLine(intno, l);
    }

    QString addOrderLine(const QString &mainintno, const TestLine &l)
    {
        const QString intno = numbering::nextRowCode(*frdm->ADOCon, QStringLiteral("plandetail"), QStringLiteral("intno"), 10);
        const double sl = l.ss * l.sl_s * (l.spds == QLatin1String("DOZ") ? 12 : 1);
        // css and csl repeat ss and sl, which leaves every carton of the line still to ship.
        exec(QStringLiteral("insert into plandetail (intno, mainintno, spintno, gsbh, spmc, spmc1, units, spbzxh, sl_s, "
                            "spds, ss, sl, css, csl, dj, dj_j, sptj, spmz, spzz, l, w, h, splbh, pvid) values "
                            "(:p1, :p2, :p3, :p10, :p4, :p11, 'PCS', '彩盒', :p5, :p6, :p12, :p13, :p12, :p13, :p7, 1.1, "
                            ":p8, 9, 8, 60, 40, 50, :p9, :p14)"),
             {{"p1", intno}, {"p2", mainintno}, {"p3", l.spintno}, {"p4", l.spmc}, {"p5", l.sl_s}, {"p6", l.spds},
              {"p7", l.dj}, {"p8", l.sptj}, {"p9", l.splbh}, {"p10", l.spintno}, {"p11", "EN " + l.spmc},
              {"p12", l.ss}, {"p13", sl}, {"p14", l.pvid}});
        // Returned so a test can set a shipment line's planintno to this order line.
        return intno;
    }

    // One column of the document's lines in line order.
    QStringList lineColumn(const QString &table, const QString &mainintno, const QString &column)
    {
        // Table and column are spliced into the text, not bound, so only names may be passed;
        // this-> is needed because the column parameter hides the member function of the same
        // name.
        return this->column(QStringLiteral("select %1 from %2 where mainintno=:p1 order by intno").arg(column, table),
                            {{"p1", mainintno}});
    }
    QString headerValue(const QString &table, const QString &intno, const QString &column)
    {
        return scalar(QStringLiteral("select %1 from %2 where intno=:p1").arg(column, table), {{"p1", intno}}).toString();
    }
    QString nextNumber(const QString &table)
    {
        // The nextno row is found by tablename, the value returned as text.
        return scalar(QStringLiteral("select intno from nextno where tablename=:p1"), {{"p1", table}}).toString();
    }
    void setNextNumber(const QString &table, const QString &next)
    {
        exec(QStringLiteral("update nextno set intno=:p1 where tablename=:p2"), {{"p1", next}, {"p2", table}});
    }
    // Everything a quotation routine may change, as text: compared before
    // and after a failure.
    QString snapshot()
    {
        // One text line per row with cells joined by '|', and a "--" line after each table, so
        // rows moving between tables still change the text.
        QStringList out;
        // Each query is ordered by its key, so equal contents always give equal text.
        for (const char *sql : {"select * from bjlist order by intno", "select * from bjdetail order by intno",
                                "select * from cproduct order by intno1", "select * from planlist order by intno",
                                "select * from plandetail order by intno", "select * from nextno order by tablename",
                                "select * from outlist order by intno", "select * from outdetail order by intno"}) {
            for (const auto &row : frdm->ADOCon->query(QLatin1String(sql)).rows) {
                QStringList cells;
                for (const QVariant &v : row) cells << v.toString();
                out << cells.join('|');
            }
            out << QStringLiteral("--");
        }
        return out.join('\n');
    }
};

// Test classes of the documents: a new fixture for every test function.
class DocumentTest : public QObject {
    Q_OBJECT

protected:
    // Derived test classes reach the fixture through f; it is empty outside a test function.
    std::unique_ptr<DocumentFixture> f;

private slots:
    // Qt Test calls init before each test function, so every test starts from a new fixture.
    void init() { f = std::make_unique<DocumentFixture>(); }
    // Destroys the fixture after each test function so no state reaches the next one.
    void cleanup() { f.reset(); }
};

} // namespace sl::test
