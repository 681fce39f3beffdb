// Draws the sample editor on a demo database (an existing sample with its
// picture, the same unlocked, a new sample, and the picture zoomed) and saves
// a picture of each into the folder given as argument (default
// screenshots/catalogue). Not a test; run it offscreen or under Xvfb, where
// it also takes the whole screen with ImageMagick's import.
#include "catalogue/kcspdetail.h"
#include "screenshots.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace sl;

namespace {
void shoot(QWidget *w, const QString &name)
{
    sl::test::shoot(w, name);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QProcess::execute(QStringLiteral("import"), {"-window", "root", sl::test::pictureFolder() + '/' + name + "-screen.png"});
}
} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/catalogue"), 300);
    test::DemoOffice office(DemoSizes{300});
    Tfrdm &dm = office.dm;
    const QString host = office.path() + QStringLiteral("/host/");
    QDir().mkpath(host);
    office.db().exec(QStringLiteral("update config set picpath=:p1"), {{"p1", host}});
    office.start();
    session().opname = QStringLiteral("张敏");
    session().barcodeflag = QStringLiteral("T");

    dm.Aqkcsp->open();
    dm.Aqkcsp->first();
    // A picture for the first sample in the host folder: the editor copies it.
    const QString category = dm.Aqkcsp->asString(QStringLiteral("splbh")).trimmed();
    const QString file = host + (category.isEmpty() ? QString() : category + "/")
                         + dm.Aqkcsp->asString(QStringLiteral("gsbh")).trimmed() + ".jpg";
    QDir().mkpath(QFileInfo(file).path());
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(250, 240, 210));
    {
        QPainter p(&img);
        p.setBrush(QColor(200, 40, 40));
        p.drawRoundedRect(120, 180, 400, 140, 30, 30);
        p.setBrush(Qt::black);
        p.drawEllipse(170, 290, 90, 90);
        p.drawEllipse(380, 290, 90, 90);
        p.setBrush(QColor(120, 180, 230));
        p.drawRect(220, 120, 200, 70);
    }
    img.save(file, "JPG", 85);

    session().editflag = QStringLiteral("F");
    session().addflag = QStringLiteral("F");
    session().editintno = dm.Aqkcsp->asString(QStringLiteral("intno"));
    auto *e = new Tfrkcspdetail;
    e->show();
    shoot(e, "01-sample-view");
    e->setModify(true);
    e->findChild<QLineEdit *>("Edit8")->setFocus();
    shoot(e, "02-sample-modify");
    e->newClick();
    e->findChild<QLineEdit *>("Edit2")->setFocus();
    shoot(e, "03-sample-new");
    e->firstClick();
    e->findChild<QPushButton *>("ToolButtonZoomIn")->click();
    shoot(e, "04-sample-zoomed");
    e->findChild<QPushButton *>("ToolButtonRestore")->click();
    session().opno = QStringLiteral("101");
    e->firstClick();
    shoot(e, "05-sample-view-operator-101");
    e->close();
    sl::test::settle(100);
    return 0;
}
