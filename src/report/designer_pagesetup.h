#pragma once
// The page setup of the designer and the preview: paper (A4, A5, Letter or
// a size of one's own), orientation, margins and (designer) the report's title.
#include "reporttemplate.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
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
    // The preview sets the page only: the title row is hidden.
    void setTitleEditable(bool editable);

private:
    void updateControls();

    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
    QLineEdit *m_title;
    QFormLayout *m_titleForm;
    QLabel *m_summary;
    QSizeF m_customSize; // kept while a named paper is chosen
};

} // namespace rpt
