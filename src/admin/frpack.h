#pragma once
// The tidying window "数据整理": "压缩整理" deletes the rows without a key
// (and lines without a product name), then compacts the database while it
// is released; "退回" closes the window.
//
// Object names: Label1, ToolBar1, ToolButtonPack "压缩整理", ToolButtonBack
// "退回".
#include <QMainWindow>

class QLabel;
class QToolButton;

namespace sl {

class Tfrpack : public QMainWindow {
    Q_OBJECT
public:
    Tfrpack();

    QLabel *label() const { return m_label; }
    // "压缩整理". False when the operator stopped it at the question.
    bool packClick();

private:
    QLabel *m_label;
};

} // namespace sl
