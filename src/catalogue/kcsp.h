#pragma once
// The sample catalogue browser: searches the samples with their suppliers,
// sorts them, marks samples and acts on the marked ones (quick quotations and
// picture sheets, putting them into the open document, exports, deleting).
// Document editors use it as a picker (callmode 3, 10, 1).
//
// Object names besides those of ListWindowBase: ToolButtonSuperFind,
// ToolButtonExport, CategoryBox (the category drop-down over the search box),
// StatusMarkHint (second status panel), and the menu actions named in
// kcsp.cpp (ActionMarkAll, ActionClearMarks, ActionListMarked,
// ActionFactoryPrice, ActionDeleteMarked, ...).
#include "shell/listwindowbase.h"

class QLabel;
class QMenu;

namespace sl {

class TFrkcsp : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFrkcsp(QWidget *parent = nullptr);
    ~TFrkcsp() override;
    // The open catalogue, or nullptr.
    static TFrkcsp *instance();

    QString sortField() const { return m_sortField; }
    QComboBox *categoryBox() const { return m_category; }
    QAction *menuAction(const QString &objectName) const;
    bool factoryPriceHidden() const;

    void search() override;
    void addClick() override;
    void modifyClick() override; // "明细"
    void deleteClick() override;
    void pickClick() override;   // row double-click

    void sortBy(int column);
    void toggleMark();           // the current row's mark
    void markAllListed();        // "选择当前显示样品"
    void clearMarks();           // "清除选择标记"
    void listMarked();           // "显示被选中样品"
    // The marked samples in the order the database returns them: the rows
    // the picture import pairs with files and the picture export copies.
    void listMarkedUnordered();
    void deleteMarked();         // "删除所选样品资料"
    void switchFactoryPrice();   // "进货价显示/隐藏"
    // "将选中样品导入报价单/订货单/出货单": mode 3, 10 or 1.
    void importMarked(int mode);
    // The four quick prints: "kcsp2", "kcsp", "kcsppic", "kcsppics".
    void quickPrint(const QString &templateName);
    void designReport(const QString &templateName);
    // "导出为TXT文件": the listed rows, visible columns, to `path` (asked
    // when empty). Returns whether the file was written.
    bool exportTxt(QString path = QString());
    // "导出": the workbook of the marked samples; the catalogue waits
    // disabled until its window closes.
    void exportClick();
    // Lists the samples of the base listing (what this operator may see)
    // that meet the condition lines ("and (sphh like :p2)") with their
    // bound parameters, in company-code order.
    void listWhere(const QStringList &conditions, const Params &params);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildMenus();
    void applyRights();
    void showFactoryPriceState();
    void chooserSwitched();
    void setCount(const QString &prefix);
    // The listing's first line for what this operator may see.
    QString selectLine(bool forOutput) const;
    void listMarkedWith(const QString &order, bool forOutput = false);
    void fillLine(Dataset *line, bool quotation, bool withUnits);
    bool confirmDeleteRights();

    QString m_sortField = QStringLiteral("gsbh");
    QComboBox *m_category = nullptr;
    QLabel *m_markHint = nullptr;
    QHash<QString, QAction *> m_menuActions;
    bool m_busy = false;
    bool m_shownOnce = false;
};

} // namespace sl
