// The picture column of the table workbook, read back from the file: each
// readable picture anchored in its own row and column, moving and sizing
// with the cells, fitted into a cell of the chosen height and stored at the
// size it is shown; a missing or damaged picture leaves its cell empty and
// is counted; the other cells keep their kinds.
#include "xlsxreader.h"

#include "report/datasource.h"
#include "report/workbook.h"
#include "report/workbookpictures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;
using namespace rpt::test;

namespace {

constexpr double kEmuPerPixel = 9525;

QByteArray encoded(const QSize &size, const char *format, QColor color = Qt::red)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}

} // namespace

class WorkbookPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFile::exists(kPython)) QSKIP("no /usr/bin/python3 to read workbooks back");
    }

    void picturesInTheirRows_data();
    void picturesInTheirRows();
    void cellPictureFitsItsBox_data();
    void cellPictureFitsItsBox();
};

void WorkbookPicturesTest::picturesInTheirRows_data()
{
    QTest::addColumn<double>("heightMm");
    QTest::newRow("30 mm, the default") << 30.0;
    QTest::newRow("20 mm") << 20.0;
    QTest::newRow("45 mm") << 45.0;
}

// Rows: a large JPEG file, a missing file, a PNG file, a damaged JPEG, the
// bytes of a JPEG, no file at all.
void WorkbookPicturesTest::picturesInTheirRows()
{
    QFETCH(double, heightMm);
    QTemporaryDir dir;
    const QString large = writeFile(dir.filePath("large.jpg"), encoded(QSize(1600, 1200), "JPG"));
    const QString png = writeFile(dir.filePath("wide.png"), encoded(QSize(400, 100), "PNG", Qt::blue));
    QByteArray broken = encoded(QSize(800, 600), "JPG");
    broken.truncate(broken.size() / 3);
    const QString damaged = writeFile(dir.filePath("damaged.jpg"), broken);

    MemorySource data({"gsbh", "photo", "dj"}, {FieldKind::Text, FieldKind::Text, FieldKind::Number});
    data.addRow({"000123", large, 56.40000000000001});
    data.addRow({"000124", dir.filePath("missing.jpg"), 2.0});
    data.addRow({"000125", png, 3.5});
    data.addRow({"000126", damaged, 4.0});
    data.addRow({"000127", encoded(QSize(300, 400), "JPG"), 5.0});
    data.addRow({"000128", QString(), 6.0});

    TableLayout layout;
    layout.pictureColumn = 1;
    layout.pictureHeightMm = heightMm;
    layout.pictureQuality = 60;
    const QString path = dir.filePath("pictures.xlsx");
    QString error;
    TableResult result;
    QVERIFY2(writeTableWorkbook(path, {"编号", "图片/PHOTO", "单价"}, data, layout, {}, &error, &result), qPrintable(error));
    QCOMPARE(result.pictures, 3);
    QCOMPARE(result.picturesMissing, 3);

    const QJsonObject book = readPictures(path, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    const QJsonArray pictures = book["pictures"].toArray();
    QCOMPARE(pictures.size(), 3);
    // The cell: the row height in points, the column a 4:3 picture wide.
    const double points = heightMm * 72 / 25.4;
    const int cellHeight = rowPixels(points);
    const int cellWidth = columnPixels(columnWidthForPixels(cellHeight * 4 / 3));
    for (int r = 2; r <= 7; ++r) QVERIFY(qAbs(book["heights"].toObject()[QString::number(r)].toDouble() - points) < 0.01);
    const QList<int> rows{1, 3, 5};         // 0-based sheet rows of the readable pictures
    const QList<double> aspect{4.0 / 3, 4.0, 0.75};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject p = pictures[i].toObject();
        QCOMPARE(p["row"].toInt(), rows[i]);
        QCOMPARE(p["col"].toInt(), 1);
        // Inside its own cell: it ends in the same row and column.
        QCOMPARE(p["toRow"].toInt(), rows[i]);
        QCOMPARE(p["toCol"].toInt(), 1);
        QCOMPARE(p["editAs"].toString(), QString()); // twoCell: moves and sizes with the cells
        QCOMPARE(p["type"].toString(), QString("jpeg"));
        // Stored at the size it is drawn, fitted into the cell, aspect kept.
        const int w = p["width"].toInt(), h = p["height"].toInt();
        QCOMPARE(qRound(p["cx"].toDouble() / kEmuPerPixel), w);
        QCOMPARE(qRound(p["cy"].toDouble() / kEmuPerPixel), h);
        QVERIFY2(w <= cellWidth - 4 && h <= cellHeight - 4, qPrintable(QString("%1x%2").arg(w).arg(h)));
        QVERIFY(w >= cellWidth - 6 || h >= cellHeight - 6); // touches the box on one side
        QVERIFY(qAbs(w - h * aspect[i]) <= aspect[i] + 1); // within a pixel of the height
    }

    // The cells: codes text, numbers rounded as shown, the picture cells empty.
    const QJsonObject sheet = readWorkbook(path, &error);
    const QJsonArray cells = sheet["rows"].toArray();
    QCOMPARE(cells.size(), 7);
    const QJsonArray first = cells[1].toArray();
    QCOMPARE(first[0].toArray()[0].toString(), QString("000123"));
    QCOMPARE(first[0].toArray()[1].toString(), QString("s"));
    QVERIFY(first[1].toArray()[0].isNull());
    QCOMPARE(first[2].toArray()[0].toDouble(), 56.4);
    QCOMPARE(first[2].toArray()[1].toString(), QString("n"));
    QVERIFY(cells[2].toArray()[1].toArray()[0].isNull()); // the missing picture leaves no text behind
}

void WorkbookPicturesTest::cellPictureFitsItsBox_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("placed");
    QTest::newRow("large JPEG, scaled down by height") << QSize(1600, 1200) << QByteArray("JPG") << QSize(150, 100) << QSize(133, 100);
    QTest::newRow("wide JPEG, scaled down by width") << QSize(800, 200) << QByteArray("JPG") << QSize(150, 100) << QSize(150, 37);
    QTest::newRow("small picture is not enlarged") << QSize(60, 40) << QByteArray("JPG") << QSize(150, 100) << QSize(60, 40);
    QTest::newRow("PNG") << QSize(300, 300) << QByteArray("PNG") << QSize(150, 100) << QSize(100, 100);
    QTest::newRow("not a picture") << QSize() << QByteArray() << QSize(150, 100) << QSize();
}

void WorkbookPicturesTest::cellPictureFitsItsBox()
{
    QFETCH(QSize, source);
    QFETCH(QByteArray, format);
    QFETCH(QSize, box);
    QFETCH(QSize, placed);
    const QByteArray bytes = format.isEmpty() ? QByteArray("\xFF\xD8 not really a JPEG") : encoded(source, format.constData());
    const CellPicture p = cellPicture(bytes, box, 70);
    QCOMPARE(p.size, placed);
    if (placed.isEmpty()) {
        QVERIFY(p.isNull());
        return;
    }
    QCOMPARE(QImage::fromData(p.bytes, "JPG").size(), placed);
}

QTEST_MAIN(WorkbookPicturesTest)
#include "test_workbookpictures.moc"
