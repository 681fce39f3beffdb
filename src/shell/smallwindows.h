#pragma once
// The start window "如何开始", the splash picture and the about box.
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QTimer;

namespace sl {

// The quick-start window, shown at start (unless switched off) and by the
// toolbar button "如何开始".
class TFrstart : public QDialog {
    Q_OBJECT
public:
    explicit TFrstart(QWidget *mainWindow = nullptr);
    QCheckBox *checkBox() const { return m_check; }
    static QString quickStartText();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *m_main;
    QCheckBox *m_check;
    QPlainTextEdit *m_memo;
    bool m_loading = false;
};

// The splash picture: closes itself after 3 seconds; a click asks whether it
// should be shown at later starts.
class TFrflash : public QDialog {
    Q_OBJECT
public:
    explicit TFrflash(QWidget *mainWindow = nullptr);
    QTimer *timer() const { return m_timer; }
    void pictureClick();

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QWidget *m_main;
    QTimer *m_timer;
};

// "版权声明"
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

// The program icon and the splash picture (from the compiled-in pictures).
QIcon programIcon();

} // namespace sl
