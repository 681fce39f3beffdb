// Report pictures as they are drawn: the size a picture is decoded at for its
// box, decoding once for any number of paints and layouts, a changed file
// drawn anew, pictures given as images, the bound on what is kept, and what
// a page painted on screen shows.
#include "report/picturecache.h"
#include "report/render.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

namespace {

// A picture of two halves, red left and blue right, so that a stretched,
// squeezed or mirrored result shows.
QImage halves(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return img;
}

bool near(QColor a, QColor b) { return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40; }

Item pictureItem(const Picture &p, const QRectF &mm, bool keepAspect = true)
{
    Item it;
    it.kind = ItemKind::Image;
    it.rect = mm;
    it.image = p;
    it.keepAspect = keepAspect;
    return it;
}

} // namespace

class TestPictureCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void drawnSize_data();
    void drawnSize();
    void jpegIsDecodedAtItsBox_data();
    void jpegIsDecodedAtItsBox();
    void decodedOnceForEveryPaintAndLayout();
    void changedFileIsDrawnAnew();
    void imagesGivenAsTheyAreAreScaledOnce();
    void keptPicturesAreBounded();
    void pageOnScreenShowsThePictureInItsBox();
    void prefetchedPicturesAreReadyToPaint();

private:
    QString writeJpeg(const QString &name, const QImage &img);
    QTemporaryDir m_dir;
};

void TestPictureCache::init()
{
    clearPictureCache();
    setPictureCacheLimit(192 * 1024 * 1024);
}

QString TestPictureCache::writeJpeg(const QString &name, const QImage &img)
{
    const QString path = m_dir.filePath(name);
    if (!img.save(path, "JPG", 92)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPictureCache::drawnSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("fitted into a screen box") << QSize(800, 600) << QSize(113, 113) << QSize(236, 236) << true << QSize(113, 84);
    QTest::newRow("printer box: the report's picture resolution") << QSize(800, 600) << QSize(708, 543) << QSize(237, 182) << true << QSize(237, 177);
    QTest::newRow("never larger than the source") << QSize(80, 60) << QSize(400, 400) << QSize(500, 500) << true << QSize(80, 60);
    QTest::newRow("stretched to fill the box") << QSize(800, 600) << QSize(100, 200) << QSize() << false << QSize(100, 200);
    QTest::newRow("stretched, no larger than the source") << QSize(80, 60) << QSize(100, 50) << QSize() << false << QSize(80, 50);
    QTest::newRow("a sliver stays one pixel") << QSize(800, 600) << QSize(0, 0) << QSize() << true << QSize(1, 1);
}

void TestPictureCache::drawnSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QSize, maxSize);
    QFETCH(bool, keepAspect);
    QFETCH(QSize, expected);
    QCOMPARE(drawnPictureSize(source, box, maxSize, keepAspect), expected);
}

void TestPictureCache::jpegIsDecodedAtItsBox_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("an eighth and a bit") << QSize(113, 113) << QSize(113, 84);
    QTest::newRow("three eighths") << QSize(237, 182) << QSize(237, 177);
    QTest::newRow("full size") << QSize(900, 900) << QSize(800, 600);
}

void TestPictureCache::jpegIsDecodedAtItsBox()
{
    QFETCH(QSize, box);
    QFETCH(QSize, expected);
    const Picture p = Picture::fromFile(writeJpeg("box.jpg", halves(800, 600)), QSize(2000, 2000));
    const QImage img = drawnPicture(p, box, true);
    QCOMPARE(img.size(), expected);
    // Left red, right blue: not mirrored, channels in their places.
    QVERIFY(near(img.pixelColor(img.width() / 4, img.height() / 2), Qt::red));
    QVERIFY(near(img.pixelColor(img.width() * 3 / 4, img.height() / 2), Qt::blue));
}

void TestPictureCache::decodedOnceForEveryPaintAndLayout()
{
    const QString path = writeJpeg("once.jpg", halves(640, 480));
    const qint64 before = picturesDecoded();
    // The same file in three documents (three layouts), painted twice each.
    for (int layout = 0; layout < 3; ++layout) {
        const Picture p = Picture::fromFile(path, QSize(400, 400));
        for (int paint = 0; paint < 2; ++paint) QCOMPARE(drawnPicture(p, QSize(120, 120), true).size(), QSize(120, 90));
    }
    QCOMPARE(picturesDecoded() - before, 1);
    // Another box is another decode.
    QCOMPARE(drawnPicture(Picture::fromFile(path, QSize(400, 400)), QSize(60, 60), true).size(), QSize(60, 45));
    QCOMPARE(picturesDecoded() - before, 2);
}

void TestPictureCache::changedFileIsDrawnAnew()
{
    const QString path = writeJpeg("changed.jpg", halves(640, 480));
    QVERIFY(near(drawnPicture(Picture::fromFile(path, QSize(400, 400)), QSize(100, 100), true).pixelColor(10, 30), Qt::red));
    QImage green(640, 480, QImage::Format_RGB32);
    green.fill(Qt::green);
    writeJpeg("changed.jpg", green);
    // A new layout of the report reads the file as it is now.
    QVERIFY(near(drawnPicture(Picture::fromFile(path, QSize(400, 400)), QSize(100, 100), true).pixelColor(10, 30), Qt::green));
}

void TestPictureCache::imagesGivenAsTheyAreAreScaledOnce()
{
    const QImage logo = halves(400, 200);
    const qint64 before = picturesDecoded();
    // A window that wraps the same image in a new picture at every paint.
    for (int paint = 0; paint < 4; ++paint) QCOMPARE(drawnPicture(Picture(logo), QSize(100, 100), true).size(), QSize(100, 50));
    QCOMPARE(picturesDecoded() - before, 1);
    QVERIFY(drawnPicture(Picture(QImage()), QSize(100, 100), true).isNull());
}

void TestPictureCache::keptPicturesAreBounded()
{
    // Room for about two 200 x 150 pictures.
    setPictureCacheLimit(2 * 200 * 150 * 4 + 1024);
    QList<Picture> pictures;
    for (int i = 0; i < 4; ++i) {
        QImage img = halves(400, 300);
        img.setPixelColor(0, 0, QColor(i * 60, 0, 0)); // four different files
        pictures << Picture::fromFile(writeJpeg(QString("bound%1.jpg").arg(i), img), QSize(400, 400));
    }
    const qint64 before = picturesDecoded();
    for (const Picture &p : pictures) drawnPicture(p, QSize(200, 200), true);
    QCOMPARE(picturesDecoded() - before, 4);
    drawnPicture(pictures[3], QSize(200, 200), true); // the latest is kept
    QCOMPARE(picturesDecoded() - before, 4);
    drawnPicture(pictures[0], QSize(200, 200), true); // the first had to go
    QCOMPARE(picturesDecoded() - before, 5);
}

void TestPictureCache::pageOnScreenShowsThePictureInItsBox()
{
    // A 40 x 20 mm box with a 4:3 picture kept in proportion: centred, with
    // the page showing on both sides.
    const Picture p = Picture::fromFile(writeJpeg("page.jpg", halves(800, 600)), QSize(400, 400));
    Document doc;
    doc.pageSize = QSizeF(60, 40);
    Page page;
    page.items << pictureItem(p, QRectF(10, 10, 40, 20));
    doc.pages << page;
    const QImage shot = renderPage(doc, 0, 254); // 10 pixels to the mm
    QCOMPARE(shot.size(), QSize(600, 400));
    // The picture is 26.7 x 20 mm from x = 16.7 mm.
    QVERIFY(near(shot.pixelColor(140, 200), Qt::white));
    QVERIFY(near(shot.pixelColor(200, 200), Qt::red));
    QVERIFY(near(shot.pixelColor(400, 200), Qt::blue));
    QVERIFY(near(shot.pixelColor(460, 200), Qt::white));
    QVERIFY(near(shot.pixelColor(300, 95), Qt::white));
    // Stretched to the box: no page showing inside it.
    doc.pages[0].items[0].keepAspect = false;
    const QImage stretched = renderPage(doc, 0, 254);
    QVERIFY(near(stretched.pixelColor(110, 200), Qt::red));
    QVERIFY(near(stretched.pixelColor(490, 200), Qt::blue));
}

void TestPictureCache::prefetchedPicturesAreReadyToPaint()
{
    Page page;
    for (int i = 0; i < 6; ++i) {
        QImage img = halves(320, 240);
        img.setPixelColor(0, 0, QColor(0, i * 40, 0));
        page.items << pictureItem(Picture::fromFile(writeJpeg(QString("ahead%1.jpg").arg(i), img), QSize(400, 400)),
                                  QRectF(0, i * 30, 30, 25));
    }
    const qint64 before = picturesDecoded();
    prefetchDrawnPictures(page, 4.0);
    waitForDrawnPictures();
    QCOMPARE(picturesDecoded() - before, 6);
    // Painting at the same scale decodes nothing more.
    QImage target(200, 800, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    paintPage(painter, page, 4.0);
    painter.end();
    QCOMPARE(picturesDecoded() - before, 6);
    QVERIFY(near(target.pixelColor(30, 50), Qt::red));
}

QTEST_MAIN(TestPictureCache)
#include "test_picturecache.moc"
