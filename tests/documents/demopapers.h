/*
 * Fills the company row and writes shipments whose lines come from the built-in kDemoToys table,
 * so no product rows are read. makeDemoShipment draws a shipment number, then inside one
 * transaction inserts each outdetail line with a ten-digit row code, a running carton range and
 * its quantities, adds up the header totals as it goes, and finally inserts the outlist header
 * that carries them. makeEmptyShipment writes only the number, the date and the pass flag.
 * fillDemoCompany does not depend on the other two and can run in any order with them.
 */
#pragma once
// The company's letterhead and shipments of real-looking toys with carton
// numbers and export terms, written straight through the data layer (no
// demo catalogue needed): for the shipment papers tool, test and benchmark.
#include "data/database.h"
#include "data/numbering.h"

#include <QDate>
#include <QString>

#include <iterator>

namespace sl::test {

// The company row as the letterhead prints it.
inline void fillDemoCompany(Database &db)
{
    // The update below has no where clause, so it fills every company row; an empty table would
    // leave nothing to update, hence one blank row is inserted first.
    if (db.scalar(QStringLiteral("select count(*) from company")).toInt() == 0)
        db.exec(QStringLiteral("insert into company (name) values ('')"));
    db.exec(QStringLiteral("update company set name=:n, addr=:a, name1=:n1, addr1=:a1, tel1=:t, tel2=:t2, fax=:f, "
                           "postcode=:pc, email=:e, url=:u"),
            {{"n", QStringLiteral("汕头市晟澜玩具贸易有限公司")},
             {"a", QStringLiteral("广东省汕头市澄海区玩具城一路88号")},
             {"n1", QStringLiteral("SHANTOU SHENGLAN TOYS TRADING CO., LTD.")},
             {"a1", QStringLiteral("No.88 Toy City Road 1, Chenghai, Shantou, Guangdong, China")},
             {"t", QStringLiteral("0754-85551234")},
             {"t2", QStringLiteral("0754-85551236")},
             {"f", QStringLiteral("0754-85551235")},
             {"pc", QStringLiteral("515800")},
             {"e", QStringLiteral("sales@shenglan-toys.cn")},
             {"u", QStringLiteral("www.shenglan-toys.cn")}});
}

// Fixed text and figures of one toy; the strings are UTF-8 and are turned into QString with
// fromUtf8 when a line is written.
struct DemoToy {
    const char *gsbh, *sphh, *spmc, *spmc1, *spbzxh, *spbzxh1;
    // l, w and h feed the line's sptj through l*w*h*35.32/1000000; sl_s times the carton count
    // gives the line's sl, and spmz and spzz are multiplied by the carton count for the header
    // totals.
    double l, w, h, sl_s, spmz, spzz, dj_j, dj;
};

// Sixteen toys; lines take them in this order, wrapping round to the first after the last.
inline const DemoToy kDemoToys[] = {
    {"SL-100231", "HX8801", "遥控越野赛车(带充电电池)", "R/C Off-road Car w/ Rechargeable Battery", "彩盒", "Color Box", 62, 44, 58, 12, 14.5, 12.8, 42.5, 7.25},
    {"SL-100232", "AF-2093", "电动火车轨道套装", "B/O Train Set with Tracks", "开窗盒", "Window Box", 70, 38, 52, 24, 16.2, 14.6, 24.0, 4.10},
    {"SL-100245", "MB-516", "毛绒泰迪熊 30CM", "Plush Teddy Bear 30cm", "PVC袋", "PVC Bag", 60, 45, 50, 48, 8.6, 7.4, 10.8, 1.85},
    {"SL-100250", "QL1207", "益智积木 120 块", "Building Blocks 120 pcs", "彩盒", "Color Box", 55, 40, 48, 24, 13.4, 12.1, 12.6, 2.15},
    {"SL-100262", "JL-330", "时尚娃娃连衣裙套装", "Fashion Doll with Dress Set", "展示盒", "Display Box", 66, 42, 56, 36, 11.8, 10.2, 9.9, 1.70},
    {"SL-100277", "HD-9", "变形机器人", "Transforming Robot", "吸塑", "Blister Card", 58, 36, 44, 48, 10.5, 9.2, 7.5, 1.28},
    {"SL-100283", "YY-2201", "声光手枪", "Light & Sound Gun", "吸塑", "Blister Card", 64, 40, 50, 72, 12.2, 10.8, 5.2, 0.89},
    {"SL-100290", "KT-85", "彩色风筝", "Colorful Kite", "PVC袋", "PVC Bag", 80, 30, 40, 120, 9.0, 7.8, 3.1, 0.52},
    {"SL-100301", "FD-3", "飞盘 25CM", "Flying Disc 25cm", "白盒", "White Box", 52, 28, 40, 96, 11.0, 9.6, 2.4, 0.41},
    {"SL-100315", "MC-333", "益智魔方 3x3", "Magic Cube 3x3", "展示盒", "Display Box", 48, 32, 38, 144, 12.9, 11.5, 2.9, 0.49},
    {"SL-100322", "DN-1688", "恐龙模型套装 6 只", "Dinosaur Model Set 6 pcs", "开窗盒", "Window Box", 68, 46, 54, 24, 15.1, 13.4, 16.8, 2.86},
    {"SL-100338", "EK-37", "电子琴 37 键", "Electronic Keyboard 37 Keys", "彩盒", "Color Box", 75, 40, 60, 12, 13.8, 11.9, 38.0, 6.45},
    {"SL-100341", "WT-12", "木制小火车", "Wooden Train", "白盒", "White Box", 50, 35, 42, 36, 12.0, 10.9, 11.2, 1.90},
    {"SL-100356", "BB-65", "弹力球 65MM", "Bouncing Ball 65mm", "PVC袋", "PVC Bag", 45, 35, 40, 288, 14.6, 13.2, 0.95, 0.16},
    {"SL-100362", "PZ-500", "拼图 500 片", "Jigsaw Puzzle 500 pcs", "彩盒", "Color Box", 56, 38, 36, 30, 10.4, 9.5, 8.4, 1.42},
    {"SL-100379", "RC-2408", "遥控赛车 1:24", "R/C Racing Car 1:24", "开窗盒", "Window Box", 72, 45, 55, 24, 14.9, 13.1, 21.5, 3.66},
};

// A shipment of `lines` lines of the demo toys from `firstToy` on, with the
// customer's data, the export terms, consecutive carton numbers, and the
// quantities, measures, amounts and totals a recompute leaves.
inline QString makeDemoShipment(Database &db, int lines, int firstToy = 0)
{
    const QDate today = QDate::currentDate();
    // The number is drawn before the transaction opens, so it is taken even if the rows below are
    // never committed.
    const QString no = numbering::drawDocumentNumber(db, QStringLiteral("outlist"), today);
    // Lines and header are committed together at the end, so the header totals and the lines that
    // sum to them are written as one unit.
    Transaction tx(db);
    // The next free row code is read once and then counted up locally for each line, formatted
    // back to ten zero-padded digits in the insert.
    qint64 lineNo = numbering::nextRowCode(db, QStringLiteral("outdetail"), QStringLiteral("intno"), 10).toLongLong();
    const int toys = int(std::size(kDemoToys));
    double hjss = 0, hjsl = 0, hjmz = 0, hjzz = 0, hjtj = 0, amount = 0;
    int carton = 1;
    for (int i = 0; i < lines; ++i) {
        // firstToy must be non-negative so the modulo keeps the index inside the table.
        const DemoToy &t = kDemoToys[(firstToy + i) % toys];
        const double ss = 5 + (i * 37 + 18) % 95;
        const double sl = ss * t.sl_s;
        const double sptj = t.l * t.w * t.h * 35.32 / 1000000;
        // Restarts at 1 before the range text could grow past ten characters, since the largest
        // count is 99.
        if (carton > 9000) carton = 1; // carton numbers are ten characters at most
        const QString djh = QStringLiteral("%1-%2").arg(carton).arg(carton + int(ss) - 1);
        carton += int(ss);
        // Units and spds are fixed to PCS, spnh is 12 only when sl_s is 48 or more, the customer
        // is the fixed code '000005', and planintno is empty so the line belongs to no order line.
        db.exec(QStringLiteral("INSERT INTO outdetail (intno,mainintno,gsbh,sphh,spmc,spmc1,units,spbzxh,spbzxh1,l,w,h,sl_s,"
                               "spds,spnh,spmz,spzz,sptj,dj_j,dj,ss,sl,amount,djh,billdate,custintno,custname,planintno) "
                               "VALUES (:a,:m,:g,:hh,:mc,:mc1,'PCS',:bz,:bz1,:l,:w,:h,:sls,'PCS',:nh,:mz,:zz,:tj,:djj,:dj,:ss,"
                               ":sl,:am,:djh,:bd,'000005','Toys World Ltd','')"),
                {{"a", QStringLiteral("%1").arg(lineNo++, 10, 10, QChar('0'))}, {"m", no},
                 {"g", QString::fromUtf8(t.gsbh)}, {"hh", QString::fromUtf8(t.sphh)}, {"mc", QString::fromUtf8(t.spmc)},
                 {"mc1", QString::fromUtf8(t.spmc1)}, {"bz", QString::fromUtf8(t.spbzxh)},
                 {"bz1", QString::fromUtf8(t.spbzxh1)}, {"l", t.l}, {"w", t.w}, {"h", t.h}, {"sls", t.sl_s},
                 {"nh", t.sl_s >= 48 ? 12.0 : 0.0}, {"mz", t.spmz}, {"zz", t.spzz}, {"tj", sptj}, {"djj", t.dj_j},
                 {"dj", t.dj}, {"ss", ss}, {"sl", sl}, {"am", sl * t.dj}, {"djh", djh}, {"bd", today}});
        // Header totals: hjss sums cartons and hjsl sums sl, while weights and sptj are per carton
        // and so are weighted by ss.
        hjss += ss;
        hjsl += sl;
        hjmz += ss * t.spmz;
        hjzz += ss * t.spzz;
        hjtj += ss * sptj;
        amount += sl * t.dj;
    }
    // "SL", the two-digit year, a dash and the last four characters of the shipment number.
    const QString invoice = QStringLiteral("SL%1-%2").arg(today.toString(QStringLiteral("yy")), no.right(4));
    // Header with fixed export terms and charges, pass and cancel at 0, currency USD at rate 6.83,
    // and the totals summed above.
    db.exec(QStringLiteral("INSERT INTO outlist (intno,billdate,custintno,custname,persondeal,tel,employee,remark,hbzl,hbhl,"
                           "amount,hjss,hjsl,hjmz,hjzz,hjtj,pass,cancel,trademeans,yjl,hph,zsh,hjtype,hjh,cph,hth,yhh,"
                           "destport,bgport,tcport,bgh,tch,hyh,paymeans,zjh,orch,fetchh,cofoh,bsh) VALUES (:no,:bd,'000005',"
                           "'Toys World Ltd','Smith','001-212-5550123','刘洋',:rm,'USD',6.83,:am,:s1,:s2,:s3,:s4,:s5,0,0,"
                           "'F.O.B',3,:hph,'TW2408-015',:ht,'TGHU8812345','粤D·A5821','SL081526','CN2248613',"
                           "'LOS ANGELES, USA','汕头澄海永信报关行','澄海顺达拖车行',350,1200,2650,'CC',400,180,450,200,320)"),
            {{"no", no}, {"bd", today}, {"rm", QStringLiteral("装柜前请核对箱唛。Please check the shipping marks before loading.")},
             {"am", amount}, {"s1", hjss}, {"s2", hjsl}, {"s3", hjmz}, {"s4", hjzz}, {"s5", hjtj}, {"hph", invoice}, {"ht", QStringLiteral("40'HQ")}});
    tx.commit();
    return no;
}

// A shipment as "新开单" stores it: a number and the date, nothing else.
inline QString makeEmptyShipment(Database &db)
{
    // A single insert, so no transaction is needed; the header has no lines and no totals.
    const QDate today = QDate::currentDate();
    const QString no = numbering::drawDocumentNumber(db, QStringLiteral("outlist"), today);
    db.exec(QStringLiteral("INSERT INTO outlist (intno,billdate,pass) VALUES (:no,:bd,0)"), {{"no", no}, {"bd", today}});
    return no;
}

} // namespace sl::test
