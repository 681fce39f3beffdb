#pragma once
// The customer history browser "客户历史报价样品": customers on top, the samples
// quoted or shipped to the current one below; the history-line picker of the
// quotation editor (callmode 18).
//
// Object names: CustomerChooser, CustomerSearchBox, CustomerFindButton,
// CustomerGrid; HistoryChooser, HistorySearchBox, GroupSearchMode with
// RadioQuick "快速" and RadioFuzzy "模糊", HistoryFindButton, DeleteButton
// "删除", BackButton "返回", HistoryGrid and its context menu entry
// ActionDeleteAll "删除该客户的全部商品表".
#include "data/datasetmodel.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sl {

class DatasetGrid;

// The columns of a customer's history rows: the browser's lower grid and the
// history tab of the document editors show the same.
const QVector<GridColumn> &historyGridColumns();

class TFrcproduct : public QWidget {
    Q_OBJECT
public:
    explicit TFrcproduct(QWidget *parent = nullptr);

    DatasetGrid *customerGrid() const { return m_customers; }
    DatasetGrid *historyGrid() const { return m_history; }
    QComboBox *customerChooser() const { return m_custChooser; }
    QLineEdit *customerSearchBox() const { return m_custSearch; }
    QComboBox *historyChooser() const { return m_histChooser; }
    QLineEdit *historySearchBox() const { return m_histSearch; }
    QRadioButton *quickButton() const { return m_quick; }
    QRadioButton *fuzzyButton() const { return m_fuzzy; }

    // A customer row clicked: that customer's whole history.
    void customerClick();
    // Customer "查找": one condition by the chooser (编号 pads to six digits
    // and writes the padded text back; a blank chooser searches the grid's
    // selected column).
    void customerSearch();
    // History "查找": begins with (快速) or contains (模糊).
    void historySearch();
    // "删除": the current history row, without a question.
    void deleteClick();
    // Context menu: every history row of the customer, after a question.
    void deleteAllClick();
    // History row double-click: callmode 18 writes the row into the
    // quotation's current line; any non-zero callmode closes the browser.
    void historyDoubleClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DatasetGrid *m_customers, *m_history;
    QComboBox *m_custChooser, *m_histChooser;
    QLineEdit *m_custSearch, *m_histSearch;
    QRadioButton *m_quick, *m_fuzzy;
    QPushButton *m_custFind, *m_histFind;
    bool m_shown = false;
};

} // namespace sl
