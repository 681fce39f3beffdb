#pragma once
// The preview window: the laid-out pages, zoom, page navigation, find,
// page setup, print, save as PDF / picture / web page / spreadsheet (as
// printed, or as a table of the data) / prepared report, load a prepared
// report. Pages are painted when they come into view, so a long report opens
// at once. After a save the status bar says where the file went.
#include "datatable.h"
#include "document.h"
#include "reporttemplate.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <functional>

class QComboBox;
class QLabel;
class QStatusBar;
class QLineEdit;
class QSpinBox;
class QAction;

namespace rpt {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitPage, FitWidth, Percent };

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;
    void setDocument(const Document *doc);
    void setZoom(Zoom mode, double percent = 100);
    Zoom zoomMode() const { return m_mode; }
    double zoomPercent() const { return m_percent; }
    // Device pixels per millimetre at the current zoom.
    double scale() const;
    // The page being read: the one chosen with showPage(), or after
    // scrolling the first page from the top of which at least half shows
    // (the last one once the view is scrolled to the end).
    int currentPage() const;
    void showPage(int page);
    // Marks a rectangle (mm) on a page, or clears the mark with page -1.
    void setHighlight(int page, const QRectF &rect);

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    QSizeF pageSizePx() const;
    double pageTop(int page) const;
    void updateBars();
    void scrollTo(int value, int page);
    int pageAtScroll() const;
    QPixmap pagePixmap(int page);

    const Document *m_doc = nullptr;
    Zoom m_mode = Zoom::FitWidth;
    double m_percent = 100;
    int m_current = 0;            // the page shown; follows the user's scrolling
    bool m_scrolling = false;     // moving to a page ourselves
    int m_highlightPage = -1;
    QRectF m_highlight;
    QHash<int, QPixmap> m_cache;
    double m_cacheScale = 0;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const Document &doc, QWidget *parent = nullptr);

    // Lets "页面设置" lay the report out again on the new page.
    void setRelayout(const PageSetup &current, std::function<Document(const PageSetup &)> relayout);
    // Lets "保存" offer the report's data as a table (a workbook with one row
    // per record) beside the printed form.
    void setDataTable(std::function<DataTable()> table);
    // Lays the report out again on another page (what "页面设置" does after its
    // dialog); false when the document cannot be laid out again (a loaded one).
    bool applyPageSetup(const PageSetup &setup);
    PageSetup pageSetup() const { return m_setup; }

    const Document &document() const { return m_doc; }
    PageView *view() const { return m_view; }
    int currentPage() const { return m_view->currentPage(); }
    void goToPage(int page);
    // Next text containing `text` after the last hit, wrapping round; false
    // (and a message) when the document has none.
    bool findNext(const QString &text);
    // Writes the document by the file's suffix: pdf, xlsx, html/htm,
    // png/jpg/jpeg/bmp, rmp (prepared report); any other name gets ".pdf".
    // `written` receives the files made (several for pictures and web pages).
    bool saveTo(const QString &path, QString *error = nullptr, QStringList *written = nullptr);
    // The data table as a workbook (needs setDataTable()).
    bool saveTableTo(const QString &path, QString *error = nullptr);
    // "保存": asks for the name and the kind of file, writes it and says where
    // it went in the status bar.
    void save();

    // The file types "保存" offers; the chosen one decides what is written.
    static QString pdfFilter();
    static QString sheetFilter();       // the workbook as printed
    static QString tableFilter();       // the workbook as a table of the data
    static QString htmlFilter();
    static QString pngFilter();
    static QString jpegFilter();
    static QString bmpFilter();
    static QString preparedFilter();
    bool loadFrom(const QString &path, QString *error = nullptr);

    // The zoom new preview windows open with (kept in the program folder).
    static QString defaultZoom();
    static void setDefaultZoom(const QString &zoom);

private:
    void setDocument(const Document &doc);
    void applyZoomText(const QString &zoom, bool remember);
    void updatePageControls();
    void print();
    void editPageSetup();
    void load();
    void showSaved(const QStringList &files);

    Document m_doc;
    PageSetup m_setup;
    std::function<Document(const PageSetup &)> m_relayout;
    std::function<DataTable()> m_table;
    PageView *m_view;
    QComboBox *m_zoom;
    QSpinBox *m_page;
    QLabel *m_pages;
    QLineEdit *m_find;
    QAction *m_pageSetup;
    QStatusBar *m_status;
    QLabel *m_saved;
    int m_hit = -1;
    int m_missingPictures = 0; // of the data table last saved
    QString m_lastFind;
};

// How previewTemplate shows the window: exec() unless a test puts its own.
using PreviewPresenter = std::function<void(PreviewWindow &)>;
void setPreviewPresenter(PreviewPresenter presenter);
void presentPreview(PreviewWindow &window);

} // namespace rpt
