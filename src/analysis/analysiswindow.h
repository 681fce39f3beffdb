#pragma once
// The window "销售分析": the filters on top, one tab per chart with its
// table and the documents behind the chosen bar or row. The figures are
// read on a worker thread over a connection of its own, so the window stays
// responsive while a large database is summed.
#include "figuretables.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QThread;

namespace sl::analysis {

class SalesAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    explicit SalesAnalysisWindow(QWidget *parent = nullptr);
    ~SalesAnalysisWindow() override;

    // Starts reading the figures for the filters as they stand.
    void refresh();
    bool computing() const { return m_worker != nullptr; }
    // The filters as the controls hold them.
    Filter filter() const;
    const Figures &figures() const { return m_figures; }

    // The charts shown (purchases and margin only for whom may see them).
    QList<Chart> charts() const { return m_charts; }
    QTabWidget *tabs() const { return m_tabs; }
    QChartView *chartView(Chart chart) const;
    QTableWidget *table(Chart chart) const;
    QTableWidget *documentList(Chart chart) const;
    // Lists the documents behind the chart's table row `row`.
    void drill(Chart chart, int row);
    // Opens the document in row `row` of the chart's document list.
    void openDocument(Chart chart, int row);

    // Exports: the current chart as PNG, SVG or PDF by the file's suffix;
    // the current table as a workbook; the summary of all tables as PDF.
    bool exportChart(const QString &path);
    bool exportTable(const QString &path);
    bool exportSummary(const QString &path);

signals:
    // The figures of the last refresh are in the charts and tables.
    void figuresShown();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    struct Page;
    void buildFilters();
    void buildTab(Chart chart);
    void periodChosen();
    void showFigures();
    void showChart(Chart chart);
    void fillTable(Chart chart);
    Page *page(Chart chart) const;
    int currentPage() const;
    void chartExportClicked();
    void tableExportClicked();
    void summaryClicked();

    QList<Chart> m_charts;
    std::vector<std::unique_ptr<Page>> m_pages;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_period = nullptr, *m_customer = nullptr, *m_employee = nullptr, *m_category = nullptr,
              *m_currency = nullptr, *m_sampleRank = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QSpinBox *m_days = nullptr;
    QLabel *m_status = nullptr;
    Figures m_figures;
    Filter m_shownFilter;
    QThread *m_worker = nullptr;
    bool m_again = false;
    bool m_factoryFigures = false;
};

// Registers the main menu's "销售分析" (M35).
void registerAnalysisFunctions();

} // namespace sl::analysis
