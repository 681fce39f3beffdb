#pragma once
// The designer's side panels: the properties of the selected objects, the
// properties of the current band, and the field list of the bound datasets.
#include "designer.h"

#include <QTreeWidget>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rpt {

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(DesignerWindow *window);
    // Shows the selection's values (the anchor's where they differ).
    void reload();
    void focusText();

private:
    void build();
    template <typename Fn>
    void change(const QString &text, Fn fn, const QString &mergeKey = QString());

    DesignerWindow *m_window;
    bool m_loading = false;
    QLabel *m_heading;
    QGroupBox *m_textBox, *m_fontBox, *m_formatBox, *m_frameBox, *m_imageBox, *m_barcodeBox, *m_geometryBox;
    QLabel *m_textLabel;
    QPlainTextEdit *m_text;
    QComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QComboBox *m_color;
    QComboBox *m_hAlign, *m_vAlign, *m_format;
    QCheckBox *m_wrap, *m_canGrow, *m_shrink, *m_stretch;
    QCheckBox *m_frameLeft, *m_frameTop, *m_frameRight, *m_frameBottom;
    QPushButton *m_frameAll, *m_frameNone;
    QDoubleSpinBox *m_frameWidth;
    QComboBox *m_background;
    QFormLayout *m_frameForm;
    QComboBox *m_imageSource;
    QPushButton *m_imagePick;
    QComboBox *m_imageField;
    QCheckBox *m_keepAspect;
    QFormLayout *m_imageForm;
    QComboBox *m_barcodeType;
    QCheckBox *m_showText;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
};

class BandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BandPanel(DesignerWindow *window);
    void reload();

private:
    template <typename Fn>
    void change(const QString &text, Fn fn, const QString &mergeKey = QString());

    DesignerWindow *m_window;
    bool m_loading = false;
    QLabel *m_heading;
    QFormLayout *m_form;
    QComboBox *m_type;
    QDoubleSpinBox *m_height;
    QComboBox *m_dataset;
    QLineEdit *m_expression;
    QLineEdit *m_master, *m_detail;
    QCheckBox *m_keepTogether, *m_repeat, *m_firstPage, *m_newPage;
    QSpinBox *m_columns;
    QPushButton *m_remove;
};

// The bound datasets and their fields; a field drags out as
// "[RMDBDataSet1.name]", a double-click puts it into the data band.
class FieldTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldTree(DesignerWindow *window);
    // The expression an item stands for ("RMDBDataSet1.name", "PAGE"), or
    // empty for a dataset's own row.
    static QString expressionOf(const QTreeWidgetItem *item);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
    // A field is copied into the page, never moved out of the list.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    DesignerWindow *m_window;
};

} // namespace rpt
