// The picture panel of the sample editor: showing the sample's picture,
// choosing a new one, zooming, and saving the shown picture elsewhere.
#include "kcspdetail.h"

#include "catalogue/frimg.h"
#include "data/session.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

namespace {

// Runs `run` on a double-click on the watched widget.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_run();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_run;
};

} // namespace

// Builds the panel top to bottom: the zoom tools and "返回", the size and quality boxes with the fit
// switch, the picture label, then "选择图片" and "图片另存". The boxes and buttons are kept in members so
// that zoom, fitPicture and saveClick can reach them.
QWidget *Tfrkcspdetail::buildPicturePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelPicture"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto *tools = new QHBoxLayout;
    const std::pair<const char *, const char *> zoomButtons[] = {
        {"ToolButtonZoomIn", "放大"}, {"ToolButtonZoomOut", "缩小"}, {"ToolButtonActual", "实际大小"},
        {"ToolButtonRestore", "还原"}};
    // `how` is captured by value, so each button calls zoom with its place in the array: 放大 0, 缩小
    // 1, 实际大小 2, 还原 3. These match the cases zoom tests, so reordering the array changes what each
    // button does.
    int how = 0;
    for (const auto &[name, caption] : zoomButtons) {
        auto *b = new QPushButton(QString::fromUtf8(caption), panel);
        b->setObjectName(QLatin1String(name));
        // The tools take no focus, so a click on them leaves the focus in the box being edited.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, how] { zoom(how); });
        tools->addWidget(b);
        ++how;
    }
    auto *back = new QPushButton(QStringLiteral("返回"), panel);
    back->setObjectName(QStringLiteral("ToolButtonBack"));
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QPushButton::clicked, this, &EditorWindowBase::backClick);
    tools->addWidget(back);
    v->addLayout(tools);

    auto *sizes = new QHBoxLayout;
    // Each box accepts only number keys and falls back to zero when emptied. saveClick reads the
    // boxes with toInt as the stored picture's width, height and quality percent; here they start
    // at 400, 300 and 70.
    auto numberBox = [&](const char *name, const char *label, const char *value) {
        auto *e = new QLineEdit(QLatin1String(value), panel);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(50);
        installKeyFilter(e, KeySet::Number);
        installZeroWhenEmpty(e);
        sizes->addWidget(new QLabel(QString::fromUtf8(label), panel));
        sizes->addWidget(e);
        return e;
    };
    m_picWidth = numberBox("eWidth", "宽", "400");
    m_picHeight = numberBox("eHeight", "高", "300");
    m_picQuality = numberBox("ecompress", "压比%", "70");
    m_fit = new QCheckBox(QStringLiteral("图片自适应大小"), panel);
    m_fit->setObjectName(QStringLiteral("CheckBoxFit"));
    m_fit->setChecked(true);
    // Ticking or unticking only redraws the current image. The size boxes are left as they are.
    connect(m_fit, &QCheckBox::toggled, this, [this] { fitPicture(); });
    sizes->addWidget(m_fit);
    sizes->addStretch(1);
    v->addLayout(sizes);

    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setToolTip(QStringLiteral("保存后双击放大图片"));
    // The label keeps a fixed size. zoom replaces it, and "还原" sets this box again.
    m_picture->setFixedSize(catalogue::kEditorPictureBox);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    // The filter is parented to the label, so it is freed with it.
    m_picture->installEventFilter(new DoubleClickFilter(m_picture, [this] { enlargePicture(); }));
    v->addWidget(m_picture, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    m_choosePicture = new QPushButton(QStringLiteral("选择图片"), panel);
    m_choosePicture->setObjectName(QStringLiteral("Button5"));
    connect(m_choosePicture, &QPushButton::clicked, this, &Tfrkcspdetail::choosePicture);
    m_savePicture = new QPushButton(QStringLiteral("图片另存"), panel);
    m_savePicture->setObjectName(QStringLiteral("Button2"));
    connect(m_savePicture, &QPushButton::clicked, this, &Tfrkcspdetail::savePictureAs);
    buttons->addWidget(m_choosePicture);
    buttons->addWidget(m_savePicture);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    return panel;
}

// Ticked, the image is scaled to the size fitInto gives for it within the label. Unticked, it is
// stretched over the whole label. With no image the label is emptied.
void Tfrkcspdetail::fitPicture()
{
    if (m_image.isNull()) {
        m_picture->clear();
        return;
    }
    const QSize box = m_picture->size();
    const QSize size = m_fit->isChecked() ? catalogue::fitInto(m_image.size(), box) : box;
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// An existing sample shows its picture from the local folder (copied from
// the host first when only the host has it); otherwise the picture is hidden.
void Tfrkcspdetail::showPicture()
{
    // Both are reset first, so a failed load leaves neither the old picture nor a path for "图片另存".
    m_image = QImage();
    m_shownPicture.clear();
    // A picture chosen but not yet saved wins over the stored one.
    if (!m_chosenPicture.isEmpty()) {
        m_image.load(m_chosenPicture);
        m_shownPicture = m_chosenPicture;
    } else if (session().editflag == QLatin1String("F")) {
        const catalogue::ShownPicture shown =
            catalogue::pictureToShow(m_folders, codeBox()->text(), findChild<QLineEdit *>(QStringLiteral("Edit14"))->text());
        // Any message from pictureToShow is shown even when a path comes with it.
        if (!shown.message.isEmpty()) showMessage(shown.message);
        if (!shown.path.isEmpty() && m_image.load(shown.path)) m_shownPicture = shown.path;
    }
    // With nothing loaded the label is hidden, and fitPicture then clears it.
    m_picture->setVisible(!m_image.isNull());
    fitPicture();
}

// The large window shows the catalogue's current sample: the sample shown
// here once it is saved (a new one is not yet the current row).
void Tfrkcspdetail::enlargePicture()
{
    // A large window that is already open is only shown again, without a new size.
    if (Tfrimg::instance()) {
        Tfrimg::showLarge();
        return;
    }
    // A new sample, or one without a picture, has nothing to enlarge.
    if (session().editflag != QLatin1String("F") || m_image.isNull()) return;
    const QPixmap shown = m_picture->pixmap();
    // The frame comes from the drawn pixmap, so it has the shape fitPicture or zoom gave. The
    // label's own size is used only when no pixmap is drawn.
    const QSize frame = shown.isNull() ? m_picture->size() : shown.size();
    Tfrimg::showLarge(catalogue::fitInto(frame, catalogue::kLargePictureBox));
}

void Tfrkcspdetail::choosePicture()
{
    const QString file = MessageService::instance().openFile(
        QStringLiteral("选择图片"), QStringLiteral("i:/dcim/100msdcf"), QStringLiteral("JPEG (*.jpg *.JPG)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    const QString refusal = catalogue::chosenPictureRefusal(file);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    QImage image;
    if (!image.load(file)) {
        showMessage(file + QStringLiteral("文件不是JPG格式图片,请转为JPG格式"));
        return;
    }
    // The choice lives only in the editor until "保存": saveClick hands it to pictureOnSave and then
    // clears it.
    m_chosenPicture = file;
    m_image = image;
    m_shownPicture = file;
    // The boxes take the picture's own size, the panel fits it again.
    m_picWidth->setText(QString::number(image.width()));
    m_picHeight->setText(QString::number(image.height()));
    m_picture->setVisible(true);
    fitPicture();
}

void Tfrkcspdetail::savePictureAs()
{
    // Without a shown picture there is nothing to copy.
    if (m_shownPicture.isEmpty()) return;
    const QString target = MessageService::instance().saveFile(
        QStringLiteral("图片另存"), QString(),
        QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                       "Bitmaps (*.bmp);;Icons (*.ico)"),
        QStringLiteral("jpg"));
    if (target.isEmpty()) return;
    const catalogue::PictureResult r = catalogue::savePictureCopy(m_shownPicture, target);
    // A copy that succeeds, or fails without a message, says nothing.
    if (!r.ok && !r.message.isEmpty()) showMessage(r.message);
}

void Tfrkcspdetail::zoom(int how)
{
    // findChild may return null, so the hiding loop skips null entries.
    QWidget *sample = findChild<QWidget *>(QStringLiteral("GroupBoxSample"));
    const QList<QWidget *> hidable{sample, saveButton(), m_append, newButton(), m_savePicture, m_choosePicture, m_cancel,
                                    findChild<QWidget *>(QStringLiteral("BitBtn1")), findChild<QWidget *>(QStringLiteral("BitBtn2")),
                                    findChild<QWidget *>(QStringLiteral("BitBtn3")), findChild<QWidget *>(QStringLiteral("BitBtn4"))};
    // "还原" shows what the first zoom hid, returns the label to the editor's box and fits the image
    // again. Without an earlier zoom it does nothing.
    if (how == 3) {
        if (!m_zoomed) return;
        for (QWidget *w : m_zoomHidden) w->setVisible(true);
        m_zoomHidden.clear();
        m_zoomed = false;
        m_picture->setFixedSize(catalogue::kEditorPictureBox);
        fitPicture();
        return;
    }
    // Only the first zoom hides the widgets; later ones only resize.
    if (!m_zoomed) {
        // Buttons the operator's rights hide stay hidden after "还原".
        for (QWidget *w : hidable)
            if (w && w->isVisible()) m_zoomHidden << w;
        for (QWidget *w : m_zoomHidden) w->hide();
        m_zoomed = true;
    }
    // Each step starts from the label's current size, so repeated "放大" compounds. "实际大小" takes the
    // image's own size, and with no image the size stays.
    QSize size = m_picture->size();
    if (how == 0) size = catalogue::zoomed(size, catalogue::Zoom::In);
    else if (how == 1) size = catalogue::zoomed(size, catalogue::Zoom::Out);
    else if (!m_image.isNull()) size = m_image.size();
    m_picture->setFixedSize(size);
    // While zoomed, the image is stretched to exactly the new size whatever the fit switch says.
    if (!m_image.isNull())
        m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The size boxes follow the zoom, so a save after zooming stores the picture at this size.
    m_picWidth->setText(QString::number(size.width()));
    m_picHeight->setText(QString::number(size.height()));
}

} // namespace sl
