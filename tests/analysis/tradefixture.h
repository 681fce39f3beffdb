#pragma once
// A small trade whose figures are worked out by hand: two customers paying
// in USD and EUR (one shipment without a rate of its own), a third customer
// who never received anything, a reversed and an unposted shipment that must
// not count, quotations some of whose samples the same customer ordered
// (before, on the day, on the last day of the window, too late, by another
// customer, on a written-off order), open orders due around 13 March 2024,
// posted and unposted orders for the purchases.
#include "analysis/salesfigures.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <tuple>

namespace sl::test {

inline const QString kToysInc = QStringLiteral("000001");  // USD
inline const QString kJouets = QStringLiteral("000002");   // EUR
inline const QString kNoShipments = QStringLiteral("000003");
inline const QString kA = QStringLiteral("0000000001");    // category 01, supplier XH
inline const QString kB = QStringLiteral("0000000002");    // category 02, supplier XH
inline const QString kC = QStringLiteral("0000000003");    // category 01, supplier AF
inline const QString kD = QStringLiteral("0000000004");

struct Line {
    QString spintno;
    double sl = 0, amount = 0, dj_j = 0, css = 0;
};

inline QString pvidOf(const QString &sample) { return sample == kC ? QStringLiteral("AF") : QStringLiteral("XH"); }
inline QString categoryOf(const QString &sample) { return sample == kB ? QStringLiteral("02") : QStringLiteral("01"); }

struct Trade {
    TestFolder folder;
    ScriptedMessages msgs;
    std::unique_ptr<Tfrdm> dm;
    int lineNo = 0;

    void exec(const QString &sql, const Params &params = {}) { frdm->ADOCon->exec(sql, params); }

    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The shown top-level window of a class, or nullptr.
    template <class W>
    static W *window()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) return x;
        return nullptr;
    }

    void header(const QString &table, const QString &intno, const QString &date, const QString &customer,
                const QString &currency, double rate, bool posted, bool cancelled, const QString &employee,
                const QString &outdate = QStringLiteral("2024-03-30"))
    {
        exec(QStringLiteral("insert into %1 (intno, billdate, custintno, custname, hbzl, hbhl, pass, cancel, employee, "
                            "outdate, amount) values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, 0)")
                 .arg(table),
             {{"p1", intno}, {"p2", date + " 00:00:00"}, {"p3", customer}, {"p4", "客户" + customer},
              {"p5", currency}, {"p6", rate}, {"p7", posted}, {"p8", cancelled}, {"p9", employee},
              {"p10", outdate + " 00:00:00"}});
    }
    void lines(const QString &table, const QString &mainintno, const QList<Line> &ls)
    {
        const bool order = table == QLatin1String("plandetail");
        for (const Line &l : ls) {
            exec(QStringLiteral("insert into %1 (intno, mainintno, spintno, gsbh, spmc, splbh, pvid, sl, amount, dj_j%2) "
                                "values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10%3)")
                     .arg(table, order ? QStringLiteral(", css") : QString(), order ? QStringLiteral(", :p11") : QString()),
                 {{"p1", QStringLiteral("%1").arg(++lineNo, 10, 10, QLatin1Char('0'))}, {"p2", mainintno},
                  {"p3", l.spintno}, {"p4", "G-" + l.spintno.right(1)}, {"p5", "玩具" + l.spintno.right(1)},
                  {"p6", categoryOf(l.spintno)}, {"p7", pvidOf(l.spintno)}, {"p8", l.sl}, {"p9", l.amount},
                  {"p10", l.dj_j}, {"p11", l.css}});
        }
        exec(QStringLiteral("update %1 set amount=(select sum(amount) from %2 where mainintno=:p1) where intno=:p1")
                 .arg(QLatin1String(table == QLatin1String("outdetail")   ? "outlist"
                                   : table == QLatin1String("bjdetail") ? "bjlist"
                                                                        : "planlist"),
                      table),
             {{"p1", mainintno}});
    }

    ~Trade()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        flush();
        dm.reset();
        frdm = nullptr;
        session() = Session();
    }

    Trade()
    {
        session() = Session();
        session().opno = QStringLiteral("901");
        session().oppassword = QStringLiteral("123");
        dm = std::make_unique<Tfrdm>();
        frdm = dm.get();
        dm->connectDatabase();
        const auto add = [this](const QString &sql, const Params &p) { exec(sql, p); };
        for (const auto &[intno, name, rate] : {std::tuple{"0000000001", "USD", 7.0}, std::tuple{"0000000002", "EUR", 8.0}})
            add(QStringLiteral("insert into hbzl (intno, name, hbhl) values (:p1, :p2, :p3)"),
                {{"p1", intno}, {"p2", name}, {"p3", rate}});
        for (const auto &[intno, id, name] : {std::tuple{"000001", "XH", "星辉玩具厂"}, std::tuple{"000002", "AF", "奥飞玩具厂"}})
            add(QStringLiteral("insert into provider (intno, id, name) values (:p1, :p2, :p3)"),
                {{"p1", intno}, {"p2", id}, {"p3", QString::fromUtf8(name)}});
        for (const auto &[intno, id, name] : {std::tuple{kToysInc, "TI", "Toys Inc"}, std::tuple{kJouets, "JS", "Jouets SA"},
                                              std::tuple{kNoShipments, "NS", "No Shipments Ltd"}})
            add(QStringLiteral("insert into customer (intno, id, name) values (:p1, :p2, :p3)"),
                {{"p1", intno}, {"p2", id}, {"p3", name}});

        // Shipments. January: USD 300 at 7 = 2100, EUR 50 at 8 = 400;
        // February: USD 300 at 7.2 = 2160, EUR 40 at the list's 8 = 320.
        header("outlist", "2401000001", "2024-01-10", kToysInc, "USD", 7.0, true, false, "张三");
        lines("outdetail", "2401000001", {{kA, 100, 200, 1.0}, {kB, 50, 100, 1.2}});
        header("outlist", "2401000002", "2024-01-20", kJouets, "EUR", 8.0, true, false, "李四");
        lines("outdetail", "2401000002", {{kA, 10, 50, 1.0}});
        header("outlist", "2402000001", "2024-02-05", kToysInc, "USD", 7.2, true, false, "张三");
        lines("outdetail", "2402000001", {{kB, 20, 300, 1.2}});
        header("outlist", "2402000002", "2024-02-06", kJouets, "EUR", 0, true, false, "李四");
        lines("outdetail", "2402000002", {{kA, 30, 40, 1.0}});
        // Reversed, unposted, and before the period: never counted.
        header("outlist", "2401000003", "2024-01-15", kToysInc, "USD", 7.0, true, true, "张三");
        lines("outdetail", "2401000003", {{kA, 1000, 9999, 1.0}});
        header("outlist", "2401000004", "2024-01-16", kToysInc, "USD", 7.0, false, false, "张三");
        lines("outdetail", "2401000004", {{kB, 500, 5000, 1.2}});
        header("outlist", "2312000001", "2023-12-31", kToysInc, "USD", 7.0, true, false, "张三");
        lines("outdetail", "2312000001", {{kA, 5, 10, 1.0}});

        // Posted quotations: January A, B, C of Toys Inc; February A, B of
        // Jouets and D of Toys Inc. The unposted one does not count.
        header("bjlist", "2401000001", "2024-01-05", kToysInc, "USD", 7.0, true, false, "张三");
        lines("bjdetail", "2401000001", {{kA, 1, 1}, {kB, 1, 1}, {kC, 1, 1}});
        header("bjlist", "2402000001", "2024-02-10", kJouets, "EUR", 8.0, true, false, "李四");
        lines("bjdetail", "2402000001", {{kA, 1, 1}, {kB, 1, 1}});
        header("bjlist", "2402000002", "2024-02-20", kToysInc, "USD", 7.0, true, false, "张三");
        lines("bjdetail", "2402000002", {{kD, 1, 1}});
        header("bjlist", "2401000002", "2024-01-06", kToysInc, "USD", 7.0, false, false, "张三");
        lines("bjdetail", "2401000002", {{kA, 1, 1}});

        // Orders. Toys Inc: A 20 days after its quotation (posted), B before
        // it, C 148 days after (posted, outside the period), D on the day.
        // Jouets: C (another customer's sample; posted), A exactly 90 days
        // after, B on a written-off order.
        header("planlist", "2401250001", "2024-01-25", kToysInc, "USD", 7.0, true, false, "张三", "2024-03-04");
        lines("plandetail", "2401250001", {{kA, 100, 200, 1.0, 5}});
        header("planlist", "2401010001", "2024-01-01", kToysInc, "USD", 7.0, false, false, "张三", "2024-03-12");
        lines("plandetail", "2401010001", {{kB, 70, 140, 1.2, 3}});
        header("planlist", "2406010001", "2024-06-01", kToysInc, "USD", 7.0, true, false, "张三", "2024-03-20");
        lines("plandetail", "2406010001", {{kC, 10, 30, 2.0, 0}});
        header("planlist", "2402200001", "2024-02-20", kToysInc, "USD", 7.0, false, false, "张三", "2024-06-01");
        lines("plandetail", "2402200001", {{kD, 5, 10, 1.0, 2}});
        header("planlist", "2402010001", "2024-02-01", kJouets, "EUR", 8.0, true, false, "李四", "2024-03-14");
        lines("plandetail", "2402010001", {{kC, 60, 180, 2.0, 4}});
        header("planlist", "2405100001", "2024-05-10", kJouets, "EUR", 8.0, false, false, "李四", "2024-06-03");
        lines("plandetail", "2405100001", {{kA, 8, 16, 1.0, 0}});
        header("planlist", "2402150001", "2024-02-15", kJouets, "EUR", 8.0, true, true, "李四", "2024-03-12");
        lines("plandetail", "2402150001", {{kB, 1000, 2000, 1.2, 10}});
    }

    sl::Database &db() { return *sl::frdm->ADOCon; }
};

// January and February 2024.
inline sl::analysis::Filter tradePeriod()
{
    sl::analysis::Filter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 2, 29);
    return f;
}

} // namespace sl::test
