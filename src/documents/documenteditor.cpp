/*
 * Provides the editor window shared by quotations and shipments, and the line grid inside it.
 * DocumentEditorBase::buildDocument turns a DocumentEditorSetup into a toolbar, a tab page holding
 * the header group, a LineGrid over the lines dataset, the code box and the totals, and a status
 * bar. addNumberBox and addHistoryTab extend that layout, so they need buildDocument to have run
 * first. Lines are written as they are made or changed: a typed cell is posted after its editor
 * closes, and adding, filling, printing or exporting first posts any pending edit. Most handlers
 * run their work through runReported, so thrown errors become messages.
 */
#include "documenteditor.h"
#include "documentworkbooks.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "linefill.h"
#include "partners/cproduct.h"
#include "partners/partners.h"
#include "quotations.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace sl::documents {

namespace {

// Cells that take no typed value.
class FixedCellDelegate : public GridDelegate {
public:
    using GridDelegate::GridDelegate;
    // Returning no editor means these cells cannot be typed into, even when an edit trigger fires.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

// A typed cell: the value goes through the line dataset's entry rules and
// the line is written once the cell editor is gone. Text that is not a
// number is reported and the cell keeps its value.
class TypedCellDelegate : public GridDelegate {
public:
    TypedCellDelegate(Dataset *ds, QObject *parent) : GridDelegate(parent), m_ds(ds) {}
    // An unchanged text returns at once, so no edit starts. Otherwise the dataset is moved to the
    // cell's row and put into edit before the model takes the text. A refused value cancels the
    // edit, and the editor is marked so closeEditor does not emit enterPressed.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (!box || !m_ds->active()) return;
        if (index.data(Qt::EditRole).toString() == box->text()) return;
        try {
            m_ds->moveTo(index.row());
            if (m_ds->state() == Dataset::State::Browse) m_ds->edit();
            model->setData(index, box->text(), Qt::EditRole);
        } catch (const std::exception &e) {
            if (m_ds->state() != Dataset::State::Browse) m_ds->cancel();
            // The Enter that closes this editor does nothing more.
            editor->setProperty("slRefused", true);
            reportError(e, editor);
            return;
        }
        Dataset *ds = m_ds;
        // The post is queued so it runs after the editor is gone. It checks the state again
        // because the row may already have been posted, or the dataset closed, by then.
        QMetaObject::invokeMethod(
            ds, [ds] { runReported([ds] { if (ds->active() && ds->state() != Dataset::State::Browse) ds->post(); }); },
            Qt::QueuedConnection);
    }

private:
    Dataset *m_ds;
};

// What a history row gives the current line; quotation lines also take the
// product size.
const char *const kHistoryCopied[] = {"spintno", "pvid", "gsbh", "sphh",  "spmc", "spmc1", "units", "spbzxh",
                                      "spbzxh1", "l",    "w",    "h",     "sl_s", "spds",  "spnh",  "spmz",
                                      "spzz",    "sptj", "dj_j", "dj",    "splbh"};

} // namespace

// --- LineGrid ---

LineGrid::LineGrid(Dataset *lines, const QString &table, const QVector<GridColumn> &columns, const QStringList &editable,
                   QWidget *parent)
    : DatasetGrid(lines, table, columns, parent), m_editable(editable)
{
    // Every column starts fixed; only the fields listed as editable get the typed delegate.
    setItemDelegate(new FixedCellDelegate(this));
    for (int c = 0; c < columns.size(); ++c)
        if (editable.contains(columns[c].field)) setItemDelegateForColumn(c, new TypedCellDelegate(lines, this));
    datasetModel()->setEditable(!editable.isEmpty());
    // With no editable field, no key or click opens an editor.
    setEditTriggers(editable.isEmpty() ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::SelectedClicked);
    setCurrentCellColor(QColor(0, 255, 255));
    // columnLeft fires only when the column changes between valid cells, and never while the grid
    // is quiet. setCurrentCell and refreshLines make it quiet, so moves made by the program do not
    // trigger a recompute.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (m_quiet || !previous.isValid() || !current.isValid()) return;
                if (current.column() != previous.column()) emit columnLeft(fieldAt(previous.column()));
            });
}

// A column outside the model's columns gives an empty field name.
QString LineGrid::fieldAt(int column) const { return datasetModel()->columns().value(column).field; }

int LineGrid::columnOf(const QString &field) const
{
    const auto &cols = datasetModel()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == field) return c;
    return -1;
}

void LineGrid::setCurrentCell(int row, const QString &field)
{
    // An unknown field falls back to column 0. A row outside the model is ignored.
    const int c = qMax(0, columnOf(field));
    if (row < 0 || row >= model()->rowCount()) return;
    // The previous quiet flag is restored rather than cleared, so a quiet period set by
    // refreshLines outlives this call.
    const bool quiet = m_quiet;
    m_quiet = true;
    setCurrentIndex(model()->index(row, c));
    m_quiet = quiet;
}

void LineGrid::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex i = currentIndex();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an open cell editor: the cell commits its value first and
        // reports the Enter when it has closed (closeEditor).
        if (i.isValid() && state() != QAbstractItemView::EditingState) emit enterPressed(fieldAt(i.column()));
        e->accept();
        return;
    case Qt::Key_Down:
        // The grid never appends a line by itself.
        if (i.isValid() && i.row() >= model()->rowCount() - 1) {
            e->accept();
            return;
        }
        break;
    // Insert is swallowed, so no key appends a line.
    case Qt::Key_Insert:
        e->accept();
        return;
    default: break;
    }
    QTableView::keyPressEvent(e);
}

void LineGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The current index is read before the base class closes the editor, so it still names the
    // edited cell.
    const QModelIndex i = currentIndex();
    const bool refused = editor && editor->property("slRefused").toBool();
    DatasetGrid::closeEditor(editor, hint);
    if (refused) return;
    // Enter in a typed cell: the value is taken, then Enter does what it
    // does in that column.
    // Once the cell editor is gone, so that moving the focus on does not
    // reach it.
    if (hint == QAbstractItemDelegate::SubmitModelCache && i.isValid()) {
        const QString field = fieldAt(i.column());
        QMetaObject::invokeMethod(this, [this, field] { emit enterPressed(field); }, Qt::QueuedConnection);
    }
}

// --- DocumentEditorBase ---

DocumentEditorBase::DocumentEditorBase(Dataset *lines, const QString &headerTable, Dataset *headerFormats,
                                       QWidget *parent)
    : EditorWindowBase(lines, headerTable, 0, parent), m_headerTable(headerTable),
      m_printHeader(new Dataset(frdm->ADOCon, QStringLiteral("AQ%1Print").arg(headerTable), Dataset::Kind::Query,
                                QStringLiteral("select * from %1 where intno=:p1").arg(headerTable), this))
{
    // Prints show the header with the program's number formats.
    for (const char *f : {"amount", "hjss", "hjsl", "hjmz", "hjzz", "hjtj"})
        m_printHeader->setDisplayFormat(QLatin1String(f), headerFormats->displayFormat(QLatin1String(f)));
    // No close box: the editor is left through its buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    // The window is deleted once it closes, so closeEvent is the last place to release anything.
    setAttribute(Qt::WA_DeleteOnClose);
}

DocumentEditorBase::~DocumentEditorBase()
{
    // Pick targets are registered only for editable editors, so a read-only one has nothing to
    // clear.
    if (m_setup.readOnly) return;
    clearPickTarget<CustomerPickTarget>(m_setup.callmode, this);
    clearPickTarget<EmployeePickTarget>(m_setup.callmode, this);
    clearPickTarget<SampleLinePickTarget>(m_setup.callmode, this);
}

void DocumentEditorBase::buildDocument(const DocumentEditorSetup &setup, QWidget *headerGroup,
                                       const QString &firstTabCaption)
{
    // Stored first, because the handlers connected below read m_setup when they run.
    m_setup = setup;
    auto *content = new QWidget(this);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    m_toolBar = new QToolBar(content);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const DocumentTool &t : setup.tools) {
        auto *a = m_toolBar->addAction(t.caption);
        a->setObjectName(QLatin1String(t.name));
        // Without a hint, the tooltip is the caption without '&': "保存&S" shows as "保存S".
        a->setToolTip(t.hint.isEmpty() ? QString(t.caption).remove(QLatin1Char('&')) : t.hint);
        a->setVisible(t.visible);
        const auto run = t.run;
        connect(a, &QAction::triggered, this, [this, run] { runReported(run, this); });
        if (QWidget *b = m_toolBar->widgetForAction(a)) b->setObjectName(QLatin1String(t.name));
        // Tools and menu items share one map, so an item added later under the same name replaces
        // the earlier one for both toolAction and menuAction.
        m_actions.insert(QLatin1String(t.name), a);
    }
    v->addWidget(m_toolBar);

    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_page = new QWidget(m_tabs);
    m_page->setObjectName(QStringLiteral("TabSheet1"));
    auto *pv = new QVBoxLayout(m_page);
    pv->setContentsMargins(4, 4, 4, 4);
    pv->addWidget(headerGroup);

    // A posted view offers only postedEditableColumns for typing.
    m_grid = new LineGrid(setup.lines, setup.lineTable, setup.lineColumns,
                          setup.readOnly ? setup.postedEditableColumns : setup.editableColumns, m_page);
    m_grid->setToolTip(setup.gridHint);
    pv->addWidget(m_grid, 1);
    // Double-click, Enter and the recompute on leaving a column are wired only when the document
    // can be edited.
    if (!setup.readOnly) {
        connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] { runReported([this] { pickSamples(); }, this); });
        connect(m_grid, &LineGrid::enterPressed, this,
                [this](const QString &field) { runReported([this, field] { cellEntered(field); }, this); });
        connect(m_grid, &LineGrid::columnLeft, this, [this](const QString &field) {
            // Only the columns listed in recomputeColumns trigger a recompute.
            if (!m_setup.recomputeColumns.contains(field)) return;
            // After the cell's value is written.
            QTimer::singleShot(0, this, [this] { runReported([this] { recompute(); }, this); });
        });
    }

    m_menu = new QMenu(m_grid);
    for (const DocumentMenuItem &item : setup.menu) {
        // An empty caption makes a separator. An item without run still appears, but does nothing
        // when chosen.
        if (item.caption.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(item.caption);
        a->setObjectName(QLatin1String(item.name));
        a->setVisible(item.visible);
        const auto run = item.run;
        if (run) connect(a, &QAction::triggered, this, [this, run] { runReported(run, this); });
        m_actions.insert(QLatin1String(item.name), a);
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_grid->viewport()->mapToGlobal(p)); });

    // Below the grid: the code box, the number boxes, the totals.
    auto *bottom = new QWidget(m_page);
    m_bottomRow = new QHBoxLayout(bottom);
    m_bottomRow->setContentsMargins(0, 0, 0, 0);
    auto *codeLabel = new QLabel(QStringLiteral("公司编号或条形码"), bottom);
    m_codeBox = new QLineEdit(bottom);
    m_codeBox->setObjectName(QStringLiteral("Edit12"));
    m_codeBox->setFixedWidth(150);
    codeLabel->setBuddy(m_codeBox);
    m_codeBox->installEventFilter(this);
    m_bottomRow->addWidget(codeLabel);
    m_bottomRow->addWidget(m_codeBox);
    QHBoxLayout *totalsRow = m_bottomRow;
    // Normally the totals sit in the code-box row. With totalsOwnRow, the code row is added now
    // and the totals get their own row below it.
    if (setup.totalsOwnRow) {
        auto *totals = new QWidget(m_page);
        totalsRow = new QHBoxLayout(totals);
        totalsRow->setContentsMargins(0, 0, 0, 0);
        pv->addWidget(bottom);
        bottom = totals;
    }
    for (const auto &t : setup.totals) {
        auto *label = new QLabel(QString::fromUtf8(t.caption), bottom);
        auto *box = new QLineEdit(bottom);
        box->setObjectName(QLatin1String(t.name));
        box->setFixedWidth(80);
        box->setAlignment(Qt::AlignRight);
        // Each total box is read-only and bound through addBox to its header column.
        setBoxReadOnly(box, true);
        label->setBuddy(box);
        addBox(box, QLatin1String(t.column), false);
        label->setVisible(setup.showTotals);
        box->setVisible(setup.showTotals);
        totalsRow->addWidget(label);
        totalsRow->addWidget(box);
    }
    m_bottomRow->addStretch(1);
    if (totalsRow != m_bottomRow) totalsRow->addStretch(1);
    pv->addWidget(bottom);
    // A posted view shows the lines as they are: no boxes that change them.
    codeLabel->setVisible(!setup.readOnly);
    m_codeBox->setVisible(!setup.readOnly);

    m_tabs->addTab(m_page, firstTabCaption);
    v->addWidget(m_tabs, 1);
    // m_shownTab remembers the tab being left. Leaving the history tab closes its datasets,
    // showing it reopens them, and tabShown then sees every change of tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const int left = m_shownTab;
        m_shownTab = index;
        runReported([this, left, index] {
            if (left == m_historyTab && left >= 0) historyLeft();
            if (index == m_historyTab) historyShown();
            tabShown(index);
        }, this);
    });

    m_status = new QStatusBar(content);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    for (const QString &hint : setup.statusHints) m_status->addWidget(new QLabel(hint, m_status), 1);
    v->addWidget(m_status);
    setContent(content);
    setDesignSize({1000, 660});

    // Registered last, matching the clearing in the destructor.
    if (!setup.readOnly) {
        setPickTarget<CustomerPickTarget>(setup.callmode, this);
        setPickTarget<EmployeePickTarget>(setup.callmode, this);
        setPickTarget<SampleLinePickTarget>(setup.callmode, this);
    }
}

// The box takes up to 10 digits, is padded to 10 in eventFilter when it loses focus, and runs
// entered on Enter.
QLineEdit *DocumentEditorBase::addNumberBox(const char *name, const QString &caption, std::function<void()> entered)
{
    QWidget *bottom = m_codeBox->parentWidget();
    auto *label = new QLabel(caption, bottom);
    auto *box = new QLineEdit(bottom);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(110);
    box->setMaxLength(10);
    label->setBuddy(box);
    installKeyFilter(box, KeySet::Digits);
    box->installEventFilter(this);
    // Boxes follow the code box in the order they are added. For example, with the code box at
    // index 1, the first box's label goes to 2 and the box to 3, and the next pair to 4 and 5.
    const int at = m_bottomRow->indexOf(m_codeBox) + 1 + 2 * m_numberBoxes.size();
    m_bottomRow->insertWidget(at, label);
    m_bottomRow->insertWidget(at + 1, box);
    label->setVisible(!m_setup.readOnly);
    box->setVisible(!m_setup.readOnly);
    m_numberBoxes.insert(box, std::move(entered));
    return box;
}

QAction *DocumentEditorBase::toolAction(const QString &name) const { return m_actions.value(name); }
QAction *DocumentEditorBase::menuAction(const QString &name) const { return m_actions.value(name); }

// --- lines ---

bool DocumentEditorBase::hasLine() const { return lines()->active() && !lines()->isEmpty(); }

QString DocumentEditorBase::currentSpmc() const { return hasLine() ? lines()->asString(QStringLiteral("spmc")) : QString(); }

void DocumentEditorBase::postPendingLine()
{
    Dataset *ds = lines();
    // Posts only a row being edited or inserted; a browsed dataset is left alone.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
}

void DocumentEditorBase::openLines(const QString &number)
{
    Dataset *ds = lines();
    ds->close();
    // Reopens the lines of one document in the setup's order, so the grid never shows another
    // document's lines.
    ds->setSql(QStringLiteral("select * from %1 where mainintno=:p1 order by %2").arg(m_setup.lineTable, m_setup.lineOrder));
    ds->setParam(QStringLiteral("p1"), number);
    ds->open();
}

void DocumentEditorBase::refreshLines()
{
    Dataset *ds = lines();
    if (!ds->active()) return;
    // The current column is kept across the refresh. The row comes from the dataset's position
    // afterwards, and quiet keeps the move from counting as leaving a column.
    const QModelIndex at = m_grid->currentIndex();
    const QString field = at.isValid() ? m_grid->fieldAt(at.column()) : QString();
    m_grid->setQuiet(true);
    ds->refresh();
    if (!field.isEmpty()) m_grid->setCurrentCell(ds->recNo(), field);
    m_grid->setQuiet(false);
}

void DocumentEditorBase::addLineClick()
{
    postPendingLine();
    // Written at once and read back: the grid never holds a half-made line.
    const QString number = addBlankLine(*lines()->database(), m_setup.lineTable, documentNumber());
    // Remembered so that moveToLineToFill sends the next code into this line while it is still
    // blank.
    m_addedLine = number;
    refreshLines();
    lines()->locate(QStringLiteral("intno"), number);
    m_codeBox->clear();
    m_codeBox->setFocus();
}

void DocumentEditorBase::deleteLineClick()
{
    postPendingLine();
    // An empty line table is refused by the data layer itself.
    lines()->deleteRow();
}

void DocumentEditorBase::fillCurrentLine(const Params &values)
{
    Dataset *ds = lines();
    ds->edit();
    try {
        // Only values the line dataset has fields for are set. On any failure the edit is
        // cancelled and the error passed on, so no half-filled line stays.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (ds->hasField(it.key())) ds->setValue(it.key(), it.value());
        ds->post();
    } catch (...) {
        if (ds->state() != Dataset::State::Browse) ds->cancel();
        throw;
    }
}

void DocumentEditorBase::moveToLineToFill()
{
    Dataset *ds = lines();
    // Does nothing while a row is being edited or when there are no lines.
    if (!hasLine() || ds->state() != Dataset::State::Browse) return;
    const QString spmc = QStringLiteral("spmc");
    const int number = ds->fieldIndex(QStringLiteral("intno"));
    const int name = ds->fieldIndex(spmc);
    auto blank = [&](int row) { return ds->value(row, name).toString().isEmpty(); };
    // The line "新增行" made, while nothing has filled it.
    if (!m_addedLine.isEmpty()) {
        // The line "新增行" made comes first, but only while its spmc is still empty.
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, number).toString() == m_addedLine && blank(r)) {
                ds->moveTo(r);
                return;
            }
    }
    if (blank(ds->recNo())) return;
    // Otherwise the newest blank line, or else the newest line: numbers grow,
    // so this does not depend on how the lines are sorted.
    int newestBlank = -1, newest = -1;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString n = ds->value(r, number).toString();
        if (newest < 0 || n > ds->value(newest, number).toString()) newest = r;
        if (blank(r) && (newestBlank < 0 || n > ds->value(newestBlank, number).toString())) newestBlank = r;
    }
    ds->moveTo(newestBlank >= 0 ? newestBlank : newest);
}

void DocumentEditorBase::codeEntered()
{
    postPendingLine();
    moveToLineToFill();
    const QString code = m_codeBox->text();
    // Refusals are checked after the move, so they judge the line that would be filled.
    if (const auto refusal = codeEntryRefusal(code, hasLine(), currentSpmc())) {
        showMessage(*refusal);
        return;
    }
    const auto values = sampleLineValues(*lines()->database(), code, m_setup.kind);
    if (!values) {
        showMessage(kNoSuchCode);
        // The text is selected so the next keys replace the unknown code.
        m_codeBox->selectAll();
        return;
    }
    fillCurrentLine(*values);
    recompute();
    // After filling, the cursor goes to the setup's codeFocusColumn on the filled line.
    m_grid->setCurrentCell(lines()->recNo(), m_setup.codeFocusColumn);
    m_grid->setFocus();
}

void DocumentEditorBase::pickSamples()
{
    postPendingLine();
    if (const auto refusal = lineActionRefusal(LineAction::PickSample, hasLine(), currentSpmc())) {
        showMessage(*refusal);
        return;
    }
    openCatalogue(this, m_setup.callmode);
}

void DocumentEditorBase::cellEntered(const QString &field)
{
    // In a quotation, Enter on the price starts the next line. Enter on sptj moves to spmc of the
    // next row, and does nothing on the last row.
    if (field == QLatin1String("dj") && m_setup.kind == DocumentKind::Quotation) {
        addLineClick();
    } else if (field == QLatin1String("sptj")) {
        Dataset *ds = lines();
        if (ds->recNo() < ds->recordCount() - 1) m_grid->setCurrentCell(ds->recNo() + 1, QStringLiteral("spmc"));
    }
}

Dataset *DocumentEditorBase::sampleLines() { return lines(); }

void DocumentEditorBase::sampleLineTaken() { refreshLines(); }

// --- header ---

bool DocumentEditorBase::checkCustomer()
{
    const auto c = findCustomer(*lines()->database(), boxText(QStringLiteral("custintno")));
    // An unknown number leaves the boxes as typed and returns false. A known one replaces the
    // typed text with the customer's own number.
    if (!c) {
        showMessage(kNoSuchCustomer);
        return false;
    }
    setBoxText(QStringLiteral("custintno"), c->intno);
    setBoxText(QStringLiteral("custname"), c->name);
    setBoxText(QStringLiteral("persondeal"), c->persondeal);
    writeCustomer(*c);
    return true;
}

void DocumentEditorBase::pickCustomer()
{
    if (readOnly()) return;
    openCustomerPicker(this, m_setup.callmode);
}

void DocumentEditorBase::pickEmployee()
{
    if (readOnly()) return;
    openEmployeePicker(this, m_setup.callmode);
}

void DocumentEditorBase::pickDate()
{
    if (readOnly()) return;
    if (auto *b = qobject_cast<QLineEdit *>(box(QStringLiteral("billdate")))) pickDateForBox(b);
}

void DocumentEditorBase::takeCustomer(const QString &intno, const QString &hbzl, const QString &rateText)
{
    setBoxText(QStringLiteral("custintno"), intno);
    setBoxText(QStringLiteral("hbzl"), hbzl);
    setBoxText(QStringLiteral("hbhl"), rateText);
    // The customer's name and contact come with the check of the number.
    QTimer::singleShot(0, this, [this] { runReported([this] { checkCustomer(); }, this); });
}

void DocumentEditorBase::takeEmployeeName(const QString &name) { setBoxText(QStringLiteral("employee"), name.trimmed()); }

void DocumentEditorBase::showTotals(const HeaderTotals &t)
{
    const std::pair<const char *, double> values[] = {{"amount", t.amount}, {"hjss", t.hjss}, {"hjsl", t.hjsl},
                                                      {"hjmz", t.hjmz},     {"hjzz", t.hjzz}, {"hjtj", t.hjtj}};
    // Only the totals listed in the setup are shown, each with its own decimals. For example, an
    // amount total with 2 decimals shows fixedText(1234.5, 2).
    for (const auto &total : m_setup.totals)
        for (const auto &[column, value] : values)
            if (QLatin1String(total.column) == QLatin1String(column)) setBoxText(QLatin1String(column), fixedText(value, total.decimals));
}

// --- output ---

QList<rpt::Binding> paperBindings(Dataset *lines, Dataset *header, Dataset *partner)
{
    // The company dataset is opened if it is closed. Config is refreshed when it is open and not
    // being edited, so a print sees the current settings.
    if (!frdm->ATcompany->active()) frdm->ATcompany->open();
    if (!frdm->Atconfig->active()) frdm->Atconfig->open();
    else if (frdm->Atconfig->state() == Dataset::State::Browse) frdm->Atconfig->refresh();
    QList<rpt::Binding> b = {{QStringLiteral("RMDBDataSet1"), lines},
                             {QStringLiteral("RMDBDataSet2"), header},
                             {QStringLiteral("RMDBDataSet3"), frdm->ATcompany},
                             {QStringLiteral("RMDBDataSet4"), frdm->Atconfig}};
    // The fifth binding is added only when a partner dataset is given.
    if (partner) b.append({QStringLiteral("RMDBDataSet5"), partner});
    return b;
}

QList<rpt::Binding> DocumentEditorBase::reportBindings() { return paperBindings(lines(), headerDataset()); }

Dataset *DocumentEditorBase::headerDataset()
{
    // Reopened on each print, so the header reflects the saved row of the current number.
    m_printHeader->close();
    m_printHeader->setParam(QStringLiteral("p1"), documentNumber());
    m_printHeader->open();
    return m_printHeader;
}

void DocumentEditorBase::printTemplate(const QString &name, bool recomputeFirst)
{
    // The pending line is posted so that the print reads it.
    postPendingLine();
    if (recomputeFirst) recompute();
    rpt::previewTemplate(name, reportBindings(), this);
}

void DocumentEditorBase::designTemplate(const QString &name)
{
    postPendingLine();
    rpt::designTemplate(name, reportBindings(), this);
}

void DocumentEditorBase::restoreTemplate(const QString &name) { rpt::restoreTemplate(name, true); }

QString DocumentEditorBase::exportWorkbook()
{
    postPendingLine();
    return exportDocumentWorkbook(m_setup.exportQuery, documentNumber(), m_setup.exportCaptions, this);
}

// --- the customer history tab ---

void DocumentEditorBase::addHistoryTab()
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("TabSheetHistory"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    // The grid works on the shared frdm->Aqcproduct. It shows rows only after historyShown has
    // opened it.
    m_historyGrid = new DatasetGrid(frdm->Aqcproduct, QStringLiteral("cproduct"), historyGridColumns(), page);
    m_historyGrid->setObjectName(QStringLiteral("DBGridHistory"));
    m_historyGrid->setToolTip(QStringLiteral("双击某行,选取历史价到当前明细行"));
    v->addWidget(m_historyGrid, 1);
    auto *row = new QHBoxLayout;
    auto *take = new QPushButton(QStringLiteral("选取历史价"), page);
    take->setObjectName(QStringLiteral("ButtonTakeHistory"));
    row->addWidget(take);
    row->addStretch(1);
    v->addLayout(row);
    connect(take, &QPushButton::clicked, this, [this] { runReported([this] { takeHistoryRow(); }, this); });
    connect(m_historyGrid, &DatasetGrid::rowDoubleClicked, this,
            [this] { runReported([this] { takeHistoryRow(); }, this); });
    // With historyMenu, right-clicking the history grid opens the same menu as the line grid.
    if (m_setup.historyMenu) {
        m_historyGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_historyGrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_menu->popup(m_historyGrid->viewport()->mapToGlobal(p)); });
    }
    // The index is kept so that the tab signal and closeEvent can recognise the history tab.
    m_historyTab = m_tabs->addTab(page, QStringLiteral("客户历史报价"));
}

QGroupBox *DocumentEditorBase::headerBoxGroup(const QVector<HeaderBoxDef> &boxes, bool buttons)
{
    QGroupBox *group = fieldGroup(QString(), 4);
    for (const HeaderBoxDef &b : boxes) {
        QLineEdit *e = addEdit(QLatin1String(b.name), QLatin1String(b.column), b.keys, b.chinese);
        // A box gets a "..." button only when it names one and buttons is true. The button acts as
        // a double-click on the box.
        if (!b.button || !buttons) {
            placeField(group, QString::fromUtf8(b.label), e, b.row, b.col, b.span);
            continue;
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(e, 1);
        auto *dots = new QPushButton(QStringLiteral("..."), group);
        dots->setObjectName(QLatin1String(b.button));
        dots->setFixedWidth(24);
        dots->setFocusPolicy(Qt::NoFocus);
        row->addWidget(dots);
        placeField(group, QString::fromUtf8(b.label), row, e, b.row, b.col);
        connect(dots, &QPushButton::clicked, this, [this, e] { boxDoubleClicked(e); });
    }
    group->setProperty("slHeader", true);
    return group;
}

void DocumentEditorBase::historyShown()
{
    postPendingLine();
    // A refusal here is silent: the tab simply shows no history.
    if (lineActionRefusal(LineAction::PriceCalculator, hasLine(), currentSpmc())) return;
    // Only this customer: an unknown number shows no history.
    Dataset *customers = frdm->Aqcustomer;
    Dataset *history = frdm->Aqcproduct;
    history->close();
    customers->close();
    customers->setSql(QStringLiteral("SELECT * from customer where intno=:p1"));
    customers->setParam(QStringLiteral("p1"), boxText(QStringLiteral("custintno")));
    customers->open();
    history->setSql(QStringLiteral("SELECT * from cproduct WHERE (intno=:intno)"));
    const QString sample = lines()->asString(QStringLiteral("spintno"));
    // When the current line names no sample, every history row of the customer is shown.
    if (!sample.isEmpty()) {
        history->addSql(QStringLiteral(" and (spintno like :p1)"));
        history->setParam(QStringLiteral("p1"), sample);
    }
    history->open();
}

void DocumentEditorBase::historyLeft()
{
    frdm->Aqcproduct->close();
    frdm->Aqcustomer->close();
}

void DocumentEditorBase::takeHistoryRow()
{
    Dataset *history = frdm->Aqcproduct;
    const bool empty = !history->active() || history->isEmpty();
    if (const auto refusal = lineActionRefusal(LineAction::TakeHistoryPrice, hasLine(), currentSpmc(), empty)) {
        showMessage(*refusal);
    } else {
        Params values;
        // The row is copied into the current line, with the product size only for quotations and
        // ss set to 1. A shipment line also loses its planintno.
        for (const char *c : kHistoryCopied) values.insert(QLatin1String(c), history->value(QLatin1String(c)));
        if (m_setup.kind == DocumentKind::Quotation)
            for (const char *c : {"l1", "w1", "h1"}) values.insert(QLatin1String(c), history->value(QLatin1String(c)));
        values.insert(QStringLiteral("ss"), 1.0);
        // A history price is not the order line a shipment line came from.
        if (m_setup.kind == DocumentKind::Shipment) values.insert(QStringLiteral("planintno"), QString());
        fillCurrentLine(values);
    }
    // Whatever the outcome, the editor returns to the first tab, which closes the history datasets
    // through the tab signal.
    m_tabs->setCurrentIndex(0);
}

void DocumentEditorBase::tabShown(int) {}

// --- keys, boxes and closing ---

void DocumentEditorBase::boxLeft(QWidget *b)
{
    if (b == box(QStringLiteral("custintno")) && !readOnly()) runReported([this] { checkCustomer(); }, this);
}

void DocumentEditorBase::boxDoubleClicked(QWidget *b)
{
    if (readOnly()) return;
    runReported([this, b] {
        if (b == box(QStringLiteral("custintno"))) pickCustomer();
        else if (b == box(QStringLiteral("employee"))) pickEmployee();
        else if (b == box(QStringLiteral("billdate"))) pickDate();
    }, this);
}

bool DocumentEditorBase::eventFilter(QObject *o, QEvent *e)
{
    const bool enter = e->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Enter);
    auto *w = qobject_cast<QWidget *>(o);
    // Enter in the code box looks up the code. Gaining focus picks the line that the code will
    // fill.
    if (o == m_codeBox) {
        if (enter) {
            runReported([this] { codeEntered(); }, this);
            return true;
        }
        // The code fills the blank line "新增行" made, whatever the lines' order.
        if (e->type() == QEvent::FocusIn) moveToLineToFill();
        return false;
    }
    if (auto *nb = qobject_cast<QLineEdit *>(o); nb && m_numberBoxes.contains(nb)) {
        if (enter) {
            const auto run = m_numberBoxes.value(nb);
            runReported(run, this);
            return true;
        }
        // Only non-empty text is padded to 10 characters when the box loses focus.
        if (e->type() == QEvent::FocusOut && !nb->text().isEmpty()) nb->setText(paddedNumber(nb->text(), 10));
        return false;
    }
    // Enter in a mapped box moves the focus to its target. The key is swallowed even when the
    // target is hidden.
    if (enter && w && m_jumps.contains(w)) {
        QWidget *to = m_jumps.value(w);
        if (to && to->isVisible()) to->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return EditorWindowBase::eventFilter(o, e);
}

void DocumentEditorBase::keyPressEvent(QKeyEvent *e)
{
    // Plain Escape, or Escape with Shift, leaves the editor as the return button does.
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        runReported([this] { returnClick(); }, this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void DocumentEditorBase::closeEvent(QCloseEvent *e)
{
    // A close from the window system leaves as "退回&Q" does.
    if (!m_closed && e->spontaneous()) {
        e->ignore();
        runReported([this] { returnClick(); }, this);
        return;
    }
    // m_closed makes closeDocument run only once, even if close is called again.
    if (!m_closed) {
        m_closed = true;
        runReported([this] { closeDocument(); }, this);
    }
    // The history datasets are shared, so they are closed when the window goes.
    if (m_historyTab >= 0) historyLeft();
    EditorWindowBase::closeEvent(e);
}

} // namespace sl::documents
