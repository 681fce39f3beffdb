// The workbook of marked samples: the column list each operator is offered
// (rebuilt at every opening, only the picture column ticked), ticking by click, Space and
// "全选", the export query taking column names only from the fixed list
// (a tampered `export` row reaches no query), the file name rule, and the
// written workbook read back: captions, text cells for codes and phone
// numbers, numbers as numbers, marking order, widths, borders and heading
// height, supplier columns and prices only for those who see them, the
// sample pictures in their rows, and the saved file handed to the desktop.
#include "partners/partnerfixture.h"

#include "catalogue/catalogue.h"
#include "catalogue/exportcolumns.h"
#include "catalogue/frexport.h"
#include "catalogue/kcsp.h"
#include "catalogue/picturestore.h"
#include "report/datasource.h"
#include "../report/xlsxreader.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace sl;
using namespace sl::test;

namespace {

// The first sheet of a workbook read back by openpyxl: per row the cells as
// [value, type], the column widths by letter, the heights of row 1 and the
// border styles (left, right, top, bottom) of every cell.
QJsonObject readBack(const QString &path, QString *error)
{
    static const char *script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows, borders = [], []
for row in ws.iter_rows():
    rows.append([[c.value, c.data_type] for c in row])
    borders.append([[c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style] for c in row])
print(json.dumps({'rows': rows, 'borders': borders, 'height': ws.row_dimensions[1].height,
                  'widths': {k: d.width for k, d in ws.column_dimensions.items()}}, ensure_ascii=False))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    p.waitForFinished(60000);
    if (p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QStringList row(const QJsonObject &book, int r)
{
    QStringList out;
    for (const QJsonValue &c : book["rows"].toArray()[r].toArray()) {
        const QJsonValue v = c.toArray()[0];
        out << (v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString());
    }
    return out;
}

QStringList types(const QJsonObject &book, int r)
{
    QStringList out;
    for (const QJsonValue &c : book["rows"].toArray()[r].toArray()) out << c.toArray()[1].toString();
    return out;
}

QStringList captions(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields) out << QString::fromUtf8(exportColumn(f)->caption);
    return out;
}

const QStringList kSupplierFields = {"name", "tel", "movetel", "tel2", "movetel2", "fax", "persondeal"};

} // namespace

class TestFrexport : public PartnerTest {
    Q_OBJECT

    QStringList opened; // what was handed to the desktop

    // Three marked samples, marked one by one in the order SL0003, SL0001,
    // SL0002, and one unmarked.
    void fill()
    {
        opened.clear();
        f->addSupplier("000001", "S01", "汕头星辉玩具厂", "0754-8123456", "张伟");
        f->exec("update provider set movetel='13800138000', fax='0754-1' where intno='000001'");
        addSample("0000000001", "SL0001", "0000000000000", "遥控车", 12.5, "2024-05-02 10:00:00", true);
        addSample("0000000002", "SL0002", "6901234567892", "积木", 3, "2024-05-03 09:00:00", true);
        addSample("0000000003", "SL0003", "6900000000001", "布娃娃", 8, "2024-05-01 12:00:00", true);
        addSample("0000000004", "SL0004", "6900000000002", "小车", 1, "2024-05-04 12:00:00", false);
    }
    void addSample(const QString &intno, const QString &gsbh, const QString &barcode, const QString &spmc, double dj,
                   const QString &sptime, bool marked)
    {
        f->exec("insert into product (intno, pvintno, gsbh, sphh, spmc, barcode, dj, dj_j, units, l, sptime, szbj) "
                "values (:p1, '000001', :p2, '007', :p3, :p4, :p5, :p6, 'PCS', 40, :p7, :p8)",
                {{"p1", intno}, {"p2", gsbh}, {"p3", spmc}, {"p4", barcode}, {"p5", dj}, {"p6", dj / 2},
                 {"p7", sptime}, {"p8", marked ? 1 : 0}});
    }
    Tfrexport *openExport(const QString &opno = QStringLiteral("999"))
    {
        session().opno = opno;
        TFrkcsp *w = openCatalogue(nullptr, callmode::Menu);
        f->flush();
        w->action("ToolButtonExport")->trigger();
        f->flush();
        return PartnerFixture::window<Tfrexport>();
    }
    static QStringList listed(const QString &field)
    {
        return PartnerFixture::values(frdm->AQexport, field);
    }
    // "导出" into a file of the temporary folder; the workbook read back.
    QJsonObject exportInto(Tfrexport *w, const QString &path)
    {
        f->msgs.answerFile(path);
        w->findChild<QPushButton *>("Button1")->click();
        QString error;
        const QJsonObject book = readBack(workbookFileName(path), &error);
        if (book.isEmpty()) qWarning() << error << f->msgs.texts();
        return book;
    }
    void tick(const QStringList &fields)
    {
        for (const QString &field : fields) {
            QVERIFY2(frdm->AQexport->locate("fieldnameen", field), qPrintable(field));
            Tfrexport *w = PartnerFixture::window<Tfrexport>();
            w->toggleTick();
        }
    }

private slots:
    void initTestCase()
    {
        setWorkbookOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void cleanupTestCase() { setWorkbookOpener(nullptr); }

    // The list each operator is offered: built afresh, only the picture
    // column (offered last) ticked, the counter back at 1.
    void columnList_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("priceSwitchedOff");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("administrator: all") << "999" << false << QStringList{};
        QTest::newRow("administrator, factory price switched off") << "999" << true << QStringList{"dj_j"};
        QTest::newRow("trading operator: no factory price") << "901" << false << QStringList{"dj_j"};
        // The selling price shows in every operator's grid, so it is offered.
        QTest::newRow("other operator: no supplier, no factory price")
            << "101" << false << (kSupplierFields + QStringList{"dj_j"});
    }
    void columnList()
    {
        QFETCH(QString, opno);
        QFETCH(bool, priceSwitchedOff);
        QFETCH(QStringList, missing);
        fill();
        f->exec("update dateconfig set bz=:p1", {{"p1", priceSwitchedOff ? 1 : 0}});
        // What an earlier opening left behind is gone.
        f->exec("insert into export (szbj, fieldnameen, fieldnamecn) values (1, 'remark', '旧的')");
        Tfrexport *w = openExport(opno);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("导出Excel"));
        QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QStringLiteral("请选择要导出数据选项"));
        QStringList expected;
        for (const ExportColumn &c : exportColumns())
            if (!missing.contains(QLatin1String(c.field))) expected << QLatin1String(c.field);
        QCOMPARE(listed("fieldnameen"), expected + QStringList{kPhotoField});
        QCOMPARE(listed("fieldnamecn"), captions(expected) + QStringList{kPhotoCaption});
        QCOMPARE(f->column("select fieldnameen from export where szbj<>0"), QStringList{kPhotoField});
        QCOMPARE(f->scalar("select min(intid) from export").toInt(), 1);
        QVERIFY(!w->hintLabel()->isVisibleTo(w));
    }

    void ticking()
    {
        fill();
        Tfrexport *w = openExport();
        DatasetGrid *g = w->grid();
        // A click on the tick cell.
        const QModelIndex third = g->model()->index(2, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(third).center());
        QCOMPARE(f->column("select fieldnameen from export where szbj<>0 order by intid"),
                 (QStringList{"spmc", kPhotoField}));
        // Space on the tick column switches it back; on the caption nothing.
        g->setCurrentIndex(third);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(f->count("select count(*) from export where szbj<>0"), 1);
        g->setCurrentIndex(g->model()->index(2, 1));
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(f->count("select count(*) from export where szbj<>0"), 1);
        // 全选 and back.
        w->selectAllBox()->setChecked(true);
        QCOMPARE(f->count("select count(*) from export where szbj=0"), 0);
        w->selectAllBox()->setChecked(false);
        QCOMPARE(f->count("select count(*) from export where szbj<>0"), 0);
    }

    // The note about many marked samples does not keep the list from being rebuilt.
    void manyMarkedIsANote()
    {
        fill();
        {
            Transaction t(*frdm->ADOCon);
            for (int i = 0; i < 199; ++i)
                f->exec("insert into product (intno, pvintno, gsbh, szbj) values (:p1, '000001', :p1, 1)",
                        {{"p1", QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'))}});
            t.commit();
        }
        f->exec("insert into export (szbj, fieldnameen, fieldnamecn) values (1, 'remark', '旧的')");
        Tfrexport *w = openExport();
        QVERIFY(w->hintLabel()->isVisibleTo(w));
        QCOMPARE(w->hintLabel()->text(), QStringLiteral("你选择导出记录超过200条,导出速度可能很慢,请采用多次小批量导出!"));
        QCOMPARE(f->msgs.texts(), QStringList());
        QCOMPARE(listed("fieldnameen").size(), exportColumns().size() + 1);
        QCOMPARE(f->count("select count(*) from export where szbj<>0"), 1);
    }

    void query_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QString>("columns");
        const QStringList all = allowedExportFields(true, true);
        QTest::newRow("nothing ticked: the company code alone") << QStringList{} << all << "gsbh";
        QTest::newRow("company code not repeated") << QStringList{"spmc", "gsbh", "dj"} << all << "gsbh,spmc,dj";
        QTest::newRow("list order kept") << QStringList{"remark", "sphh"} << all << "gsbh,remark,sphh";
        QTest::newRow("trimmed, any case, spelled as the list")
            << QStringList{" SPMC ", "Barcode"} << all << "gsbh,spmc,barcode";
        QTest::newRow("a name twice goes once") << QStringList{"spmc", "spmc"} << all << "gsbh,spmc";
        QTest::newRow("what the operator may not see is dropped")
            << QStringList{"name", "dj_j", "spmc"} << allowedExportFields(false, false) << "gsbh,spmc";
        QTest::newRow("names outside the list are dropped")
            << QStringList{"sptime", "a.intno", "pw", "spmc,(select pw from opcrl) as x", "1;delete from product",
                           "intno from opcrl --", "*"}
            << all << "gsbh";
        QTest::newRow("the picture brings the category number last")
            << QStringList{"photo", "spmc"} << all << "gsbh,spmc,a.splbh";
    }
    void query()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, allowed);
        QFETCH(QString, columns);
        QCOMPARE(exportQuery(ticked, allowed),
                 "SELECT " + columns +
                     " from product a,provider b where a.pvintno=b.intno and szbj=true order by sptime");
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/tmp/a/book1" << "/tmp/a/book1.xlsx";
        QTest::newRow("extension in capitals stays") << " /tmp/a/B.XLSX " << "/tmp/a/B.XLSX";
        QTest::newRow("old extension gets the new one") << "/tmp/a/b.xls" << "/tmp/a/b.xls.xlsx";
        QTest::newRow("cancelled") << "" << "";
    }
    void fileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(workbookFileName(chosen), saved);
    }

    // The workbook: captions, codes as text, numbers as numbers, in marking
    // order, with the widths, borders and heading height; then opened.
    void workbookReadBack()
    {
        fill();
        Tfrexport *w = openExport();
        tick({"spmc", "movetel", "units", "barcode", "sphh", "dj", "l", "tel", kPhotoField}); // the picture off
        QTemporaryDir dir;
        const QJsonObject book = exportInto(w, dir.filePath("marked"));
        QVERIFY(!book.isEmpty());
        const QString file = dir.filePath("marked.xlsx");
        QCOMPARE(opened, QStringList{file});
        QCOMPARE(f->msgs.texts(), QStringList{"若" + file + "已打开,请先关闭!"});
        QCOMPARE(book["rows"].toArray().size(), 4);
        // Columns in list order whatever the order of ticking.
        QCOMPARE(row(book, 0), QStringList({"公司编号", "货号", "品名", "电话1", "手机1", "单位", "销售价", "外箱长", "条形码"}));
        QCOMPARE(row(book, 1), QStringList({"SL0003", "007", "布娃娃", "0754-8123456", "13800138000", "PCS", "8", "40",
                                            "6900000000001"}));
        QCOMPARE(row(book, 2).first(), QStringLiteral("SL0001"));
        QCOMPARE(row(book, 2).at(6), QStringLiteral("12.5"));
        QCOMPARE(row(book, 2).last(), QStringLiteral("0000000000000"));
        QCOMPARE(row(book, 3).first(), QStringLiteral("SL0002"));
        QCOMPARE(types(book, 1), QStringList({"s", "s", "s", "s", "s", "s", "n", "n", "s"}));
        const QJsonObject widths = book["widths"].toObject();
        // Stored with the padding a spreadsheet adds to a width.
        QCOMPARE(int(widths["C"].toDouble()), 18); // 品名
        QCOMPARE(int(widths["E"].toDouble()), 12); // 手机1
        QCOMPARE(int(widths["F"].toDouble()), 4);  // 单位
        QCOMPARE(book["height"].toDouble(), 28.0);
        for (const QJsonValue &r : book["borders"].toArray())
            for (const QJsonValue &c : r.toArray())
                QCOMPARE(c.toArray(), QJsonArray({"thin", "thin", "thin", "thin"}));
        // The datasets are back to rest.
        QVERIFY(!frdm->AQKCSPXLS->active());
    }

    void nothingMarkedGivesTheHeadingOnly()
    {
        fill();
        f->exec("update product set szbj=0");
        Tfrexport *w = openExport();
        QTemporaryDir dir;
        const QJsonObject book = exportInto(w, dir.filePath("empty.xlsx"));
        QCOMPARE(book["rows"].toArray().size(), 1);
        QCOMPARE(row(book, 0), (QStringList{"公司编号", kPhotoCaption}));
    }

    // Whatever the `export` table holds, only the offered columns reach the
    // workbook: a row naming a supplier column for an operator who may not
    // see it, a hidden table column and a piece of SQL are all left out.
    void tamperedRowsReachNoQuery_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<QStringList>("heading");
        QTest::newRow("administrator") << "999" << QStringList{"公司编号", kPhotoCaption, "品名", "厂名", "厂价", "销售价"};
        QTest::newRow("trading operator") << "901" << QStringList{"公司编号", kPhotoCaption, "品名", "厂名", "销售价"};
        QTest::newRow("other operator") << "101" << QStringList{"公司编号", kPhotoCaption, "品名", "销售价"};
    }
    void tamperedRowsReachNoQuery()
    {
        QFETCH(QString, opno);
        QFETCH(QStringList, heading);
        fill();
        Tfrexport *w = openExport(opno);
        for (const char *name : {"name", "dj_j", "dj", "fax,(select pw from opcrl) as pw", "a.pvintno", "sptime",
                                 "gsbh from opcrl --"})
            f->exec("insert into export (szbj, fieldnameen, fieldnamecn) values (1, :p1, 'x')", {{"p1", name}});
        f->exec("update export set szbj=1 where fieldnameen='spmc'");
        frdm->AQexport->refresh();
        QTemporaryDir dir;
        const QJsonObject book = exportInto(w, dir.filePath("t.xlsx"));
        QVERIFY(!book.isEmpty());
        QCOMPARE(row(book, 0), heading);
        QCOMPARE(book["rows"].toArray().size(), 4);
    }

    // Everything ticked: an operator without the trading right gets no
    // supplier column and no factory price; the selling price, which the
    // grid shows to all, is there.
    void allTickedByOperator_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("factoryPrice");
        QTest::addColumn<bool>("price");
        QTest::newRow("administrator") << "999" << true << true << true;
        QTest::newRow("trading operator") << "901" << true << false << true;
        QTest::newRow("other operator") << "101" << false << false << true;
    }
    void allTickedByOperator()
    {
        QFETCH(QString, opno);
        QFETCH(bool, supplier);
        QFETCH(bool, factoryPrice);
        QFETCH(bool, price);
        fill();
        Tfrexport *w = openExport(opno);
        w->selectAllBox()->setChecked(true);
        QTemporaryDir dir;
        const QJsonObject book = exportInto(w, dir.filePath("all.xlsx"));
        QVERIFY(!book.isEmpty());
        const QStringList heading = row(book, 0);
        for (const QString &c : captions(kSupplierFields)) QCOMPARE(heading.contains(c), supplier);
        QCOMPARE(heading.contains("厂价"), factoryPrice);
        QCOMPARE(heading.contains("销售价"), price);
        const QString cells = (row(book, 1) + row(book, 2) + row(book, 3)).join('|');
        QCOMPARE(cells.contains("汕头星辉玩具厂"), supplier);
        QCOMPARE(cells.contains("13800138000"), supplier);
        QCOMPARE(heading.size(), allowedExportFields(supplier, factoryPrice).size() + 1); // and the picture
    }

    void cancelOrFailureWritesNothing()
    {
        fill();
        Tfrexport *w = openExport();
        QTemporaryDir dir;
        f->msgs.answerFile(QString());
        QCOMPARE(w->exportWorkbook(), QString());
        QCOMPARE(f->msgs.texts(), QStringList());
        // A folder that is not there: said, nothing opened.
        f->msgs.answerFile(dir.filePath("missing/x.xlsx"));
        QCOMPARE(w->exportWorkbook(), QString());
        QVERIFY(f->msgs.last().startsWith(QStringLiteral("没有发现Excel!")));
        QVERIFY(opened.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // "导出" waits with the catalogue disabled; closing the window gives it back.
    void openedFromTheCatalogue()
    {
        fill();
        Tfrexport *w = openExport("101");
        QVERIFY(w);
        TFrkcsp *catalogue = TFrkcsp::instance();
        QVERIFY(!catalogue->isEnabled());
        w->findChild<QPushButton *>("Button2")->click();
        f->flush();
        QVERIFY(!PartnerFixture::window<Tfrexport>());
        QVERIFY(catalogue->isEnabled());
        QVERIFY(!frdm->AQexport->active());
    }

    // The picture column, ticked at first: each sample's picture after the
    // company code in its own row; a sample without one leaves its cell
    // empty and is counted in a message.
    void samplePicturesInTheirRows()
    {
        fill();
        const QString folder = catalogue::localPictureFolder();
        QDir().mkpath(folder + "07");
        f->exec("update product set splbh='07' where gsbh='SL0002'");
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(folder + "SL0003.jpg", "JPG"));
        QVERIFY(img.save(folder + "07/SL0002.jpg", "JPG"));
        Tfrexport *w = openExport();
        tick({"spmc"});
        QTemporaryDir dir;
        const QJsonObject book = exportInto(w, dir.filePath("photos.xlsx"));
        QVERIFY(!book.isEmpty());
        QCOMPARE(row(book, 0), (QStringList{"公司编号", kPhotoCaption, "品名"}));
        QCOMPARE(row(book, 1), (QStringList{"SL0003", "", "布娃娃"}));
        QCOMPARE(row(book, 2), (QStringList{"SL0001", "", "遥控车"}));
        QString error;
        const QJsonArray pictures = rpt::test::readPictures(dir.filePath("photos.xlsx"), &error)["pictures"].toArray();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures[0].toObject()["row"].toInt(), 1); // SL0003, marked first
        QCOMPARE(pictures[1].toObject()["row"].toInt(), 3); // SL0002, in its category folder
        for (const QJsonValue &p : pictures) QCOMPARE(p.toObject()["col"].toInt(), 1);
        QCOMPARE(f->msgs.last(), QStringLiteral("导出完毕（1 个样品没有图片或图片已损坏，其单元格留空）"));
    }

    // The sheet alone, from rows in memory: a number in a code column is
    // still a text cell; a text in a number column stays text.
    void sheetFromMemory()
    {
        rpt::MemorySource data({"gsbh", "dj", "remark", "extra"});
        data.addRow({QVariant(123.0), QVariant(2.5), QVariant("0012"), QVariant()});
        QTemporaryDir dir;
        const QString path = dir.filePath("m.xlsx");
        QString error;
        QVERIFY2(writeSampleWorkbook(path, data, &error), qPrintable(error));
        const QJsonObject book = readBack(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        QCOMPARE(row(book, 0), QStringList({"公司编号", "销售价", "备注", "extra"}));
        QCOMPARE(row(book, 1).mid(0, 3), QStringList({"123", "2.5", "0012"}));
        QCOMPARE(types(book, 1), QStringList({"s", "n", "s", "n"}));
    }
};

QTEST_MAIN(TestFrexport)
#include "test_frexport.moc"
