/*
 * Keeps at most one large-picture window, tracked by a guarded pointer that showLarge fills and
 * closeEvent clears, and keeps it drawing the current row of the catalogue dataset Aqkcsp.
 * showCurrentSample reads the host folder from the config table, lets pictureToShow pick the file
 * from the sample's gsbh and splbh, and decodes it at the window's size. Resizing decodes the same
 * file again. Closing gives the keyboard back to the catalogue grid unless a sample editor is
 * visible.
 */
#include "frimg.h"

#include "catalogue/kcsp.h"
#include "catalogue/kcspdetail.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/tfrdm.h"
#include "shell/mainwindow.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>

namespace sl {

namespace {

QPointer<Tfrimg> &openWindow()
{
    // A function-local static shared by every caller. QPointer turns to nullptr when the window is
    // deleted on close, so instance() never hands out a deleted window.
    static QPointer<Tfrimg> w;
    return w;
}

bool sampleEditorOpen()
{
    // Every visible top-level Tfrkcspdetail counts, whichever window opened it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Tfrkcspdetail *>(w) && w->isVisible()) return true;
    return false;
}

constexpr int kNameColumn = 3; // 品名 in the catalogue grid

} // namespace

Tfrimg::Tfrimg(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frimg"));
    setWindowTitle(QStringLiteral("图片"));
    setToolTip(QStringLiteral("双击返回"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The catalogue keeps the keyboard: its arrow keys move the row and the
    // picture follows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Dataset *ds = frdm->Aqkcsp;
    connect(ds, &Dataset::currentChanged, this, [this] { showCurrentSample(); });
    connect(ds, &Dataset::rowsReset, this, [this] { showCurrentSample(); });
    // Redraws only when the changed row is the current record, not on edits to other rows.
    connect(ds, &Dataset::rowChanged, this, [this, ds](int row) {
        if (row == ds->recNo()) showCurrentSample();
    });
}

Tfrimg *Tfrimg::instance() { return openWindow(); }

Tfrimg *Tfrimg::showLarge(const QSize &size)
{
    Tfrimg *w = openWindow();
    if (!w) {
        w = new Tfrimg;
        openWindow() = w;
        // An invalid size falls back to kLargePictureBox. A window that is already open skips this
        // branch and keeps its size.
        w->resize(size.isValid() ? size : catalogue::kLargePictureBox);
        centreOn(w, frmain);
        // It shows the catalogue's sample: it goes with the catalogue.
        if (TFrkcsp *catalogue = TFrkcsp::instance()) connect(catalogue, &QObject::destroyed, w, &QWidget::close);
    }
    w->show();
    w->raise();
    // Read again on each call, because WA_ShowWithoutActivating may leave the window inactive, and
    // changeEvent reads only on activation.
    w->showCurrentSample();
    return w;
}

void Tfrimg::closeLarge()
{
    if (Tfrimg *w = openWindow()) w->close();
}

void Tfrimg::showCurrentSample()
{
    // Cleared first, so an inactive or empty dataset or an unreadable file leaves a white window
    // and an empty shownFile().
    m_file.clear();
    m_image = QImage();
    Dataset *ds = frdm ? frdm->Aqkcsp : nullptr;
    if (ds && ds->active() && !ds->isEmpty()) {
        const QString picpath = frdm->ADOCon->scalar(QStringLiteral("select picpath from config")).toString();
        const catalogue::ShownPicture shown = catalogue::pictureToShow(
            catalogue::pictureFolders(picpath), ds->asString(QStringLiteral("gsbh")), ds->asString(QStringLiteral("splbh")));
        // The flag belongs to this window object, which is deleted on close, so the host message
        // is shown at most once per opening.
        if (!shown.message.isEmpty() && !m_hostReported) {
            m_hostReported = true;
            showMessage(shown.message);
        }
        m_image = catalogue::readPictureAt(shown.path, size());
        // Set only after a successful decode, so resizeEvent reads again only a file that could be
        // read.
        if (!m_image.isNull()) m_file = shown.path;
    }
    update();
}

void Tfrimg::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_image);
}

void Tfrimg::mouseDoubleClickEvent(QMouseEvent *) { close(); }

void Tfrimg::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) showCurrentSample();
}

void Tfrimg::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Decoded at the size it is drawn.
    if (!m_file.isEmpty()) m_image = catalogue::readPictureAt(m_file, size());
}

void Tfrimg::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // Cleared only while the pointer still names this window.
    if (openWindow() == this) openWindow() = nullptr;
    if (sampleEditorOpen()) return;
    TFrkcsp *catalogue = TFrkcsp::instance();
    if (!catalogue || !catalogue->isVisible()) return;
    DatasetGrid *grid = catalogue->grid();
    int row = grid->currentIndex().row();
    // With no current grid index, the dataset's record number stands in. For example, record 5
    // becomes the cell (5, 3), which is 品名.
    if (row < 0 && catalogue->dataset()->active()) row = catalogue->dataset()->recNo();
    if (row >= 0) grid->setCurrentIndex(grid->model()->index(row, kNameColumn));
    grid->setFocus();
}

} // namespace sl
