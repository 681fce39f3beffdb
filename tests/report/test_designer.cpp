// The report designer window: editing through its actions, keys, mouse and
// panels; undo; saving; closing with unsaved changes.
#include "report/designer.h"
#include "report/designer_canvas.h"
#include "report/designer_pagesetup.h"
#include "report/designer_panels.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "report/templatefile.h"

#include "data/columncaptions.h"

#include "scriptedmessages.h"
#include "testfolder.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>
#include <memory>

using namespace rpt;
using sl::MsgButtons;
using sl::MsgResult;
using sl::test::ScriptedMessages;
using sl::test::TestFolder;

// Data rows in QTest hold values as QVariant, so the band type used by addBand_data and the answer
// lists used by closeWithUnsavedChanges_data must be declared as metatypes.
Q_DECLARE_METATYPE(rpt::BandType)
Q_DECLARE_METATYPE(QList<sl::MsgResult>)

namespace {

// Band indexes of the supplier list below.
constexpr int kHeader = 0, kColumns = 1, kData = 2, kFooter = 3;

// Builds one table cell of the supplier list. Caption cells are 8 mm high, centred, bold and grey,
// which matches the 8 mm column header band. Data cells are 7 mm high and left-aligned, which
// matches the 7 mm data band. Both kinds get a frame on all four sides.
ReportObject cell(double x, double w, const QString &text, bool caption)
{
    // The cell always starts at y 0, so it fills its band from the top down to the band's foot.
    ReportObject o = makeText(QRectF(x, 0, w, caption ? 8 : 7), text,
                              caption ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    o.frame.setAll(true);
    o.font.bold = caption;
    if (caption) o.background = QColor(0xe8, 0xe8, 0xe8);
    return o;
}

// The supplier list as a clerk finds it: title, column captions, one row
// per supplier, page numbers.
Template supplierList()
{
    // The tests take the printable width of this landscape page with 10 mm side margins to be 277
    // mm. The six columns below add up to exactly that.
    Template t;
    t.title = QStringLiteral("厂家资料");
    t.page.orientation = Orientation::Landscape;
    t.page.leftMargin = t.page.rightMargin = 10;
    Band header = makeBand(BandType::PageHeader, 18);
    // The title runs from x 60 to x 217. The date text starts at 217 and ends at 277, the right
    // edge. It sits at y 12 with a height of 5, so its bottom is 17, inside the 18 mm header.
    ReportObject title = makeText(QRectF(60, 2, 157, 10), QStringLiteral("厂家资料"), Qt::AlignCenter);
    title.font.size = 18;
    title.font.bold = true;
    header.objects << title << makeText(QRectF(217, 12, 60, 5), QStringLiteral("打印日期: [DATE]"), Qt::AlignRight | Qt::AlignVCenter);
    Band columns = makeBand(BandType::ColumnHeader, 8);
    Band data = makeBand(BandType::Data, 7, QStringLiteral("RMDBDataSet1"));
    // Each entry gives a caption text, the field it heads and the width in mm. A caption and its
    // data cell share one x span, and actSelectColumn relies on that.
    const struct {
        const char *caption, *field;
        double w;
    } cols[] = {{"编号", "id", 20},  {"名称", "name", 60},  {"电话", "tel", 32},
                {"传真", "fax", 32}, {"联系人", "persondeal", 25}, {"地址", "addr", 108}};
    // x accumulates the widths: 0, 20, 80, 112, 144, 169 and finally 277. So index 2 (电话) spans
    // 80–112, and the mouse tests below depend on that span.
    double x = 0;
    for (const auto &c : cols) {
        columns.objects << cell(x, c.w, QString::fromUtf8(c.caption), true);
        // A data cell's text is the bracketed field expression, for example "[RMDBDataSet1.name]".
        data.objects << cell(x, c.w, QStringLiteral("[RMDBDataSet1.%1]").arg(QLatin1String(c.field)), false);
        x += c.w;
    }
    Band footer = makeBand(BandType::PageFooter, 8);
    // The page-number text spans the full printable width. Several tests click anywhere in the
    // footer and count on hitting it.
    footer.objects << makeText(QRectF(0, 1, 277, 6), QStringLiteral("第 [PAGE] 页  共 [PAGES] 页"), Qt::AlignCenter);
    // This order must stay in step with kHeader, kColumns, kData and kFooter.
    t.bands = {header, columns, data, footer};
    return t;
}

// Encodes a solid-coloured w x h image as PNG bytes in memory. These bytes serve as the company
// row's pic field and as the contents of the picture files the tests write.
QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0x20, 0x60, 0xb0));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// QTest mouse functions take integer widget points, so millimetre positions converted by toWidget
// are rounded here. This rounding is why some drag results are checked within a range.
QPoint px(QPointF p) { return p.toPoint(); }

} // namespace

// A Qt Test fixture: each private slot is one test, and each *_data slot supplies the rows for the
// test of the same name.
class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests and fills the three in-memory datasets that every window reads.
    void initTestCase();
    // Runs before each test and gives it a fresh folder and a fresh message script.
    void init();
    // Runs after each test and tears the fixtures down in a fixed order.
    void cleanup();

    void insertObject_data();
    void insertObject();
    void keyboardMovesAndResizes_data();
    void keyboardMovesAndResizes();
    void deleteUndoRedoRestoreExactTemplate();
    void align_data();
    void align();
    void copyPaste();
    void selectColumnMovesCaptionWithData();
    void dragMovesColumnOnGrid();
    void dragIntoAnotherBand();
    void dragHandleResizes();
    void dragBandEdgeResizesBand();
    void rubberBandAndCtrlClickSelect();
    void dropField_data();
    void dropField();
    void doubleClickFieldGoesToDataBand();
    void fieldListShowsCaptions_data();
    void fieldListShowsCaptions();
    void buttonsAndMenusAreChinese();
    void changeCaptionIsOneUndoStep();
    void propertyPanel_data();
    void propertyPanel();
    void typedFontFamilyAppliesOnlyWhenTyped();
    void addBand_data();
    void addBand();
    void bandPanel();
    void picture_data();
    void picture();
    void imageFromCompanyField();
    void pageSetup_data();
    void pageSetup();
    void pageSetupThroughAction();
    void previewShowsUnsavedTemplate();
    void saveAndReloadEqualsEditedTemplate();
    void saveFailureKeepsChanges();
    void closeWithUnsavedChanges_data();
    void closeWithUnsavedChanges();
    void runDesignerOnFile_data();
    void runDesignerOnFile();
    void screenshots();

private:
    // Replaces any window already held, so a test may open more than one window in turn.
    DesignerWindow &open(const Template &t = supplierList());
    // The file the designer saves to, inside the report subfolder that init creates.
    QString path() const { return m_folder->path() + QStringLiteral("report/provider.rmf"); }

    // The datasets live as long as the fixture. m_sources refers to them by pointer, so every
    // window built from m_sources must be destroyed before they are.
    MemorySource m_lines, m_header, m_company;
    SourceSet m_sources;
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedMessages> m_msg;
    std::unique_ptr<DesignerWindow> m_window;
};

void TestDesigner::initTestCase()
{
    // Twelve fields, and each row below gives twelve values in the same order.
    m_lines.setFields({"intno", "id", "name", "tel", "fax", "persondeal", "addr", "movetel", "tel2", "movetel2", "email", "url"});
    m_lines.addRow({"000001", "A01", QStringLiteral("汕头市澄海区宏达玩具厂"), "0754-85551234", "0754-85551235",
                    QStringLiteral("陈先生"), QStringLiteral("澄海区莲下镇工业区"), "13902771234", "", "",
                    "hongda@example.com", ""});
    m_lines.addRow({"000002", "A02", QStringLiteral("东莞市乐童塑胶制品有限公司"), "0769-22334455", "",
                    QStringLiteral("李小姐"), QStringLiteral("东莞市常平镇"), "", "", "", "", ""});
    m_header.setFields({"intno", "khbh", "khmc"});
    m_header.addRow({"2401000001", "C001", "Toys Import Ltd."});
    // Four fields, with pic holding PNG bytes. doubleClickFieldGoesToDataBand expects this count,
    // and it expects tel1 as the third child.
    m_company.setFields({"name", "addr", "tel1", "pic"});
    m_company.addRow({QStringLiteral("晟澜玩具贸易有限公司"), QStringLiteral("汕头市"), "0754-1234567", pngBytes(40, 20)});
    // These names are what field expressions such as "[RMDBDataSet1.name]" resolve against.
    m_sources = {{"RMDBDataSet1", &m_lines}, {"RMDBDataSet2", &m_header}, {"RMDBDataSet3", &m_company}};
}

void TestDesigner::init()
{
    // Each test gets a new folder. The report subfolder must exist so that saving to path() can
    // create provider.rmf.
    m_folder = std::make_unique<TestFolder>();
    QDir().mkpath(m_folder->path() + "report");
    // A new script per test, so answers queued by one test cannot be consumed by another.
    m_msg = std::make_unique<ScriptedMessages>();
}

void TestDesigner::cleanup()
{
    // The window goes first, while the message script and the folder it may use still exist. After
    // that, every queued answer must have been consumed, or the test fails.
    m_window.reset();
    QCOMPARE(m_msg->unusedAnswers(), 0);
    m_msg.reset();
    m_folder.reset();
}

// Shows the window and waits until it is exposed and active. The keyboard and mouse tests send
// events to the canvas and depend on focus. If the waits time out, the helper only warns and does
// not fail.
DesignerWindow &TestDesigner::open(const Template &t)
{
    m_window = std::make_unique<DesignerWindow>(t, path(), m_sources);
    // At zoom 2 the tests still convert millimetres through toWidget and scale(), so no pixel
    // values are hard-coded.
    m_window->setZoom(2);
    m_window->resize(1400, 900);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) qWarning("designer window not exposed");
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) qWarning("designer window not active");
    return *m_window;
}

// --- objects ----------------------------------------------------------------

void TestDesigner::insertObject_data()
{
    // The action's object name and the ObjectType it should create, stored as int.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("type");
    QTest::newRow("text") << "actInsertText" << int(ObjectType::Text);
    QTest::newRow("barcode") << "actInsertBarcode" << int(ObjectType::Barcode);
    QTest::newRow("line") << "actInsertLine" << int(ObjectType::Line);
    QTest::newRow("rectangle") << "actInsertRect" << int(ObjectType::Rect);
}

// The footer is the target because it starts with exactly one object, so the new one becomes index
// 1.
void TestDesigner::insertObject()
{
    QFETCH(QString, action);
    QFETCH(int, type);
    DesignerWindow &w = open();
    // This snapshot lets the test check, after one undo, that the template is exactly what it was.
    const Template before = w.currentTemplate();
    w.setCurrentBand(kFooter);
    w.action(action)->trigger();

    const Band &footer = w.currentTemplate().bands[kFooter];
    // One object before the insert plus the new one.
    QCOMPARE(footer.objects.size(), 2);
    const ReportObject &o = footer.objects.last();
    QCOMPARE(int(o.type), type);
    // New objects never cover what the band already holds, nor leave the page.
    QVERIFY(!o.geometry.normalized().intersects(footer.objects.first().geometry) || o.geometry.left() == 0);
    QVERIFY(o.geometry.right() <= w.currentTemplate().page.printableSize().width());
    QVERIFY(footer.height >= o.geometry.bottom());
    // The new object becomes the sole selection, and the insert is a single undo step.
    QCOMPARE(w.selection(), Selection({{kFooter, 1}}));
    QVERIFY(w.isModified());
    QCOMPARE(w.undoStack()->count(), 1);
    w.undoStack()->undo();
    QCOMPARE(w.currentTemplate(), before);
}

void TestDesigner::keyboardMovesAndResizes_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("expected");
    // The data band is 7 mm high; the page is 277 mm wide between margins.
    const QRectF r(10, 1, 20, 5);
    QTest::newRow("right") << r << int(Qt::Key_Right) << 0 << QRectF(11, 1, 20, 5);
    QTest::newRow("left") << r << int(Qt::Key_Left) << 0 << QRectF(9, 1, 20, 5);
    QTest::newRow("down") << r << int(Qt::Key_Down) << 0 << QRectF(10, 2, 20, 5);
    QTest::newRow("up") << r << int(Qt::Key_Up) << 0 << QRectF(10, 0, 20, 5);
    QTest::newRow("fine step") << r << int(Qt::Key_Right) << int(Qt::ControlModifier) << QRectF(10.1, 1, 20, 5);
    QTest::newRow("wider") << r << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QRectF(10, 1, 21, 5);
    QTest::newRow("narrower") << r << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QRectF(10, 1, 19, 5);
    QTest::newRow("taller") << r << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QRectF(10, 1, 20, 6);
    QTest::newRow("stops at the left margin") << QRectF(0, 1, 20, 5) << int(Qt::Key_Left) << 0 << QRectF(0, 1, 20, 5);
    QTest::newRow("stops at the band's foot") << QRectF(10, 2, 20, 5) << int(Qt::Key_Down) << 0 << QRectF(10, 2, 20, 5);
    QTest::newRow("stops at the right margin") << QRectF(257, 1, 20, 5) << int(Qt::Key_Right) << 0 << QRectF(257, 1, 20, 5);
    QTest::newRow("never thinner than 1 mm") << QRectF(10, 1, 1, 5) << int(Qt::Key_Left) << int(Qt::ShiftModifier)
                                               << QRectF(10, 1, 1, 5);
}

// The data band is replaced with a single text at the row's start rectangle, so index 0 is the
// moved object.
void TestDesigner::keyboardMovesAndResizes()
{
    QFETCH(QRectF, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRectF, expected);
    Template t = supplierList();
    t.bands[kData].objects = {makeText(start, "[RMDBDataSet1.name]")};
    DesignerWindow &w = open(t);
    w.setSelection({{kData, 0}});
    // The key must reach the canvas, which handles arrow keys for the selection.
    w.canvas()->setFocus();
    QTest::keyClick(w.canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QRectF got = w.currentTemplate().bands[kData].objects[0].geometry;
    // Each coordinate is compared within 1e-9 so that steps such as 10 + 0.1 pass, and the actual
    // rectangle is printed on failure.
    QVERIFY2(qAbs(got.x() - expected.x()) < 1e-9 && qAbs(got.y() - expected.y()) < 1e-9
                 && qAbs(got.width() - expected.width()) < 1e-9 && qAbs(got.height() - expected.height()) < 1e-9,
             qPrintable(QStringLiteral("got %1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    // A move blocked at a limit leaves the geometry unchanged and pushes no undo step. Any real
    // change pushes exactly one.
    QCOMPARE(w.undoStack()->count(), got == start ? 0 : 1);
}

// Deletes the 名称 caption and its data cell, which are index 1 in both bands, in one key press.
// Undo must restore the template and the selection exactly.
void TestDesigner::deleteUndoRedoRestoreExactTemplate()
{
    DesignerWindow &w = open();
    const Template original = w.currentTemplate();
    const Selection both = {{kColumns, 1}, {kData, 1}};
    w.setSelection(both);
    w.canvas()->setFocus();
    QTest::keyClick(w.canvas(), Qt::Key_Delete);
    // Six objects minus one in each band. The 电话 column shifts down to index 1.
    QCOMPARE(w.currentTemplate().bands[kColumns].objects.size(), 5);
    QCOMPARE(w.currentTemplate().bands[kData].objects.size(), 5);
    QCOMPARE(w.currentTemplate().bands[kData].objects[1].text, QStringLiteral("[RMDBDataSet1.tel]"));
    QVERIFY(w.selection().isEmpty());
    const Template deleted = w.currentTemplate();

    w.action("actUndo")->trigger();
    QCOMPARE(w.currentTemplate(), original);
    QCOMPARE(w.selection(), both);
    // Undoing back to the starting point counts as unmodified again.
    QVERIFY(!w.isModified());
    w.action("actRedo")->trigger();
    QCOMPARE(w.currentTemplate(), deleted);
    QVERIFY(w.isModified());

    // Several steps go back in order.
    w.setSelection({{kData, 0}});
    // The redone delete, this move and the insert below make three undo steps. Undoing all three
    // must return to the original.
    w.moveSelection(3, 0);
    w.action("actInsertRect")->trigger();
    QCOMPARE(w.undoStack()->count(), 3);
    for (int i = 0; i < 3; ++i) w.undoStack()->undo();
    QCOMPARE(w.currentTemplate(), original);
}

// The anchor is index 1 but is selected first, so it is the selection order, not the index, that
// picks the reference. Right: anchor right 40 − width 20 gives x 20. Bottom: anchor bottom 5 −
// height 5 gives y 0.
void TestDesigner::align_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QRectF>("expected");
    // Anchor (selected first) at 10,1 30x4; the other at 50,2 20x5.
    QTest::newRow("left") << "actAlignLeft" << QRectF(10, 2, 20, 5);
    QTest::newRow("right") << "actAlignRight" << QRectF(20, 2, 20, 5);
    QTest::newRow("top") << "actAlignTop" << QRectF(50, 1, 20, 5);
    QTest::newRow("bottom") << "actAlignBottom" << QRectF(50, 0, 20, 5);
    QTest::newRow("same width") << "actSameWidth" << QRectF(50, 2, 30, 5);
    QTest::newRow("same height") << "actSameHeight" << QRectF(50, 2, 20, 4);
}

void TestDesigner::align()
{
    QFETCH(QString, action);
    QFETCH(QRectF, expected);
    Template t = supplierList();
    // "b" is stored first and "a" second, so index order and selection order differ on purpose.
    t.bands[kData].objects = {makeText(QRectF(50, 2, 20, 5), "b"), makeText(QRectF(10, 1, 30, 4), "a")};
    DesignerWindow &w = open(t);
    w.setSelection({{kData, 1}});
    // With one object selected there is nothing to align to, so the action is disabled.
    QVERIFY(!w.action(action)->isEnabled());
    w.setSelection({{kData, 1}, {kData, 0}});
    QVERIFY(w.action(action)->isEnabled());
    w.action(action)->trigger();
    QCOMPARE(w.currentTemplate().bands[kData].objects[0].geometry, expected);
    // The anchor itself never moves.
    QCOMPARE(w.currentTemplate().bands[kData].objects[1].geometry, QRectF(10, 1, 30, 4));
}

void TestDesigner::copyPaste()
{
    DesignerWindow &w = open();
    // Copies the header title, the first object in the header band.
    w.setSelection({{kHeader, 0}});
    w.action("actCopy")->trigger();
    w.action("actPaste")->trigger();
    const Band &h = w.currentTemplate().bands[kHeader];
    // The copy is appended after the two existing header objects.
    QCOMPARE(h.objects.size(), 3);
    QCOMPARE(h.objects[2].text, h.objects[0].text);
    // Pasted over the original it moves aside, and is what is selected.
    QCOMPARE(h.objects[2].geometry, h.objects[0].geometry.translated(2, 2));
    QCOMPARE(w.selection(), Selection({{kHeader, 2}}));
    QCOMPARE(w.undoStack()->count(), 1);
}

// --- mouse ------------------------------------------------------------------

void TestDesigner::selectColumnMovesCaptionWithData()
{
    // Selects the 电话 caption, which spans 80–112. Its data cell has the same span, so
    // actSelectColumn adds it.
    DesignerWindow &w = open();
    w.setSelection({{kColumns, 2}});
    w.action("actSelectColumn")->trigger();
    QCOMPARE(w.selection(), Selection({{kColumns, 2}, {kData, 2}}));
    // One text cannot be typed into a caption and its field at once.
    QVERIFY(!w.findChild<QPlainTextEdit *>("propText")->isEnabled());
    w.canvas()->setFocus();
    // One arrow press moves both objects of the column together, from 80 to 81.
    QTest::keyClick(w.canvas(), Qt::Key_Right);
    QCOMPARE(w.currentTemplate().bands[kColumns].objects[2].geometry.x(), 81.0);
    QCOMPARE(w.currentTemplate().bands[kData].objects[2].geometry.x(), 81.0);
    // Objects that only overlap the column stay out of it.
    w.setSelection({{kHeader, 0}});
    w.action("actSelectColumn")->trigger();
    QCOMPARE(w.selection(), Selection({{kHeader, 0}}));
}

void TestDesigner::dragMovesColumnOnGrid()
{
    DesignerWindow &w = open();
    // Grabbing at x 90, inside 电话's 80–112, and moving 10.4 mm gives a left edge of 90.4. The 1 mm
    // grid turns that into 90.
    PageCanvas *c = w.canvas();
    // Drag the "电话" caption 10.4 mm to the right: it lands on the 1 mm grid.
    const QPointF from = c->toWidget(kColumns, QPointF(90, 4));
    const QPointF to = c->toWidget(kColumns, QPointF(100.4, 4));
    QTest::mousePress(c, Qt::LeftButton, {}, px(from));
    // A move halfway there first, so the canvas sees a drag in progress before it reaches the
    // target.
    QTest::mouseMove(c, px((from + to) / 2));
    QTest::mouseMove(c, px(to));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(to));
    QCOMPARE(w.currentTemplate().bands[kColumns].objects[2].geometry, QRectF(90, 0, 32, 8));
    QCOMPARE(w.selection(), Selection({{kColumns, 2}}));
    // The whole drag is one undo step.
    QCOMPARE(w.undoStack()->count(), 1);

    // Without the grid it follows the mouse to a tenth of a millimetre.
    w.action("actGrid")->trigger();
    QVERIFY(!w.snapToGrid());
    const QPointF from2 = c->toWidget(kColumns, QPointF(100, 4));
    const QPointF to2 = c->toWidget(kColumns, QPointF(95.4, 4));
    QTest::mousePress(c, Qt::LeftButton, {}, px(from2));
    QTest::mouseMove(c, px(to2));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(to2));
    const double x = w.currentTemplate().bands[kColumns].objects[2].geometry.x();
    // 90 − 4.6 = 85.4. Rounding to pixels at zoom 2 can shift this a little, so a range is
    // checked. Excluding exactly 85 shows the position was not snapped.
    QVERIFY2(x > 84.9 && x < 85.9 && x != 85, qPrintable(QString::number(x)));

    // A click without moving changes nothing.
    QTest::mouseClick(c, Qt::LeftButton, {}, px(c->toWidget(kColumns, QPointF(5, 4))));
    // Still two steps: the click only changed the selection, to the 编号 caption under x 5.
    QCOMPARE(w.undoStack()->count(), 2);
    QCOMPARE(w.selection(), Selection({{kColumns, 0}}));
}

void TestDesigner::dragIntoAnotherBand()
{
    // The date text spans x 217–277 and y 12–17. It is grabbed 2 mm below its top and released at
    // y 3 in the footer, so its new top is 1 and x stays 217.
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    // The date text of the page header goes down into the page footer.
    const QPointF from = c->toWidget(kHeader, QPointF(240, 14));
    const QPointF to = c->toWidget(kFooter, QPointF(240, 3));
    QTest::mousePress(c, Qt::LeftButton, {}, px(from));
    QTest::mouseMove(c, px(to));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(to));
    const Template &t = w.currentTemplate();
    // The object moves out of the header and is appended to the footer.
    QCOMPARE(t.bands[kHeader].objects.size(), 1);
    QCOMPARE(t.bands[kFooter].objects.size(), 2);
    QCOMPARE(t.bands[kFooter].objects[1].text, QStringLiteral("打印日期: [DATE]"));
    QCOMPARE(t.bands[kFooter].objects[1].geometry, QRectF(217, 1, 60, 5));
    QCOMPARE(w.selection(), Selection({{kFooter, 1}}));
    w.undoStack()->undo();
    // Leaving one band and entering another is a single undo step.
    QCOMPARE(w.currentTemplate(), supplierList());
}

void TestDesigner::dragHandleResizes()
{
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    w.setSelection({{kHeader, 0}}); // title at 60,2 157x10
    // The right-middle handle, dragged 20 mm further right.
    const QPointF handle = c->toWidget(kHeader, QPointF(217, 7));
    // 237.2 gives a width of 177.2, which snaps to 177. The 2 mm vertical drift is ignored by a
    // side handle.
    const QPointF to = c->toWidget(kHeader, QPointF(237.2, 9));
    QTest::mousePress(c, Qt::LeftButton, {}, px(handle));
    QTest::mouseMove(c, px(to));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(to));
    QCOMPARE(w.currentTemplate().bands[kHeader].objects[0].geometry, QRectF(60, 2, 177, 10));
    // The top-left handle dragged past the opposite corner stops 1 mm short.
    const QPointF corner = c->toWidget(kHeader, QPointF(60, 2));
    // The drag pulls the top edge to 16, below the bottom at 12. It stops at 11, leaving a height
    // of 1. The x drift of 0.2 snaps back to 60.
    const QPointF past = c->toWidget(kHeader, QPointF(60.2, 16));
    QTest::mousePress(c, Qt::LeftButton, {}, px(corner));
    QTest::mouseMove(c, px(past));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(past));
    QCOMPARE(w.currentTemplate().bands[kHeader].objects[0].geometry, QRectF(60, 11, 177, 1));
    QCOMPARE(w.undoStack()->count(), 2);
}

void TestDesigner::dragBandEdgeResizesBand()
{
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    // The band's lower edge in widget pixels, 30 px in from its left. scale() converts millimetres
    // to pixels for the drag distance.
    const QPointF edge = c->bandBodyRect(kData).bottomLeft() + QPointF(30, 0);
    const QPointF down = edge + QPointF(0, 3.2 * c->scale());
    // Taken before the drag, to show that the footer moves down afterwards.
    const double footerTop = c->bandBodyRect(kFooter).top();
    QTest::mousePress(c, Qt::LeftButton, {}, px(edge));
    QTest::mouseMove(c, px(down));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(down));
    // 7 + 3.2 = 10.2, which snaps to 10 on the grid.
    QCOMPARE(w.currentTemplate().bands[kData].height, 10.0);
    QCOMPARE(w.currentBand(), kData);
    // The bands below move down with it.
    QVERIFY(c->bandBodyRect(kFooter).top() > footerTop + 2.9 * c->scale());
    // It never gets lower than 2 mm.
    const QPointF edge2 = c->bandBodyRect(kData).bottomLeft() + QPointF(30, 0);
    // 20 px above the band's top, far past zero height, so the minimum takes over.
    const QPointF up = c->bandBodyRect(kData).topLeft() + QPointF(30, -20);
    QTest::mousePress(c, Qt::LeftButton, {}, px(edge2));
    QTest::mouseMove(c, px(up));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(up));
    QCOMPARE(w.currentTemplate().bands[kData].height, 2.0);
    // One undo step for each edge drag.
    QCOMPARE(w.undoStack()->count(), 2);
}

void TestDesigner::rubberBandAndCtrlClickSelect()
{
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    // From the column header's empty right end... there is none: start in
    // the margin left of the page's printable area.
    const QPointF from = c->bandBodyRect(kColumns).topLeft() + QPointF(-5, 2);
    // The rectangle runs from left of the column band down into the data band at x 85. Objects 0
    // and 1 lie wholly inside it, while 电话 (80–112) is only partly inside and is still selected.
    const QPointF to = c->toWidget(kData, QPointF(85, 3));
    QTest::mousePress(c, Qt::LeftButton, {}, px(from));
    QTest::mouseMove(c, px(to));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(to));
    Selection sel = w.selection();
    // Sorted first, so the comparison does not depend on the order the canvas collects hits in.
    std::sort(sel.begin(), sel.end());
    QCOMPARE(sel, Selection({{kColumns, 0}, {kColumns, 1}, {kColumns, 2}, {kData, 0}, {kData, 1}, {kData, 2}}));
    // Selecting is not an edit and pushes no undo step.
    QCOMPARE(w.undoStack()->count(), 0);

    // Ctrl-click adds and removes one object.
    QTest::mouseClick(c, Qt::LeftButton, {}, px(c->toWidget(kFooter, QPointF(100, 3))));
    QCOMPARE(w.selection(), Selection({{kFooter, 0}}));
    QTest::mouseClick(c, Qt::LeftButton, Qt::ControlModifier, px(c->toWidget(kData, QPointF(30, 3))));
    QCOMPARE(w.selection(), Selection({{kFooter, 0}, {kData, 1}}));
    QTest::mouseClick(c, Qt::LeftButton, Qt::ControlModifier, px(c->toWidget(kFooter, QPointF(100, 3))));
    QCOMPARE(w.selection(), Selection({{kData, 1}}));
    // A click on a band's empty place selects the band.
    QTest::mouseClick(c, Qt::LeftButton, {}, px(c->toWidget(kHeader, QPointF(20, 3))));
    QVERIFY(w.selection().isEmpty());
    QCOMPARE(w.currentBand(), kHeader);
}

// --- fields -----------------------------------------------------------------

void TestDesigner::dropField_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("targetBand");
    QTest::addColumn<QRectF>("geometry");
    // Drops snap to whole millimetres and get a 25 x 6 text. Header row: 5.2, 11.6 rounds to 5,
    // 12, and 12 + 6 fits the 18 mm header. Foot row: a 6 mm text fits the 7 mm band only at y 1.
    // Margin row: 270 + 25 would pass 277, so x becomes 277 − 25 = 252.
    QTest::newRow("into the data band") << kData << QPointF(40.3, 0.4) << "RMDBDataSet1.name" << kData
                                        << QRectF(40, 0, 25, 6);
    QTest::newRow("header field into the page header") << kHeader << QPointF(5.2, 11.6) << "RMDBDataSet2.khmc"
                                                       << kHeader << QRectF(5, 12, 25, 6);
    QTest::newRow("near the band's foot stays inside") << kData << QPointF(10, 6.5) << "RMDBDataSet1.tel" << kData
                                                       << QRectF(10, 1, 25, 6);
    QTest::newRow("near the right margin stays inside") << kFooter << QPointF(270, 1) << "PAGE" << kFooter
                                                        << QRectF(252, 1, 25, 6);
    QTest::newRow("outside the page: refused") << -1 << QPointF() << "RMDBDataSet1.name" << -1 << QRectF();
}

void TestDesigner::dropField()
{
    QFETCH(int, band);
    QFETCH(QPointF, at);
    QFETCH(QString, field);
    QFETCH(int, targetBand);
    QFETCH(QRectF, geometry);
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    // Widget point 3,3 is used for the refused row as a place off the page.
    const QPoint pos = band >= 0 ? px(c->toWidget(band, at)) : QPoint(3, 3);
    // The events below do not take ownership of the mime data, so it stays owned here and outlives
    // them.
    std::unique_ptr<QMimeData> mime(fieldMimeData(field));
    // The mime text is the field in brackets, the same form a text object holds.
    QCOMPARE(mime->text(), '[' + field + ']');
    // Enter, move and drop are sent directly, one after another, which acts out a drag without
    // running a drag loop.
    QDragEnterEvent enter(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &move);
    // Accepting the move event is how the canvas says a drop here is allowed.
    QCOMPARE(move.isAccepted(), targetBand >= 0);
    QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &drop);
    if (targetBand < 0) {
        // A refused drop changes nothing.
        QCOMPARE(w.currentTemplate(), supplierList());
        return;
    }
    const ReportObject &o = w.currentTemplate().bands[targetBand].objects.last();
    QCOMPARE(o.type, ObjectType::Text);
    QCOMPARE(o.text, '[' + field + ']');
    QCOMPARE(o.geometry, geometry);
    QCOMPARE(w.selection().size(), 1);
    QCOMPARE(w.selection().first().band, targetBand);
    QCOMPARE(w.undoStack()->count(), 1);
}

void TestDesigner::doubleClickFieldGoesToDataBand()
{
    DesignerWindow &w = open();
    // The current band is the header, yet the field still goes to the data band.
    w.setCurrentBand(kHeader);
    auto *tree = w.findChild<QTreeWidget *>("fieldList");
    QVERIFY(tree);
    QTreeWidgetItem *company = nullptr;
    // Top-level items start with the dataset name, so the company dataset is found by that prefix.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).startsWith("RMDBDataSet3")) company = tree->topLevelItem(i);
    QVERIFY(company);
    QCOMPARE(company->childCount(), 4);
    company->setExpanded(true);
    // Children follow the dataset's field order: name, addr, tel1, pic.
    QTreeWidgetItem *tel = company->child(2);
    QCOMPARE(tel->text(0), QStringLiteral("tel1"));
    tree->scrollToItem(tel);
    const QRect r = tree->visualItemRect(tel);
    // As the system delivers it: a click, then the double-click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, r.center());
    const Band &data = w.currentTemplate().bands[kData];
    // Six columns plus the new field text.
    QCOMPARE(data.objects.size(), 7);
    QCOMPARE(data.objects.last().text, QStringLiteral("[RMDBDataSet3.tel1]"));
    // The data band is full (277 mm of columns): it starts at the left.
    QCOMPARE(data.objects.last().geometry.topLeft(), QPointF(0, 0));
}

void TestDesigner::fieldListShowsCaptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("supplier's name") << "provider" << "name" << "名称";
    QTest::newRow("company's name") << "company" << "name" << "公司中文名称";
    QTest::newRow("shipment line: carton numbers") << "outdetail" << "djh" << "箱号";
    QTest::newRow("order line: shipped mark") << "plandetail" << "djh" << "发货标记";
    QTest::newRow("upper-case field name") << "bjdetail" << "SPMC" << "品名";
    QTest::newRow("table unknown: as on document lines") << "" << "spmc" << "品名";
    QTest::newRow("field not of that table") << "provider" << "dj" << "单价";
    QTest::newRow("no caption known") << "provider" << "fieldx9" << "";
}

void TestDesigner::fieldListShowsCaptions()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    // The program registers its captions; the engine has none of its own.
    setFieldCaptionLookup(sl::columnCaption);
    // A single-row-free source with two fields, so the field under test is child 1.
    MemorySource source({"intno", field});
    source.setTableName(table);
    // Held in m_window so that cleanup destroys it. It is never shown, because only the tree is
    // read.
    m_window = std::make_unique<DesignerWindow>(supplierList(), path(), SourceSet{{"RMDBDataSet1", &source}});
    setFieldCaptionLookup({});
    auto *tree = m_window->findChild<QTreeWidget *>("fieldList");
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(1);
    QCOMPARE(item->text(0), field);
    QCOMPARE(item->text(1), caption);
    // The expression is the dataset name and the field joined by a dot.
    QCOMPARE(FieldTree::expressionOf(item), "RMDBDataSet1." + field);
}

void TestDesigner::buttonsAndMenusAreChinese()
{
    DesignerWindow &w = open();
    // A caption is selected first, so the object panels show their controls when they are
    // inspected.
    w.setSelection({{kColumns, 1}});
    QStringList latin;
    const QRegularExpression letters("[A-Za-z]");
    auto check = [&](const QString &where, QString text) {
        // Mnemonic markers such as "(&F)" and the '&' signs are removed before looking for Latin
        // letters.
        text.remove(QRegularExpression("\\(&[A-Za-z]\\)")).remove('&');
        if (text.contains(letters)) latin << where + ": " + text;
    };
    for (QAction *a : w.findChildren<QAction *>()) check("action", a->text());
    for (QMenu *m : w.findChildren<QMenu *>()) check("menu", m->title());
    // Every button is listed by object name, so a failure points at the widget.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) check("button " + b->objectName(), b->text());
    QVERIFY2(latin.isEmpty(), qPrintable(latin.join('\n')));
}

// --- panels -----------------------------------------------------------------

void TestDesigner::changeCaptionIsOneUndoStep()
{
    DesignerWindow &w = open();
    PageCanvas *c = w.canvas();
    // Double-click the "名称" caption: the text box takes the focus.
    const QPoint caption = px(c->toWidget(kColumns, QPointF(50, 4)));
    QTest::mouseClick(c, Qt::LeftButton, {}, caption);
    QTest::mouseDClick(c, Qt::LeftButton, {}, caption);
    QTest::mouseRelease(c, Qt::LeftButton, {}, caption);
    auto *text = w.findChild<QPlainTextEdit *>("propText");
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("名称"));
    // Focus moves asynchronously, so QTRY_VERIFY keeps polling until it arrives.
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClicks(text, QStringLiteral("/Name"));
    // Five typed characters are merged into a single undo step.
    QCOMPARE(w.currentTemplate().bands[kColumns].objects[1].text, QStringLiteral("名称/Name"));
    QCOMPARE(w.undoStack()->count(), 1);
    w.undoStack()->undo();
    QCOMPARE(w.currentTemplate(), supplierList());
    // The panel follows the undo and shows the restored text.
    QCOMPARE(text->toPlainText(), QStringLiteral("名称"));

    // Typing into another object is a step of its own.
    w.undoStack()->redo();
    w.setSelection({{kColumns, 2}});
    QCOMPARE(text->toPlainText(), QStringLiteral("电话"));
    // The new text was loaded with the cursor at its start, so "!" lands before 电话.
    QTest::keyClicks(text, QStringLiteral("!"));
    QCOMPARE(w.undoStack()->count(), 2);
    QCOMPARE(w.currentTemplate().bands[kColumns].objects[2].text, QStringLiteral("!电话"));
}

void TestDesigner::propertyPanel_data()
{
    // A control of the panel, what is done to it, and what the saved file
    // then says about the selected text.
    QTest::addColumn<QString>("control");
    // The value's meaning depends on the control. A check box is clicked whatever the value. A
    // spin box takes the number. A combo box takes the list index. A push button is just clicked.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("bold") << "propBold" << QVariant(true) << "bold=\"1\"";
    QTest::newRow("italic") << "propItalic" << QVariant(true) << "italic=\"1\"";
    QTest::newRow("underline") << "propUnderline" << QVariant(true) << "underline=\"1\"";
    QTest::newRow("font size") << "propFontSize" << QVariant(14.5) << "size=\"14.5\"";
    QTest::newRow("align right") << "propHAlign" << QVariant(2) << "align=\"right\"";
    QTest::newRow("align top") << "propVAlign" << QVariant(0) << "valign=\"top\"";
    QTest::newRow("two decimals") << "propFormat" << QVariant(2) << "format=\"0.00\"";
    QTest::newRow("word wrap") << "propWordWrap" << QVariant(true) << "wrap=\"1\"";
    QTest::newRow("can grow") << "propCanGrow" << QVariant(true) << "cangrow=\"1\"";
    // The footer text already has a bottom rule, set in propertyPanel, so ticking top gives "tb".
    QTest::newRow("frame top") << "propFrameTop" << QVariant(true) << "frame=\"tb\"";
    QTest::newRow("frame all") << "propFrameAll" << QVariant() << "frame=\"ltrb\"";
    QTest::newRow("frame width") << "propFrameWidth" << QVariant(0.5) << "frame-width=\"0.5\"";
    QTest::newRow("grey background") << "propBackground" << QVariant(2) << "background=\"#e8e8e8\"";
    QTest::newRow("red text") << "propTextColor" << QVariant(2) << "color=\"#ff0000\"";
    QTest::newRow("width") << "propWidth" << QVariant(33.5) << "w=\"33.5\"";
    QTest::newRow("left") << "propX" << QVariant(12.0) << "x=\"12\"";
}

// Works on the footer's page-number text. Each row changes one control and checks the attribute
// written into the saved XML.
void TestDesigner::propertyPanel()
{
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    Template t = supplierList();
    t.bands[kFooter].objects[0].frame.bottom = true; // a rule under the page numbers
    DesignerWindow &w = open(t);
    w.setSelection({{kFooter, 0}});
    QWidget *widget = w.findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    // The control must be visible, which shows the panel is displaying a text object.
    QVERIFY(widget->isVisible());
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        box->click();
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) {
        spin->setValue(value.toDouble());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // As a pick from the list: one activation.
        combo->setCurrentIndex(value.toInt());
        // Setting the index from code does not emit activated, so the signal is sent by hand as a
        // user pick would send it.
        emit combo->activated(value.toInt());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        button->click();
    }
    // Each panel change is exactly one undo step.
    QCOMPARE(w.undoStack()->count(), 1);
    const QString xml = QString::fromUtf8(writeTemplate(w.currentTemplate()));
    // The page footer is the last band, so this tail of the XML holds only the footer's
    // attributes.
    const QString footer = xml.mid(xml.indexOf("type=\"pagefooter\""));
    QVERIFY2(footer.contains(written), qPrintable(footer));
    // The panel shows what the object now holds.
    w.setSelection({{kHeader, 0}});
    // Selecting another object and coming back makes the panel reload its values from the object.
    w.setSelection({{kFooter, 0}});
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) QCOMPARE(spin->value(), value.toDouble());
    if (auto *combo = qobject_cast<QComboBox *>(widget)) QCOMPARE(combo->currentIndex(), value.toInt());
    if (auto *box = qobject_cast<QCheckBox *>(widget)) QVERIFY(box->isChecked());
    w.undoStack()->undo();
    // Undo goes back to t, bottom rule included.
    QCOMPARE(w.currentTemplate(), t);
}

void TestDesigner::typedFontFamilyAppliesOnlyWhenTyped()
{
    Template t = supplierList();
    t.bands[kFooter].objects[0].font.family = QStringLiteral("黑体");
    DesignerWindow &w = open(t);
    // Two texts with different families are selected together.
    w.setSelection({{kHeader, 0}, {kFooter, 0}});
    auto *family = w.findChild<QComboBox *>("propFontFamily");
    QCOMPARE(family->currentText(), QStringLiteral("宋体"));
    // Passing through the box changes nothing.
    family->lineEdit()->setFocus();
    QTRY_VERIFY(family->lineEdit()->hasFocus());
    w.canvas()->setFocus();
    QTRY_VERIFY(w.canvas()->hasFocus());
    QCOMPARE(w.currentTemplate(), t);
    // A typed family goes to every selected text.
    family->lineEdit()->setFocus();
    family->lineEdit()->selectAll();
    // The whole entry is replaced. Return commits the typed family to both texts as one step.
    QTest::keyClicks(family->lineEdit(), "Arial");
    QTest::keyClick(family->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.currentTemplate().bands[kHeader].objects[0].font.family, QStringLiteral("Arial"));
    QCOMPARE(w.currentTemplate().bands[kFooter].objects[0].font.family, QStringLiteral("Arial"));
    QCOMPARE(w.undoStack()->count(), 1);
}

// --- bands ------------------------------------------------------------------

void TestDesigner::addBand_data()
{
    QTest::addColumn<BandType>("type");
    QTest::addColumn<int>("index");
    // The selection is in the data band, at index 2 of header, columns, data, footer. A group
    // header goes in before the data band. Child, group footer, summary and a second data band go
    // in after it, before the page footer. A report title goes first.
    QTest::newRow("report title first") << BandType::ReportTitle << 0;
    QTest::newRow("group header above the data") << BandType::GroupHeader << 2;
    QTest::newRow("child below the data") << BandType::Child << 3;
    QTest::newRow("group footer below the data") << BandType::GroupFooter << 3;
    QTest::newRow("summary above the page footer") << BandType::Summary << 3;
    QTest::newRow("a second data band after the first") << BandType::Data << 3;
    QTest::newRow("only one page header") << BandType::PageHeader << -1;
}

void TestDesigner::addBand()
{
    QFETCH(BandType, type);
    QFETCH(int, index);
    DesignerWindow &w = open();
    w.setSelection({{kData, 0}});
    // The action's name ends with bandTypeName, for example actAddBand_groupheader.
    w.action("actAddBand_" + bandTypeName(type))->trigger();
    if (index < 0) {
        // A second page header is refused with a message, and the template is left unchanged.
        QCOMPARE(m_msg->last(), QStringLiteral("报表已经有“页眉”栏目了。"));
        QCOMPARE(w.currentTemplate(), supplierList());
        return;
    }
    const Template &t = w.currentTemplate();
    QCOMPARE(t.bands.size(), 5);
    QCOMPARE(t.bands[index].type, type);
    // The new band starts empty, becomes the current band, and clears the object selection.
    QVERIFY(t.bands[index].objects.isEmpty());
    QCOMPARE(w.currentBand(), index);
    QVERIFY(w.selection().isEmpty());
    // The band panel shows the new band.
    auto *typeBox = w.findChild<QComboBox *>("bandType");
    QVERIFY(typeBox->isVisible());
    QCOMPARE(typeBox->currentText(), bandTypeCaption(type));

    w.action("actRemoveBand")->trigger();
    QCOMPARE(w.currentTemplate(), supplierList());
    // Adding and removing are two undo steps, and together they lead back to the original
    // template.
    QCOMPARE(w.undoStack()->count(), 2);
}

void TestDesigner::bandPanel()
{
    DesignerWindow &w = open();
    w.action("actAddBand_groupheader")->trigger();
    // The group header goes in before the data band, at index 2, which moves the data band to 3.
    const int group = 2;
    auto *height = w.findChild<QDoubleSpinBox *>("bandHeight");
    auto *expr = w.findChild<QLineEdit *>("bandExpression");
    auto *dataset = w.findChild<QComboBox *>("bandDataset");
    QVERIFY(height && expr && dataset);
    QVERIFY(expr->isVisible());
    QVERIFY(!dataset->isVisible()); // a group header iterates nothing
    // The spin box applies its value at once. The line edit below applies only on Return.
    height->setValue(12);
    QCOMPARE(w.currentTemplate().bands[group].height, 12.0);
    expr->setText("RMDBDataSet1.persondeal");
    QTest::keyClick(expr, Qt::Key_Return);
    QCOMPARE(w.currentTemplate().bands[group].expression, QStringLiteral("RMDBDataSet1.persondeal"));
    w.findChild<QCheckBox *>("bandNewPage")->click();
    QVERIFY(w.currentTemplate().bands[group].startNewPage);
    // Adding the band plus three panel edits make four steps.
    QCOMPARE(w.undoStack()->count(), 4);

    // The data band names its dataset; the panel edits it.
    w.setCurrentBand(kData + 1);
    QVERIFY(dataset->isVisible());
    QVERIFY(!expr->isVisible());
    dataset->setFocus();
    // Ctrl+A selects the old dataset name so that typing replaces it.
    QTest::keyClick(dataset->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dataset->lineEdit(), "RMDBDataSet2");
    QTest::keyClick(dataset->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.currentTemplate().bands[kData + 1].dataset, QStringLiteral("RMDBDataSet2"));

    // Removing a band through its panel.
    w.setCurrentBand(group);
    w.findChild<QPushButton *>("bandRemove")->click();
    QCOMPARE(w.currentTemplate().bands.size(), 4);
    // With the group header gone, the data band is back at index 2 and keeps the dataset chosen
    // above.
    QCOMPARE(w.currentTemplate().bands[kData].dataset, QStringLiteral("RMDBDataSet2"));
}

// --- pictures ---------------------------------------------------------------

void TestDesigner::picture_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("file");    // empty: the dialog is cancelled
    QTest::addColumn<int>("band");           // where it goes, -1 = nowhere
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<QString>("message");
    // A 200 x 100 picture. Both expected sizes keep its 2:1 shape: 40 x 20 for the logo and 30 x
    // 15 for the picture.
    const QByteArray png = pngBytes(200, 100);
    QTest::newRow("logo at the page header's corner") << "actInsertLogo" << png << kHeader << QRectF(0, 0, 40, 20) << "";
    QTest::newRow("picture into the current band") << "actInsertImage" << png << kFooter << QRectF(0, 0, 30, 15) << "";
    QTest::newRow("cancelled") << "actInsertLogo" << QByteArray() << -1 << QRectF() << "";
    QTest::newRow("not a picture") << "actInsertImage" << QByteArray("no picture here") << -1 << QRectF()
                                   << "不能读取图片文件";
}

void TestDesigner::picture()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, file);
    QFETCH(int, band);
    QFETCH(QRectF, geometry);
    QFETCH(QString, message);
    Template t = supplierList();
    // Emptying the footer makes the inserted picture its only object.
    t.bands[kFooter].objects.clear();
    DesignerWindow &w = open(t);
    w.setCurrentBand(kFooter);
    QString picture;
    if (!file.isEmpty()) {
        picture = m_folder->path() + "logo.png";
        QFile f(picture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // The scripted answer to the file dialog. An empty path stands for cancelling it.
    m_msg->answerFile(picture);
    w.action(action)->trigger();
    if (band < 0) {
        QCOMPARE(w.currentTemplate(), t);
        QCOMPARE(w.undoStack()->count(), 0);
        // Only the message's start is compared, since more text may follow.
        if (!message.isEmpty()) QVERIFY2(m_msg->last().startsWith(message), qPrintable(m_msg->last()));
        return;
    }
    const ReportObject &o = w.currentTemplate().bands[band].objects.last();
    QCOMPARE(o.type, ObjectType::Image);
    // The picture's bytes are stored inside the template as they were read from the file.
    QCOMPARE(o.imageSource, ImageSource::Embedded);
    QCOMPARE(o.imageData, file);
    QVERIFY(o.keepAspect);
    QCOMPARE(o.geometry, geometry);
    // The band grew to hold it.
    QVERIFY(w.currentTemplate().bands[band].height >= geometry.bottom());
}

void TestDesigner::imageFromCompanyField()
{
    // A picture object not yet given a picture; its source becomes the
    // company's logo field.
    Template t = supplierList();
    // No picture data and no field yet: an empty picture object.
    ReportObject img;
    img.type = ObjectType::Image;
    img.imageSource = ImageSource::Embedded;
    img.geometry = QRectF(0, 0, 30, 8);
    t.bands[kFooter].objects = {img};
    DesignerWindow &w = open(t);
    w.setSelection({{kFooter, 0}});
    auto *source = w.findChild<QComboBox *>("propImageSource");
    QVERIFY(source && source->isVisible());
    QVERIFY(w.findChild<QPushButton *>("propImagePick")->isVisible());
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down); // 数据字段
    // Choosing the field source also sets the expression, so the object names RMDBDataSet3.pic.
    const ReportObject &o = w.currentTemplate().bands[kFooter].objects.last();
    QCOMPARE(o.imageSource, ImageSource::Field);
    QCOMPARE(o.text, QStringLiteral("RMDBDataSet3.pic"));
    QVERIFY(w.findChild<QComboBox *>("propImageField")->isVisible());
    // The file-pick button gives way to the field chooser.
    QVERIFY(!w.findChild<QPushButton *>("propImagePick")->isVisible());
    // The layout finds the picture in the company row.
    const Document doc = layoutReport(w.currentTemplate(), m_sources);
    bool found = false;
    // value(0) yields an empty page when there is none, so a report without pages just fails the
    // check below.
    for (const Item &it : doc.pages.value(0).items)
        if (it.kind == ItemKind::Image && !it.image.isNull()) found = true;
    QVERIFY(found);
}

// --- page setup -------------------------------------------------------------

void TestDesigner::pageSetup_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<QSizeF>("pageSize");
    // The paper value is the combo index: A4, A5, Letter, own size. A5 landscape swaps to 210 x
    // 148. The width and height boxes are enabled only for an own size.
    QTest::newRow("A4 portrait") << 0 << false << QSizeF() << QSizeF(210, 297);
    QTest::newRow("A5 landscape") << 1 << true << QSizeF() << QSizeF(210, 148);
    QTest::newRow("Letter") << 2 << false << QSizeF() << QSizeF(215.9, 279.4);
    QTest::newRow("own size") << 3 << false << QSizeF(100, 150) << QSizeF(100, 150);
}

void TestDesigner::pageSetup()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, custom);
    QFETCH(QSizeF, pageSize);
    const Template t = supplierList();
    {
        // Unchanged, the dialog gives back exactly what it was given.
        PageSetupDialog d(t.page, t.title);
        QCOMPARE(d.pageSetup(), t.page);
        QCOMPARE(d.title(), t.title);
    }
    PageSetupDialog d(t.page, t.title);
    // Changes are made on a fresh dialog, separate from the round-trip check above.
    d.findChild<QComboBox *>("paperSize")->setCurrentIndex(paper);
    d.findChild<QRadioButton *>(landscape ? "landscape" : "portrait")->setChecked(true);
    if (custom.isValid()) {
        QVERIFY(d.findChild<QDoubleSpinBox *>("paperWidth")->isEnabled());
        d.findChild<QDoubleSpinBox *>("paperWidth")->setValue(custom.width());
        d.findChild<QDoubleSpinBox *>("paperHeight")->setValue(custom.height());
    } else {
        QVERIFY(!d.findChild<QDoubleSpinBox *>("paperWidth")->isEnabled());
    }
    // A 20 mm left margin is set in every row, so the margin is checked along with the paper.
    d.findChild<QDoubleSpinBox *>("marginLeft")->setValue(20);
    const PageSetup p = d.pageSetup();
    QCOMPARE(p.pageSize(), pageSize);
    QCOMPARE(p.leftMargin, 20.0);
    // A named paper keeps the custom size the template had, so the file
    // reads back the same.
    if (!custom.isValid()) QCOMPARE(p.customSize, t.page.customSize);
    Template edited = t;
    edited.page = p;
    // Writing and reading back must give the same template for every paper choice.
    QCOMPARE(readTemplate(writeTemplate(edited)), edited);
}

void TestDesigner::pageSetupThroughAction()
{
    DesignerWindow &w = open();
    bool seen = false;
    QTimer timer; // dies with the test, so it never fires into a later one
    timer.setSingleShot(true);
    // The action runs the dialog modally and blocks. This zero-delay timer fires inside the
    // dialog's event loop, edits the dialog and accepts it. If no modal widget is up, seen stays
    // false.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *d = qobject_cast<PageSetupDialog *>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->findChild<QRadioButton *>("portrait")->setChecked(true);
        d->findChild<QLineEdit *>("reportTitle")->setText(QStringLiteral("供应商一览"));
        d->accept();
    });
    timer.start(0);
    w.action("actPageSetup")->trigger();
    QVERIFY(seen);
    QCOMPARE(w.currentTemplate().page.orientation, Orientation::Portrait);
    QCOMPARE(w.currentTemplate().title, QStringLiteral("供应商一览"));
    // The title the dialog sets also shows in the window title.
    QVERIFY(w.windowTitle().contains(QStringLiteral("供应商一览")));
    // Orientation and title were changed in one dialog, so a single undo restores both.
    w.undoStack()->undo();
    QCOMPARE(w.currentTemplate(), supplierList());
}

// --- preview, save, close ---------------------------------------------------

void TestDesigner::previewShowsUnsavedTemplate()
{
    DesignerWindow &w = open();
    w.setSelection({{kColumns, 1}});
    // Changes the 名称 caption without saving. The preview must show this unsaved state.
    w.editSelected("caption", [](ReportObject &o) { o.text = QStringLiteral("厂家名称"); });
    Document shown;
    // The presenter hook receives the preview window, so the test copies its document instead of
    // showing it. It is cleared afterwards so later previews behave normally.
    setPreviewPresenter([&](PreviewWindow &p) { shown = p.document(); });
    w.action("actPreview")->trigger();
    setPreviewPresenter({});
    QCOMPARE(shown.pageCount(), 1);
    QCOMPARE(shown.title, QStringLiteral("厂家资料"));
    QVERIFY(!shown.find(QStringLiteral("厂家名称")).isEmpty());
    QVERIFY(!shown.find(QStringLiteral("东莞市乐童塑胶制品有限公司")).isEmpty());
    // Previewing writes no file.
    QVERIFY(!QFile::exists(path()));
    QVERIFY(m_msg->shown().isEmpty());

    // A field the datasets do not have is pointed out before the preview.
    w.editSelected("field", [](ReportObject &o) { o.text = QStringLiteral("[RMDBDataSet1.nosuch]"); });
    // A presenter that does nothing, since only the message matters here.
    setPreviewPresenter([](PreviewWindow &) {});
    w.action("actPreview")->trigger();
    setPreviewPresenter({});
    // The message names the missing field.
    QVERIFY2(m_msg->last().contains("nosuch"), qPrintable(m_msg->last()));
}

void TestDesigner::saveAndReloadEqualsEditedTemplate()
{
    DesignerWindow &w = open();
    // The clerk's errands: move a column, change a caption, add the logo.
    w.setSelection({{kColumns, 2}, {kData, 2}});
    // Moves the 电话 caption and its data cell together by 1 mm.
    w.moveSelection(1, 0);
    w.setSelection({{kColumns, 1}});
    w.editSelected("caption", [](ReportObject &o) { o.text = QStringLiteral("厂家名称"); });
    const QString logo = m_folder->path() + "logo.png";
    QFile f(logo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(120, 60));
    f.close();
    m_msg->answerFile(logo);
    w.action("actInsertLogo")->trigger();
    // The new summary band becomes the current band, so the barcode is inserted there.
    w.action("actAddBand_summary")->trigger();
    w.action("actInsertBarcode")->trigger();
    w.setSelection({{kData, 0}});
    w.action("actInsertLine")->trigger();
    QVERIFY(w.isModified());
    // A '*' at the end of the window title marks unsaved changes.
    QVERIFY(w.windowTitle().endsWith('*'));

    w.action("actSave")->trigger();
    QVERIFY(QFile::exists(path()));
    QVERIFY(!w.isModified());
    QVERIFY(w.wasSaved());
    QVERIFY(!w.windowTitle().endsWith('*'));
    // Reading the saved file back must give the template as edited.
    QCOMPARE(loadTemplateFile(path()), w.currentTemplate());
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_folder->path() + "report").entryList(QDir::Files), QStringList({"provider.rmf"}));

    // Undo after saving makes it modified again; the file stays as saved.
    const Template saved = w.currentTemplate();
    w.undoStack()->undo();
    QVERIFY(w.isModified());
    // Undo changes the template in memory, not the file on disk.
    QCOMPARE(loadTemplateFile(path()), saved);
}

void TestDesigner::saveFailureKeepsChanges()
{
    // The template's folder is a file: nothing can be written there.
    QFile blocker(m_folder->path() + "blocked");
    // A plain file named blocked means blocked/provider.rmf can never be created.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The window is built directly and never shown, because only save and close are exercised.
    m_window = std::make_unique<DesignerWindow>(supplierList(), m_folder->path() + "blocked/provider.rmf", m_sources);
    DesignerWindow &w = *m_window;
    w.setSelection({{kData, 0}});
    w.moveSelection(0, 0); // nothing to do: still unmodified
    QVERIFY(!w.isModified());
    // This makes a real change, so there is something to save.
    w.deleteSelection();
    // A failed save shows exactly one error message and keeps the changes marked unsaved.
    QVERIFY(!w.save());
    QCOMPARE(m_msg->shown().size(), 1);
    QCOMPARE(m_msg->shown().first().icon, sl::MsgIcon::Error);
    QVERIFY(w.isModified());
    QVERIFY(!w.wasSaved());
    // Closing asks again; "否" then "确定" leaves without saving.
    m_msg->answer(MsgResult::No);
    m_msg->answer(MsgResult::Ok);
    // The first answer declines saving, the second confirms discarding, so confirmClose returns
    // true.
    QVERIFY(w.confirmClose());
}

void TestDesigner::closeWithUnsavedChanges_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // Each row gives the scripted answers in the order the questions come: first whether to save,
    // then, after a "no", whether to really discard.
    QTest::newRow("yes saves and closes") << true << QList<MsgResult>{MsgResult::Yes} << true << true;
    QTest::newRow("no, ok closes without saving") << true << QList<MsgResult>{MsgResult::No, MsgResult::Ok} << true
                                                  << false;
    QTest::newRow("no, cancel stays open") << true << QList<MsgResult>{MsgResult::No, MsgResult::Cancel} << false
                                           << false;
    QTest::newRow("unchanged closes without asking") << false << QList<MsgResult>{} << true << false;
}

void TestDesigner::closeWithUnsavedChanges()
{
    QFETCH(bool, modify);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    DesignerWindow &w = open();
    if (modify) {
        w.setSelection({{kHeader, 0}});
        // A 1 mm move down of the header title, just enough to leave unsaved changes.
        w.moveSelection(0, 1);
    }
    for (MsgResult r : answers) m_msg->answer(r);
    // close() returns whether the window agreed to close.
    QCOMPARE(w.close(), closed);
    QCOMPARE(w.isVisible(), !closed);
    // The file exists only if the "yes" answer saved it.
    QCOMPARE(QFile::exists(path()), saved);
    if (!answers.isEmpty()) {
        QCOMPARE(m_msg->shown().first().text, QStringLiteral("是否保存对报表的修改?"));
        // The first question offers Yes and No. When there is a second, it offers Ok and Cancel.
        QCOMPARE(m_msg->shown().first().buttons, MsgButtons::YesNo);
    }
    if (answers.size() > 1) QCOMPARE(m_msg->shown()[1].buttons, MsgButtons::OkCancel);
    // Exactly one message per scripted answer. An unchanged template asks nothing.
    QCOMPARE(m_msg->shown().size(), answers.size());
    if (saved) QCOMPARE(loadTemplateFile(path()), w.currentTemplate());
}

void TestDesigner::runDesignerOnFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing file: a new template") << QByteArray() << true;
    QTest::newRow("existing template") << writeTemplate(supplierList()) << true;
    // A version the reader does not accept. The file must be reported and left untouched.
    QTest::newRow("unreadable template is left alone") << QByteArray("<report version=\"99\"/>") << false;
}

void TestDesigner::runDesignerOnFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    if (!content.isEmpty()) {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Template seen;
    bool shown = false;
    QTimer timer; // dies with the test, so it never fires into a later one
    timer.setSingleShot(true);
    // runDesigner blocks while its window runs modally. The timer fires inside that loop: it
    // records the template the window opened with, adds a text, saves and closes.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *d = qobject_cast<DesignerWindow *>(QApplication::activeModalWidget());
        if (!d) return;
        shown = true;
        seen = d->currentTemplate();
        d->action("actInsertText")->trigger();
        d->action("actSave")->trigger();
        d->close();
    });
    timer.start(0);
    // The return value says whether the template was written.
    const bool written = runDesigner(path(), m_sources, nullptr);
    QCOMPARE(shown, opens);
    QCOMPARE(written, opens);
    if (!opens) {
        // The message names the version that was refused.
        QVERIFY(m_msg->last().contains(QStringLiteral("99")));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's bytes are the same as before the run.
        QCOMPARE(f.readAll(), content);
        return;
    }
    // A missing file opens on newDesignerTemplate, which is A4 portrait. An existing file opens as
    // it was saved.
    QCOMPARE(seen, content.isEmpty() ? newDesignerTemplate() : supplierList());
    if (content.isEmpty()) {
        QCOMPARE(seen.page.paper, PaperSize::A4);
        QCOMPARE(seen.page.orientation, Orientation::Portrait);
    }
    const Template t = loadTemplateFile(path());
    int texts = 0;
    for (const Band &b : t.bands) texts += int(b.objects.size());
    int before = 0;
    for (const Band &b : seen.bands) before += int(b.objects.size());
    // The saved file holds the objects the window started with plus the one inserted text.
    QCOMPARE(texts, before + 1);
}

// Pictures of the designer for a look by eye; written only when
// SLTRADES_SCREENSHOTS names a folder.
void TestDesigner::screenshots()
{
    const QString dir = qEnvironmentVariable("SLTRADES_SCREENSHOTS");
    // Without a folder the test is skipped, so normal runs write no pictures.
    if (dir.isEmpty()) QSKIP("SLTRADES_SCREENSHOTS not set");
    QDir().mkpath(dir);
    // Field captions as the program shows them.
    setFieldCaptionLookup(sl::columnCaption);
    // Table names let the caption lookup show each field's caption in the field list.
    m_lines.setTableName("provider");
    m_header.setTableName("bjlist");
    m_company.setTableName("company");
    Template t = supplierList();
    ReportObject logo;
    logo.type = ObjectType::Image;
    logo.imageSource = ImageSource::Field;
    logo.text = "RMDBDataSet3.pic";
    logo.geometry = QRectF(0, 1, 40, 16);
    // The logo becomes header index 2, after the title and the date text, and is selected later as
    // {kHeader, 2}.
    t.bands[kHeader].objects << logo;
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.barcodeType = BarcodeType::Ean13;
    code.text = "690123456789";
    code.geometry = QRectF(0, 0, 40, 14);
    Band summary = makeBand(BandType::Summary, 16);
    summary.objects << code << makeText(QRectF(45, 2, 60, 6), QStringLiteral("共 [COUNT()] 家厂家"));
    // Inserted before the page footer, so the summary is band 3 and its barcode is {3, 0}.
    t.bands.insert(3, summary);
    DesignerWindow &w = open(t);
    w.resize(1366, 820);
    // Short waits let the window lay out and paint before each grab.
    QTest::qWait(20);
    w.fitPageWidth();
    w.setSelection({{kColumns, 1}, {kColumns, 2}});
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/designer_objects.png"));
    w.setCurrentBand(kData);
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/designer_band.png"));
    w.setSelection({{kHeader, 2}});
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/designer_image.png"));
    w.setSelection({{3, 0}});
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/designer_barcode.png"));
    w.resize(1024, 700);
    w.setZoom(1);
    w.setSelection({{kData, 1}});
    QTest::qWait(50);
    QVERIFY(w.grab().save(dir + "/designer_small.png"));
    // The factory supplier template, when the tree has it.
    const QString factory = qEnvironmentVariable("SLTRADES_SOURCE_DIR") + "/report0/provider.rmf";
    // The factory template is used only when the source tree path has it.
    if (QFile::exists(factory)) {
        // open replaces the held window with one for the factory template.
        DesignerWindow &f = open(loadTemplateFile(factory));
        f.resize(1366, 820);
        QTest::qWait(20);
        f.fitPageWidth();
        f.setSelection({{1, 1}});
        f.selectColumn();
        QTest::qWait(50);
        QVERIFY(f.grab().save(dir + "/designer_provider.png"));
    }
    // Parented to the designer window and shown without exec, so it can be grabbed without
    // blocking.
    PageSetupDialog d(t.page, t.title, m_window.get());
    d.show();
    QTest::qWait(50);
    QVERIFY(d.grab().save(dir + "/designer_pagesetup.png"));
    // Cleared so the lookup does not remain set after this test.
    setFieldCaptionLookup({});
}

// QTEST_MAIN creates the application and runs every test slot. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
