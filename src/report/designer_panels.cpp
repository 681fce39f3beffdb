/*
 * Three designer side widgets. PropertyPanel shows the first selected object and sends each change
 * through DesignerWindow::editSelected to every selected object. BandPanel does the same for the
 * current band through DesignerWindow::edit. FieldTree lists each source's fields and the system
 * variables for dragging or double-clicking into the page. Both panels run one cycle: reload()
 * copies the model into the controls with m_loading set, so change() drops the signals those
 * writes raise. A user's change builds a lambda that edits one object or band, with an undo
 * caption and, for controls that fire repeatedly, a merge key.
 */
#include "designer_panels.h"

#include "designer_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cmath>

namespace rpt {

namespace {

// Keyboard tracking is off, so valueChanged fires when a typed number is finished (Enter or
// leaving the box), not on each keystroke; holding an arrow speeds up stepping.
QDoubleSpinBox *mmSpin(const char *name, double min, double max, double step = 1, int decimals = 1)
{
    auto *s = new QDoubleSpinBox;
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(decimals);
    s->setSingleStep(step);
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    return s;
}

QCheckBox *check(const char *name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QLatin1String(name));
    return c;
}

QComboBox *combo(const char *name)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    return c;
}

// Setters that leave a control alone when it already shows the value, so a
// reload while the user types keeps the cursor where it is.
void setValue(QDoubleSpinBox *s, double v)
{
    // The 1e-9 tolerance treats values that differ only by floating-point rounding as equal, so
    // they are not written again.
    if (std::abs(s->value() - v) > 1e-9) s->setValue(v);
}
void setChecked(QCheckBox *c, bool on)
{
    if (c->isChecked() != on) c->setChecked(on);
}
void setIndexByData(QComboBox *c, const QVariant &v)
{
    const int i = c->findData(v);
    // A value with no entry leaves the current item as it is.
    if (i >= 0 && c->currentIndex() != i) c->setCurrentIndex(i);
}
void setEditText(QComboBox *c, const QString &text)
{
    if (c->currentText() != text) c->setEditText(text);
}

// Two invalid colours count as equal, so a list entry with an invalid colour matches an object
// whose colour is unset. Returns -1 when the colour has no entry.
int colorIndex(const QList<designer::NamedColor> &list, const QColor &c)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].color == c || (!list[i].color.isValid() && !c.isValid())) return i;
    return -1;
}

// Items are added without data: colorAt maps them back to the list by row, so the rows must stay
// in the list's order, with any extra entries after them. An invalid colour gets a white swatch
// with a red diagonal.
void fillColors(QComboBox *box, const QList<designer::NamedColor> &list)
{
    for (const designer::NamedColor &c : list) {
        QPixmap swatch(14, 14);
        swatch.fill(c.color.isValid() ? c.color : QColor(Qt::white));
        if (!c.color.isValid()) {
            QPainter p(&swatch);
            p.setPen(Qt::red);
            p.drawLine(0, 13, 13, 0);
        }
        box->addItem(QIcon(swatch), c.caption);
    }
}

// A colour missing from the list gets an extra entry named by its hex text, holding the colour as
// data. Later reloads find that entry by text, so showing the same colour again adds no duplicate
// row.
void setColor(QComboBox *box, const QList<designer::NamedColor> &list, const QColor &color)
{
    int i = colorIndex(list, color);
    if (i < 0) {
        // A colour from elsewhere keeps an entry of its own.
        const QString name = QStringLiteral("其他 %1").arg(color.name());
        i = box->findText(name);
        if (i < 0) {
            box->addItem(name, color);
            i = box->count() - 1;
        }
    }
    if (box->currentIndex() != i) box->setCurrentIndex(i);
}

// Rows below list.size() are the list's entries by position. Later rows are extra entries added by
// setColor, whose data holds the colour.
QColor colorAt(QComboBox *box, const QList<designer::NamedColor> &list)
{
    const int i = box->currentIndex();
    if (i >= 0 && i < list.size()) return list[i].color;
    return box->currentData().value<QColor>();
}

// Bold, 10% larger than the default font, and word-wrapped for long multi-selection headings.
QLabel *heading()
{
    auto *l = new QLabel;
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

// Word-wrapped help text drawn in a muted grey through the label's palette.
QLabel *hint(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0x55, 0x60, 0x70));
    l->setPalette(pal);
    return l;
}

} // namespace

// --- object properties ------------------------------------------------------

PropertyPanel::PropertyPanel(DesignerWindow *window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("propertyPanel"));
    build();
    designer::noAutoDefault(this);
}

// m_loading is set while reload() writes the controls, and the signals those writes raise must not
// come back as edits. Controls that fire repeatedly pass a mergeKey; the others pass none.
template <typename Fn>
void PropertyPanel::change(const QString &text, Fn fn, const QString &mergeKey)
{
    if (m_loading) return;
    m_window->editSelected(text, fn, mergeKey);
}

void PropertyPanel::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    m_heading = heading();
    v->addWidget(m_heading);

    // Content.
    m_textBox = new QGroupBox(QStringLiteral("内容"));
    auto *tl = new QVBoxLayout(m_textBox);
    m_textLabel = new QLabel(QStringLiteral("文本或表达式:"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("propText"));
    m_text->setTabChangesFocus(true);
    // Fixed at four text lines plus 12 px, so long expressions scroll inside the box and do not
    // stretch the panel.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
    tl->addWidget(m_textLabel);
    tl->addWidget(m_text);
    tl->addWidget(hint(QStringLiteral("方括号里的字段打印时换成数据，如 [RMDBDataSet1.spmc]；[PAGE] 为页码。")));
    v->addWidget(m_textBox);
    // textChanged fires on each keystroke, so every keystroke is an edit under the "text" key.
    // Only Text and Barcode objects take it, so other objects in a mixed selection are left alone.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_text->toPlainText();
        change(QStringLiteral("修改文本"), [t](ReportObject &o) {
            if (o.type == ObjectType::Text || o.type == ObjectType::Barcode) o.text = t;
        }, QStringLiteral("text"));
    });

    // Font.
    m_fontBox = new QGroupBox(QStringLiteral("字体"));
    auto *ff = new QFormLayout(m_fontBox);
    m_family = combo("propFontFamily");
    m_family->setEditable(true);
    m_family->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"),
                        QStringLiteral("微软雅黑"), QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                        QStringLiteral("Courier New")});
    m_size = mmSpin("propFontSize", 4, 96, 0.5, 1);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_bold = check("propBold", QStringLiteral("粗体"));
    m_italic = check("propItalic", QStringLiteral("斜体"));
    m_underline = check("propUnderline", QStringLiteral("下划线"));
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    styles->addStretch();
    m_color = combo("propTextColor");
    fillColors(m_color, designer::textColors());
    ff->addRow(QStringLiteral("字体:"), m_family);
    ff->addRow(QStringLiteral("字号:"), m_size);
    ff->addRow(styles);
    ff->addRow(QStringLiteral("颜色:"), m_color);
    v->addWidget(m_fontBox);
    // Names that are empty or only spaces are dropped, and the name is trimmed before it is
    // stored; only Text objects take it.
    auto setFamily = [this](const QString &family) {
        if (family.trimmed().isEmpty()) return;
        change(QStringLiteral("修改字体"), [family](ReportObject &o) {
            if (o.type == ObjectType::Text) o.font.family = family.trimmed();
        });
    };
    // textActivated covers both a listed name being picked and Enter pressed in the editable box.
    connect(m_family, &QComboBox::textActivated, this, setFamily);
    // Typed entries apply when the box is left, and only when something was
    // typed: leaving it untouched must not give every selected object the
    // first one's value.
    connect(m_family->lineEdit(), &QLineEdit::editingFinished, this, [this, setFamily] {
        // Clearing the modified flag stops a second editingFinished (Enter followed by losing
        // focus) from applying the same name twice.
        if (!m_family->lineEdit()->isModified()) return;
        m_family->lineEdit()->setModified(false);
        setFamily(m_family->currentText());
    });
    // Spinning or typing a size raises a run of edits under the "size" key.
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double s) {
        change(QStringLiteral("修改字号"), [s](ReportObject &o) {
            if (o.type == ObjectType::Text) o.font.size = s;
        }, QStringLiteral("size"));
    });
    // toggled also fires for setChecked from reload, which change() discards while m_loading is
    // set. The undo caption says which way the style was switched. Unlike font and colour, the
    // style flags are written on every selected type.
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        change(on ? QStringLiteral("粗体") : QStringLiteral("取消粗体"), [on](ReportObject &o) { o.font.bold = on; });
    });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
        change(on ? QStringLiteral("斜体") : QStringLiteral("取消斜体"), [on](ReportObject &o) { o.font.italic = on; });
    });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool on) {
        change(on ? QStringLiteral("下划线") : QStringLiteral("取消下划线"), [on](ReportObject &o) { o.font.underline = on; });
    });
    // activated fires only on a user's choice, not on reload's setCurrentIndex.
    connect(m_color, &QComboBox::activated, this, [this] {
        const QColor c = colorAt(m_color, designer::textColors());
        change(QStringLiteral("修改颜色"), [c](ReportObject &o) {
            if (o.type == ObjectType::Text) o.color = c;
        });
    });

    // Alignment and format.
    m_formatBox = new QGroupBox(QStringLiteral("对齐与格式"));
    auto *af = new QFormLayout(m_formatBox);
    m_hAlign = combo("propHAlign");
    m_hAlign->addItem(QStringLiteral("靠左"), int(Qt::AlignLeft));
    m_hAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_hAlign->addItem(QStringLiteral("靠右"), int(Qt::AlignRight));
    m_vAlign = combo("propVAlign");
    m_vAlign->addItem(QStringLiteral("靠上"), int(Qt::AlignTop));
    m_vAlign->addItem(QStringLiteral("居中"), int(Qt::AlignVCenter));
    m_vAlign->addItem(QStringLiteral("靠下"), int(Qt::AlignBottom));
    m_format = combo("propFormat");
    m_format->setEditable(true);
    for (const designer::NamedFormat &f : designer::displayFormats()) m_format->addItem(f.caption, f.format);
    m_wrap = check("propWordWrap", QStringLiteral("自动换行"));
    m_canGrow = check("propCanGrow", QStringLiteral("内容多时自动增高"));
    m_shrink = check("propShrinkToFit", QStringLiteral("内容多时缩小字体"));
    m_stretch = check("propStretch", QStringLiteral("随栏目一起增高"));
    af->addRow(QStringLiteral("水平:"), m_hAlign);
    af->addRow(QStringLiteral("垂直:"), m_vAlign);
    af->addRow(QStringLiteral("显示格式:"), m_format);
    af->addRow(m_wrap);
    af->addRow(m_canGrow);
    af->addRow(m_shrink);
    af->addRow(m_stretch);
    v->addWidget(m_formatBox);
    // Replaces only the horizontal bits and keeps each object's vertical ones. For example,
    // AlignRight|AlignBottom with 居中 chosen becomes AlignHCenter|AlignBottom.
    connect(m_hAlign, &QComboBox::activated, this, [this] {
        const Qt::Alignment h(m_hAlign->currentData().toInt());
        change(QStringLiteral("水平对齐"), [h](ReportObject &o) {
            o.alignment = h | (o.alignment & Qt::AlignVertical_Mask);
        });
    });
    connect(m_vAlign, &QComboBox::activated, this, [this] {
        const Qt::Alignment va(m_vAlign->currentData().toInt());
        change(QStringLiteral("垂直对齐"), [va](ReportObject &o) {
            o.alignment = va | (o.alignment & Qt::AlignHorizontal_Mask);
        });
    });
    // Choosing a listed caption stores its format string from the item data. Text that matches no
    // caption, such as a typed pattern, is stored trimmed as the format itself.
    auto setFormat = [this] {
        // A listed entry stands for its format; anything typed is the format.
        const int i = m_format->findText(m_format->currentText());
        const QString f = i >= 0 ? m_format->itemData(i).toString() : m_format->currentText().trimmed();
        change(QStringLiteral("修改显示格式"), [f](ReportObject &o) {
            if (o.type == ObjectType::Text) o.displayFormat = f;
        });
    };
    connect(m_format, &QComboBox::activated, this, setFormat);
    connect(m_format->lineEdit(), &QLineEdit::editingFinished, this, [this, setFormat] {
        if (!m_format->lineEdit()->isModified()) return;
        m_format->lineEdit()->setModified(false);
        setFormat();
    });
    // These four flags are written on every selected object, whatever its type.
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("自动换行"), [on](ReportObject &o) { o.wordWrap = on; });
    });
    connect(m_canGrow, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("自动增高"), [on](ReportObject &o) { o.canGrow = on; });
    });
    connect(m_shrink, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("缩小字体"), [on](ReportObject &o) { o.shrinkToFit = on; });
    });
    connect(m_stretch, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("随栏目增高"), [on](ReportObject &o) { o.stretch = on; });
    });

    // Frame and background.
    m_frameBox = new QGroupBox(QStringLiteral("边框与背景"));
    m_frameForm = new QFormLayout(m_frameBox);
    m_frameLeft = check("propFrameLeft", QStringLiteral("左"));
    m_frameTop = check("propFrameTop", QStringLiteral("上"));
    m_frameRight = check("propFrameRight", QStringLiteral("右"));
    m_frameBottom = check("propFrameBottom", QStringLiteral("下"));
    m_frameAll = new QPushButton(QStringLiteral("四边"));
    m_frameAll->setObjectName(QStringLiteral("propFrameAll"));
    m_frameNone = new QPushButton(QStringLiteral("无"));
    m_frameNone->setObjectName(QStringLiteral("propFrameNone"));
    auto *sides = new QHBoxLayout;
    for (QCheckBox *c : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom}) sides->addWidget(c);
    sides->addStretch();
    auto *quick = new QHBoxLayout;
    quick->addWidget(m_frameAll);
    quick->addWidget(m_frameNone);
    quick->addStretch();
    m_frameWidth = mmSpin("propFrameWidth", 0.05, 5, 0.1, 2);
    m_frameWidth->setSuffix(QStringLiteral(" 毫米"));
    m_background = combo("propBackground");
    fillColors(m_background, designer::backgroundColors());
    m_frameForm->addRow(QStringLiteral("边框:"), sides);
    m_frameForm->addRow(QString(), quick);
    m_frameForm->addRow(QStringLiteral("线宽:"), m_frameWidth);
    m_frameForm->addRow(QStringLiteral("背景:"), m_background);
    v->addWidget(m_frameBox);
    // Each side checkbox edits one Frame member through a pointer-to-member, and its undo caption
    // is "边框" followed by the side's name.
    auto side = [this](QCheckBox *c, bool Frame::*member, const QString &name) {
        connect(c, &QCheckBox::toggled, this, [this, member, name](bool on) {
            change(QStringLiteral("边框") + name, [member, on](ReportObject &o) { o.frame.*member = on; });
        });
    };
    side(m_frameLeft, &Frame::left, QStringLiteral("左"));
    side(m_frameTop, &Frame::top, QStringLiteral("上"));
    side(m_frameRight, &Frame::right, QStringLiteral("右"));
    side(m_frameBottom, &Frame::bottom, QStringLiteral("下"));
    // Line objects are skipped by both quick buttons, so a mixed selection only changes the frames
    // of the other objects.
    connect(m_frameAll, &QPushButton::clicked, this, [this] {
        change(QStringLiteral("加四边边框"), [](ReportObject &o) {
            if (o.type != ObjectType::Line) o.frame.setAll(true);
        });
    });
    connect(m_frameNone, &QPushButton::clicked, this, [this] {
        change(QStringLiteral("去掉边框"), [](ReportObject &o) {
            if (o.type != ObjectType::Line) o.frame.setAll(false);
        });
    });
    // The line width applies to every type, Line included; for lines it is the only row of this
    // box that reload() leaves visible.
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        change(QStringLiteral("修改线宽"), [w](ReportObject &o) { o.frame.width = w; }, QStringLiteral("framewidth"));
    });
    // Lines keep their background; every other selected object takes the chosen colour.
    connect(m_background, &QComboBox::activated, this, [this] {
        const QColor c = colorAt(m_background, designer::backgroundColors());
        change(QStringLiteral("修改背景"), [c](ReportObject &o) {
            if (o.type != ObjectType::Line) o.background = c;
        });
    });

    // Picture.
    m_imageBox = new QGroupBox(QStringLiteral("图片"));
    m_imageForm = new QFormLayout(m_imageBox);
    m_imageSource = combo("propImageSource");
    m_imageSource->addItem(QStringLiteral("嵌入的图片"), int(ImageSource::Embedded));
    m_imageSource->addItem(QStringLiteral("数据字段"), int(ImageSource::Field));
    m_imageSource->addItem(QStringLiteral("图片文件路径"), int(ImageSource::File));
    m_imagePick = new QPushButton(QStringLiteral("选择图片文件..."));
    m_imagePick->setObjectName(QStringLiteral("propImagePick"));
    m_imageField = combo("propImageField");
    m_imageField->setEditable(true);
    m_imageField->setInsertPolicy(QComboBox::NoInsert);
    m_keepAspect = check("propKeepAspect", QStringLiteral("保持图片比例"));
    m_imageForm->addRow(QStringLiteral("来源:"), m_imageSource);
    m_imageForm->addRow(QString(), m_imagePick);
    m_imageForm->addRow(QStringLiteral("字段:"), m_imageField);
    m_imageForm->addRow(m_keepAspect);
    m_imageForm->addRow(hint(QStringLiteral("公司标志: 嵌入一张图片，或选字段 RMDBDataSet3.pic。")));
    v->addWidget(m_imageBox);
    // Only Image objects whose source actually changes are touched. Switching to Field presets the
    // RMDBDataSet3.pic field, switching to File clears the path, and switching to Embedded keeps
    // the text.
    connect(m_imageSource, &QComboBox::activated, this, [this] {
        const auto src = ImageSource(m_imageSource->currentData().toInt());
        change(QStringLiteral("修改图片来源"), [src](ReportObject &o) {
            if (o.type != ObjectType::Image || o.imageSource == src) return;
            o.imageSource = src;
            if (src == ImageSource::Field) o.text = QStringLiteral("RMDBDataSet3.pic");
            else if (src == ImageSource::File) o.text.clear();
        });
        // After switching to an embedded picture, the file picker opens at once if the first
        // selected object has no picture data yet.
        if (src == ImageSource::Embedded) {
            const ReportObject *o = m_window->object(m_window->selection().value(0));
            if (o && o->imageData.isEmpty()) m_window->pickPictureForSelection();
        }
    });
    connect(m_imagePick, &QPushButton::clicked, this, [this] { m_window->pickPictureForSelection(); });
    // Embedded pictures keep their text; only field and file sources take the typed field or path.
    auto setField = [this] {
        const QString f = m_imageField->currentText().trimmed();
        change(QStringLiteral("修改图片字段"), [f](ReportObject &o) {
            if (o.type == ObjectType::Image && o.imageSource != ImageSource::Embedded) o.text = f;
        });
    };
    connect(m_imageField, &QComboBox::activated, this, setField);
    connect(m_imageField->lineEdit(), &QLineEdit::editingFinished, this, [this, setField] {
        if (!m_imageField->lineEdit()->isModified()) return;
        m_imageField->lineEdit()->setModified(false);
        setField();
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("保持图片比例"), [on](ReportObject &o) { o.keepAspect = on; });
    });

    // Barcode.
    m_barcodeBox = new QGroupBox(QStringLiteral("条码"));
    auto *bf = new QFormLayout(m_barcodeBox);
    m_barcodeType = combo("propBarcodeType");
    m_barcodeType->addItem(QStringLiteral("EAN-13"), int(BarcodeType::Ean13));
    m_barcodeType->addItem(QStringLiteral("Code 128"), int(BarcodeType::Code128));
    m_barcodeType->addItem(QStringLiteral("GS1-128"), int(BarcodeType::Gs1_128));
    m_showText = check("propShowText", QStringLiteral("条码下显示文字"));
    bf->addRow(QStringLiteral("类型:"), m_barcodeType);
    bf->addRow(m_showText);
    v->addWidget(m_barcodeBox);
    // The type and the show-text flag are written on every selected object, not only barcodes.
    connect(m_barcodeType, &QComboBox::activated, this, [this] {
        const auto t = BarcodeType(m_barcodeType->currentData().toInt());
        change(QStringLiteral("修改条码类型"), [t](ReportObject &o) { o.barcodeType = t; });
    });
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("条码文字"), [on](ReportObject &o) { o.showText = on; });
    });

    // Position and size.
    m_geometryBox = new QGroupBox(QStringLiteral("位置和大小 (毫米)"));
    auto *g = new QGridLayout(m_geometryBox);
    m_x = mmSpin("propX", -1000, 2000, 1, 1);
    m_y = mmSpin("propY", -1000, 2000, 1, 1);
    m_w = mmSpin("propWidth", 0, 2000, 1, 1);
    m_h = mmSpin("propHeight", 0, 2000, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("左:")), 0, 0);
    g->addWidget(m_x, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("上:")), 0, 2);
    g->addWidget(m_y, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("宽:")), 1, 0);
    g->addWidget(m_w, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("高:")), 1, 2);
    g->addWidget(m_h, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addWidget(m_geometryBox);
    // which picks the value: 0 left, 1 top, 2 width, 3 height. Moving keeps the size, and resizing
    // keeps the top-left corner. For example, (10,5,40,8) with X set to 12 becomes (12,5,40,8).
    // Each coordinate has its own merge key, geometry0 to geometry3.
    auto geo = [this](QDoubleSpinBox *s, int which) {
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, which](double val) {
            change(QStringLiteral("修改位置和大小"), [which, val](ReportObject &o) {
                QRectF &r = o.geometry;
                if (which == 0) r.moveLeft(val);
                else if (which == 1) r.moveTop(val);
                else if (which == 2) r.setWidth(val);
                else r.setHeight(val);
            }, QStringLiteral("geometry%1").arg(which));
        });
    };
    geo(m_x, 0);
    geo(m_y, 1);
    geo(m_w, 2);
    geo(m_h, 3);
    v->addStretch();
}

// Does nothing when the content box is hidden, that is when the first selected object is neither
// text nor barcode. Selecting all lets typing replace the whole text.
void PropertyPanel::focusText()
{
    if (!m_textBox->isVisible()) return;
    m_text->setFocus(Qt::OtherFocusReason);
    m_text->selectAll();
}

// With no selection, or no object behind the first selected reference, the controls keep their old
// values. With several objects selected, every control shows the first object's values.
void PropertyPanel::reload()
{
    const Selection sel = m_window->selection();
    const ReportObject *o = sel.isEmpty() ? nullptr : m_window->object(sel.first());
    if (!o) return;
    m_loading = true;
    // Indexed by the object type's integer value, so the order of these captions must match
    // ObjectType.
    static const char *names[] = {"文本", "图片", "条码", "线条", "矩形"};
    m_heading->setText(sel.size() == 1 ? QStringLiteral("%1对象属性").arg(QString::fromUtf8(names[int(o->type)]))
                                       : QStringLiteral("已选 %1 个对象 (修改对所有选中对象生效)").arg(sel.size()));

    const bool text = o->type == ObjectType::Text, image = o->type == ObjectType::Image;
    const bool barcode = o->type == ObjectType::Barcode, line = o->type == ObjectType::Line;
    m_textBox->setVisible(text || barcode);
    // One text for several objects would overwrite each of them.
    m_text->setEnabled(sel.size() == 1);
    m_textLabel->setText(sel.size() > 1 ? QStringLiteral("文字 (选中多个对象时不能修改):")
                         : barcode   ? QStringLiteral("条码内容 (数字或 [字段]):")
                                     : QStringLiteral("文本或表达式:"));
    m_fontBox->setVisible(text);
    m_formatBox->setVisible(text);
    m_imageBox->setVisible(image);
    m_barcodeBox->setVisible(barcode);
    m_frameBox->setTitle(line ? QStringLiteral("线条") : QStringLiteral("边框与背景"));
    // Rows 0, 1 and 3 are the side checkboxes, the quick buttons and the background, which lines
    // do not use; row 2, the width, stays.
    m_frameForm->setRowVisible(0, !line);
    m_frameForm->setRowVisible(1, !line);
    m_frameForm->setRowVisible(3, !line);
    m_geometryBox->setEnabled(sel.size() == 1);

    // The text is written only when it differs, so a reload during typing keeps the cursor. The
    // textChanged raised by setPlainText is dropped by m_loading.
    if (m_text->toPlainText() != o->text && (text || barcode)) m_text->setPlainText(o->text);
    setEditText(m_family, o->font.family);
    setValue(m_size, o->font.size);
    setChecked(m_bold, o->font.bold);
    setChecked(m_italic, o->font.italic);
    setChecked(m_underline, o->font.underline);
    setColor(m_color, designer::textColors(), o->color);
    // An alignment without horizontal bits shows as left, and one without vertical bits shows as
    // vertically centred. A value holding more than one bit of a group matches no entry and leaves
    // the combo as it was.
    const Qt::Alignment h = o->alignment & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight);
    setIndexByData(m_hAlign, int(h ? h : Qt::AlignLeft));
    const Qt::Alignment va = o->alignment & (Qt::AlignTop | Qt::AlignVCenter | Qt::AlignBottom);
    setIndexByData(m_vAlign, int(va ? va : Qt::AlignVCenter));
    // A format equal to an entry's data selects that entry. The second test selects it again when
    // typed text has replaced the entry's caption in the edit field. A format with no entry goes
    // into the edit field as raw text.
    const int fi = m_format->findData(o->displayFormat);
    if (fi >= 0) {
        if (m_format->currentIndex() != fi || m_format->currentText() != m_format->itemText(fi)) m_format->setCurrentIndex(fi);
    } else {
        setEditText(m_format, o->displayFormat);
    }
    setChecked(m_wrap, o->wordWrap);
    setChecked(m_canGrow, o->canGrow);
    setChecked(m_shrink, o->shrinkToFit);
    setChecked(m_stretch, o->stretch);
    setChecked(m_frameLeft, o->frame.left);
    setChecked(m_frameTop, o->frame.top);
    setChecked(m_frameRight, o->frame.right);
    setChecked(m_frameBottom, o->frame.bottom);
    setValue(m_frameWidth, o->frame.width);
    setColor(m_background, designer::backgroundColors(), o->background);

    // Form row 1 holds the picture button, shown for embedded pictures; row 2 holds the field box,
    // shown for field and file sources, whose label switches between 路径 and 字段.
    setIndexByData(m_imageSource, int(o->imageSource));
    m_imagePick->setVisible(o->imageSource == ImageSource::Embedded);
    m_imageForm->setRowVisible(1, o->imageSource == ImageSource::Embedded);
    m_imageForm->setRowVisible(2, o->imageSource != ImageSource::Embedded);
    if (auto *label = qobject_cast<QLabel *>(m_imageForm->labelForField(m_imageField)))
        label->setText(o->imageSource == ImageSource::File ? QStringLiteral("路径:") : QStringLiteral("字段:"));
    // The field choices are filled only once, the first time an image with a field or file source
    // is shown: every source that has a data object adds its fields as name.field.
    if (image && o->imageSource != ImageSource::Embedded) {
        if (m_imageField->count() == 0)
            for (const NamedSource &s : m_window->sources())
                if (s.source)
                    for (const QString &f : s.source->fieldNames()) m_imageField->addItem(s.name + '.' + f);
        setEditText(m_imageField, o->text);
    }
    setChecked(m_keepAspect, o->keepAspect);
    setIndexByData(m_barcodeType, int(o->barcodeType));
    setChecked(m_showText, o->showText);

    // The geometry is filled in even with several objects selected, but reload() has disabled that
    // box then, so it can only be read.
    const QRectF g = o->geometry;
    setValue(m_x, g.x());
    setValue(m_y, g.y());
    setValue(m_w, g.width());
    setValue(m_h, g.height());
    m_loading = false;
}

// --- band properties --------------------------------------------------------

BandPanel::BandPanel(DesignerWindow *window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("bandPanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    m_heading = heading();
    v->addWidget(m_heading);
    auto *box = new QGroupBox(QStringLiteral("栏目"));
    m_form = new QFormLayout(box);
    m_type = combo("bandType");
    // Item data holds the BandType as an int, read back in the type handler and in reload().
    for (BandType t : designer::allBandTypes()) m_type->addItem(bandTypeCaption(t), int(t));
    m_height = mmSpin("bandHeight", 1, 500, 1, 1);
    m_height->setSuffix(QStringLiteral(" 毫米"));
    m_dataset = combo("bandDataset");
    m_dataset->setEditable(true);
    m_dataset->setInsertPolicy(QComboBox::NoInsert);
    // Each entry shows the source name with its caption when it has one; the item data holds the
    // bare name, which is what a band stores.
    for (const NamedSource &s : window->sources()) {
        const QString c = designer::sourceCaption(s.name);
        m_dataset->addItem(c.isEmpty() ? s.name : s.name + QStringLiteral("  ") + c, s.name);
    }
    m_expression = new QLineEdit;
    m_expression->setObjectName(QStringLiteral("bandExpression"));
    m_expression->setPlaceholderText(QStringLiteral("如 RMDBDataSet1.khbh"));
    m_master = new QLineEdit;
    m_master->setObjectName(QStringLiteral("bandMasterField"));
    m_detail = new QLineEdit;
    m_detail->setObjectName(QStringLiteral("bandDetailField"));
    m_keepTogether = check("bandKeepTogether", QStringLiteral("分组头不单独留在页尾"));
    m_repeat = check("bandRepeat", QStringLiteral("每页重复打印"));
    m_firstPage = check("bandFirstPage", QStringLiteral("第一页也打印"));
    m_newPage = check("bandNewPage", QStringLiteral("从新的一页开始"));
    m_form->addRow(QStringLiteral("类型:"), m_type);                // 0
    m_form->addRow(QStringLiteral("高度:"), m_height);              // 1
    m_form->addRow(QStringLiteral("数据集:"), m_dataset);           // 2
    m_form->addRow(QStringLiteral("分组条件:"), m_expression);      // 3
    m_form->addRow(QStringLiteral("主表字段:"), m_master);          // 4
    m_form->addRow(QStringLiteral("明细字段:"), m_detail);          // 5
    m_form->addRow(m_keepTogether);                                 // 6
    m_form->addRow(m_repeat);                                       // 7
    m_form->addRow(m_firstPage);                                    // 8
    m_form->addRow(m_newPage);                                      // 9
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("bandColumns"));
    m_columns->setRange(1, 20);
    m_columns->setToolTip(QStringLiteral("每行并排打印几条记录(如标签)"));
    m_form->addRow(QStringLiteral("每行栏数:"), m_columns);          // 10
    v->addWidget(box);
    m_remove = new QPushButton(QStringLiteral("删除这个栏目"));
    m_remove->setObjectName(QStringLiteral("bandRemove"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_remove);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(hint(QStringLiteral("拖动栏目下边的虚线可改变高度。点击栏目中的对象可修改对象。")));
    v->addStretch();
    designer::noAutoDefault(this);

    // Changing a band's type is a no-op when the type is unchanged. Otherwise the new type's
    // defaults from makeBand replace only dataset and repeatOnNewPage, and the band keeps its
    // height, objects and other settings.
    connect(m_type, &QComboBox::activated, this, [this] {
        const auto t = BandType(m_type->currentData().toInt());
        change(QStringLiteral("修改栏目类型"), [t](Band &b) {
            if (b.type == t) return;
            const Band d = makeBand(t, b.height, b.dataset);
            b.type = t;
            b.dataset = d.dataset;
            b.repeatOnNewPage = d.repeatOnNewPage;
        });
    });
    // Merged under "bandheight" plus the band index, so spinning one band's height raises a run of
    // edits under one key.
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        change(QStringLiteral("调整栏目高度"), [h](Band &b) { b.height = h; }, QStringLiteral("bandheight"));
    });
    // A listed caption stands for its bare source name; typed text is stored trimmed as the name.
    auto setDataset = [this] {
        const int i = m_dataset->findText(m_dataset->currentText());
        const QString ds = i >= 0 ? m_dataset->itemData(i).toString() : m_dataset->currentText().trimmed();
        change(QStringLiteral("修改数据集"), [ds](Band &b) { b.dataset = ds; });
    };
    connect(m_dataset, &QComboBox::activated, this, setDataset);
    connect(m_dataset->lineEdit(), &QLineEdit::editingFinished, this, setDataset);
    connect(m_expression, &QLineEdit::editingFinished, this, [this] {
        const QString e = m_expression->text().trimmed();
        change(QStringLiteral("修改分组条件"), [e](Band &b) { b.expression = e; });
    });
    connect(m_master, &QLineEdit::editingFinished, this, [this] {
        const QString e = m_master->text().trimmed();
        change(QStringLiteral("修改主表字段"), [e](Band &b) { b.masterField = e; });
    });
    connect(m_detail, &QLineEdit::editingFinished, this, [this] {
        const QString e = m_detail->text().trimmed();
        change(QStringLiteral("修改明细字段"), [e](Band &b) { b.detailField = e; });
    });
    // The undo caption is the checkbox's own label, and the checkbox edits one Band member through
    // a pointer-to-member.
    auto flag = [this](QCheckBox *c, bool Band::*member) {
        connect(c, &QCheckBox::toggled, this, [this, c, member](bool on) {
            change(c->text(), [member, on](Band &b) { b.*member = on; });
        });
    };
    flag(m_keepTogether, &Band::keepTogether);
    flag(m_repeat, &Band::repeatOnNewPage);
    flag(m_firstPage, &Band::printOnFirstPage);
    flag(m_newPage, &Band::startNewPage);
    // Spinning the column count raises a run of edits under "bandcolumns" plus the band index.
    connect(m_columns, &QSpinBox::valueChanged, this, [this](int n) {
        change(QStringLiteral("修改每行栏数"), [n](Band &b) { b.columns = n; }, QStringLiteral("bandcolumns"));
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_window->removeCurrentBand(); });
}

// The band index is captured when the change is made. The lambda checks it is still inside the
// state's band list before editing. Suffixing the merge key with the index keeps edits to
// different bands apart; for example, height edits on band 2 use "bandheight2". Nothing happens
// when there is no current band.
template <typename Fn>
void BandPanel::change(const QString &text, Fn fn, const QString &mergeKey)
{
    if (m_loading) return;
    const int band = m_window->currentBand();
    if (band < 0) return;
    m_window->edit(text, [band, fn](DesignerWindow::State &s) {
        if (band < s.tmpl.bands.size()) fn(s.tmpl.bands[band]);
    }, mergeKey.isEmpty() ? QString() : mergeKey + QString::number(band));
}

// With no valid current band the whole panel is disabled under a "no band" heading. Otherwise the
// controls are filled and rows are shown by band type, using the row numbers noted where the form
// is built.
void BandPanel::reload()
{
    const int band = m_window->currentBand();
    const Template &t = m_window->currentTemplate();
    if (band < 0 || band >= t.bands.size()) {
        m_heading->setText(QStringLiteral("没有栏目"));
        setEnabled(false);
        return;
    }
    setEnabled(true);
    m_loading = true;
    const Band &b = t.bands[band];
    m_heading->setText(QStringLiteral("栏目属性: %1").arg(bandTypeCaption(b.type)));
    setIndexByData(m_type, int(b.type));
    setValue(m_height, b.height);
    const int di = m_dataset->findData(b.dataset);
    if (di >= 0) {
        if (m_dataset->currentIndex() != di || m_dataset->currentText() != m_dataset->itemText(di)) m_dataset->setCurrentIndex(di);
    } else {
        setEditText(m_dataset, b.dataset);
    }
    if (m_expression->text() != b.expression) m_expression->setText(b.expression);
    if (m_master->text() != b.masterField) m_master->setText(b.masterField);
    if (m_detail->text() != b.detailField) m_detail->setText(b.detailField);
    setChecked(m_keepTogether, b.keepTogether);
    setChecked(m_repeat, b.repeatOnNewPage);
    setChecked(m_firstPage, b.printOnFirstPage);
    setChecked(m_newPage, b.startNewPage);
    if (m_columns->value() != b.columns) m_columns->setValue(b.columns);
    const BandType ty = b.type;
    // The dataset row is shown for data and child bands only; the other rows follow their types
    // the same way.
    const bool data = ty == BandType::Data || ty == BandType::Child;
    m_form->setRowVisible(2, data);
    m_form->setRowVisible(3, ty == BandType::GroupHeader);
    m_form->setRowVisible(4, ty == BandType::Child);
    m_form->setRowVisible(5, ty == BandType::Child);
    m_form->setRowVisible(6, ty == BandType::GroupHeader);
    m_form->setRowVisible(7, ty == BandType::ColumnHeader || ty == BandType::GroupHeader);
    m_form->setRowVisible(8, ty == BandType::PageHeader || ty == BandType::PageFooter);
    m_form->setRowVisible(9, ty == BandType::GroupHeader || ty == BandType::Summary);
    m_form->setRowVisible(10, ty == BandType::Data);
    m_loading = false;
}

// --- field list -------------------------------------------------------------

FieldTree::FieldTree(DesignerWindow *window) : QTreeWidget(window), m_window(window)
{
    // Top-level items name a source and are only enabled, never selectable or draggable. Field
    // items carry their expression "source.field" in Qt::UserRole, without brackets.
    setObjectName(QStringLiteral("fieldList"));
    setHeaderHidden(true);
    // The field's name (what a template writes) and its Chinese caption.
    setColumnCount(2);
    header()->setMinimumSectionSize(0);
    const QColor captionColour(0x40, 0x60, 0x80);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    for (const NamedSource &s : window->sources()) {
        const QString c = designer::sourceCaption(s.name);
        auto *top = new QTreeWidgetItem(this, {c.isEmpty() ? s.name : s.name + QStringLiteral("  ") + c});
        top->setFlags(Qt::ItemIsEnabled);
        top->setToolTip(0, s.name);
        top->setFirstColumnSpanned(true);
        // A source with no data object still gets its heading, but no fields under it.
        if (!s.source) continue;
        const QStringList fields = s.source->fieldNames();
        for (int i = 0; i < fields.size(); ++i) {
            const QString &f = fields[i];
            // The caption is looked up by field position, so it follows the order of fieldNames().
            const QString caption = fieldCaption(*s.source, i);
            auto *item = new QTreeWidgetItem(top, {f, caption});
            item->setData(0, Qt::UserRole, s.name + '.' + f);
            item->setForeground(1, captionColour);
            const QString tip = QStringLiteral("拖到栏目中打印 [%1.%2]").arg(s.name, f);
            item->setToolTip(0, caption.isEmpty() ? tip : caption + "\n" + tip);
            item->setToolTip(1, item->toolTip(0));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    // System variables store their bare name, such as PAGE, as the expression.
    auto *vars = new QTreeWidgetItem(this, {QStringLiteral("系统变量")});
    vars->setFlags(Qt::ItemIsEnabled);
    vars->setFirstColumnSpanned(true);
    const struct {
        const char *caption;
        const char *expr;
    } values[] = {{"页码", "PAGE"}, {"总页数", "PAGES"}, {"日期", "DATE"}, {"时间", "TIME"}, {"行号", "LINE"}};
    for (const auto &v : values) {
        auto *item = new QTreeWidgetItem(vars, {QLatin1String(v.expr), QString::fromUtf8(v.caption)});
        item->setData(0, Qt::UserRole, QLatin1String(v.expr));
        item->setForeground(1, captionColour);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    // The lines and the header are what most templates print: open them.
    for (int i = 0; i < topLevelItemCount() && i < 2; ++i) topLevelItem(i)->setExpanded(true);
    // Names in the first column, captions lined up after the longest name.
    int nameWidth = 0;
    // The width is measured over child items only, so long source headings, which span both
    // columns, do not push the captions out. Two indentation steps plus 12 px are added for the
    // tree's indent and a gap.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->parent()) nameWidth = qMax(nameWidth, fontMetrics().horizontalAdvance((*it)->text(0)));
    setColumnWidth(0, nameWidth + 2 * indentation() + 12);
    // Headings have no expression, so double-clicking them does nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString e = expressionOf(item);
        if (!e.isEmpty()) m_window->insertFieldIntoDataBand(e);
    });
}

// A null item and a heading both give an empty expression.
QString FieldTree::expressionOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// The drag is built from the current item and allows only copying; a heading or an empty tree
// starts no drag. QDrag::exec blocks until the drop ends.
void FieldTree::startDrag(Qt::DropActions)
{
    const QString e = expressionOf(currentItem());
    if (e.isEmpty()) return;
    auto *drag = new QDrag(this);
    drag->setMimeData(fieldMimeData(e));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// The field's own mime type and plain text are the formats a drag from this tree can offer.
QStringList FieldTree::mimeTypes() const { return {QLatin1String(kFieldMimeType), QStringLiteral("text/plain")}; }

// Only the first item is used, and items without an expression give no mime data.
QMimeData *FieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    const QString e = items.isEmpty() ? QString() : expressionOf(items.first());
    return e.isEmpty() ? nullptr : fieldMimeData(e);
}

} // namespace rpt
