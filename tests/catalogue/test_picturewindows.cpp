// The picture windows of the catalogue: the picture grid (its panels' texts,
// paging, pictures that arrive from the workers after a placeholder and only
// on the panel that still shows their sample, the host folder's problems said
// once, the "选取" box, the view-only editor), the large picture (it follows
// the catalogue's current sample, opens and closes with the grid's clicks,
// takes its size from the editor's picture), the batch import window and the
// export of the marked samples' pictures.
#include "partners/partnerfixture.h"

#include "catalogue/catalogue.h"
#include "catalogue/frimg.h"
#include "catalogue/frinput.h"
#include "catalogue/kcsp.h"
#include "catalogue/kcspdetail.h"
#include "catalogue/kcspimage.h"
#include "catalogue/picturestore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace sl;
using namespace sl::test;

namespace {

const QColor kRed(220, 30, 30), kGreen(30, 180, 60), kBlue(40, 60, 210), kYellow(240, 220, 40);

// Writes a one-colour JPEG at quality 95 and makes any missing folders first. A failed save fails
// the running test through QVERIFY2, which also returns from this helper at once. The default
// 400×300 gives a 4:3 picture.
void writePicture(const QString &path, const QColor &colour, const QSize &size = {400, 300})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, "JPG", 95), qPrintable(path));
}

// Returns the whole file, or an empty array when the file cannot be opened. Two missing files
// therefore compare equal, so callers write the source picture first.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A decoded JPEG keeps a plain colour within a few steps.
bool near(const QColor &a, const QColor &b)
{
    // Each channel must differ by less than 12. For example, a red channel of 220 matches 210 but
    // not 208.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// Names the centre pixel's colour as #rrggbb, or gives "none" for a null image. Failed checks
// print it, and pictureArrives uses "none" as its mark for an empty frame.
QString centreColour(const QImage &image)
{
    return image.isNull() ? QStringLiteral("none") : image.pixelColor(image.rect().center()).name();
}

} // namespace

// Each test fills the partner fixture f with samples and pictures, opens the catalogue and drives
// its picture windows through menu actions, keys, wheel events and clicks. cleanup drops the
// fixture and the host folder afterwards.
class TestPictureWindows : public PartnerTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> host;

    // Pictures lie in a subfolder named by category, as 03/SL-0001.jpg. A sample without category
    // has its picture directly in this folder, as the import expects for SL-0002.jpg.
    QString local() const { return f->folder.path() + "picture/"; }

    // Samples SL-0001 .. SL-00nn of one supplier: odd ones in category 03,
    // even ones without category; the first two marked. Pictures: SL-0001
    // red and SL-0013 green in the local folder, SL-0003 blue in the host
    // folder only; SL-0002 has none. The placeholder 1.jpg is yellow.
    void fill(int samples = 31)
    {
        // Operator 999 sees the editor's supplier group in doubleClickOpensViewOnlyEditor. Tests
        // that need another operator set it after fill.
        session().opno = QStringLiteral("999");
        frdm->ATcompany->open();
        frdm->applySettings(true); // the display formats of the weights
        // Each fill makes a new temporary host folder and stores its path, with a trailing slash,
        // as config.picpath. The blue SL-0003 picture is then written under it as 03/SL-0003.jpg.
        host = std::make_unique<QTemporaryDir>();
        f->exec("update config set picpath=:p1", {{"p1", host->path() + "/"}});
        f->addSupplier("000001", "A12", "汕头星辉玩具厂");
        // For i = 5 the row is: intno 0000000005, code SL-0005, name 玩具05, category 03, gross 5.5,
        // net 5, not marked. Every sample measures 60, 40.5 and 30, which the grid shows as
        // 60×40.5×30.
        for (int i = 1; i <= samples; ++i)
            f->exec("insert into product (intno, pvintno, gsbh, spmc, splbh, spmz, spzz, l, w, h, szbj) "
                    "values (:p1, '000001', :p2, :p3, :p4, :p5, :p6, 60, 40.5, 30, :p7)",
                    {{"p1", QString("%1").arg(i, 10, 10, QChar('0'))},
                     {"p2", QString("SL-%1").arg(i, 4, 10, QChar('0'))},
                     {"p3", QString("玩具%1").arg(i, 2, 10, QChar('0'))},
                     {"p4", i % 2 ? "03" : ""},
                     {"p5", i + 0.5},
                     {"p6", i},
                     {"p7", i <= 2 ? 1 : 0}});
        writePicture(local() + "03/SL-0001.jpg", kRed);
        writePicture(local() + "03/SL-0013.jpg", kGreen);
        writePicture(host->path() + "/03/SL-0003.jpg", kBlue);
        // The 64×48 placeholder sits in the fixture folder itself, not under picture/.
        // pictureArrives deletes it to get an empty frame.
        writePicture(f->folder.path() + "1.jpg", kYellow, {64, 48});
    }
    TFrkcsp *catalogue()
    {
        TFrkcsp *w = openCatalogue(nullptr, callmode::Menu);
        f->flush();
        return w;
    }
    // The grid as "浏览样品图像" opens it; no event has run since.
    Tfrkcspimage *openGrid(TFrkcsp *c)
    {
        // The grid is looked up as the fixture's open window of that type. This is null if the
        // action opened none, which callers check before use.
        c->menuAction("ActionPictureGrid")->trigger();
        return PartnerFixture::window<Tfrkcspimage>();
    }
    static QWidget *panel(Tfrkcspimage *g, int i)
    {
        // Panels are named Panel1, Panel2 and so on, so index i maps to Panel(i+1). A name past
        // the last panel gives null, which gridPanels uses to count the panels.
        return g->findChild<QWidget *>(QStringLiteral("Panel%1").arg(i + 1));
    }
    static QString panelText(Tfrkcspimage *g, int i, const char *name)
    {
        auto *l = panel(g, i)->findChild<QLabel *>(QLatin1String(name));
        // A missing label gives a "<no LabelX>" text instead of a crash, so the failing QCOMPARE
        // shows which label is absent.
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    static QCheckBox *pick(Tfrkcspimage *g, int i)
    {
        // The panel must exist, because panel() is dereferenced without a check.
        return panel(g, i)->findChild<QCheckBox *>(QStringLiteral("CheckBoxPick"));
    }
    // Lets every picture the workers are fetching arrive.
    static void settlePictures()
    {
        // Waiting is not enough for a panel to show a picture: the answers are taken in by the
        // event loop, hence the processEvents call.
        Tfrkcspimage::waitForPictures();
        QCoreApplication::processEvents();
    }
    bool marked(const QString &code)
    {
        // Reads the mark szbj straight from the database, so checks see what was written rather
        // than what a window shows.
        return f->scalar("select szbj from product where gsbh=:p1", {{"p1", code}}).toBool();
    }

private slots:
    void cleanup()
    {
        // The workers are waited for before the fixture and the host folder go, so none is still
        // reading or copying in folders that are being removed.
        Tfrkcspimage::waitForPictures();
        f.reset();
        host.reset();
    }

    void gridPanels_data()
    {
        // paging is a space-separated list of steps. "wheel" sends one downward wheel notch; any
        // other step is read as a QKeySequence and clicked on the grid.
        QTest::addColumn<QString>("paging");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("code"); // "" : an empty panel
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("net");
        QTest::addColumn<bool>("mark");

        // On the first page panel i shows SL-(i+1). Gross i+0.5 and net i appear with two
        // decimals, for example 1.50 and 1.00 on panel 0.
        QTest::newRow("first panel") << "" << 0 << "SL-0001" << "玩具01" << "1.50" << "1.00" << true;
        QTest::newRow("second panel") << "" << 1 << "SL-0002" << "玩具02" << "2.50" << "2.00" << true;
        QTest::newRow("an unmarked sample") << "" << 2 << "SL-0003" << "玩具03" << "3.50" << "3.00" << false;
        QTest::newRow("last panel of the page") << "" << 11 << "SL-0012" << "玩具12" << "12.50" << "12.00" << false;
        // PageDown putting SL-0013 on panel 0 means twelve panels to a page.
        QTest::newRow("PageDown shows the next twelve") << "PgDown" << 0 << "SL-0013" << "玩具13" << "13.50"
                                                        << "13.00" << false;
        QTest::newRow("PageDown then PageUp") << "PgDown PgUp" << 0 << "SL-0001" << "玩具01" << "1.50" << "1.00"
                                              << true;
        // A single -120 notch moves by one row, and SL-0004 on panel 0 shows that a row holds
        // three panels.
        QTest::newRow("a wheel notch moves one row of panels") << "wheel" << 0 << "SL-0004" << "玩具04" << "4.50"
                                                               << "4.00" << false;
        // The 31 samples fill eleven rows of three, and the last row holds only SL-0031. The last
        // page shows the last four rows, starting at index 21 (SL-0022). So SL-0031 lands on panel
        // 9, and panels 10 and 11 stay empty.
        QTest::newRow("last page starts at a row of panels") << "Ctrl+End" << 0 << "SL-0022" << "玩具22" << "22.50"
                                                             << "22.00" << false;
        QTest::newRow("last sample on the last page") << "Ctrl+End" << 9 << "SL-0031" << "玩具31" << "31.50"
                                                      << "31.00" << false;
        QTest::newRow("panels after the last sample are empty") << "Ctrl+End" << 10 << "" << "" << "" << ""
                                                                << false;
    }
    void gridPanels()
    {
        QFETCH(QString, paging);
        QFETCH(int, panel);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, gross);
        QFETCH(QString, net);
        QFETCH(bool, mark);
        fill();
        TFrkcsp *c = catalogue();
        Tfrkcspimage *g = openGrid(c);
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("浏览样品图片"));
        // The catalogue stays disabled while the grid is open; markBoxWritesAndSurvivesClosing
        // checks it comes back after closing.
        QVERIFY(!c->isEnabled());
        // Exactly kPanels panels exist: every name up to PanelkPanels is found, and the next one
        // is not.
        for (int i = 0; i < Tfrkcspimage::kPanels; ++i) QVERIFY(this->panel(g, i));
        QVERIFY(!this->panel(g, Tfrkcspimage::kPanels));
        for (const QString &step : paging.split(' ', Qt::SkipEmptyParts)) {
            if (step == "wheel") {
                // An angleDelta of (0, -120) is one notch turned toward the user, which scrolls
                // down.
                QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton, {},
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(g, &wheel);
            } else {
                const QKeySequence key(step);
                // Only the first key of the sequence is clicked, with its modifiers, as for
                // Ctrl+End.
                QTest::keyClick(g, key[0].key(), key[0].keyboardModifiers());
            }
        }
        QCOMPARE(panelText(g, panel, "LabelCode"), code);
        QCOMPARE(panelText(g, panel, "LabelName"), name);
        QCOMPARE(panelText(g, panel, "LabelGross"), gross);
        QCOMPARE(panelText(g, panel, "LabelNet"), net);
        // An empty panel has no size text and hides its check box, and rowOf gives it a negative
        // value.
        QCOMPARE(panelText(g, panel, "LabelSize"), code.isEmpty() ? QString() : QStringLiteral("60×40.5×30"));
        QCOMPARE(pick(g, panel)->isVisible(), !code.isEmpty());
        if (!code.isEmpty()) QCOMPARE(pick(g, panel)->isChecked(), mark);
        QCOMPARE(g->rowOf(panel) >= 0, !code.isEmpty());
        QCOMPARE(pick(g, 0)->text(), QStringLiteral("选取"));
        QCOMPARE(this->panel(g, panel)->findChild<QWidget *>("Image1")->toolTip(), QStringLiteral("双击显示单条样品"));
    }

    void pictureArrives_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("placeholderFile");
        QTest::addColumn<QString>("colour"); // of the picture once it is there; "none": an empty frame

        // Panel 0 is SL-0001 (red, local), panel 1 is SL-0002 (no picture) and panel 2 is SL-0003
        // (blue, host only).
        QTest::newRow("the sample's own picture") << 0 << true << kRed.name();
        QTest::newRow("no picture: the placeholder stays") << 1 << true << kYellow.name();
        QTest::newRow("copied from the host folder first") << 2 << true << kBlue.name();
        QTest::newRow("no placeholder file: an empty frame") << 1 << false << "none";
    }
    void pictureArrives()
    {
        QFETCH(int, panel);
        QFETCH(bool, placeholderFile);
        QFETCH(QString, colour);
        fill();
        // Without 1.jpg there is nothing to show, either before or after the workers answer.
        if (!placeholderFile) QFile::remove(f->folder.path() + "1.jpg");
        Tfrkcspimage *g = openGrid(catalogue());
        // Until the workers' answer is taken in, the panel shows the
        // placeholder.
        QVERIFY(!g->panelReady(panel));
        // Before the answer arrives, the image is null exactly when there is no placeholder file.
        // When there is one, a corner pixel is yellow.
        QCOMPARE(centreColour(g->panelImage(panel)) == "none", !placeholderFile);
        if (placeholderFile) QVERIFY(near(g->panelImage(panel).pixelColor(5, 5), kYellow));

        QTRY_VERIFY(g->panelReady(panel));
        const QImage shown = g->panelImage(panel);
        if (colour == "none") {
            QVERIFY(shown.isNull());
        } else {
            QVERIFY2(near(shown.pixelColor(shown.rect().center()), QColor(colour)), qPrintable(centreColour(shown)));
            // A picture that is shown, the placeholder included, comes at the size
            // kGridPictureBox.
            QCOMPARE(shown.size(), placeholderFile || panel != 1 ? catalogue::kGridPictureBox : QSize());
        }
        // A host-only picture is also copied into the local category folder, not only shown.
        if (panel == 2) QVERIFY(QFileInfo::exists(local() + "03/SL-0003.jpg"));
    }

    // A picture asked for the first panel arrives after the grid has paged on:
    // it must not land on the panel, which shows another sample by then.
    void scrolledPanelKeepsItsOwnPicture()
    {
        fill();
        Tfrkcspimage *g = openGrid(catalogue());
        // Paging on before any answer is taken in is what makes the red answer for panel 0 late.
        g->pageDown();
        QCOMPARE(panelText(g, 0, "LabelCode"), QStringLiteral("SL-0013"));
        settlePictures();
        QTRY_VERIFY(g->panelReady(0));
        QVERIFY2(near(g->panelImage(0).pixelColor(100, 80), kGreen), qPrintable(centreColour(g->panelImage(0))));
        // Back on the first page the red picture comes from the cache at once.
        g->pageUp();
        // There is no QTRY here: on paging back, the first page's picture must be there without
        // waiting.
        QVERIFY(g->panelReady(0));
        QVERIFY(near(g->panelImage(0).pixelColor(100, 80), kRed));
    }

    void hostProblemSaidOnce_data()
    {
        QTest::addColumn<QString>("picpath");
        QTest::addColumn<bool>("blockLocalCategory");
        QTest::addColumn<QString>("status");
        // Two causes are checked: picpath is empty, or picpath is set but copying into the local
        // category folder fails.
        QTest::newRow("host folder not set") << "" << false << "没有设置主机图片位置,请到系统设置选项进行设置！";
        QTest::newRow("copy from the host fails")
            << "host" << true << "无法从主机复制图片,可能主机图片位置不对或网络不稳定靠造成！";
    }
    void hostProblemSaidOnce()
    {
        QFETCH(QString, picpath);
        QFETCH(bool, blockLocalCategory);
        QFETCH(QString, status);
        fill();
        f->exec("update config set picpath=:p1", {{"p1", picpath == "host" ? host->path() + "/" : QString()}});
        // Host pictures for several samples: every copy fails the same way.
        for (const char *code : {"SL-0005", "SL-0007", "SL-0009"}) writePicture(host->path() + "/03/" + code + ".jpg", kBlue);
        if (blockLocalCategory) {
            // Replacing the local 03 folder with a plain file of the same name makes every copy
            // into 03/ fail.
            QDir(local() + "03").removeRecursively();
            QFile file(local() + "03");
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f->msgs.clear();
        Tfrkcspimage *g = openGrid(catalogue());
        // Every panel must have finished before the status is read, so that every failing copy has
        // been tried.
        for (int i = 0; i < Tfrkcspimage::kPanels; ++i) QTRY_VERIFY(g->panelReady(i));
        QCOMPARE(g->statusBar()->findChild<QLabel *>("StatusHost")->text(), status);
        // However many copies fail, the problem shows only in the StatusHost label and never as a
        // message.
        QVERIFY(!f->msgs.contains(status));
        // The placeholder stands in for the pictures that did not come.
        QVERIFY(near(g->panelImage(2).pixelColor(5, 5), kYellow));
    }

    void markBoxWritesAndSurvivesClosing()
    {
        fill();
        TFrkcsp *c = catalogue();
        Tfrkcspimage *g = openGrid(c);
        // Each click writes the mark to the database at once. fill left SL-0003 unmarked and
        // SL-0001 marked, so both flip.
        QTest::mouseClick(pick(g, 2), Qt::LeftButton);
        QTest::mouseClick(pick(g, 0), Qt::LeftButton);
        QVERIFY(marked("SL-0003"));
        QVERIFY(!marked("SL-0001"));
        QVERIFY(pick(g, 2)->isChecked());
        QVERIFY(!pick(g, 0)->isChecked());
        // The catalogue's rows show it too.
        QVERIFY(c->dataset()->locate("gsbh", "SL-0003"));
        QVERIFY(c->dataset()->asBool("szbj"));
        // close succeeds here, unlike while the view-only editor is open in
        // doubleClickOpensViewOnlyEditor.
        QVERIFY(g->close());
        f->flush();
        QVERIFY(!PartnerFixture::window<Tfrkcspimage>());
        QVERIFY(c->isEnabled());
        QVERIFY(marked("SL-0003"));
        QVERIFY(!marked("SL-0001"));
        // Writing the marks leaves the catalogue's dataset browsing, not editing.
        QCOMPARE(c->dataset()->state(), Dataset::State::Browse);
    }

    void doubleClickOpensViewOnlyEditor_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("supplierShown");
        // Only operator 101 of these three is expected not to see the supplier group.
        QTest::newRow("administrator") << "999" << true;
        QTest::newRow("trading operator") << "901" << true;
        QTest::newRow("operator without trading right") << "101" << false;
    }
    void doubleClickOpensViewOnlyEditor()
    {
        QFETCH(QString, opno);
        QFETCH(bool, supplierShown);
        fill();
        session().opno = opno;
        Tfrkcspimage *g = openGrid(catalogue());
        // Panel 4 holds SL-0005, whose intno is 0000000005.
        QTest::mouseDClick(panel(g, 4)->findChild<QWidget *>("Image1"), Qt::LeftButton);
        auto *e = PartnerFixture::window<Tfrkcspdetail>();
        QVERIFY(e);
        QCOMPARE(e->findChild<QWidget *>("GroupBoxSupplier")->isVisible(), supplierShown);
        QVERIFY(!e->maySave());
        // Both flags are F and maySave is false. Saving, adding, the picture buttons and the check
        // box are all disabled.
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(session().addflag, QStringLiteral("F"));
        QCOMPARE(session().editintno, QStringLiteral("0000000005"));
        QCOMPARE(PartnerFixture::text(e, "Edit2"), QStringLiteral("SL-0005"));
        for (const char *name : {"Bpost", "Bappend", "Button1", "Button2", "CheckBox1"})
            QVERIFY2(!e->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!g->isEnabled());
        // The grid stays while its editor is open.
        QVERIFY(!g->close());
        QVERIFY(g->isVisible());
        e->close();
        f->flush();
        QVERIFY(g->isEnabled());
        QVERIFY(g->close());
    }

    void largePictureFollowsCatalogue()
    {
        fill();
        TFrkcsp *c = catalogue();
        DatasetGrid *grid = c->grid();
        const auto click = [&](int row, int column) {
            const QModelIndex i = grid->model()->index(row, column);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
        };
        // A click on column 2 of row 0 opens the single large picture at its fixed box size.
        click(0, 2); // 货号
        Tfrimg *big = Tfrimg::instance();
        QVERIFY(big);
        QVERIFY(big->isVisible());
        QCOMPARE(big->windowTitle(), QStringLiteral("图片"));
        QCOMPARE(big->toolTip(), QStringLiteral("双击返回"));
        QVERIFY(big->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(big->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(big->size(), catalogue::kLargePictureBox);
        QCOMPARE(big->shownFile(), local() + "03/SL-0001.jpg");
        QVERIFY(near(big->image().pixelColor(400, 300), kRed));

        // It follows the current row: nothing for a sample without picture,
        // the host's picture copied for one that only the host has.
        c->dataset()->next();
        QCOMPARE(big->shownFile(), QString());
        QVERIFY(big->image().isNull());
        c->dataset()->next();
        QCOMPARE(big->shownFile(), local() + "03/SL-0003.jpg");
        QVERIFY(near(big->image().pixelColor(400, 300), kBlue));

        // Another column puts it away; the grid goes to 品名.
        click(2, 5);
        f->flush();
        QVERIFY(!Tfrimg::instance());
        QCOMPARE(grid->currentIndex().column(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);

        // A double-click on it closes it; so does a row double-click.
        click(0, 2);
        QVERIFY(Tfrimg::instance());
        QTest::mouseDClick(Tfrimg::instance(), Qt::LeftButton);
        f->flush();
        QVERIFY(!Tfrimg::instance());
        // A double-click on a row closes the large picture as well.
        PartnerFixture::doubleClick(grid, grid->model()->index(0, 2));
        f->flush();
        QVERIFY(!Tfrimg::instance());

        // A window opened from the catalogue is not hidden under it.
        click(0, 2);
        QVERIFY(Tfrimg::instance());
        // Opening the picture grid from the catalogue closes the large picture first, so it cannot
        // stay on top of the grid.
        c->menuAction("ActionPictureGrid")->trigger();
        f->flush();
        QVERIFY(!Tfrimg::instance());
    }

    void largePictureFromEditor_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        // The window keeps the picture's ratio within 800 wide and 600 high. For example, 600×200
        // scales by 800/600 to 800×266.67, shown as 800×267, while the 4:3 and tall pictures are
        // limited by the 600 height.
        QTest::newRow("4:3 picture: 600 high") << QSize(400, 300) << QSize(799, 600);
        QTest::newRow("wide picture: 800 wide") << QSize(600, 200) << QSize(800, 267);
        QTest::newRow("tall picture: 600 high") << QSize(300, 400) << QSize(451, 600);
    }
    void largePictureFromEditor()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        fill();
        writePicture(local() + "03/SL-0001.jpg", kRed, picture);
        TFrkcsp *c = catalogue();
        QVERIFY(c->dataset()->locate("gsbh", "SL-0001"));
        // Setting both flags to F opens the editor view-only, the same way the grid's double-click
        // does.
        session().editflag = QStringLiteral("F");
        session().addflag = QStringLiteral("F");
        Tfrkcspdetail *e = openSampleEditorWindow(c);
        f->flush();
        // A double-click on the editor's picture sizes the large window from that picture, not
        // from kLargePictureBox.
        QTest::mouseDClick(e->findChild<QWidget *>("Image1"), Qt::LeftButton);
        QVERIFY(Tfrimg::instance());
        QCOMPARE(Tfrimg::instance()->size(), window);
        QVERIFY(near(Tfrimg::instance()->image().pixelColor(window.width() / 2, window.height() / 2), kRed));
        // Closed while the editor is open, the catalogue's column stays.
        const int column = c->grid()->currentIndex().column();
        Tfrimg::closeLarge();
        f->flush();
        QCOMPARE(c->grid()->currentIndex().column(), column);
    }

    void importWindow()
    {
        // Four samples: SL-0001 and SL-0002 are marked, and only SL-0001 has a local picture.
        fill(4);
        TFrkcsp *c = catalogue();
        c->menuAction("ActionImportPictures")->trigger();
        auto *w = PartnerFixture::window<TFrinput>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("批量导入图片"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!c->isEnabled());
        // The marked samples, as the database lists them.
        QCOMPARE(PartnerFixture::values(c->dataset(), "gsbh"), QStringList({"SL-0001", "SL-0002"}));
        QCOMPARE(w->sampleGrid()->model()->rowCount(), 2);
        QCOMPARE(w->sampleGrid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("英文类别名"));

        QTemporaryDir card;
        writePicture(card.filePath("b.JPG"), kGreen);
        writePicture(card.filePath("a.jpg"), kBlue);
        QImage bmp(40, 30, QImage::Format_RGB32);
        bmp.fill(kYellow);
        QVERIFY(bmp.save(card.filePath("c.bmp"), "BMP"));
        writePicture(card.filePath("E.Jpeg"), kRed, {300, 400});
        // d.png and notes.txt are empty files and are left out. jpg, jpeg in any case, and bmp are
        // listed, ordered by name without regard to case.
        for (const char *other : {"d.png", "notes.txt"}) QFile(card.filePath(other)).open(QIODevice::WriteOnly);
        w->setFolder(card.path());
        QStringList listed;
        for (int r = 0; r < w->fileList()->count(); ++r) listed << w->fileList()->item(r)->text();
        QCOMPARE(listed, QStringList({"a.jpg", "b.JPG", "c.bmp", "E.Jpeg"}));

        // A click shows the file fitted into the preview.
        QListWidgetItem *tall = w->fileList()->item(3);
        QTest::mouseClick(w->fileList()->viewport(), Qt::LeftButton, {},
                          w->fileList()->visualItemRect(tall).center());
        // The 300×400 picture is fitted 150 high: 150/400 = 0.375, and 300 × 0.375 = 112.5, shown
        // as 113 wide.
        QCOMPARE(w->preview()->pixmap().size(), QSize(113, 150));

        // "浏览图片" says each selected file's path.
        w->fileList()->item(0)->setSelected(true);
        w->fileList()->item(2)->setSelected(true);
        w->fileList()->item(3)->setSelected(false);
        f->msgs.clear();
        w->findChild<QPushButton *>("ButtonBrowse")->click();
        QCOMPARE(f->msgs.texts(), QStringList({card.filePath("a.jpg"), card.filePath("c.bmp")}));

        // "全选", "导入图片": the first two files to the two marked samples.
        w->findChild<QPushButton *>("ButtonSelectAll")->click();
        QCOMPARE(w->selectedFiles().size(), 4);
        // The files are paired with the marked samples in order. a.jpg replaces SL-0001's red
        // picture in 03/ by its category. b.JPG goes to the folder root as SL-0002.jpg because
        // that sample has no category. The other two files are not used.
        w->findChild<QPushButton *>("ButtonImport")->click();
        QCOMPARE(readFile(local() + "03/SL-0001.jpg"), readFile(card.filePath("a.jpg")));
        QCOMPARE(readFile(local() + "SL-0002.jpg"), readFile(card.filePath("b.JPG")));
        QCOMPARE(w->statusBar()->findChild<QLabel *>("StatusResult")->text(), QStringLiteral("已导入2个图片"));

        // Going back closes the window and enables the catalogue again.
        w->findChild<QPushButton *>("ButtonBack")->click();
        f->flush();
        QVERIFY(c->isEnabled());
    }

    void exportMarked_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<QString>("message");
        // The chosen name only sets the folder, because pictures are written under their sample
        // codes and 11.jpg never appears. SL-0002 has no picture, so only SL-0001.jpg is exported.
        // The message ends with a space.
        QTest::newRow("a file name chosen") << true << QStringList{"SL-0001.jpg"} << "图片导出完毕！ ";
        QTest::newRow("cancelled") << false << QStringList{}
                                   << "选择图片导出位置无效！请在导出时输入任意文件名。";
    }
    void exportMarked()
    {
        QFETCH(bool, chosen);
        QFETCH(QStringList, exported);
        QFETCH(QString, message);
        fill(4);
        writePicture(local() + "03/SL-0003.jpg", kBlue); // not marked: stays home
        TFrkcsp *c = catalogue();
        // Starting from the last row shows that the export returns the catalogue to its first row.
        c->dataset()->last();
        QTemporaryDir out;
        // An empty answer stands for a cancelled file dialog. unusedAnswers being 0 shows the
        // queued answer was taken.
        f->msgs.answerFile(chosen ? out.filePath("11.jpg") : QString());
        c->menuAction("ActionExportPictures")->trigger();
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), exported);
        if (chosen) QCOMPARE(readFile(out.filePath("SL-0001.jpg")), readFile(local() + "03/SL-0001.jpg"));
        // Either way the catalogue lists the marked samples from the first.
        QCOMPARE(PartnerFixture::values(c->dataset(), "gsbh"), QStringList({"SL-0001", "SL-0002"}));
        // After the export the catalogue sits on the first marked sample, whether or not a file
        // name was chosen.
        QCOMPARE(c->dataset()->recNo(), 0);
    }
};

QTEST_MAIN(TestPictureWindows)
#include "test_picturewindows.moc"
