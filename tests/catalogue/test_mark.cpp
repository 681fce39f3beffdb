// The shipping marks window: an empty table, saving a new and a changed
// mark, deleting at once (the mark shown afterwards comes with its own
// pictures), the pick for the order sheets through MarkPickTarget (callmode
// 11 and 12; from the menu a double-click does nothing), choosing a picture,
// a picture whose file has gone (a hint line, no message), and the picture
// editor started as one program with the file as its one argument.
#include "partners/partnerfixture.h"

#include "catalogue/mark.h"
#include "catalogue/marks.h"
#include "support/testjpeg.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>

using namespace sl;
using namespace sl::test;

namespace {

// OrderSheetStub records each mark handed to it through takeMark, in order, so a test can compare
// the list with the marks a given order sheet should receive; an empty list means that sheet got
// nothing.
struct OrderSheetStub : MarkPickTarget {
    QStringList taken;
    void takeMark(const QString &mark) override { taken << mark; }
};

} // namespace

// TestMark builds on PartnerTest, whose fixture f supplies the temporary folder, the database
// helpers and the recorded messages; each slot fills the table itself when it needs rows and opens
// its own marks window.
class TestMark : public PartnerTest {
    Q_OBJECT

    // A picture file in the test folder (a BMP when the name says so).
    QString jpeg(const QString &name)
    {
        // The folder path is joined straight to the name, so names are given without a leading
        // separator.
        const QString path = f->folder.path() + name;
        // Only a lower-case ".bmp" ending takes this branch; "B.JPG" and "d.png" both fall
        // through, so a file named d.png still holds JPEG bytes.
        if (name.endsWith(".bmp")) {
            QImage bmp(60, 30, QImage::Format_RGB32);
            bmp.fill(Qt::darkCyan);
            bmp.save(path, "BMP");
            return path;
        }
        // Every other name gets a 120×60 gradient JPEG written under that name, and its full path
        // is returned.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(gradientJpeg(120, 60));
        return path;
    }
    // Two marks; the second's front picture exists, the first's inner-box
    // picture has gone.
    void fill()
    {
        // Row 1 has an empty front path and an inner-box path to gone.jpg, a file nothing writes
        // until missingPictureShowsAHint calls jpeg("gone.jpg").
        f->exec("insert into mark (intno, mark, rmark, lmark, nmark, rpicpath, npicpath) values "
                "('0000000001', 'ABC', 'ABC TOYS', 'SIDE A', 'INNER A', '', :p1)",
                {{"p1", f->folder.path() + "gone.jpg"}});
        // The front picture for row 2 is written by jpeg while the parameters are built, so it
        // exists on disk before the window loads it.
        f->exec("insert into mark (intno, mark, rmark, lmark, nmark, rpicpath, npicpath) values "
                "('0000000002', 'XYZ', 'XYZ LTD', 'SIDE X', 'INNER X', :p1, '')",
                {{"p1", jpeg("front.jpg")}});
    }
    // memo and setMemo reach a text box by its object name, so the names here must match the
    // window's children.
    static QString memo(TFrmark *w, const char *name)
    {
        return w->findChild<QPlainTextEdit *>(QLatin1String(name))->toPlainText();
    }
    static void setMemo(TFrmark *w, const char *name, const QString &text)
    {
        w->findChild<QPlainTextEdit *>(QLatin1String(name))->setPlainText(text);
    }
    // click presses the left button at the centre of the row's first cell, so whatever the grid
    // does on a user's click runs.
    static void click(TFrmark *w, int row)
    {
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {},
                          w->grid()->visualRect(w->grid()->model()->index(row, 0)).center());
    }
    // marks lists each stored mark as "intno mark" in intno order, for example "0000000001 SHINE";
    // an empty list means the table holds nothing.
    QStringList marks() { return f->column("select intno || ' ' || mark from mark order by intno"); }

private slots:
    void emptyTable()
    {
        // With nullptr as parent the window opens with no calling sheet, as from the menu.
        TFrmark *w = openMarkSettings(nullptr);
        QCOMPARE(w->windowTitle(), QStringLiteral("唛头设置-添加和编辑的图片必须是JPG格式"));
        QCOMPARE(memo(w, "Memo1"), QStringLiteral("填写具体内容。"));
        QCOMPARE(memo(w, "Memo2"), QStringLiteral("ITEM NO.:\nQTY :              PCS\nG.W.:              KGS\n"
                                                  "N.W.:              KGS\nMEAS.:    ×　　×    CM\nMADE  IN  CHINA\n"));
        QCOMPARE(memo(w, "Memo3"), QStringLiteral("ITEM NO.:\nQTY :              PCS\n"));
        // "保存" before "添加" writes nothing.
        w->saveClick();
        QCOMPARE(marks(), QStringList());
        w->addClick();
        // The blanks around "  SHINE  " do not reach the table, as the expected "0000000001 SHINE"
        // shows, and the first number given out is 0000000001.
        PartnerFixture::setText(w, "Edit1", "  SHINE  ");
        setMemo(w, "Memo1", "SHINE TOYS\nC/NO.:");
        w->saveClick();
        QCOMPARE(marks(), QStringList{"0000000001 SHINE"});
        // The side and inner-box texts stayed as the template.
        QCOMPARE(f->column("select lmark from mark"), QStringList{memo(w, "Memo2")});
        QCOMPARE(f->column("select rmark from mark"), QStringList{"SHINE TOYS\nC/NO.:"});
        // After the first save the session points at the new row with editflag "F", so the next
        // save changes that row instead of adding one.
        QCOMPARE(session().editintno, QStringLiteral("0000000001"));
        QCOMPARE(session().editflag, QStringLiteral("F"));
        // A further "保存" changes it.
        setMemo(w, "Memo3", "INNER");
        w->saveClick();
        QCOMPARE(f->column("select nmark from mark"), QStringList{"INNER"});
        QCOMPARE(f->msgs.texts(), QStringList());
        // The name cannot outgrow its column.
        QCOMPARE(w->findChild<QLineEdit *>("Edit1")->maxLength(), 12);
    }

    void showsAndChangesTheClickedMark()
    {
        fill();
        TFrmark *w = openMarkSettings(nullptr);
        // With rows present the window opens on the first one, ABC, and editintno follows it.
        QCOMPARE(PartnerFixture::text(w, "Edit1"), QStringLiteral("ABC"));
        QCOMPARE(session().editintno, QStringLiteral("0000000001"));
        // After "添加", clicking a mark shows it; "保存" changes that mark.
        w->addClick();
        // addClick sets editflag to "T"; the click below turns it back to "F", so the save updates
        // XYZ instead of adding a third row, which the count of 2 confirms.
        QCOMPARE(session().editflag, QStringLiteral("T"));
        click(w, 1);
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(PartnerFixture::text(w, "Edit1"), QStringLiteral("XYZ"));
        QCOMPARE(memo(w, "Memo2"), QStringLiteral("SIDE X"));
        QVERIFY(w->pictureShown(TFrmark::Front));
        setMemo(w, "Memo2", "SIDE X2");
        w->saveClick();
        QCOMPARE(f->column("select lmark from mark order by intno"), (QStringList{"SIDE A", "SIDE X2"}));
        QCOMPARE(f->count("select count(*) from mark"), 2);
    }

    void deleteAsksNothingAndShowsTheNextMark()
    {
        fill();
        TFrmark *w = openMarkSettings(nullptr);
        click(w, 1);
        QVERIFY(w->pictureShown(TFrmark::Front));
        // The delete goes through the button as a user would; no recorded message follows, so no
        // confirmation is asked.
        w->findChild<QPushButton *>("ButtonDelete")->click();
        QCOMPARE(f->msgs.texts(), QStringList());
        QCOMPARE(marks(), QStringList{"0000000001 ABC"});
        QCOMPARE(PartnerFixture::text(w, "Edit1"), QStringLiteral("ABC"));
        QCOMPARE(memo(w, "Memo1"), QStringLiteral("ABC TOYS"));
        // The deleted mark's picture is not left to be saved into this one.
        QVERIFY(!w->pictureShown(TFrmark::Front));
        QCOMPARE(w->picturePath(TFrmark::Front), QString());
        w->saveClick();
        QCOMPARE(f->column("select rpicpath from mark"), QStringList{""});
        // Deleting the last mark leaves the boxes empty; "保存" writes nothing.
        w->deleteClick();
        QCOMPARE(marks(), QStringList());
        QCOMPARE(PartnerFixture::text(w, "Edit1"), QString());
        QCOMPARE(memo(w, "Memo2"), QString());
        w->saveClick();
        QCOMPARE(marks(), QStringList());
    }

    void pick_data()
    {
        // Each row gives the callmode, the marks each stub sheet should receive and whether the
        // window is gone afterwards; mode 0 is the menu.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("customerSheet");
        QTest::addColumn<QStringList>("supplierSheet");
        QTest::addColumn<bool>("closes");
        QTest::newRow("menu: nothing") << 0 << QStringList() << QStringList() << false;
        QTest::newRow("customer order sheet") << 11 << QStringList{"XYZ"} << QStringList() << true;
        QTest::newRow("supplier order sheet") << 12 << QStringList() << QStringList{"XYZ"} << true;
    }
    void pick()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, customerSheet);
        QFETCH(QStringList, supplierSheet);
        QFETCH(bool, closes);
        fill();
        OrderSheetStub customer, supplier;
        // ScopedPickTarget registers each stub under its callmode for the length of this test,
        // customer under 11 and supplier under 12.
        ScopedPickTarget<MarkPickTarget> t11(callmode::CustomerOrderSheet, &customer);
        ScopedPickTarget<MarkPickTarget> t12(callmode::SupplierOrderSheet, &supplier);
        QWidget sheet;
        sheet.show();
        // The session gets the sheet's own values before the window opens, so the end of the test
        // can show that picking hands them back unchanged.
        session().editflag = QStringLiteral("T");
        session().editintno = QStringLiteral("2304000001");
        TFrmark *w = mode == 0 ? openMarkSettings(&sheet) : openMarkPicker(&sheet, mode);
        // QPointer turns null once the window is destroyed, which is how closing is observed.
        QPointer<TFrmark> alive(w);
        QCOMPARE(session().callmode, mode);
        // The calling sheet stays disabled while the marks window is open.
        QVERIFY(!sheet.isEnabled());
        click(w, 1);
        // The single click first selects row 1, XYZ; the double-click then hands XYZ to the target
        // for the mode, or does nothing from the menu.
        PartnerFixture::doubleClick(w->grid(), w->grid()->model()->index(1, 0));
        // flush lets queued events run before the checks, so a window closed by the double-click
        // has time to be destroyed.
        PartnerFixture::flush();
        QCOMPARE(customer.taken, customerSheet);
        QCOMPARE(supplier.taken, supplierSheet);
        QCOMPARE(alive.isNull(), closes);
        if (!closes) return;
        // The sheet goes on with its own values.
        QVERIFY(sheet.isEnabled());
        QCOMPARE(session().callmode, 0);
        QCOMPARE(session().editflag, QStringLiteral("T"));
        QCOMPARE(session().editintno, QStringLiteral("2304000001"));
    }

    void choosePicture_data()
    {
        QTest::addColumn<QString>("file"); // "" = cancelled; relative names are made in the folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("taken");
        QTest::newRow("cancelled") << "" << "" << false;
        QTest::newRow("jpg") << "a.jpg" << "" << true;
        QTest::newRow("JPG in capitals") << "B.JPG" << "" << true;
        QTest::newRow("bmp") << "c.bmp" << "" << true;
        QTest::newRow("png refused") << "d.png" << "必须选择BMP或JPG图片!" << false;
        QTest::newRow("jpeg refused") << "e.jpeg" << "必须选择BMP或JPG图片!" << false;
        // A 90-character name plus ".jpg", joined to the folder path, is well over the 80
        // characters named in the message.
        QTest::newRow("path longer than the column")
            << QString(90, QLatin1Char('x')) + ".jpg"
            << "图片文件的路径超过80个字符,无法保存。请把图片放到路径较短的文件夹中再添加。" << false;
    }
    void choosePicture()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(bool, taken);
        fill();
        TFrmark *w = openMarkSettings(nullptr);
        // An empty name stands for a cancelled dialog: no file is made and an empty path is
        // answered.
        const QString path = file.isEmpty() ? QString() : jpeg(file);
        // answerFile supplies the path the next file prompt returns, so the button click gets it
        // without a real dialog.
        f->msgs.answerFile(path);
        w->findChild<QPushButton *>("ButtonAddPicture1")->click();
        // Refused files must leave their message as the last one; rows expecting none give an
        // empty string.
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(w->picturePath(TFrmark::Front), taken ? path : QString());
        QCOMPARE(w->pictureShown(TFrmark::Front), taken);
        w->saveClick();
        // The save onto row 1 stores the chosen path, or keeps the empty front path when the pick
        // was cancelled or refused.
        QCOMPARE(f->column("select rpicpath from mark where intno='0000000001'"), QStringList{taken ? path : ""});
        // "清除图片" empties it again.
        w->findChild<QPushButton *>("ButtonClearPicture1")->click();
        QCOMPARE(w->picturePath(TFrmark::Front), QString());
        QVERIFY(!w->pictureShown(TFrmark::Front));
    }

    // A picture whose file has gone shows as empty with a line saying so;
    // no message box, and the path stays stored.
    void missingPictureShowsAHint()
    {
        fill();
        TFrmark *w = openMarkSettings(nullptr);
        // gone.jpg is the inner-box path fill stored for row 1, whose file was never written.
        const QString gone = f->folder.path() + "gone.jpg";
        QVERIFY(!w->pictureShown(TFrmark::Inner));
        QCOMPARE(w->picturePath(TFrmark::Inner), gone);
        QCOMPARE(w->pictureHint(TFrmark::Inner), QStringLiteral("找不到图片文件：") + gone);
        // PictureHint2 is the label for the inner picture and must carry the hint text.
        QVERIFY(!w->findChild<QLabel *>("PictureHint2")->text().isEmpty());
        QCOMPARE(w->pictureHint(TFrmark::Front), QString());
        // Clicking away to row 1 and back reloads row 0; the recorded messages stay empty, so
        // reloading a missing picture raises no box either.
        click(w, 1);
        click(w, 0);
        QCOMPARE(f->msgs.texts(), QStringList());
        w->saveClick();
        QCOMPARE(f->column("select npicpath from mark where intno='0000000001'"), QStringList{gone});
        // The file back in place: shown again, the line gone.
        jpeg("gone.jpg");
        click(w, 0);
        QVERIFY(w->pictureShown(TFrmark::Inner));
        QCOMPARE(w->pictureHint(TFrmark::Inner), QString());
    }

    void pictureEditorCall_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program");
        // An empty setting gives an empty program, leaving the choice to the desktop; the file is
        // still the only argument.
        QTest::newRow("none: the desktop's own program") << "" << "/m/a.jpg" << "";
        QTest::newRow("configured program") << "gimp" << "/m/a.jpg" << "gimp";
        QTest::newRow("blanks and shell characters stay in the one argument")
            << "gimp" << "/m/a b; rm -rf ~ $(x) 'q'.jpg" << "gimp";
        QTest::newRow("a program path with blanks is not split")
            << " /opt/My Paint/paint " << "/m/a.jpg" << "/opt/My Paint/paint";
    }
    void pictureEditorCall()
    {
        QFETCH(QString, configured);
        QFETCH(QString, file);
        QFETCH(QString, program);
        {
            // The settings object lives only in this block, so it is destroyed and its value
            // written to the ini file before configuredPictureEditor reads it.
            QSettings ini(f->folder.path() + "sltrades.ini", QSettings::IniFormat);
            ini.setValue("programs/pictureEditor", configured);
        }
        const catalogue::ProgramCall call =
            catalogue::pictureEditorCall(file, catalogue::configuredPictureEditor());
        QCOMPARE(call.program, program);
        // Whatever the program, the arguments are exactly the one file.
        QCOMPARE(call.arguments, QStringList{file});
    }
};

// QTEST_MAIN builds the main function that runs every private slot; the moc include is needed
// because TestMark declares Q_OBJECT inside this .cpp.
QTEST_MAIN(TestMark)
#include "test_mark.moc"
