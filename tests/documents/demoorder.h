#pragma once
// Customer orders of a demo customer with lines of demo samples, as the
// order editor leaves them after a recompute, some of them partly shipped;
// an order just opened; and the marks and notes of the last printed order
// sheet in the settings row. Written straight through the data layer, for
// the order papers tool and test.
#include "data/database.h"
#include "data/numbering.h"

#include <QDate>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QString>

namespace sl::test {

// The first `lines` lines take the samples from `firstSample` on (in code
// order, wrapping round). Every fourth line counts its packing in dozens;
// every third has cartons shipped already, so its stock is below the order.
inline QString makeDemoOrder(Database &db, int lines, int firstSample = 0)
{
    const QDate today = QDate::currentDate();
    const QString no = numbering::drawOrderNumber(db, today);
    const ResultSet customer = db.query(QStringLiteral("select intno, name, persondeal, tel from customer order by intno"));
    const ResultSet samples = db.query(QStringLiteral("select intno, pvintno, gsbh, sphh, spmc, spmc1, units, spbzxh, spbzxh1, "
                                                      "l, w, h, sl_s, spnh, spmz, spzz, sptj, dj_j, dj, splbh "
                                                      "from product order by intno"));
    Transaction tx(db);
    double hjss = 0, hjsl = 0, hjmz = 0, hjzz = 0, hjtj = 0, amount = 0;
    qint64 lineNo = numbering::nextRowCode(db, QStringLiteral("plandetail"), QStringLiteral("intno"), 10).toLongLong();
    const QVector<QVariant> &c = customer.rows.value(0);
    for (int i = 0; i < lines && !samples.rows.isEmpty(); ++i) {
        const QVector<QVariant> &s = samples.rows[(firstSample + i) % samples.rows.size()];
        auto num = [&](int col) { return s.value(col).toDouble(); };
        const QString spds = i % 4 == 3 ? QStringLiteral("DOZ") : QStringLiteral("PCS");
        const double slS = spds == QLatin1String("DOZ") ? qMax(1.0, num(12) / 12) : num(12);
        const double factor = spds == QLatin1String("DOZ") ? 12 : 1;
        const double ss = 10 + (i * 13) % 90;
        const double sl = ss * slS * factor;
        const double css = i % 3 == 2 ? ss - 5 : ss;
        const double sptj = num(9) * num(10) * num(11) * 35.32 / 1000000;
        Params p{{"a", QStringLiteral("%1").arg(lineNo++, 10, 10, QChar('0'))}, {"m", no}, {"sp", s[0]}, {"pv", s[1]},
                 {"g", s[2]}, {"hh", s[3]}, {"mc", s[4]}, {"mc1", s[5]}, {"u", s[6]}, {"bz", s[7]}, {"bz1", s[8]},
                 {"l", num(9)}, {"w", num(10)}, {"h", num(11)}, {"sls", slS}, {"nh", num(13)}, {"mz", num(14)},
                 {"zz", num(15)}, {"tj", sptj}, {"djj", num(17)}, {"dj", num(18)}, {"lbh", s[19]}, {"ss", ss},
                 {"sl", sl}, {"am", sl * num(18)}, {"css", css}, {"csl", css * slS * factor}, {"ds", spds},
                 {"bd", today}, {"c", c.value(0)}, {"cn", c.value(1)},
                 {"rm", i == lines - 1 ? QStringLiteral("外箱须打包带,内盒贴中文警示语。") : QString()}};
        db.exec(QStringLiteral("INSERT INTO plandetail (intno,mainintno,spintno,pvid,gsbh,sphh,spmc,spmc1,units,spbzxh,"
                               "spbzxh1,l,w,h,sl_s,spnh,spmz,spzz,sptj,dj_j,dj,splbh,ss,sl,amount,css,csl,spds,billdate,"
                               "custintno,custname,remark,pass,cancel) VALUES (:a,:m,:sp,:pv,:g,:hh,:mc,:mc1,:u,:bz,:bz1,:l,"
                               ":w,:h,:sls,:nh,:mz,:zz,:tj,:djj,:dj,:lbh,:ss,:sl,:am,:css,:csl,:ds,:bd,:c,:cn,:rm,0,0)"),
                p);
        hjss += ss;
        hjsl += ss * slS;
        hjmz += ss * num(14);
        hjzz += ss * num(15);
        hjtj += ss * sptj;
        amount += sl * num(18);
    }
    db.exec(QStringLiteral("INSERT INTO planlist (intno,billdate,outdate,custid,custintno,custname,persondeal,tel,hjss,hjsl,"
                           "hjmz,hjzz,hjtj,amount,pass,cancel,remark,djh,employee,remark1,awake,hbzl,hbhl) VALUES (:no,:bd,"
                           ":od,:c,:c,:cn,:pd,:tel,:s1,:s2,:s3,:s4,:s5,:am,0,0,:rm,:djh,:emp,:rm1,0,'USD',6.83)"),
            {{"no", no}, {"bd", today}, {"od", today.addDays(45)}, {"c", c.value(0)}, {"cn", c.value(1)},
             {"pd", c.value(2).toString().left(8)}, {"tel", c.value(3)}, {"s1", hjss}, {"s2", hjsl}, {"s3", hjmz}, {"s4", hjzz},
             {"s5", hjtj}, {"am", amount}, {"rm", QStringLiteral("分两批出货,第一批30天内。")},
             {"djh", QStringLiteral("SC2024-118")}, {"emp", QStringLiteral("刘洋")},
             {"rm1", QStringLiteral("请按确认样生产,大货前寄产前样2只。")}});
    tx.commit();
    return no;
}

// An order as "新开单" stores it: a number and the date, nothing else.
inline QString makeEmptyOrder(Database &db)
{
    const QDate today = QDate::currentDate();
    const QString no = numbering::drawOrderNumber(db, today);
    db.exec(QStringLiteral("INSERT INTO planlist (intno,billdate,pass) VALUES (:no,:bd,0)"), {{"no", no}, {"bd", today}});
    return no;
}

// The supplier with the most lines in the order.
inline QString mainSupplierOf(Database &db, const QString &order)
{
    const ResultSet rs = db.query(QStringLiteral("select pvid from plandetail where mainintno=:p1 order by pvid"), {{"p1", order}});
    QMap<QString, int> lines;
    for (const auto &row : rs.rows) ++lines[row[0].toString()];
    QString best;
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it)
        if (best.isEmpty() || it.value() > lines.value(best)) best = it.key();
    return best;
}

// A carton-face picture for a mark: a framed logo with a caption.
inline QImage markPicture(const QString &caption, const QColor &colour)
{
    QImage img(480, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 8));
    p.drawRoundedRect(12, 12, 456, 176, 24, 24);
    p.setBrush(colour);
    p.drawEllipse(36, 50, 100, 100);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 34, QFont::Bold));
    p.drawText(QRect(150, 30, 310, 140), Qt::AlignCenter, caption);
    return img;
}

// The marks and notes that the last printed order sheet left in the
// settings; the pictures are the files named, which the caller writes.
inline void setDemoMarks(Database &db, const QString &frontPicture, const QString &innerPicture)
{
    db.exec(QStringLiteral("update config set rmark=:r, lmark=:l, nmark=:n, rpicpath=:rp, npicpath=:np, remark=:c, remark1=:f"),
            {{"r", QStringLiteral("TOYS WORLD\nHAMBURG\nITEM NO.: \nQTY:          PCS\nC/NO.: 1-UP\nMADE IN CHINA")},
             {"l", QStringLiteral("ITEM NO.:\nQTY :              PCS\nG.W.:              KGS\nN.W.:              KGS\n"
                                  "MEAS.:    ×　　×    CM\nMADE  IN  CHINA")},
             {"n", QStringLiteral("ITEM NO.:\nQTY :              PCS")},
             {"rp", frontPicture},
             {"np", innerPicture},
             {"c", QStringLiteral("1. 请收到订单后两天内签回确认。\n2. 交货期以双方确认的产前样日期起计。\n"
                                  "3. 唛头及包装资料以本单为准,如有更改另行书面通知。")},
             {"f", QStringLiteral("1. 产品须符合 EN71 及 ASTM F963 安全标准,不得含有铅、镉超标材料。\n"
                                  "2. 外箱用五层 K=K 纸箱,箱唛按本单印刷,不可错印漏印。\n"
                                  "3. 交货期延误按每天货款的千分之五扣款。")}});
}

} // namespace sl::test
