/*
 * Shows a laid-out Document as a vertical strip of pages that the user can zoom, page through,
 * search, print, save in several formats, reload from a report file and, when allowed, lay out
 * again with another page setup. PreviewWindow keeps its own copy of the Document and hands
 * PageView a pointer to that copy. PageView renders each page to a pixmap at the current scale and
 * caches it. It reports the page being read through currentPageChanged, which keeps the toolbar's
 * spin box in step through updatePageControls. Page setup works only after setRelayout has
 * supplied a function that lays the report out again, and the data-table save option appears only
 * after setDataTable.
 */
#include "previewwindow.h"

#include "workbookpictures.h"

#include "picturecache.h"

#include "designer_pagesetup.h"
#include "htmlexport.h"
#include "render.h"
#include "workbook.h"

#include "data/appconfig.h"
#include "shell/messageservice.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace rpt {

namespace {
constexpr int kMargin = 12;   // pixels round the pages
constexpr int kGap = 12;      // pixels between pages

// Process-wide presenter; it is empty until setPreviewPresenter is called, so presentPreview falls
// back to a modal exec().
PreviewPresenter &presenter()
{
    static PreviewPresenter p;
    return p;
}

// Returned by value, so each call opens the INI file again; a value set on the returned object is
// written out when that object is destroyed.
QSettings reportSettings()
{
    return QSettings(sl::programFolder() + "reportsettings.ini", QSettings::IniFormat);
}
} // namespace

// Affects every later presentPreview call; an empty function restores the modal exec().
void setPreviewPresenter(PreviewPresenter p) { presenter() = std::move(p); }

void presentPreview(PreviewWindow &window)
{
    if (presenter()) presenter()(window);
    else window.exec();
}

// --- PageView -------------------------------------------------------------------

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Background fill is off because paintEvent covers the whole viewport with grey first.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(30);
    horizontalScrollBar()->setSingleStep(30);
}

// Decoders started for this view finish before the program may go on to exit.
PageView::~PageView() { waitForDrawnPictures(); }

// The view does not own the document, which must outlive it; PreviewWindow passes its own member.
// The signal is emitted even when the page number stays the same, because scrollTo emits only on a
// change and listeners still need the new page count.
void PageView::setDocument(const Document *doc)
{
    m_doc = doc;
    m_cache.clear();
    m_highlightPage = -1;
    updateBars();
    scrollTo(0, 0);
    viewport()->update();
    emit currentPageChanged(m_current);
}

// Percent is clamped to 10–800, so 900 becomes 800. Cached pixmaps are at the old scale, and every
// page offset moves, so showPage puts the current page back at the top.
void PageView::setZoom(Zoom mode, double percent)
{
    m_mode = mode;
    m_percent = qBound(10.0, percent, 800.0);
    m_cache.clear();
    updateBars();
    showPage(m_current);
    viewport()->update();
}

// Pixels per millimetre. At 96 dpi the screen value is 3.78, and that is 100%. For FitWidth with
// an 818 px viewport and a 210 mm page, (818 − 24) / 210 = 3.78. The fit modes never go below 0.2.
double PageView::scale() const
{
    const double screen = logicalDpiX() / 25.4;
    if (!m_doc || m_doc->pageSize.isEmpty()) return screen;
    const double byWidth = (viewport()->width() - 2.0 * kMargin) / m_doc->pageSize.width();
    switch (m_mode) {
    case Zoom::FitWidth: return qMax(0.2, byWidth);
    case Zoom::FitPage: return qMax(0.2, qMin(byWidth, (viewport()->height() - 2.0 * kMargin) / m_doc->pageSize.height()));
    case Zoom::Percent: break;
    }
    return screen * m_percent / 100;
}

QSizeF PageView::pageSizePx() const { return m_doc ? m_doc->pageSize * scale() : QSizeF(); }

// Top of a page in scroll coordinates; for pages 1000 px high, page 2 starts at 12 + 2 × 1012 =
// 2036.
double PageView::pageTop(int page) const { return kMargin + page * (pageSizePx().height() + kGap); }

void PageView::updateBars()
{
    // A document with no pages still gets room for one page, which paintEvent fills with white.
    const int pages = m_doc ? qMax(1, int(m_doc->pages.size())) : 0;
    const QSizeF s = pageSizePx();
    const int totalH = pages ? int(kMargin * 2 + pages * s.height() + (pages - 1) * kGap) : 0;
    const int totalW = int(s.width() + 2 * kMargin);
    verticalScrollBar()->setRange(0, qMax(0, totalH - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, qMax(0, totalW - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int PageView::pageAtScroll() const
{
    if (!m_doc || m_doc->pages.isEmpty()) return 0;
    const int last = int(m_doc->pages.size()) - 1;
    const QScrollBar *bar = verticalScrollBar();
    // Scrolled to the end, the last page is the one being read, even when the
    // page above it is still in full view.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum()) return last;
    // Otherwise the first page, from the top, of which at least half shows
    // (half of the view, for a page taller than the view).
    const double height = pageSizePx().height();
    const double top = bar->value();
    const double bottom = top + viewport()->height();
    const double enough = qMin(height, bottom - top) / 2;
    // Example with 1000 px pages, an 800 px view and the bar at 900: enough = 400 and first = 0.
    // Page 0 shows 112 px, which is too little, and page 1 shows 1024–1700 = 676 px, so the result
    // is page 1.
    const int first = qBound(0, int((top - kMargin) / (height + kGap)), last);
    for (int p = first; p <= last; ++p) {
        const double pageTopPx = pageTop(p);
        if (pageTopPx >= bottom) break;
        if (qMin(pageTopPx + height, bottom) - qMax(pageTopPx, top) >= enough) return p;
    }
    return first;
}

int PageView::currentPage() const { return m_current; }

// The flag keeps scrollContentsBy from replacing the caller's page with its own guess. For
// example, the last page can be asked for while the bar cannot scroll far enough to show it at the
// top.
void PageView::scrollTo(int value, int page)
{
    m_scrolling = true;
    verticalScrollBar()->setValue(value);
    m_scrolling = false;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

// The page is clamped to the existing pages, and the scroll bar clamps the value to its range.
void PageView::showPage(int page)
{
    if (!m_doc) return;
    page = qBound(0, page, qMax(0, int(m_doc->pages.size()) - 1));
    scrollTo(int(pageTop(page) - kMargin), page);
}

// The rect is in millimetres on the page, and page −1 clears the highlight. The view scrolls only
// if the rect is not wholly in view, and then puts its top a third of the way down the view.
void PageView::setHighlight(int page, const QRectF &rect)
{
    m_highlightPage = page;
    m_highlight = rect;
    if (page >= 0) {
        const double k = scale();
        const double top = pageTop(page) + rect.top() * k;
        const int v = verticalScrollBar()->value();
        const bool visible = top >= v && top + rect.height() * k <= v + viewport()->height();
        scrollTo(visible ? v : int(top - viewport()->height() / 3.0), page);
    }
    viewport()->update();
}

// Called only from paintEvent, with a valid page of a non-null document. Cached pixmaps are
// dropped whenever the scale changes, for example after a resize in a fit mode.
QPixmap PageView::pagePixmap(int page)
{
    const double k = scale();
    if (k != m_cacheScale) {
        m_cache.clear();
        m_cacheScale = k;
    }
    if (auto it = m_cache.constFind(page); it != m_cache.constEnd()) return *it;
    // The next page's pictures are decoded at the size they will be drawn.
    if (page + 1 < m_doc->pages.size()) prefetchDrawnPictures(m_doc->pages[page + 1], k);
    const qreal dpr = devicePixelRatioF();
    const QSizeF s = pageSizePx();
    // Sized in device pixels so that high-DPI screens get a sharp page; the painter still works in
    // logical pixels.
    QPixmap pm(qMax(1, qRound(s.width() * dpr)), qMax(1, qRound(s.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::white);
    {
        QPainter p(&pm);
        paintPage(p, m_doc->pages[page], k);
    }
    // Once more than eight pages are cached the whole cache is dropped, so it holds at most nine
    // pixmaps.
    if (m_cache.size() > 8) m_cache.clear();
    m_cache.insert(page, pm);
    return pm;
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (!m_doc) return;
    const QSizeF s = pageSizePx();
    // The page is centred when it is narrower than the view; otherwise it sits at the margin and
    // moves with the horizontal bar.
    const double x0 = qMax(double(kMargin), (viewport()->width() - s.width()) / 2) - horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    const int count = qMax(1, int(m_doc->pages.size()));
    const double step = s.height() + kGap;
    // Starts at the first page that can reach into the view; pages below the view's bottom stop
    // the loop.
    const int first = qMax(0, int((v - kMargin) / step));
    for (int i = first; i < count; ++i) {
        const double top = pageTop(i) - v;
        if (top > viewport()->height()) break;
        const QRectF r(x0, top, s.width(), s.height());
        // Dark shadow offset 3 px down and to the right.
        p.fillRect(r.translated(3, 3), QColor(60, 60, 60));
        if (i < m_doc->pages.size()) p.drawPixmap(r.topLeft(), pagePixmap(i));
        else p.fillRect(r, Qt::white);
        if (i == m_highlightPage) {
            const double k = scale();
            // The highlight rect is converted from millimetres by the scale and grown by 2 px on
            // each side.
            const QRectF h(r.topLeft() + m_highlight.topLeft() * k, m_highlight.size() * k);
            p.fillRect(h.adjusted(-2, -2, 2, 2), QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.drawRect(h.adjusted(-2, -2, 2, 2));
        }
    }
}

// In the fit modes the scale follows the viewport's size, so the current page is aligned again at
// its new offset.
void PageView::resizeEvent(QResizeEvent *)
{
    updateBars();
    if (m_mode != Zoom::Percent) showPage(m_current);
}

void PageView::scrollContentsBy(int, int)
{
    // The offsets are ignored and the whole viewport repaints, because paintEvent places every
    // page from the scroll values.
    viewport()->update();
    if (m_scrolling) return;
    const int page = pageAtScroll();
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PageView::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // The current percent is derived from the scale, so Ctrl+wheel also works from a fit mode.
        // At fit-width scale 3.78 on a 96 dpi screen this gives 100%, and one step up gives 125%.
        const double now = scale() / (logicalDpiX() / 25.4) * 100;
        setZoom(Zoom::Percent, e->angleDelta().y() > 0 ? now * 1.25 : now / 1.25);
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

// --- PreviewWindow ----------------------------------------------------------------

QString PreviewWindow::defaultZoom()
{
    // Falls back to "fitwidth" when nothing is stored.
    return reportSettings().value(QStringLiteral("ReportSettings/Zoom"), QStringLiteral("fitwidth")).toString();
}

void PreviewWindow::setDefaultZoom(const QString &zoom)
{
    QSettings s = reportSettings();
    s.setValue(QStringLiteral("ReportSettings/Zoom"), zoom);
}

PreviewWindow::PreviewWindow(const Document &doc, QWidget *parent) : QDialog(parent), m_doc(doc)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 760);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    bar->addAction(QStringLiteral("打开"), this, &PreviewWindow::load)->setToolTip(QStringLiteral("打开保存过的报表"));
    bar->addAction(QStringLiteral("保存"), this, &PreviewWindow::save)
        ->setToolTip(QStringLiteral("另存为 PDF、图片、网页、Excel 或报表文件"));
    QAction *printAction = bar->addAction(QStringLiteral("打印"), this, &PreviewWindow::print);
    printAction->setShortcut(QKeySequence::Print);
    m_pageSetup = bar->addAction(QStringLiteral("页面设置"), this, &PreviewWindow::editPageSetup);
    // Stays disabled until setRelayout provides a relayout function.
    m_pageSetup->setEnabled(false);
    bar->addSeparator();

    m_zoom = new QComboBox(bar);
    m_zoom->addItem(QStringLiteral("整页"), QStringLiteral("fitpage"));
    m_zoom->addItem(QStringLiteral("页宽"), QStringLiteral("fitwidth"));
    // The item data "50"…"200" is what applyZoomText looks up with findData and stores as the
    // default.
    for (int pc : {50, 75, 100, 150, 200}) m_zoom->addItem(QStringLiteral("%1%").arg(pc), QString::number(pc));
    m_zoom->setToolTip(QStringLiteral("显示比例"));
    bar->addWidget(m_zoom);
    bar->addSeparator();

    bar->addAction(QStringLiteral("首页"), this, [this] { goToPage(0); });
    bar->addAction(QStringLiteral("上页"), this, [this] { goToPage(currentPage() - 1); });
    m_page = new QSpinBox(bar);
    m_page->setMinimum(1);
    // valueChanged fires only on Enter or when focus leaves, not after each typed digit.
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    m_pages = new QLabel(bar);
    bar->addWidget(m_pages);
    bar->addAction(QStringLiteral("下页"), this, [this] { goToPage(currentPage() + 1); });
    bar->addAction(QStringLiteral("末页"), this, [this] { goToPage(int(m_doc.pages.size()) - 1); });
    bar->addSeparator();

    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(QStringLiteral("查找内容"));
    m_find->setMaximumWidth(160);
    bar->addWidget(m_find);
    QAction *findAction = bar->addAction(QStringLiteral("查找"), this, [this] { findNext(m_find->text()); });
    findAction->setShortcut(QKeySequence::FindNext);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    m_view = new PageView(this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_saved = new QLabel(m_status);
    m_saved->setObjectName(QStringLiteral("savedLabel"));
    m_saved->setTextFormat(Qt::RichText);
    m_saved->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_saved->setOpenExternalLinks(false);
    m_status->addWidget(m_saved, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    // "打开所在文件夹" opens the folder of the saved file in the file manager.
    connect(m_saved, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });

    connect(m_find, &QLineEdit::returnPressed, this, [this] { findNext(m_find->text()); });
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { goToPage(currentPage() + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { goToPage(currentPage() - 1); });
    // The check skips scrolling when the spin box already shows the current page.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != currentPage()) goToPage(v - 1);
    });
    connect(m_view, &PageView::currentPageChanged, this, [this](int) { updatePageControls(); });
    connect(m_zoom, &QComboBox::activated, this,
            [this](int i) { applyZoomText(m_zoom->itemData(i).toString(), true); });

    // The stored zoom is applied without being written back.
    applyZoomText(defaultZoom(), false);
    setDocument(doc);
}

// The view keeps a pointer to m_doc, so the document is copied here first. m_hit is reset so that
// searching starts from the first hit again.
void PreviewWindow::setDocument(const Document &doc)
{
    m_doc = doc;
    m_hit = -1;
    setWindowTitle(QStringLiteral("报表预览") + (m_doc.title.isEmpty() ? QString() : " - " + m_doc.title));
    m_view->setDocument(&m_doc);
    updatePageControls();
}

void PreviewWindow::setRelayout(const PageSetup &current, std::function<Document(const PageSetup &)> relayout)
{
    m_setup = current;
    m_relayout = std::move(relayout);
    m_pageSetup->setEnabled(bool(m_relayout));
}

void PreviewWindow::setDataTable(std::function<DataTable()> table) { m_table = std::move(table); }

// Text that is not a number, or not above zero, falls back to "fitwidth". For "abc" with remember
// set, "fitwidth" is what gets stored. A percent that is not in the list, such as "125", leaves
// the combo's selection as it is.
void PreviewWindow::applyZoomText(const QString &zoom, bool remember)
{
    int index = m_zoom->findData(zoom);
    if (zoom == QLatin1String("fitpage")) {
        m_view->setZoom(PageView::Zoom::FitPage);
    } else if (zoom == QLatin1String("fitwidth")) {
        m_view->setZoom(PageView::Zoom::FitWidth);
    } else {
        bool ok = false;
        const double pc = zoom.toDouble(&ok);
        if (!ok || pc <= 0) return applyZoomText(QStringLiteral("fitwidth"), remember);
        m_view->setZoom(PageView::Zoom::Percent, pc);
    }
    if (index >= 0) m_zoom->setCurrentIndex(index);
    if (remember) setDefaultZoom(zoom);
}

void PreviewWindow::updatePageControls()
{
    const int count = qMax(1, int(m_doc.pages.size()));
    // Blocks valueChanged so that setting the value here does not call goToPage again. The count
    // is at least 1.
    const QSignalBlocker block(m_page);
    m_page->setMaximum(count);
    m_page->setValue(currentPage() + 1);
    m_pages->setText(QStringLiteral(" / %1 页 ").arg(count));
}

void PreviewWindow::goToPage(int page)
{
    m_view->showPage(page);
    updatePageControls();
}

// Hits are searched again on every call. The same text moves to the next hit and wraps, so with
// three hits and m_hit = 2 the next is 0. New text starts at the first hit, and no hit clears the
// highlight.
bool PreviewWindow::findNext(const QString &text)
{
    const QList<Document::Hit> hits = m_doc.find(text.trimmed());
    if (hits.isEmpty()) {
        m_view->setHighlight(-1, {});
        sl::showMessage(QStringLiteral("没有找到“%1”。").arg(text.trimmed()));
        return false;
    }
    if (text != m_lastFind) m_hit = -1;
    m_lastFind = text;
    m_hit = (m_hit + 1) % hits.size();
    const Document::Hit h = hits[m_hit];
    m_view->setHighlight(h.page, m_doc.pages[h.page].items[h.item].rect);
    updatePageControls();
    return true;
}

// Chooses by suffix, ignoring case. HTML and image exports may write several files and return them
// all. An unknown suffix writes a PDF beside it, so "report.txt" becomes "report.txt.pdf".
bool PreviewWindow::saveTo(const QString &path, QString *error, QStringList *written)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QStringList files{path};
    bool ok = false;
    if (suffix == QLatin1String("pdf")) {
        ok = exportPdf(m_doc, path, error);
    } else if (suffix == QLatin1String("xlsx")) {
        ok = exportSheet(m_doc, path, error);
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        files = exportHtml(m_doc, path, error);
        ok = !files.isEmpty();
    } else if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
               || suffix == QLatin1String("bmp")) {
        files = exportImages(m_doc, path, 150, error);
        ok = !files.isEmpty();
    } else if (suffix == QLatin1String("rmp")) {
        ok = saveDocumentFile(m_doc, path, error);
    } else {
        files = QStringList{path + ".pdf"};
        ok = exportPdf(m_doc, files.first(), error);
    }
    if (ok && written) *written = files;
    return ok;
}

// Fails with a message when no table function is set or the table is empty. The count of missing
// pictures is kept for save() to show.
bool PreviewWindow::saveTableTo(const QString &path, QString *error)
{
    const DataTable table = m_table ? m_table() : DataTable();
    if (table.isEmpty()) {
        if (error) *error = QStringLiteral("这份报表没有明细数据，不能存为数据表");
        return false;
    }
    TableResult result;
    const bool ok = writeDataTable(table, path, error, &result);
    m_missingPictures = result.picturesMissing;
    return ok;
}

// On failure the current document stays. A loaded report cannot be laid out again, so page setup
// is turned off.
bool PreviewWindow::loadFrom(const QString &path, QString *error)
{
    Document doc;
    if (!loadDocumentFile(&doc, path, error)) return false;
    m_relayout = nullptr;
    m_pageSetup->setEnabled(false);
    setDocument(doc);
    return true;
}

QString PreviewWindow::pdfFilter() { return QStringLiteral("PDF 文件 (*.pdf)"); }
QString PreviewWindow::sheetFilter() { return QStringLiteral("Excel 工作簿，按打印样式 (*.xlsx)"); }
QString PreviewWindow::tableFilter() { return QStringLiteral("Excel 工作簿，数据表 (*.xlsx)"); }
QString PreviewWindow::htmlFilter() { return QStringLiteral("网页 (*.html *.htm)"); }
QString PreviewWindow::pngFilter() { return QStringLiteral("PNG 图片 (*.png)"); }
QString PreviewWindow::jpegFilter() { return QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"); }
QString PreviewWindow::bmpFilter() { return QStringLiteral("BMP 图片 (*.bmp)"); }
QString PreviewWindow::preparedFilter() { return QStringLiteral("报表文件 (*.rmp)"); }

void PreviewWindow::save()
{
    QStringList filters{pdfFilter(), sheetFilter()};
    // The data-table choice appears only when setDataTable gave a source.
    if (m_table) filters << tableFilter();
    filters << htmlFilter() << pngFilter() << jpegFilter() << bmpFilter() << preparedFilter();
    QString filter;
    const QString path = sl::chooseSaveFile(QStringLiteral("保存报表"), sl::programFolder(), filters, &filter);
    if (path.isEmpty()) return;
    QString error;
    QStringList written{path};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_missingPictures = 0;
    // Both Excel filters use the xlsx suffix, so the chosen filter, not the suffix, separates the
    // data table from the printed layout. m_missingPictures is reset just before this, so the note
    // covers only this save.
    const bool ok = filter == tableFilter() ? saveTableTo(path, &error) : saveTo(path, &error, &written);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        sl::showWarning(QStringLiteral("保存报表失败：%1").arg(error));
        return;
    }
    showSaved(written);
    if (m_missingPictures > 0) m_saved->setText(m_saved->text() + missingPicturesNote(m_missingPictures));
}

void PreviewWindow::showSaved(const QStringList &files)
{
    if (files.isEmpty()) return;
    const QFileInfo first(files.first());
    const QString folder = first.absolutePath();
    // One file shows its full path; several show the folder, the number of files and the first
    // file's name. The text is HTML-escaped because the label shows rich text.
    const QString where = files.size() == 1
                              ? QDir::toNativeSeparators(first.absoluteFilePath()).toHtmlEscaped()
                              : QStringLiteral("%1（%2 个文件：%3 等）")
                                    .arg(QDir::toNativeSeparators(folder).toHtmlEscaped())
                                    .arg(files.size())
                                    .arg(first.fileName().toHtmlEscaped());
    // The link carries the folder's file URL, which the linkActivated handler opens.
    m_saved->setText(QStringLiteral("已保存到 %1　<a href=\"%2\">打开所在文件夹</a>")
                         .arg(where, QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped()));
    m_saved->setToolTip(QDir::toNativeSeparators(first.absoluteFilePath()));
}

void PreviewWindow::load()
{
    const QString path = sl::MessageService::instance().openFile(QStringLiteral("打开报表"), sl::programFolder(),
                                                                 QStringLiteral("报表文件 (*.rmp)"));
    if (path.isEmpty()) return;
    QString error;
    if (!loadFrom(path, &error)) sl::showWarning(QStringLiteral("不能打开报表 %1：%2").arg(path, error));
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer, m_doc);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The page range offered runs from 1 to the page count, and is at least 1.
    dialog.setMinMax(1, qMax(1, int(m_doc.pages.size())));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = printDocument(m_doc, &printer);
    QApplication::restoreOverrideCursor();
    if (!ok) sl::showWarning(QStringLiteral("打印失败，请检查打印机。"));
}

void PreviewWindow::editPageSetup()
{
    if (!m_relayout) return;
    // The designer's page setup, without the report's title.
    PageSetupDialog dialog(m_setup, m_doc.title, this);
    dialog.setTitleEditable(false);
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    applyPageSetup(dialog.pageSetup());
    QApplication::restoreOverrideCursor();
}

// The setup is kept for the next dialog. Laying out again can change the page count, and showPage
// clamps the old page number into the new range.
bool PreviewWindow::applyPageSetup(const PageSetup &setup)
{
    if (!m_relayout) return false;
    m_setup = setup;
    const int page = currentPage();
    setDocument(m_relayout(setup));
    goToPage(page);
    return true;
}

} // namespace rpt
