#pragma once
// The picture grid Tfrkcspimage "浏览样品图片": the samples the catalogue
// lists, twelve at a time in 3 x 4 panels (code, name, weights, carton size,
// the selection mark "选取" and the picture), paged with a scroll bar, the
// wheel and PageUp / PageDown. Pictures are fetched from the host, read and
// decoded on worker threads at the panel's size; a panel shows the
// placeholder picture until its own arrives, and a picture that arrives for
// a panel that has since moved on to another sample is only kept in the
// cache. A double-click on a panel opens the sample editor view-only; the
// grid is disabled meanwhile, and the catalogue while the grid is open.
//
// Object names: Panel1..Panel12, in each LabelCode, LabelName, LabelGross,
// LabelNet, LabelSize, CheckBoxPick "选取" and Image1 (the picture);
// ScrollBar1; StatusBar1 with StatusHost (a failed host copy, said once per
// opening).
#include <QCache>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <memory>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace sl {

class TFrkcsp;
class Tfrkcspdetail;

namespace catalogue {
struct PictureFolders;
}

class Tfrkcspimage : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;
    static constexpr int kPanels = kColumns * kRows;

    explicit Tfrkcspimage(QWidget *parent = nullptr);
    ~Tfrkcspimage() override;

    // The dataset row the first panel shows.
    int firstRow() const { return m_first; }
    // Shows the rows from `row` on (moved back so that the last page is
    // full, and to a panel row's start).
    void scrollToRow(int row);
    void pageDown();
    void pageUp();
    // Double-click on a panel: the sample editor, view-only, for its row.
    void openSample(int panel);
    // The panel's "选取" as the user switches it.
    void setMark(int panel, bool on);
    // The row a panel shows (-1: none), and the picture it shows now.
    int rowOf(int panel) const;
    QImage panelImage(int panel) const;
    // Whether the panel's own picture (or the placeholder, for a sample
    // without one) has arrived.
    bool panelReady(int panel) const;
    // Waits for the workers of every grid (tests).
    static void waitForPictures();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Panel;
    struct Channel;
    void buildPanels(QWidget *area);
    void fillPanels();
    void fillPanel(int panel);
    void updateScrollRange();
    void followCurrentRow();
    void markCurrentPanel();
    QString pictureKey(int row) const;
    void queuePictures();
    void startWork();
    void pictureArrived(const QString &key, const QImage &image, const QString &hostMessage);

    QList<Panel *> m_panels;
    QScrollBar *m_scroll = nullptr;
    QLabel *m_hostStatus = nullptr;
    int m_first = 0;
    QImage m_placeholder;
    std::unique_ptr<catalogue::PictureFolders> m_folders;
    std::shared_ptr<Channel> m_channel;
    QCache<QString, QImage> m_cache;   // decoded panels; a null image: no picture
    QStringList m_queue;               // keys to fetch, the shown panels first
    QSet<QString> m_inFlight;
    bool m_hostReported = false;
    QPointer<Tfrkcspdetail> m_editor;
};

// "浏览样品图像": opens the grid over the catalogue's listing; the catalogue
// is disabled until the grid closes.
Tfrkcspimage *openPictureGrid(TFrkcsp *catalogue);

} // namespace sl
