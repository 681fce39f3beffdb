/*
 * Builds a password prompt laid out by hand, with absolute geometry in units taken from the dialog
 * font rather than a Qt layout. The word-wrapped prompt label comes first, the masked line edit
 * sits under the label's real bottom, and the two buttons sit under the edit. The dialog's fixed
 * size follows from those positions, and it is centred on the primary screen's available area. The
 * caller reads the typed text back through value().
 */
#include "inputqueryps.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

namespace sl {

InputQuerypsDialog::InputQuerypsDialog(const QString &caption, const QString &prompt,
                                       const QString &value, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFontMetrics fm(font());
    // Horizontal unit: average width of "A".."Z" + "a".."z"; vertical: letter height.
    const double hu = fm.horizontalAdvance(QStringLiteral(
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const double vu = fm.height();
    // H and V turn a count of units into rounded pixels. With hu = 7.0, H(41) = int(41 * 7.0 +
    // 0.5) = 287.
    auto H = [hu](double n) { return int(n * hu + 0.5); };
    auto V = [vu](double n) { return int(n * vu + 0.5); };

    m_prompt = new QLabel(prompt, this);
    m_prompt->setWordWrap(true);
    m_prompt->setMaximumWidth(H(41));
    m_prompt->move(H(2), V(1));
    // The fixed width makes adjustSize only grow the height, so a long prompt wraps and its real
    // height is known before the edit is placed under it.
    m_prompt->setFixedWidth(H(41));
    m_prompt->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(255);
    m_edit->setText(value);
    // A preset value starts selected, so the first key typed replaces it.
    m_edit->selectAll();
    // The edit goes 5 pixels below the label's actual bottom, so a wrapped prompt pushes the edit,
    // the buttons and the dialog's height down.
    m_edit->setGeometry(H(2), m_prompt->y() + m_prompt->height() + 5, H(41), m_edit->sizeHint().height());

    const int by = m_edit->y() + m_edit->height() + 15;
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    // The buttons are H(12.5) wide at H(9.5) and H(23), which leaves H(9.5) on both sides of the
    // H(45) dialog.
    m_ok->setGeometry(H(9.5), by, H(12.5), V(1.75));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setGeometry(H(23), by, H(12.5), V(1.75));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The height is the button row's top plus the button height plus a 13-pixel bottom margin.
    setFixedSize(H(45), by + V(1.75) + 13);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    m_edit->setFocus();
}

QString InputQuerypsDialog::value() const { return m_edit->text(); }

} // namespace sl
