/*
 * A report template designer dialog built around one State: the template, the selected objects and
 * the current band. Each change goes through edit(). edit() copies the state, applies the change,
 * sanitizes the copy, and pushes a SnapshotCommand that holds the whole state before and after.
 * When only the selection or band changed, edit() applies the new state directly instead.
 * restore() sanitizes and then calls refresh(). refresh() sets which actions are enabled, the
 * title, the status label, the canvas and both side panels, then emits stateChanged; the zoom box
 * and the side stack listen to that signal. Actions are created under object names and found by
 * name, so createActions must run before buildUi and refresh. runDesigner loads or creates a
 * template, runs the dialog modally and reports whether it was saved.
 */
#include "designer.h"

#include "designer_canvas.h"
#include "designer_pagesetup.h"
#include "designer_panels.h"
#include "designer_util.h"
#include "layout.h"
#include "previewwindow.h"
#include "templatefile.h"

#include "data/appconfig.h"
#include "shell/messageservice.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

// The smallest band height setBandHeight accepts.
constexpr double kMinBandHeight = 2;   // mm
// Pictures with a side larger than this are scaled down before they are embedded.
constexpr int kMaxPictureSide = 1000;  // px kept of an embedded picture
// Files larger than this are encoded again even when their pixel size is within limits.
constexpr qint64 kMaxPictureBytes = 300 * 1024;

// One decimal, as in the status bar: 12.34 gives "12.3".
QString mm(double v) { return QString::number(v, 'f', 1); }

// A picture file as the bytes to embed: small files as they are, large ones
// scaled down so the template stays small.
QByteArray pictureBytes(const QByteArray &file, QImage *image)
{
    *image = QImage::fromData(file);
    // Bytes that do not decode give an empty result, which callers treat as failure.
    if (image->isNull()) return {};
    // The file is kept unchanged when it is no larger than 300 KiB and no side exceeds 1000 px.
    if (file.size() <= kMaxPictureBytes && image->width() <= kMaxPictureSide && image->height() <= kMaxPictureSide)
        return file;
    // Scaled to fit 1000 × 1000 px keeping its aspect: 4000 × 2000 becomes 1000 × 500. `image`
    // then holds the scaled picture, with the same aspect.
    if (image->width() > kMaxPictureSide || image->height() > kMaxPictureSide)
        *image = image->scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // Pictures with an alpha channel stay PNG to keep their transparency; all others become JPEG
    // at quality 90.
    image->save(&buf, image->hasAlphaChannel() ? "PNG" : "JPG", image->hasAlphaChannel() ? -1 : 90);
    return out;
}

} // namespace

Template newDesignerTemplate()
{
    Template t;
    // Four bands, with the data band bound to the first of the template source names.
    t.bands = {makeBand(BandType::PageHeader, 12), makeBand(BandType::ColumnHeader, 8),
               makeBand(BandType::Data, 7, QStringLiteral("RMDBDataSet1")), makeBand(BandType::PageFooter, 8)};
    return t;
}

QMimeData *fieldMimeData(const QString &expression)
{
    auto *m = new QMimeData;
    // The designer's own type carries the bare expression for drops inside the designer. The text
    // in brackets serves other targets.
    m->setData(QLatin1String(kFieldMimeType), expression.toUtf8());
    m->setText('[' + expression + ']');
    return m;
}

// One undo step: the whole state before and after.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerWindow *w, DesignerWindow::State before, DesignerWindow::State after, const QString &text,
                    const QString &key)
        : QUndoCommand(text), m_window(w), m_before(std::move(before)), m_after(std::move(after)), m_key(key)
    {
    }
    void undo() override { m_window->restore(m_before); }
    void redo() override { m_window->restore(m_after); }
    // Commands with a merge key share id 1, so the stack offers each new one to the one before it.
    // Commands without a key use -1 and are never merged.
    int id() const override { return m_key.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Qt calls this only with a command of the same id. Keys must also match, so edits of
        // another kind or another selection stay separate steps.
        const auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->m_key != m_key) return false;
        m_after = o->m_after;
        // The merged step keeps the first before-state and the newest after-state. If the edits
        // cancel out, the step is marked obsolete and the stack drops it.
        setObsolete(m_after.tmpl == m_before.tmpl);
        return true;
    }

private:
    DesignerWindow *m_window;
    DesignerWindow::State m_before, m_after;
    QString m_key;
};

// --- window -----------------------------------------------------------------

DesignerWindow::DesignerWindow(const Template &tmpl, const QString &path, const SourceSet &sources, QWidget *parent)
    : QDialog(parent), m_saved(tmpl), m_path(path), m_sources(sources)
{
    setObjectName(QStringLiteral("reportDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    m_state.tmpl = tmpl;
    // The window starts on the first data band, else on band 0, else on -1 when the template has
    // no bands.
    for (int i = 0; i < tmpl.bands.size() && m_state.band < 0; ++i)
        if (tmpl.bands[i].type == BandType::Data) m_state.band = i;
    if (m_state.band < 0 && !tmpl.bands.isEmpty()) m_state.band = 0;
    // Created before createActions, because the undo and redo actions come from this stack.
    m_undo = new QUndoStack(this);
    m_undo->setObjectName(QStringLiteral("undoStack"));
    createActions();
    buildUi();
    resize(1280, 820);
    // refresh needs both the actions and the widgets, so it runs last.
    refresh();
}

DesignerWindow::~DesignerWindow()
{
    // The commands point back at the window; drop them before the widgets go.
    m_undo->clear();
}

QAction *DesignerWindow::makeAction(const char *name, const QString &text, const QKeySequence &key,
                                    void (DesignerWindow::*slot)())
{
    // Each action is registered under its object name and parented to the window. A null slot
    // leaves the caller to connect a lambda.
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    if (slot) connect(a, &QAction::triggered, this, slot);
    // m_actions is what action() searches and what buildUi adds to the window.
    m_actions.append(a);
    return a;
}

QAction *DesignerWindow::action(const QString &objectName) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == objectName) return a;
    // An unknown name gives nullptr. Callers use the result without checking, so names here must
    // match those in createActions.
    return nullptr;
}

void DesignerWindow::createActions()
{
    makeAction("actSave", QStringLiteral("保存"), QKeySequence::Save, nullptr);
    // A lambda, because save returns bool and so does not fit makeAction's slot type.
    connect(action("actSave"), &QAction::triggered, this, [this] { save(); });
    makeAction("actPreview", QStringLiteral("预览"), QKeySequence(Qt::Key_F5), &DesignerWindow::preview);
    makeAction("actPageSetup", QStringLiteral("页面设置"), {}, &DesignerWindow::pageSetupDialog);
    makeAction("actClose", QStringLiteral("关闭"), {}, nullptr);
    connect(action("actClose"), &QAction::triggered, this, [this] { close(); });

    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    m_actions.append(undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Ctrl+Y works alongside the platform's standard redo key.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    m_actions.append(redo);
    // The toolbar keeps the short captions; the menu shows what would be undone.
    connect(m_undo, &QUndoStack::undoTextChanged, undo, [undo](const QString &t) {
        undo->setToolTip(t.isEmpty() ? QStringLiteral("撤销") : QStringLiteral("撤销: ") + t);
    });
    connect(m_undo, &QUndoStack::redoTextChanged, redo, [redo](const QString &t) {
        redo->setToolTip(t.isEmpty() ? QStringLiteral("重做") : QStringLiteral("重做: ") + t);
    });

    makeAction("actCopy", QStringLiteral("复制"), QKeySequence::Copy, &DesignerWindow::copySelection);
    makeAction("actPaste", QStringLiteral("粘贴"), QKeySequence::Paste, &DesignerWindow::paste);
    makeAction("actDelete", QStringLiteral("删除"), QKeySequence(Qt::Key_Delete), &DesignerWindow::deleteSelection);
    // The page handles Delete itself: in a list box of the panel the key must
    // never delete objects.
    action("actDelete")->setShortcutContext(Qt::WidgetShortcut);
    makeAction("actSelectAll", QStringLiteral("全选本栏目"), QKeySequence::SelectAll, &DesignerWindow::selectAll);
    makeAction("actEditText", QStringLiteral("修改文字"), QKeySequence(Qt::Key_F2), &DesignerWindow::editText);
    makeAction("actSelectColumn", QStringLiteral("选整列"), {}, &DesignerWindow::selectColumn);

    auto insert = [this](const char *name, const QString &text, ObjectType type) {
        QAction *a = makeAction(name, text, {}, nullptr);
        connect(a, &QAction::triggered, this, [this, type] { insertObject(type); });
    };
    insert("actInsertText", QStringLiteral("插入文本"), ObjectType::Text);
    makeAction("actInsertImage", QStringLiteral("插入图片"), {}, nullptr);
    connect(action("actInsertImage"), &QAction::triggered, this, [this] { insertPicture(false); });
    makeAction("actInsertLogo", QStringLiteral("添加公司标志"), {}, nullptr);
    connect(action("actInsertLogo"), &QAction::triggered, this, [this] { insertPicture(true); });
    insert("actInsertBarcode", QStringLiteral("插入条码"), ObjectType::Barcode);
    insert("actInsertLine", QStringLiteral("插入线条"), ObjectType::Line);
    insert("actInsertRect", QStringLiteral("插入矩形"), ObjectType::Rect);

    auto align = [this](const char *name, const QString &text, AlignKind kind) {
        QAction *a = makeAction(name, text, {}, nullptr);
        connect(a, &QAction::triggered, this, [this, kind] { alignSelection(kind); });
    };
    align("actAlignLeft", QStringLiteral("左对齐"), AlignKind::Left);
    align("actAlignRight", QStringLiteral("右对齐"), AlignKind::Right);
    align("actAlignTop", QStringLiteral("顶端对齐"), AlignKind::Top);
    align("actAlignBottom", QStringLiteral("底端对齐"), AlignKind::Bottom);
    align("actSameWidth", QStringLiteral("同宽"), AlignKind::SameWidth);
    align("actSameHeight", QStringLiteral("同高"), AlignKind::SameHeight);

    QAction *addBandAct = makeAction("actAddBand", QStringLiteral("添加栏目"), {}, nullptr);
    auto *bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("addBandMenu"));
    for (BandType t : designer::allBandTypes()) {
        // One action per band type, named "actAddBand_" plus the type name, each adding that type.
        QAction *a = makeAction(QStringLiteral("actAddBand_%1").arg(bandTypeName(t)).toLatin1().constData(),
                                bandTypeCaption(t), {}, nullptr);
        connect(a, &QAction::triggered, this, [this, t] { addBand(t); });
        bandMenu->addAction(a);
    }
    addBandAct->setMenu(bandMenu);
    // Triggering the main action adds a data band. On the toolbar, the instant popup shows the
    // menu instead.
    connect(addBandAct, &QAction::triggered, this, [this] { addBand(BandType::Data); });
    makeAction("actRemoveBand", QStringLiteral("删除栏目"), {}, &DesignerWindow::removeCurrentBand);

    QAction *grid = makeAction("actGrid", QStringLiteral("对齐网格"), {}, nullptr);
    grid->setCheckable(true);
    grid->setChecked(true);
    grid->setToolTip(QStringLiteral("移动和调整大小时对齐到 1 毫米网格"));
    connect(grid, &QAction::toggled, this, [this](bool on) { setSnapToGrid(on); });
    makeAction("actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, nullptr);
    // Each step multiplies or divides the zoom by 1.25.
    connect(action("actZoomIn"), &QAction::triggered, this, [this] { setZoom(zoom() * 1.25); });
    makeAction("actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, nullptr);
    connect(action("actZoomOut"), &QAction::triggered, this, [this] { setZoom(zoom() / 1.25); });

    action("actInsertText")->setToolTip(QStringLiteral("在当前栏目插入一个文字框"));
    action("actInsertLogo")->setToolTip(QStringLiteral("选一张图片作公司标志，放在报表左上角"));
    action("actDelete")->setToolTip(QStringLiteral("删除选中的对象 (Delete)"));
    action("actSelectColumn")->setToolTip(QStringLiteral("把上下对齐的标题和数据一起选中，再拖动就能移动整列"));
    action("actAlignLeft")->setToolTip(QStringLiteral("选中的对象与第一个选中的对象左边对齐"));
    action("actSave")->setToolTip(QStringLiteral("保存报表 (Ctrl+S)"));
    action("actPreview")->setToolTip(QStringLiteral("用当前数据预览报表 (F5)"));
}

void DesignerWindow::buildUi()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Menus.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu *file = bar->addMenu(QStringLiteral("文件"));
    file->addActions({action("actSave"), action("actPreview"), action("actPageSetup")});
    file->addSeparator();
    file->addAction(action("actClose"));
    QMenu *edit = bar->addMenu(QStringLiteral("编辑"));
    edit->addActions({action("actUndo"), action("actRedo")});
    edit->addSeparator();
    edit->addActions({action("actCopy"), action("actPaste"), action("actDelete"), action("actSelectAll"),
                      action("actSelectColumn"), action("actEditText")});
    QMenu *ins = bar->addMenu(QStringLiteral("插入"));
    ins->addActions({action("actInsertText"), action("actInsertImage"), action("actInsertLogo"),
                     action("actInsertBarcode"), action("actInsertLine"), action("actInsertRect")});
    QMenu *al = bar->addMenu(QStringLiteral("对齐"));
    al->addActions({action("actAlignLeft"), action("actAlignRight"), action("actAlignTop"), action("actAlignBottom")});
    al->addSeparator();
    al->addActions({action("actSameWidth"), action("actSameHeight")});
    QMenu *bands = bar->addMenu(QStringLiteral("栏目"));
    bands->addAction(action("actAddBand"));
    bands->addAction(action("actRemoveBand"));
    QMenu *view = bar->addMenu(QStringLiteral("视图"));
    view->addActions({action("actZoomIn"), action("actZoomOut"), action("actGrid")});
    v->setMenuBar(bar);

    // Toolbars: the file and band commands, then the object commands.
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("designerToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(action("actSave"));
    tools->addAction(action("actPreview"));
    tools->addSeparator();
    tools->addAction(action("actUndo"));
    tools->addAction(action("actRedo"));
    tools->addSeparator();
    tools->addAction(action("actPageSetup"));
    tools->addAction(action("actAddBand"));
    if (auto *b = qobject_cast<QToolButton *>(tools->widgetForAction(action("actAddBand"))))
        b->setPopupMode(QToolButton::InstantPopup);
    tools->addAction(action("actRemoveBand"));
    tools->addSeparator();
    auto *zoomLabel = new QLabel(QStringLiteral(" 显示比例 "));
    tools->addWidget(zoomLabel);
    auto *zoomBox = new QComboBox;
    zoomBox->setObjectName(QStringLiteral("zoomCombo"));
    zoomBox->setEditable(false);
    zoomBox->addItem(QStringLiteral("适合宽度"), 0.0);
    // Each item's data is its zoom factor. The fit-width item carries 0.
    for (int z : {50, 75, 100, 125, 150, 200}) zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 3 is the 100% item.
    zoomBox->setCurrentIndex(3);
    connect(zoomBox, &QComboBox::activated, this, [this, zoomBox] {
        const double z = zoomBox->currentData().toDouble();
        // A factor of 0 or less means fitting the page width.
        if (z > 0) setZoom(z);
        else fitPageWidth();
    });
    connect(this, &DesignerWindow::stateChanged, zoomBox, [this, zoomBox] {
        // findData compares the exact factor, so only a zoom that equals a listed factor selects
        // that item.
        const int i = zoomBox->findData(zoom());
        if (i >= 0) {
            zoomBox->setCurrentIndex(i);
        } else {
            // An odd zoom (fitted, or Ctrl + wheel) shows as a percentage.
            const QString text = QStringLiteral("%1%").arg(qRound(zoom() * 100));
            // A last item with data -1 is the slot for a zoom that is not listed, and it is reused
            // so at most one such item exists.
            if (zoomBox->itemText(zoomBox->count() - 1).endsWith('%') && zoomBox->itemData(zoomBox->count() - 1).toDouble() < 0)
                zoomBox->setItemText(zoomBox->count() - 1, text);
            else zoomBox->addItem(text, -1.0);
            zoomBox->setCurrentIndex(zoomBox->count() - 1);
        }
    });
    tools->addWidget(zoomBox);
    tools->addAction(action("actGrid"));
    v->addWidget(tools);

    auto *objects = new QToolBar(this);
    objects->setObjectName(QStringLiteral("objectToolBar"));
    objects->setToolButtonStyle(Qt::ToolButtonTextOnly);
    objects->addActions({action("actInsertText"), action("actInsertImage"), action("actInsertLogo"),
                         action("actInsertBarcode"), action("actInsertLine"), action("actInsertRect")});
    objects->addSeparator();
    objects->addAction(action("actSelectColumn"));
    objects->addAction(action("actDelete"));
    objects->addSeparator();
    objects->addActions({action("actAlignLeft"), action("actAlignRight"), action("actAlignTop"),
                         action("actAlignBottom"), action("actSameWidth"), action("actSameHeight")});
    v->addWidget(objects);

    // Field list | page | properties.
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("designerSplitter"));
    auto *left = new QWidget;
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(6, 6, 2, 6);
    auto *fieldsTitle = new QLabel(QStringLiteral("数据字段"));
    QFont bold = fieldsTitle->font();
    bold.setBold(true);
    fieldsTitle->setFont(bold);
    lv->addWidget(fieldsTitle);
    auto *fieldsHint = new QLabel(QStringLiteral("把字段拖到栏目中即可打印它；双击字段放进数据栏目。"));
    fieldsHint->setWordWrap(true);
    lv->addWidget(fieldsHint);
    m_fields = new FieldTree(this);
    lv->addWidget(m_fields, 1);
    split->addWidget(left);

    m_canvas = new PageCanvas(this);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    split->addWidget(m_scroll);

    auto *side = new QStackedWidget;
    side->setObjectName(QStringLiteral("sideStack"));
    m_props = new PropertyPanel(this);
    m_bandPanel = new BandPanel(this);
    // Both panels get a scroll area; stack index 0 is the property panel and index 1 is the band
    // panel.
    for (QWidget *panel : {static_cast<QWidget *>(m_props), static_cast<QWidget *>(m_bandPanel)}) {
        auto *scroll = new QScrollArea;
        scroll->setWidget(panel);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        side->addWidget(scroll);
    }
    split->addWidget(side);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    // Starting widths of the field list, the page and the side panel.
    split->setSizes({190, 790, 320});
    left->setMinimumWidth(150);
    side->setMinimumWidth(300);
    v->addWidget(split, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("statusBar"));
    m_status->setSizeGripEnabled(false);
    m_position = new QLabel;
    m_position->setObjectName(QStringLiteral("positionLabel"));
    m_status->addPermanentWidget(m_position);
    v->addWidget(m_status);
    m_status->showMessage(QStringLiteral("拖动对象移动，拖蓝色小方块改大小；Ctrl+点击多选；方向键移动 1 毫米；双击修改文字"));

    // Adding every action to the dialog lets the shortcuts of toolbar-only actions work anywhere
    // in the window.
    addActions(m_actions);
    designer::noAutoDefault(this);
    connect(this, &DesignerWindow::stateChanged, this, [side, this] {
        // The property panel shows while anything is selected; otherwise the band panel shows.
        side->setCurrentIndex(m_state.selection.isEmpty() ? 1 : 0);
    });
}

// --- state ------------------------------------------------------------------

const ReportObject *DesignerWindow::object(const ObjectRef &ref) const
{
    const Template &t = m_state.tmpl;
    // An out-of-range ref gives nullptr, so a stale ref never reaches past the end of a band.
    if (ref.band < 0 || ref.band >= t.bands.size()) return nullptr;
    if (ref.object < 0 || ref.object >= t.bands[ref.band].objects.size()) return nullptr;
    return &t.bands[ref.band].objects[ref.object];
}

namespace {
void sanitize(DesignerWindow::State &s)
{
    Selection clean;
    // Refs outside the template, and duplicates, are dropped.
    for (const ObjectRef &r : s.selection)
        if (r.band >= 0 && r.band < s.tmpl.bands.size() && r.object >= 0
            && r.object < s.tmpl.bands[r.band].objects.size() && !clean.contains(r))
            clean.append(r);
    s.selection = clean;
    // The current band follows the first selected object.
    if (!s.selection.isEmpty()) s.band = s.selection.first().band;
    // The band is then clamped into range: band 5 with three bands becomes 2. It stays -1 only
    // when there are no bands.
    if (s.band >= s.tmpl.bands.size()) s.band = int(s.tmpl.bands.size()) - 1;
    if (s.band < 0 && !s.tmpl.bands.isEmpty()) s.band = 0;
}
} // namespace

void DesignerWindow::restore(const State &state)
{
    // restore never touches the undo stack. Both the commands and the selection changes use it.
    m_state = state;
    sanitize(m_state);
    refresh();
}

void DesignerWindow::setSelection(const Selection &selection)
{
    State s = m_state;
    s.selection = selection;
    sanitize(s);
    // A selection equal to the current one causes no refresh.
    if (s == m_state) return;
    restore(s);
}

void DesignerWindow::setCurrentBand(int band)
{
    State s = m_state;
    // Changing band clears the selection, since sanitize would otherwise move the band back to the
    // first selected object.
    s.selection.clear();
    s.band = band;
    sanitize(s);
    if (s == m_state) return;
    restore(s);
}

void DesignerWindow::refresh()
{
    const Template &t = m_state.tmpl;
    const bool any = !m_state.selection.isEmpty();
    const bool many = m_state.selection.size() >= 2;
    // Copy, delete, edit text and select column need a selection.
    for (const char *name : {"actDelete", "actCopy", "actEditText", "actSelectColumn"}) action(name)->setEnabled(any);
    // The alignment commands need at least two objects.
    for (const char *name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actSameWidth", "actSameHeight"})
        action(name)->setEnabled(many);
    // Paste needs copied objects and a band to take them.
    action("actPaste")->setEnabled(!m_clipboard.isEmpty() && !t.bands.isEmpty());
    action("actRemoveBand")->setEnabled(m_state.band >= 0);
    for (const char *name : {"actInsertText", "actInsertImage", "actInsertLogo", "actInsertBarcode", "actInsertLine",
                             "actInsertRect", "actSelectAll"})
        action(name)->setEnabled(!t.bands.isEmpty());

    QString title = QStringLiteral("报表设计 - ") + (m_path.isEmpty() ? QStringLiteral("新报表") : QFileInfo(m_path).fileName());
    if (!t.title.isEmpty()) title += QStringLiteral(" (") + t.title + ')';
    if (isModified()) title += QStringLiteral(" *");
    setWindowTitle(title);

    // With a selection, the status label shows the first object's band and geometry in mm; without
    // one, it shows the current band's height.
    if (const ReportObject *o = any ? object(m_state.selection.first()) : nullptr) {
        const QRectF g = o->geometry;
        m_position->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 毫米")
                                .arg(bandTypeCaption(t.bands[m_state.selection.first().band].type), mm(g.x()), mm(g.y()),
                                     mm(g.width()), mm(g.height())));
    } else if (m_state.band >= 0) {
        const Band &b = t.bands[m_state.band];
        m_position->setText(QStringLiteral("栏目 %1  高 %2 毫米").arg(bandTypeCaption(b.type), mm(b.height)));
    } else {
        m_position->clear();
    }

    m_canvas->templateChanged();
    // The property panel reloads only when something is selected. The band panel always reloads.
    if (any) m_props->reload();
    m_bandPanel->reload();
    emit stateChanged();
}

bool DesignerWindow::snapToGrid() const { return m_canvas->snap(); }

void DesignerWindow::setSnapToGrid(bool on)
{
    m_canvas->setSnap(on);
    // The check stops the loop: setChecked emits toggled, which calls back here with a value that
    // now matches.
    if (action("actGrid")->isChecked() != on) action("actGrid")->setChecked(on);
}

double DesignerWindow::zoom() const { return m_canvas->zoom(); }

void DesignerWindow::fitPageWidth()
{
    const double pageMm = m_state.tmpl.page.pageSize().width();
    const double available = m_scroll->viewport()->width() - 60; // the grey border and a scroll bar
    // The page width in pixels at 100%. For example, 210 mm at 96 dpi is about 794 px.
    const double atOne = pageMm * m_canvas->logicalDpiX() / 25.4;
    // The result is limited to 50%–100%. With an 900 px viewport, 840 ÷ 794 gives about 1.06,
    // which becomes 1.0.
    setZoom(std::clamp(available / atOne, 0.5, 1.0));
}

void DesignerWindow::setZoom(double z)
{
    m_canvas->setZoom(z);
    // Emitted so the zoom box shows the new factor.
    emit stateChanged();
}

// --- editing ----------------------------------------------------------------

void DesignerWindow::edit(const QString &text, const Edit &change, const QString &mergeKey)
{
    State after = m_state;
    change(after);
    sanitize(after);
    // Nothing happens when the change leaves the sanitized state unchanged.
    if (after == m_state) return;
    // A change to the selection or band only is applied directly and is not an undo step.
    if (after.tmpl == m_state.tmpl) {
        restore(after);
        return;
    }
    // QUndoStack::push runs redo, which restores `after`, so the push itself applies the edit.
    m_undo->push(new SnapshotCommand(this, m_state, after, text, mergeKey));
}

void DesignerWindow::editSelected(const QString &text, const std::function<void(ReportObject &)> &change,
                                  const QString &mergeKey)
{
    if (m_state.selection.isEmpty()) return;
    QString key = mergeKey;
    // Every selected ref is appended to the key, for example "text:0.2:0.3". Repeated edits of the
    // same objects then merge into one step, while another selection starts a new one.
    if (!key.isEmpty())
        for (const ObjectRef &r : m_state.selection) key += QStringLiteral(":%1.%2").arg(r.band).arg(r.object);
    edit(text, [&change](State &s) {
        // `change` is captured by reference; that holds only because edit runs the lambda before
        // returning.
        for (const ObjectRef &r : s.selection) change(s.tmpl.bands[r.band].objects[r.object]);
    }, key);
}

void DesignerWindow::moveSelection(double dx, double dy)
{
    if (m_state.selection.isEmpty()) return;
    edit(QStringLiteral("移动"), [dx, dy](State &s) {
        const double pw = s.tmpl.page.printableSize().width();
        // lowX and lowY collect the most negative allowed move, and highX and highY the most
        // positive, over every selected object. Objects in different bands are limited by their
        // own band's height.
        double lowX = 0, highX = 1e9, lowY = 0, highY = 1e9;
        for (const ObjectRef &r : s.selection) {
            const QRectF g = s.tmpl.bands[r.band].objects[r.object].geometry.normalized();
            lowX = std::min(lowX, -g.left());
            highX = std::min(highX, pw - g.right());
            lowY = std::min(lowY, -g.top());
            highY = std::min(highY, s.tmpl.bands[r.band].height - g.bottom());
        }
        // Objects never leave the band or the printable width; one that is
        // already outside may still come back in.
        const double mx = std::clamp(dx, std::min(0.0, lowX), std::max(0.0, highX));
        const double my = std::clamp(dy, std::min(0.0, lowY), std::max(0.0, highY));
        for (const ObjectRef &r : s.selection) s.tmpl.bands[r.band].objects[r.object].geometry.translate(mx, my);
    });
}

void DesignerWindow::resizeSelection(double dw, double dh)
{
    if (m_state.selection.isEmpty()) return;
    edit(QStringLiteral("调整大小"), [dw, dh](State &s) {
        for (const ObjectRef &r : s.selection) {
            ReportObject &o = s.tmpl.bands[r.band].objects[r.object];
            // Lines may shrink to zero thickness; every other object keeps at least 1 mm in each
            // direction.
            const double min = o.type == ObjectType::Line ? 0 : 1;
            o.geometry.setWidth(std::max(min, o.geometry.width() + dw));
            o.geometry.setHeight(std::max(min, o.geometry.height() + dh));
        }
    });
}

void DesignerWindow::deleteSelection()
{
    if (m_state.selection.isEmpty()) return;
    edit(QStringLiteral("删除"), [](State &s) {
        Selection desc = s.selection;
        // Removal runs from the greatest ref to the least, so removing one object does not shift
        // the indexes of those still to be removed.
        std::sort(desc.begin(), desc.end(), std::greater<>());
        for (const ObjectRef &r : desc) s.tmpl.bands[r.band].objects.removeAt(r.object);
        s.selection.clear();
    });
}

void DesignerWindow::alignSelection(AlignKind kind)
{
    if (m_state.selection.size() < 2) return;
    // The texts are indexed by AlignKind's value, so they must stay in the order of the enum.
    static const char *texts[] = {"左对齐", "右对齐", "顶端对齐", "底端对齐", "同宽", "同高"};
    edit(QString::fromUtf8(texts[int(kind)]), [kind](State &s) {
        // The first selected object is the reference. It is read once before the loop, so it stays
        // fixed while the others move.
        const QRectF a = s.tmpl.bands[s.selection.first().band].objects[s.selection.first().object].geometry;
        for (const ObjectRef &r : s.selection) {
            QRectF &g = s.tmpl.bands[r.band].objects[r.object].geometry;
            switch (kind) {
            case AlignKind::Left: g.moveLeft(a.left()); break;
            case AlignKind::Right: g.moveRight(a.right()); break;
            case AlignKind::Top: g.moveTop(a.top()); break;
            case AlignKind::Bottom: g.moveBottom(a.bottom()); break;
            case AlignKind::SameWidth: g.setWidth(a.width()); break;
            case AlignKind::SameHeight: g.setHeight(a.height()); break;
            }
        }
    });
}

void DesignerWindow::selectAll()
{
    const Template &t = m_state.tmpl;
    Selection sel;
    const int b = m_state.band;
    // Selects the current band's objects. When that band is empty or there is none, every object
    // in every band is selected.
    if (b >= 0 && !t.bands[b].objects.isEmpty()) {
        for (int i = 0; i < t.bands[b].objects.size(); ++i) sel.append({b, i});
    } else {
        for (int bi = 0; bi < t.bands.size(); ++bi)
            for (int i = 0; i < t.bands[bi].objects.size(); ++i) sel.append({bi, i});
    }
    setSelection(sel);
}

void DesignerWindow::selectColumn()
{
    if (m_state.selection.isEmpty()) return;
    const Template &t = m_state.tmpl;
    Selection sel = m_state.selection;
    const QRectF a = object(sel.first())->geometry.normalized();
    for (int b = 0; b < t.bands.size(); ++b)
        for (int i = 0; i < t.bands[b].objects.size(); ++i) {
            const QRectF g = t.bands[b].objects[i].geometry.normalized();
            // An object joins the selection when both its edges lie within 0.5 mm of the first
            // object's edges, in any band. New refs go after the old ones, so the reference object
            // stays first.
            if (std::abs(g.left() - a.left()) < 0.5 && std::abs(g.right() - a.right()) < 0.5 && !sel.contains(ObjectRef{b, i}))
                sel.append({b, i});
        }
    setSelection(sel);
}

void DesignerWindow::copySelection()
{
    m_clipboard.clear();
    for (const ObjectRef &r : m_state.selection)
        if (const ReportObject *o = object(r)) m_clipboard.append(*o);
    // Called so that paste becomes enabled.
    refresh();
}

void DesignerWindow::paste()
{
    const int band = targetBand();
    if (band < 0 || m_clipboard.isEmpty()) return;
    // The lambda holds its own copy of the objects, so undo and redo do not depend on the
    // clipboard.
    const QList<ReportObject> objects = m_clipboard;
    edit(QStringLiteral("粘贴"), [band, objects](State &s) {
        Band &b = s.tmpl.bands[band];
        // Pasted over its original, a copy moves a little so both show.
        bool overlaps = false;
        for (const ReportObject &o : objects)
            for (const ReportObject &e : b.objects)
                if (e.geometry == o.geometry) overlaps = true;
        s.selection.clear();
        for (ReportObject o : objects) {
            // If any pasted object lands exactly on an object already in the band, all of them
            // move 2 mm right and down together, keeping their layout.
            if (overlaps) o.geometry.translate(2, 2);
            b.objects.append(o);
            // The pasted objects replace the selection.
            s.selection.append({band, int(b.objects.size()) - 1});
        }
    });
}

int DesignerWindow::targetBand() const
{
    const Template &t = m_state.tmpl;
    // The current band comes first, then the first data band, then band 0. With no bands the
    // result is -1.
    if (m_state.band >= 0 && m_state.band < t.bands.size()) return m_state.band;
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands[i].type == BandType::Data) return i;
    return t.bands.isEmpty() ? -1 : 0;
}

QPointF DesignerWindow::freePlace(int band, QSizeF size) const
{
    const Band &b = m_state.tmpl.bands[band];
    const double pw = m_state.tmpl.page.printableSize().width();
    double x = 0;
    // New objects go right of the band's rightmost edge, rounded up to a whole mm. For example, an
    // edge at 42.3 gives x = 43. An object that would pass the printable width starts again at 0.
    // The top is always 0.
    for (const ReportObject &o : b.objects) x = std::max(x, std::ceil(o.geometry.normalized().right()));
    if (x + size.width() > pw) x = 0;
    return {x, 0};
}

void DesignerWindow::insertNew(ReportObject o, int band, const QString &undoText)
{
    edit(undoText, [o, band](State &s) {
        Band &b = s.tmpl.bands[band];
        // A new object that does not fit makes its band taller.
        b.height = std::max(b.height, std::ceil(o.geometry.bottom()));
        b.objects.append(o);
        // The new object becomes the only selection.
        s.selection = {{band, int(b.objects.size()) - 1}};
    });
}

void DesignerWindow::insertObject(ObjectType type)
{
    const int band = targetBand();
    if (band < 0) {
        sl::showMessage(QStringLiteral("请先添加栏目。"));
        return;
    }
    const double bh = m_state.tmpl.bands[band].height;
    ReportObject o;
    o.type = type;
    QString text;
    switch (type) {
    case ObjectType::Text:
        o.text = QStringLiteral("文本");
        // A text box is capped at the band's height, and so is a rectangle.
        o.geometry.setSize({30, std::min(6.0, bh)});
        text = QStringLiteral("插入文本");
        break;
    case ObjectType::Barcode:
        o.barcodeType = BarcodeType::Ean13;
        o.text = QStringLiteral("690123456789");
        o.geometry.setSize({40, 15});
        text = QStringLiteral("插入条码");
        break;
    case ObjectType::Line:
        o.geometry.setSize({50, 0});
        o.frame.width = 0.3;
        text = QStringLiteral("插入线条");
        break;
    case ObjectType::Rect:
        o.frame.setAll(true);
        o.geometry.setSize({40, std::min(15.0, bh)});
        text = QStringLiteral("插入矩形");
        break;
    case ObjectType::Image:
        o.imageSource = ImageSource::Embedded;
        o.geometry.setSize({30, 20});
        text = QStringLiteral("插入图片");
        break;
    }
    o.geometry.moveTopLeft(freePlace(band, o.geometry.size()));
    insertNew(o, band, text);
}

bool DesignerWindow::insertField(const QString &expression, int band, QPointF posMm)
{
    if (expression.isEmpty() || band < 0 || band >= m_state.tmpl.bands.size()) return false;
    const Band &b = m_state.tmpl.bands[band];
    const double pw = m_state.tmpl.page.printableSize().width();
    ReportObject o = makeText({}, '[' + expression + ']');
    const double w = 25, h = std::min(6.0, b.height);
    // A dropped field gets a 25 mm box, clamped so it stays inside the printable width and the
    // band. The max with 0 keeps each range valid when the page or band is narrower than the box.
    const double x = std::clamp(posMm.x(), 0.0, std::max(0.0, pw - w));
    const double y = std::clamp(posMm.y(), 0.0, std::max(0.0, b.height - h));
    o.geometry = QRectF(x, y, w, h);
    insertNew(o, band, QStringLiteral("插入字段"));
    return true;
}

bool DesignerWindow::insertFieldIntoDataBand(const QString &expression)
{
    const Template &t = m_state.tmpl;
    int band = -1;
    // The first data band wins over the current band.
    for (int i = 0; i < t.bands.size() && band < 0; ++i)
        if (t.bands[i].type == BandType::Data) band = i;
    if (band < 0) band = targetBand();
    if (band < 0) {
        sl::showMessage(QStringLiteral("请先添加栏目。"));
        return false;
    }
    return insertField(expression, band, freePlace(band, {25, 6}));
}


// Asks for a picture file; its bytes (and the decoded image), or empty when
// cancelled or unreadable (after saying so).
static QByteArray choosePicture(const QString &caption, QImage *image)
{
    const QString path = sl::MessageService::instance().openFile(
        caption, sl::programFolder(), QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp);;所有文件 (*)"));
    // A cancelled dialog gives an empty path and no warning.
    if (path.isEmpty()) return {};
    QFile f(path);
    // A file that cannot be opened and bytes that do not decode both end in the one warning below.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? pictureBytes(f.readAll(), image) : QByteArray();
    if (bytes.isEmpty()) sl::showWarning(QStringLiteral("不能读取图片文件 %1").arg(QDir::toNativeSeparators(path)));
    return bytes;
}

bool DesignerWindow::insertPicture(bool logo)
{
    const Template &t = m_state.tmpl;
    int band = -1;
    if (logo) {
        // A logo goes to the report title band, then the page header, then the target band. Its
        // index comes from the pointer's distance into the band list.
        if (const Band *b = t.band(BandType::ReportTitle)) band = int(b - t.bands.constData());
        else if (const Band *ph = t.band(BandType::PageHeader)) band = int(ph - t.bands.constData());
    }
    if (band < 0) band = targetBand();
    if (band < 0) {
        sl::showMessage(QStringLiteral("请先添加栏目。"));
        return false;
    }
    QImage image;
    const QByteArray bytes =
        choosePicture(logo ? QStringLiteral("选择公司标志图片") : QStringLiteral("选择图片"), &image);
    if (bytes.isEmpty()) return false;
    ReportObject o;
    o.type = ObjectType::Image;
    o.name = logo ? QStringLiteral("公司标志") : QString();
    o.imageSource = ImageSource::Embedded;
    o.imageData = bytes;
    o.keepAspect = true;
    const double w = logo ? 40 : 30;
    // The height follows the picture's aspect at the chosen width, rounded to whole mm and clamped
    // to 5–25 mm for a logo or 5–40 mm otherwise. For example, a 400 × 200 picture at 30 mm wide
    // gives 15 mm. max(1, width) avoids dividing by zero.
    const double h = std::clamp(std::round(w * image.height() / std::max(1, image.width())), 5.0, logo ? 25.0 : 40.0);
    // A logo always goes at the top left of its band; other pictures go at the next free place.
    o.geometry = QRectF(logo ? QPointF(0, 0) : freePlace(band, {w, h}), QSizeF(w, h));
    insertNew(o, band, logo ? QStringLiteral("添加公司标志") : QStringLiteral("插入图片"));
    return true;
}

bool DesignerWindow::pickPictureForSelection()
{
    bool anyImage = false;
    for (const ObjectRef &r : m_state.selection)
        if (const ReportObject *o = object(r); o && o->type == ObjectType::Image) anyImage = true;
    // Returns false without asking for a file unless at least one selected object is a picture.
    if (!anyImage) return false;
    QImage image;
    const QByteArray bytes = choosePicture(QStringLiteral("选择图片"), &image);
    if (bytes.isEmpty()) return false;
    editSelected(QStringLiteral("更换图片"), [bytes](ReportObject &o) {
        // Selected objects that are not pictures stay as they are.
        if (o.type != ObjectType::Image) return;
        o.imageSource = ImageSource::Embedded;
        o.imageData = bytes;
        // An embedded picture needs no field or file text.
        o.text.clear();
    });
    return true;
}

void DesignerWindow::addBand(BandType type)
{
    const Template &t = m_state.tmpl;
    // These band types may appear once each; any other type may repeat.
    const bool single = type == BandType::ReportTitle || type == BandType::PageHeader || type == BandType::ColumnHeader
                        || type == BandType::Summary || type == BandType::PageFooter;
    if (single && t.band(type)) {
        sl::showMessage(QStringLiteral("报表已经有“%1”栏目了。").arg(bandTypeCaption(type)));
        return;
    }
    int at = 0;
    for (int i = 0; i < t.bands.size(); ++i)
        if (designer::bandOrder(t.bands[i].type) <= designer::bandOrder(type)) at = i + 1;
    edit(QStringLiteral("添加栏目"), [type, at](State &s) {
        s.tmpl.bands.insert(at, makeBand(type, designer::defaultBandHeight(type)));
        // Objects of the bands below moved down one place.
        for (ObjectRef &r : s.selection)
            if (r.band >= at) ++r.band;
        s.selection.clear();
        // The new band becomes current, with nothing selected.
        s.band = at;
    });
}

void DesignerWindow::removeCurrentBand()
{
    const int band = m_state.band;
    if (band < 0 || band >= m_state.tmpl.bands.size()) return;
    edit(QStringLiteral("删除栏目"), [band](State &s) {
        s.tmpl.bands.removeAt(band);
        s.selection.clear();
        // The band that moved into the removed one's place becomes current, or the last band, or
        // -1 when none are left.
        s.band = std::min(band, int(s.tmpl.bands.size()) - 1);
    });
}

void DesignerWindow::setBandHeight(int band, double height)
{
    if (band < 0 || band >= m_state.tmpl.bands.size()) return;
    edit(QStringLiteral("调整栏目高度"), [band, height](State &s) {
        // Heights below 2 mm are raised to 2 mm.
        s.tmpl.bands[band].height = std::max(kMinBandHeight, height);
    });
}

void DesignerWindow::setPageSetup(const PageSetup &page, const QString &title)
{
    edit(QStringLiteral("页面设置"), [page, title](State &s) {
        s.tmpl.page = page;
        s.tmpl.title = title;
    });
}

// --- commands ---------------------------------------------------------------

bool DesignerWindow::save()
{
    QString path = m_path;
    if (path.isEmpty()) {
        // With no path yet, the user is asked for one; it starts in the program folder and uses
        // the .rmf extension.
        path = sl::MessageService::instance().saveFile(QStringLiteral("保存报表"), sl::programFolder() + QStringLiteral("report"),
                                                       QStringLiteral("报表文件 (*.rmf)"), QStringLiteral("rmf"));
        if (path.isEmpty()) return false;
    }
    try {
        // The folder is created first, so a path in a new folder can be saved.
        QDir().mkpath(QFileInfo(path).absolutePath());
        saveTemplateFile(path, m_state.tmpl);
    } catch (const sl::Error &e) {
        // On failure the error is shown, and the path, the saved template and the clean mark stay
        // as they were.
        sl::showError(e.message());
        return false;
    }
    m_path = path;
    // m_saved and the clean mark record the saved point, and m_wasSaved tells runDesigner that a
    // save happened.
    m_saved = m_state.tmpl;
    m_wasSaved = true;
    m_undo->setClean();
    refresh();
    m_status->showMessage(QStringLiteral("已保存 %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

void DesignerWindow::preview()
{
    Template t = m_state.tmpl;
    // The preview works on a copy. An empty title takes the file's base name for this preview
    // only.
    if (t.title.isEmpty()) t.title = QFileInfo(m_path).completeBaseName();
    const QStringList problems = checkTemplate(t, m_sources);
    if (!problems.isEmpty()) {
        // At most ten problems are listed, followed by an ellipsis.
        QStringList shown = problems.mid(0, 10);
        if (problems.size() > 10) shown << QStringLiteral("……");
        sl::showWarning(QStringLiteral("报表中有以下问题，预览时这些内容可能打印不出来:\n") + shown.join('\n'));
    }
    LayoutOptions options;
    options.baseFolder = sl::programFolder();
    // The closures below capture copies of the template, the source list and the options. They do
    // not depend on the designer's state changing after this point.
    const SourceSet sources = m_sources;
    Document doc;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        doc = layoutReport(t, sources, options);
        QApplication::restoreOverrideCursor();
    }
    PreviewWindow window(doc, this);
    // A new page setup in the preview lays out a copy again. The designer's own template keeps its
    // page.
    window.setRelayout(t.page, [t, sources, options](const PageSetup &page) {
        Template copy = t;
        copy.page = page;
        return layoutReport(copy, sources, options);
    });
    window.setDataTable([t, sources, options] { return reportTable(t, sources, options); });
    presentPreview(window);
}

void DesignerWindow::pageSetupDialog()
{
    PageSetupDialog d(m_state.tmpl.page, m_state.tmpl.title, this);
    // Applied only on OK, and through edit, so it can be undone.
    if (d.exec() == QDialog::Accepted) setPageSetup(d.pageSetup(), d.title());
}

void DesignerWindow::editText()
{
    if (m_state.selection.isEmpty()) return;
    // The text is edited in the property panel; F2 only moves the focus there.
    m_props->focusText();
}

bool DesignerWindow::confirmClose()
{
    if (!isModified()) return true;
    sl::MessageService &msg = sl::MessageService::instance();
    // Yes saves, and the window closes only if saving succeeds. No asks again, and OK there closes
    // without saving.
    if (msg.message(QStringLiteral("是否保存对报表的修改?"), QStringLiteral("提示！"), sl::MsgIcon::Question,
                    sl::MsgButtons::YesNo) == sl::MsgResult::Yes)
        return save();
    return msg.message(QStringLiteral("不保存修改，关闭报表设计吗?"), QStringLiteral("提示！"), sl::MsgIcon::Question,
                       sl::MsgButtons::OkCancel) == sl::MsgResult::Ok;
}

void DesignerWindow::reject()
{
    // QDialog sends both Esc and the window's close button here, so the question is always asked
    // when there are unsaved changes.
    if (confirmClose()) QDialog::reject();
}

// --- entry ------------------------------------------------------------------

bool runDesigner(const QString &templatePath, const SourceSet &sources, QWidget *parent)
{
    Template t;
    // A path that does not exist starts a new template, and the first save goes to that path.
    if (QFileInfo::exists(templatePath)) {
        try {
            t = loadTemplateFile(templatePath);
        } catch (const sl::Error &e) {
            // A template that cannot be read is never overwritten by a new one.
            sl::showWarning(e.message());
            return false;
        }
    } else {
        t = newDesignerTemplate();
    }
    DesignerWindow window(t, templatePath, sources, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // Once the window has its size, the whole width of the page shows.
    QTimer::singleShot(0, &window, [&window] { window.fitPageWidth(); });
    window.exec();
    // True after any successful save, even when later changes were dropped.
    return window.wasSaved();
}

} // namespace rpt
