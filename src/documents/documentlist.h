#pragma once
// The document lists (quotations, orders, shipments): a filter chooser and
// the filter box Edit12 laid over four blank buttons, "查找单据", the
// list's own buttons and "返回"; a read-only grid whose column titles sort it
// (the sorted title green and centred), posted documents in blue and
// documents whose posting was reversed in red. The lists differ in their
// columns, filters and buttons, which they state as tables.
#include "shell/listwindowbase.h"

#include <QPointer>

namespace sl::documents {

// One item of the filter chooser.
struct DocumentFilter {
    enum Kind {
        Date,          // the box holds a date: "WHERE (column=:p1)"
        PaddedNumber,  // left-padded with "0" to `width`; the all-zero text lists all
        Number,        // as typed
        Name,          // "WHERE (column like :p1)" with "%" + text + "%"
    };
    QString caption;
    Kind kind = Name;
    QString column;
    int width = 0;          // PaddedNumber
    bool sorted = true;     // ends in "ORDER BY " + the sort column
};

struct DocumentListSetup {
    Dataset *dataset = nullptr;
    QString table;                      // "bjlist"
    QVector<GridColumn> columns;
    QVector<DocumentFilter> filters;
    QString initialFilter;
    QVector<ListButton> buttons;        // between "查找单据" and "返回"
    bool filterOnLeave = true;          // leaving the box runs the filter
    bool searchOnShow = true;           // false: shows the dataset as its opener left it
    QString statusHint;
    QSize designSize{795, 553};
};

class DocumentListBase : public ListWindowBase {
    Q_OBJECT
public:
    // Runs the chosen filter; a box that should hold a date and does not
    // says so and keeps the focus.
    void search() override;
    // The column the list is sorted by ("intno" at first).
    QString sortColumn() const { return m_sortColumn; }
    // A click on a column title: sorts by that column and filters again.
    void sortBy(int column);
    // The text the filter box holds as the filter reads it.
    QString filterText() const;
    // The window of a document opened from this list (nullptr when none).
    QWidget *documentWindow() const { return m_document; }

protected:
    explicit DocumentListBase(QWidget *parent = nullptr);
    void setupDocumentList(const DocumentListSetup &s);
    const DocumentFilter *currentFilter() const;
    // Opens the window of a document; the list is disabled until it closes.
    void openDocument(QWidget *window);
    // The window of a document closed: the list filters again, back on the
    // document last shown.
    virtual void documentClosed();
    // The number of the document last opened or made (a session value).
    virtual QString currentNumber() const = 0;

    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void filterChosen();
    bool dateBoxValid();
    DocumentListSetup m_doc;
    QString m_sortColumn = QStringLiteral("intno");
    QPointer<QWidget> m_document;
    SortingHeader *m_header = nullptr;
};

} // namespace sl::documents
