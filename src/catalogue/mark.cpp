/*
 * Runs the shipping-mark window TFrmark: a list of marks from AQmark beside text boxes for the
 * front, side and inner-carton marks, with picture slots for the front and inner marks, plus the
 * rules for choosing, checking and opening picture files. The first show reopens AQmark on every
 * mark, and from then on the dataset's current row fills the boxes through showCurrentMark, except
 * while m_writing is set during a save or delete. The session's editflag chooses what 保存 does: "T"
 * (set by 添加) adds a row, "F" edits the current one. Pictures are kept as file paths only;
 * showPicture reads them scaled into the slot's box, or shows a hint when a path is missing or
 * unreadable. A double-click on a list row hands the mark to an order sheet, depending on the
 * session's callmode, and closes the window.
 */
#include "mark.h"

#include "catalogue/marks.h"
#include "catalogue/picturestore.h"
#include "catalogue/ptype.h"
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/pickertargets.h"
#include "shell/childprocess.h"
#include "shell/keyfilters.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace sl {

// --- rules ---

namespace catalogue {

// The configured program is trimmed, and the file is the only argument; an empty program makes
// editMarkPicture fall back to the desktop's default opener.
ProgramCall pictureEditorCall(const QString &file, const QString &configuredProgram)
{
    return {configuredProgram.trimmed(), {file}};
}

// Reads programs/pictureEditor from sltrades.ini in the program folder; a missing key gives an
// empty string, so the default opener is used.
QString configuredPictureEditor()
{
    const QSettings s(programFolder() + QStringLiteral("sltrades.ini"), QSettings::IniFormat);
    return s.value(QStringLiteral("programs/pictureEditor")).toString().trimmed();
}

// Returns an empty string when the file is acceptable, otherwise the message to show. The
// extension test looks only at the last three characters, ignoring case, so "x.jpeg" is refused
// and "x.Jpg" passes. With a column width of 60, a 61-character path is refused; a width of zero
// or less skips the length test.
QString markPictureRefusal(const QString &file)
{
    const QString ext = file.right(3).toUpper();
    if (ext != QLatin1String("BMP") && ext != QLatin1String("JPG")) return QStringLiteral("必须选择BMP或JPG图片!");
    const int width = columnWidth(QStringLiteral("mark"), QStringLiteral("rpicpath"));
    if (width > 0 && file.size() > width)
        return QStringLiteral("图片文件的路径超过%1个字符,无法保存。请把图片放到路径较短的文件夹中再添加。").arg(width);
    return {};
}

QString missingPictureHint(const QString &path) { return QStringLiteral("找不到图片文件：") + path; }

} // namespace catalogue

// --- window ---

QString TFrmark::frontTemplate() { return QStringLiteral("填写具体内容。"); }

// Placeholder lines for the side mark, which the user completes with the item's numbers.
QString TFrmark::sideTemplate()
{
    return QStringLiteral("ITEM NO.:\n"
                          "QTY :              PCS\n"
                          "G.W.:              KGS\n"
                          "N.W.:              KGS\n"
                          "MEAS.:    ×\u3000\u3000×    CM\n"
                          "MADE  IN  CHINA\n");
}

QString TFrmark::innerTemplate() { return QStringLiteral("ITEM NO.:\nQTY :              PCS\n"); }

namespace {

// Auto-default lets Enter press the focused button; the connection uses the parent as its context,
// so the action stops firing once the parent is destroyed.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent, std::function<void()> run)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    QObject::connect(b, &QPushButton::clicked, parent, [run = std::move(run)] { run(); });
    return b;
}

// Tab moves focus instead of inserting a tab character.
QPlainTextEdit *memo(const QString &name, const QString &text, QWidget *parent)
{
    auto *m = new QPlainTextEdit(text, parent);
    m->setObjectName(name);
    m->setTabChangesFocus(true);
    // Each line is a line on the carton.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

TFrmark::TFrmark(QWidget *parent) : QWidget(parent, editorWindowFlags())
{
    installProgramKeys();
    setObjectName(QStringLiteral("Frmark"));
    setWindowTitle(title());
    setFont(formFont());

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 8);
    auto *top = new QHBoxLayout;
    top->addWidget(button(QStringLiteral("ButtonSave"), QStringLiteral("保存"), this, [this] { saveClick(); }));
    top->addWidget(button(QStringLiteral("ButtonAdd"), QStringLiteral("添加"), this, [this] { addClick(); }));
    top->addWidget(button(QStringLiteral("ButtonDelete"), QStringLiteral("删除"), this, [this] { deleteClick(); }));
    top->addWidget(button(QStringLiteral("ButtonBack"), QStringLiteral("返回"), this, [this] { close(); }));
    top->addSpacing(16);
    auto *note = new QLabel(QStringLiteral("添加和编辑的图片必须是JPG格式"), this);
    note->setObjectName(QStringLiteral("Label1"));
    top->addWidget(note);
    top->addStretch(1);
    v->addLayout(top);

    auto *row = new QHBoxLayout;
    v->addLayout(row, 1);

    auto *marks = new QGroupBox(QStringLiteral("唛头"), this);
    marks->setObjectName(QStringLiteral("GroupBox1"));
    auto *mv = new QVBoxLayout(marks);
    m_name = new QLineEdit(marks);
    m_name->setObjectName(QStringLiteral("Edit1"));
    // The column holds 12 characters; a longer name cannot be typed.
    m_name->setMaxLength(qMax(1, columnWidth(QStringLiteral("mark"), QStringLiteral("mark"))));
    mv->addWidget(m_name);
    // The list shows only the mark column.
    m_grid = new DatasetGrid(frdm->AQmark, QStringLiteral("mark"), {{QStringLiteral("mark"), QStringLiteral("唛头"), 0}},
                             marks);
    m_grid->setToolTip(QStringLiteral("单击显示唛头内容"));
    mv->addWidget(m_grid, 1);
    marks->setFixedWidth(112);
    row->addWidget(marks);

    m_front = memo(QStringLiteral("Memo1"), frontTemplate(), this);
    m_side = memo(QStringLiteral("Memo2"), sideTemplate(), this);
    m_inner = memo(QStringLiteral("Memo3"), innerTemplate(), this);

    // Only the front and inner groups get a picture slot, sized 273 x 96 and 251 x 98; the side
    // group is text only.
    QWidget *front = pictureGroup(QStringLiteral("正唛内容"), m_front, Front, {273, 96});
    front->setObjectName(QStringLiteral("GroupBox2"));
    row->addWidget(front);
    auto *side = new QGroupBox(QStringLiteral("侧唛内容"), this);
    side->setObjectName(QStringLiteral("GroupBox3"));
    (new QVBoxLayout(side))->addWidget(m_side);
    side->setMinimumWidth(200);
    row->addWidget(side, 1);
    QWidget *inner = pictureGroup(QStringLiteral("内盒唛内容"), m_inner, Inner, {251, 98});
    inner->setObjectName(QStringLiteral("GroupBox4"));
    row->addWidget(inner);

    Dataset *ds = frdm->AQmark;
    // Dataset moves before the first show, or during a save or delete, are ignored so the boxes
    // keep what the user typed.
    connect(ds, &Dataset::currentChanged, this, [this] {
        if (m_shown && !m_writing) showCurrentMark();
    });
    connect(m_grid, &DatasetGrid::rowClicked, this, [this] { showCurrentMark(); });
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] { pickClick(); });

    resize(QSize(781, 486).expandedTo(minimumSizeHint()));
}

// Builds a group with the text box, a picture label of fixed size, a red hint line and three
// picture buttons; the object names end in which + 1. The event filter routes double-clicks on the
// picture to eventFilter.
QWidget *TFrmark::pictureGroup(const QString &title, QPlainTextEdit *text, Picture which, const QSize &box)
{
    auto *g = new QGroupBox(title, this);
    auto *l = new QVBoxLayout(g);
    l->addWidget(text, 1);
    const QString n = QString::number(which + 1);
    PictureSlot &p = m_pics[which];
    p.box = box;
    p.image = new QLabel(g);
    p.image->setObjectName(QStringLiteral("Image") + n);
    p.image->setFixedSize(box);
    p.image->setAlignment(Qt::AlignCenter);
    p.image->setFrameShape(QFrame::StyledPanel);
    p.image->setToolTip(QStringLiteral("双击编辑图片"));
    p.image->installEventFilter(this);
    l->addWidget(p.image, 0, Qt::AlignHCenter);
    p.hint = new QLabel(g);
    p.hint->setObjectName(QStringLiteral("PictureHint") + n);
    p.hint->setFixedWidth(box.width());
    p.hint->setStyleSheet(QStringLiteral("color: #b00000;"));
    l->addWidget(p.hint, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("ButtonAddPicture") + n, QStringLiteral("添加图形"), g,
                              [this, which] { addPicture(which); }));
    buttons->addWidget(button(QStringLiteral("ButtonEditPicture") + n, QStringLiteral("编辑图片"), g,
                              [this, which] { editPicture(which); }));
    buttons->addWidget(button(QStringLiteral("ButtonClearPicture") + n, QStringLiteral("清除图片"), g,
                              [this, which] { clearPicture(which); }));
    l->addLayout(buttons);
    return g;
}

// Only the first show does the setup: editflag back to "F", AQmark reopened on all marks, then the
// boxes filled from the current row.
void TFrmark::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown) return;
    session().editflag = QStringLiteral("F");
    Dataset *ds = frdm->AQmark;
    ds->close();
    ds->setSql(QStringLiteral("SELECT * from mark "));
    ds->open();
    m_shown = true;
    // An empty list keeps the boxes' first texts.
    if (!ds->isEmpty()) showCurrentMark();
    m_name->setFocus();
}

// Both AQmark and AQcom are closed whenever the window closes.
void TFrmark::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    frdm->AQmark->close();
    frdm->AQcom->close();
}

// Every time the window becomes active again after its first show, both pictures are reread from
// disk, so changes saved in the external editor appear.
void TFrmark::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Back from the picture editor: the pictures as they are now.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_shown) {
        showPicture(Front);
        showPicture(Inner);
    }
}

bool TFrmark::eventFilter(QObject *o, QEvent *e)
{
    // The event is always passed on, double-click or not.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == m_pics[Front].image) editPicture(Front);
        else if (o == m_pics[Inner].image) editPicture(Inner);
    }
    return QWidget::eventFilter(o, e);
}

// With an inactive or empty dataset every field reads as empty, which clears the boxes and both
// pictures. Setting editflag to "F" drops any pending add, so a later 保存 edits this row.
void TFrmark::showCurrentMark()
{
    Dataset *ds = frdm->AQmark;
    Session &s = session();
    const bool has = ds->active() && !ds->isEmpty();
    const auto value = [&](const char *field) { return has ? ds->asString(QLatin1String(field)) : QString(); };
    s.editflag = QStringLiteral("F");
    s.editintno = value("intno");
    m_name->setText(value("mark"));
    m_front->setPlainText(value("rmark"));
    m_side->setPlainText(value("lmark"));
    m_inner->setPlainText(value("nmark"));
    m_pics[Front].path = value("rpicpath").trimmed();
    m_pics[Inner].path = value("npicpath").trimmed();
    showPicture(Front);
    showPicture(Inner);
}

void TFrmark::showPicture(Picture which)
{
    PictureSlot &p = m_pics[which];
    // Cleared first so a failed read does not leave the previous picture showing; an empty path
    // ends with no picture and no hint.
    p.image->clear();
    QString hint;
    if (!p.path.isEmpty()) {
        if (!QFileInfo(p.path).isFile()) {
            // Moved or deleted since it was chosen: the path stays stored.
            hint = catalogue::missingPictureHint(p.path);
        } else {
            QImageReader reader(p.path);
            // The size is read before decoding so the image is decoded already fitted to the box;
            // an invalid size means a full-size read.
            const QSize size = reader.size();
            if (size.isValid()) reader.setScaledSize(catalogue::fitInto(size, p.box));
            const QImage image = reader.read();
            if (image.isNull()) hint = QStringLiteral("图片无法读取：") + p.path;
            else p.image->setPixmap(QPixmap::fromImage(image));
        }
    }
    // The full hint is kept in the tooltip, which pictureHint returns, while the label shows it
    // shortened in the middle to the box width.
    p.hint->setToolTip(hint);
    p.hint->setText(p.hint->fontMetrics().elidedText(hint, Qt::ElideMiddle, p.box.width()));
}

QString TFrmark::pictureHint(Picture which) const { return m_pics[which].hint->toolTip(); }

bool TFrmark::pictureShown(Picture which) const { return !m_pics[which].image->pixmap().isNull(); }

void TFrmark::saveClick()
{
    Session &s = session();
    Dataset *ds = frdm->AQmark;
    // An edit needs a current row; an add does not. The name is trimmed, the three texts are saved
    // as typed.
    const bool adding = s.editflag == QLatin1String("T");
    if (!adding && (!ds->active() || ds->isEmpty())) return;
    const catalogue::RowValues values = {
        {QStringLiteral("mark"), m_name->text().trimmed()}, {QStringLiteral("rmark"), m_front->toPlainText()},
        {QStringLiteral("lmark"), m_side->toPlainText()},   {QStringLiteral("nmark"), m_inner->toPlainText()},
        {QStringLiteral("rpicpath"), m_pics[Front].path},   {QStringLiteral("npicpath"), m_pics[Inner].path},
    };
    // The boxes keep what was typed while the dataset moves.
    const QScopedValueRollback<bool> writing(m_writing, true);
    // On failure editflag keeps its value, so the user can correct and press 保存 again.
    if (!catalogue::writeShortListRow(ds, QStringLiteral("mark"), adding, values,
                                      QStringLiteral("该唛头已被删除,不能保存修改！")))
        return;
    s.editflag = QStringLiteral("F");
}

// Sets editflag to "T" and clears both picture paths so the new mark does not inherit the shown
// mark's pictures.
void TFrmark::addClick()
{
    m_name->clear();
    m_front->clear();
    session().editflag = QStringLiteral("T");
    for (Picture p : {Front, Inner}) clearPicture(p);
    m_name->setFocus();
}

void TFrmark::deleteClick()
{
    Dataset *ds = frdm->AQmark;
    if (!ds->active() || ds->isEmpty()) return;
    {
        // The delete runs under m_writing, so the dataset's move does not refill the boxes midway;
        // showCurrentMark below does it once afterwards.
        const QScopedValueRollback<bool> writing(m_writing, true);
        ds->deleteRow();
    }
    // The pictures go with the mark: a later "保存" must not give them to
    // the mark that is shown now.
    showCurrentMark();
}

// In Menu mode a double-click does nothing and the window stays open. From either order sheet,
// with a current row, the trimmed mark name goes to that sheet's pick target if one exists; in
// every other mode the window just closes.
void TFrmark::pickClick()
{
    const int mode = session().callmode;
    if (mode == callmode::Menu) return;
    Dataset *ds = frdm->AQmark;
    if ((mode == callmode::CustomerOrderSheet || mode == callmode::SupplierOrderSheet) && ds->active() &&
        !ds->isEmpty()) {
        if (MarkPickTarget *t = pickTarget<MarkPickTarget>(mode))
            t->takeMark(ds->asString(QStringLiteral("mark")).trimmed());
    }
    close();
}

namespace catalogue {

// Returns an empty string when the dialog is cancelled or the file is refused, the refusal having
// been shown to the user.
QString chooseMarkPicture()
{
    const QString file = MessageService::instance().openFile(
        QStringLiteral("选择图片"), QString(), QStringLiteral("图片 (*.bmp *.jpg *.BMP *.JPG);;所有文件 (*)"));
    if (file.isEmpty()) return {};
    const QString refusal = markPictureRefusal(file);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return {};
    }
    return file;
}

// An empty path does nothing; a missing file shows the same hint text as the picture slot. The
// warning names the configured program when one was tried.
void editMarkPicture(const QString &path)
{
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile()) {
        showMessage(missingPictureHint(path));
        return;
    }
    const ProgramCall call = pictureEditorCall(path, configuredPictureEditor());
    const bool started = call.program.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(path))
                                                : startDetachedProgram(call.program, call.arguments);
    if (!started)
        showWarning(call.program.isEmpty() ? QStringLiteral("本机没有可以打开该图片的程序。")
                                           : QStringLiteral("无法启动图片编辑程序：") + call.program);
}

} // namespace catalogue

// The path is only stored in the slot and shown; it reaches the database on 保存.
void TFrmark::addPicture(Picture which)
{
    const QString file = catalogue::chooseMarkPicture();
    if (file.isEmpty()) return;
    m_pics[which].path = file;
    showPicture(which);
}

// Opens whatever path the slot holds now, which may be one not yet saved.
void TFrmark::editPicture(Picture which) { catalogue::editMarkPicture(m_pics[which].path); }

// Clearing is also unsaved until 保存.
void TFrmark::clearPicture(Picture which)
{
    m_pics[which].path.clear();
    showPicture(which);
}

// --- opening ---

namespace {
// The window reopens AQmark itself when it is shown.
TFrmark *openMarks(QWidget *opener, int mode)
{
    // The session as it was before prepareShortList is passed to showShortList together with the
    // window; the window is centred on the opener's top-level window, or on none without an
    // opener.
    const Session before = catalogue::prepareShortList(frdm->AQmark, QStringLiteral("SELECT * from mark "), mode);
    auto *w = new TFrmark;
    centreOn(w, opener ? opener->window() : nullptr);
    catalogue::showShortList(opener, w, before);
    return w;
}
} // namespace

// Menu mode: double-clicking a mark picks nothing.
TFrmark *openMarkSettings(QWidget *mainWindow) { return openMarks(mainWindow, callmode::Menu); }

// The order sheet's mode decides where a picked mark goes.
TFrmark *openMarkPicker(QWidget *orderSheet, int mode) { return openMarks(orderSheet, mode); }

} // namespace sl
