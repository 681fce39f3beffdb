#pragma once
// The multi-field sample search "多功能查找": up to fourteen conditions on the
// sample and its supplier, listed in the catalogue browser. One window for
// the whole run; closing only hides it, so the conditions stay for the next
// opening. It stays on top of the catalogue so that the user can refine the
// conditions and search again.
//
// Object names: frfind (the window), RadioButton1 "模糊查找",
// RadioButton2 "精确查找", Button1 "查找", Button2 "取消", and per row n
// (1 ... 14) CheckBox<n>, Label<n> (the comparison) and Edit<n>.
#include <QPointer>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sl {

class TFrkcsp;

class Tfrfind : public QWidget {
    Q_OBJECT
public:
    explicit Tfrfind(QWidget *parent = nullptr);

    // The one window, created on first use (nullptr before).
    static Tfrfind *instance();
    // Shows the window for this catalogue: created when there is none,
    // otherwise shown again with the values it had.
    static Tfrfind *showFor(TFrkcsp *browser);

    QCheckBox *checkBox(int row) const { return m_checks.value(row); } // 0-based
    QLineEdit *edit(int row) const { return m_edits.value(row); }
    QRadioButton *fuzzyButton() const { return m_fuzzy; }
    QRadioButton *exactButton() const { return m_exact; }

    // "查找": lists the matching samples in the catalogue. A bad date or
    // number is said (naming the row), its box gets the focus and nothing is
    // searched. Returns whether the catalogue was searched.
    bool search();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void applyRights();
    void pickDate(QLineEdit *box);

    QPointer<TFrkcsp> m_browser;
    QRadioButton *m_fuzzy = nullptr;
    QRadioButton *m_exact = nullptr;
    QPushButton *m_find = nullptr;
    QVector<QCheckBox *> m_checks;
    QVector<QLineEdit *> m_edits;
};

} // namespace sl
