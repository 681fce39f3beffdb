#pragma once
// The designer's page setup: paper (A4, A5, Letter or a size of one's own),
// orientation, margins and the report's title.
#include "reporttemplate.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace rpt {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PageSetup &page, const QString &title, QWidget *parent = nullptr);

    PageSetup pageSetup() const;
    QString title() const;

private:
    void updateControls();

    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
    QLineEdit *m_title;
    QLabel *m_summary;
    QSizeF m_customSize; // kept while a named paper is chosen
};

} // namespace rpt
