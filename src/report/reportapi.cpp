/*
 * Entry points that turn a named template plus data bindings into a preview, a PDF or a designer
 * session, along with restoring and installing the shipped templates and exporting a query to a
 * workbook. Each print path reads the template with printTemplate, refuses it through allBound
 * when a dataset is unbound, then lays the report out. preview gives the document to a
 * PreviewWindow whose relayout and data-table callbacks hold copies of the template, the sources,
 * the options and, when given, the `keep` owner. exportToWorkbook reuses one shared dataset, asks
 * for a file name, builds a column view and writes it, with progress shown for large exports.
 */
#include "reportapi.h"

#include "designer.h"

#include "datasetsource.h"
#include "layout.h"
#include "previewwindow.h"
#include "render.h"
#include "templatefile.h"
#include "templatestore.h"
#include "workbook.h"
#include "waitcursor.h"
#include "workbookpictures.h"

#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>
#include <optional>

namespace rpt {

namespace {

Binding bridge(const sl::RMDBDataSet &b, int n)
{
    // A binding with no name is given the fixed prefix plus its number; binding 3 becomes
    // "RMDBDataSet3".
    return {b.name.isEmpty() ? QStringLiteral("RMDBDataSet%1").arg(n) : b.name, b.dataSet};
}

// Exports of many cells show their progress; small ones finish before a
// dialog would be worth showing.
class ExportProgress {
public:
    ExportProgress(int rows, int cols, QWidget *parent)
    {
        // The product is taken in 64 bits so it cannot overflow. Example: 1000 rows × 15 columns =
        // 15000 shows no dialog. A console run (no QApplication) never shows one.
        if (qint64(rows) * cols < 20000 || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("正在导出到 Excel..."), QStringLiteral("取消"), 0,
                                                     rows, parent);
        m_dialog->setWindowTitle(sl::applicationTitle());
        m_dialog->setWindowModality(Qt::WindowModal);
        // The dialog appears only if the export lasts 400 ms. Auto close and reset are off, so
        // wasCanceled can still be read after writing ends.
        m_dialog->setMinimumDuration(400);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    // The maximum is set again on each call because the writer's total can differ from the row
    // count given at the start. It returns false once the user cancels, and always returns true
    // when there is no dialog.
    bool step(int done, int total)
    {
        if (!m_dialog) return true;
        m_dialog->setMaximum(total);
        m_dialog->setValue(done);
        return !m_dialog->wasCanceled();
    }
    bool cancelled() const { return m_dialog && m_dialog->wasCanceled(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Closes the scratch dataset on every way out.
struct CloseAfter {
    sl::Dataset *ds;
    ~CloseAfter()
    {
        if (ds->active()) {
            ds->first();
            ds->close();
        }
    }
};

} // namespace

QList<Binding> bridges()
{
    if (!sl::frdm) return {};
    return {bridge(sl::frdm->RMDBDataSet1, 1), bridge(sl::frdm->RMDBDataSet2, 2), bridge(sl::frdm->RMDBDataSet3, 3),
            bridge(sl::frdm->RMDBDataSet4, 4), bridge(sl::frdm->RMDBDataSet5, 5)};
}

namespace {

// Template N read for printing, or nothing (the user was told why).
std::optional<Template> printTemplate(const QString &name)
{
    const QString path = locateTemplate(name);
    if (path.isEmpty()) return std::nullopt;
    Template tmpl;
    try {
        // Only sl::Error is caught here and shown as a warning; other exceptions pass to the
        // caller.
        tmpl = loadTemplateFile(path);
    } catch (const sl::Error &e) {
        sl::showWarning(e.message());
        return std::nullopt;
    }
    // An untitled template takes its file name as its title.
    if (tmpl.title.isEmpty()) tmpl.title = name;
    return tmpl;
}

// A template for another window (or a caller that forgot a dataset) would
// print its field names instead of the data: it is refused with a warning.
bool allBound(const QString &name, const Template &tmpl, const SourceSet &sources)
{
    if (const QStringList missing = unboundDatasets(tmpl, sources); !missing.isEmpty()) {
        // The missing dataset names are listed in the warning, joined by an ideographic comma.
        sl::showWarning(QStringLiteral("报表 %1 需要的数据 %2 在这里没有提供，不能预览。").arg(name, missing.join(QStringLiteral("、"))));
        return false;
    }
    return true;
}

void preview(const Template &tmpl, const SourceSet &sources, std::shared_ptr<void> keep, QWidget *parent)
{
    LayoutOptions options;
    options.baseFolder = sl::programFolder();
    Document doc;
    {
        WaitCursor wait;
        doc = layoutReport(tmpl, sources, options);
    }
    PreviewWindow window(doc, parent);
    // Both callbacks capture by value, so they stay valid for as long as the window keeps them;
    // `keep` rides along to hold the data sources alive.
    window.setRelayout(tmpl.page, [tmpl, sources, options, keep](const PageSetup &page) {
        Template t = tmpl;
        t.page = page;
        return layoutReport(t, sources, options);
    });
    window.setDataTable([tmpl, sources, options, keep] { return reportTable(tmpl, sources, options); });
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // The window lives on this stack frame, so presentPreview must return only when the user has
    // finished with it.
    presentPreview(window);
}

} // namespace

bool previewTemplate(const QString &name, const QList<Binding> &data, QWidget *parent)
{
    const std::optional<Template> tmpl = printTemplate(name);
    if (!tmpl) return false;
    // Shared ownership lets the window's callbacks keep what sourcesFor stores here after this
    // call returns.
    auto keep = std::make_shared<std::vector<std::unique_ptr<DataSource>>>();
    const SourceSet sources = sourcesFor(data, *keep);
    if (!allBound(name, *tmpl, sources)) return false;
    preview(*tmpl, sources, keep, parent);
    return true;
}

bool previewTemplateSources(const QString &name, const SourceSet &sources, QWidget *parent)
{
    const std::optional<Template> tmpl = printTemplate(name);
    if (!tmpl || !allBound(name, *tmpl, sources)) return false;
    // The caller owns these sources, so no keep-alive is passed.
    preview(*tmpl, sources, nullptr, parent);
    return true;
}

bool exportTemplatePdf(const QString &name, const SourceSet &sources, const QString &path, QString *error)
{
    const std::optional<Template> tmpl = printTemplate(name);
    if (!tmpl || !allBound(name, *tmpl, sources)) return false;
    LayoutOptions options;
    options.baseFolder = sl::programFolder();
    // Lays out and writes straight to PDF, with no window and no wait cursor.
    return exportPdf(layoutReport(*tmpl, sources, options), path, error);
}

bool designTemplate(const QString &name, const QList<Binding> &data, QWidget *parent)
{
    // A template with a factory copy is restored first (when the user
    // agrees); one that exists nowhere is designed from an empty report.
    QString path = templatePath(name);
    // Otherwise the designer opens templatePath(name) even when no file exists there, which starts
    // an empty report.
    if (!QFileInfo(path).isFile() && QFileInfo(factoryTemplatePath(name)).isFile()) {
        path = locateTemplate(name);
        if (path.isEmpty()) return false;
    }
    // The sources live only in this frame, so they are valid only while runDesigner runs.
    std::vector<std::unique_ptr<DataSource>> keep;
    const SourceSet sources = sourcesFor(data, keep);
    return runDesigner(path, sources, parent);
}

bool restoreTemplate(const QString &name, bool ask)
{
    // With ask false, the factory copy is restored without confirmation.
    if (ask && !sl::askOkCancel(QStringLiteral("是否恢复默认报表?"), QStringLiteral("提示！"))) return false;
    if (!copyFactoryTemplate(name)) {
        sl::showWarning(QStringLiteral("请检查本系统的默认报表是否存在！ "));
        return false;
    }
    sl::showMessage(QStringLiteral("默认报表恢复完毕！ "));
    return true;
}

void installFactoryTemplates()
{
    const QDir factory(factoryFolder());
    if (!factory.exists()) return;
    for (const QFileInfo &fi : factory.entryInfoList({QStringLiteral("*.rmf")}, QDir::Files)) {
        const QString name = fi.completeBaseName();
        // A template the user already has is never overwritten; a failed copy is ignored.
        if (!QFileInfo::exists(templatePath(name))) copyFactoryTemplate(name);
    }
}

QString exportToWorkbook(const QString &query, const QString &p1, const QVector<Caption> &captions, QWidget *parent,
                         const ExportOptions &options)
{
    if (!sl::frdm) return {};
    sl::Dataset *ds = sl::frdm->AQKCSPXLS;
    // The shared dataset is closed before its SQL changes; p1 is bound whenever it is non-null,
    // even when empty.
    ds->close();
    ds->setSql(query);
    if (!p1.isNull()) ds->setParam(QStringLiteral("p1"), p1);
    // Made before open(), so the dataset is closed on every return below, including an empty file
    // name and cancel.
    CloseAfter closer{ds};
    ds->open();
    ds->first();

    QString file = sl::MessageService::instance().saveFile(QStringLiteral("导出到 Excel"), sl::programFolder(),
                                                           QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty()) return {};
    file = file.trimmed();
    // Example: "book" becomes "book.xlsx", while "Book.XLSX" is kept as typed.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    sl::showMessage(QStringLiteral("若") + file + QStringLiteral("已打开,请先关闭!"));

    // The sheet's columns: the query's fields but the hidden ones, and the
    // picture column after the first.
    DatasetSource source(ds);
    QVector<ColumnView::Column> columns;
    const QStringList fields = ds->fieldNames();
    for (int f = 0; f < fields.size(); ++f) {
        if (options.hidden.contains(fields[f], Qt::CaseInsensitive)) continue;
        // Each column keeps its index in the query's field list, so skipping hidden fields does
        // not shift the fields that are read.
        columns.append({fields[f], f, {}, FieldKind::Text});
    }
    TableLayout layout;
    if (options.pictureFile) {
        const PictureSettings settings = workbookPictureSettings();
        // The picture goes in as the second column, or the first when every field is hidden.
        layout.pictureColumn = qMin(1, int(columns.size()));
        layout.pictureHeightMm = settings.heightMm;
        layout.pictureQuality = settings.quality;
        const auto pictureFile = options.pictureFile;
        // The picture callback holds `source` by reference; that is sound because source lives
        // until this function returns, after writing.
        columns.insert(layout.pictureColumn,
                       {QStringLiteral("图片/PHOTO"), -1, [&source, pictureFile](int row) { return QVariant(pictureFile(source, row)); },
                        FieldKind::Text});
    }
    const ColumnView sheet(source, columns);
    QStringList headings = sheet.fieldNames();
    // A heading is replaced by the title of a caption whose field matches it ignoring case.
    for (QString &h : headings)
        for (const Caption &c : captions)
            if (c.field.toUpper() == h.toUpper()) h = c.title;

    bool ok = false;
    bool cancelled = false;
    TableResult result;
    {
        WaitCursor wait;
        ExportProgress progress(sheet.rowCount(), headings.size(), parent);
        QString error;
        ok = writeTableWorkbook(file, headings, sheet, layout,
                                [&](int done, int total) { return progress.step(done, total); }, &error, &result);
        cancelled = progress.cancelled();
    }
    // Cancelling returns quietly, even if the writer also reported a failure.
    if (cancelled) return {};
    if (!ok) {
        sl::showWarning(QStringLiteral("没有发现Excel!"));
        return {};
    }
    sl::showMessage(QStringLiteral("数据库到Excel的数据传输完毕!") + missingPicturesNote(result.picturesMissing));
    return file;
}

} // namespace rpt
