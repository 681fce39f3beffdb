// The main window's partner functions: rights, the datasets they open, and
// the opener disabled while a list is open.
#include "partnerfixture.h"

#include "partners/cproduct.h"
#include "partners/customer.h"
#include "partners/employee.h"
#include "partners/partners.h"
#include "partners/provider.h"
#include "shell/functions.h"

using namespace sl;
using namespace sl::test;

class TestPartnerFunctions : public PartnerTest {
    Q_OBJECT

private slots:
    // Registers the partner functions once, before any test, so runFunction can find the codes.
    void initTestCase() { registerPartnerFunctions(); }

    void rights_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("opno");
        QTest::addColumn<bool>("opened");
        // Each row gives a function code, the operator number in the session, and whether a window
        // opens. M24 opens for any operator; the other codes refuse operator 101.
        QTest::newRow("suppliers, trading") << "M21" << "901" << true;
        QTest::newRow("suppliers, other") << "M21" << "101" << false;
        QTest::newRow("customers, trading") << "M23" << "999" << true;
        QTest::newRow("customers, other") << "M23" << "101" << false;
        QTest::newRow("employees, anyone") << "M24" << "101" << true;
        QTest::newRow("history, trading") << "M25" << "901" << true;
        QTest::newRow("history shows factory prices") << "M25" << "101" << false;
    }
    void rights()
    {
        QFETCH(QString, code);
        QFETCH(QString, opno);
        QFETCH(bool, opened);
        // Rights are judged from the session's operator number, so it is set before the function
        // runs.
        session().opno = opno;
        QWidget main;
        main.show();
        QCOMPARE(runFunction(code, &main), opened);
        QCOMPARE(f->msgs.contains("该用户无此权限！"), !opened);
        // An opened list disables the main window. A refused function leaves it enabled.
        QCOMPARE(main.isEnabled(), !opened);
        // Closing every window opened from main must enable main again, whichever way the row
        // went.
        PartnerFixture::closeAll(&main);
        QVERIFY(main.isEnabled());
    }

    void openersLoadTheirDatasets()
    {
        f->addSupplier("000001", "000001", "星辉玩具厂");
        f->addCustomer("000001", "000001", "Toys World Ltd");
        f->addHistory("0000000001", "000001", "SL-1", "A-1", "赛车");
        f->addEmployee("000001", "000001", "张伟");
        // Whatever another window left in the shared datasets does not matter.
        frdm->AQemployee->setSql("SELECT * from employee where id='x'");
        // Both shared datasets are left on queries that find nothing. A count of 1 afterwards
        // proves each opener sets its own SQL.
        frdm->Aqcustomer->setSql("SELECT * from customer where id='x'");
        QWidget main;
        main.show();
        QVERIFY(runFunction("M21", &main));
        QCOMPARE(frdm->AQprovider->recordCount(), 1);
        PartnerFixture::closeAll(&main);
        // Closing the list also closes its dataset.
        QVERIFY(!frdm->AQprovider->active());
        QVERIFY(runFunction("M24", &main));
        QCOMPARE(frdm->AQemployee->recordCount(), 1);
        PartnerFixture::closeAll(&main);
        QVERIFY(!frdm->AQemployee->active());
        QVERIFY(runFunction("M25", &main));
        QCOMPARE(frdm->Aqcustomer->recordCount(), 1);
        // M25 fills two datasets at once, the customers and the product history, and closing it
        // closes both.
        QCOMPARE(frdm->Aqcproduct->recordCount(), 1);
        PartnerFixture::closeAll(&main);
        QVERIFY(!frdm->Aqcustomer->active());
        QVERIFY(!frdm->Aqcproduct->active());
        QVERIFY(main.isEnabled());
    }

    void pickerDisablesItsEditor()
    {
        QWidget editor;
        editor.show();
        // Opens the customer picker with callmode 3 for a plain QWidget standing in as the
        // document editor.
        QPointer<TFrcustomer> list = openCustomerPicker(&editor, 3);
        QCOMPARE(session().callmode, 3);
        QVERIFY(!editor.isEnabled());
        // The picker is a top-level window rather than a child of the editor, yet it still
        // disables the editor while open.
        QVERIFY(list->parentWidget() == nullptr);
        list->action("ToolButtonExit")->trigger();
        PartnerFixture::flush();
        QVERIFY(list.isNull());
        QVERIFY(editor.isEnabled());
        // Leaving the picker by its exit button enables the editor and puts callmode back to 0.
        QCOMPARE(session().callmode, 0);
    }
};

QTEST_MAIN(TestPartnerFunctions)
#include "test_partnerfunctions.moc"
