#pragma once
// A demo office in a temporary program folder, for the picture programs and
// the benchmarks: the data module connected to a new database there, demo
// data of the sizes asked, the company's letterhead with a drawn logo,
// pictures of the samples where the catalogue keeps them, and the start-up
// (company row open, settings applied, an operator signed in).
#include "data/appconfig.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace sl::test {

// The round red "晟" of the letterhead, as PNG bytes.
inline QByteArray demoLogoPng()
{
    QImage logo(240, 220, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(10, 10, 200, 200);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 72, QFont::Bold));
    p.drawText(QRect(10, 10, 200, 200), Qt::AlignCenter, QStringLiteral("晟"));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return png;
}

// Closes `ds`, gives it `sql` and its parameters, and opens it again.
inline void reopen(Dataset *ds, const QString &sql, const Params &params)
{
    ds->close();
    ds->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) ds->setParam(it.key(), it.value());
    ds->open();
}

class DemoOffice {
public:
    // The seeded rows only.
    DemoOffice() { dm.connectDatabase(); }
    explicit DemoOffice(const DemoSizes &sizes) : DemoOffice() { fillDemoData(db(), sizes); }
    DemoOffice(const DemoOffice &) = delete;
    DemoOffice &operator=(const DemoOffice &) = delete;

    Database &db() { return *dm.ADOCon; }
    // The program folder, without a closing '/'.
    QString path() const { return m_folder.dir.path(); }

    // The logo and the English address the papers print under the name.
    void letterhead()
    {
        db().exec(QStringLiteral("update company set pic=:p1, addr1=:p2"),
                  {{"p1", demoLogoPng()}, {"p2", QStringLiteral("No.88 Toy City Road 1, Chenghai, Shantou, Guangdong, China")}});
    }

    // A toy-like picture for each sample (a coloured car with its code) in
    // picture/<category>/<code>.jpg.
    void samplePictures()
    {
        const ResultSet rs = db().query(QStringLiteral("SELECT gsbh, splbh from product"));
        int i = 0;
        for (const auto &row : rs.rows) {
            QImage img(400, 300, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor c = QColor::fromHsv((i++ * 47) % 360, 150, 230);
            p.setBrush(c);
            p.setPen(QPen(c.darker(150), 6));
            p.drawRoundedRect(60, 50, 280, 170, 40, 40);
            p.setBrush(c.darker(130));
            p.drawEllipse(90, 190, 70, 70);
            p.drawEllipse(240, 190, 70, 70);
            p.setPen(Qt::black);
            p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 22, QFont::Bold));
            p.drawText(QRect(60, 80, 280, 60), Qt::AlignCenter, row.value(0).toString());
            p.end();
            const QString folder = programFolder() + QStringLiteral("picture/") + row.value(1).toString();
            QDir().mkpath(folder);
            img.save(folder + '/' + row.value(0).toString() + QStringLiteral(".jpg"), "JPG", 85);
        }
    }

    // What the start-up does once the database is there: the company row
    // open, the settings applied; then operator `opno` signed in (with
    // `password` as typed, if any).
    void start(const QString &opno = QStringLiteral("999"), const QString &password = QString())
    {
        dm.ATcompany->open();
        dm.applySettings(true);
        session().opno = opno;
        if (!password.isEmpty()) session().oppassword = password;
    }

private:
    struct Folder {
        Folder() { setProgramFolder(dir.path()); }
        QTemporaryDir dir;
    } m_folder; // made before the data module, removed after it

public:
    Tfrdm dm;
};

} // namespace sl::test
