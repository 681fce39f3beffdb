// The sample editor: the new-sample proposal in the sequence and the
// supplier scheme, the save (refused checks write nothing; a good save writes
// the sample with its supplier in one transaction; a failure in the middle
// leaves neither; a supplier another clerk created meanwhile is not shared),
// picking the supplier through the supplier list, and the carton volume and
// container loads when a size box is left.
#include "partners/partnerfixture.h"

#include "catalogue/barcode.h"
#include "catalogue/kcspdetail.h"
#include "data/schema.h"
#include "partners/provider.h"
#include "support/enginefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPointer>

using namespace sl;
using namespace sl::test;

namespace {

// Leaves a box the way a clerk does: the focus moves to another box.
void leave(QWidget *editor, const char *from, const char *to = "Edit20")
{
    auto *a = editor->findChild<QWidget *>(QLatin1String(from));
    auto *b = editor->findChild<QWidget *>(QLatin1String(to));
    a->setFocus();
    b->setFocus();
}

} // namespace

class TestKcspdetail : public PartnerTest {
    Q_OBJECT

    // Two suppliers, the last sample coded SL-000041, one package and
    // category, prefix "SL-".
    void fill()
    {
        session().opno = QStringLiteral("999");
        session().opname = QStringLiteral("张敏");
        f->exec(QStringLiteral("update config set prechar='SL-', autobj=0, picpath=''"));
        f->addSupplier("000001", "A12", "汕头星辉玩具厂");
        f->addSupplier("000002", "B07", "东莞奥飞玩具厂");
        f->exec(QStringLiteral("insert into product (intno, pvintno, gsbh, sphh, spmc, dj_j, dj) "
                               "values ('0000000041', '000001', 'SL-000041', '7788', '遥控车', 8.5, 9.9)"));
        f->exec(QStringLiteral("insert into package (intno, name, name1) values ('000001', '彩盒', 'COLOR BOX')"));
        f->exec(QStringLiteral("insert into ptype (intno, id, name, name1) values ('000001', '03', '车类', 'CARS')"));
    }
    // The editor for a new sample, as the catalogue's "新增" opens it.
    Tfrkcspdetail *openNew()
    {
        session().editflag = QStringLiteral("T");
        session().addflag = QStringLiteral("T");
        auto *e = new Tfrkcspdetail;
        f->msgs.clear();
        e->show();
        PartnerFixture::activate(e);
        return e;
    }
    static void type(Tfrkcspdetail *e, const char *name, const QString &text) { PartnerFixture::setText(e, name, text); }
    int samples() { return f->count(QStringLiteral("select count(*) from product")); }
    int suppliers() { return f->count(QStringLiteral("select count(*) from provider")); }

private slots:
    void newSampleProposal_data()
    {
        QTest::addColumn<bool>("autobj");
        QTest::addColumn<QString>("itemNo");
        QTest::addColumn<QString>("code");
        QTest::newRow("sequence scheme goes on from the last code") << false << "9911" << "SL-000042";
        QTest::newRow("supplier scheme on leaving the item number") << true << "7788" << "SL-A12-7788";
    }
    void newSampleProposal()
    {
        QFETCH(bool, autobj);
        QFETCH(QString, itemNo);
        QFETCH(QString, code);
        fill();
        f->exec(QStringLiteral("update config set autobj=:p1"), {{"p1", autobj ? 1 : 0}});
        Tfrkcspdetail *e = openNew();
        // A new supplier is proposed with the next supplier key.
        QCOMPARE(PartnerFixture::text(e, "Edit25"), QStringLiteral("000003"));
        QCOMPARE(session().addflag, QStringLiteral("T"));
        QCOMPARE(PartnerFixture::text(e, "Edit2"), QStringLiteral("SL-000042"));
        QCOMPARE(PartnerFixture::text(e, "Edit6"), QStringLiteral("00000042"));
        QCOMPARE(PartnerFixture::text(e, "Edit19"), QString());
        QCOMPARE(PartnerFixture::text(e, "Edit14"), QStringLiteral("00"));
        QCOMPARE(PartnerFixture::text(e, "Edit17"), QStringLiteral("0.00"));
        QCOMPARE(PartnerFixture::text(e, "Edit21"), QStringLiteral("张敏"));
        QVERIFY(e->modifyCheck()->isChecked());
        type(e, "Edit25", "A12");
        leave(e, "Edit25", "Edit7");
        type(e, "Edit7", itemNo);
        leave(e, "Edit7");
        QCOMPARE(PartnerFixture::text(e, "Edit2"), code);
    }

    // The catalogue opened for one supplier: "新增" takes that supplier.
    void newSampleOfTheListedSupplier()
    {
        fill();
        frdm->AQprovider->open();
        QVERIFY(frdm->AQprovider->locate(QStringLiteral("intno"), QStringLiteral("000002")));
        session().callmode = 13;
        Tfrkcspdetail *e = openNew();
        QCOMPARE(PartnerFixture::text(e, "Edit25"), QStringLiteral("B07"));
        QCOMPARE(PartnerFixture::text(e, "Edit3"), QStringLiteral("东莞奥飞玩具厂"));
        QCOMPARE(session().addflag, QStringLiteral("F"));
        QCOMPARE(session().editpvintno, QStringLiteral("000002"));
        QCOMPARE(QApplication::focusWidget(), e->findChild<QWidget *>("Edit2"));
    }

    // Enter skips the drop-downs and date boxes, goes from the supplier
    // group to the company code and from the remark to "保存".
    void enterOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("last supplier box") << "Edit34" << "Edit2";
        QTest::newRow("English name") << "Edit22" << "Edit11";
        QTest::newRow("carton quantity") << "Edit13" << "Edit14";
        QTest::newRow("category number") << "Edit14" << "Edit10";
        QTest::newRow("price unit") << "Edit9" << "Edit20";
        QTest::newRow("remark") << "Edit20" << "Bpost";
    }
    void enterOrder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        fill();
        Tfrkcspdetail *e = openNew();
        auto *box = e->findChild<QLineEdit *>(from);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
    }

    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("company code taken") << "Edit2" << "SL-000041" << "该公司编号已存在,不能再录入！ " << "Edit2";
        QTest::newRow("new supplier code taken") << "Edit25" << "B07x" << "" << "";
        QTest::newRow("empty supplier code") << "Edit25" << "" << "厂家号不能为空,请输入厂家号！" << "Edit25";
        QTest::newRow("invalid date") << "MaskEdit1" << "2024-13-45" << "2024-13-45是无效日期!" << "MaskEdit1";
    }
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        fill();
        if (message.isEmpty()) { // a supplier code another machine saved meanwhile
            f->addSupplier("000009", "B07x", "外厂");
            message = QStringLiteral("新增的厂家编号已存在,不能保存！");
            focus = QStringLiteral("Edit25");
        }
        Tfrkcspdetail *e = openNew();
        const int before = samples(), suppliersBefore = suppliers();
        e->findChild<QLineEdit *>(box)->setText(value);
        e->saveClick();
        QCOMPARE(f->msgs.last(), message);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(samples(), before);
        QCOMPARE(suppliers(), suppliersBefore);
        QCOMPARE(session().editflag, QStringLiteral("T"));
    }

    // 新增, a new supplier and a sample, 保存: both rows, linked.
    void goodSaveWritesSampleWithNewSupplier()
    {
        fill();
        session().barcodeflag = QStringLiteral("T");
        Tfrkcspdetail *e = openNew();
        type(e, "Edit25", "C33");
        type(e, "Edit3", "揭阳新厂");
        type(e, "Edit7", "5566");
        type(e, "Edit8", "积木");
        type(e, "Edit13", "24");
        type(e, "Edit2", "SL-000050"); // a code typed by hand makes the barcode
        e->saveClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        QCOMPARE(f->column(QStringLiteral("select intno from provider where id='C33'")), QStringList{"000003"});
        QCOMPARE(f->column(QStringLiteral("select name from provider where id='C33'")), QStringList{"揭阳新厂"});
        QCOMPARE(f->column(QStringLiteral("select intno||'|'||pvintno||'|'||gsbh||'|'||spbs "
                                          "from product where sphh='5566'")),
                 QStringList{"0000000042|000003|SL-000050|00000042"});
        QCOMPARE(f->scalar(QStringLiteral("select ss from product where sphh='5566'")).toInt(), 1);
        QCOMPARE(f->column(QStringLiteral("select barcode from product where sphh='5566'")),
                 QStringList{catalogue::barcodeFromCode(QStringLiteral("SL-000050")).digits});
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(session().addflag, QStringLiteral("F"));
        QCOMPARE(session().editintno, QStringLiteral("0000000042"));
    }

    // Another clerk saves a supplier and a sample between "新增" and "保存":
    // the keys and the proposed code are drawn again at the write.
    void keysDrawnAtTheWrite()
    {
        fill();
        Tfrkcspdetail *e = openNew();
        QCOMPARE(PartnerFixture::text(e, "Edit25"), QStringLiteral("000003"));
        f->addSupplier("000003", "Z99", "另一位业务员的厂");
        f->exec(QStringLiteral("insert into product (intno, pvintno, gsbh) values ('0000000042', '000003', 'SL-000042')"));
        type(e, "Edit25", "C33");
        type(e, "Edit7", "5566");
        e->saveClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        QCOMPARE(f->column(QStringLiteral("select id from provider where intno='000003'")), QStringList{"Z99"});
        QCOMPARE(f->column(QStringLiteral("select intno from provider where id='C33'")), QStringList{"000004"});
        QCOMPARE(f->column(QStringLiteral("select intno||'|'||pvintno||'|'||gsbh from product where sphh='5566'")),
                 QStringList{"0000000043|000004|SL-000043"});
        QCOMPARE(PartnerFixture::text(e, "Edit2"), QStringLiteral("SL-000043"));
    }

    // The sample row cannot be written: the new supplier is not kept either.
    void failureLeavesNeither()
    {
        fill();
        refuseWrites(*frdm->ADOCon, QStringLiteral("product"), QStringLiteral("UPDATE"), QStringLiteral("disk full"));
        Tfrkcspdetail *e = openNew();
        type(e, "Edit25", "C33");
        type(e, "Edit7", "5566");
        bool threw = false;
        try {
            e->saveClick();
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(suppliers(), 2);
        QCOMPARE(samples(), 1);
        QCOMPARE(session().editflag, QStringLiteral("T"));
    }

    // Double-click on 厂号 opens the supplier list with callmode 12; its
    // "选中" fills the supplier group, and the sample is saved with it.
    void supplierPickedThroughTheList()
    {
        fill();
        Tfrkcspdetail *e = openNew();
        QTest::mouseDClick(e->findChild<QLineEdit *>("Edit25"), Qt::LeftButton);
        QCOMPARE(session().callmode, 12);
        auto *list = PartnerFixture::window<TFrprovider>();
        QVERIFY(list);
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), QStringLiteral("000002")));
        list->action("ToolButtonPick")->trigger();
        PartnerFixture::flush();
        QCOMPARE(PartnerFixture::text(e, "Edit25"), QStringLiteral("B07"));
        QCOMPARE(PartnerFixture::text(e, "Edit3"), QStringLiteral("东莞奥飞玩具厂"));
        QCOMPARE(session().addflag, QStringLiteral("F"));
        QCOMPARE(session().editpvintno, QStringLiteral("000002"));
        type(e, "Edit7", "5566");
        e->saveClick();
        QCOMPARE(suppliers(), 2);
        QCOMPARE(f->column(QStringLiteral("select pvintno from product where sphh='5566'")), QStringList{"000002"});
        // A second pick is refused once the supplier is an existing one.
        f->msgs.clear();
        e->pickSupplier();
        QCOMPARE(f->msgs.last(), QStringLiteral("非新增样品状态,不能选其它厂家！"));
    }

    void volumeOnLeavingASizeBox_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("cubicFeet");
        QTest::addColumn<QStringList>("loads");
        QTest::newRow("60 x 40 x 50, 24 pieces") << "60" << "0.120" << "4.238"
                                                 << QStringList{"5600", "11200", "13600", "15000"};
        QTest::newRow("a zero side keeps the volume") << "0" << "0" << "" << QStringList{"", "", "", ""};
        QTest::newRow("an emptied side becomes 0") << "" << "0" << "" << QStringList{"", "", "", ""};
    }
    void volumeOnLeavingASizeBox()
    {
        QFETCH(QString, length);
        QFETCH(QString, volume);
        QFETCH(QString, cubicFeet);
        QFETCH(QStringList, loads);
        fill();
        Tfrkcspdetail *e = openNew();
        type(e, "Edit13", "24");
        type(e, "Edit23", "40");
        type(e, "Edit24", "50");
        type(e, "Edit10", length);
        leave(e, "Edit10", "Edit23");
        QCOMPARE(PartnerFixture::text(e, "Edit10"), length.isEmpty() ? QStringLiteral("0") : length);
        QCOMPARE(PartnerFixture::text(e, "Esptj"), volume);
        QCOMPARE(PartnerFixture::text(e, "Esptj1"), cubicFeet);
        QStringList shown;
        for (const char *n : {"Edit35", "Edit36", "Edit37", "Edit38"}) shown << PartnerFixture::text(e, n);
        QCOMPARE(shown, loads);
    }

    // An existing sample: shown locked with its supplier; after "修改" the
    // supplier group changes the supplier and the sample row is updated,
    // its volume unrounded from the carton size.
    void existingSampleUpdatedWithItsSupplier()
    {
        fill();
        frdm->Aqkcsp->open();
        QVERIFY(frdm->Aqkcsp->locate(QStringLiteral("intno"), QStringLiteral("0000000041")));
        session().editflag = QStringLiteral("F");
        session().addflag = QStringLiteral("F");
        auto *e = new Tfrkcspdetail;
        e->show();
        PartnerFixture::activate(e);
        QCOMPARE(PartnerFixture::text(e, "Edit25"), QStringLiteral("A12"));
        QCOMPARE(PartnerFixture::text(e, "Edit2"), QStringLiteral("SL-000041"));
        QCOMPARE(session().editpvintno, QStringLiteral("000001"));
        QVERIFY(!e->modifyCheck()->isChecked());
        QVERIFY(e->findChild<QLineEdit *>("Edit7")->isReadOnly());
        e->setModify(true);
        type(e, "Edit3", "汕头星辉玩具二厂");
        type(e, "Edit10", "60");
        type(e, "Edit23", "40");
        type(e, "Edit24", "55");
        leave(e, "Edit24");
        QCOMPARE(PartnerFixture::text(e, "Esptj"), QStringLiteral("0.132"));
        e->saveClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        QCOMPARE(samples(), 1);
        QCOMPARE(suppliers(), 2);
        QCOMPARE(f->column(QStringLiteral("select name from provider where intno='000001'")),
                 QStringList{"汕头星辉玩具二厂"});
        QVERIFY(qAbs(f->scalar(QStringLiteral("select sptj from product")).toDouble() - 60.0 * 40 * 55 / 1e6) < 1e-12);
        QCOMPARE(f->column(QStringLiteral("select gsbh from product")), QStringList{"SL-000041"});
    }

    void operatorRestrictions_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("priceShown");
        QTest::addColumn<bool>("remarkShown");
        QTest::newRow("administrator") << "999" << true << true << true << true;
        QTest::newRow("trading operator") << "901" << false << true << false << true;
        QTest::newRow("other operator") << "101" << false << false << false << false;
    }
    void operatorRestrictions()
    {
        QFETCH(QString, opno);
        QFETCH(bool, save);
        QFETCH(bool, supplier);
        QFETCH(bool, priceShown);
        QFETCH(bool, remarkShown);
        fill();
        session().opno = opno;
        frdm->Aqkcsp->open();
        session().editflag = QStringLiteral("F");
        auto *e = new Tfrkcspdetail;
        e->show();
        QCOMPARE(e->saveButton()->isVisible(), save);
        QCOMPARE(e->findChild<QWidget *>("GroupBoxSupplier")->isVisible(), supplier);
        QCOMPARE(e->findChild<QLineEdit *>("Edit17")->echoMode() == QLineEdit::Normal, priceShown);
        QCOMPARE(e->findChild<QLineEdit *>("Edit20")->echoMode() == QLineEdit::Normal, remarkShown);
        for (const char *b : {"Bappend", "Button1", "Button2"})
            QCOMPARE(e->findChild<QPushButton *>(b)->isVisible(), supplier);
        e->setModify(true);
        QCOMPARE(e->findChild<QComboBox *>("ComboBox3")->isEnabled(), opno.startsWith('9'));
        // The sales price is what was stored, whatever the ratio box shows.
        QCOMPARE(PartnerFixture::text(e, "Edit18"), QStringLiteral("9.90"));
    }

    // The supplier boxes take the widths of the supplier row they are saved
    // to, so a long contact cannot abort the save.
    void supplierBoxesTakeTheSupplierWidths()
    {
        fill();
        auto *e = openNew();
        for (const auto &[name, column] : {std::pair{"Edit5", "persondeal"}, std::pair{"Edit3", "name"},
                                           std::pair{"Edit33", "addr"}, std::pair{"Edit32", "email"}})
            QCOMPARE(e->findChild<QLineEdit *>(name)->maxLength(), columnWidth("provider", column));
        type(e, "Edit25", "C09");
        type(e, "Edit3", "汕头新玩具厂");
        type(e, "Edit5", QString(17, QChar(0x5F20)));
        QCOMPARE(PartnerFixture::text(e, "Edit5").size(), columnWidth("provider", "persondeal"));
        e->close();
    }

    // Who may save what: an existing sample only the administrator, a new
    // one every operator with the trading right. An operator who may not
    // save is asked only whether to drop the changes when leaving with Esc,
    // and a save routine called anyway writes nothing.
    void leavingAsOperator_data()
    {
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("newSample");
        QTest::addColumn<bool>("maySave");
        QTest::newRow("administrator, existing sample") << "999" << false << true;
        QTest::newRow("trading operator, existing sample") << "901" << false << false;
        QTest::newRow("other operator, existing sample") << "101" << false << false;
        QTest::newRow("administrator, new sample") << "999" << true << true;
        QTest::newRow("trading operator, new sample") << "901" << true << true;
    }
    void leavingAsOperator()
    {
        QFETCH(QString, opno);
        QFETCH(bool, newSample);
        QFETCH(bool, maySave);
        fill();
        session().opno = opno;
        frdm->Aqkcsp->open();
        QVERIFY(frdm->Aqkcsp->locate(QStringLiteral("intno"), QStringLiteral("0000000041")));
        session().editflag = QStringLiteral("F");
        session().addflag = QStringLiteral("F");
        QPointer<Tfrkcspdetail> e = new Tfrkcspdetail;
        e->show();
        PartnerFixture::activate(e);
        if (newSample) e->appendClick();
        else e->setModify(true);
        QCOMPARE(e->maySave(), maySave);
        type(e, "Edit7", "9900");
        type(e, "Edit17", "1.25");
        QVERIFY(e->hasUnsavedChanges());
        f->msgs.clear();
        f->answer({MsgResult::Yes});
        QTest::keyClick(e->findChild<QLineEdit *>("Edit7"), Qt::Key_Escape);
        PartnerFixture::flush();
        QCOMPARE(f->msgs.texts().value(0),
                 maySave ? Tfrkcspdetail::unsavedQuestion() : Tfrkcspdetail::discardQuestion());
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        PartnerFixture::flush();
        QVERIFY(e.isNull());
        QCOMPARE(f->count(QStringLiteral("select count(*) from product where sphh='9900'")), maySave ? 1 : 0);
        // The shown sample keeps its factory price unless the administrator saved it.
        QCOMPARE(f->count(QStringLiteral("select count(*) from product where dj_j=8.5")), maySave && !newSample ? 0 : 1);
        QCOMPARE(suppliers(), 2);
        if (maySave) return;

        // The save routine refuses on its own.
        e = new Tfrkcspdetail;
        e->show();
        PartnerFixture::activate(e);
        e->setModify(true);
        type(e, "Edit7", "9900");
        e->saveClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("该用户无此权限,请用999登录系统！"));
        QCOMPARE(f->count(QStringLiteral("select count(*) from product where sphh='9900'")), 0);
        e->setModify(false);
        e->close();
    }

    // A chosen picture is stored with the new sample in the host folder at
    // the size the boxes give.
    void chosenPictureStoredAtTheBoxSize()
    {
        fill();
        const QString host = f->folder.path() + QStringLiteral("host/");
        QDir().mkpath(host);
        f->exec(QStringLiteral("update config set picpath=:p1"), {{"p1", host}});
        const QString chosen = f->folder.path() + QStringLiteral("DSC0001.JPG");
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(chosen, "JPG"));
        Tfrkcspdetail *e = openNew();
        f->msgs.answerFile(chosen);
        e->choosePicture();
        QCOMPARE(e->chosenPicture(), chosen);
        QCOMPARE(PartnerFixture::text(e, "eWidth"), QStringLiteral("640"));
        type(e, "eWidth", "120");
        type(e, "eHeight", "90");
        type(e, "Edit25", "C33");
        e->saveClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        const QImage stored(host + QStringLiteral("00/SL-000042.jpg"));
        QCOMPARE(stored.size(), QSize(120, 90));
        QVERIFY(e->chosenPicture().isEmpty());
    }

    // Leaving the factory price prices the sample at the ratio.
    void salesPriceFromFactoryPrice()
    {
        fill();
        Tfrkcspdetail *e = openNew();
        e->findChild<QComboBox *>("ComboBox3")->setEditText(QStringLiteral("1.2"));
        type(e, "Edit18", "99");
        type(e, "Edit17", "10");
        leave(e, "Edit17", "Edit18");
        QCOMPARE(PartnerFixture::text(e, "Edit18"), QStringLiteral("12.00"));
    }

    // The sample boxes turn aqua with the focus; the supplier boxes do not.
    void focusColour()
    {
        fill();
        Tfrkcspdetail *e = openNew();
        auto *code = e->findChild<QLineEdit *>("Edit2");
        auto *name = e->findChild<QLineEdit *>("Edit3");
        code->setFocus();
        QCOMPARE(code->palette().color(QPalette::Base), Tfrkcspdetail::focusColour());
        name->setFocus();
        QCOMPARE(code->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(name->palette().color(QPalette::Base) != Tfrkcspdetail::focusColour());
        // Boxes outside the Enter order turn white again too.
        for (const char *n : {"Esptj1", "ComboBox3"}) {
            auto *b = e->findChild<QWidget *>(n);
            b->setFocus();
            QCOMPARE(b->palette().color(QPalette::Base), Tfrkcspdetail::focusColour());
            code->setFocus();
            QVERIFY2(b->palette().color(QPalette::Base) == QColor(Qt::white), n);
        }
    }

    // Leaving a look-up box with a text that is not in its table says so;
    // an empty box is passed over without a word.
    void lookUpOnLeaving_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty packaging style") << "ComboBox1" << "" << "";
        QTest::newRow("unknown packaging style") << "ComboBox1" << "纸箱" << "查无此包装方式,请重新录入！";
        QTest::newRow("known packaging style") << "ComboBox1" << "彩盒" << "";
        QTest::newRow("empty category number") << "Edit14" << "" << "";
        QTest::newRow("unknown category number") << "Edit14" << "99" << "查无此类别号,请重新录入！";
    }
    void lookUpOnLeaving()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        fill();
        Tfrkcspdetail *e = openNew();
        auto *w = e->findChild<QWidget *>(box);
        if (auto *c = qobject_cast<QComboBox *>(w)) c->setEditText(text);
        else static_cast<QLineEdit *>(w)->setText(text);
        f->msgs.clear();
        leave(e, qPrintable(box), "Edit7");
        QCOMPARE(f->msgs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Leaving 材积 gives the volume in cubic metres.
    void volumeFromCubicFeet()
    {
        fill();
        Tfrkcspdetail *e = openNew();
        type(e, "Esptj1", "35.32");
        leave(e, "Esptj1", "Edit23");
        QCOMPARE(PartnerFixture::text(e, "Esptj").toDouble(), 1.0);
        type(e, "Esptj1", "");
        leave(e, "Esptj1", "Edit23");
        QCOMPARE(PartnerFixture::text(e, "Esptj1"), QStringLiteral("0"));
        QCOMPARE(PartnerFixture::text(e, "Esptj").toDouble(), 0.0);
    }
};

QTEST_MAIN(TestKcspdetail)
#include "test_kcspdetail.moc"
