/*
 * Edits the label settings on the options window's tab: the GS1 company prefix, the SSCC extension
 * digit and the label size. load() fills the three boxes from the settings row through
 * readLabelSettings, and save() sends them to saveLabelSettings. The validators only limit what
 * can be typed, so saveLabelSettings does the real checking and its refusal decides which box gets
 * the focus. The size box shows each size's caption and keeps the size's name as item data, and
 * that name is what gets loaded and saved.
 */
#include "labelsettingstab.h"

#include "data/tfrdm.h"
#include "labelstore.h"
#include "shell/messageservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace sl::labels {

LabelSettingsTab::LabelSettingsTab(QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("EditGs1Prefix"));
    m_prefix->setMaxLength(10);
    // The validator lets a partial prefix through while typing, anywhere from 0 to 10 digits. The
    // 7-digit minimum is enforced only when saving.
    m_prefix->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), m_prefix));
    m_prefix->setToolTip(QStringLiteral("向编码中心申请的厂商识别代码,7到10位数字;不填则箱唛上印货号和箱号的条码"));
    m_extension = new QLineEdit(this);
    m_extension->setObjectName(QStringLiteral("EditGs1Extension"));
    m_extension->setMaxLength(1);
    // The validator allows an empty box, which saveLabelSettings then refuses with kBadExtension.
    m_extension->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d?")), m_extension));
    m_extension->setFixedWidth(40);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("CBLabelSize"));
    for (const LabelSize &s : labelSizes()) m_size->addItem(s.caption, s.name);
    form->addRow(QStringLiteral("GS1厂商识别代码:"), m_prefix);
    form->addRow(QStringLiteral("SSCC扩展位:"), m_extension);
    form->addRow(QStringLiteral("箱唛尺寸:"), m_size);
    v->addLayout(form);
    auto *note = new QLabel(QStringLiteral("每箱一张箱唛,条码为GS1-128格式的系列货运包装箱代码(SSCC):扩展位 + 厂商识别代码 + "
                                           "系列号 + 校验码,共18位。系列号由系统按顺序分配,重印时号码不变,冲数或作废出货单也不收回。"),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    v->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ButtonLabelsOk"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    v->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
}

void LabelSettingsTab::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The boxes are refilled from the database each time the tab is shown, so unsaved edits are
    // lost when the tab is hidden and shown again.
    load();
}

void LabelSettingsTab::load()
{
    // With no data module or a closed connection, the boxes keep whatever they already hold.
    if (!frdm || !frdm->ADOCon->isOpen()) return;
    const LabelSettings s = readLabelSettings(*frdm->ADOCon);
    m_prefix->setText(s.prefix);
    m_extension->setText(s.extension);
    // If the stored size is not in the list, findData returns -1 and qMax turns that into 0, so
    // the first size is selected.
    m_size->setCurrentIndex(qMax(0, m_size->findData(s.size)));
}

bool LabelSettingsTab::save()
{
    LabelSettings s;
    s.prefix = m_prefix->text().trimmed();
    s.extension = m_extension->text().trimmed();
    s.size = m_size->currentData().toString();
    if (const auto refusal = saveLabelSettings(*frdm->ADOCon, s)) {
        showWarning(*refusal);
        (*refusal == kBadExtension ? m_extension : m_prefix)->setFocus();
        return false;
    }
    showMessage(QStringLiteral("箱唛设置已保存！"));
    return true;
}

} // namespace sl::labels
