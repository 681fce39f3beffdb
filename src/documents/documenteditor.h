#pragma once
// The document editors and posted views (quotation, order, shipment): a
// toolbar of the document's buttons, the header boxes, the line grid over the
// line dataset with typed cells, the code box "公司编号或条形码" and the boxes
// that take lines in by number, the total boxes, a status bar, the grid's
// context menu, printing, design and restore over a table of templates, the
// workbook export over a query and a caption table, and the customer history
// tab. The window has no close box; Esc does what "退回&Q" does. The
// documents state their buttons, columns, templates and export as tables and
// add only what differs.
//
// Object names: ToolBar1 with the buttons the document names, PageControl1
// with TabSheet1 (the document), GroupBox1 (header), DBGrid1 (lines), Edit12
// (code box), StatusBar1; the history tab TabSheetHistory with DBGridHistory
// and ButtonTakeHistory "选取历史价".
#include "catalogue/catalogue.h"
#include "data/formats.h"
#include "fixedtext.h"
#include "linemodel.h"
#include "partners/pickertargets.h"
#include "report/reportapi.h"
#include "shell/editorwindowbase.h"
#include "shell/listwindowbase.h"

#include <QHash>
#include <functional>

class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace sl::documents {

struct Customer;

// The line grid: only the document's editable columns take typed values
// (through the line dataset's entry rules; text that is not a number keeps
// the old value); Enter and leaving a column are reported to the editor;
// Down on the last line and Insert never add a line.
class LineGrid : public DatasetGrid {
    Q_OBJECT
public:
    LineGrid(Dataset *lines, const QString &table, const QVector<GridColumn> &columns, const QStringList &editable,
             QWidget *parent = nullptr);
    // Field of a column index ("" when none).
    QString fieldAt(int column) const;
    int columnOf(const QString &field) const;
    // Moves to `row` and the column of `field`.
    void setCurrentCell(int row, const QString &field);
    // While true, moving between cells reports no column left.
    void setQuiet(bool on) { m_quiet = on; }

signals:
    // Enter in a cell (after a typed value was taken).
    void enterPressed(const QString &field);
    // The current cell moved from a column of `field` to another column.
    void columnLeft(const QString &field);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyboardSearch(const QString &) override {}

private:
    QStringList m_editable;
    bool m_quiet = false;
};

struct DocumentTool {
    const char *name;
    QString caption;
    QString hint;
    std::function<void()> run;
    bool visible = true;
};

// One item of the grid's context menu; an empty caption is a separator.
struct DocumentMenuItem {
    const char *name;
    QString caption;
    std::function<void()> run;
    bool visible = true;
};

struct DocumentEditorSetup {
    QString lineTable;              // "bjdetail"
    Dataset *lines = nullptr;       // frdm->AQbjdetail
    DocumentKind kind = DocumentKind::Quotation;
    int callmode = 0;               // the pickers' callmode (3, 10, 1)
    QVector<GridColumn> lineColumns;
    QStringList editableColumns;    // typed cells
    QStringList recomputeColumns;   // leaving one of them recomputes
    QString codeFocusColumn;        // where a line filled by code puts the focus
    QString gridHint;
    QVector<DocumentTool> tools;
    QVector<DocumentMenuItem> menu;
    QString exportQuery;            // ends in "WHERE (mainintno=:p1)"
    QVector<rpt::Caption> exportCaptions;
    QStringList statusHints;
    // Total boxes below the lines: column, object name, caption, decimals.
    struct Total {
        const char *column, *name, *caption;
        int decimals;
    };
    QVector<Total> totals;
    bool showTotals = true;
    bool totalsOwnRow = false;      // the totals in a row of their own below the boxes
    bool historyMenu = false;       // the history grid offers the lines' context menu too
    bool readOnly = false;          // posted views
    QStringList postedEditableColumns; // posted views: cells stored as typed, nothing recomputed
    QString lineOrder = QStringLiteral("intno"); // the lines' order ("pvid,intno": by supplier)
};

// A header box: object name, column, label, keys, Chinese input, its place
// in the header group (row, label column, span) and its "…" button (none:
// nullptr), which does what a double-click on the box does.
struct HeaderBoxDef {
    const char *name, *column, *label;
    KeySet keys;
    bool chinese;
    int row, col, span;
    const char *button;
};

class DocumentEditorBase : public EditorWindowBase,
                           public CustomerPickTarget,
                           public EmployeePickTarget,
                           public SampleLinePickTarget {
    Q_OBJECT
public:
    ~DocumentEditorBase() override;

    Dataset *lines() const { return m_setup.lines; }
    LineGrid *lineGrid() const { return m_grid; }
    QTabWidget *tabs() const { return m_tabs; }
    QToolBar *toolBar() const { return m_toolBar; }
    QLineEdit *codeEdit() const { return m_codeBox; }
    QAction *toolAction(const QString &name) const;
    QAction *menuAction(const QString &name) const;
    QMenu *gridMenu() const { return m_menu; }
    QStatusBar *statusBar() const { return m_status; }
    bool readOnly() const { return m_setup.readOnly; }

    // The number of the document shown.
    virtual QString documentNumber() const = 0;
    // Whether the document is posted (the calculator and pickers do nothing).
    virtual bool documentPosted() const { return m_setup.readOnly; }

    // --- lines ---
    bool hasLine() const;
    QString currentSpmc() const;
    // "新增行&A": a new blank line of this document, the code box emptied and
    // focused.
    void addLineClick();
    // "删除行&D": the current line at once.
    virtual void deleteLineClick();
    // Enter in the code box: the sample by company code or barcode into the
    // line to fill (see moveToLineToFill), then a recompute and the focus on
    // the grid.
    void codeEntered();
    // The line a code fills becomes current: the blank line "新增行" made
    // while it is blank; else the current line when it is blank; else the
    // newest blank line; else the newest line.
    void moveToLineToFill();
    // Double-click on the grid and "到样品资料选取样品": the catalogue as picker.
    void pickSamples();
    // Writes `values` into the current line and posts it.
    void fillCurrentLine(const Params &values);
    // Posts a pending cell edit.
    void postPendingLine();
    // Reads the lines again; the grid stays on the same line and column.
    void refreshLines();

    // "刷新&R" and the other triggers: the header boxes written, every line
    // and the totals recomputed.
    virtual void recompute() = 0;

    // --- header ---
    // Leaving the customer number box (and every recompute): the padded
    // number looked up; found, the name and contact are filled and the header
    // takes the customer. Not found: "查无此客户号！". Returns whether found.
    bool checkCustomer();
    void pickCustomer();
    void pickEmployee();
    void pickDate();

    // --- output ---
    void printTemplate(const QString &name, bool recomputeFirst);
    void designTemplate(const QString &name);
    void restoreTemplate(const QString &name);
    QString exportWorkbook();

    // Pick targets.
    void takeCustomer(const QString &intno, const QString &hbzl, const QString &rateText) override;
    void takeEmployeeName(const QString &name) override;
    Dataset *sampleLines() override;
    void sampleLineTaken() override;

    // "退回&Q" and Esc.
    virtual void returnClick() = 0;
    void saveClick() override {}

protected:
    // Prints show the header row of `headerTable` with the number formats
    // of `headerFormats` (the document list's dataset).
    DocumentEditorBase(Dataset *lines, const QString &headerTable, Dataset *headerFormats, QWidget *parent = nullptr);
    // Builds the window around the header group, after the subclass
    // declared its header boxes.
    void buildDocument(const DocumentEditorSetup &setup, QWidget *headerGroup, const QString &firstTabCaption);
    // A box below the grid that takes lines in by number (Edit7 "历史单号").
    QLineEdit *addNumberBox(const char *name, const QString &caption, std::function<void()> entered);
    // Enter in `from` moves the focus to `to`.
    void setEnterJump(QWidget *from, QWidget *to) { m_jumps.insert(from, to); }
    // The customer history tab "客户历史报价".
    void addHistoryTab();
    // The header group of `boxes` (without their "…" buttons when
    // `buttons` is false).
    QGroupBox *headerBoxGroup(const QVector<HeaderBoxDef> &boxes, bool buttons);
    // The header boxes the three documents share (customer, contact, date,
    // remark, employee, currency, rate) as the header row keeps them ...
    template <class Header>
    void readHeaderBoxes(Header &h) const
    {
        h.custintno = boxText(QStringLiteral("custintno"));
        h.custname = boxText(QStringLiteral("custname"));
        h.persondeal = boxText(QStringLiteral("persondeal"));
        const QString date = boxText(QStringLiteral("billdate")).trimmed();
        if (!date.isEmpty()) h.billdate = textToDate(date);
        h.remark = boxText(QStringLiteral("remark"));
        h.employee = boxText(QStringLiteral("employee"));
        h.hbzl = boxText(QStringLiteral("hbzl"));
        const QString rate = boxText(QStringLiteral("hbhl")).trimmed();
        h.hbhl = rate.isEmpty() ? 0 : textToFloat(rate);
    }
    // ... and filled from a stored header, with the document's number.
    template <class Header>
    void showHeaderBoxes(const QString &number, const Header &h)
    {
        setBoxText(QStringLiteral("intno"), number);
        setBoxText(QStringLiteral("custintno"), h.custintno);
        setBoxText(QStringLiteral("custname"), h.custname);
        setBoxText(QStringLiteral("persondeal"), h.persondeal);
        setBoxText(QStringLiteral("billdate"), h.billdate.isValid() ? dateToText(h.billdate) : QString());
        setBoxText(QStringLiteral("remark"), h.remark);
        setBoxText(QStringLiteral("employee"), h.employee);
        setBoxText(QStringLiteral("hbzl"), h.hbzl);
        setBoxText(QStringLiteral("hbhl"), fixedText(h.hbhl, 2));
    }
    // Enter in a typed cell of `field` (after the value was taken): the
    // quotation's 单价 adds a line, 体积 goes to the next line's 品名.
    virtual void cellEntered(const QString &field);
    // The header row takes the customer's number and telephone.
    virtual void writeCustomer(const Customer &customer) = 0;
    // A tab was shown (index in tabs()).
    virtual void tabShown(int index);
    // Shows the totals with their decimals.
    void showTotals(const HeaderTotals &t);
    // Opens the lines of `number` in line order.
    void openLines(const QString &number);
    // The datasets of print and design: paperBindings() of the lines and
    // the header.
    virtual QList<rpt::Binding> reportBindings();
    // The header row of the document shown, read again.
    virtual Dataset *headerDataset();
    // The editor's own closing (blank lines, datasets); run once.
    virtual void closeDocument() {}
    // Runs `action`; a refusal or failure shows its message and the window
    // stays as it was (the database routines change nothing then).
    bool guarded(const std::function<void()> &action);
    // The page of the lines.
    QWidget *documentPage() const { return m_page; }

    void boxLeft(QWidget *box) override;
    void boxDoubleClicked(QWidget *box) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void historyShown();
    void historyLeft();
    void takeHistoryRow();

    DocumentEditorSetup m_setup;
    QString m_headerTable;
    Dataset *m_printHeader;
    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_page = nullptr;
    LineGrid *m_grid = nullptr;
    QLineEdit *m_codeBox = nullptr;
    QMenu *m_menu = nullptr;
    QStatusBar *m_status = nullptr;
    QHBoxLayout *m_bottomRow = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QWidget *, QWidget *> m_jumps;
    QHash<QLineEdit *, std::function<void()>> m_numberBoxes;
    int m_historyTab = -1;
    int m_shownTab = 0;
    DatasetGrid *m_historyGrid = nullptr;
    bool m_closed = false;
    QString m_addedLine; // the number of the line "新增行" made last
};

// What a document paper reads: the lines (RMDBDataSet1), the header
// (RMDBDataSet2), the company (RMDBDataSet3), the settings with the shipping
// marks and order notes (RMDBDataSet4) and, for the order sheets, the
// customer or supplier (RMDBDataSet5). The company and the settings are
// opened, the settings read again so marks saved a moment ago print.
QList<rpt::Binding> paperBindings(Dataset *lines, Dataset *header, Dataset *partner = nullptr);

} // namespace sl::documents
