/*
 * Lets the user pick a customer, browse and search that customer's past quoted samples, delete
 * them, and, when opened for a quotation, copy one sample into the current quotation line. Both
 * grids show the shared datasets frdm->Aqcustomer and frdm->Aqcproduct, and each search rebuilds
 * that dataset's SQL and reopens it. The session's callmode decides what a double-click on a
 * history row does. Closing the window sets callmode to 0 and closes both datasets. Enter in a
 * search box presses the Find button beside it.
 */
#include "cproduct.h"

#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "pickertargets.h"
#include "shell/listwindowbase.h"
#include "shell/mainwindow.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl {

namespace {

// What a history line gives the quotation line it is picked into.
const char *const kCopied[] = {"spintno", "gsbh", "sphh", "spmc",  "spmc1", "units", "spbzxh", "spbzxh1",
                               "l",       "w",    "h",    "l1",    "w1",    "h1",    "sl_s",   "spds",
                               "spnh",    "spmz", "spzz", "sptj",  "dj_j",  "dj",    "splbh"};

// Customer chooser captions and the grid fields they stand for.
struct CustomerColumn {
    // caption must equal a customer chooser item, field is compared case-insensitively with the
    // grid's current column, and condition is the WHERE clause that takes :p1.
    const char *caption, *field, *condition;
};
// customerSearch matches these captions by exact text against the chooser, so they must stay
// identical to the items given in the constructor; a caption with no entry here adds no condition
// and lists every customer.
const CustomerColumn kCustomerColumns[] = {
    {"编号", "id", "WHERE (id like :p1)"},          {"客户名", "name", "WHERE (name like :p1)"},
    {"电话", "tel", "WHERE (tel like :p1)"},        {"传真", "fax", "WHERE (fax like :p1)"},
    {"手机", "movetel", "WHERE (movetel like :p1)"}, {"联系人", "persondeal", "WHERE (persondeal like :p1)"},
};

QLineEdit *searchBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(QStringLiteral("选项为空,输入内容模糊查找"));
    e->setFixedWidth(150);
    return e;
}

// The box is editable but never inserts typed text as an item; if initial is not among the items,
// findText gives -1 and the box starts with no item selected.
QComboBox *chooser(const QString &name, const QStringList &items, const QString &initial, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(c->findText(initial));
    c->setMinimumWidth(100);
    return c;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(64);
    return b;
}

} // namespace

// Built once on first call and shared by every caller; each entry is field, caption and width.
const QVector<GridColumn> &historyGridColumns()
{
    static const QVector<GridColumn> columns = {
        {"spdate", "报价日期", 72}, {"gsbh", "公司编号", 87},  {"sphh", "货号", 84},
        {"spmc", "品名", 132},      {"spbzxh", "包装方式", 70}, {"dj_j", "出厂价", 45},
        {"dj", "单价", 43},         {"hbzl", "货币种类", 57},  {"sprate", "汇率", 37},
        {"l", "长", 29},            {"w", "宽", 27},           {"h", "高", 30},
        {"sl_s", "数量/箱", 35},    {"spnh", "内盒个数", 29},  {"spmz", "毛重", 43},
        {"spzz", "净重", 49},       {"sptj", "材积", 48},      {"spmc1", "英文名称", 200},
        {"spbzxh1", "英文包装方式", 0}};
    return columns;
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the system close button,
// so the Back button is the way out.
TFrcproduct::TFrcproduct(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Frcproduct"));
    setWindowTitle(QStringLiteral("客户历史报价样品"));
    setFont(formFont());

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);

    auto *top = new QHBoxLayout;
    m_custChooser = chooser(QStringLiteral("CustomerChooser"),
                            {"编号", "客户名", "电话", "传真", "手机", "联系人"}, QStringLiteral("编号"), this);
    m_custSearch = searchBox(QStringLiteral("CustomerSearchBox"), this);
    m_custFind = button(QStringLiteral("CustomerFindButton"), QStringLiteral("查找"), this);
    top->addWidget(m_custChooser);
    top->addWidget(m_custSearch);
    top->addWidget(m_custFind);
    top->addStretch(1);
    v->addLayout(top);

    m_customers = new DatasetGrid(frdm->Aqcustomer, QStringLiteral("customer"),
                                  {{"id", "编号", 60},         {"name", "客户名", 160},    {"tel", "电话", 100},
                                   {"fax", "传真", 100},       {"movetel", "手机", 100},   {"persondeal", "联系人", 0},
                                   {"email", "email", 160},    {"addr", "地址", 160}},
                                  this);
    m_customers->setObjectName(QStringLiteral("CustomerGrid"));
    m_customers->setToolTip(QStringLiteral("单击某行客户,即显示相应商品表"));
    // The customer grid and the history grid share the height 2 to 3.
    v->addWidget(m_customers, 2);

    auto *middle = new QHBoxLayout;
    m_histChooser = chooser(QStringLiteral("HistoryChooser"), {"公司编号", "货号", "品名"}, QStringLiteral("货号"), this);
    m_histSearch = searchBox(QStringLiteral("HistorySearchBox"), this);
    auto *mode = new QGroupBox(QStringLiteral("查找方式"), this);
    mode->setObjectName(QStringLiteral("GroupSearchMode"));
    auto *modeRow = new QHBoxLayout(mode);
    modeRow->setContentsMargins(6, 0, 6, 2);
    m_quick = new QRadioButton(QStringLiteral("快速"), mode);
    m_quick->setObjectName(QStringLiteral("RadioQuick"));
    m_fuzzy = new QRadioButton(QStringLiteral("模糊"), mode);
    m_fuzzy->setObjectName(QStringLiteral("RadioFuzzy"));
    // Quick is the default: a history search matches from the start of the field rather than
    // anywhere in it.
    m_quick->setChecked(true);
    modeRow->addWidget(m_quick);
    modeRow->addWidget(m_fuzzy);
    m_histFind = button(QStringLiteral("HistoryFindButton"), QStringLiteral("查找"), this);
    auto *del = button(QStringLiteral("DeleteButton"), QStringLiteral("删除"), this);
    auto *back = button(QStringLiteral("BackButton"), QStringLiteral("返回"), this);
    middle->addWidget(m_histChooser);
    middle->addWidget(m_histSearch);
    middle->addWidget(mode);
    middle->addWidget(m_histFind);
    middle->addWidget(del);
    middle->addWidget(back);
    middle->addStretch(1);
    v->addLayout(middle);

    m_history = new DatasetGrid(frdm->Aqcproduct, QStringLiteral("cproduct"), historyGridColumns(), this);
    m_history->setObjectName(QStringLiteral("HistoryGrid"));
    m_history->setToolTip(QStringLiteral("双击所在价格列,选取到销售单的单价。"));
    v->addWidget(m_history, 3);

    auto *menu = new QMenu(m_history);
    QAction *all = menu->addAction(QStringLiteral("删除该客户的全部商品表"));
    all->setObjectName(QStringLiteral("ActionDeleteAll"));
    connect(all, &QAction::triggered, this, &TFrcproduct::deleteAllClick);
    m_history->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll-area grid the signal's point is in viewport coordinates, so it is mapped from
    // the viewport, not the grid, before the menu pops up; the menu is a child of the grid and is
    // deleted with it.
    connect(m_history, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(m_history->viewport()->mapToGlobal(p)); });

    connect(m_customers, &DatasetGrid::rowClicked, this, &TFrcproduct::customerClick);
    connect(m_history, &DatasetGrid::rowDoubleClicked, this, &TFrcproduct::historyDoubleClick);
    connect(m_custFind, &QPushButton::clicked, this, &TFrcproduct::customerSearch);
    connect(m_histFind, &QPushButton::clicked, this, &TFrcproduct::historySearch);
    connect(del, &QPushButton::clicked, this, &TFrcproduct::deleteClick);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    m_custSearch->installEventFilter(this);
    m_histSearch->installEventFilter(this);

    resize(802, 578);
}

// Reloads the history without any search condition, so a filter from an earlier history search is
// dropped when another customer is clicked.
void TFrcproduct::customerClick()
{
    Dataset *h = frdm->Aqcproduct;
    h->close();
    h->setSql(QStringLiteral("SELECT * from cproduct"));
    h->addSql(QStringLiteral("WHERE (intno=:intno) "));
    h->open();
}

void TFrcproduct::customerSearch()
{
    QString caption = m_custChooser->currentText();
    // An empty chooser falls back to the grid's current column: with the cursor in the tel column
    // the caption becomes the phone caption, and a column not in the table leaves the caption
    // empty and lists everyone.
    if (caption.trimmed().isEmpty()) {
        // No choice: the grid's selected column decides.
        caption.clear();
        const QString field = m_customers->currentField();
        for (const CustomerColumn &c : kCustomerColumns)
            if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) caption = QString::fromUtf8(c.caption);
    }
    Dataset *ds = frdm->Aqcustomer;
    ds->close();
    ds->setSql(QStringLiteral("SELECT * from customer"));
    for (const CustomerColumn &c : kCustomerColumns) {
        if (caption != QString::fromUtf8(c.caption)) continue;
        QString text = m_custSearch->text();
        bool add = !text.isEmpty();
        // Ids are six digits with leading zeros: "12" becomes "000012" and is written back into
        // the box, and the parameter becomes "%000012%"; an empty box pads to "000000", which adds
        // no condition.
        if (QLatin1String(c.field) == QLatin1String("id")) {
            // "12" looks for "000012".
            text = text.trimmed().rightJustified(6, QLatin1Char('0'));
            m_custSearch->setText(text);
            add = text != QLatin1String("000000");
        }
        // Outside the id column an empty search box adds no condition, so the query returns every
        // customer.
        if (add) {
            ds->addSql(QString::fromUtf8(c.condition));
            ds->setParam(QStringLiteral("p1"), QString(QLatin1Char('%') + text.trimmed() + QLatin1Char('%')));
        }
    }
    ds->open();
    m_customers->setFocus();
}

// Keeps the intno restriction in every case; a chooser text missing from the table adds no
// condition. With "AB" typed, quick mode binds "AB%" (prefix) and fuzzy mode binds "%AB%"
// (anywhere).
void TFrcproduct::historySearch()
{
    static const QHash<QString, QString> conditions = {{QStringLiteral("公司编号"), QStringLiteral(" and (gsbh like :p1)")},
                                                       {QStringLiteral("货号"), QStringLiteral(" and (sphh like :p1)")},
                                                       {QStringLiteral("品名"), QStringLiteral(" and (spmc like :p1)")}};
    Dataset *h = frdm->Aqcproduct;
    h->close();
    h->setSql(QStringLiteral("SELECT * from cproduct WHERE (intno=:intno)"));
    const QString text = m_histSearch->text();
    const QString condition = conditions.value(m_histChooser->currentText());
    if (!text.isEmpty() && !condition.isEmpty()) {
        h->addSql(condition);
        const QString t = text.trimmed();
        h->setParam(QStringLiteral("p1"), m_fuzzy->isChecked() ? QString(QLatin1Char('%') + t + QLatin1Char('%'))
                                                                : QString(t + QLatin1Char('%')));
    }
    h->open();
    m_history->setFocus();
}

// Deletes only the history row under the cursor, without asking; an inactive or empty history only
// shows a message.
void TFrcproduct::deleteClick()
{
    Dataset *h = frdm->Aqcproduct;
    if (!h->active() || h->isEmpty()) {
        showMessage(QStringLiteral("商品表为空表,不能删除记录。"));
        return;
    }
    h->deleteRow();
}

// Removes every history row whose intno equals the current customer's, through the separate AQcom
// query rather than the history dataset; nothing is deleted when no customer is listed.
void TFrcproduct::deleteAllClick()
{
    if (!askOkCancel(QStringLiteral("确实要删除该客户的全部商品表吗?"))) return;
    Dataset *c = frdm->Aqcustomer;
    if (c->active() && !c->isEmpty()) {
        Dataset *q = frdm->AQcom;
        q->close();
        q->setSql(QStringLiteral("delete from cproduct where intno=:p1"));
        q->setParam(QStringLiteral("p1"), c->asString(QStringLiteral("intno")));
        q->execSql();
    }
    if (c->active()) c->refresh();
}

void TFrcproduct::historyDoubleClick()
{
    const int mode = session().callmode;
    // Opened from the menu, a double-click does nothing and the window stays open.
    if (mode == callmode::Menu) return;
    if (mode == callmode::QuotationHistory) {
        Dataset *h = frdm->Aqcproduct;
        // An empty history returns before close(), so the window stays open for another choice.
        if (!h->active() || h->isEmpty()) return;
        QuotationLinePickTarget *t = pickTarget<QuotationLinePickTarget>(mode);
        Dataset *line = t ? t->currentQuotationLine() : nullptr;
        if (line) {
            try {
                // The line is put into edit mode only from Browse; a line already being edited or
                // inserted keeps its state and gets the values.
                if (line->state() == Dataset::State::Browse) line->edit();
                for (const char *f : kCopied) line->setValue(QLatin1String(f), h->value(QLatin1String(f)));
                // A picked sample always starts the quotation line with ss set to 1.
                line->setValue(QStringLiteral("ss"), 1.0);
                line->post();
            } catch (...) {
                if (line->state() != Dataset::State::Browse && line->state() != Dataset::State::Inactive)
                    line->cancel();
                throw;
            }
            t->quotationLineTaken();
        }
    }
    // Any mode other than Menu reaches this, which also resets callmode through closeEvent.
    close();
}

void TFrcproduct::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centring on the main window happens only on the first show; later shows keep where the user
    // moved it.
    if (m_shown) return;
    m_shown = true;
    centreOn(this, frmain);
}

void TFrcproduct::closeEvent(QCloseEvent *e)
{
    // Resetting callmode means the next opening starts in the mode set by whoever opens it, and
    // closing both datasets leaves no stale customer or history rows for the next use.
    session().callmode = 0;
    frdm->Aqcustomer->close();
    frdm->Aqcproduct->close();
    QWidget::closeEvent(e);
}

bool TFrcproduct::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Return and Enter in either search box run that box's search and are consumed; all other
        // keys and objects go on to the default handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == m_custSearch) {
                m_custFind->click();
                return true;
            }
            if (o == m_histSearch) {
                m_histFind->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace sl
