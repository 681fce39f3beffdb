#pragma once
// The picture navigator of the main window: picture pairs (a plain and a hot
// picture at the same place), the panels that hold them, the description
// lines that light up, and the background picture behind it all.
#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace sl {

// One picture of a pair.
class NavImage : public QLabel {
    Q_OBJECT
public:
    explicit NavImage(const QString &name, const QPixmap &pm, QWidget *parent = nullptr);
signals:
    void entered();
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A plain picture and its hot picture: moving onto the plain one shows the
// hot one; clicking the hot one runs the action.
class NavPair : public QObject {
    Q_OBJECT
public:
    NavPair(NavImage *plain, NavImage *hot, QObject *parent);
    NavImage *plain() const { return m_plain; }
    NavImage *hot() const { return m_hot; }
    void showPlain();
    void showHot();
    bool isHot() const { return !m_hot->isHidden(); }
signals:
    void clicked();

private:
    NavImage *m_plain, *m_hot;
};

// A panel that holds picture pairs: moving over its background shows the
// plain picture of every pair again.
class NavPanel : public QFrame {
    Q_OBJECT
public:
    explicit NavPanel(const QString &name, QWidget *parent = nullptr);
    void addPair(NavPair *p) { m_pairs << p; }
    const QList<NavPair *> &pairs() const { return m_pairs; }
    void resetPairs();

protected:
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QList<NavPair *> m_pairs;
};

// A description line: red while the mouse is over it.
class HotLine : public QLabel {
    Q_OBJECT
public:
    explicit HotLine(const QString &text, QWidget *parent = nullptr);
    void setHot(bool hot);
    bool isHot() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    bool m_hot = false;
};

// The bar of description lines: moving over it turns all lines back.
class LineBar : public QFrame {
    Q_OBJECT
public:
    explicit LineBar(QWidget *parent = nullptr);
    void addLine(HotLine *l);
    const QList<HotLine *> &lines() const { return m_lines; }

protected:
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QList<HotLine *> m_lines;
};

// The background picture "Image1": a picture stretched to fill, or a quiet
// gradient when none is set. Right-click offers "设置背景图片".
class BackgroundImage : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundImage(QWidget *parent = nullptr);
    bool setPicture(const QString &file);
    bool hasPicture() const { return !m_picture.isNull(); }
    // "设置背景图片": pick a picture file; load it and store its path.
    void choosePicture();

protected:
    void paintEvent(QPaintEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QPixmap m_picture;
};

} // namespace sl
