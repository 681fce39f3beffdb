/*
 * Builds the quotation calculator tab and moves values between its boxes and calculatePrice. Every
 * box is created with an object name. calculate finds the boxes again by those names, reads the
 * parameter and product texts, and writes back only the result texts the calculation produced, so
 * the names used in building and in calculate must match. Currency and container choices fill the
 * rate and container volume boxes. showLine fills the tab from a quotation line and calculates at
 * once. The calculate button, the profit ladder's radio buttons and edits of the profit rate all
 * run the calculation.
 */
#include "pricecalctab.h"

#include "data/database.h"
#include "data/tfrdm.h"
#include "fixedtext.h"
#include "pricecalc.h"
#include "quotations.h"
#include "shell/errorreport.h"
#include "shell/formhelpers.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::documents {

namespace {

QLineEdit *numberBox(QWidget *parent, const char *name, const QString &text, bool readOnly = false)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    // Read-only boxes show results; editable ones get the number key filter, so only the parameter
    // and product boxes take typed numbers.
    if (readOnly) setBoxReadOnly(e, true);
    else installKeyFilter(e, KeySet::Number);
    return e;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // NoInsert keeps typed text out of the item list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setEditText(text);
    return c;
}

void row(QGridLayout *grid, int r, int c, const QString &label, QWidget *w)
{
    auto *l = new QLabel(label, grid->parentWidget());
    // The buddy lets the label's shortcut focus the widget; the label takes column c and the
    // widget column c + 1.
    l->setBuddy(w);
    grid->addWidget(l, r, c, Qt::AlignRight);
    grid->addWidget(w, r, c + 1);
}

// Result rows: caption, RMB box, foreign box (none for the carton count).
struct ResultRow {
    const char *caption, *rmb, *foreign;
    bool blue;
};
// Rows appear in this order. Only the carton count has no foreign box, and the two price rows are
// blue.
constexpr ResultRow kResults[] = {
    {"每个费用", "Esphyr", "esphyw", false},   {"成本价", "espcbjr", "espcbjw", false},
    {"订货报价", "espdjr", "espdjw", true},    {"每箱成本价", "epcscbjr", "epcscbjw", false},
    {"每柜成本价", "epccbjr", "epccbjw", false}, {"每柜订货价", "epcdjr", "epcdjw", true},
    {"每柜大约箱数", "epcss", nullptr, false},
};

} // namespace

PriceCalcTab::PriceCalcTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);

    // 参数设置
    auto *params = new QGroupBox(QStringLiteral("参数设置"), this);
    params->setObjectName(QStringLiteral("GroupBoxParameters"));
    auto *pg = new QGridLayout(params);
    // Starts with no items; setCurrencies fills the list later.
    m_currency = comboBox(params, "cbhbzl", {}, QStringLiteral("USD"));
    auto *rate = numberBox(params, "ehbhl", QStringLiteral("7.60"));
    auto *unit = new QLineEdit(QStringLiteral("立方英尺"), params);
    unit->setObjectName(QStringLiteral("etjunit"));
    const QStringList containers = containerTypeTexts();
    // Index 1 is selected before the currentTextChanged connection at the end, so 每柜材积 keeps its
    // own starting 2400 rather than that type's volume.
    m_container = comboBox(params, "Cbhjtype", containers, containers.value(1));
    m_container->setEditable(false);
    m_container->setCurrentIndex(1);
    auto *volume = numberBox(params, "epctj", QStringLiteral("2400"));
    auto *freight = numberBox(params, "epcyh", QStringLiteral("300"));
    auto *customs = numberBox(params, "epcbgh", QStringLiteral("300"));
    auto *insurance = numberBox(params, "epcbsh", QStringLiteral("250"));
    auto *other = numberBox(params, "epcqth", QStringLiteral("500"));
    // 每柜费用合计 is written only by calculate.
    auto *total = numberBox(params, "epchyhj", QStringLiteral("0"), true);
    QStringList percents;
    for (int i = 1; i <= 10; ++i) percents << QString::number(i);
    m_rate = comboBox(params, "cbsprate", percents, QStringLiteral("8"));
    // The rate combo takes the number filter too, since calculate reads its text as a number.
    installKeyFilter(m_rate, KeySet::Number);
    row(pg, 0, 0, QStringLiteral("货币种类"), m_currency);
    row(pg, 1, 0, QStringLiteral("货币汇率"), rate);
    row(pg, 2, 0, QStringLiteral("计量单位"), unit);
    row(pg, 3, 0, QStringLiteral("货柜类型"), m_container);
    row(pg, 4, 0, QStringLiteral("每柜材积"), volume);
    row(pg, 5, 0, QStringLiteral("每柜运费"), freight);
    row(pg, 6, 0, QStringLiteral("报关费用"), customs);
    row(pg, 7, 0, QStringLiteral("保险费用"), insurance);
    row(pg, 8, 0, QStringLiteral("其它费用"), other);
    row(pg, 9, 0, QStringLiteral("每柜费用合计"), total);
    row(pg, 10, 0, QStringLiteral("利润率 (%)"), m_rate);
    for (QLineEdit *e : {rate, volume, freight, customs, insurance, other}) installZeroWhenEmpty(e);
    // Up and Down move between the parameter boxes.
    installEnterOrder({rate, volume, freight, customs, insurance, other}, nullptr);
    top->addWidget(params);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    // 产品资料
    auto *product = new QGroupBox(QStringLiteral("产品资料"), this);
    product->setObjectName(QStringLiteral("GroupBoxProduct"));
    auto *prg = new QGridLayout(product);
    // The product boxes start empty; calculating while they are empty reports the zero message.
    row(prg, 0, 0, QStringLiteral("出厂价格"), numberBox(product, "edj_j", QString()));
    row(prg, 0, 2, QStringLiteral("每箱装量"), numberBox(product, "esl_s", QString()));
    row(prg, 0, 4, QStringLiteral("外箱材积"), numberBox(product, "esptj", QString()));
    right->addWidget(product);

    // 计算结果
    auto *results = new QGroupBox(QStringLiteral("计算结果"), this);
    results->setObjectName(QStringLiteral("GroupBoxResults"));
    auto *rg = new QGridLayout(results);
    rg->addWidget(new QLabel(QStringLiteral("人民币"), results), 0, 1, Qt::AlignCenter);
    rg->addWidget(new QLabel(QStringLiteral("外币"), results), 0, 2, Qt::AlignCenter);
    int r = 1;
    for (const ResultRow &res : kResults) {
        rg->addWidget(new QLabel(QString::fromUtf8(res.caption), results), r, 0, Qt::AlignRight);
        QLineEdit *rmb = numberBox(results, res.rmb, QString(), true);
        rg->addWidget(rmb, r, 1);
        QLineEdit *foreign = res.foreign ? numberBox(results, res.foreign, QString(), true) : nullptr;
        if (foreign) rg->addWidget(foreign, r, 2);
        // Only the Text role changes. These are the two 订货报价 rows, whose foreign boxes always
        // exist.
        if (res.blue)
            for (QLineEdit *e : {rmb, foreign}) {
                QPalette p = e->palette();
                p.setColor(QPalette::Text, Qt::blue);
                e->setPalette(p);
            }
        ++r;
    }
    right->addWidget(results);

    // The profit ladder.
    auto *ladder = new QGroupBox(QStringLiteral("利润率"), this);
    ladder->setObjectName(QStringLiteral("GroupBoxLadder"));
    auto *lg = new QGridLayout(ladder);
    lg->addWidget(new QLabel(QStringLiteral("人民币"), ladder), 1, 0);
    lg->addWidget(new QLabel(QStringLiteral("外币"), ladder), 2, 0);
    auto *group = new QButtonGroup(this);
    // Radio n sits in row 0, column n, above its RMB box Edit(16 + 2n) and its foreign box Edit(17
    // + 2n): 1 % gives Edit18 and Edit19, and 10 % gives Edit36 and Edit37.
    for (int n = 1; n <= 10; ++n) {
        auto *radio = new QRadioButton(QString::number(n) + QStringLiteral("%"), ladder);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(n));
        // The id is the percent, which idClicked passes on.
        group->addButton(radio, n);
        lg->addWidget(radio, 0, n);
        lg->addWidget(numberBox(ladder, qPrintable(QStringLiteral("Edit%1").arg(16 + 2 * n)), QString(), true), 1, n);
        lg->addWidget(numberBox(ladder, qPrintable(QStringLiteral("Edit%1").arg(17 + 2 * n)), QString(), true), 2, n);
    }
    v->addWidget(ladder);
    // Choosing a rung makes it the profit rate and recalculates. The ladder itself depends only on
    // the cost price; the rate changes the selling and container prices.
    connect(group, &QButtonGroup::idClicked, this, [this](int n) {
        m_rate->setEditText(QString::number(n));
        runReported([this] { calculate(); }, this);
    });

    auto *buttons = new QHBoxLayout;
    auto *calc = new QPushButton(QStringLiteral("计算报价"), this);
    calc->setObjectName(QStringLiteral("ButtonCalculate"));
    auto *take = new QPushButton(QStringLiteral("选取报价"), this);
    take->setObjectName(QStringLiteral("ButtonTakePrice"));
    buttons->addStretch(1);
    buttons->addWidget(calc);
    buttons->addWidget(take);
    v->addLayout(buttons);
    v->addStretch(1);

    connect(calc, &QPushButton::clicked, this, [this] { runReported([this] { calculate(); }, this); });
    connect(take, &QPushButton::clicked, this, &PriceCalcTab::takePriceClicked);
    connect(m_rate, &QComboBox::textActivated, this, [this] { runReported([this] { calculate(); }, this); });
    // textEdited fires only on typing, so the setEditText of a ladder click does not trigger a
    // second calculation.
    connect(m_rate->lineEdit(), &QLineEdit::textEdited, this, [this] { runReported([this] { calculate(); }, this); });
    // A currency chosen from the list or typed and left: its rate.
    connect(m_currency, &QComboBox::textActivated, this, [this] { runReported([this] { currencyChosen(); }, this); });
    // editingFinished also fires when focus leaves an unchanged box. The modified flag limits the
    // lookup to typed changes, and resetting it stops a repeat on the next leave. Text set by
    // code, as in showLine, leaves the flag unset.
    connect(m_currency->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_currency->lineEdit()->isModified()) runReported([this] { currencyChosen(); }, this);
        m_currency->lineEdit()->setModified(false);
    });
    // Any change, whether from the user or from code, fills the volume; an unknown text leaves it
    // as it is.
    connect(m_container, &QComboBox::currentTextChanged, this, [this] { containerChosen(); });
}

// These look boxes up by the object names set in the constructor. calculate and showLine use the
// result without a null check, so the names must match.
QLineEdit *PriceCalcTab::box(const QString &name) const { return findChild<QLineEdit *>(name); }
QComboBox *PriceCalcTab::combo(const QString &name) const { return findChild<QComboBox *>(name); }

void PriceCalcTab::setCurrencies(const QStringList &names)
{
    // The shown text is saved because clear() empties the edit text.
    const QString text = m_currency->currentText();
    m_currency->clear();
    m_currency->addItems(names);
    m_currency->setEditText(text);
}

void PriceCalcTab::showLine(const QString &currency, const QString &rate, const CalculatorLine &line)
{
    // Set by code, so no rate lookup follows; the rate comes from the caller.
    m_currency->setEditText(currency);
    box(QStringLiteral("ehbhl"))->setText(rate);
    // The product texts are the rounded ones that calculate then reads.
    const CalculatorProduct p = calculatorProduct(line);
    box(QStringLiteral("edj_j"))->setText(p.edj_j);
    box(QStringLiteral("esl_s"))->setText(p.esl_s);
    box(QStringLiteral("esptj"))->setText(p.esptj);
    // Called directly, so a conversion error from a box reaches showLine's caller.
    calculate();
    box(QStringLiteral("ehbhl"))->setFocus();
}

void PriceCalcTab::calculate()
{
    // When a posted check is installed and returns true, nothing is read or written.
    if (posted && posted()) return;
    PriceCalcInput in;
    const auto text = [this](const char *name) { return box(QLatin1String(name))->text(); };
    in.ehbhl = text("ehbhl");
    in.epctj = text("epctj");
    in.epcyh = text("epcyh");
    in.epcbgh = text("epcbgh");
    in.epcbsh = text("epcbsh");
    in.epcqth = text("epcqth");
    // The combo's current text, whether typed or chosen.
    in.cbsprate = m_rate->currentText();
    in.edj_j = text("edj_j");
    in.esl_s = text("esl_s");
    in.esptj = text("esptj");
    const PriceCalcResult r = calculatePrice(in);
    // A box the calculation did not reach keeps what it showed.
    const auto put = [this](const char *name, const QString &value) {
        if (!value.isNull()) box(QLatin1String(name))->setText(value);
    };
    put("epchyhj", r.epchyhj);
    put("epcss", r.epcss);
    // Index i of names pairs with index i of values, so both lists must keep the same order.
    const std::pair<const char *, const char *> names[] = {{"Esphyr", "esphyw"},   {"espcbjr", "espcbjw"},
                                                           {"espdjr", "espdjw"},   {"epcscbjr", "epcscbjw"},
                                                           {"epccbjr", "epccbjw"}, {"epcdjr", "epcdjw"}};
    const PriceBoxes *values[] = {&r.costShare, &r.costPrice, &r.sellingPrice,
                                  &r.cartonCost, &r.containerCost, &r.containerPrice};
    for (int i = 0; i < 6; ++i) {
        put(names[i].first, values[i]->rmb);
        put(names[i].second, values[i]->foreign);
    }
    for (int n = 1; n <= 10; ++n) {
        // Same names as built: n 1 writes Edit18 and Edit19.
        put(qPrintable(QStringLiteral("Edit%1").arg(16 + 2 * n)), r.ladder[size_t(n - 1)].rmb);
        put(qPrintable(QStringLiteral("Edit%1").arg(17 + 2 * n)), r.ladder[size_t(n - 1)].foreign);
    }
    // The message comes after whatever boxes were written.
    if (!r.ok()) showMessage(r.message);
}

// The foreign 订货报价 box.
QString PriceCalcTab::sellingPriceText() const { return box(QStringLiteral("espdjw"))->text(); }
QString PriceCalcTab::currencyText() const { return m_currency->currentText(); }
QString PriceCalcTab::rateText() const { return box(QStringLiteral("ehbhl"))->text(); }

void PriceCalcTab::currencyChosen()
{
    // If the text has no rate, the message shows and the rate box keeps its value; otherwise the
    // rate is written with 2 decimals.
    const auto rate = findCurrencyRate(*frdm->ADOCon, m_currency->currentText());
    if (!rate) {
        showMessage(kNoSuchCurrency);
        return;
    }
    box(QStringLiteral("ehbhl"))->setText(fixedText(*rate, 2));
}

void PriceCalcTab::containerChosen()
{
    // Only the four listed types change 每柜材积.
    if (const auto volume = containerVolumeText(m_container->currentText())) box(QStringLiteral("epctj"))->setText(*volume);
}

} // namespace sl::documents
