// What the analysis window writes out: the chart on the current tab as a
// picture (PNG), a drawing (SVG) or a page (PDF); the table under it as a
// workbook through the shared writer.
#include "analysiswindow.h"

#include "analysissummary.h"
#include "data/tfrdm.h"
#include "report/reportapi.h"

#include "report/datasource.h"
#include "report/workbook.h"
#include "shell/messageservice.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTabWidget>

namespace sl::analysis {

namespace {

const QString kPngFilter = QStringLiteral("PNG 图片 (*.png)");
const QString kSvgFilter = QStringLiteral("SVG 图形 (*.svg)");
const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
const QString kWorkbookFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

// The chart drawn at a fixed size, whatever the window's size is now.
const QSize kChartSize(1200, 700);

// Resizes the view's chart to kChartSize, flushes its pending layout request and activates the
// layout so the plot area matches the new size, then draws the scene area the chart covers
// (starting at the chart's own position in the scene) into target. Afterwards it restores the size
// shown on screen, so the window looks unchanged and every export has the same layout whatever
// size the window has.
void renderChart(QChartView *view, QPainter *painter, const QRectF &target)
{
    QChart *chart = view->chart();
    const QSizeF shown = chart->size();
    chart->resize(kChartSize);
    // The chart lays itself out for the new size before it is drawn.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    chart->layout()->activate();
    chart->scene()->render(painter, target, QRectF(chart->pos(), QSizeF(kChartSize)));
    chart->resize(shown);
}

} // namespace

// The format comes from the path's suffix in any letter case: "svg" and "pdf" as named, and
// anything else, a missing suffix included, as PNG. Tabs are built in m_charts order, so the
// current tab index picks the chart. The result is false when no tab is current or when painting
// or saving fails.
bool SalesAnalysisWindow::exportChart(const QString &path)
{
    const int index = currentPage();
    if (index < 0 || index >= m_charts.size()) return false;
    QChartView *view = chartView(m_charts[index]);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(kChartSize);
        svg.setViewBox(QRect(QPoint(0, 0), kChartSize));
        svg.setTitle(windowTitle());
        QPainter painter(&svg);
        renderChart(view, &painter, QRectF(QPointF(0, 0), kChartSize));
        return painter.end();
    }
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(150);
        pdf.setTitle(windowTitle());
        QPainter painter(&pdf);
        // A painter that could not start on the file, for example because the file cannot be
        // opened, leaves nothing to draw on.
        if (!painter.isActive()) return false;
        const QRect page = painter.viewport();
        // Fits the chart's 1200×700 into the page's paintable rectangle with the ratio kept. For
        // example, a 1700×1200 area gives 1700×about 992, because 1200/700 is wider than
        // 1700/1200, so the width sets the scale.
        QSizeF size = QSizeF(kChartSize).scaled(page.size(), Qt::KeepAspectRatio);
        renderChart(view, &painter, QRectF(QPointF(0, 0), size));
        return painter.end();
    }
    // A new ARGB32 image holds undefined pixels, so it is filled white first. The inner scope ends
    // the painter before the image is saved.
    QImage image(kChartSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderChart(view, &painter, QRectF(QPointF(0, 0), kChartSize));
    }
    return image.save(path, "PNG");
}

bool SalesAnalysisWindow::exportTable(const QString &path)
{
    const int index = currentPage();
    if (index < 0 || index >= m_charts.size()) return false;
    // The second sample-rank choice (by amount) is passed through so that the workbook matches the
    // samples table as shown.
    const FigureTable t = figureTable(m_charts[index], m_figures, m_sampleRank && m_sampleRank->currentIndex() == 1);
    QVector<rpt::FieldKind> kinds;
    // Each column's kind is judged from the first row's value: Double or Int becomes Number, QDate
    // becomes Date, and anything else becomes Text. With no rows, every column is Text.
    for (int c = 0; c < t.headings.size(); ++c) {
        const QVariant first = t.rows.isEmpty() ? QVariant() : t.rows.first().value(c);
        kinds << (first.typeId() == QMetaType::Double || first.typeId() == QMetaType::Int ? rpt::FieldKind::Number
                  : first.typeId() == QMetaType::QDate                                    ? rpt::FieldKind::Date
                                                                                          : rpt::FieldKind::Text);
    }
    rpt::MemorySource source(t.headings, kinds);
    for (const QVariantList &row : t.rows) source.addRow(row);
    QString error;
    if (!rpt::writeTableWorkbook(path, t.headings, source, rpt::Progress(), &error)) {
        showError(error);
        return false;
    }
    return true;
}

void SalesAnalysisWindow::chartExportClicked()
{
    const QString path = chooseSaveFile(QStringLiteral("导出图表"), QString(), {kPngFilter, kSvgFilter, kPdfFilter});
    if (path.isEmpty()) return;
    if (!exportChart(path)) showError(QStringLiteral("图表导出失败：") + path);
}

void SalesAnalysisWindow::tableExportClicked()
{
    const QString path = chooseSaveFile(QStringLiteral("导出表格"), QString(), {kWorkbookFilter});
    if (path.isEmpty()) return;
    // exportTable has already reported its own error, so its result is not used here.
    exportTable(path);
}

namespace {

QString companyName()
{
    return frdm->ADOCon->scalar(QStringLiteral("select name from company")).toString().trimmed();
}

} // namespace

// Builds the summary from the figures and filter last shown, not from the boxes' current values. A
// failure with an empty error message returns false without showing anything.
bool SalesAnalysisWindow::exportSummary(const QString &path)
{
    const auto data = summaryData(m_figures, m_shownFilter, companyName());
    QString error;
    if (rpt::exportTemplatePdf(kSummaryTemplate, data->sources(), path, &error)) return true;
    if (!error.isEmpty()) showError(error);
    return false;
}

void SalesAnalysisWindow::summaryClicked()
{
    const auto data = summaryData(m_figures, m_shownFilter, companyName());
    // Same data as exportSummary, but shown in the report preview instead of written to a PDF.
    rpt::previewTemplateSources(kSummaryTemplate, data->sources(), this);
}

} // namespace sl::analysis
