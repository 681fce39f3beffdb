#pragma once
// The designer's page: bands as strips (a caption bar above each band's
// body), objects drawn as they print. Mouse: click, Ctrl-click and
// rubber-band selection, drag to move (also into another band), handles to
// resize, the band's lower edge to change its height; fields dropped from
// the field list become text objects. Keys: arrows move by 1 mm, Shift +
// arrows resize, Delete removes, Esc clears the selection.
#include "designer.h"
#include "textmetrics.h"

#include <QCache>
#include <QImage>
#include <QWidget>
#include <optional>

namespace rpt {

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(DesignerWindow *window);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool snap() const { return m_snap; }
    void setSnap(bool on) { m_snap = on; update(); }
    // Pixels per millimetre at the current zoom.
    double scale() const;

    // Geometry in widget pixels.
    QRectF pageRect() const;
    QRectF captionRect(int band) const;
    QRectF bandBodyRect(int band) const;
    QRectF objectRect(const ObjectRef &ref) const;
    QPointF toWidget(int band, QPointF mm) const;
    // The band whose body (or caption, with captions) holds the point, or -1.
    int bandAt(QPointF pos, bool captions = false) const;
    QPointF toBand(int band, QPointF pos) const;

    void templateChanged();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void contextMenuEvent(QContextMenuEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    enum class Hit { None, Handle, Object, BandEdge, Caption, Body };
    struct HitResult {
        Hit kind = Hit::None;
        int band = -1;
        ObjectRef object;
        int handle = -1;
    };
    enum class Mode { None, Move, Resize, BandResize, Rubber };

    const Template &shown() const;
    HitResult hitTest(QPointF pos) const;
    QVector<QRectF> handles(const QRectF &r) const;
    double snapped(double mm) const;
    void updateCursor(QPointF pos);
    void dragTo(QPointF pos);
    void paintBand(QPainter &p, int band);
    void paintObject(QPainter &p, const ReportObject &o, QPointF origin);
    QImage embeddedImage(const QByteArray &data);
    double captionHeight() const;

    DesignerWindow *m_window;
    double m_zoom = 1.0;
    bool m_snap = true;
    TextMeasurer m_measure;
    QCache<QByteArray, QImage> m_images{16};

    // Drag in progress: the state it shows until the button is released.
    Mode m_mode = Mode::None;
    QPointF m_pressPos;
    int m_pressBand = -1;
    QPointF m_pressMm;
    HitResult m_press;
    std::optional<DesignerWindow::State> m_base;
    std::optional<DesignerWindow::State> m_preview;
    QRectF m_rubber;
    bool m_moved = false;
};

} // namespace rpt
