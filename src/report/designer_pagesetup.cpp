/*
 * Builds a modal dialog that edits a PageSetup (paper, custom width and height, orientation, four
 * margins) plus an optional report title, and reads the result back through pageSetup() and
 * title(). Every control's change signal runs updateControls. It enables the size boxes only for
 * the custom paper, fills them with the named paper's size otherwise, and rewrites the
 * printable-area summary from the current pageSetup(). The constructor's custom size is held in
 * m_customSize, so it is not replaced by the named size those boxes display.
 */
#include "designer_pagesetup.h"

#include "designer_util.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rpt {

namespace {

// The range is set before the value because a QDoubleSpinBox clamps to its current range, which by
// default tops out at 99.99; a 210 mm width set first would be cut to 99.99.
QDoubleSpinBox *spin(const char *name, double min, double max, double value)
{
    auto *s = new QDoubleSpinBox;
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" 毫米"));
    s->setValue(value);
    return s;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &page, const QString &title, QWidget *parent)
    : QDialog(parent), m_customSize(page.customSize)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *v = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("纸张"));
    auto *pf = new QFormLayout(paperBox);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("paperSize"));
    m_paper->addItem(QStringLiteral("A4 (210 × 297 毫米)"), int(PaperSize::A4));
    m_paper->addItem(QStringLiteral("A5 (148 × 210 毫米)"), int(PaperSize::A5));
    m_paper->addItem(QStringLiteral("Letter (216 × 279 毫米)"), int(PaperSize::Letter));
    m_paper->addItem(QStringLiteral("自定义"), int(PaperSize::Custom));
    // findData gives -1 for a paper value that has no entry, which leaves the combo with no
    // current item.
    m_paper->setCurrentIndex(m_paper->findData(int(page.paper)));
    // The boxes start with the stored custom size; the updateControls call at the end overwrites
    // what they show when the paper is a named one.
    m_width = spin("paperWidth", 20, 2000, page.customSize.width());
    m_height = spin("paperHeight", 20, 2000, page.customSize.height());
    auto *size = new QHBoxLayout;
    size->addWidget(m_width);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(m_height);
    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (page.orientation == Orientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orient = new QHBoxLayout;
    orient->addWidget(m_portrait);
    orient->addWidget(m_landscape);
    orient->addStretch();
    pf->addRow(QStringLiteral("纸张大小:"), m_paper);
    pf->addRow(QStringLiteral("宽 × 高:"), size);
    pf->addRow(QStringLiteral("方向:"), orient);
    v->addWidget(paperBox);

    auto *marginBox = new QGroupBox(QStringLiteral("页边距"));
    auto *mg = new QGridLayout(marginBox);
    m_left = spin("marginLeft", 0, 200, page.leftMargin);
    m_top = spin("marginTop", 0, 200, page.topMargin);
    m_right = spin("marginRight", 0, 200, page.rightMargin);
    m_bottom = spin("marginBottom", 0, 200, page.bottomMargin);
    mg->addWidget(new QLabel(QStringLiteral("左:")), 0, 0);
    mg->addWidget(m_left, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("右:")), 0, 2);
    mg->addWidget(m_right, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("上:")), 1, 0);
    mg->addWidget(m_top, 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("下:")), 1, 2);
    mg->addWidget(m_bottom, 1, 3);
    v->addWidget(marginBox);

    auto *tf = m_titleForm = new QFormLayout;
    m_title = new QLineEdit(title);
    m_title->setObjectName(QStringLiteral("reportTitle"));
    m_title->setPlaceholderText(QStringLiteral("预览窗口的标题"));
    tf->addRow(QStringLiteral("报表名称:"), m_title);
    v->addLayout(tf);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("pageSummary"));
    v->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The connections come after every control exists and holds its initial value, so filling the
    // controls does not run updateControls early on a half-built dialog.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::updateControls);
    for (QDoubleSpinBox *s : {m_width, m_height, m_left, m_top, m_right, m_bottom})
        connect(s, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::updateControls);
    // Only the portrait button is connected: the two buttons are exclusive, so switching to
    // landscape also toggles portrait.
    connect(m_portrait, &QRadioButton::toggled, this, &PageSetupDialog::updateControls);
    // Run once by hand so the size boxes' enabled state and the summary are right before the
    // dialog is first shown.
    updateControls();
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup p;
    p.paper = PaperSize(m_paper->currentData().toInt());
    p.orientation = m_landscape->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    // For a named paper, the custom size given to the constructor is returned unchanged. The boxes
    // then show the named paper's size, and reading them would lose the custom one.
    p.customSize = p.paper == PaperSize::Custom ? QSizeF(m_width->value(), m_height->value()) : m_customSize;
    p.leftMargin = m_left->value();
    p.topMargin = m_top->value();
    p.rightMargin = m_right->value();
    p.bottomMargin = m_bottom->value();
    return p;
}

// Trimmed, so a title of only spaces reads back as empty.
QString PageSetupDialog::title() const { return m_title->text().trimmed(); }

// The row is only hidden, so title() still returns the text passed to the constructor.
void PageSetupDialog::setTitleEditable(bool editable) { m_titleForm->setRowVisible(m_title, editable); }

void PageSetupDialog::updateControls()
{
    // The combo's item data holds the PaperSize as an int, set when the items were added.
    const bool custom = PaperSize(m_paper->currentData().toInt()) == PaperSize::Custom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (!custom) {
        // Show the named paper's size in the (disabled) boxes.
        const QSizeF s = paperSize(PaperSize(m_paper->currentData().toInt()));
        // The blockers keep these writes from raising valueChanged, which would call
        // updateControls again from inside itself; both are released at the end of this block.
        const QSignalBlocker b1(m_width), b2(m_height);
        m_width->setValue(s.width());
        m_height->setValue(s.height());
    }
    // The summary is computed from pageSetup(), the same value the caller reads after OK, so it
    // follows every control including the disabled size boxes.
    const QSizeF printable = pageSetup().printableSize();
    m_summary->setText(QStringLiteral("可打印区域: %1 × %2 毫米")
                           .arg(printable.width(), 0, 'f', 1)
                           .arg(printable.height(), 0, 'f', 1));
}

} // namespace rpt
