/*
 * Shows the catalogue's rows (frdm->Aqkcsp) as a fixed grid of kPanels panels in kRows by
 * kColumns. The scroll bar counts panel rows, and panel i shows row m_first + i. Pictures are read
 * by a two-thread pool into a cache limited by cost, keyed by intno|gsbh|splbh. Results travel
 * back through a shared Channel and are posted to the UI thread, and only panels still showing
 * that key take them. Dataset signals refill the panels. A press moves the current row, a
 * double-click opens the sample editor view-only, and "选取" writes szbj.
 */
#include "kcspimage.h"

#include "catalogue/kcsp.h"
#include "catalogue/kcspdetail.h"
#include "catalogue/picturestore.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QThreadPool>
#include <QWheelEvent>

#include <functional>

namespace sl {

namespace {

// Fetching and decoding run here: two threads, so the UI thread always has
// a core, and at most this many pictures of one grid at a time, so that a
// fast scroll does not queue up pictures nobody looks at any more.
constexpr int kWorkers = 2;

// Created on first use and never freed; a pool of its own, so the limit of kWorkers does not touch
// the global pool.
QThreadPool *pictureWorkers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives as long as the program
        p->setMaxThreadCount(kWorkers);
        return p;
    }();
    return pool;
}

// A read-only value: cut with "…" where the panel is too narrow.
class ValueLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of 12 lets the layout squeeze the label; paintEvent then cuts the text with
    // "…".
    QSize minimumSizeHint() const override { return {12, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect().adjusted(2, 0, -2, 0);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// The picture of a panel, stretched over a frame of the picture's shape
// (201 x 164 at most, smaller where the panel is).
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Image1"));
        setToolTip(QStringLiteral("双击显示单条样品"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMaximumSize(catalogue::kGridPictureBox);
        setMinimumSize(60, 49);
    }
    QSize sizeHint() const override { return catalogue::kGridPictureBox; }
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The frame is kGridPictureBox fitted into the widget, never wider than kGridPictureBox,
        // left-aligned and centred vertically. The image is stretched onto it, and the border is
        // drawn even with no image.
        QSize frame = catalogue::fitInto(catalogue::kGridPictureBox, size());
        if (frame.width() > catalogue::kGridPictureBox.width()) frame = catalogue::kGridPictureBox;
        const QRect r(QPoint(0, (height() - frame.height()) / 2), frame);
        if (!image.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(r, image);
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
};

// A panel: a press makes its sample the current one, a double-click opens it.
class PanelFrame : public QFrame {
public:
    using QFrame::QFrame;
    // Set by buildPanels; either may be empty.
    std::function<void()> pressed, doubleClicked;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (pressed) pressed();
        // The panel's handler runs before the frame's own handling of the press.
        QFrame::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // The frame's base handler is not called for a double-click.
        if (doubleClicked) doubleClicked();
    }
};

} // namespace

// row is -1 on a panel past the last sample. key names the picture the panel waits for or shows.
// ready is false while the placeholder stands in for a picture still being read.
struct Tfrkcspimage::Panel {
    PanelFrame *frame = nullptr;
    QWidget *content = nullptr;
    QLabel *code = nullptr, *name = nullptr, *gross = nullptr, *net = nullptr, *size = nullptr;
    QCheckBox *pick = nullptr;
    PictureBox *picture = nullptr;
    int row = -1;
    QString key;
    bool ready = false;
};

// What the workers hand results to: the grid while it lives. Cleared under
// the lock before the grid goes, so no worker posts to a grid being freed
// (and Qt drops what was posted to it before).
struct Tfrkcspimage::Channel {
    QMutex mutex;
    Tfrkcspimage *receiver = nullptr;
};

Tfrkcspimage::Tfrkcspimage(QWidget *parent)
    : QMainWindow(parent), m_folders(std::make_unique<catalogue::PictureFolders>()),
      m_channel(std::make_shared<Channel>())
{
    setObjectName(QStringLiteral("frkcspimage"));
    setWindowTitle(QStringLiteral("浏览样品图片"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(812, 612);
    m_channel->receiver = this;
    // About four pages of decoded panels.
    m_cache.setMaxCost(int(4 * kPanels * catalogue::kGridPictureBox.width() * catalogue::kGridPictureBox.height() * 4
                           / 1024));

    auto *central = new QWidget(this);
    auto *h = new QHBoxLayout(central);
    h->setContentsMargins(4, 4, 0, 4);
    h->setSpacing(2);
    auto *area = new QWidget(central);
    area->setObjectName(QStringLiteral("DBCtrlGrid1"));
    buildPanels(area);
    h->addWidget(area, 1);
    m_scroll = new QScrollBar(Qt::Vertical, central);
    m_scroll->setObjectName(QStringLiteral("ScrollBar1"));
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(kRows);
    h->addWidget(m_scroll);
    setCentralWidget(central);
    // The scroll value is the first panel row shown, so m_first is that value times kColumns; a
    // value of 2 starts at row 2 × kColumns.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_first = v * kColumns;
        fillPanels();
    });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    auto *hint = new QLabel(QStringLiteral("双击样品图片显示单条样品；PageUp / PageDown 翻页。"), statusBar());
    hint->setObjectName(QStringLiteral("StatusHint"));
    statusBar()->addWidget(hint, 1);
    m_hostStatus = new QLabel(statusBar());
    m_hostStatus->setObjectName(QStringLiteral("StatusHost"));
    statusBar()->addWidget(m_hostStatus, 1);

    // The folders come from config's picpath.
    const QString picpath = frdm->ADOCon->scalar(QStringLiteral("select picpath from config")).toString();
    *m_folders = catalogue::pictureFolders(picpath);
    // Without a host folder nothing is copied from it; said once, here.
    if (!m_folders->hasHost()) m_hostStatus->setText(m_folders->hostProblem);
    // Read once and shown for pictures that are missing or still being read.
    m_placeholder = catalogue::readPictureAt(catalogue::placeholderPicture(), catalogue::kGridPictureBox);

    Dataset *ds = frdm->Aqkcsp;
    connect(ds, &Dataset::rowsReset, this, [this] {
        updateScrollRange();
        fillPanels();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // Only a change to a shown row refills, and only that row's panel.
        if (row >= m_first && row < m_first + kPanels) fillPanel(row - m_first);
    });
    connect(ds, &Dataset::currentChanged, this, [this] { followCurrentRow(); });
    updateScrollRange();
    followCurrentRow();
    fillPanels();
}

// Clearing the receiver under the lock means a worker that finishes later posts nothing.
Tfrkcspimage::~Tfrkcspimage()
{
    {
        QMutexLocker lock(&m_channel->mutex);
        m_channel->receiver = nullptr;
    }
    // Only the Panel structs are deleted; their widgets belong to the grid area.
    qDeleteAll(m_panels);
}

void Tfrkcspimage::buildPanels(QWidget *area)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < kPanels; ++i) {
        auto *p = new Panel;
        p->frame = new PanelFrame(area);
        p->frame->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        p->frame->setFrameShape(QFrame::StyledPanel);
        p->frame->setMinimumSize(120, 100);
        // The dataset is moved only when the row differs, so a press on the current panel does not
        // move it again.
        p->frame->pressed = [this, i] {
            const int row = rowOf(i);
            if (row >= 0 && frdm->Aqkcsp->recNo() != row) frdm->Aqkcsp->moveTo(row);
        };
        p->frame->doubleClicked = [this, i] { openSample(i); };
        // What a panel shows, hidden on panels past the last sample.
        auto *frameLayout = new QHBoxLayout(p->frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        p->content = new QWidget(p->frame);
        frameLayout->addWidget(p->content);
        auto *inner = new QHBoxLayout(p->content);
        inner->setContentsMargins(4, 4, 4, 4);
        inner->setSpacing(6);
        p->picture = new PictureBox(p->content);
        inner->addWidget(p->picture, 3);
        auto *texts = new QGridLayout;
        texts->setHorizontalSpacing(2);
        texts->setVerticalSpacing(1);
        const auto value = [&](int row, const char *caption, const char *name) {
            auto *label = new QLabel(QString::fromUtf8(caption), p->content);
            auto *v = new ValueLabel(p->content);
            v->setObjectName(QLatin1String(name));
            v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            texts->addWidget(label, row, 0);
            texts->addWidget(v, row, 1);
            return v;
        };
        p->code = value(0, "编号", "LabelCode");
        p->name = value(1, "品名", "LabelName");
        p->gross = value(2, "毛重", "LabelGross");
        p->net = value(3, "净重", "LabelNet");
        p->size = value(4, "规格", "LabelSize");
        p->pick = new QCheckBox(QStringLiteral("选取"), p->content);
        p->pick->setObjectName(QStringLiteral("CheckBoxPick"));
        connect(p->pick, &QCheckBox::clicked, this, [this, i](bool on) { setMark(i, on); });
        texts->addWidget(p->pick, 5, 0, 1, 2, Qt::AlignLeft);
        texts->setColumnStretch(1, 1);
        texts->setRowStretch(6, 1);
        inner->addLayout(texts, 2);
        // Panel i goes to grid row i / kColumns and column i % kColumns; with 3 columns, panel 4
        // sits in row 1, column 1.
        grid->addWidget(p->frame, i / kColumns, i % kColumns);
        m_panels << p;
    }
    for (int c = 0; c < kColumns; ++c) grid->setColumnStretch(c, 1);
    for (int r = 0; r < kRows; ++r) grid->setRowStretch(r, 1);
}

int Tfrkcspimage::rowOf(int panel) const
{
    // A panel number out of range gives -1, as a panel past the end does.
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->row : -1;
}

QImage Tfrkcspimage::panelImage(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->picture->image : QImage();
}

bool Tfrkcspimage::panelReady(int panel) const
{
    return panel >= 0 && panel < m_panels.size() && m_panels[panel]->ready;
}

// This waits for the whole shared pool, including tasks of any other open grid.
void Tfrkcspimage::waitForPictures() { pictureWorkers()->waitForDone(); }

// --- paging ---

void Tfrkcspimage::updateScrollRange()
{
    Dataset *ds = frdm->Aqkcsp;
    const int count = ds->active() ? ds->recordCount() : 0;
    // The count is rounded up to whole panel rows. The maximum leaves the last page full: with 3
    // columns and 2 rows, 10 samples give 4 panel rows and a maximum of 2.
    const int panelRows = (count + kColumns - 1) / kColumns;
    // With the signal blocked, m_first is set here directly; the caller fills the panels.
    const QSignalBlocker block(m_scroll);
    m_scroll->setRange(0, qMax(0, panelRows - kRows));
    m_first = m_scroll->value() * kColumns;
}

void Tfrkcspimage::scrollToRow(int row)
{
    // row / kColumns is the panel row holding that sample, kept within the scroll bar's range.
    const int target = qBound(m_scroll->minimum(), row / kColumns, m_scroll->maximum());
    if (target != m_scroll->value())
        m_scroll->setValue(target); // fills the panels
    else if (m_first != target * kColumns) {
        m_first = target * kColumns;
        fillPanels();
    }
}

void Tfrkcspimage::pageDown() { m_scroll->triggerAction(QAbstractSlider::SliderPageStepAdd); }
void Tfrkcspimage::pageUp() { m_scroll->triggerAction(QAbstractSlider::SliderPageStepSub); }

void Tfrkcspimage::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: pageDown(); break;
    case Qt::Key_PageUp: pageUp(); break;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) m_scroll->setValue(m_scroll->minimum());
        else QMainWindow::keyPressEvent(e);
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) m_scroll->setValue(m_scroll->maximum());
        else QMainWindow::keyPressEvent(e);
        break;
    default: QMainWindow::keyPressEvent(e);
    }
}

void Tfrkcspimage::wheelEvent(QWheelEvent *e)
{
    // A notch towards the user shows the next row of panels.
    const int notches = e->angleDelta().y() / 120;
    // The subtraction is there because a notch towards the user gives a negative y. Each notch
    // moves one panel row.
    if (notches) m_scroll->setValue(m_scroll->value() - notches);
    e->accept();
}

// The current sample stays in sight (the editor's navigation moves it).
void Tfrkcspimage::followCurrentRow()
{
    const int current = frdm->Aqkcsp->active() ? frdm->Aqkcsp->recNo() : -1;
    // A row above the page becomes the top panel row. A row below it becomes the bottom one, since
    // moving back (kRows - 1) × kColumns rows puts its panel row last.
    if (current >= 0 && current < m_first)
        scrollToRow(current);
    else if (current >= m_first + kPanels)
        scrollToRow(current - (kRows - 1) * kColumns);
    markCurrentPanel();
}

void Tfrkcspimage::markCurrentPanel()
{
    const int current = frdm->Aqkcsp->active() ? frdm->Aqkcsp->recNo() : -1;
    // The current sample's panel is tinted with the selection colour.
    const QColor tint = palette().color(QPalette::Active, QPalette::Highlight).lighter(185);
    for (Panel *p : m_panels) {
        const bool on = p->row >= 0 && p->row == current;
        // autoFillBackground doubles as the tinted flag, so panels already in the right state are
        // skipped.
        if (p->frame->autoFillBackground() == on) continue;
        QPalette pal = p->frame->palette();
        pal.setColor(QPalette::Window, on ? tint : palette().color(QPalette::Window));
        p->frame->setPalette(pal);
        p->frame->setAutoFillBackground(on);
    }
}

// --- panels ---

QString Tfrkcspimage::pictureKey(int row) const
{
    Dataset *ds = frdm->Aqkcsp;
    QStringList parts;
    // The order intno, gsbh, splbh matters: startWork takes the code and category back out as
    // sections 1 and 2.
    for (const char *f : {"intno", "gsbh", "splbh"}) parts << ds->value(row, ds->fieldIndex(QLatin1String(f))).toString().trimmed();
    return parts.join(QLatin1Char('|'));
}

void Tfrkcspimage::fillPanels()
{
    // Panels are filled before the marks and the queue, since both read the panels' rows and the
    // cache.
    for (int i = 0; i < kPanels; ++i) fillPanel(i);
    markCurrentPanel();
    queuePictures();
    Dataset *ds = frdm->Aqkcsp;
    const int count = ds->active() ? ds->recordCount() : 0;
    m_scroll->setToolTip(count ? QStringLiteral("第%1-%2个，共%3个样品")
                                     .arg(m_first + 1)
                                     .arg(qMin(m_first + kPanels, count))
                                     .arg(count)
                               : QString());
}

void Tfrkcspimage::fillPanel(int panel)
{
    Panel *p = m_panels[panel];
    Dataset *ds = frdm->Aqkcsp;
    const int row = m_first + panel;
    const bool shown = ds->active() && row < ds->recordCount();
    p->row = shown ? row : -1;
    p->frame->setEnabled(shown);
    p->content->setVisible(shown);
    // A panel past the end is disabled, hidden and ready, with no key, so no arriving picture
    // lands on it.
    if (!shown) {
        for (QLabel *l : {p->code, p->name, p->gross, p->net, p->size}) l->clear();
        p->key.clear();
        p->picture->image = QImage();
        p->ready = true;
        p->picture->update();
        return;
    }
    const auto text = [&](const char *f) { return ds->displayText(row, ds->fieldIndex(QLatin1String(f))).trimmed(); };
    p->code->setText(text("gsbh"));
    p->name->setText(text("spmc"));
    p->name->setToolTip(p->name->text());
    p->gross->setText(text("spmz"));
    p->net->setText(text("spzz"));
    p->size->setText(text("l") + QStringLiteral("×") + text("w") + QStringLiteral("×") + text("h"));
    p->pick->setChecked(ds->value(row, ds->fieldIndex(QStringLiteral("szbj"))).toBool());
    p->key = pictureKey(row);
    // A cached null image means no picture was found: the placeholder is shown, and the panel
    // counts as ready. An uncached key shows the placeholder until pictureArrived.
    if (const QImage *cached = m_cache.object(p->key)) {
        p->picture->image = cached->isNull() ? m_placeholder : *cached;
        p->ready = true;
    } else {
        p->picture->image = m_placeholder;
        p->ready = false;
    }
    p->picture->update();
}

// --- pictures off the UI thread ---

// The shown panels' pictures first, then the next page's.
void Tfrkcspimage::queuePictures()
{
    // The queue is rebuilt on every fill, so keys pending for an earlier page are dropped. Tasks
    // already running finish and are cached.
    m_queue.clear();
    Dataset *ds = frdm->Aqkcsp;
    const int count = ds->active() ? ds->recordCount() : 0;
    // The queue covers the shown page and the next, clipped at the last row.
    const int end = qMin(count, m_first + 2 * kPanels);
    for (int row = m_first; row < end; ++row) {
        const QString key = pictureKey(row);
        if (!m_cache.contains(key) && !m_inFlight.contains(key) && !m_queue.contains(key)) m_queue << key;
    }
    startWork();
}

void Tfrkcspimage::startWork()
{
    // At most kWorkers tasks run at once. Keys cached or started meanwhile are skipped.
    while (m_inFlight.size() < kWorkers && !m_queue.isEmpty()) {
        const QString key = m_queue.takeFirst();
        if (m_cache.contains(key) || m_inFlight.contains(key)) continue;
        m_inFlight.insert(key);
        const QString code = key.section(QLatin1Char('|'), 1, 1);
        const QString category = key.section(QLatin1Char('|'), 2, 2);
        // The task captures copies of the folders and keys, and the channel, but never the grid
        // itself.
        pictureWorkers()->start([channel = m_channel, folders = *m_folders, key, code, category] {
            // The copy from the host is file work too: done here.
            const catalogue::ShownPicture shown = catalogue::pictureToShow(folders, code, category);
            const QImage image = catalogue::readPictureAt(shown.path, catalogue::kGridPictureBox);
            // The receiver is checked and the post queued under the lock, so the grid cannot clear
            // it between the two.
            QMutexLocker lock(&channel->mutex);
            if (Tfrkcspimage *w = channel->receiver)
                QMetaObject::invokeMethod(
                    w, [w, key, image, message = shown.message] { w->pictureArrived(key, image, message); },
                    Qt::QueuedConnection);
        });
    }
}

void Tfrkcspimage::pictureArrived(const QString &key, const QImage &image, const QString &hostMessage)
{
    m_inFlight.remove(key);
    // A null image is cached too, at a cost of at least 1, so a missing picture is not read again
    // while it stays cached.
    m_cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    if (!hostMessage.isEmpty() && !m_hostReported) {
        // Said once per opening, not once per panel.
        m_hostReported = true;
        m_hostStatus->setText(hostMessage);
    }
    // Only panels that still show this sample take it.
    for (Panel *p : m_panels)
        if (p->key == key) {
            p->picture->image = image.isNull() ? m_placeholder : image;
            p->ready = true;
            p->picture->update();
        }
    // A finished task frees a slot for the next queued key.
    startWork();
}

// --- marks and the editor ---

void Tfrkcspimage::setMark(int panel, bool on)
{
    const int row = rowOf(panel);
    if (row < 0) return;
    Dataset *ds = frdm->Aqkcsp;
    try {
        // Any pending edit is posted before the row moves. If post or edit throws, the edit is
        // cancelled and the panel refilled, so the box shows the stored mark again.
        if (ds->state() != Dataset::State::Browse) ds->post();
        ds->moveTo(row);
        ds->edit();
        ds->setValue(QStringLiteral("szbj"), on);
        ds->post();
    } catch (const Error &e) {
        if (ds->state() != Dataset::State::Browse) ds->cancel();
        showWarning(e.message());
        fillPanel(panel);
    }
}

void Tfrkcspimage::openSample(int panel)
{
    const int row = rowOf(panel);
    if (row < 0) return;
    // As "明细" of the catalogue, for every operator.
    Dataset *ds = frdm->Aqkcsp;
    // The editor reads an existing sample (editflag "F") whose key is the panel's row.
    ds->moveTo(row);
    Session &s = session();
    s.editflag = QStringLiteral("F");
    s.addflag = QStringLiteral("F");
    s.editintno = ds->asString(QStringLiteral("intno"));
    Tfrkcspdetail *e = openSampleEditorWindow(this);
    e->setViewOnly();
    // View only: the boxes stay locked, so nothing can be changed and then
    // saved by answering the question on leaving.
    e->modifyCheck()->setEnabled(false);
    // Kept so that closeEvent can send the user back to the editor.
    m_editor = e;
}

void Tfrkcspimage::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // A show the program asked for gives the grid the focus, so PageUp and PageDown reach
    // keyPressEvent.
    if (!e->spontaneous()) setFocus();
}

void Tfrkcspimage::closeEvent(QCloseEvent *e)
{
    // The editor it opened goes back to it.
    if (m_editor && m_editor->isVisible()) {
        e->ignore();
        m_editor->raise();
        m_editor->activateWindow();
        return;
    }
    Dataset *ds = frdm->Aqkcsp;
    // A pending edit is posted; if that fails it is cancelled with a warning, and the window still
    // closes.
    if (ds->active() && ds->state() != Dataset::State::Browse) {
        try {
            ds->post();
        } catch (const Error &err) {
            ds->cancel();
            showWarning(err.message());
        }
    }
    {
        // The receiver is cleared on close as well, so pictures finishing after the close are
        // dropped.
        QMutexLocker lock(&m_channel->mutex);
        m_channel->receiver = nullptr;
    }
    QMainWindow::closeEvent(e);
}

Tfrkcspimage *openPictureGrid(TFrkcsp *catalogue)
{
    Dataset *ds = frdm->Aqkcsp;
    // A pending edit is posted before the grid reads the rows.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
    auto *w = new Tfrkcspimage;
    showChildWindow(catalogue, w);
    fillWorkArea(w);
    return w;
}

} // namespace sl
