// The sample categories and packaging styles: the codes new rows get, the
// checks and messages of the category editor (a number that cannot name a
// picture folder, numbers and names another category holds), deleting a
// category with its sub-categories in one transaction, deleting a style at
// once, the packaging editor's add-then-change, the two lists as pickers of
// the sample editor (the session values it works with are back afterwards),
// and the main menu entries.
#include "partners/partnerfixture.h"

#include "catalogue/catalogue.h"
#include "catalogue/kcspdetail.h"
#include "catalogue/mark.h"
#include "catalogue/package.h"
#include "catalogue/ptype.h"
#include "data/errors.h"
#include "shell/functions.h"
#include "support/enginefaults.h"

#include <QCheckBox>
#include <QComboBox>

using namespace sl;
using namespace sl::test;

// Each slot drives the category list TFrptype, the packaging list TFrpackage and their editors
// through their widgets, then checks the tables through f and the session values editflag,
// addflag, editintno and callmode that the windows share.
class TestCatalogueLists : public PartnerTest {
    Q_OBJECT

    // Three categories (the third has no English name and a one-character
    // number), sub-categories of the first two, a sample filed under the
    // first, and two packaging styles.
    void fill()
    {
        f->exec("insert into ptype (intno, id, name, name1) values ('0000000001', '01', '电动玩具', 'ELECTRIC')");
        f->exec("insert into ptype (intno, id, name, name1) values ('0000000002', '02', '毛绒玩具', 'PLUSH')");
        // The one-character number lets a padded "5 " be caught as taken once trimmed, and the
        // blank English name sits beside the blank one that the row "blank English names do not
        // clash" saves.
        f->exec("insert into ptype (intno, id, name, name1) values ('0000000003', '5', '积木', '')");
        f->exec("insert into subtype (intno1, intno, id, name) values ('0000000001', '0000000001', '0101', '遥控车')");
        f->exec("insert into subtype (intno1, intno, id, name) values ('0000000002', '0000000001', '0102', '电动狗')");
        f->exec("insert into subtype (intno1, intno, id, name) values ('0000000003', '0000000002', '0201', '熊')");
        // The sample names its category by number and by Chinese name; the delete test checks that
        // this name survives the category's deletion.
        f->exec("insert into product (intno, gsbh, splbh, splb) values ('0000000001', 'SL-000001', '01', '电动玩具')");
        f->exec("insert into package (intno, id, name, name1) values ('0000000001', 'P1', '彩盒', 'COLOR BOX')");
        // The second style has an empty number; the packaging picker row expects its names, not a
        // number.
        f->exec("insert into package (intno, id, name, name1) values ('0000000002', '', '吸塑', 'BLISTER')");
    }
    static QStringList texts(const QList<Shown> &shown)
    {
        QStringList out;
        for (const Shown &s : shown) out << s.text;
        return out;
    }

private slots:
    // --- codes ---

    void newRowCodes_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("code");
        QTest::newRow("first category") << "ptype" << false << "0000000001";
        // A new code follows the highest one in the table: after fill's three categories the next
        // is 0000000004, and after its two styles 0000000003.
        QTest::newRow("next category") << "ptype" << true << "0000000004";
        QTest::newRow("first packaging style") << "package" << false << "0000000001";
        QTest::newRow("next packaging style") << "package" << true << "0000000003";
    }
    void newRowCodes()
    {
        QFETCH(QString, list);
        QFETCH(bool, filled);
        QFETCH(QString, code);
        // The rows go in before the list opens, so the list loads them and the editor counts from
        // them.
        if (filled) fill();
        EditorWindowBase *e = nullptr;
        if (list == "ptype") {
            // The second argument true opens the editor for a new row; the category editor also
            // needs a number in Edit2, while a style is saved with a name alone.
            e = PartnerFixture::openEditor<Tfrptypeedit>(openCategoryList(nullptr), true);
            QVERIFY(e);
            PartnerFixture::setText(e, "Edit2", "09");
        } else {
            e = PartnerFixture::openEditor<Tfrpackedit>(openPackageList(nullptr), true);
            QVERIFY(e);
        }
        PartnerFixture::setText(e, "Edit3", "新的");
        e->saveButton()->click();
        // No message may appear: a valid new row is saved without any question.
        QCOMPARE(f->msgs.texts(), QStringList());
        QCOMPARE(f->column(QStringLiteral("select intno from %1 where name='新的'").arg(list)), QStringList{code});
        // After the save the session points at the new row with editflag "F", so a further save
        // changes that row instead of adding another.
        QCOMPARE(session().editintno, code);
        QCOMPARE(session().editflag, QStringLiteral("F"));
    }

    // --- category editor ---

    void categorySave_data()
    {
        QTest::addColumn<QString>("intno"); // empty: a new category
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("name1");
        // The answers are queued message-box replies, used in the order the boxes appear.
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        const QList<MsgResult> none;
        QTest::newRow("new category") << "" << "09" << "球类" << "BALLS" << none << QStringList() << true;
        // For a new category a clash is refused outright with one message; for a changed one the
        // same clash asks, and OK saves.
        QTest::newRow("new: number taken") << "" << "01" << "球类" << "BALLS" << none
                                           << QStringList{"该编号已存在,请重新录入！ "} << false;
        // "5 " is trimmed to "5", the third category's number, so it counts as taken.
        QTest::newRow("new: number taken once trimmed") << "" << "5 " << "球类" << "BALLS" << none
                                                        << QStringList{"该编号已存在,请重新录入！ "} << false;
        QTest::newRow("new: Chinese name taken") << "" << "09" << "毛绒玩具" << "BALLS" << none
                                                 << QStringList{"该类别中文名称已存在,请重新录入！ "} << false;
        QTest::newRow("new: English name taken") << "" << "09" << "球类" << "ELECTRIC" << none
                                                 << QStringList{"该类别英文名称已存在,请重新录入！ "} << false;
        QTest::newRow("new: blank English names do not clash") << "" << "09" << "球类" << "" << none
                                                               << QStringList() << true;
        // Each character that would make the number unusable as a folder name is refused with a
        // message naming that character.
        QTest::newRow("new: number with ..") << "" << ".." << "球类" << "BALLS" << none
                                             << QStringList{"类别编号中不能含有“..”，类别编号也用作图片文件夹名。"} << false;
        QTest::newRow("new: number with /") << "" << "/1" << "球类" << "BALLS" << none
                                            << QStringList{"类别编号中不能含有“/”，类别编号也用作图片文件夹名。"} << false;
        QTest::newRow("new: number with \\") << "" << "1\\" << "球类" << "BALLS" << none
                                             << QStringList{"类别编号中不能含有“\\”，类别编号也用作图片文件夹名。"} << false;
        QTest::newRow("new: number with :") << "" << "C:" << "球类" << "BALLS" << none
                                            << QStringList{"类别编号中不能含有“:”，类别编号也用作图片文件夹名。"} << false;
        QTest::newRow("new: number with a control character")
            << "" << QString("1") + QChar(0x1b) << "球类" << "BALLS" << none
            << QStringList{"类别编号中不能含有控制字符（如换行、制表符），类别编号也用作图片文件夹名。"} << false;
        // The unchanged values match the category's own row, and its own row does not count as a
        // clash, so nothing is asked.
        QTest::newRow("changed without changes asks nothing")
            << "0000000001" << "01" << "电动玩具" << "ELECTRIC" << none << QStringList() << true;
        QTest::newRow("changed: another's number, OK")
            << "0000000001" << "02" << "电动玩具" << "ELECTRIC" << QList<MsgResult>{MsgResult::Ok}
            << QStringList{"该编号已存在,是否要保存这次修改?"} << true;
        QTest::newRow("changed: another's number, Cancel")
            << "0000000001" << "02" << "电动玩具" << "ELECTRIC" << QList<MsgResult>{MsgResult::Cancel}
            << QStringList{"该编号已存在,是否要保存这次修改?"} << false;
        // Each name clash asks on its own, the Chinese name first, and both need OK before the
        // change is saved.
        QTest::newRow("changed: both names of another, OK twice")
            << "0000000001" << "01" << "毛绒玩具" << "PLUSH" << QList<MsgResult>{MsgResult::Ok, MsgResult::Ok}
            << QStringList{"该类别中文名称已存在,是否要保存这次修改?", "该类别英文名称已存在,是否要保存这次修改?"}
            << true;
        // A Cancel at the first question ends the save, so the second question never comes and one
        // queued answer is enough.
        QTest::newRow("changed: both names of another, Cancel at the first")
            << "0000000001" << "01" << "毛绒玩具" << "PLUSH" << QList<MsgResult>{MsgResult::Cancel}
            << QStringList{"该类别中文名称已存在,是否要保存这次修改?"} << false;
    }
    void categorySave()
    {
        QFETCH(QString, intno);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, name1);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        fill();
        TFrptype *list = openCategoryList(nullptr);
        const bool adding = intno.isEmpty();
        // Locating moves the dataset cursor to the category the editor will then change.
        if (!adding) QVERIFY(list->dataset()->locate(QStringLiteral("intno"), intno));
        auto *e = PartnerFixture::openEditor<Tfrptypeedit>(list, adding);
        QVERIFY(e);
        PartnerFixture::setText(e, "Edit2", id);
        PartnerFixture::setText(e, "Edit3", name);
        PartnerFixture::setText(e, "Edit4", name1);
        // The replies must be queued before the click, because the questions are answered while
        // the save runs.
        f->answer(answers);
        e->saveButton()->click();
        QCOMPARE(f->msgs.texts(), messages);
        // Every queued reply was used, so no question expected by the row was skipped.
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        const int rows = f->count("select count(*) from ptype where id=:p1 and name=:p2 and name1=:p3",
                                  {{"p1", id}, {"p2", name}, {"p3", name1}});
        QCOMPARE(rows, saved ? 1 : 0);
        // A refused change leaves the first category's original number and names in place.
        if (!adding && !saved)
            QCOMPARE(f->count("select count(*) from ptype where id='01' and name='电动玩具' and name1='ELECTRIC'"), 1);
        // Only a new category that is saved grows the table from fill's three rows to four; a
        // change is made in place.
        QCOMPARE(f->count("select count(*) from ptype"), adding && saved ? 4 : 3);
        // A refused save keeps the editor's state: a new category stays new.
        QCOMPARE(session().editflag, QString(saved ? "F" : (adding ? "T" : "F")));
    }

    // A further "保存" changes the category just added; "上移" and "下移"
    // show the neighbours to change them.
    void categorySavedTwiceAndMoves()
    {
        fill();
        auto *e = PartnerFixture::openEditor<Tfrptypeedit>(openCategoryList(nullptr), true);
        QVERIFY(e);
        PartnerFixture::setText(e, "Edit2", "09");
        PartnerFixture::setText(e, "Edit3", "球类");
        e->saveButton()->click();
        PartnerFixture::setText(e, "Edit4", "BALLS");
        // The second save updates the row the first one added, so the table keeps four rows.
        e->saveButton()->click();
        QCOMPARE(f->column("select name1 from ptype where id='09'"), QStringList{"BALLS"});
        QCOMPARE(f->count("select count(*) from ptype"), 4);
        // The neighbour before the new category is the third one, and editintno follows it, so the
        // next save goes to that row.
        e->priorButton()->click();
        QCOMPARE(PartnerFixture::text(e, "Edit3"), QStringLiteral("积木"));
        QCOMPARE(session().editintno, QStringLiteral("0000000003"));
        PartnerFixture::setText(e, "Edit4", "BLOCKS");
        e->saveButton()->click();
        QCOMPARE(f->column("select name1 from ptype where intno='0000000003'"), QStringList{"BLOCKS"});
        // "添加" empties the boxes for a new category.
        e->newButton()->click();
        QCOMPARE(PartnerFixture::text(e, "Edit2"), QString());
        QCOMPARE(session().editflag, QStringLiteral("T"));
    }

    // --- deleting ---

    void categoryDelete_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("subtypes");
        // Deleting the first category takes its two sub-categories with it, leaving only the
        // sub-category of the second.
        QTest::newRow("OK: the category and its sub-categories")
            << MsgResult::Ok << QStringList{"0000000002", "0000000003"} << QStringList{"0000000003"};
        QTest::newRow("Cancel: nothing")
            << MsgResult::Cancel << QStringList{"0000000001", "0000000002", "0000000003"}
            << QStringList{"0000000001", "0000000002", "0000000003"};
    }
    void categoryDelete()
    {
        QFETCH(MsgResult, answer);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, subtypes);
        fill();
        TFrptype *list = openCategoryList(nullptr);
        // The cursor sits on the first category, the one whose deletion is confirmed or refused.
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), QStringLiteral("0000000001")));
        f->answer({answer});
        list->action("ToolButtonDelete")->trigger();
        // One confirmation is asked, with the same text and title whichever reply is given.
        QCOMPARE(f->msgs.texts(), QStringList{"确实要删除记录吗?"});
        QCOMPARE(f->msgs.shown().first().title, QStringLiteral("提示！"));
        QCOMPARE(f->column("select intno from ptype order by intno"), categories);
        QCOMPARE(f->column("select intno1 from subtype order by intno1"), subtypes);
        // The list's dataset matches the table afterwards, so the deleted row no longer shows.
        QCOMPARE(PartnerFixture::values(list->dataset(), "intno"), categories);
        // Samples keep their category.
        QCOMPARE(f->column("select splb from product"), QStringList{"电动玩具"});
    }

    // The category row cannot be deleted: its sub-categories stay too.
    void failedCategoryDeleteDeletesNothing()
    {
        fill();
        // Deletes from ptype are made to fail with the given reason, so the category row cannot go
        // after its sub-categories are deleted.
        refuseWrites(*frdm->ADOCon, QStringLiteral("ptype"), QStringLiteral("DELETE"), QStringLiteral("locked"));
        TFrptype *list = openCategoryList(nullptr);
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), QStringLiteral("0000000001")));
        f->answer({MsgResult::Ok});
        // The database error leaves deleteClick, and the first category's two sub-categories are
        // still there, so their deletion was undone with it.
        QVERIFY_THROWS_EXCEPTION(DbError, list->deleteClick());
        QCOMPARE(f->count("select count(*) from subtype where intno='0000000001'"), 2);
        QCOMPARE(f->count("select count(*) from ptype"), 3);
        // The list still shows the three categories; a failed delete drops no row from view.
        QCOMPARE(list->dataset()->recordCount(), 3);
    }

    void packageDeleteAsksNothing()
    {
        fill();
        TFrpackage *list = openPackageList(nullptr);
        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), QStringLiteral("0000000001")));
        // A style is deleted on the spot, with no confirmation.
        list->action("ToolButtonDelete")->trigger();
        QCOMPARE(f->msgs.texts(), QStringList());
        QCOMPARE(f->column("select name from package"), QStringList{"吸塑"});
        // The record counter under the list follows the deletion, from two styles to one.
        QCOMPARE(list->countText(), QStringLiteral("记录数:1"));
    }

    void emptyListsDeleteNothing()
    {
        TFrpackage *packages = openPackageList(nullptr);
        // With no styles, delete does nothing and shows nothing.
        packages->action("ToolButtonDelete")->trigger();
        packages->close();
        TFrptype *categories = openCategoryList(nullptr);
        f->answer({MsgResult::Ok});
        // The category list asks its confirmation even when empty; the queued OK is used up, and
        // there is no row to delete.
        categories->action("ToolButtonDelete")->trigger();
        QCOMPARE(f->msgs.unusedAnswers(), 0);
        QCOMPARE(f->msgs.texts(), QStringList{"确实要删除记录吗?"});
    }

    // --- packaging editor ---

    // "添加" then "保存" twice: one style added, then changed; "修改" keeps
    // the hidden number.
    void packageSavedTwiceAfterAdd()
    {
        fill();
        TFrpackage *list = openPackageList(nullptr);
        auto *e = PartnerFixture::openEditor<Tfrpackedit>(list, true);
        QVERIFY(e);
        // addflag is "T" while the editor is adding a style.
        QCOMPARE(session().addflag, QStringLiteral("T"));
        PartnerFixture::setText(e, "Edit3", "白盒");
        e->saveButton()->click();
        PartnerFixture::setText(e, "Edit4", "WHITE BOX");
        e->saveButton()->click();
        QCOMPARE(f->column("select name1 from package where name='白盒'"), QStringList{"WHITE BOX"});
        QCOMPARE(f->count("select count(*) from package"), 3);
        // The first save turned addflag to "F", so the second changed the new style: fill's two
        // styles plus one make three.
        QCOMPARE(session().addflag, QStringLiteral("F"));
        e->close();
        // Flushing lets the close finish before the editor is opened again on another row.
        PartnerFixture::flush();

        QVERIFY(list->dataset()->locate(QStringLiteral("intno"), QStringLiteral("0000000001")));
        // false opens the editor on the located row, to change it rather than add one.
        e = PartnerFixture::openEditor<Tfrpackedit>(list, false);
        QCOMPARE(PartnerFixture::text(e, "Edit3"), QStringLiteral("彩盒"));
        PartnerFixture::setText(e, "Edit4", "GIFT BOX");
        e->saveButton()->click();
        // The style keeps its number P1, though the editor's boxes changed only the English name.
        QCOMPARE(f->column("select id || '/' || name1 from package where intno='0000000001'"),
                 QStringList{"P1/GIFT BOX"});
        // Nothing stops two styles of one name.
        e->newButton()->click();
        PartnerFixture::setText(e, "Edit3", "彩盒");
        e->saveButton()->click();
        QCOMPARE(f->count("select count(*) from package where name='彩盒'"), 2);
        QCOMPARE(f->msgs.texts(), QStringList());
    }

    // --- pickers of the sample editor ---

    void categoryListFromTheMenuPicksNothing()
    {
        fill();
        TFrptype *list = openCategoryList(nullptr);
        // Opened from the menu, with no caller, the list hides its pick button.
        QVERIFY(!list->action("ToolButtonPick")->isVisible());
        // A double-click on a row then only shows the not-picking message, and the list stays
        // open.
        emit list->grid()->rowDoubleClicked(0);
        QCOMPARE(f->msgs.texts(), QStringList{TFrptype::notPickingText()});
        QVERIFY(list->isVisible());
    }

    void pickFromTheSampleEditor_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("picked");
        // The category boxes are filled with the second category's number, Chinese and English
        // name; the style boxes with the second style's two names.
        QTest::newRow("category") << "Edit14" << QStringList{"Edit14", "ComboBox2", "CBsplb1"}
                                  << QStringList{"02", "毛绒玩具", "PLUSH"};
        QTest::newRow("packaging") << "CBspbzxh1" << QStringList{"ComboBox1", "CBspbzxh1"}
                                   << QStringList{"吸塑", "BLISTER"};
    }
    void pickFromTheSampleEditor()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, picked);
        fill();
        // An operator, no picture folder and both flags at "T" open the sample editor for a new
        // sample.
        session().opno = QStringLiteral("999");
        f->exec("update config set picpath=''");
        session().editflag = QStringLiteral("T");
        session().addflag = QStringLiteral("T");
        auto *editor = new Tfrkcspdetail;
        editor->show();
        // Messages from opening the editor are cleared, so the look-up check afterwards sees only
        // what the double-click caused.
        f->msgs.clear();
        // The sample's code is kept to check that picking leaves it unchanged.
        const QString intno = session().editintno;
        const bool category = box == "Edit14";

        auto *b = editor->findChild<QWidget *>(box);
        QVERIFY(b);
        // On a drop-down the double-click goes to its text box, the part a user clicks.
        QWidget *target = qobject_cast<QComboBox *>(b) ? static_cast<QComboBox *>(b)->lineEdit() : b;
        // The editor must be the active window, or the box cannot take focus.
        QVERIFY(PartnerFixture::activate(editor));
        target->setFocus();
        QTest::mouseDClick(target, Qt::LeftButton);
        // Opening the list is not leaving the box: its look-up stays quiet
        // (the new sample's category "00" is not in the table).
        QCOMPARE(f->msgs.texts(), QStringList());
        ListWindowBase *list = category ? static_cast<ListWindowBase *>(PartnerFixture::window<TFrptype>())
                                        : PartnerFixture::window<TFrpackage>();
        QVERIFY(list);
        // One list, though a drop-down's double-click reaches its text box
        // and the drop-down.
        int lists = 0;
        // Only visible list windows are counted, so a list opened and hidden again does not count.
        for (QWidget *t : QApplication::topLevelWidgets())
            lists += t->isVisible() && (qobject_cast<TFrptype *>(t) || qobject_cast<TFrpackage *>(t));
        QCOMPARE(lists, 1);
        // callmode tells the list which picker it serves.
        QCOMPARE(session().callmode, category ? callmode::CategoryPick : callmode::PackagePick);
        QVERIFY(list->action("ToolButtonPick")->isVisible());
        // The sample editor is disabled while the picker is open.
        QVERIFY(!editor->isEnabled());

        // A row added in the picker's own editor, which moves the session
        // values the sample editor is working with.
        list->action("ToolButtonAdd")->trigger();
        EditorWindowBase *rowEditor = category ? static_cast<EditorWindowBase *>(PartnerFixture::window<Tfrptypeedit>())
                                               : PartnerFixture::window<Tfrpackedit>();
        QVERIFY(rowEditor);
        // Only the category editor takes a number, here one not yet in use.
        if (category) PartnerFixture::setText(rowEditor, "Edit2", "77");
        PartnerFixture::setText(rowEditor, "Edit3", "新加");
        rowEditor->saveButton()->click();
        QCOMPARE(session().editflag, QStringLiteral("F"));
        rowEditor->close();
        PartnerFixture::flush();

        // The row is found by the Chinese name for a category and by the first name for a style;
        // both are the second row of fill.
        QVERIFY(list->dataset()->locate(QStringLiteral("name"), picked.value(category ? 1 : 0)));
        // Double-clicking the current row picks it, which closes the picker.
        emit list->grid()->rowDoubleClicked(list->dataset()->recNo());
        PartnerFixture::flush();
        QVERIFY(!PartnerFixture::window<TFrptype>() && !PartnerFixture::window<TFrpackage>());
        QStringList shown;
        for (const QString &n : boxes) {
            QWidget *w = editor->findChild<QWidget *>(n);
            // A drop-down is read by its current text, a text box by its text.
            shown << (qobject_cast<QComboBox *>(w) ? static_cast<QComboBox *>(w)->currentText()
                                                    : static_cast<QLineEdit *>(w)->text());
        }
        QCOMPARE(shown, picked);
        // The sample editor goes on as it was: a new sample of a new supplier.
        QCOMPARE(session().callmode, 0);
        QCOMPARE(session().editflag, QStringLiteral("T"));
        QCOMPARE(session().addflag, QStringLiteral("T"));
        QCOMPARE(session().editintno, intno);
        QVERIFY(editor->isEnabled());
        // The row added meanwhile is offered by the drop-down.
        auto *names = editor->findChild<QComboBox *>(category ? "ComboBox2" : "ComboBox1");
        // The drop-down lists the name added while picking, so its items were loaded again.
        QVERIFY(names->findText("新加") >= 0);
    }

    // Only a sample being entered takes a category.
    void lockedSampleTakesNoCategory()
    {
        fill();
        session().opno = QStringLiteral("999");
        f->exec("update config set picpath=''");
        // Opening the sample dataset and setting editflag to "F" show an existing sample, with the
        // modify box unticked.
        frdm->Aqkcsp->open();
        session().editflag = QStringLiteral("F");
        auto *editor = new Tfrkcspdetail;
        editor->show();
        QVERIFY(!editor->modifyCheck()->isChecked());
        f->msgs.clear();
        // A double-click on the category number box only gives the not-picking message, and no
        // category list opens.
        QTest::mouseDClick(editor->findChild<QLineEdit *>("Edit14"), Qt::LeftButton);
        QCOMPARE(f->msgs.texts(), QStringList{TFrptype::notPickingText()});
        QVERIFY(!PartnerFixture::window<TFrptype>());
    }

    // --- main menu ---

    void menuEntries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        QTest::newRow("唛头设置") << "M15" << "Frmark";
        QTest::newRow("样品类别设置") << "M17" << "Frptype";
        QTest::newRow("配置包装形式") << "M18" << "Frpackage";
    }
    void menuEntries()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        // Registering the catalogue functions lets runFunction find these menu codes.
        registerCatalogueFunctions();
        // Operators without the trading right keep them too.
        session().opno = QStringLiteral("101");
        QWidget main;
        main.show();
        // runFunction opens the window for the code, found below by its object name among the
        // visible top-level windows.
        QVERIFY(runFunction(code, &main));
        QWidget *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == window && t->isVisible()) w = t;
        QVERIFY(w);
        // The main window is disabled while the window is open and enabled again once it closes;
        // callmode stays 0, as a menu opening is no pick.
        QVERIFY(!main.isEnabled());
        QCOMPARE(session().callmode, 0);
        w->close();
        PartnerFixture::flush();
        QVERIFY(main.isEnabled());
    }
};

QTEST_MAIN(TestCatalogueLists)
#include "test_catalogue_lists.moc"
