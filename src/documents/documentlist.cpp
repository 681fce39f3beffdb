/*
 * Builds a document list window from a DocumentListSetup: filter captions fill the chooser, column
 * titles sort the grid, and row colours come from the cancel and pass fields. search turns the
 * chosen filter and the box text into one p1 parameter and a WHERE clause on the setup's table,
 * ordered by the sort column. A document opened from the list is watched until it is destroyed,
 * and the list then searches again, keeping the current number. Closing the list puts the dataset
 * back to its unfiltered SQL.
 */
#include "documentlist.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "quotations.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace sl::documents {

DocumentListBase::DocumentListBase(QWidget *parent) : ListWindowBase(parent) {}

void DocumentListBase::setupDocumentList(const DocumentListSetup &d)
{
    // The setup is kept because currentFilter, search and closeEvent read it after setup returns.
    m_doc = d;
    ListSetup s;
    s.dataset = d.dataset;
    s.table = d.table;
    s.columns = d.columns;
    for (const DocumentFilter &f : d.filters) s.chooserItems << f.caption;
    s.initialChooserText = d.initialFilter;
    for (const DocumentFilter &f : d.filters)
        if (f.kind == DocumentFilter::Name) s.chineseColumns << f.caption;
    // The chooser and the box lie over the four blank picture buttons.
    s.spacerCount = 4;
    s.formButtons = d.buttons;
    s.hints = {{QStringLiteral("ToolButtonFind"), QStringLiteral("查找单据")}};
    s.statusHint = d.statusHint;
    s.closeOnExit = {d.dataset};
    s.designSize = d.designSize;
    s.searchOnShow = d.searchOnShow;
    setup(s);

    // The base list's add, modify, delete, pick and print buttons are hidden; the setup's own
    // buttons stand in their place.
    for (const char *name : {"ToolButtonAdd", "ToolButtonModify", "ToolButtonDelete", "ToolButtonPick", "ToolButtonPrint"})
        action(QLatin1String(name))->setVisible(false);
    action(QStringLiteral("ToolButtonFind"))->setText(QStringLiteral("查找单据"));
    action(QStringLiteral("ToolButtonExit"))->setText(QStringLiteral("返回"));
    searchBox()->setObjectName(QStringLiteral("Edit12"));
    searchBox()->setToolTip(QStringLiteral("当选项为日期时,双击选取日期"));
    chooser()->setObjectName(QStringLiteral("ComboBox1"));
    connect(chooser(), &QComboBox::currentIndexChanged, this, [this] { filterChosen(); });

    DatasetGrid *g = grid();
    m_header = installSortingHeader(g);
    // Marks the title of the column whose field matches the sort column, "intno" at first.
    for (int i = 0; i < d.columns.size(); ++i)
        if (d.columns[i].field == m_sortColumn) m_header->setSortedSection(i);
    connect(m_header, &QHeaderView::sectionClicked, this, &DocumentListBase::sortBy);

    Dataset *ds = d.dataset;
    g->datasetModel()->setRowColor([ds](int row) {
        const auto flag = [&](const char *field) {
            const int f = ds->fieldIndex(QLatin1String(field));
            return f >= 0 && ds->value(row, f).toBool();
        };
        // cancel is checked before pass, so a document with both set shows red. A dataset lacking
        // either field counts that flag as false.
        if (flag("cancel")) return QColor(Qt::red);
        if (flag("pass")) return QColor(Qt::blue);
        return QColor();
    });
    // The event filter handles double-click date picking and leaving the box.
    searchBox()->installEventFilter(this);
}

const DocumentFilter *DocumentListBase::currentFilter() const
{
    for (const DocumentFilter &f : m_doc.filters)
        if (f.caption == chooser()->currentText()) return &f;
    return nullptr;
}

QString DocumentListBase::filterText() const { return searchBox()->text().trimmed(); }

void DocumentListBase::filterChosen()
{
    // The base has cleared the box and put the focus into it.
    if (const DocumentFilter *f = currentFilter(); f && f->kind == DocumentFilter::Date)
        searchBox()->setText(dateToText(QDate::currentDate()));
}

bool DocumentListBase::dateBoxValid()
{
    const QString text = filterText();
    // An empty box counts as valid, so a date filter with no text lists everything.
    if (text.isEmpty()) return true;
    try {
        textToDate(text);
        return true;
    } catch (const ConversionError &) {
        showMessage(text + QStringLiteral("是无效日期!"));
        searchBox()->setFocus();
        return false;
    }
}

void DocumentListBase::search()
{
    const DocumentFilter *f = currentFilter();
    Dataset *ds = dataset();
    if (f) {
        if (f->kind == DocumentFilter::Date && !dateBoxValid()) return;
        QString text = filterText();
        QString condition;
        QVariant p1;
        switch (f->kind) {
        case DocumentFilter::Date:
            if (!text.isEmpty()) p1 = textToDate(text);
            break;
        case DocumentFilter::PaddedNumber:
            // For example, width 6 and "42" give "000042", which becomes p1. An empty box gives
            // "000000", which sets no p1, so no WHERE clause is added and every row is listed.
            text = paddedNumber(text, f->width);
            // The box shows the number it searches for.
            searchBox()->setText(text);
            if (text != QString(f->width, QLatin1Char('0'))) p1 = text;
            break;
        case DocumentFilter::Number:
            if (!text.isEmpty()) p1 = text;
            break;
        case DocumentFilter::Name:
            if (!text.isEmpty()) p1 = QString(QLatin1Char('%') + text + QLatin1Char('%'));
            break;
        }
        // p1 stays invalid when the box is empty, and the search then runs without a condition.
        if (p1.isValid())
            condition = f->kind == DocumentFilter::Name ? QStringLiteral("WHERE (%1 like :p1)").arg(f->column)
                                                        : QStringLiteral("WHERE (%1=:p1)").arg(f->column);
        // The dataset is closed before its SQL is replaced and reopened.
        ds->close();
        ds->setSql(QStringLiteral("SELECT * from ") + m_doc.table);
        if (!condition.isEmpty()) {
            ds->addSql(condition);
            ds->setParam(QStringLiteral("p1"), p1);
        }
        // The sort column is a field name taken from the columns and put straight into SQL text.
        if (f->sorted) ds->addSql(QStringLiteral("ORDER BY ") + m_sortColumn);
        ds->open();
    }
    showCount();
    grid()->setFocus();
}

void DocumentListBase::sortBy(int column)
{
    // An index outside the columns is ignored.
    if (column < 0 || column >= m_doc.columns.size()) return;
    m_sortColumn = m_doc.columns[column].field;
    m_header->setSortedSection(column);
    search();
}

void DocumentListBase::openDocument(QWidget *window)
{
    m_document = window;
    showChildWindow(this, window);
    // The QPointer lets the lambda skip documentClosed once the list is gone; a hidden list is not
    // searched again either.
    QPointer<DocumentListBase> self(this);
    connect(window, &QObject::destroyed, this, [self] {
        if (self && self->isVisible()) self->documentClosed();
    });
}

void DocumentListBase::documentClosed()
{
    // What the window wrote shows as the filter finds it.
    if (dataset()->active()) researchKeeping(currentNumber());
}

bool DocumentListBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == searchBox()) {
        // When filterOnLeave is off, focus-out is let through without reaching the base's handler.
        if (e->type() == QEvent::FocusOut && !m_doc.filterOnLeave) return false;
        if (e->type() == QEvent::MouseButtonDblClick) {
            const DocumentFilter *f = currentFilter();
            if (f && f->kind == DocumentFilter::Date && dateBoxValid()) pickDateForBox(searchBox());
            // A double-click is consumed whatever the filter; the picker opens only for a date
            // filter whose text is empty or a valid date.
            return true;
        }
    }
    return ListWindowBase::eventFilter(o, e);
}

void DocumentListBase::closeEvent(QCloseEvent *e)
{
    // The base closes first; the SQL is reset afterwards.
    ListWindowBase::closeEvent(e);
    // The standing dataset goes back to its plain text.
    m_doc.dataset->setSql(QStringLiteral("SELECT * from ") + m_doc.table);
}

} // namespace sl::documents
