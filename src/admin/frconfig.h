#pragma once
// The system options "系统选项": one window of ten tabs that edits the
// company data, the data settings (number and date formats, company-code
// prefix, price ratio, barcode flag), five small lists (packaging styles,
// product categories, countries, currencies, freight rates), the notes
// printed on customer and factory orders, and the other settings (input
// method, host picture folder, company-code scheme, front-desk folder).
//
// Objects: PC1 (the tabs TabSheet1 ... TabSheet10); company data DBEdit1 ...
// DBEdit11 (name, name1, addr, addr1, tel1, tel2, tel3, fax, postcode, email,
// url), the logo DBImage1, ButtonImportPicture "导入图片", ButtonClearPicture
// "清除图片", ButtonCompanyOk, ButtonCompanyCancel; data settings Edit1 ...
// Edit18 as the tab names them, RadioGroupAmount, RadioGroupPrice,
// RadioGroupBarcode (是 / 否), ButtonDataOk, ButtonDataCancel; each list tab
// its boxes, DBGrid1 and ButtonAdd "添加", ButtonSave "保存", ButtonDelete
// "删除", ButtonPrior "上移", ButtonNext "下移", ButtonBack "退回"; the notes
// Memo1 and Memo2 with ButtonNotesOk / ButtonNotesCancel; other settings
// CBimename, DriveComboBox1, DirectoryListBox1, Edit20, ButtonPicFile "...",
// Edit21, RadioGroupScheme, DriveComboBox2, DirectoryListBox2, Edit25,
// CheckBoxFlash, CheckBoxStart, ButtonOtherOk.
#include "data/datasetmodel.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace sl {

class Dataset;
class DatasetGrid;

// --- the five list tabs ---

// What a list-tab box holds.
enum class ListBoxKind {
    Text,
    Chinese,        // switches to the configured input method
    CategoryNumber, // two characters at most: digits and "."
    Rate,           // digits and "."; shown with 2 decimals, stored as a number
    Date            // masked year-month-day, double-click picks a date
};

struct ListBoxDef {
    const char *name;   // object name
    const char *column;
    const char *label;
    ListBoxKind kind;
};

class OptionListTab;

// What a tab does once a row is saved.
enum class AfterListSave { StayOnRow, GoToLastRow };

struct ListTabSetup {
    QString objectName;          // TabSheet3 ...
    Dataset *dataset = nullptr;
    QString table;
    QVector<ListBoxDef> boxes;   // in focus order
    QVector<GridColumn> columns;
    AfterListSave afterSave = AfterListSave::StayOnRow;
    // After a delete that empties the table: the boxes are emptied, or left
    // as they were.
    bool clearWhenEmptied = true;
    // "添加" proposes rate "0", today and the operator as 修改人 (and so does
    // the empty table when shown).
    bool addDefaults = false;
    // Enter in the last box presses "保存".
    bool lastBoxEntersSave = true;
    // Shown when the row the boxes show was deleted on another machine.
    QString goneMessage;
    // Before a row is written: false refuses (after its own message).
    std::function<bool(OptionListTab &tab, bool adding)> checkBeforeSave;
    // Deletes the dataset's current row (default: that row alone).
    std::function<void(Dataset *)> deleteRow;
};

// One list tab: a row of boxes over a read-only grid of the table, and the
// buttons "添加", "保存", "删除", "上移", "下移" and "退回". The boxes show
// the row of editintno; addflag is "T" from "添加" until "保存".
class OptionListTab : public QWidget {
    Q_OBJECT
public:
    explicit OptionListTab(const ListTabSetup &setup, QWidget *parent = nullptr);

    Dataset *dataset() const { return m_setup.dataset; }
    DatasetGrid *grid() const { return m_grid; }
    QLineEdit *box(const QString &column) const;
    QString boxText(const QString &column) const;

    // The tab is shown: its dataset opened on the whole table, addflag "F",
    // the boxes filled from the current row, the focus on the first box.
    void tabShown();
    // A row clicked in the grid: it becomes the shown row.
    void rowChosen(int row);
    void addClick();
    // "请先按添加!" when not adding and the table is empty; otherwise the
    // shown row changed or, after "添加", a new row written with the next
    // row code. Conversion errors of rates and dates are thrown before
    // anything is written.
    void saveClick();
    // The current row deleted without a question; the boxes then show the
    // row that became current.
    void deleteClick();
    void priorClick();
    void nextClick();
    // "添加常用项", shown while the table is empty and has starter rows:
    // fills it with the rows a new office starts with.
    void starterClick();
    QPushButton *starterButton() const { return m_starter; }

signals:
    void backRequested();

private:
    void showCurrentRow();
    void showStarterButton();
    void fillBoxes();
    void clearBoxes();
    void focusFirst();
    QVariant storedValue(const ListBoxDef &def) const;

    ListTabSetup m_setup;
    QHash<QString, QLineEdit *> m_boxes; // column -> box
    DatasetGrid *m_grid = nullptr;
    QPushButton *m_add = nullptr, *m_save = nullptr, *m_starter = nullptr;
};

// The input-method box of "其它设置": its drop-down lists the installed
// input methods when it opens; Alt+S in it shows the hidden menu entry
// "数据处理".
class InputMethodCombo : public QComboBox {
    Q_OBJECT
public:
    explicit InputMethodCombo(QWidget *parent = nullptr);
    void showPopup() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// A drive list and a folder list that put the chosen folder into a box.
class FolderChooser : public QWidget {
    Q_OBJECT
public:
    FolderChooser(const QString &driveName, const QString &driveLabel, const QString &folderName,
                  const QString &folderLabel, QLineEdit *target, QWidget *parent = nullptr);
    QComboBox *drives() const { return m_drives; }
    QTreeView *folders() const { return m_folders; }
    // Shows the folder (or the nearest one that exists) in the lists.
    void showFolder(const QString &path);

private:
    void driveChosen(int index);
    QComboBox *m_drives;
    QTreeView *m_folders;
    QFileSystemModel *m_model;
    QLineEdit *m_target;
};

class Tfrconfig : public QWidget {
    Q_OBJECT
public:
    explicit Tfrconfig(QWidget *parent = nullptr);
    ~Tfrconfig() override;

    enum Tab {
        CompanyTab, DataTab, PackageTab, CategoryTab, CountryTab, CurrencyTab, FreightTab,
        OrderNotesTab, FactoryNotesTab, OtherTab, ContainerTab
    };
    QTabWidget *tabs() const { return PC1; }
    void showTab(Tab tab);
    OptionListTab *listTab(Tab tab) const;
    // The logo as it would be stored now (what was imported, or what the
    // company row holds).
    QByteArray logoBytes() const { return m_logo; }

    // 公司资料
    void importPictureClick();
    void clearPictureClick();
    void companyOkClick();
    // 数据设置
    void dataOkClick();
    // 订单注意内容 / 定单注意内容
    void notesOkClick(bool factoryOrders);
    // 其它设置
    void picFileClick();
    void otherOkClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Dialogs without an owner (the error report, the date picker) are
    // shown over this window, which stays on top of the others.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *buildCompanyTab();
    QWidget *buildDataTab();
    QWidget *buildNotesTab(bool factoryOrders);
    QWidget *buildOtherTab();
    QList<OptionListTab *> buildListTabs();
    OptionListTab *buildContainerTab();
    void tabChanged(int index);
    void companyShown();
    void dataShown();
    void notesShown(bool factoryOrders);
    void otherShown();
    void showLogo();
    QLineEdit *edit(const char *name) const;

    QTabWidget *PC1;
    QList<QLineEdit *> m_companyBoxes;
    QLabel *m_logoBox = nullptr;
    QByteArray m_logo;
    bool m_logoChanged = false;
    QButtonGroup *m_amountThousands = nullptr, *m_priceThousands = nullptr, *m_barcode = nullptr;
    QPlainTextEdit *m_orderNotes = nullptr, *m_factoryNotes = nullptr;
    InputMethodCombo *CBimename = nullptr;
    QButtonGroup *m_scheme = nullptr;
    FolderChooser *m_picFolder = nullptr, *m_topFolder = nullptr;
    QList<OptionListTab *> m_lists;
    OptionListTab *m_containers = nullptr;
    bool m_shown = false;
};

// Registers M14 "系统选项设置".
void registerOptionsFunctions();

} // namespace sl
