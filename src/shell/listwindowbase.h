#pragma once
// The list windows: a toolbar with the fixed captions, the column chooser and
// search box laid over it, a read-only grid over a standing dataset, and a
// status bar with the usage hint and "记录数:". Lists double as pickers: with
// a non-zero session callmode, "选中" and a row double-click hand the chosen
// row to the editor that callmode names and close the list.
//
// Object names (for tests and style sheets):
//   ToolBar1                      the toolbar
//   ToolButtonAdd, ToolButtonModify, ToolButtonDelete, ToolButtonPick,
//   ToolButtonFind, ToolButtonPrint, ToolButtonExit
//                                 the standard buttons (QAction and its
//                                 QToolButton carry the same name)
//   ToolButtonSpacer1..n          the disabled blank buttons
//   ColumnChooser, SearchBox      the chooser and the search box
//   DBGrid1                       the grid
//   StatusBar1 with StatusHint and StatusCount
// Form-specific buttons carry the names their window gives them.
#include "data/datasetmodel.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace sl {

class Dataset;

// The grid's cell painter: cells whose text does not fit end in "…" and
// show their whole text as tooltip; the current cell is drawn on the grid's
// current-cell colour when it has one. Column delegates of a DatasetGrid
// derive from it.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent *e, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool fits(QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

// A yes/no column of a DatasetGrid drawn as a check box.
class CheckBoxDelegate : public GridDelegate {
public:
    using GridDelegate::GridDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A read-only grid over a dataset. The grid's current row and the dataset's
// current row follow each other. Text too long for its cell ends in "…" and
// the whole text shows as the cell's tooltip (other cells show the grid's
// own hint). Enter on a row does what a double-click does.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    // table: where columns without a width take their width from.
    DatasetGrid(Dataset *ds, const QString &table, const QVector<GridColumn> &columns,
                QWidget *parent = nullptr);
    Dataset *dataset() const { return m_ds; }
    DatasetModel *datasetModel() const { return m_model; }
    // Field of the grid's selected column ("" when none).
    QString currentField() const;
    // The background of the current cell (none: the row is drawn selected
    // as a whole).
    void setCurrentCellColor(const QColor &c) { m_currentCellColor = c; viewport()->update(); }
    QColor currentCellColor() const { return m_currentCellColor; }
    // Width a column is given: its designed width, widened so that the
    // title is never cut; columns without a width fit their title and the
    // column's text width.
    int columnWidthFor(const GridColumn &c) const;

signals:
    // A double-click on a row, or Enter on the current row.
    void rowDoubleClicked(int row);
    void rowClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void followDataset();
    Dataset *m_ds;
    QString m_table;
    DatasetModel *m_model;
    bool m_syncing = false;
    QColor m_currentCellColor;
};

// A grid header whose sorted column's title is green and centred: the lists
// that sort by a click on a column title. installSortingHeader puts one on a
// grid, keeping its column widths.
class SortingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    void setSortedSection(int section);
    int sortedSection() const { return m_sorted; }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    int m_sorted = -1;
};
SortingHeader *installSortingHeader(DatasetGrid *grid);

// A toolbar button of a list.
struct ListButton {
    QString objectName;
    QString caption;
    QString hint;
    std::function<void()> run;
    QString icon = QStringLiteral("open"); // a picture of src/shell/icons
};

// One entry of the column chooser: its caption and the condition added to
// the search ("WHERE (id like :p1)").
struct SearchColumn {
    QString caption;
    QString condition;
};

struct ListSetup {
    Dataset *dataset = nullptr;
    QString table;                 // "provider"
    QString baseSql;               // empty: "SELECT * from " + table
    QString orderClause;           // "order by id"; empty: none
    QVector<GridColumn> columns;
    QString gridHint;
    QVector<SearchColumn> search;
    QStringList chooserItems;      // empty: the captions of `search`
    QString initialChooserText;
    QStringList chineseColumns;    // chooser captions whose text is Chinese
    int spacerCount = 3;           // blank buttons under the chooser and box
    QVector<ListButton> formButtons; // between "查找" and "打印"
    QHash<QString, QString> hints; // standard button name -> hint
    bool printEnabled = true;
    QString statusHint;
    bool showCount = true;         // second status panel "记录数:"
    bool searchOnShow = true;
    // Leaving the search box runs the search (lists that search on every
    // change of the box need not).
    bool searchOnLeave = true;
    bool resetCallmodeOnClose = true;
    QList<Dataset *> closeOnExit;  // datasets closed when the list closes
    QSize designSize{795, 553};
};

// Pixel size of the toolbar pictures of the main window and the lists.
constexpr int kToolIconSize = 24;

class ListWindowBase : public QMainWindow {
    Q_OBJECT
public:
    ~ListWindowBase() override;

    Dataset *dataset() const { return m_setup.dataset; }
    DatasetGrid *grid() const { return m_grid; }
    QComboBox *chooser() const { return m_chooser; }
    QLineEdit *searchBox() const { return m_search; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &objectName) const;
    QString statusHintText() const;
    QString countText() const;
    // Whether the search box switches to the Chinese input method now.
    bool searchBoxTakesChinese() const;

    // The toolbar operations.
    virtual void addClick();       // "新增": editflag "T", opens the editor
    virtual void modifyClick();    // "修改": nothing on an empty list
    virtual void deleteClick() {}
    virtual void pickClick() {}    // "选中" and row double-click
    virtual void printClick() {}
    void findClick() { search(); } // "查找"
    void exitClick();              // "退出"

    // The search: rebuilds the dataset as baseSql, plus the chooser's
    // condition with p1 = "%" + trimmed text + "%" when the box is not
    // empty, plus the order clause. A chooser text that is not one of the
    // columns leaves the dataset as it was. Then the count and the focus.
    virtual void search();
    // Shows "记录数:" and the dataset's row count.
    void showCount();
    // After a record was saved or deleted: the search again, so that the
    // rows, the search box and "记录数:" agree, back on the row of `intno`
    // (or, when it is gone, on the row that took its place).
    void researchKeeping(const QString &intno);

protected:
    explicit ListWindowBase(QWidget *parent = nullptr);
    // Builds the window; called once by the concrete window's constructor.
    void setup(const ListSetup &s);
    const ListSetup &listSetup() const { return m_setup; }

    // The editor of "新增" and "修改" (nullptr: none).
    virtual QWidget *createEditor() { return nullptr; }
    // Opens a window from this list: the list is disabled until it closes.
    void openEditor(QWidget *editor);
    // The column of a chooser caption, or nullptr.
    const SearchColumn *searchColumn(const QString &caption) const;
    void chooserChanged();

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildToolBar();
    QToolButton *addButton(const QString &name, const QString &caption, const QString &hint,
                           std::function<void()> run, const QString &icon = QString());

    ListSetup m_setup;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_chooser = nullptr;
    QLineEdit *m_search = nullptr;
    DatasetGrid *m_grid = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_count = nullptr;
    QHash<QString, QAction *> m_actions;
    bool m_shown = false;
    bool m_closing = false;
    bool m_searching = false;
};

// Opens `window` (a parentless window) from `opener`: the opener is disabled
// and the window shown without waiting; when the window closes it is freed,
// the opener enabled and brought to the front again.
void showChildWindow(QWidget *opener, QWidget *window);

// The masked password prompt of dangerous operations: true when the trimmed
// answer equals the logged-in operator's password. A wrong, empty or
// cancelled answer shows "输入操作员密码错误！" and gives false.
bool checkOperatorPassword();

// A window that fills the screen's work area: maximised, the usual way, by
// the window manager when it is shown; where none runs, placed over the work
// area all the same.
void fillWorkArea(QWidget *window);

// Window flags of the lists (maximise and close) and editors (close only).
Qt::WindowFlags listWindowFlags();
Qt::WindowFlags editorWindowFlags();
// The forms' font: 宋体 12 pixels with the CJK fallbacks.
QFont formFont();

} // namespace sl
