#pragma once
// A shipment of a demo customer with lines of demo samples, as a clerk
// would fill one from codes, with carton numbers and export terms: for the
// screenshot tool and the benchmarks.
#include "data/database.h"
#include "demodocument.h"
#include "documents/shipments.h"

namespace sl::test {

inline QString makeDemoShipment(Database &db, const QString &customer, int lines, int firstSample = 0)
{
    using namespace sl::documents;
    const QString no = createShipment(db, QDate::currentDate());
    const auto c = findCustomer(db, customer);
    ShipmentHeader h;
    fillDemoHeader(h, *c);
    h.remark = QStringLiteral("第一批出货,余数下月安排。");
    ShipmentTerms t;
    t.trademeans = QStringLiteral("F.O.B");
    t.hph = QStringLiteral("SL-INV-0815");
    t.zsh = QStringLiteral("SC2024-031");
    t.hjtype = QStringLiteral("40'HQ");
    t.hjh = QStringLiteral("TGHU8805127");
    t.cph = QStringLiteral("粤D-32861");
    t.hth = QStringLiteral("H-778102");
    t.yhh = QStringLiteral("Q-556901");
    t.destport = QStringLiteral("HAMBURG, GERMANY");
    t.bgport = QStringLiteral("汕头报关行");
    t.tcport = QStringLiteral("澄海拖车行");
    t.paymeans = QStringLiteral("预付");
    t.yjl = 3;
    t.bgh = 350;
    t.tch = 1200;
    t.hyh = 2350;
    t.zjh = 400;
    t.orch = 180;
    t.fetchh = 450;
    t.cofoh = 200;
    t.bsh = 320;
    saveShipmentTerms(db, no, t, &h);
    setShipmentCustomer(db, no, *c);
    double carton = 1;
    fillDemoLines(db, QStringLiteral("outdetail"), DocumentKind::Shipment, no, lines, firstSample, [&](int i, Params &p) {
        const int cartons = 5 + (i * 7) % 40;
        if (carton > 9000) carton = 1; // carton numbers are ten characters at most
        p.insert(QStringLiteral("ss"), double(cartons));
        p.insert(QStringLiteral("djh"), QStringLiteral("%1-%2").arg(carton).arg(carton + cartons - 1));
        carton += cartons;
    });
    recomputeShipment(db, no);
    return no;
}

} // namespace sl::test
