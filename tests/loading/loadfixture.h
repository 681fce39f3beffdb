#pragma once
// A shipment to Hamburg with three lines of different cartons (one with a
// carton number typed by the clerk, one blank line) and freight rates for
// the four usual container types.
#include "../documents/documentfixture.h"

#include <tuple>

namespace sl::test {

struct LoadFixture : DocumentFixture {
    // Shipment 2403050001 for Hamburg: three lines of different cartons, one
    // with a carton number typed by the clerk, one blank line.
    void addHamburgShipment(bool posted = false)
    {
        addShipment(QStringLiteral("2403050001"), QStringLiteral("000001"),
                    {{QStringLiteral("大熊")}, {QStringLiteral("小车")}, {QStringLiteral("积木")}, {QStringLiteral("空行")}},
                    posted);
        exec(QStringLiteral("update outlist set destport='汉堡' where intno='2403050001'"));
        const QStringList keys = column(QStringLiteral("select intno from outdetail where mainintno='2403050001' order by intno"));
        setLine(keys[0], "BEAR-1", 60, 40, 50, 12, 420, QString());
        setLine(keys[1], "CAR-2", 50, 40, 40, 8, 330, QStringLiteral("A1-A9"));
        setLine(keys[2], "BLK-3", 40, 30, 30, 4, 420, QString());
        setLine(keys[3], "", 0, 0, 0, 0, 0, QString());
    }
    void setLine(const QString &key, const char *item, double l, double w, double h, double kg, double cartons,
                 const QString &djh)
    {
        exec(QStringLiteral("update outdetail set sphh=:p1, l=:p2, w=:p3, h=:p4, spmz=:p5, ss=:p6, djh=:p7 where intno=:p8"),
             {{"p1", QString::fromLatin1(item)}, {"p2", l}, {"p3", w}, {"p4", h}, {"p5", kg}, {"p6", cartons},
              {"p7", djh}, {"p8", key}});
    }
    void addRates()
    {
        int i = 1;
        for (const auto &[port, type, freight] : QList<std::tuple<QString, QString, double>>{
                 {"汉堡", "20'GP", 1500}, {"汉堡", "40'GP", 2600}, {"汉堡", "40'HQ", 2800}, {"洛杉矶", "40'HQ", 3900},
                 {"汉堡", "45'HQ", 3400}})
            exec(QStringLiteral("insert into pcyh (intno, destport, hjtype, pcyh) values (:p1,:p2,:p3,:p4)"),
                 {{"p1", QStringLiteral("%1").arg(i++, 10, 10, QLatin1Char('0'))}, {"p2", port}, {"p3", type},
                  {"p4", freight}});
    }
};

} // namespace sl::test
