#pragma once
// The large picture window Tfrimg: the picture of the catalogue's current
// sample stretched over a frameless window that stays on top, centred on the
// main window. It shows the sample's picture from the local folder (copied
// from the host first when only the host has it) whenever it is shown or
// activated and whenever the catalogue's current row changes; nothing when
// the code is empty or the file is missing. A double-click closes it; once
// closed, the catalogue grid goes to the column 品名 and takes the focus
// (unless a sample editor is open).
//
// The catalogue opens it with a click on 货号 and closes it with a click on
// another column, a row double-click and "明细"; the sample editor opens it
// with a double-click on its picture.
#include "catalogue/picturestore.h"

#include <QImage>
#include <QWidget>

namespace sl {

class Tfrimg : public QWidget {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static Tfrimg *instance();
    // Opens the window at `size` when it is not open (an open one keeps its
    // size), and shows it with the current sample's picture.
    static Tfrimg *showLarge(const QSize &size = catalogue::kLargePictureBox);
    static void closeLarge();

    // The file shown (empty: nothing) and the picture as drawn.
    QString shownFile() const { return m_file; }
    QImage image() const { return m_image; }
    // Reads the catalogue's current sample's picture again.
    void showCurrentSample();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    explicit Tfrimg(QWidget *parent = nullptr);
    QString m_file;
    QImage m_image;
    bool m_hostReported = false; // a failed host copy is said once per opening
};

} // namespace sl
