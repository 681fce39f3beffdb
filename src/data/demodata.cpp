/*
 * Fills a database with generated demo data inside one transaction that is committed at the end.
 * Reference lists are inserted only while the hbzl table is still empty. The company row is filled
 * only where its name is blank. Suppliers, samples and customers are then appended under
 * consecutive codes that start at the next free code of each table. Last come quotations, orders
 * and shipments whose lines copy sample rows. The lines of posted documents are also written into
 * each customer's cproduct history.
 */
#include "demodata.h"

#include "database.h"
#include "numbering.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

namespace sl {

namespace {

const QStringList kFactoryPrefix{"汕头澄海", "东莞", "深圳", "广州", "义乌", "宁波", "揭阳", "佛山", "中山", "泉州"};
const QStringList kFactoryWord{"星辉", "奥飞", "宏达", "金龙", "乐宝", "华鑫", "美嘉", "新天地", "童趣", "万利", "恒兴", "卡乐"};
const QStringList kToyCn{"遥控赛车", "电动火车", "毛绒熊", "积木套装", "芭比娃娃", "变形机器人", "水枪", "溜溜球",
                         "拼图", "电子琴", "惯性车", "泡泡机", "飞盘", "过家家厨房", "益智魔方", "恐龙模型",
                         "风筝", "弹力球", "木制火车", "声光手枪"};
const QStringList kToyEn{"R/C Racing Car", "B/O Train Set", "Plush Bear", "Building Blocks", "Fashion Doll",
                         "Robot Transformer", "Water Gun", "Yo-Yo", "Jigsaw Puzzle", "Electronic Keyboard",
                         "Friction Car", "Bubble Machine", "Flying Disc", "Kitchen Play Set", "Magic Cube",
                         "Dinosaur Model", "Kite", "Bouncing Ball", "Wooden Train", "Light & Sound Gun"};
const QStringList kPackCn{"彩盒", "吸塑", "开窗盒", "PVC袋", "展示盒", "白盒"};
const QStringList kPackEn{"Color Box", "Blister Card", "Window Box", "PVC Bag", "Display Box", "White Box"};
const QStringList kCategoryCn{"车类", "娃娃", "毛绒", "益智", "电子", "户外"};
const QStringList kCategoryEn{"Vehicles", "Dolls", "Plush", "Educational", "Electronic", "Outdoor"};
const QStringList kCustomer{"Toys World Ltd", "Happy Kids GmbH", "Juguetes Alegres SA", "Fun Factory Inc",
                            "Kinderland BV", "Al Noor Trading LLC", "Brinquedos Brasil Ltda", "Playtime Pty Ltd",
                            "Nordic Leksaker AB", "Tokyo Omocha KK", "Smile Imports Corp", "Euro Games SRL"};
const QStringList kCountry{"美国", "德国", "西班牙", "美国", "荷兰", "阿联酋", "巴西", "澳大利亚", "瑞典", "日本", "美国", "意大利"};
const QStringList kCurrency{"USD", "EUR", "EUR", "USD", "EUR", "USD", "USD", "AUD", "EUR", "JPY", "USD", "EUR"};
const QStringList kPerson{"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴倩"};

// Zero-pads a number to width w. Longer numbers are kept whole: pad(7, 3) gives "007", and
// pad(12345, 3) gives "12345".
QString pad(qint64 v, int w) { return QString::number(v).rightJustified(w, '0'); }

double rateOf(const QString &currency)
{
    // Gives the same rates that the seeded hbzl rows hold for EUR, AUD and JPY. Every other code,
    // USD included, gets 6.83.
    return currency == QLatin1String("EUR") ? 9.62 : currency == QLatin1String("AUD") ? 5.12
           : currency == QLatin1String("JPY") ? 0.072 : 6.83;
}

} // namespace

void fillDemoData(Database &db, const DemoSizes &in)
{
    DemoSizes s = in;
    // Counts left at zero or below are derived from the sample count. For 1000 samples this gives
    // 25 suppliers (1000/40), 10 customers (1000/100) and 5 documents, because 1000/200 = 5 ties
    // the minimum of 5.
    if (s.suppliers <= 0) s.suppliers = qMax(5, s.samples / 40);
    if (s.customers <= 0) s.customers = qMax(8, s.samples / 100);
    if (s.documents <= 0) s.documents = qMax(5, s.samples / 200);
    // A fixed seed makes every run with the same sizes draw the same sequence of values.
    QRandomGenerator rng(20101005);
    auto pick = [&](const QStringList &l) { return l[int(rng.bounded(l.size()))]; };
    const QDate today = QDate::currentDate();

    Transaction tx(db);
    // Currencies, countries, categories, packing styles, shipping marks,
    // container freights and employees the lists and editors offer.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM hbzl")).toInt() == 0) {
        const QList<std::tuple<QString, QString, QString, double>> cur{
            {"美元", "USD", "$", 6.83}, {"欧元", "EUR", "€", 9.62}, {"澳元", "AUD", "A$", 5.12},
            {"日元", "JPY", "¥", 0.072}, {"人民币", "RMB", "￥", 1.0}};
        int i = 1;
        for (const auto &[all, name, sym, rate] : cur)
            db.exec(QStringLiteral("insert into hbzl (intno, allname, name, hbfh, hbhl, opname) values (:p1,:p2,:p3,:p4,:p5,'999')"),
                    {{"p1", pad(i++, 10)}, {"p2", all}, {"p3", name}, {"p4", sym}, {"p5", rate}});
        i = 1;
        for (const QString &c : QStringList{"美国", "德国", "西班牙", "荷兰", "阿联酋", "巴西", "澳大利亚", "瑞典", "日本", "意大利", "英国", "法国"})
            db.exec(QStringLiteral("insert into country (intno, bh, name, cybj) values (:p1,:p2,:p3,'常用')"),
                    {{"p1", pad(i, 10)}, {"p2", pad(i, 3)}, {"p3", c}}), ++i;
        for (int k = 0; k < kCategoryCn.size(); ++k)
            db.exec(QStringLiteral("insert into ptype (intno, id, name, name1) values (:p1,:p2,:p3,:p4)"),
                    {{"p1", pad(k + 1, 10)}, {"p2", pad(k + 1, 2)}, {"p3", kCategoryCn[k]}, {"p4", kCategoryEn[k]}});
        for (int k = 0; k < kPackCn.size(); ++k)
            db.exec(QStringLiteral("insert into package (intno, id, name, name1) values (:p1,:p2,:p3,:p4)"),
                    {{"p1", pad(k + 1, 10)}, {"p2", pad(k + 1, 2)}, {"p3", kPackCn[k]}, {"p4", kPackEn[k]}});
        // Shipping marks and the container types of the freight table.
        const QList<std::tuple<QString, QString, QString, QString>> marks{
            {"TW-01", "TOYS WORLD\nITEM NO.:\nQTY:      PCS\nC/NO.: 1-UP\nMADE IN CHINA", "G.W.:   KGS\nN.W.:   KGS\nMEAS.:   CM", "ITEM NO.:\nQTY:"},
            {"HK-02", "HAPPY KIDS\nHAMBURG\nART. NO.:\nCTN NO.:\nMADE IN CHINA", "G.W.:   KGS\nN.W.:   KGS", "ART. NO.:"}};
        i = 1;
        for (const auto &[code, main, side, inner] : marks)
            db.exec(QStringLiteral("insert into mark (intno, mark, rmark, rmark1, lmark, nmark) values (:p1,:p2,:p3,'',:p4,:p5)"),
                    {{"p1", pad(i++, 10)}, {"p2", code}, {"p3", main}, {"p4", side}, {"p5", inner}});
        i = 1;
        for (const auto &[port, type, freight] : QList<std::tuple<QString, QString, double>>{
                 {"汉堡", "20'GP", 1800}, {"汉堡", "40'GP", 2600}, {"洛杉矶", "40'HQ", 3200}, {"鹿特丹", "40'GP", 2500}})
            db.exec(QStringLiteral("insert into pcyh (intno, destport, hjtype, pcyh, opname, xgdate) values (:p1,:p2,:p3,:p4,'999',now())"),
                    {{"p1", pad(i++, 10)}, {"p2", port}, {"p3", type}, {"p4", freight}});
        for (int k = 0; k < 4; ++k)
            db.exec(QStringLiteral("insert into employee (intno, id, name, tel, movetel, email, addr) values (:p1,:p1,:p2,:p3,:p4,:p5,'汕头市龙湖区')"),
                    {{"p1", pad(k + 1, 6)}, {"p2", kPerson[k]}, {"p3", "0754-8888" + pad(k, 4)},
                     {"p4", "1380754" + pad(k * 37, 4)}, {"p5", QStringLiteral("staff%1@shenglan-toys.cn").arg(k + 1)}});
    }

    // Only a company row whose name is still blank is filled, so a company already entered is left
    // as it is.
    db.exec(QStringLiteral("update company set name=:p1, name1=:p2, addr=:p3, tel1=:p4, fax=:p5, email=:p6, url=:p7 "
                           "where name=''"),
            {{"p1", QStringLiteral("晟澜玩具贸易有限公司")}, {"p2", QStringLiteral("Shenglan Toys Trading Co., Ltd.")},
             {"p3", QStringLiteral("广东省汕头市澄海区玩具城一路88号")}, {"p4", QStringLiteral("0754-85551234")},
             {"p5", QStringLiteral("0754-85551235")}, {"p6", QStringLiteral("sales@shenglan-toys.cn")},
             {"p7", QStringLiteral("www.shenglan-toys.cn")}});

    // Supplier i takes code firstProvider + i, padded to six digits. Samples later draw their
    // supplier from this same range.
    const qint64 firstProvider = numbering::nextRowCode(db, "provider", "intno", 6).toLongLong();
    for (int i = 0; i < s.suppliers; ++i) {
        const QString code = pad(firstProvider + i, 6);
        // :a is bound twice, so intno and id hold the same code.
        db.execNative(QStringLiteral("INSERT INTO provider (intno,id,name,tel,fax,movetel,persondeal,email,addr,url) "
                                     "VALUES (:a,:a,:n,:t,:f,:m,:p,:e,:d,:u)"),
                      {{"a", code},
                       {"n", pick(kFactoryPrefix) + pick(kFactoryWord) + QStringLiteral("玩具厂")},
                       {"t", "0754-8" + pad(rng.bounded(1000000), 6)},
                       {"f", "0754-8" + pad(rng.bounded(1000000), 6)},
                       {"m", "13" + pad(rng.bounded(1000000000), 9)},
                       {"p", pick(kPerson)},
                       {"e", QStringLiteral("sales%1@toyfactory.cn").arg(i + 1)},
                       {"d", pick(kFactoryPrefix) + QStringLiteral("工业区%1号").arg(rng.bounded(200) + 1)},
                       {"u", QStringLiteral("www.toy%1.cn").arg(i + 1)}});
    }

    // Samples run from firstSample upward as ten-digit codes. Other codes derive from the same
    // sequence number: gsbh is "SL-" plus its last six digits, and spbs is padded to eight.
    const qint64 firstSample = numbering::nextRowCode(db, "product", "intno", 10).toLongLong();
    for (int i = 0; i < s.samples; ++i) {
        const int toy = int(rng.bounded(kToyCn.size()));
        const int pack = int(rng.bounded(kPackCn.size()));
        const int cat = int(rng.bounded(kCategoryCn.size()));
        const double l = 40 + rng.bounded(50), w = 30 + rng.bounded(40), h = 25 + rng.bounded(40);
        // dj_j lies between 3.00 and 52.99 in steps of 0.01.
        const double dj_j = 3 + rng.bounded(5000) / 100.0;
        const qint64 seq = firstSample + i;
        db.execNative(QStringLiteral(
                          "INSERT INTO product (intno,szbj,gsbh,sphh,spmc,pvintno,spbzxh,splb,dj_j,dj,l,w,h,sptj,sl_s,spnh,ss,"
                          "spmz,spzz,spzs,spds,spbs,spdate,remark,l1,w1,h1,spmc1,spbzxh1,splb1,splbh,barcode,units,xgdate,opname) "
                          "VALUES (:a,:sz,:g,:hh,:mc,:pv,:bz,:lb,:djj,:dj,:l,:w,:h,:tj,:sls,:nh,1,:mz,:zz,:zs,'PCS',:bs,:d,'',"
                          ":l1,:w1,:h1,:mc1,:bz1,:lb1,:lbh,:bc,'PCS',:d,'999')"),
                      {{"a", pad(seq, 10)},
                       {"sz", false},
                       {"g", QStringLiteral("SL-") + pad(seq % 1000000, 6)},
                       {"hh", QStringLiteral("%1-%2").arg(QChar('A' + toy)).arg(rng.bounded(10000), 4, 10, QChar('0'))},
                       {"mc", kToyCn[toy]},
                       {"pv", pad(firstProvider + rng.bounded(s.suppliers), 6)},
                       {"bz", kPackCn[pack]},
                       {"lb", kCategoryCn[cat]},
                       {"djj", dj_j},
                       {"dj", qRound(dj_j / 6.5 * 1.2 * 100) / 100.0},
                       {"l", l}, {"w", w}, {"h", h},
                       {"tj", l * w * h / 1000000.0},
                       {"sls", 12 * (1 + rng.bounded(12))},
                       {"nh", 1 + rng.bounded(6)},
                       {"mz", 5 + rng.bounded(200) / 10.0},
                       {"zz", 3 + rng.bounded(150) / 10.0},
                       {"zs", 1 + rng.bounded(6)},
                       {"bs", pad(seq, 8)},
                       {"d", today.addDays(-int(rng.bounded(700))).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                       {"l1", 10 + rng.bounded(40)}, {"w1", 5 + rng.bounded(30)}, {"h1", 5 + rng.bounded(30)},
                       {"mc1", kToyEn[toy]},
                       {"bz1", kPackEn[pack]},
                       {"lb1", kCategoryEn[cat]},
                       {"lbh", pad(cat + 1, 2)},
                       {"bc", QStringLiteral("69") + pad(rng.bounded(100000000000LL), 11)}});
    }

    const qint64 firstCustomer = numbering::nextRowCode(db, "customer", "intno", 6).toLongLong();
    for (int i = 0; i < s.customers; ++i) {
        const int k = i % kCustomer.size();
        // Customer names cycle through the twelve names, and the second and later rounds get a
        // number. For example, i = 13 gives name index 1 with the suffix " 2".
        const QString name = kCustomer[k] + (i >= kCustomer.size() ? QStringLiteral(" %1").arg(i / kCustomer.size() + 1) : QString());
        // kCustomer, kCountry and kCurrency are parallel lists, so index k gives a customer its
        // country, its currency and that currency's rate.
        const double rate = rateOf(kCurrency[k]);
        db.execNative(QStringLiteral("INSERT INTO customer (intno,id,name,tel,fax,movetel,persondeal,addr,email,custdate,sprate,"
                                     "hbzl,nation,url) VALUES (:a,:a,:n,:t,:f,:m,:p,:d,:e,:cd,:r,:h,:na,:u)"),
                      {{"a", pad(firstCustomer + i, 6)}, {"n", name},
                       {"t", "001-" + pad(rng.bounded(100000000), 8)}, {"f", "001-" + pad(rng.bounded(100000000), 8)},
                       {"m", "001-" + pad(rng.bounded(100000000), 8)}, {"p", QStringLiteral("Mr. Smith")},
                       {"d", QStringLiteral("%1 Harbour Road").arg(i + 1)},
                       {"e", QStringLiteral("buyer%1@example.com").arg(i + 1)},
                       {"cd", today.addDays(-int(rng.bounded(900))).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                       {"r", rate}, {"h", kCurrency[k]}, {"na", kCountry[k]},
                       {"u", QStringLiteral("www.customer%1.com").arg(i + 1)}});
    }

    // Documents with lines copied from samples. Every second quotation and
    // shipment is posted, and its lines are in the customer's history as the
    // posting writes them: one row per customer and sample, holding the last
    // posted terms. The first two orders are flagged for reminder and due
    // within the reminder's ten days (one in five days, one three days late),
    // so the reminder at start has something to show.
    const qint64 sampleCount = firstSample - 1 + s.samples;
    // New history rows take consecutive intno1 codes starting here, shared across all three
    // document kinds.
    qint64 historyNo = numbering::nextRowCode(db, "cproduct", "intno1", 10).toLongLong();
    // Each document kind pairs a header table with its line table.
    struct Kind { const char *head, *line; };
    // Orders are the planlist kind. They get extra line and header columns and a converted number,
    // and they are never posted.
    for (const Kind &k : {Kind{"bjlist", "bjdetail"}, Kind{"planlist", "plandetail"}, Kind{"outlist", "outdetail"}}) {
        const bool order = QLatin1String(k.head) == QLatin1String("planlist");
        // Line codes continue from the line table's next free code and are shared by all documents
        // of this kind.
        qint64 lineNo = numbering::nextRowCode(db, k.line, "intno", 10).toLongLong();
        for (int d = 0; d < s.documents; ++d) {
            const QDate billdate = today.addDays(-int(rng.bounded(120)));
            // The document number is drawn from the numbering module, and order numbers are then
            // passed through orderNumber.
            QString no = numbering::drawDocumentNumber(db, k.head, today);
            if (order) no = numbering::orderNumber(no, today);
            const int cust = int(rng.bounded(s.customers));
            const QString custNo = pad(firstCustomer + cust, 6);
            const int ck = cust % kCustomer.size();
            // posted is true for odd d only, so with 5 documents, d = 1 and d = 3 of each
            // quotation and shipment kind are posted.
            const bool posted = !order && d % 2 == 1;
            // Each document gets between 2 and 9 line attempts.
            const int lines = 2 + int(rng.bounded(8));
            double hjss = 0, hjsl = 0, hjmz = 0, hjzz = 0, hjtj = 0, amount = 0;
            // Header totals add up only the lines actually inserted, since skipped codes never
            // reach the sums.
            for (int j = 0; j < lines; ++j) {
                const QString sp = pad(1 + rng.bounded(sampleCount), 10);
                const ResultSet r = db.queryNative(QStringLiteral("SELECT * FROM product WHERE intno=:a"), {{"a", sp}});
                // A drawn code with no product row, such as a gap in the codes, is skipped and
                // gives no line.
                if (r.rows.isEmpty()) continue;
                // Reads a column of the sample's single row by name.
                auto col = [&](const char *c) { return r.rows[0][r.columnIndex(QLatin1String(c))]; };
                const double ss = 10 + rng.bounded(200);
                const double sls = col("sl_s").toDouble();
                const double dj = col("dj").toDouble();
                hjss += ss; hjsl += ss * sls; hjmz += ss * col("spmz").toDouble(); hjzz += ss * col("spzz").toDouble();
                // amount is cartons × pieces per carton × price: 20 × 24 × 3.00 = 1440.
                hjtj += ss * col("sptj").toDouble(); amount += ss * sls * dj;
                // For orders, %2 and %3 add css and csl, filled with the same carton and piece
                // counts as ss and sl.
                db.execNative(QStringLiteral("INSERT INTO %1 (intno,mainintno,spintno,pvid,gsbh,sphh,spmc,spmc1,units,l,w,h,spbzxh,spbzxh1,"
                                             "ss,sl_s,sl,spnh,spmz,spzz,sptj,dj_j,dj,amount,billdate,custintno,custname,spds,splbh,pass%2) "
                                             "VALUES (:a,:m,:sp,:pv,:g,:hh,:mc,:mc1,'PCS',:l,:w,:h,:bz,:bz1,:ss,:sls,:sl,:nh,:mz,:zz,:tj,:djj,:dj,"
                                             ":am,:bd,:c,:cn,'PCS',:lbh,:ps%3)")
                                  .arg(QLatin1String(k.line), order ? QStringLiteral(",css,csl") : QString(),
                                       order ? QStringLiteral(",:ss,:sl") : QString()),
                              {{"a", pad(lineNo++, 10)}, {"m", no}, {"sp", sp}, {"pv", col("pvintno")}, {"g", col("gsbh")},
                               {"hh", col("sphh")}, {"mc", col("spmc")}, {"mc1", col("spmc1")}, {"l", col("l")}, {"w", col("w")},
                               {"h", col("h")}, {"bz", col("spbzxh")}, {"bz1", col("spbzxh1")}, {"ss", ss}, {"sls", sls},
                               {"sl", ss * sls}, {"nh", col("spnh")}, {"mz", col("spmz")}, {"zz", col("spzz")}, {"tj", col("sptj")},
                               {"djj", col("dj_j")}, {"dj", dj}, {"am", ss * sls * dj},
                               {"bd", billdate.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}, {"c", custNo},
                               {"cn", kCustomer[ck]}, {"lbh", col("splbh")}, {"ps", posted ? 1 : 0}});
                // Only the lines of posted documents reach the customer history.
                if (!posted) continue;
                // The customer's row for this sample, appended when there is none.
                QVariant row = db.scalar(QStringLiteral("select intno1 from cproduct where intno=:c and spintno=:s"),
                                         {{"c", custNo}, {"s", sp}});
                // No row found can come back as an invalid or a null value, and both count as
                // missing.
                if (!row.isValid() || row.isNull()) {
                    row = pad(historyNo++, 10);
                    db.execNative(QStringLiteral("INSERT INTO cproduct (intno1,intno,spintno) VALUES (:a,:c,:s)"),
                                  {{"a", row}, {"c", custNo}, {"s", sp}});
                }
                // The update overwrites the whole row, so when several posted lines share a
                // customer and sample, the one processed last leaves its terms. It also sets the
                // customer's currency and rate.
                db.execNative(QStringLiteral("UPDATE cproduct SET pvid=:pv,gsbh=:g,sphh=:hh,spmc=:mc,spmc1=:mc1,units='PCS',"
                                             "spbzxh=:bz,spbzxh1=:bz1,l=:l,w=:w,h=:h,l1=:l1,w1=:w1,h1=:h1,sl_s=:sls,spds='PCS',"
                                             "spnh=:nh,dj=:dj,dj_j=:djj,spmz=:mz,spzz=:zz,sptj=:tj,splbh=:lbh,hbzl=:hb,sprate=:r,"
                                             "spdate=:bd WHERE intno1=:a"),
                              {{"a", row}, {"pv", col("pvintno")}, {"g", col("gsbh")}, {"hh", col("sphh")}, {"mc", col("spmc")},
                               {"mc1", col("spmc1")}, {"bz", col("spbzxh")}, {"bz1", col("spbzxh1")}, {"l", col("l")},
                               {"w", col("w")}, {"h", col("h")}, {"l1", col("l1")}, {"w1", col("w1")}, {"h1", col("h1")},
                               {"sls", sls}, {"nh", col("spnh")}, {"dj", dj}, {"djj", col("dj_j")}, {"mz", col("spmz")},
                               {"zz", col("spzz")}, {"tj", col("sptj")}, {"lbh", col("splbh")}, {"hb", kCurrency[ck]},
                               {"r", rateOf(kCurrency[ck])}, {"bd", billdate.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}});
            }
            // By default the due date is 30 to 59 days after the bill date, and one document in
            // four is flagged.
            QDate outdate = billdate.addDays(30 + int(rng.bounded(30)));
            bool awake = rng.bounded(4) == 0;
            // The first two orders are forced: d = 0 is due five days from today and d = 1 was due
            // three days ago. Both are flagged.
            if (order && d < 2) {
                outdate = today.addDays(d == 0 ? 5 : -3);
                awake = true;
            }
            // The header is written after its lines because it stores their totals. djh holds the
            // number for orders and an empty string otherwise.
            db.execNative(QStringLiteral("INSERT INTO %1 (intno,billdate,outdate,custintno,custid,custname,persondeal,tel,hjss,hjsl,"
                                         "hjmz,hjzz,hjtj,amount,employee,hbzl,hbhl,pass,djh%2) VALUES (:no,:bd,:od,:c,:c,:cn,'Smith',"
                                         "'001-55501234',:s1,:s2,:s3,:s4,:s5,:am,:emp,:h,:r,:ps,:djh%3)")
                              .arg(QLatin1String(k.head), order ? QStringLiteral(",awake") : QString(),
                                   order ? QStringLiteral(",:aw") : QString()),
                          {{"no", no}, {"bd", billdate.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                           {"od", outdate.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                           {"c", custNo}, {"cn", kCustomer[ck]}, {"s1", hjss}, {"s2", hjsl}, {"s3", hjmz}, {"s4", hjzz},
                           {"s5", hjtj}, {"am", amount}, {"emp", pick(kPerson)}, {"h", kCurrency[ck]},
                           {"r", rateOf(kCurrency[ck])}, {"ps", posted ? 1 : 0}, {"djh", order ? no : QStringLiteral("")},
                           {"aw", awake ? 1 : 0}});
        }
    }
    // All of the inserts and updates above become visible only at this commit.
    tx.commit();
}

} // namespace sl
