/*
 * Implements the list windows: the grid and its delegates, the sorting header, ListWindowBase, and
 * helpers for child windows, the password prompt and window placement. A concrete list calls setup
 * once; it builds the toolbar, the DatasetGrid over the dataset and the status bar. Searching
 * rebuilds the dataset's SQL and reopens it. The grid and the dataset keep each other's current
 * row, guarded by m_syncing. After an editor closes, or a delete changes the row count,
 * researchKeeping repeats the search and goes back to the edited row or the one nearest it.
 */
#include "listwindowbase.h"

#include <QGuiApplication>
#include <QScreen>

#include "data/dataset.h"
#include "data/schema.h"
#include "data/session.h"
#include "functions.h"
#include "icons.h"
#include "inputmethod.h"
#include "keyfilters.h"
#include "messageservice.h"
#include "uifont.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolTip>
#include <QToolButton>
#include <QWindow>

namespace sl {

// --- DatasetGrid ---

// Cells whose text does not fit end in "…" (the grid's elide mode); this
// shows their whole text as the tooltip. Over a cell that shows all of its
// text the grid's own hint appears.
bool GridDelegate::helpEvent(QHelpEvent *e, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // Other help events and empty areas get the default handling.
    if (e->type() != QEvent::ToolTip || !index.isValid()) return QStyledItemDelegate::helpEvent(e, view, option, index);
    const QString full = index.data(Qt::ToolTipRole).toString();
    // A cell with no tooltip text, or whose text fits, returns false and shows nothing from here.
    if (full.isEmpty() || fits(view, option, index)) return false;
    // Passing the cell rect hides the tooltip once the mouse leaves that cell.
    QToolTip::showText(e->globalPos(), full, view->viewport(), option.rect);
    return true;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *grid = qobject_cast<const DatasetGrid *>(option->widget);
    // The colour applies only to the current index, and only when a colour is set.
    if (!grid || !grid->currentCellColor().isValid() || index != grid->currentIndex()) return;
    option->backgroundBrush = grid->currentCellColor();
    // Clearing Selected stops the selection highlight from painting over the current-cell colour.
    option->state &= ~QStyle::State_Selected;
}

void CheckBoxDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem bg = option;
    initStyleOption(&bg, index);
    // Draws the cell's background and focus without its text, since the check box takes the text's
    // place.
    bg.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &bg, p, w);
    bool on = index.data(Qt::DisplayRole).toBool();
    if (const auto *m = qobject_cast<const DatasetModel *>(index.model())) {
        const Dataset *ds = m->dataset();
        // With a column list, the view column maps to a dataset field by name; without one, the
        // view column is the field index.
        const int f = m->columns().isEmpty() ? index.column() : ds->fieldIndex(m->columns().value(index.column()).field);
        // A field that is not found (index -1) is drawn unchecked.
        on = f >= 0 && ds->value(index.row(), f).toBool();
    }
    QStyleOptionViewItem box = option;
    // The box is 4 pixels shorter than the row, up to 13: a 20-pixel row gives 13, a 12-pixel row
    // gives 8.
    const int side = qMin(option.rect.height() - 4, 13);
    box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    // Only Enabled is kept from the cell state, so selection or hover does not change how the box
    // looks.
    box.state = (option.state & QStyle::State_Enabled) | (on ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
}

bool GridDelegate::fits(QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle *style = view->style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // A 1-pixel allowance is added to the focus margin on each side. With a margin of 2 and a
    // 100-pixel text rect, the text fits only up to 94 pixels.
    return opt.fontMetrics.horizontalAdvance(opt.text) <= textRect.width() - 2 * margin;
}

DatasetGrid::DatasetGrid(Dataset *ds, const QString &table, const QVector<GridColumn> &columns, QWidget *parent)
    : QTableView(parent), m_ds(ds), m_table(table), m_model(new DatasetModel(ds, this))
{
    setObjectName(QStringLiteral("DBGrid1"));
    setFont(formFont());
    m_model->setColumns(columns);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    // Rows are the font height plus 6, and cannot be resized below that.
    const int rowHeight = fontMetrics().height() + 6;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Column i of the view is sized from columns[i].
    for (int i = 0; i < columns.size(); ++i) setColumnWidth(i, columnWidthFor(columns[i]));

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                // m_syncing blocks the echo while followDataset moves the selection. A closed
                // dataset is never moved.
                if (m_syncing || !current.isValid() || !m_ds->active()) return;
                if (current.row() != m_ds->recNo()) m_ds->moveTo(current.row());
            });
    connect(ds, &Dataset::currentChanged, this, &DatasetGrid::followDataset);
    // Both a dataset move and a model reset pull the grid back onto the dataset's row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGrid::followDataset);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) emit rowDoubleClicked(i.row());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) emit rowClicked(i.row());
    });
    // A dataset opened before the grid: show its current row.
    followDataset();
}

int DatasetGrid::columnWidthFor(const GridColumn &c) const
{
    const QFontMetrics fm(font());
    const int title = fm.horizontalAdvance(c.title) + 14;
    // A designed width only ever grows to fit the title: width 50 with a 70-pixel title gives 70.
    if (c.width > 0) return qMax(c.width, title);
    int chars = sl::columnWidth(m_table, c.field);
    if (chars <= 0) chars = 10;
    // Characters are capped at 20 digit widths; an unknown width counts as 10. With 30 characters
    // and a 7-pixel '0', the width is 20 * 7 + 10 = 150.
    const int text = qMin(chars, 20) * fm.horizontalAdvance(QLatin1Char('0')) + 10;
    return qMax(title, text);
}

void DatasetGrid::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Enter goes to the table view. Plain Enter is consumed even when there is no current
    // row.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
        const QModelIndex i = currentIndex();
        if (i.isValid()) emit rowDoubleClicked(i.row());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

QString DatasetGrid::currentField() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return QString();
    const auto &cols = m_model->columns();
    if (cols.isEmpty()) return i.column() < m_ds->fieldCount() ? m_ds->field(i.column()).name : QString();
    return cols.value(i.column()).field;
}

void DatasetGrid::followDataset()
{
    if (m_syncing) return;
    m_syncing = true;
    const int row = m_ds->active() ? m_ds->recNo() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept. With no current index, qMax turns -1 into column 0.
        const int col = qMax(0, currentIndex().column());
        const QModelIndex i = m_model->index(row, col);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    }
    // Rows outside the model leave the selection unchanged.
    m_syncing = false;
}

// --- SortingHeader ---

void SortingHeader::setSortedSection(int section)
{
    m_sorted = section;
    viewport()->update();
}

void SortingHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (logicalIndex != m_sorted) return;
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
        option->palette.setColor(role, QColor(0, 128, 0));
    option->textAlignment = Qt::AlignCenter;
}

SortingHeader *installSortingHeader(DatasetGrid *grid)
{
    QVector<int> widths;
    // The new header starts with default section sizes, so the widths are saved first and restored
    // after the swap.
    for (int i = 0; i < grid->model()->columnCount(); ++i) widths << grid->columnWidth(i);
    auto *header = new SortingHeader(Qt::Horizontal, grid);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    grid->setHorizontalHeader(header);
    for (int i = 0; i < widths.size(); ++i) grid->setColumnWidth(i, widths[i]);
    return header;
}

// --- ListWindowBase ---

ListWindowBase::ListWindowBase(QWidget *parent) : QMainWindow(parent, listWindowFlags())
{
    // Each window calls this; installProgramKeys installs its filter only once.
    installProgramKeys();
    setFont(formFont());
}

ListWindowBase::~ListWindowBase() = default;

QToolButton *ListWindowBase::addButton(const QString &name, const QString &caption, const QString &hint,
                                       std::function<void()> run, const QString &icon)
{
    auto *a = new QAction(caption, this);
    if (!icon.isEmpty()) a->setIcon(toolIcon(icon, kToolIconSize));
    a->setObjectName(name);
    // Without a hint, the tooltip is the caption with its padding spaces trimmed.
    a->setToolTip(hint.isEmpty() ? caption.trimmed() : hint);
    // A null run leaves the action with nothing to do, as with the spacers.
    if (run) connect(a, &QAction::triggered, this, [run] { run(); });
    m_toolBar->addAction(a);
    m_actions.insert(name, a);
    // widgetForAction can return null; callers of addButton must allow for that.
    auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a));
    if (b) {
        b->setObjectName(name);
        b->setMinimumWidth(52);
        b->setAutoRaise(true);
    }
    return b;
}

void ListWindowBase::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(kToolIconSize, kToolIconSize));
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    const auto hint = [this](const char *name) { return m_setup.hints.value(QLatin1String(name)); };

    addButton(QStringLiteral("ToolButtonAdd"), QStringLiteral("  新增  "), hint("ToolButtonAdd"), [this] { addClick(); },
              QStringLiteral("add"));
    addButton(QStringLiteral("ToolButtonModify"), QStringLiteral("修改"), hint("ToolButtonModify"),
              [this] { modifyClick(); }, QStringLiteral("modify"));
    // What the search box and "记录数:" say follows the rows left.
    addButton(QStringLiteral("ToolButtonDelete"), QStringLiteral("删除"), hint("ToolButtonDelete"),
              [this] {
                  Dataset *ds = m_setup.dataset;
                  const int before = ds->active() ? ds->recordCount() : 0;
                  deleteClick();
                  // The search is repeated only when the delete changed the row count and did not
                  // close the window.
                  if (!m_closing && ds->active() && ds->recordCount() != before) researchKeeping(QString());
              },
              QStringLiteral("delete"));
    addButton(QStringLiteral("ToolButtonPick"), QStringLiteral("选中"), hint("ToolButtonPick"), [this] { pickClick(); },
              QStringLiteral("pick"));

    // The chooser and the search box lie over the blank buttons.
    m_chooser = new QComboBox(m_toolBar);
    m_chooser->setObjectName(QStringLiteral("ColumnChooser"));
    m_chooser->setEditable(true);
    m_chooser->setInsertPolicy(QComboBox::NoInsert);
    m_chooser->setToolTip(QStringLiteral("选定列名"));
    m_search = new QLineEdit(m_toolBar);
    m_search->setObjectName(QStringLiteral("SearchBox"));
    m_search->setToolTip(QStringLiteral("输入查找内容"));
    const QFontMetrics fm(font());
    int chooserWidth = 0;
    QStringList items = m_setup.chooserItems;
    if (items.isEmpty())
        for (const SearchColumn &c : m_setup.search) items << c.caption;
    for (const QString &i : items) chooserWidth = qMax(chooserWidth, fm.horizontalAdvance(i));
    // 40 pixels are added to the widest item for the combo box's arrow and frame.
    chooserWidth += 40;
    const int searchWidth = 140;
    const int panelWidth = chooserWidth + 4 + searchWidth + 8;
    const int spacers = qMax(1, m_setup.spacerCount);
    // The panel width is split over the spacers, rounding up. A 120-pixel chooser gives 120 + 4 +
    // 140 + 8 = 272, and 3 spacers get (272 + 2) / 3 = 91 each, 273 in all.
    const int spacerWidth = (panelWidth + spacers - 1) / spacers;
    for (int i = 1; i <= spacers; ++i) {
        QToolButton *b = addButton(QStringLiteral("ToolButtonSpacer%1").arg(i), QString(), QString(), nullptr);
        // Spacers are disabled so clicks on them do nothing.
        m_actions.value(QStringLiteral("ToolButtonSpacer%1").arg(i))->setEnabled(false);
        if (b) {
            b->setMinimumWidth(0);
            b->setFixedWidth(spacerWidth);
        }
    }
    m_chooser->setFixedWidth(chooserWidth);
    m_search->setFixedWidth(searchWidth);
    m_chooser->addItems(items);
    const int initial = m_chooser->findText(m_setup.initialChooserText);
    if (initial >= 0) m_chooser->setCurrentIndex(initial);
    // The edit text is set afterwards, so it shows even when it is not an item. searchColumn then
    // finds no column, and search leaves the dataset as it is.
    m_chooser->setEditText(m_setup.initialChooserText);
    // The toolbar's resize, layout and show events move the chooser and box back over the spacers.
    m_toolBar->installEventFilter(this);

    addButton(QStringLiteral("ToolButtonFind"), QStringLiteral("查找"), hint("ToolButtonFind"), [this] { findClick(); },
              QStringLiteral("find"));
    for (const ListButton &b : m_setup.formButtons) addButton(b.objectName, b.caption, b.hint, b.run, b.icon);
    addButton(QStringLiteral("ToolButtonPrint"), QStringLiteral("打印"), hint("ToolButtonPrint"), [this] { printClick(); },
              QStringLiteral("print"));
    m_actions.value(QStringLiteral("ToolButtonPrint"))->setEnabled(m_setup.printEnabled);
    addButton(QStringLiteral("ToolButtonExit"), QStringLiteral("退出"), hint("ToolButtonExit"), [this] { exitClick(); },
              QStringLiteral("exit"));

    // Picking another column clears the box and moves the focus into it.
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this] { chooserChanged(); });
    m_search->installEventFilter(this);
    // The search box takes input-method text; the FocusIn handler decides which method is switched
    // on.
    m_search->setAttribute(Qt::WA_InputMethodEnabled, true);
}

void ListWindowBase::setup(const ListSetup &s)
{
    m_setup = s;
    if (m_setup.baseSql.isEmpty()) m_setup.baseSql = QStringLiteral("SELECT * from ") + m_setup.table;
    buildToolBar();

    // The grid is created after the toolbar, once m_setup holds the dataset and columns.
    m_grid = new DatasetGrid(m_setup.dataset, m_setup.table, m_setup.columns, this);
    m_grid->setToolTip(m_setup.gridHint);
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] { pickClick(); });
    setCentralWidget(m_grid);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    m_hint = new QLabel(m_setup.statusHint, bar);
    m_hint->setObjectName(QStringLiteral("StatusHint"));
    // The hint panel is kept 24 pixels wider than its text.
    m_hint->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(m_setup.statusHint) + 24);
    bar->addWidget(m_hint);
    m_count = new QLabel(QStringLiteral("记录数:"), bar);
    m_count->setObjectName(QStringLiteral("StatusCount"));
    // Stretch 1 lets the count panel take the rest of the bar.
    bar->addWidget(m_count, 1);
    m_count->setVisible(m_setup.showCount);

    resize(m_setup.designSize);
    // The design size is the size before fillWorkArea moves the window and maximises it.
    fillWorkArea(this);
}

QAction *ListWindowBase::action(const QString &objectName) const { return m_actions.value(objectName); }

QString ListWindowBase::statusHintText() const { return m_hint ? m_hint->text() : QString(); }
QString ListWindowBase::countText() const { return m_count ? m_count->text() : QString(); }

bool ListWindowBase::searchBoxTakesChinese() const
{
    // The chooser's current text is matched against the captions in chineseColumns.
    return m_setup.chineseColumns.contains(m_chooser->currentText());
}

const SearchColumn *ListWindowBase::searchColumn(const QString &caption) const
{
    for (const SearchColumn &c : m_setup.search)
        if (c.caption == caption) return &c;
    return nullptr;
}

void ListWindowBase::search()
{
    if (m_searching) return;
    m_searching = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_searching};

    Dataset *ds = m_setup.dataset;
    // An unknown caption leaves the dataset as it was, but the count and focus are still updated.
    if (const SearchColumn *c = searchColumn(m_chooser->currentText())) {
        const QString text = m_search->text();
        ds->close();
        ds->setSql(m_setup.baseSql);
        // The check uses the untrimmed text, so a box of only spaces still adds the condition,
        // with p1 = "%%".
        if (!text.isEmpty()) {
            ds->addSql(c->condition);
            // Text " ab " becomes "%ab%".
            ds->setParam(QStringLiteral("p1"), QString(QLatin1Char('%') + text.trimmed() + QLatin1Char('%')));
        }
        if (!m_setup.orderClause.isEmpty()) ds->addSql(m_setup.orderClause);
        ds->open();
    }
    showCount();
    m_grid->setFocus();
}

void ListWindowBase::showCount()
{
    Dataset *ds = m_setup.dataset;
    // A closed dataset counts 0 records.
    m_count->setText(QStringLiteral("记录数:") + QString::number(ds->active() ? ds->recordCount() : 0));
}

void ListWindowBase::chooserChanged()
{
    m_search->clear();
    m_search->setFocus();
}

void ListWindowBase::addClick()
{
    // "T" for a new record and "F" for a modification are set in the shared session before the
    // editor is created.
    session().editflag = QStringLiteral("T");
    if (QWidget *e = createEditor()) openEditor(e);
}

void ListWindowBase::modifyClick()
{
    Dataset *ds = m_setup.dataset;
    if (!ds->active() || ds->isEmpty()) return;
    session().editflag = QStringLiteral("F");
    // The current row's intno is also what researchKeeping looks for after the editor closes.
    session().editintno = ds->asString(QStringLiteral("intno"));
    if (QWidget *e = createEditor()) openEditor(e);
}

void ListWindowBase::exitClick() { close(); }

void ListWindowBase::openEditor(QWidget *editor)
{
    showChildWindow(this, editor);
    // What the editor saved shows in the list as its search finds it.
    QPointer<ListWindowBase> self(this);
    connect(editor, &QObject::destroyed, this, [self] {
        // The QPointer guards against the list being gone before the editor is. The intno is read
        // from the session when the editor is destroyed, not when it opened.
        if (self && !self->m_closing && self->m_setup.dataset->active())
            self->researchKeeping(session().editintno);
    });
}

void ListWindowBase::researchKeeping(const QString &intno)
{
    Dataset *ds = m_setup.dataset;
    const int row = ds->active() ? ds->recNo() : 0;
    search();
    if (!ds->active() || ds->isEmpty()) return;
    if (intno.isEmpty() || !ds->locate(QStringLiteral("intno"), intno))
        ds->moveTo(qBound(0, row, ds->recordCount() - 1));
}

void ListWindowBase::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Only the first show searches or counts; later shows after minimising change nothing.
    if (m_shown) return;
    m_shown = true;
    if (m_setup.searchOnShow)
        search();
    else
        showCount(); // the rows the opener left, e.g. the orders a reminder found
}

void ListWindowBase::closeEvent(QCloseEvent *e)
{
    // m_closing stops later searches, from the delete button, editor teardown or focus-out, from
    // reopening datasets being closed here.
    m_closing = true;
    if (m_setup.resetCallmodeOnClose) session().callmode = 0;
    for (Dataset *d : m_setup.closeOnExit) d->close();
    QMainWindow::closeEvent(e);
}

bool ListWindowBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_search) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                search();
                m_grid->setFocus();
                // Enter is consumed so that it never reaches ButtonKeys or a default button.
                return true;
            }
            // Down leaves the box for the rows it found.
            if (key == Qt::Key_Down) {
                m_grid->setFocus();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            if (searchBoxTakesChinese()) switchInputMethod(session().imename);
        } else if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            // A focus-out because the window was deactivated or a popup opened, such as the
            // chooser's drop-down, does not run a search.
            if (m_setup.searchOnLeave && !m_closing && isVisible() && r != Qt::ActiveWindowFocusReason &&
                r != Qt::PopupFocusReason)
                search();
        }
    } else if (o == m_toolBar && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest ||
                                  e->type() == QEvent::Show)) {
        // Keep the chooser and the box over the blank buttons.
        QWidget *first = m_toolBar->widgetForAction(m_actions.value(QStringLiteral("ToolButtonSpacer1")));
        if (first) {
            const QRect r = first->geometry();
            const int h = m_chooser->sizeHint().height();
            // The widgets are centred on the first spacer: top 2, height 50 and h 24 give y = 2 +
            // 13 = 15.
            const int y = r.top() + (r.height() - h) / 2;
            m_chooser->setGeometry(r.left() + 2, y, m_chooser->width(), h);
            m_search->setGeometry(m_chooser->geometry().right() + 4, y, m_search->width(), h);
            // Raising keeps the chooser and box drawn above the toolbar buttons under them.
            m_chooser->raise();
            m_search->raise();
        }
    }
    return QMainWindow::eventFilter(o, e);
}

// --- free functions ---

void showChildWindow(QWidget *opener, QWidget *window)
{
    QWidget *top = opener ? opener->window() : nullptr;
    if (top && top->windowHandle()) {
        // winId() creates the native window, so windowHandle() is not null and the transient
        // parent can be set.
        window->winId();
        if (QWindow *h = window->windowHandle()) h->setTransientParent(top->windowHandle());
    }
    openChildWindow(top, window);
    if (top) {
        QPointer<QWidget> o(top);
        // The connection belongs to the opener, so it goes away if the opener dies first; the
        // QPointer also guards the call.
        QObject::connect(window, &QObject::destroyed, top, [o] {
            if (o) {
                o->raise();
                o->activateWindow();
            }
        });
    }
}

bool checkOperatorPassword()
{
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入您的操作员密码,以防误操作..........."), QString())
            .trimmed();
    // An empty answer is rejected even when the stored password is empty.
    if (answer.isEmpty() || answer != session().oppassword) {
        showWarning(QStringLiteral("输入操作员密码错误！"));
        return false;
    }
    return true;
}

void fillWorkArea(QWidget *window)
{
    // Placed over the work area first: the frame's corner at its corner, the
    // client area as large as the work area (a window manager keeps it inside
    // when it maximises; without one the window simply covers the area).
    if (const QScreen *sc = QGuiApplication::primaryScreen()) {
        const QRect area = sc->availableGeometry();
        window->move(area.topLeft());
        // Setting the geometry before the maximised state gives the window its full size even
        // where nothing maximises it.
        window->resize(area.size());
    }
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

Qt::WindowFlags listWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags editorWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

QFont formFont() { return songti(12); }

} // namespace sl
