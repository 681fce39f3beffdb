// Draws each tab of the system options on a demo database and saves a
// picture of it into the folder given as argument (default
// screenshots/options). Not a test; run it with QT_QPA_PLATFORM=offscreen or
// under Xvfb.
#include "admin/frconfig.h"
#include "screenshots.h"

#include <QTabWidget>

using namespace sl;

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/options"), 300, true);
    test::DemoOffice office(DemoSizes{40, 6, 6, 4});
    // The demo rows below are written through the data module's own connection.
    Tfrdm &dm = office.dm;

    // A company with a logo, a few rows in each list.
    QImage logo(120, 80, QImage::Format_RGB32);
    // A 120 by 80 logo is drawn in memory and stored as PNG bytes in the company's pic field.
    logo.fill(QColor(0x1e, 0x3a, 0x8a));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(songti(28));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("晟澜"));
    }
    // The QBuffer writes straight into png, so after save the array holds the whole PNG file.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    dm.ADOCon->exec(QStringLiteral("update company set name=:p1, name1=:p2, addr=:p3, addr1=:p4, tel1=:p5, fax=:p6, "
                                   "postcode=:p7, email=:p8, url=:p9, pic=:p10"),
                    {{"p1", QStringLiteral("汕头市晟澜玩具贸易有限公司")},
                     {"p2", QStringLiteral("SHANTOU SHENGLAN TOYS TRADING CO., LTD.")},
                     {"p3", QStringLiteral("广东省汕头市澄海区玩具城8号")},
                     {"p4", QStringLiteral("NO.8 TOY CITY, CHENGHAI, SHANTOU, GUANGDONG, CHINA")},
                     {"p5", QStringLiteral("0754-85888888")}, {"p6", QStringLiteral("0754-85889999")},
                     {"p7", QStringLiteral("515800")}, {"p8", QStringLiteral("sales@shenglan-toys.cn")},
                     {"p9", QStringLiteral("www.shenglan-toys.cn")}, {"p10", png}});
    // Each list is emptied first, so only the rows inserted here appear on its tab.
    dm.ADOCon->exec(QStringLiteral("delete from country"));
    dm.ADOCon->exec(QStringLiteral(
        "insert into country (intno, bh, name, cybj, hgbh, nameen, zzbj) values "
        "('0000000001', '156', '中国', '常用', '142', 'CHINA', 'APEC'), "
        "('0000000002', '840', '美国', '常用', '502', 'USA', 'NAFTA'), "
        "('0000000003', '276', '德国', '', '304', 'GERMANY', 'EU')"));
    dm.ADOCon->exec(QStringLiteral("delete from pcyh"));
    dm.ADOCon->exec(QStringLiteral(
        "insert into pcyh (intno, destport, hjtype, pcyh, opname, xgdate) values "
        "('0000000001', '汕头港', '40HQ', 2500, '王经理', '2010-05-12 00:00:00'), "
        "('0000000002', '深圳盐田', '20GP', 1800, '王经理', '2010-05-12 00:00:00')"));
    dm.ADOCon->exec(QStringLiteral("update config set remark=:p1, remark1=:p2"),
                    {{"p1", QStringLiteral("1. 请按合同交货期出货。\n2. 外箱唛头按客户要求印刷。")},
                     {"p2", QStringLiteral("1. 产品须通过EN71检测。\n2. 包装须防潮，外箱五层瓦楞纸。")}});
    // Started only after the demo data is in place.
    office.start();
    session().opname = QStringLiteral("王经理");

    // Created on the heap and deleted explicitly once it is closed.
    auto *w = new Tfrconfig;
    w->show();
    sl::test::settle(300);
    // Prints each tab's minimum size hint to stdout; the largest one shows how big the window must
    // be for every tab to fit.
    for (int i = 0; i < w->tabs()->count(); ++i) {
        const QSize m = w->tabs()->widget(i)->minimumSizeHint();
        std::printf("tab %d minimum %dx%d\n", i + 1, m.width(), m.height());
    }
    for (int i = 0; i < w->tabs()->count(); ++i) {
        w->tabs()->setCurrentIndex(i);
        // Names each picture with the 1-based tab number padded to two digits, then the tab's
        // text: the first tab becomes "01-" followed by its title.
        sl::test::shoot(w, QStringLiteral("%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(w->tabs()->tabText(i)));
    }
    // Prints the window's final size next to its own minimum size hint.
    std::printf("size %dx%d, minimum %dx%d\n", w->width(), w->height(), w->minimumSizeHint().width(),
                w->minimumSizeHint().height());
    w->close();
    delete w;
    return 0;
}

