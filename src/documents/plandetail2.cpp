/*
 * Shows one order line on a separate window as a customer or supplier order sheet, with its
 * product, partner and order header in read-only boxes, an editable delivery date, a mark box with
 * a picker, a remark and three mark texts with fonts and pictures. The constructor builds the
 * boxes first and then loads them, since load finds every box by its object name. Leaving the mark
 * box applies a stored mark and writes the line's marks at once, while save, reached from the
 * return button, Escape and print, writes marks, remark and delivery date together and emits
 * deliveryDateChanged. TFrplandetail2 is the customer sheet.
 */
#include "plandetail2.h"

#include "catalogue/mark.h"
#include "documenteditor.h"
#include "data/dataset.h"
#include "data/formats.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "partners/pickertargets.h"
#include "report/reportapi.h"
#include "shell/errorreport.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl::documents {

namespace {

// Both the fixed size of the two picture labels and the box pictures are scaled into, keeping
// their aspect ratio.
const QSize kPictureBox(150, 110);

// Row, column and caption of the boxes of both sheets; the supplier sheet's
// captions where they differ.
struct SheetBox {
    // A null supplierCaption means the supplier sheet uses the same caption as the customer sheet.
    const char *name, *caption, *supplierCaption;
    // Each box takes two grid columns, the label at 2*col and the box at 2*col+1, so col 4 lands
    // in grid columns 8 and 9.
    int row, col;
};
// Row 3 uses cols 0 to 3 only; build puts the mark box into the free col 4 (grid columns 8 and 9).
constexpr SheetBox kBoxes[] = {
    {"EditOrder", "订货单号", nullptr, 0, 0},      {"EditName", "客户名", "厂商名", 0, 1},
    {"EditTel", "电话", nullptr, 0, 2},            {"EditFax", "传真", "手机", 0, 3},
    {"EditBillDate", "订货日期", "下单日期", 0, 4}, {"EditLine", "定货单号", nullptr, 1, 0},
    {"EditSphh", "货号", nullptr, 1, 1},           {"EditSpmc", "品名", nullptr, 1, 2},
    {"EditOutDate", "交货日期", nullptr, 1, 3},     {"EditPacking", "包装方式", nullptr, 2, 0},
    {"EditSize", "规格", nullptr, 2, 1},           {"EditCartons", "箱数", nullptr, 2, 2},
    {"EditPerCarton", "每箱装量", nullptr, 2, 3},   {"EditTotal", "总数量", nullptr, 2, 4},
    {"EditInner", "内盒装量", nullptr, 3, 0},       {"EditGross", "毛重", nullptr, 3, 1},
    {"EditNet", "净重", nullptr, 3, 2},            {"EditEmployee", "负责人", nullptr, 3, 3},
};

// These defaults are only placeholders in load, shown while a memo is empty; the remark reuses the
// front text.
const QString kFrontDefault = QStringLiteral("填写具体内容。");
const QString kSideDefault = QStringLiteral("ITEM NO.:\nQTY :              PCS\nG.W.:              KGS\n"
                                            "N.W.:              KGS\nMEAS.:    ×　　×    CM\nMADE  IN  CHINA");
const QString kInnerDefault = QStringLiteral("ITEM NO.:\nQTY :              PCS");
const QString kNote = QStringLiteral("1.双击唛头输入框可进入唛头资料选择已设置好的唛头相应的正、侧、内盒唛；"
                                     "2.添加的图形要求是BMP格式。");

// Reads the first row only; yields an empty string when there are no rows or the column is
// unknown.
QString rowText(const ResultSet &rs, const char *column)
{
    const int c = rs.columnIndex(QLatin1String(column));
    return rs.rows.isEmpty() || c < 0 ? QString() : rs.rows[0].value(c).toString();
}
// Goes through the text, so a missing row or column gives 0.
double rowNumber(const ResultSet &rs, const char *column) { return rowText(rs, column).toDouble(); }

} // namespace

// A separate top-level window with a title and system menu.
OrderSheet::OrderSheet(const QString &order, Dataset *lines, bool supplier, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_order(order), m_lines(lines), m_supplier(supplier)
{
    // The window is deleted when closed, so the destructor, which removes the pick target, runs on
    // every close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The partner dataset is reused: load closes it and sets new SQL for the provider or the
    // customer.
    m_partner = supplier ? frdm->AQprovider : frdm->Aqcustomer;
    build();
    // Must follow build, because load looks up the boxes by name and would get null before they
    // exist.
    runReported([this] { load(); }, this);
    // Registered under the sheet's call mode; the destructor clears it with the same mode.
    setPickTarget<MarkPickTarget>(supplier ? callmode::SupplierOrderSheet : callmode::CustomerOrderSheet, this);
}

OrderSheet::~OrderSheet()
{
    clearPickTarget<MarkPickTarget>(m_supplier ? callmode::SupplierOrderSheet : callmode::CustomerOrderSheet, this);
}

// Null when no child of that name exists; every caller relies on build having created the box.
QLineEdit *OrderSheet::edit(const QString &name) const { return findChild<QLineEdit *>(name); }
QPlainTextEdit *OrderSheet::memo(const QString &name) const { return findChild<QPlainTextEdit *>(name); }

void OrderSheet::build()
{
    auto *v = new QVBoxLayout(this);
    auto *top = new QGroupBox(this);
    auto *grid = new QGridLayout(top);
    grid->setHorizontalSpacing(6);
    for (const SheetBox &b : kBoxes) {
        auto *label = new QLabel(QString::fromUtf8(m_supplier && b.supplierCaption ? b.supplierCaption : b.caption), top);
        auto *e = new QLineEdit(top);
        e->setObjectName(QLatin1String(b.name));
        // Only the delivery date box can be typed into; all the other boxes only show loaded
        // values.
        e->setReadOnly(QLatin1String(b.name) != QLatin1String("EditOutDate"));
        label->setBuddy(e);
        grid->addWidget(label, b.row, 2 * b.col, Qt::AlignRight);
        grid->addWidget(e, b.row, 2 * b.col + 1);
    }
    // 唛头 with its "…" button.
    auto *markLabel = new QLabel(QStringLiteral("唛头"), top);
    auto *mark = new QLineEdit(top);
    // The mark box keeps the name Edit5, which marks(), takeMark, markLeft and the event filter
    // all look up.
    mark->setObjectName(QStringLiteral("Edit5"));
    mark->setMaxLength(12);
    markLabel->setBuddy(mark);
    auto *dots = new QPushButton(QStringLiteral("..."), top);
    dots->setObjectName(QStringLiteral("ButtonMark"));
    dots->setFixedWidth(24);
    // Without focus on click, pressing the button does not take focus from the mark box and so
    // does not trigger its focus-out write first.
    dots->setFocusPolicy(Qt::NoFocus);
    auto *markRow = new QHBoxLayout;
    markRow->setSpacing(2);
    markRow->addWidget(mark, 1);
    markRow->addWidget(dots);
    grid->addWidget(markLabel, 3, 8, Qt::AlignRight);
    grid->addLayout(markRow, 3, 9);
    // Only the odd columns, the boxes, stretch; the label columns keep their natural width.
    for (int c = 1; c < 10; c += 2) grid->setColumnStretch(c, 1);
    v->addWidget(top);
    connect(dots, &QPushButton::clicked, this, [this] { runReported([this] { pickMark(); }, this); });
    // The filter handles double click, Enter and focus out on the mark box and double click on the
    // delivery date.
    mark->installEventFilter(this);
    edit(QStringLiteral("EditOutDate"))->installEventFilter(this);
    edit(QStringLiteral("EditOutDate"))->setToolTip(QStringLiteral("双击选取日期"));

    auto *remarkRow = new QHBoxLayout;
    auto *remarkLabel = new QLabel(QStringLiteral("备注"), this);
    auto *remark = new QPlainTextEdit(this);
    remark->setObjectName(QStringLiteral("MemoRemark"));
    remark->setFixedHeight(54);
    remarkRow->addWidget(remarkLabel, 0, Qt::AlignTop);
    remarkRow->addWidget(remark, 1);
    v->addLayout(remarkRow);

    // The three marks side by side.
    auto *marks = new QHBoxLayout;
    // Every button built here runs its action through runReported, like the other handlers of this
    // window.
    const auto button = [this](const char *name, const QString &caption, std::function<void()> run) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, run] { runReported(run, this); });
        return b;
    };
    // Returns an action for the named memo; a cancelled font dialog leaves the font unchanged.
    const auto fontOf = [this](const char *memoName) {
        return [this, memoName] {
            QPlainTextEdit *m = memo(QLatin1String(memoName));
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, m->font(), this);
            if (ok) m->setFont(font);
        };
    };
    struct MarkColumn {
        const char *memo, *caption, *suffix;
        bool picture, front;
    };
    // Only the front and inner columns get picture buttons and an image; front picks m_front or
    // m_inner.
    for (const MarkColumn &c : {MarkColumn{"MemoFront", "正唛", "Front", true, true},
                                MarkColumn{"MemoSide", "侧唛", "Side", false, false},
                                MarkColumn{"MemoInner", "内盒唛", "Inner", true, false}}) {
        auto *group = new QGroupBox(QString::fromUtf8(c.caption), this);
        auto *gv = new QVBoxLayout(group);
        auto *m = new QPlainTextEdit(group);
        m->setObjectName(QLatin1String(c.memo));
        gv->addWidget(m, 1);
        auto *buttons = new QHBoxLayout;
        // The suffix makes names such as ButtonFontFront, ButtonAddInner and ImageFront.
        const QByteArray suffix(c.suffix);
        buttons->addWidget(button(("ButtonFont" + suffix).constData(), QStringLiteral("设置字体"), fontOf(c.memo)));
        if (c.picture) {
            const bool front = c.front;
            buttons->addWidget(button(("ButtonAdd" + suffix).constData(), QStringLiteral("添加图形"),
                                      [this, front] { addPicture(front); }));
            buttons->addWidget(button(("ButtonClear" + suffix).constData(), QStringLiteral("清除图片"),
                                      [this, front] { clearPicture(front); }));
            buttons->addWidget(button(("ButtonEdit" + suffix).constData(), QStringLiteral("编辑图片"),
                                      [this, front] { editPicture(front); }));
            auto *image = new QLabel(group);
            image->setObjectName(QStringLiteral("Image") + QLatin1String(c.suffix));
            image->setFixedSize(kPictureBox);
            image->setAlignment(Qt::AlignCenter);
            image->setFrameShape(QFrame::StyledPanel);
            gv->addWidget(image, 0, Qt::AlignHCenter);
            (front ? m_frontImage : m_innerImage) = image;
        }
        buttons->addStretch(1);
        // Inserted at index 1, so the buttons sit between the memo and the picture.
        gv->insertLayout(1, buttons);
        marks->addWidget(group, 1);
    }
    v->addLayout(marks, 1);

    auto *bottom = new QHBoxLayout;
    auto *note = new QPlainTextEdit(kNote, this);
    note->setObjectName(QStringLiteral("MemoNote"));
    note->setReadOnly(true);
    note->setFixedHeight(44);
    auto *noteLabel = new QLabel(QStringLiteral("说明"), this);
    bottom->addWidget(noteLabel, 0, Qt::AlignTop);
    bottom->addWidget(note, 1);
    bottom->addWidget(button("ButtonPrint", m_supplier ? QStringLiteral("打印定单") : QStringLiteral("打印订单"),
                             [this] { printClick(); }));
    bottom->addWidget(button("ButtonReturn", QStringLiteral("返回"), [this] { returnClick(); }));
    v->addLayout(bottom);
    resize(980, 640);
}

// The current line is the lines dataset's current record; the partner, order header and product
// are read fresh each time.
void OrderSheet::load()
{
    Database &db = *frdm->ADOCon;
    // The current line: its product data, cartons and marks, and the line
    // the marks are written into (the editors open the sheet on the last
    // line; the posted view on the line chosen).
    const QString sample = m_lines->asString(QStringLiteral("spintno"));
    // current() yields a null variant when there is no current record or the field is missing.
    const int row = m_lines->recNo();
    const auto current = [this, row](const char *field) {
        const int f = m_lines->fieldIndex(QLatin1String(field));
        return row < 0 || f < 0 ? QVariant() : m_lines->value(row, f);
    };
    // An empty line number stops markLeft from writing marks anywhere.
    m_line = current("intno").toString();

    const ResultSet product = db.query(QStringLiteral("SELECT * from product WHERE (intno=:p1)"), {{QStringLiteral("p1"), sample}});
    const auto set = [this](const char *name, const QString &text) { edit(QLatin1String(name))->setText(text); };
    set("EditSphh", rowText(product, "sphh"));
    set("EditSpmc", rowText(product, "spmc"));
    set("EditPacking", rowText(product, "spbzxh"));
    set("EditSize", fixedText(rowNumber(product, "l"), 1) + QStringLiteral("×") + fixedText(rowNumber(product, "w"), 1) +
                        QStringLiteral("×") + fixedText(rowNumber(product, "h"), 1));
    set("EditInner", rowText(product, "spnh"));
    set("EditGross", QStringLiteral("毛:") + fixedText(rowNumber(product, "spmz"), 2));
    set("EditNet", QStringLiteral("净:") + fixedText(rowNumber(product, "spzz"), 2));
    // A blank product unit falls back to the line's own spds value in the per-carton box.
    const QString unit = rowText(product, "spds").trimmed();

    const StoredOrder order = readOrder(db, m_order);
    // Closed before its SQL and parameter change, then reopened below.
    m_partner->close();
    // The supplier sheet finds the provider through the product's pvintno; the customer sheet
    // through the order's custintno.
    if (m_supplier) {
        m_partner->setSql(QStringLiteral("SELECT * from provider"));
        m_partner->addSql(QStringLiteral("WHERE (intno=:p1)"));
        m_partner->setParam(QStringLiteral("p1"), rowText(product, "pvintno"));
    } else {
        m_partner->setSql(QStringLiteral("SELECT * from customer"));
        m_partner->addSql(QStringLiteral("WHERE (intno=:p1)"));
        m_partner->setParam(QStringLiteral("p1"), order.header.custintno);
    }
    m_partner->open();
    set("EditName", m_partner->isEmpty() ? QString() : m_partner->asString(QStringLiteral("name")));
    set("EditTel", m_partner->isEmpty() ? QString() : m_partner->asString(QStringLiteral("tel")));
    set("EditFax", m_partner->isEmpty() ? QString()
                                        : m_partner->asString(m_supplier ? QStringLiteral("movetel") : QStringLiteral("fax")));

    set("EditOrder", m_order);
    set("EditBillDate", order.header.billdate.isValid() ? dateToText(order.header.billdate) : QString());
    set("EditOutDate", order.header.outdate.isValid() ? dateToText(order.header.outdate) : QString());
    set("EditEmployee", order.header.employee);
    set("EditLine", m_line);
    edit(QStringLiteral("Edit5"))->setText(current("mark").toString().trimmed());
    // ss is the carton count and sl_s the amount per carton; with 5 cartons of 24 the total box
    // shows 120.
    const double ss = current("ss").toDouble();
    const double perCarton = current("sl_s").toDouble();
    set("EditCartons", fixedText(ss, 0));
    set("EditPerCarton", fixedText(perCarton, 0) + QStringLiteral("/") + (unit.isEmpty() ? current("spds").toString() : unit));
    set("EditTotal", fixedText(perCarton * ss, 0));
    // The line's marks replace the defaults, which stay as hints.
    memo(QStringLiteral("MemoFront"))->setPlaceholderText(kFrontDefault);
    memo(QStringLiteral("MemoSide"))->setPlaceholderText(kSideDefault);
    memo(QStringLiteral("MemoInner"))->setPlaceholderText(kInnerDefault);
    memo(QStringLiteral("MemoRemark"))->setPlaceholderText(kFrontDefault);
    // Setting the text after the placeholders means an empty stored mark leaves the default
    // showing as a hint.
    memo(QStringLiteral("MemoFront"))->setPlainText(current("rmark").toString());
    memo(QStringLiteral("MemoSide"))->setPlainText(current("lmark").toString());
    memo(QStringLiteral("MemoInner"))->setPlainText(current("nmark").toString());
    // The supplier sheet edits the line's remark, the customer sheet the order's remark1; save
    // writes back to the same place.
    memo(QStringLiteral("MemoRemark"))->setPlainText(m_supplier ? current("remark").toString() : order.remark1);
    // Paths are trimmed so stored trailing blanks do not make the file check in showPictures fail.
    m_front = current("rpicpath").toString().trimmed();
    m_inner = current("npicpath").toString().trimmed();
    showPictures();
    memo(QStringLiteral("MemoRemark"))->setFocus();
}

void OrderSheet::showPictures()
{
    for (auto [label, path] : {std::pair{m_frontImage, m_front}, {m_innerImage, m_inner}}) {
        // Cleared first, so a cleared or missing path removes the old picture.
        label->clear();
        // A picture whose file is missing is simply not shown.
        if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
        QImageReader reader(path);
        const QSize size = reader.size();
        // Scaled before reading: a 300×220 image becomes 150×110, a 300×110 one 150×55.
        if (size.isValid()) reader.setScaledSize(size.scaled(kPictureBox, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        // An unreadable file leaves the label empty.
        if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
    }
}

// Collects the mark box, the three memos and both picture paths as they stand, saved or not.
SheetMarks OrderSheet::marks() const
{
    SheetMarks m;
    m.mark = edit(QStringLiteral("Edit5"))->text().trimmed();
    m.rmark = memo(QStringLiteral("MemoFront"))->toPlainText();
    m.lmark = memo(QStringLiteral("MemoSide"))->toPlainText();
    m.nmark = memo(QStringLiteral("MemoInner"))->toPlainText();
    m.rpicpath = m_front;
    m.npicpath = m_inner;
    return m;
}

void OrderSheet::pickMark()
{
    edit(QStringLiteral("Edit5"))->setFocus();
    // takeMark puts a chosen mark into the box and applies it as if the box were left.
    openMarkPicker(this, m_supplier ? callmode::SupplierOrderSheet : callmode::CustomerOrderSheet);
}

void OrderSheet::takeMark(const QString &mark)
{
    edit(QStringLiteral("Edit5"))->setText(mark);
    runReported([this] { markLeft(); }, this);
}

// A mark found by name replaces the three texts and both pictures; an unknown name keeps them.
// Either way the line's marks are written, unless there is no line.
void OrderSheet::markLeft()
{
    const auto m = findMark(*frdm->ADOCon, edit(QStringLiteral("Edit5"))->text());
    if (m) {
        memo(QStringLiteral("MemoFront"))->setPlainText(m->rmark);
        memo(QStringLiteral("MemoSide"))->setPlainText(m->lmark);
        memo(QStringLiteral("MemoInner"))->setPlainText(m->nmark);
        m_front = m->rpicpath;
        m_inner = m->npicpath;
        showPictures();
    }
    if (m_line.isEmpty()) return;
    setLineMarks(*frdm->ADOCon, m_line, marks(), memo(QStringLiteral("MemoRemark"))->toPlainText());
    // Refreshed so the lines grid shows the new marks.
    if (m_lines->active()) m_lines->refresh();
}

void OrderSheet::addPicture(bool front)
{
    // A cancelled choice returns an empty name and keeps the old picture.
    const QString file = catalogue::chooseMarkPicture();
    if (file.isEmpty()) return;
    (front ? m_front : m_inner) = file;
    showPictures();
}

void OrderSheet::clearPicture(bool front)
{
    (front ? m_front : m_inner).clear();
    showPictures();
}

void OrderSheet::editPicture(bool front)
{
    catalogue::editMarkPicture(front ? m_front : m_inner);
}

QDate OrderSheet::deliveryDate() const
{
    const QString text = edit(QStringLiteral("EditOutDate"))->text().trimmed();
    // Blank text gives an invalid date, which save passes on as is.
    return text.isEmpty() ? QDate() : textToDate(text);
}

void OrderSheet::save()
{
    // A pending edit in the lines is posted before saveSheet writes the same line.
    if (m_lines->active() && m_lines->state() != Dataset::State::Browse) m_lines->post();
    const QString remark = memo(QStringLiteral("MemoRemark"))->toPlainText();
    const QDate outdate = deliveryDate();
    // The remark goes into the customer slot or the supplier slot, the other left empty.
    saveSheet(*frdm->ADOCon, m_order, m_line, marks(), outdate, m_supplier ? std::nullopt : std::optional(remark),
              m_supplier ? std::optional(remark) : std::nullopt);
    // Emitted on every save, even when the date did not change.
    emit deliveryDateChanged(outdate);
}

void OrderSheet::returnClick()
{
    save();
    // The supplier sheet reopens every line of the order, sorted by pvid and intno; the customer
    // sheet only refreshes.
    if (m_supplier) {
        // All the order's lines again.
        m_lines->close();
        m_lines->setSql(QStringLiteral("SELECT * from plandetail"));
        m_lines->addSql(QStringLiteral("WHERE (mainintno=:p1)"));
        m_lines->addSql(QStringLiteral("order by pvid,intno"));
        m_lines->setParam(QStringLiteral("p1"), m_order);
        m_lines->open();
    } else if (m_lines->active()) {
        m_lines->refresh();
    }
    // Closing deletes the window.
    close();
}

void OrderSheet::printClick()
{
    // Saved first so the report reads the marks and remark just entered.
    save();
    saveLastMarks(*frdm->ADOCon, marks());
    if (m_lines->active()) m_lines->refresh();
    // A local dataset for the order header; it exists only while previewTemplate runs.
    Dataset header(frdm->ADOCon, QStringLiteral("AQplanlistSheet"), Dataset::Kind::Query,
                   QStringLiteral("select * from planlist where intno=:p1"));
    header.setParam(QStringLiteral("p1"), m_order);
    header.open();
    // plandetail3 is the supplier template, plandetail2 the customer one.
    rpt::previewTemplate(m_supplier ? QStringLiteral("plandetail3") : QStringLiteral("plandetail2"),
                         paperBindings(m_lines, &header, m_partner), this);
}

void OrderSheet::pickDeliveryDate()
{
    QLineEdit *box = edit(QStringLiteral("EditOutDate"));
    // A cancelled date pick changes nothing.
    if (!pickDateForBox(box)) return;
    // Saved at once, and shown in the order editor.
    const QDate d = deliveryDate();
    // Written to the order at once, not at save.
    setOrderDeliveryDate(*frdm->ADOCon, m_order, d);
    emit deliveryDateChanged(d);
}

bool OrderSheet::eventFilter(QObject *o, QEvent *e)
{
    // The boxes are looked up on each event, so the filter needs build to have run.
    if (o == edit(QStringLiteral("Edit5"))) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            runReported([this] { pickMark(); }, this);
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Enter moves to the remark and is consumed, so it does nothing else in the mark box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                memo(QStringLiteral("MemoRemark"))->setFocus();
                return true;
            }
        }
        // Not consumed; the write runs only while the window is visible, so hiding or closing does
        // not trigger it.
        if (e->type() == QEvent::FocusOut && isVisible()) runReported([this] { markLeft(); }, this);
    } else if (o == edit(QStringLiteral("EditOutDate")) && e->type() == QEvent::MouseButtonDblClick && !m_supplier) {
        runReported([this] { pickDeliveryDate(); }, this);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void OrderSheet::keyPressEvent(QKeyEvent *e)
{
    // Escape saves and closes, the same as the return button.
    if (e->key() == Qt::Key_Escape) {
        runReported([this] { returnClick(); }, this);
        return;
    }
    QWidget::keyPressEvent(e);
}

// --- TFrplandetail2 ---

TFrplandetail2::TFrplandetail2(const QString &order, Dataset *lines, QWidget *parent)
    : OrderSheet(order, lines, false, parent)
{
    // The object name Frplandetail2 sets this sheet apart.
    setObjectName(QStringLiteral("Frplandetail2"));
    setWindowTitle(QStringLiteral("客户订货单"));
}

} // namespace sl::documents
