/*
 * Builds the shipment terms tab from the kBoxes table and moves a ShipmentTerms value in and out
 * of its boxes. The constructor makes one line edit or editable combo for each table entry, puts
 * it with its label in one of three group boxes, limits its length by the outlist column width and
 * installs the tab as its event filter. showTerms and terms() walk kTexts and kNumbers, which pair
 * a box's object name with a ShipmentTerms member; boxes are found again by object name, so the
 * names in kBoxes, kTexts, kNumbers and kEnterOrder must match. The currency combo fills 货币汇率 from
 * the currency table, and Enter moves focus along kEnterOrder.
 */
#include "outdetail_terms.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/schema.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace sl::documents {

namespace {

// ReadOnly boxes are line edits set read-only; Number boxes are right-aligned line edits with the
// number key filter and a zero written when left empty; Combo boxes are editable combos whose
// typed text is never added to the list.
enum class BoxKind { Text, ReadOnly, Number, Combo };

// A box of the tab: object name, label, the header column that limits its
// length ("" for none), its kind and the group it sits in.
struct TermsBox {
    // An empty column string means no length limit: the constructor tests its first character
    // before asking for a column width.
    const char *name, *label, *column;
    BoxKind kind;
    // Index into kGroups and the constructor's three grids, so it must be 0, 1 or 2.
    int group;
};
// Within a group the rows follow this order, because the constructor numbers each group's rows as
// it walks the table.
constexpr TermsBox kBoxes[] = {
    {"Eintno", "出货单号", "intno", BoxKind::ReadOnly, 0},
    {"Ebilldate", "出货日期", "", BoxKind::ReadOnly, 0},
    {"Ecustintno", "客户号", "custintno", BoxKind::Text, 0},
    {"Ecustname", "客户名", "custname", BoxKind::Text, 0},
    {"Epersondeal", "联系人", "persondeal", BoxKind::Text, 0},
    {"Cbhbzl", "货币种类", "hbzl", BoxKind::Combo, 0},
    {"Ehbhl", "货币汇率", "", BoxKind::Number, 0},
    {"Eemployee", "负责人", "employee", BoxKind::Text, 0},
    {"Eremark", "备注", "remark", BoxKind::Text, 0},
    {"Cbtrademeans", "报价方式", "trademeans", BoxKind::Combo, 1},
    {"Eyjl", "佣金率", "", BoxKind::Number, 1},
    {"Ehph", "发票号码", "hph", BoxKind::Text, 1},
    {"Ezsh", "合约编号", "zsh", BoxKind::Text, 1},
    {"Cbhjtype", "货柜类型", "hjtype", BoxKind::Combo, 1},
    {"Ehjh", "货柜号码", "hjh", BoxKind::Text, 1},
    {"Ecph", "车牌号码", "cph", BoxKind::Text, 1},
    {"Ehth", "封条编号", "hth", BoxKind::Text, 1},
    {"Eyhh", "铅封号码", "yhh", BoxKind::Text, 1},
    {"Edestport", "目的地", "destport", BoxKind::Text, 1},
    {"Ebgport", "报关行", "bgport", BoxKind::Text, 1},
    {"Etcport", "拖车行", "tcport", BoxKind::Text, 1},
    {"Ebgh", "报关费用", "", BoxKind::Number, 2},
    {"Etch", "拖车费用", "", BoxKind::Number, 2},
    {"Ehyh", "海运费用", "", BoxKind::Number, 2},
    {"Epaymeans", "海运付款方式", "paymeans", BoxKind::Text, 2},
    {"Ezjh", "装柜费用", "", BoxKind::Number, 2},
    {"Eorch", "ORC费用", "", BoxKind::Number, 2},
    {"Efetchh", "提单费用", "", BoxKind::Number, 2},
    {"Ecofoh", "CO或FO费用", "", BoxKind::Number, 2},
    {"Ebsh", "保险费用", "", BoxKind::Number, 2},
};
// The constructor builds exactly these three group boxes and names them GroupBoxTerms1 to
// GroupBoxTerms3.
const char *const kGroups[] = {"出货单", "运输", "费用"};

// Enter moves through the boxes in this order and from 保险费用 to "确定".
// 封条编号 and 铅封号码 go on to 目的地; 负责人 to 备注 and on to "确定".
const char *const kEnterOrder[] = {"Eintno", "Ebilldate", "Ecustintno", "Ecustname", "Epersondeal", "Cbhbzl",
                                   "Ehbhl", "Cbtrademeans", "Eyjl", "Ehph", "Ezsh", "Cbhjtype", "Ehjh", "Ecph",
                                   "Edestport", "Ebgport", "Etcport", "Ebgh", "Etch", "Ehyh", "Epaymeans", "Ezjh",
                                   "Eorch", "Efetchh", "Ecofoh", "Ebsh"};

// The numeric terms by box name and member.
struct NumberTerm {
    const char *name;
    // A pointer to a ShipmentTerms member, used as t.*member, so one loop can read or write every
    // numeric term.
    double ShipmentTerms::*member;
};
// 货币汇率 (Ehbhl) is not in this table; rate() reads it on its own.
constexpr NumberTerm kNumbers[] = {{"Eyjl", &ShipmentTerms::yjl},     {"Ebgh", &ShipmentTerms::bgh},
                                   {"Etch", &ShipmentTerms::tch},     {"Ehyh", &ShipmentTerms::hyh},
                                   {"Ezjh", &ShipmentTerms::zjh},     {"Eorch", &ShipmentTerms::orch},
                                   {"Efetchh", &ShipmentTerms::fetchh}, {"Ecofoh", &ShipmentTerms::cofoh},
                                   {"Ebsh", &ShipmentTerms::bsh}};
struct TextTerm {
    const char *name;
    QString ShipmentTerms::*member;
};
// Two of these names are combos; showTerms and terms() try the combo lookup first and fall back to
// a line edit only when no combo has that name.
constexpr TextTerm kTexts[] = {{"Cbtrademeans", &ShipmentTerms::trademeans}, {"Ehph", &ShipmentTerms::hph},
                               {"Ezsh", &ShipmentTerms::zsh},               {"Cbhjtype", &ShipmentTerms::hjtype},
                               {"Ehjh", &ShipmentTerms::hjh},               {"Ecph", &ShipmentTerms::cph},
                               {"Ehth", &ShipmentTerms::hth},               {"Eyhh", &ShipmentTerms::yhh},
                               {"Edestport", &ShipmentTerms::destport},     {"Ebgport", &ShipmentTerms::bgport},
                               {"Etcport", &ShipmentTerms::tcport},         {"Epaymeans", &ShipmentTerms::paymeans}};

// Blank or space-only text counts as 0, so an emptied fee box never reaches textToFloat.
double numberOf(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? 0 : textToFloat(t);
}

} // namespace

// The group boxes are built before the boxes so that each box can find its grid through
// TermsBox::group.
ShipmentTermsTab::ShipmentTermsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    auto *groups = new QHBoxLayout;
    v->addLayout(groups);
    QGridLayout *grids[3];
    int rows[3] = {0, 0, 0};
    // The transport group gets stretch 5 and the other two get 4.
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(kGroups[g]), this);
        box->setObjectName(QStringLiteral("GroupBoxTerms%1").arg(g + 1));
        grids[g] = new QGridLayout(box);
        grids[g]->setColumnStretch(1, 1);
        grids[g]->setVerticalSpacing(6);
        groups->addWidget(box, g == 1 ? 5 : 4);
    }
    for (const TermsBox &b : kBoxes) {
        // A box's parent is the group box that owns its grid, so findChild on the tab still
        // reaches it.
        QWidget *parent = grids[b.group]->parentWidget();
        QWidget *w = nullptr;
        // The widget placed in the grid; it differs from the box only for the date box, which sits
        // in a holder together with its button.
        QWidget *place = nullptr;
        if (b.kind == BoxKind::Combo) {
            auto *c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            w = place = c;
        } else {
            auto *e = new QLineEdit(parent);
            if (b.kind == BoxKind::ReadOnly) setBoxReadOnly(e, true);
            if (b.kind == BoxKind::Number) {
                e->setAlignment(Qt::AlignRight);
                installKeyFilter(e, KeySet::Number);
                installZeroWhenEmpty(e);
            }
            w = place = e;
        }
        w->setObjectName(QLatin1String(b.name));
        // Widths come from the outlist column. A width of 0 or less, or no column, leaves the box
        // unlimited; for a combo the limit goes on its line edit.
        if (const int width = *b.column ? columnWidth(QStringLiteral("outlist"), QLatin1String(b.column)) : 0; width > 0) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) e->setMaxLength(width);
            else if (auto *c = qobject_cast<QComboBox *>(w)) c->lineEdit()->setMaxLength(width);
        }
        // 出货日期 is read-only, so a date can only come in through dateRequested, from a double-click
        // or the button.
        if (QLatin1String(b.name) == QLatin1String("Ebilldate")) {
            // The date box with its "…" button: both open the date picker.
            auto *holder = new QWidget(parent);
            auto *h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            // Moved into the holder so the holder's layout places it next to its button.
            w->setParent(holder);
            h->addWidget(w, 1);
            auto *dots = new QPushButton(QStringLiteral("..."), holder);
            dots->setObjectName(QStringLiteral("ButtonTermsDate"));
            dots->setFixedWidth(24);
            // NoFocus keeps the button out of Tab and Enter navigation, which goes from box to
            // box.
            dots->setFocusPolicy(Qt::NoFocus);
            h->addWidget(dots);
            connect(dots, &QPushButton::clicked, this, &ShipmentTermsTab::dateRequested);
            w->setToolTip(QStringLiteral("双击可选取日期"));
            place = holder;
        }
        auto *label = new QLabel(QString::fromUtf8(b.label), parent);
        label->setBuddy(w);
        // Per-group row counter: the first group-0 entry gets row 0 of group 0, the next gets row
        // 1, and so on.
        const int r = rows[b.group]++;
        grids[b.group]->addWidget(label, r, 0, Qt::AlignRight);
        grids[b.group]->addWidget(place, r, 1);
        // The filter goes on the box itself rather than the date holder, so eventFilter sees the
        // box's object name and can compare it against Ebilldate.
        w->installEventFilter(this);
    }
    // An empty stretching row below the last box keeps each group's boxes at the top.
    for (QGridLayout *g : grids) g->setRowStretch(g->rowCount(), 1);

    // Found by the names just given; combo() returns nullptr if the names in kBoxes change.
    m_currency = combo(QStringLiteral("Cbhbzl"));
    m_trademeans = combo(QStringLiteral("Cbtrademeans"));
    // Trade terms are a fixed list, while currencies and container types come from setCurrencies
    // and setContainerTypes.
    m_trademeans->addItems({QStringLiteral("F.O.B"), QStringLiteral("C.I.F"), QStringLiteral("C&F")});
    m_container = combo(QStringLiteral("Cbhjtype"));
    // Choosing a currency from the list looks up its rate; runReported reports a failure of the
    // lookup against this tab.
    connect(m_currency, &QComboBox::textActivated, this, [this] { runReported([this] { currencyChosen(); }, this); });
    // A name typed into the box and left looks its rate up as well.
    connect(m_currency->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // isModified is true only after the user has typed, so filling the box in code does not
        // trigger a lookup. Clearing it afterwards stops a second lookup when the box is left
        // again without further typing.
        if (m_currency->lineEdit()->isModified()) runReported([this] { currencyChosen(); }, this);
        m_currency->lineEdit()->setModified(false);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("ButtonTermsOk"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonTermsCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(m_ok, &QPushButton::clicked, this, &ShipmentTermsTab::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ShipmentTermsTab::cancelClicked);

    // A status line under the buttons with a fixed hint.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar2"));
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("出口单证及有关条款可按具体要求加上"), status), 1);
    v->addWidget(status);
}

// findChild searches all descendants, which reaches boxes inside group boxes and the date holder.
// The result is nullptr for a combo's name or an unknown name.
QLineEdit *ShipmentTermsTab::box(const QString &name) const { return findChild<QLineEdit *>(name); }
QComboBox *ShipmentTermsTab::combo(const QString &name) const { return findChild<QComboBox *>(name); }

// clear() would also wipe the edit text, so the text is saved first and put back. Refilling the
// list therefore keeps the shipment's currency even when it is not among the new names.
void ShipmentTermsTab::setCurrencies(const QStringList &names)
{
    const QString text = m_currency->currentText();
    m_currency->clear();
    m_currency->addItems(names);
    m_currency->setEditText(text);
}

// The same keep-and-restore as setCurrencies, so the shipment's container type survives a refill.
void ShipmentTermsTab::setContainerTypes(const QStringList &types)
{
    const QString text = m_container->currentText();
    m_container->clear();
    m_container->addItems(types);
    m_container->setEditText(text);
}

void ShipmentTermsTab::showTerms(const ShipmentTerms &t)
{
    for (const TextTerm &x : kTexts) {
        // setEditText shows values that are not in the drop-down list, for example a trade term
        // other than the three fixed ones.
        if (QComboBox *c = combo(QLatin1String(x.name))) c->setEditText(t.*x.member);
        else box(QLatin1String(x.name))->setText(t.*x.member);
    }
    for (const NumberTerm &x : kNumbers) box(QLatin1String(x.name))->setText(fixedText(t.*x.member, 2));
}

ShipmentTerms ShipmentTermsTab::terms() const
{
    ShipmentTerms t;
    for (const TextTerm &x : kTexts) {
        // For an editable combo, currentText is whatever was typed, not only a list item.
        if (QComboBox *c = combo(QLatin1String(x.name))) t.*x.member = c->currentText();
        else t.*x.member = box(QLatin1String(x.name))->text();
    }
    for (const NumberTerm &x : kNumbers) t.*x.member = numberOf(box(QLatin1String(x.name))->text());
    return t;
}

double ShipmentTermsTab::rate() const { return numberOf(box(QStringLiteral("Ehbhl"))->text()); }

// When findCurrencyRate finds no rate, kNoSuchCurrency is shown and the old rate stays in 货币汇率. A
// found rate is written with two decimals, so 7.2 shows as 7.20.
void ShipmentTermsTab::currencyChosen()
{
    const auto rate = findCurrencyRate(*frdm->ADOCon, m_currency->currentText());
    if (!rate) {
        showMessage(kNoSuchCurrency);
        return;
    }
    box(QStringLiteral("Ehbhl"))->setText(fixedText(*rate, 2));
}

bool ShipmentTermsTab::eventFilter(QObject *o, QEvent *e)
{
    // The double-click is consumed, so the read-only box does not also select its word.
    if (e->type() == QEvent::MouseButtonDblClick && o == box(QStringLiteral("Ebilldate"))) {
        emit dateRequested();
        return true;
    }
    // Everything except key presses, and every key except Return and Enter, goes on to the box
    // unchanged.
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const QString name = o->objectName();
    QString next;
    // Names that are not handled here move to the next entry of kEnterOrder. For example, Ecph
    // goes to Edestport, which skips 封条编号 and 铅封号码; those two are reached only by mouse or Tab. A
    // name that is not in the table leaves next empty.
    if (name == QLatin1String("Ehth") || name == QLatin1String("Eyhh")) next = QStringLiteral("Edestport");
    else if (name == QLatin1String("Eemployee")) next = QStringLiteral("Eremark");
    else if (name == QLatin1String("Eremark") || name == QLatin1String("Ebsh")) next.clear();
    else
        for (size_t i = 0; i + 1 < std::size(kEnterOrder); ++i)
            if (name == QLatin1String(kEnterOrder[i])) next = QLatin1String(kEnterOrder[i + 1]);
    // Focus goes to 确定 when next is empty, and to nowhere if next names no child.
    if (next.isEmpty()) m_ok->setFocus(Qt::TabFocusReason);
    else if (auto *w = findChild<QWidget *>(next)) w->setFocus(Qt::TabFocusReason);
    // Enter is always consumed here, so the box itself never receives it.
    return true;
}

} // namespace sl::documents
