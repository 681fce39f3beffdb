// The supplier list and editor, and through them the list and editor bases:
// search, numbering, the checks before saving, deleting with the samples,
// picking for the sample editor, the products of a supplier, the lock and
// how a locked box looks and takes the focus, the key filters, the Enter,
// Esc and arrow keys, leaving with unsaved changes, the list agreeing with
// its search after a save or delete, and the grid's tooltips.
#include "partnerfixture.h"
#include "support/enginefaults.h"

#include "data/errors.h"
#include "partners/partners.h"
#include "partners/pickertargets.h"
#include "partners/provider.h"
#include "partners/provideredit.h"
#include "report/previewwindow.h"
#include "shell/functions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QPushButton>

using namespace sl;
using namespace sl::test;

namespace {

// Collects every supplier code the list hands to the sample editor, so pick tests can compare it
// with the expected codes.
struct SampleEditorStub : SupplierPickTarget {
    QStringList taken;
    void takeSupplierCode(const QString &id) override { taken << id; }
};

} // namespace

class TestSuppliers : public PartnerTest {
    Q_OBJECT

    // Three suppliers, entered out of code order, with samples.
    void fill()
    {
        // Internal numbers and codes differ on purpose. In code order the rows are internal
        // 000002, 000003, 000001, so tests can tell the two orders apart.
        f->addSupplier("000001", "000003", "汕头星辉玩具厂", "0754-8123456", "张伟");
        f->addSupplier("000002", "000001", "东莞奥飞玩具厂", "0769-2222", "王芳");
        // This supplier has no phone (a null tel), which lets the blank-text search show that
        // nulls drop out.
        f->addSupplier("000003", "000002", "深圳宏达玩具厂", QVariant(), "李娜");
        // 000001 gets two samples and 000002 one, so a delete can be seen to remove only the
        // deleted supplier's samples.
        f->addSample("0000000001", "000001");
        f->addSample("0000000002", "000001");
        f->addSample("0000000003", "000002");
    }
    TFrprovider *openList() { return openSupplierList(nullptr); }
    // The list on the row of the given internal number.
    void moveTo(TFrprovider *list, const QString &intno)
    {
        // Locates by internal number, not by code. A failed QVERIFY returns from this helper only;
        // the failure is recorded, but the calling test goes on.
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), intno));
    }
    Tfrprovideredit *openEditor(TFrprovider *list, bool adding) { return f->openEditor<Tfrprovideredit>(list, adding); }
    // The boxes bound to the supplier's columns.
    static QList<QLineEdit *> boxes(Tfrprovideredit *e)
    {
        // Builds the list in the order of the column names. qobject_cast yields null for any bound
        // box that is not a QLineEdit.
        QList<QLineEdit *> out;
        for (const char *c : {"id", "name", "tel", "movetel", "tel2", "movetel2", "fax", "persondeal", "email", "addr", "url"})
            out << qobject_cast<QLineEdit *>(e->box(QLatin1String(c)));
        return out;
    }
    static QString focusName()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>");
    }

private slots:
    void listShowsAllSuppliersInCodeOrder()
    {
        fill();
        TFrprovider *list = openList();
        QCOMPARE(list->windowTitle(), QStringLiteral("厂家资料"));
        // A new list's chooser starts on 电话1.
        QCOMPARE(list->chooser()->currentText(), QStringLiteral("电话1"));
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), QStringList({"000001", "000002", "000003"}));
        QCOMPARE(list->countText(), QStringLiteral("记录数:3"));
        QCOMPARE(list->statusHintText(), QStringLiteral("若要选取供应商资料到某单据，单击“选中”或双击某行即可。"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty box lists all") << "厂名" << "" << QStringList{"000001", "000002", "000003"};
        QTest::newRow("name contains") << "厂名" << "奥飞" << QStringList{"000001"};
        // The typed text is trimmed before searching: " 02 " finds code 000002 only.
        QTest::newRow("text is trimmed") << "编号" << " 02 " << QStringList{"000002"};
        QTest::newRow("contact") << "联系人" << "李" << QStringList{"000002"};
        // Blanks trim to nothing but still filter the column. The supplier whose phone is null
        // drops out, unlike the empty-box row that lists all.
        QTest::newRow("blanks match every non-null") << "电话1" << "  " << QStringList{"000001", "000003"};
        QTest::newRow("no match") << "电话1" << "9999" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        fill();
        TFrprovider *list = openList();
        list->chooser()->setCurrentIndex(list->chooser()->findText(chooser));
        list->searchBox()->setText(text);
        // Enter in the box searches.
        QTest::keyClick(list->searchBox(), Qt::Key_Return);
        // The ids are codes, listed in code order.
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), ids);
        QCOMPARE(list->countText(), QStringLiteral("记录数:%1").arg(ids.size()));
        // Every search keeps the list sorted by code.
        QVERIFY(list->dataset()->sqlText().endsWith(QLatin1String("order by id")));
    }

    void leavingTheSearchBoxSearches()
    {
        fill();
        TFrprovider *list = openList();
        // The window must be active for focus changes to deliver focus-out events; without this
        // the search on leaving the box never fires.
        QVERIFY(PartnerFixture::activate(list));
        list->chooser()->setCurrentIndex(list->chooser()->findText("厂名"));
        list->searchBox()->setFocus();
        list->searchBox()->setText("深圳");
        // Moving the focus from the search box to the grid runs the search, with no Enter or
        // button.
        list->grid()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), QStringList{"000002"});
        QCOMPARE(list->countText(), QStringLiteral("记录数:1"));
    }

    void unknownChooserTextLeavesTheList()
    {
        fill();
        TFrprovider *list = openList();
        list->chooser()->setCurrentIndex(list->chooser()->findText("厂名"));
        list->searchBox()->setText("奥飞");
        list->findClick();
        const QString sql = list->dataset()->sqlText();
        // 产地 is not one of the chooser's items, so the search runs nothing. The SQL and rows stay
        // as the previous search left them.
        list->chooser()->setEditText("产地");
        list->searchBox()->setText("汕头");
        list->findClick();
        QCOMPARE(list->dataset()->sqlText(), sql);
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), QStringList{"000001"});
    }

    void chooserChangeEmptiesTheBox()
    {
        TFrprovider *list = openList();
        list->searchBox()->setText("0754");
        list->chooser()->setCurrentIndex(list->chooser()->findText("厂名"));
        // Changing the chooser empties the search box.
        QCOMPARE(list->searchBox()->text(), QString());
        // The 厂名 column makes searchBoxTakesChinese true, and 传真 makes it false.
        QVERIFY(list->searchBoxTakesChinese());
        list->chooser()->setCurrentIndex(list->chooser()->findText("传真"));
        QVERIFY(!list->searchBoxTakesChinese());
    }

    void editorProposesNextCode_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        // The proposed code is the highest stored code plus one, padded to six digits: 000099
        // gives 000100, and an empty table gives 000001.
        QTest::newRow("empty table") << QStringList{} << "000001";
        QTest::newRow("after 7") << QStringList{"000002", "000007"} << "000008";
        QTest::newRow("after 99") << QStringList{"000001", "000099"} << "000100";
    }
    void editorProposesNextCode()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        for (const QString &s : stored) f->addSupplier(s, s, "厂" + s);
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        QVERIFY(e);
        // editflag "T" marks a new, unsaved supplier.
        QCOMPARE(session().editflag, QStringLiteral("T"));
        QCOMPARE(edit(e, "Edit2")->text(), expected);
        QVERIFY(e->modifying());
        // The list stays disabled for as long as its editor is open.
        QVERIFY(!list->isEnabled());
    }

    void saveNewSupplier()
    {
        f->addSupplier("000099", "000099", "旧厂");
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000100"));
        // The proposed code 000100 is replaced with "123". The internal number stays 000100, as
        // the later checks on editintno and intno show.
        edit(e, "Edit2")->setText("123");
        edit(e, "Edit3")->setText("泉州卡乐玩具厂");
        edit(e, "Edit1")->setText("0595-1234");
        edit(e, "Edit9")->setText("sales@kale.cn");
        edit(e, "Edit10")->setText(" 泉州工业区 ");
        e->saveButton()->click();
        QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
        // After a save editflag turns "F", so the same editor now holds an existing supplier.
        QCOMPARE(session().editflag, QStringLiteral("F"));
        QCOMPARE(session().editintno, QStringLiteral("000100"));
        const auto row = frdm->ADOCon->query("select id, name, tel, email, addr from provider where intno='000100'").rows;
        QCOMPARE(row.size(), 1);
        QCOMPARE(row[0][0].toString(), QStringLiteral("123"));
        QCOMPARE(row[0][1].toString(), QStringLiteral("泉州卡乐玩具厂"));
        QCOMPARE(row[0][2].toString(), QStringLiteral("0595-1234"));
        QCOMPARE(row[0][3].toString(), QStringLiteral("sales@kale.cn"));
        QCOMPARE(row[0][4].toString(), QStringLiteral(" 泉州工业区 ")); // stored as typed

        // A second save changes the supplier just added; its own name asks.
        edit(e, "Edit1")->setText("0595-9999");
        f->msgs.answer(MsgResult::Ok);
        e->saveButton()->click();
        QVERIFY(f->msgs.contains("该名称已存在,是否要保存这次修改?"));
        // Still two suppliers: the second save updated the row rather than adding one.
        QCOMPARE(f->count("select count(*) from provider"), 2);
        QCOMPARE(f->scalar("select tel from provider where intno='000100'").toString(), QStringLiteral("0595-9999"));
    }

    void saveChecks_data()
    {
        PartnerFixture::saveCheckColumns();
        const QList<MsgResult> none, ok{MsgResult::Ok}, cancel{MsgResult::Cancel};
        // Each row gives whether a new supplier is added, the code and name typed, the answers
        // queued, the last message, and whether the save went through.
        QTest::newRow("new: empty code") << true << "" << "新厂" << none << "厂家号不能为空,请输入厂家号！" << false;
        QTest::newRow("new: code exists") << true << "000002" << "新厂" << none << "新增的厂家编号已存在,不能保存！" << false;
        // Unlike employees, a new supplier whose name exists is not refused; the editor asks, and
        // Ok saves it.
        QTest::newRow("new: name exists, cancel")
            << true << "000009" << "东莞奥飞玩具厂" << cancel << "该名称已存在,是否要保存这次修改?" << false;
        QTest::newRow("new: name exists, ok")
            << true << "000009" << "东莞奥飞玩具厂" << ok << "数据保存完毕！ " << true;
        QTest::newRow("change: empty code") << false << "" << "汕头星辉玩具厂" << none << "厂家号不能为空,请输入厂家号！" << false;
        QTest::newRow("change: another's code")
            << false << "000001" << "汕头星辉玩具厂" << none << "该厂家编号已存在,不能再录入！ " << false;
        // Changing a supplier asks about the name even when the name is the supplier's own and
        // unchanged.
        QTest::newRow("change: own name asks, cancel")
            << false << "000003" << "汕头星辉玩具厂" << cancel << "该名称已存在,是否要保存这次修改?" << false;
        QTest::newRow("change: own name asks, ok")
            << false << "000003" << "汕头星辉玩具厂" << ok << "数据保存完毕！ " << true;
        // Code 000077 and its name are both new, so the change saves without any question.
        QTest::newRow("change: new code and name") << false << "000077" << "星辉新厂" << none << "数据保存完毕！ " << true;
    }
    void saveChecks()
    {
        QFETCH(bool, adding);
        QFETCH(bool, saved);
        fill();
        // The editor starts on internal 000001, whose code is 000003. Edit1 and the tel column are
        // the extra box and column passed to saveCheck.
        f->saveCheck<Tfrprovideredit>(openList(), "000001", "Edit1", "tel", "0000-1");
        if (QTest::currentTestFailed()) return;
        // A fourth row exists only after a new supplier is saved. A change never adds one.
        QCOMPARE(f->count("select count(*) from provider"), adding && saved ? 4 : 3);
        // editflag stays "T" after a refused add, and is "F" after a save or any change.
        QCOMPARE(session().editflag, QString(saved || !adding ? "F" : "T"));
    }

    void leavingAnEmptyCodeBox()
    {
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        QVERIFY(PartnerFixture::activate(e));
        QLineEdit *code = edit(e, "Edit2");
        code->setFocus();
        code->clear();
        // Leaving the emptied code box by Tab shows the empty-code message and puts the focus back
        // on the code box.
        edit(e, "Edit3")->setFocus(Qt::TabFocusReason);
        QCOMPARE(f->msgs.last(), QStringLiteral("厂家号不能为空,请输入厂家号！"));
        QCOMPARE(QApplication::focusWidget(), code);
    }

    void navigationShowsRowsLocked()
    {
        fill();
        TFrprovider *list = openList();  // in code order: 000002, 000003, 000001
        Tfrprovideredit *e = openEditor(list, false);
        // The editor opens on the list's current row, the first in code order, and shows it
        // locked.
        QCOMPARE(edit(e, "Edit3")->text(), QStringLiteral("东莞奥飞玩具厂"));
        QVERIFY(!e->modifying());
        QVERIFY(edit(e, "Edit3")->isReadOnly());
        e->findChild<QPushButton *>("ButtonNext")->click();
        QCOMPARE(edit(e, "Edit3")->text(), QStringLiteral("深圳宏达玩具厂"));
        // ButtonNext moves to the next row in code order, internal 000003, and records it in
        // editintno.
        QCOMPARE(session().editintno, QStringLiteral("000003"));
        e->findChild<QPushButton *>("ButtonLast")->click();
        // The last row in code order is internal 000001, whose code is 000003.
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000003"));
        QCOMPARE(edit(e, "Edit1")->text(), QStringLiteral("0754-8123456"));
        e->findChild<QPushButton *>("ButtonFirst")->click();
        // ButtonPrior on the first row stays there, so editintno is still 000002.
        e->findChild<QPushButton *>("ButtonPrior")->click();
        QCOMPARE(session().editintno, QStringLiteral("000002"));
        // Ticking "修改" is the only way to change a shown supplier.
        e->modifyCheck()->click();
        // Ticking 修改 unlocks the boxes.
        QVERIFY(!edit(e, "Edit3")->isReadOnly());
        // Unticking it locks them again.
        e->modifyCheck()->click();
        QVERIFY(edit(e, "Edit11")->isReadOnly());
    }

    void newKeepsOrEmptiesTheBoxes_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("empties") << false;
        QTest::newRow("copies the previous record") << true;
    }
    void newKeepsOrEmptiesTheBoxes()
    {
        QFETCH(bool, copy);
        fill();
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, false);
        e->copyCheck()->setChecked(copy);
        e->newButton()->click();
        QCOMPARE(session().editflag, QStringLiteral("T"));
        // New proposes 000004, one past the highest stored code 000003, whatever the shown record
        // is.
        QCOMPARE(edit(e, "Edit2")->text(), QStringLiteral("000004"));
        // With the copy box ticked, New keeps the shown supplier's boxes apart from the code.
        // Without it the boxes are emptied.
        QCOMPARE(edit(e, "Edit3")->text(), copy ? QStringLiteral("东莞奥飞玩具厂") : QString());
        QCOMPARE(edit(e, "Edit1")->text(), copy ? QStringLiteral("0769-2222") : QString());
        QVERIFY(e->modifying());
        QVERIFY(!edit(e, "Edit3")->isReadOnly());
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The code box takes digits only. The phone, first mobile and fax boxes take digits and
        // dashes. Edit6 and the name box take any key.
        QTest::newRow("code: digits") << "Edit2" << "12a-.3" << "123";
        QTest::newRow("tel: digits and dash") << "Edit1" << "0754-8a8.8" << "0754-888";
        QTest::newRow("mobile 1: digits and dash") << "Edit4" << "138 0000" << "1380000";
        QTest::newRow("fax: digits and dash") << "Edit5" << "(0754)-1" << "0754-1";
        QTest::newRow("tel 2: anything") << "Edit6" << "+86 754" << "+86 754";
        QTest::newRow("name: anything") << "Edit3" << "ABC-1.2" << "ABC-1.2";
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        QLineEdit *b = edit(e, qPrintable(box));
        b->clear();
        QTest::keyClicks(b, typed);
        QCOMPARE(b->text(), shown);
        // Backspace still gets through the key filter, removing the last kept character.
        QTest::keyClick(b, Qt::Key_Backspace);
        QCOMPARE(b->text(), shown.chopped(1));
    }

    void boxesTakeTheColumnWidths()
    {
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        // Each box's maxLength matches the width of its column.
        const QList<QPair<const char *, int>> widths{{"Edit2", 6}, {"Edit3", 40}, {"Edit1", 16}, {"Edit4", 40},
                                                     {"Edit8", 12}, {"Edit9", 60}, {"Edit10", 50}};
        for (const auto &[name, width] : widths) QCOMPARE(edit(e, name)->maxLength(), width);
    }

    void enterAndArrowKeysFollowTheFieldOrder()
    {
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, true);
        QVERIFY(PartnerFixture::activate(e));
        edit(e, "Edit2")->setFocus();
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            visited << QApplication::focusWidget()->objectName();
        }
        // Enter moves through the boxes in field order, not widget order, and after Edit11 it
        // stops on ButtonSave.
        QCOMPARE(visited, QStringList({"Edit3", "Edit1", "Edit4", "Edit6", "Edit7", "Edit5", "Edit8", "Edit9", "Edit10",
                                       "Edit11", "ButtonSave"}));
        edit(e, "Edit1")->setFocus();
        // Up goes back one field: from Edit1 to Edit3.
        QTest::keyClick(edit(e, "Edit1"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit3"));
        QTest::keyClick(edit(e, "Edit3"), Qt::Key_Down);
        // Down goes forward in the same order: Edit3 to Edit1, then Edit1 to Edit4.
        QTest::keyClick(edit(e, "Edit1"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit4"));
    }

    void closingTheEditorEnablesTheList()
    {
        fill();
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, false);
        QVERIFY(!list->isEnabled());
        e->backButton()->click();
        // The editor is deleted later, so events are flushed before checking that it is gone and
        // the list is enabled again.
        PartnerFixture::flush();
        QVERIFY(!PartnerFixture::window<Tfrprovideredit>());
        QVERIFY(list->isEnabled());
    }

    void deleteAsksPasswordAndConfirmation_data()
    {
        // The password is trimmed: " 123 " is accepted, while blanks alone count as wrong. A
        // cancelled prompt gets the same error as a wrong password.
        QTest::addColumn<QVariant>("password"); // null: prompt cancelled
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("suppliers");
        QTest::addColumn<QStringList>("samples");
        const QStringList all{"000001", "000002", "000003"}, allSamples{"0000000001", "0000000002", "0000000003"};
        QTest::newRow("wrong password") << QVariant("124") << QList<MsgResult>{} << "输入操作员密码错误！" << all << allSamples;
        QTest::newRow("empty password") << QVariant("  ") << QList<MsgResult>{} << "输入操作员密码错误！" << all
                                        << allSamples;
        QTest::newRow("prompt cancelled") << QVariant() << QList<MsgResult>{} << "输入操作员密码错误！" << all << allSamples;
        // The right password leads on to a confirmation question. Cancel there keeps the supplier
        // and all its samples.
        QTest::newRow("confirmation cancelled")
            << QVariant("123") << QList<MsgResult>{MsgResult::Cancel} << "确实要删除记录吗?" << all << allSamples;
        // Deleting supplier 000001 also removes its two samples and leaves the sample of 000002.
        QTest::newRow("deleted with its samples")
            << QVariant(" 123 ") << QList<MsgResult>{MsgResult::Ok} << "确实要删除记录吗?"
            << QStringList{"000002", "000003"} << QStringList{"0000000003"};
    }
    void deleteAsksPasswordAndConfirmation()
    {
        QFETCH(QVariant, password);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, suppliers);
        QFETCH(QStringList, samples);
        fill();
        TFrprovider *list = openList();
        moveTo(list, "000001");
        if (password.isNull()) f->msgs.cancelPrompt();
        else f->msgs.answerPrompt(password.toString());
        f->answer(answers);
        list->action("ToolButtonDelete")->trigger();
        QCOMPARE(f->msgs.last(), message);
        // The first message shown carries the title 提示信息.
        QCOMPARE(f->msgs.shown().first().title, QStringLiteral("提示信息"));
        QCOMPARE(f->column("select intno from provider order by intno"), suppliers);
        QCOMPARE(f->column("select intno from product order by intno"), samples);
        // The list is read again after the delete, so its row count matches the table.
        QCOMPARE(PartnerFixture::values(list->dataset(), "intno").size(), suppliers.size());
    }

    void failedDeleteKeepsTheSamples()
    {
        fill();
        // Makes every DELETE on the provider table fail, so the delete raises DbError.
        test::refuseWrites(*frdm->ADOCon, "provider", "DELETE", "locked");
        TFrprovider *list = openList();
        moveTo(list, "000001");
        f->msgs.answerPrompt("123");
        f->msgs.answer(MsgResult::Ok);
        QVERIFY_THROWS_EXCEPTION(DbError, list->deleteClick());
        // Both samples of 000001 are still there. The supplier's samples are never left deleted
        // when the supplier's own delete fails.
        QCOMPARE(f->count("select count(*) from product where pvintno='000001'"), 2);
        QCOMPARE(f->count("select count(*) from provider"), 3);
        // The list keeps showing all three suppliers after the failure.
        QCOMPARE(list->dataset()->recordCount(), 3);
    }

    void emptyTable()
    {
        TFrprovider *list = openList();
        // With no rows, modify opens no editor.
        list->action("ToolButtonModify")->trigger();
        QVERIFY(!PartnerFixture::window<Tfrprovideredit>());
        f->msgs.answerPrompt("123");
        f->msgs.answer(MsgResult::Ok);
        list->action("ToolButtonDelete")->trigger();
        // With no rows, a delete still asks its questions up to the confirmation.
        QCOMPARE(f->msgs.last(), QStringLiteral("确实要删除记录吗?"));
        list->action("ToolButtonProducts")->trigger();
        QCOMPARE(f->msgs.last(), QStringLiteral("没有厂家记录,不能显示产品资料！"));
    }

    void pick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("editorOpened");
        QTest::addColumn<bool>("listClosed");
        // Mode 0 is the list from the menu, where picking opens the editor on the row. Mode 12 is
        // the picker, which hands over the row's code, 000002 for internal 000003, and closes.
        // Mode 3 does nothing.
        QTest::newRow("menu: 选中 modifies") << 0 << false << QStringList{} << true << false;
        QTest::newRow("menu: double-click modifies") << 0 << true << QStringList{} << true << false;
        QTest::newRow("sample editor: 选中") << 12 << false << QStringList{"000002"} << false << true;
        QTest::newRow("sample editor: double-click") << 12 << true << QStringList{"000002"} << false << true;
        QTest::newRow("another editor: nothing") << 3 << false << QStringList{} << false << false;
    }
    // Enter on a grid row does what a double-click does.
    void enterOnARow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("editorOpened");
        QTest::newRow("menu: modifies") << 0 << QStringList{} << true;
        // Enter on a grid row follows the same rules as pick: the menu list opens the editor, and
        // the picker hands over the code.
        QTest::newRow("sample editor: picks") << 12 << QStringList{"000002"} << false;
    }
    void enterOnARow()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, taken);
        QFETCH(bool, editorOpened);
        fill();
        SampleEditorStub sampleEditor;
        // The stub is registered only under callmode::SampleEditor. A list in any other mode has
        // nowhere to send a code.
        ScopedPickTarget<SupplierPickTarget> target(callmode::SampleEditor, &sampleEditor);
        TFrprovider *list = mode == 12 ? openSupplierPicker(nullptr) : openList();
        QVERIFY(PartnerFixture::activate(list));
        moveTo(list, "000003");
        list->grid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        PartnerFixture::flush();
        QCOMPARE(sampleEditor.taken, taken);
        QCOMPARE(bool(PartnerFixture::window<Tfrprovideredit>()), editorOpened);
        if (editorOpened) QCOMPARE(session().editintno, QStringLiteral("000003"));
    }
    void pick()
    {
        QFETCH(int, mode);
        QFETCH(bool, doubleClick);
        QFETCH(QStringList, taken);
        QFETCH(bool, editorOpened);
        QFETCH(bool, listClosed);
        fill();
        SampleEditorStub sampleEditor;
        ScopedPickTarget<SupplierPickTarget> target(callmode::SampleEditor, &sampleEditor);
        QPointer<TFrprovider> list = mode == 12 ? openSupplierPicker(nullptr) : openList();
        // The mode is set after opening, so row 3 runs a plain list under a foreign callmode.
        session().callmode = mode;
        list->show();
        moveTo(list, "000003");
        if (doubleClick) {
            // Double-clicks the name column of the current row. recNo gives the grid row the
            // dataset is on.
            PartnerFixture::doubleClick(list->grid(), list->grid()->model()->index(list->dataset()->recNo(), 1));
        } else {
            list->action("ToolButtonPick")->trigger();
        }
        PartnerFixture::flush();
        QCOMPARE(sampleEditor.taken, taken);
        QCOMPARE(bool(PartnerFixture::window<Tfrprovideredit>()), editorOpened);
        QCOMPARE(list.isNull(), listClosed);
        // A picker that closes puts callmode back to 0. The other modes leave it unchanged.
        QCOMPARE(session().callmode, mode == 12 ? 0 : mode);
        if (editorOpened) QCOMPARE(session().editintno, QStringLiteral("000003"));
    }

    void productsOfASupplier()
    {
        fill();
        // The code gets blanks on both sides, so the products check can show that the opener
        // receives it trimmed.
        f->exec("update provider set id=' 0002 ' where intno='000003'");
        TFrprovider *list = openList();
        moveTo(list, "000003");
        // Not while a sample is being edited.
        session().callmode = callmode::SampleEditor;
        // While callmode is the sample editor's, the products view is refused.
        list->productsClick();
        QCOMPARE(f->msgs.last(), QStringLiteral("由产品修改状态不能进入其它供应商产品表！"));
        // The catalogue may not be there yet.
        session().callmode = 0;
        // With no catalogue opener registered, the action shows notAvailableText and leaves
        // callmode at 0.
        list->action("ToolButtonProducts")->trigger();
        QCOMPARE(f->msgs.last(), notAvailableText());
        QCOMPARE(session().callmode, 0);
        QStringList opened;
        // The opener is called with the list as the widget and the current supplier's code.
        registerSupplierCatalogueOpener([&](QWidget *from, const QString &id) {
            QCOMPARE(from, list);
            opened << id;
        });
        list->grid()->findChild<QAction *>("ActionProducts")->trigger();
        // Unregisters the opener at once, so later tests see the state with no catalogue.
        registerSupplierCatalogueOpener(nullptr);
        // The code reaches the opener trimmed: ' 0002 ' becomes "0002".
        QCOMPARE(opened, QStringList{"0002"});
        // Opening the catalogue sets callmode to SupplierProducts.
        QCOMPARE(session().callmode, callmode::SupplierProducts);
    }

    void printPreviewsTheFilteredList()
    {
        fill();
        const QString source = qEnvironmentVariable("SLTRADES_SOURCE_DIR") + "/report0/provider.rmf";
        // The test needs the report template from the source tree, so it is skipped when that file
        // is missing.
        if (!QFile::exists(source)) QSKIP("no factory template provider.rmf");
        QDir().mkpath(f->folder.path() + "report");
        // The template is copied into the fixture's own folder under report/, where printing looks
        // for it.
        QVERIFY(QFile::copy(source, f->folder.path() + "report/provider.rmf"));
        int shown = 0;
        // Swaps the preview window for a counter, so printing shows nothing on screen. It is reset
        // right after the print.
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &) { ++shown; });
        TFrprovider *list = openList();
        list->chooser()->setCurrentIndex(list->chooser()->findText("厂名"));
        list->searchBox()->setText("奥飞");
        list->findClick();
        list->action("ToolButtonPrint")->trigger();
        rpt::setPreviewPresenter(nullptr);
        QCOMPARE(shown, 1);
        // The list is printed as it is filtered and stays so.
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), QStringList{"000001"});
    }

    void listReadsTheTableOnceWhenShown_data()
    {
        QTest::addColumn<bool>("picker");
        QTest::newRow("from the menu") << false;
        QTest::newRow("as the sample editor's picker") << true;
    }
    void listReadsTheTableOnceWhenShown()
    {
        QFETCH(bool, picker);
        fill();
        // Counts the openings of the shared provider dataset while the list is built and shown.
        QSignalSpy opened(frdm->AQprovider, &Dataset::opened);
        TFrprovider *list = picker ? openSupplierPicker(nullptr) : openList();
        // Exactly one opening, whether the list came from the menu or as the sample editor's
        // picker.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(list->countText(), QStringLiteral("记录数:3"));
    }

    void lockedBoxesLookReadOnlyAndPassTheFocus()
    {
        fill();
        TFrprovider *list = openList();
        Tfrprovideredit *e = openEditor(list, false);
        QVERIFY(PartnerFixture::activate(e));
        // A shown supplier is locked: the focus waits on "修改".
        QCOMPARE(focusName(), QStringLiteral("CheckBoxModify"));
        // Every locked box is read-only and has a Base colour different from the application's
        // default for that widget.
        for (QLineEdit *b : boxes(e)) {
            QVERIFY2(b->isReadOnly(), qPrintable(b->objectName()));
            QVERIFY2(b->palette().color(QPalette::Base) != QApplication::palette(b).color(QPalette::Base),
                     qPrintable(b->objectName()));
        }
        // Tab goes round the buttons and never into a locked box.
        for (int i = 0; i < 15; ++i) {
            // Fifteen Tab presses go round the buttons and never land in any QLineEdit.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!qobject_cast<QLineEdit *>(QApplication::focusWidget()), qPrintable(focusName()));
        }
        // Enter in a box clicked into passes the locked boxes and stops on "保存".
        edit(e, "Edit3")->setFocus(Qt::MouseFocusReason);
        // Enter in a locked box skips every other locked box and stops on ButtonSave.
        QTest::keyClick(edit(e, "Edit3"), Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("ButtonSave"));

        e->modifyCheck()->click();
        for (QLineEdit *b : boxes(e)) {
            QVERIFY(!b->isReadOnly());
            // Unlocking restores the application's default Base colour on every box.
            QCOMPARE(b->palette().color(QPalette::Base), QApplication::palette(b).color(QPalette::Base));
        }
        edit(e, "Edit2")->setFocus();
        QTest::keyClick(edit(e, "Edit2"), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Edit3"));
        QTest::keyClick(edit(e, "Edit3"), Qt::Key_Return);
        // Once unlocked, Tab goes from Edit2 to Edit3 and Enter from Edit3 to Edit1, following the
        // field order.
        QCOMPARE(focusName(), QStringLiteral("Edit1"));
    }

    // Enter on a focused button presses it, as a click does.
    void enterOnAFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("shownName");
        // ButtonNext shows the next supplier. ButtonSave asks the own-name question, answered Ok
        // here. ButtonBack closes the editor.
        QTest::newRow("下一条") << "ButtonNext" << QList<MsgResult>{} << "" << false << "深圳宏达玩具厂";
        QTest::newRow("保存") << "ButtonSave" << QList<MsgResult>{MsgResult::Ok} << "数据保存完毕！ " << false
                            << "东莞奥飞玩具厂";
        QTest::newRow("返回") << "ButtonBack" << QList<MsgResult>{} << "" << true << "";
    }
    void enterOnAFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QString, message);
        QFETCH(bool, closed);
        QFETCH(QString, shownName);
        fill();
        TFrprovider *list = openList();
        QPointer<Tfrprovideredit> e = openEditor(list, false);
        QVERIFY(PartnerFixture::activate(e));
        f->answer(answers);
        // Tab focus reason makes the focus look as if it came from the keyboard, the way Enter
        // would normally reach a button.
        e->findChild<QPushButton *>(button)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        PartnerFixture::flush();
        QCOMPARE(f->msgs.last(), message);
        // No answer is left over, so each question was asked and answered.
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(e.isNull(), closed);
        if (!closed) QCOMPARE(edit(e, "Edit3")->text(), shownName);
    }

    // Esc does what "返回" does; with unsaved changes Esc asks first.
    // "返回" itself closes at once.
    void leavingWithUnsavedChanges_data()
    {
        // An empty box means nothing is changed. An empty value with a box names empties that box.
        QTest::addColumn<QString>("key");       // "Esc" or "返回"
        QTest::addColumn<QString>("box");       // "" : nothing changed
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        const QString ask = Tfrprovideredit::unsavedQuestion();
        // ask is the editor's unsaved-changes question. Every Esc row with a change shows it
        // first.
        QTest::newRow("nothing changed: Esc closes") << "Esc" << "" << "" << QList<MsgResult>{} << QStringList{}
                                                     << true << false;
        QTest::newRow("Esc, not saved") << "Esc" << "Edit1" << "0000-1" << QList<MsgResult>{MsgResult::No}
                                        << QStringList{ask} << true << false;
        // Yes saves, and the save itself asks the own-name question. That is why two answers are
        // queued and three messages expected.
        QTest::newRow("Esc, saved")
            << "Esc" << "Edit1" << "0000-1" << QList<MsgResult>{MsgResult::Yes, MsgResult::Ok}
            << QStringList{ask, "该名称已存在,是否要保存这次修改?", "数据保存完毕！ "} << true << true;
        // Yes with an emptied code box fails the save's first check, so the editor stays open.
        QTest::newRow("Esc, save refused: stays open")
            << "Esc" << "Edit2" << "" << QList<MsgResult>{MsgResult::Yes}
            << QStringList{ask, "厂家号不能为空,请输入厂家号！"} << false << false;
        QTest::newRow("返回 closes without asking") << "返回" << "Edit1" << "0000-1" << QList<MsgResult>{}
                                                   << QStringList{} << true << false;
    }
    void leavingWithUnsavedChanges()
    {
        QFETCH(QString, key);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        fill();
        TFrprovider *list = openList();
        QPointer<Tfrprovideredit> e = openEditor(list, false);
        QVERIFY(PartnerFixture::activate(e));
        // Only ticking 修改 does not count as an unsaved change.
        e->modifyCheck()->click();
        QVERIFY(!e->hasUnsavedChanges());
        if (!box.isEmpty()) {
            QLineEdit *b = edit(e, qPrintable(box));
            b->setFocus();
            // Selecting all first makes the typed value replace the box's text rather than add to
            // it.
            b->selectAll();
            if (value.isEmpty()) QTest::keyClick(b, Qt::Key_Backspace);
            else QTest::keyClicks(b, value);
            QVERIFY(e->hasUnsavedChanges());
        }
        f->answer(answers);
        if (key == QLatin1String("Esc")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else e->backButton()->click();
        PartnerFixture::flush();
        QCOMPARE(f->msgs.texts(), messages);
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(e.isNull(), closed);
        // The phone 0000-1 is found only when the change was saved.
        QCOMPARE(f->count("select count(*) from provider where tel='0000-1'"), saved ? 1 : 0);
        // Every closing path enables the list again.
        if (closed) QVERIFY(list->isEnabled());
    }

    // After a save or a delete the list shows what its search finds, and the
    // count says so.
    void listFollowsItsSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("change");   // "add", "rename" or "delete"
        QTest::addColumn<QStringList>("ids");
        // Each row searches 厂名 for the given text, then adds, renames or deletes. The list must
        // read again with the same search.
        QTest::newRow("a new supplier outside the search") << "奥飞" << "add" << QStringList{"000001"};
        // 潮州新星玩具厂 contains 玩具厂, so the new code 000004 joins the results. 潮州新星公司 does not contain
        // 奥飞, so it stays out.
        QTest::newRow("a new supplier inside the search")
            << "玩具厂" << "add" << QStringList{"000001", "000002", "000003", "000004"};
        // Renaming internal 000002, code 000001, to 东莞奥飞实业 drops it from the 玩具厂 results.
        QTest::newRow("renamed out of the search") << "玩具厂" << "rename" << QStringList{"000002", "000003"};
        QTest::newRow("deleted") << "玩具厂" << "delete" << QStringList{"000002", "000003"};
    }
    void listFollowsItsSearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, change);
        QFETCH(QStringList, ids);
        fill();
        TFrprovider *list = openList();
        list->chooser()->setCurrentIndex(list->chooser()->findText("厂名"));
        list->searchBox()->setText(search);
        list->findClick();
        if (change == QLatin1String("delete")) {
            moveTo(list, "000002");   // code 000001
            f->msgs.answerPrompt("123");
            f->answer({MsgResult::Ok});
            list->action("ToolButtonDelete")->trigger();
        } else {
            if (change == QLatin1String("rename")) moveTo(list, "000002");
            Tfrprovideredit *e = openEditor(list, change == QLatin1String("add"));
            if (change == QLatin1String("rename")) {
                // A shown supplier is locked, so the rename first turns modify on before typing.
                e->setModify(true);
                edit(e, "Edit3")->setText("东莞奥飞实业");
            } else {
                edit(e, "Edit3")->setText(search == QLatin1String("奥飞") ? "潮州新星公司" : "潮州新星玩具厂");
            }
            e->saveButton()->click();
            QCOMPARE(f->msgs.last(), QStringLiteral("数据保存完毕！ "));
            e->backButton()->click();
            PartnerFixture::flush();
        }
        QCOMPARE(list->searchBox()->text(), search);
        QCOMPARE(PartnerFixture::values(list->dataset(), "id"), ids);
        QCOMPARE(list->countText(), QStringLiteral("记录数:%1").arg(ids.size()));
        // The list's SQL still holds the name search after the change.
        QVERIFY(list->dataset()->sqlText().contains(QLatin1String("name like")));
    }

    // A cell too narrow for its text shows the whole text as its tooltip;
    // elsewhere the grid's hint shows.
    void gridTooltips_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tooltip");
        const QString hint = QStringLiteral("要模糊查找,先点击查找列");
        // At 40 pixels the name is cut, so its tooltip gives the whole name. At 300 pixels it
        // fits, and the grid's hint shows instead. The empty cell always shows the hint.
        QTest::newRow("cut name") << 1 << 40 << "东莞奥飞玩具厂";
        QTest::newRow("whole name") << 1 << 300 << hint;
        QTest::newRow("empty cell") << 3 << 20 << hint;
    }
    void gridTooltips()
    {
        QFETCH(int, column);
        QFETCH(int, width);
        QFETCH(QString, tooltip);
        fill();
        TFrprovider *list = openList();
        QVERIFY(PartnerFixture::activate(list));
        DatasetGrid *g = list->grid();
        g->setColumnWidth(column, width);
        const QModelIndex cell = g->model()->index(0, column);
        // The model's ToolTipRole holds the name for column 1 and nothing for column 3, whatever
        // the width. The view picks the name or the hint.
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), column == 1 ? QStringLiteral("东莞奥飞玩具厂") : QString());
        const QPoint at = g->visualRect(cell).center();
        // Sends the help event a hovering mouse would send, at the cell's centre, in viewport and
        // global coordinates.
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tooltip);
        // Hides the tooltip so the next row starts with none visible.
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestSuppliers)
#include "test_suppliers.moc"
