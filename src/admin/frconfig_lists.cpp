// The five list tabs of the system options on one component: packaging
// styles, product categories, countries, currencies and freight rates.
#include "frconfig.h"

#include "admin/frconfig_parts.h"
#include "admin/options.h"
#include "catalogue/ptype.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/starterrows.h"
#include "data/tfrdm.h"
#include "shell/formhelpers.h"
#include "shell/inputmethod.h"
#include "shell/keyfilters.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

using namespace configparts;

namespace {

// Set as the grid's tooltip. A single click shows the row in the boxes too, because both grid
// signals go to rowChosen.
const QString kGridHint = QStringLiteral("双击某行则可显示到上面文本框,以便修改.");

// A double-click on a date box opens the date picker; the picked date is
// written with the box's four-digit year.
class DateBoxPicker : public QObject {
public:
    using QObject::QObject;
    // Other events return false and reach the box as usual. A double-click on a read-only or
    // disabled box also passes through. Otherwise the double-click is always consumed, so the box
    // does not select a word, even when the picker is cancelled and the box is left as it was.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        // The static_cast holds only because this filter is installed on QLineEdit date boxes
        // alone, in the constructor below.
        auto *box = static_cast<QLineEdit *>(o);
        if (box->isReadOnly() || !box->isEnabled()) return false;
        // Box text that does not parse as a date gives a null value. The picker then starts from
        // an empty scratch box.
        const QVariant current = options::dateValue(box->text());
        // The picker writes the program's date format; the box keeps its own.
        QLineEdit plain;
        plain.setText(current.isNull() ? QString() : options::dateBoxText(current.toDate()));
        // The picked text is parsed back to a date and rewritten through dateBoxText, so the box
        // keeps its own masked format.
        if (pickDateForBox(&plain)) box->setText(options::dateBoxText(options::dateValue(plain.text()).toDate()));
        return true;
    }
};

} // namespace

// Builds one box per ListBoxDef in the given order, then the grid over the dataset, then the
// button row. It ends by wiring Enter navigation. m_setup is a copy, so the lambdas and strings in
// the setup live as long as the tab.
OptionListTab::OptionListTab(const ListTabSetup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);

    // The boxes, three label-and-box pairs to a row.
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(8);
    QList<QWidget *> order;
    // Two boxes (packaging) give two pairs on one row. Six boxes give three per row: box 4 goes to
    // grid row 4/3 = 1, label column (4%3)*2 = 2, box column 3.
    const int perRow = m_setup.boxes.size() > 3 ? 3 : m_setup.boxes.size();
    int i = 0;
    for (const ListBoxDef &def : m_setup.boxes) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(def.name));
        // A width of 0 or less sets no MaxLength on a text box.
        const int width = columnWidth(m_setup.table, QLatin1String(def.column));
        switch (def.kind) {
        // Chinese boxes fall through, so they get the input-method mark and the column's MaxLength
        // as well.
        case ListBoxKind::Chinese: markChineseBox(e); [[fallthrough]];
        case ListBoxKind::Text:
            if (width > 0) e->setMaxLength(width);
            break;
        case ListBoxKind::CategoryNumber:
            // The category number is capped at two characters whatever the column width is.
            e->setMaxLength(2);
            installKeyFilter(e, KeySet::Number);
            break;
        case ListBoxKind::Rate: installKeyFilter(e, KeySet::Number); break;
        case ListBoxKind::Date:
            e->setInputMask(options::dateBoxMask());
            e->setToolTip(QStringLiteral("双击选取日期"));
            // The picker is parented to the box, so it is deleted with the box.
            e->installEventFilter(new DateBoxPicker(e));
            break;
        }
        QLabel *label = rightLabel(QString::fromUtf8(def.label), this);
        label->setBuddy(e);
        g->addWidget(label, i / perRow, (i % perRow) * 2);
        g->addWidget(e, i / perRow, (i % perRow) * 2 + 1);
        // Boxes are looked up by column name, so each column may appear once per tab. A later def
        // with the same column would replace the earlier box in m_boxes.
        m_boxes.insert(QLatin1String(def.column), e);
        order << e;
        ++i;
    }
    // Only the box columns (odd grid columns) stretch; the labels keep their natural width.
    for (int c = 0; c < perRow; ++c) g->setColumnStretch(c * 2 + 1, 1);
    v->addLayout(g);

    m_grid = new DatasetGrid(m_setup.dataset, m_setup.table, m_setup.columns, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setToolTip(kGridHint);
    v->addWidget(m_grid, 1);
    connect(m_grid, &DatasetGrid::rowClicked, this, &OptionListTab::rowChosen);
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, &OptionListTab::rowChosen);

    m_add = button(QStringLiteral("ButtonAdd"), QStringLiteral("添加"), this);
    m_save = button(QStringLiteral("ButtonSave"), QStringLiteral("保存"), this);
    QPushButton *del = button(QStringLiteral("ButtonDelete"), QStringLiteral("删除"), this);
    QPushButton *prior = button(QStringLiteral("ButtonPrior"), QStringLiteral("上移"), this);
    QPushButton *next = button(QStringLiteral("ButtonNext"), QStringLiteral("下移"), this);
    QPushButton *back = button(QStringLiteral("ButtonBack"), QStringLiteral("退回"), this);
    m_starter = button(QStringLiteral("ButtonStarter"), QStringLiteral("添加常用项"), this);
    m_starter->setToolTip(QStringLiteral("表中还没有数据时,可填入常用的数据再修改."));
    m_starter->hide();
    v->addLayout(buttonRow({m_add, m_save, del, prior, next, m_starter, back}));
    connect(m_starter, &QPushButton::clicked, this, &OptionListTab::starterClick);
    connect(m_add, &QPushButton::clicked, this, &OptionListTab::addClick);
    connect(m_save, &QPushButton::clicked, this, &OptionListTab::saveClick);
    connect(del, &QPushButton::clicked, this, &OptionListTab::deleteClick);
    connect(prior, &QPushButton::clicked, this, &OptionListTab::priorClick);
    connect(next, &QPushButton::clicked, this, &OptionListTab::nextClick);
    // Signal-to-signal connection: "退回" just re-emits backRequested for the owning window to
    // handle.
    connect(back, &QPushButton::clicked, this, &OptionListTab::backRequested);

    // Enter goes from box to box and from the last to "保存" (unless the
    // tab's last box has no Enter action).
    if (m_setup.lastBoxEntersSave) {
        installEnterOrder(order, m_save);
    } else {
        // Freight and container tabs: Enter order stops at the last box, the 修改人 box. That box
        // gets arrow-key handling instead of an Enter action.
        QWidget *last = order.takeLast();
        installEnterOrder(order, last);
        installArrowKeys(last);
    }
}

QLineEdit *OptionListTab::box(const QString &column) const { return m_boxes.value(column); }
QString OptionListTab::boxText(const QString &column) const
{
    const QLineEdit *b = box(column);
    return b ? b->text() : QString();
}

void OptionListTab::tabShown()
{
    Dataset *ds = dataset();
    // An already open dataset is left as is, keeping its rows and current position.
    if (!ds->active()) {
        // The whole table, whatever a search elsewhere left in the text.
        ds->setSql(QStringLiteral("SELECT * from %1").arg(m_setup.table));
        ds->open();
    }
    showCurrentRow();
    focusFirst();
}

void OptionListTab::rowChosen(int row)
{
    Dataset *ds = dataset();
    if (!ds->active()) return;
    // An out-of-range row is ignored, but the boxes are still refilled from the current row.
    if (row >= 0 && row < ds->recordCount()) ds->moveTo(row);
    showCurrentRow();
}

void OptionListTab::showCurrentRow()
{
    Dataset *ds = dataset();
    Session &s = session();
    // Every navigation passes here and resets addflag to "F". Clicking a row or moving during "添加"
    // therefore drops the pending add.
    s.addflag = QStringLiteral("F");
    showStarterButton();
    // With an empty table, editintno is cleared. With addDefaults the boxes get the starter
    // values: rate "0", today and the operator.
    if (ds->isEmpty()) {
        s.editintno.clear();
        clearBoxes();
        return;
    }
    // editintno records which row the boxes show. saveClick uses it to find the row again after
    // refresh.
    s.editintno = ds->asString(QStringLiteral("intno"));
    fillBoxes();
}

void OptionListTab::fillBoxes()
{
    Dataset *ds = dataset();
    for (const ListBoxDef &def : m_setup.boxes) {
        QLineEdit *e = m_boxes.value(QLatin1String(def.column));
        const QString column = QLatin1String(def.column);
        switch (def.kind) {
        case ListBoxKind::Rate: e->setText(options::rateText(ds->asFloat(column))); break;
        case ListBoxKind::Date: {
            const QDateTime d = ds->asDateTime(column);
            // A null or invalid date shows as an empty box rather than a masked default.
            e->setText(d.isValid() ? options::dateBoxText(d.date()) : QString());
            break;
        }
        // Text, Chinese and CategoryNumber boxes all show the column as plain text.
        default: e->setText(ds->asString(column));
        }
    }
}

void OptionListTab::clearBoxes()
{
    for (const ListBoxDef &def : m_setup.boxes) {
        QLineEdit *e = m_boxes.value(QLatin1String(def.column));
        e->clear();
        // Only currency, freight and container tabs set addDefaults.
        if (!m_setup.addDefaults) continue;
        // A new rate starts at 0, changed today by whoever is logged in.
        if (def.kind == ListBoxKind::Rate) e->setText(QStringLiteral("0"));
        else if (def.kind == ListBoxKind::Date) e->setText(options::dateBoxText(QDate::currentDate()));
        else if (qstrcmp(def.column, "opname") == 0) e->setText(session().opname);
    }
}

void OptionListTab::focusFirst()
{
    // Focus goes to the first box in setup order, which is also the first in Enter order.
    if (!m_setup.boxes.isEmpty()) m_boxes.value(QLatin1String(m_setup.boxes.first().column))->setFocus();
}

void OptionListTab::addClick()
{
    // editintno is left unchanged here; only addflag marks the add.
    session().addflag = QStringLiteral("T");
    clearBoxes();
    focusFirst();
}

// Rate and date texts are converted here. Per the header, conversion errors are thrown, so a bad
// rate stops saveClick before any write.
QVariant OptionListTab::storedValue(const ListBoxDef &def) const
{
    const QString text = boxText(QLatin1String(def.column));
    switch (def.kind) {
    case ListBoxKind::Rate: return options::rateValue(text);
    case ListBoxKind::Date: return options::dateValue(text);
    default: return text;
    }
}

void OptionListTab::saveClick()
{
    Dataset *ds = dataset();
    Session &s = session();
    // adding is read before tabShown, because tabShown resets addflag to "F" through
    // showCurrentRow.
    const bool adding = s.addflag == QLatin1String("T");
    if (!ds->active()) tabShown();
    if (!adding && ds->isEmpty()) {
        showMessage(QStringLiteral("请先按添加!"));
        return;
    }
    // Rates and dates are converted before anything is written.
    catalogue::RowValues values;
    // Every box is converted first. Then checkBeforeSave runs, and only then the write, so a
    // refused or failing row writes nothing.
    for (const ListBoxDef &def : m_setup.boxes) values.append({QLatin1String(def.column), storedValue(def)});
    if (m_setup.checkBeforeSave && !m_setup.checkBeforeSave(*this, adding)) return;
    // On refusal, addflag and the boxes stay as they were, so the user can correct the row and
    // press "保存" again.
    if (!catalogue::writeShortListRow(ds, m_setup.table, adding, values, m_setup.goneMessage)) return;
    const QString saved = s.editintno;
    ds->refresh();
    // Country and currency tabs jump to the last row after a save and put focus on "添加" for the
    // next entry. The others relocate the row by its saved intno.
    if (m_setup.afterSave == AfterListSave::GoToLastRow) {
        ds->last();
        m_add->setFocus();
    } else {
        ds->locate(QStringLiteral("intno"), saved);
    }
    // The boxes are not refilled; they keep what was typed and saved.
    s.addflag = QStringLiteral("F");
    showStarterButton();
}

void OptionListTab::deleteClick()
{
    Dataset *ds = dataset();
    if (!ds->active()) return;
    if (!ds->isEmpty()) {
        // The category tab supplies its own delete, which takes the category's sub-categories
        // along. The other tabs delete the single row.
        if (m_setup.deleteRow) m_setup.deleteRow(ds);
        else ds->deleteRow();
    }
    Session &s = session();
    s.addflag = QStringLiteral("F");
    if (!ds->isEmpty()) {
        s.editintno = ds->asString(QStringLiteral("intno"));
        fillBoxes();
    } else {
        s.editintno.clear();
        // clearWhenEmptied is false for currency, freight and containers. There the boxes keep the
        // deleted row's text once the table is empty.
        if (m_setup.clearWhenEmptied) clearBoxes();
    }
    showStarterButton();
}

void OptionListTab::showStarterButton()
{
    Dataset *ds = dataset();
    // The starter button shows only on an open, empty table that starterTables lists.
    m_starter->setVisible(ds->active() && ds->isEmpty() && starterTables().contains(m_setup.table));
}

void OptionListTab::starterClick()
{
    Dataset *ds = dataset();
    // Starter rows are written through the connection, not through the dataset. The dataset is
    // therefore opened or refreshed afterwards to see them.
    const int added = addStarterRows(*frdm->ADOCon, m_setup.table);
    if (!ds->active()) tabShown();
    else ds->refresh();
    ds->first();
    showCurrentRow();
    // No message when nothing was added, e.g. when the table has no starter rows.
    if (added > 0) showMessage(QStringLiteral("已添加%1条常用数据,可按需要修改.").arg(added));
}

void OptionListTab::priorClick()
{
    Dataset *ds = dataset();
    if (!ds->active()) return;
    // On an empty table, showCurrentRow clears the boxes and editintno.
    ds->prior();
    showCurrentRow();
}

void OptionListTab::nextClick()
{
    Dataset *ds = dataset();
    if (!ds->active()) return;
    ds->next();
    showCurrentRow();
}

// ---------------------------------------------------------------- the five tabs

QList<OptionListTab *> Tfrconfig::buildListTabs()
{
    // Returned in this order: package, category, country, currency, freight. Each tab gets its own
    // dataset from frdm.
    QList<OptionListTab *> tabs;
    using K = ListBoxKind;

    // Packaging keeps every default: stays on the saved row, clears when emptied, Enter from the
    // last box presses "保存".
    ListTabSetup package;
    package.dataset = frdm->AQpackage;
    package.table = QStringLiteral("package");
    package.boxes = {{"Edit17", "name", "中文名", K::Chinese}, {"Edit19", "name1", "英文名", K::Text}};
    package.columns = {{"name", "中文名", 214}, {"name1", "英文名", 237}};
    package.goneMessage = QStringLiteral("该包装形式已被删除,不能保存修改！");
    tabs << new OptionListTab(package);

    ListTabSetup category;
    category.dataset = frdm->AQptype;
    category.table = QStringLiteral("ptype");
    // The category number comes first, so Enter order and first focus start on it.
    category.boxes = {{"Edit24", "id", "类别号", K::CategoryNumber},
                      {"Edit22", "name", "中文名", K::Chinese},
                      {"Edit23", "name1", "英文名", K::Text}};
    category.columns = {{"id", "类别号", 70}, {"name", "中文名", 214}, {"name1", "英文名", 237}};
    category.goneMessage = QStringLiteral("该类别已被删除,不能保存修改！");
    // The catalogue's rules for categories hold here too: the number names
    // the category's picture folder, numbers and names are not shared, and
    // a category goes with its sub-categories.
    category.checkBeforeSave = [](OptionListTab &tab, bool adding) {
        // The focus callback lets confirmCategoryRow put focus on the box of the offending column.
        // tab is captured by reference and is only used during this call.
        return catalogue::confirmCategoryRow(tab.boxText(QStringLiteral("id")), tab.boxText(QStringLiteral("name")),
                                             tab.boxText(QStringLiteral("name1")), adding,
                                             [&tab](const QString &column) { tab.box(column)->setFocus(); });
    };
    // Replaces the default single-row delete for categories.
    category.deleteRow = [](Dataset *ds) { catalogue::deleteCategoryWithSubtypes(ds); };
    tabs << new OptionListTab(category);

    ListTabSetup country;
    country.dataset = frdm->AQcountry;
    country.table = QStringLiteral("country");
    country.boxes = {{"Edit26", "bh", "国家编号", K::Text},   {"Edit27", "name", "国家名称", K::Chinese},
                     {"Edit28", "cybj", "常用标志", K::Chinese}, {"Edit29", "hgbh", "海关编号", K::Text},
                     {"Edit30", "nameen", "英文名称", K::Text}, {"Edit31", "zzbj", "区域组织", K::Chinese}};
    country.columns = {{"bh", "国家编号", 0},   {"name", "国家名称", 120}, {"cybj", "常用标志", 54},
                       {"hgbh", "海关编号", 64}, {"nameen", "英文名称", 138}, {"zzbj", "区域组织", 62}};
    // After a save the grid moves to the last row and "添加" gets focus.
    country.afterSave = AfterListSave::GoToLastRow;
    country.goneMessage = QStringLiteral("该国家地区已被删除,不能保存修改！");
    tabs << new OptionListTab(country);

    ListTabSetup currency;
    currency.dataset = frdm->AQhbzl;
    currency.table = QStringLiteral("hbzl");
    currency.boxes = {{"eallname", "allname", "货币名称", K::Chinese}, {"Ename", "name", "名称缩写", K::Text},
                      {"Ehbfh", "hbfh", "货币符号", K::Text},        {"Ehbhl", "hbhl", "货币汇率", K::Rate},
                      {"MaskEdit1", "xgdate", "修改日期", K::Date},   {"Eopname", "opname", "修改人", K::Chinese}};
    currency.columns = {{"allname", "货币名称", 145}, {"name", "名称缩写", 104}, {"hbfh", "货币符号", 79},
                        {"hbhl", "货币汇率", 55},     {"xgdate", "修改日期", 80}, {"opname", "修改人", 0}};
    currency.afterSave = AfterListSave::GoToLastRow;
    // Currency shares the freight and container behaviour: defaults on add, boxes kept when
    // emptied.
    currency.clearWhenEmptied = false;
    currency.addDefaults = true;
    currency.goneMessage = QStringLiteral("该货币已被删除,不能保存修改！");
    tabs << new OptionListTab(currency);

    ListTabSetup freight;
    freight.dataset = frdm->AQpcyh;
    freight.table = QStringLiteral("pcyh");
    freight.boxes = {{"Edestport", "destport", "目的地", K::Chinese}, {"Ehjtype", "hjtype", "货柜类型", K::Text},
                     {"Epcyh", "pcyh", "每车运费", K::Rate},          {"MaskEdit2", "xgdate", "修改日期", K::Date},
                     {"Eopname1", "opname", "修改人", K::Chinese}};
    freight.columns = {{"destport", "目的地", 251}, {"hjtype", "货柜类型", 0}, {"pcyh", "每车运费", 64},
                       {"xgdate", "修改日期", 71},  {"opname", "修改人", 64}};
    freight.clearWhenEmptied = false;
    freight.addDefaults = true;
    // Enter in 修改人 does not press "保存"; the user presses it instead.
    freight.lastBoxEntersSave = false;
    freight.goneMessage = QStringLiteral("该运费设置已被删除,不能保存修改！");
    tabs << new OptionListTab(freight);
    // Freight rates show with 2 decimals like the currency rates.
    frdm->AQpcyh->setDisplayFormat(QStringLiteral("pcyh"), QStringLiteral("0.00"));
    return tabs;
}

// The container types the load planner fills: inner measures, door and
// payload. Their freight comes from the freight rates of the same type.
OptionListTab *Tfrconfig::buildContainerTab()
{
    using K = ListBoxKind;
    ListTabSetup containers;
    // The container dataset is fetched from frdm by name rather than through a named member like
    // the other tabs.
    Dataset *types = frdm->dataset(QStringLiteral("AQhjgg"));
    containers.dataset = types;
    containers.table = QStringLiteral("hjgg");
    containers.boxes = {{"Ehjtype1", "hjtype", "货柜类型", K::Text}, {"Encd", "ncd", "内长(cm)", K::Rate},
                        {"Enkd", "nkd", "内宽(cm)", K::Rate},        {"Engd", "ngd", "内高(cm)", K::Rate},
                        {"Emkd", "mkd", "门宽(cm)", K::Rate},        {"Emgd", "mgd", "门高(cm)", K::Rate},
                        {"Ezdzz", "zdzz", "最大载重(kg)", K::Rate},  {"MaskEdit3", "xgdate", "修改日期", K::Date},
                        {"Eopname2", "opname", "修改人", K::Chinese}};
    containers.columns = {{"hjtype", "货柜类型", 80}, {"ncd", "内长(cm)", 70},  {"nkd", "内宽(cm)", 70},
                          {"ngd", "内高(cm)", 70},    {"mkd", "门宽(cm)", 70},  {"mgd", "门高(cm)", 70},
                          {"zdzz", "最大载重(kg)", 90}, {"xgdate", "修改日期", 80}, {"opname", "修改人", 64}};
    containers.clearWhenEmptied = false;
    containers.addDefaults = true;
    containers.lastBoxEntersSave = false;
    containers.goneMessage = QStringLiteral("该货柜规格已被删除,不能保存修改！");
    // The six measures display with one decimal in the grid. They are entered in Rate boxes, so
    // only digits and "." are typed and they are stored as numbers.
    for (const char *c : {"ncd", "nkd", "ngd", "mkd", "mgd", "zdzz"})
        types->setDisplayFormat(QLatin1String(c), QStringLiteral("0.0"));
    return new OptionListTab(containers);
}

} // namespace sl
