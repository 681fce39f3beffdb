/*
 * A sales-analysis window: a bar of filters above a set of tabs, each tab holding a chart, its
 * figure table and a list of documents. Any filter change calls refresh, which copies the filter
 * and computes Figures on a worker thread with its own Database. When that thread finishes, the
 * result becomes m_figures and m_shownFilter, and showFigures redraws every tab. Clicking a bar or
 * a table row calls drill, which lists the documents behind that row through the shared
 * connection, and double-clicking a document opens its window. Tabs, pages and m_charts share one
 * order; purchases and margin tabs exist only when factory figures may be shown.
 */
#include "analysiswindow.h"

#include "catalogue/picturestore.h"
#include "data/appconfig.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "documents/fbjdetail.h"
#include "documents/foutdetail.h"
#include "documents/fplandetail.h"
#include "documents/plandetail.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QValueAxis>
#include <QVBoxLayout>

namespace sl::analysis {

namespace {

// periodChosen casts the combo index straight to Period, so the order of these entries must match
// the enum values.
const QStringList kPeriods{QStringLiteral("本月"), QStringLiteral("本年"), QStringLiteral("最近12个月"),
                           QStringLiteral("自定义")};
const QString kAll = QStringLiteral("(全部)");
// drill fills the document cells in this same order: number, date, delivery date, customer,
// currency, amount.
const QStringList kDocumentHeadings{QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("交货日期"),
                                    QStringLiteral("客户名"), QStringLiteral("币种"), QStringLiteral("金额")};

QString kindCaption(DocumentKind k)
{
    switch (k) {
    case DocumentKind::Quotation: return QStringLiteral("报价单");
    case DocumentKind::Order: return QStringLiteral("订货单");
    case DocumentKind::Shipment: return QStringLiteral("出货单");
    }
    return {};
}

QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'f', 2);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// A combo box of (text, value) with "(全部)" first.
void fillChoices(QComboBox *box, const QString &sql)
{
    // Each item's data is the trimmed first column, and the "all" item carries an empty string,
    // which filter() passes on unchanged. Rows with a blank first column are skipped, and with a
    // second column the text reads "value name".
    box->clear();
    box->addItem(kAll, QString());
    for (const auto &row : frdm->ADOCon->query(sql).rows) {
        const QString value = row.value(0).toString().trimmed();
        if (value.isEmpty()) continue;
        const QString text = row.size() > 1 ? value + QStringLiteral(" ") + row.value(1).toString().trimmed() : value;
        box->addItem(text, value);
    }
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    // Without animation, a chart is drawn in its final state at once, which export and redraw rely
    // on.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars over text categories with a value axis.
void addAxes(QChart *chart, QAbstractSeries *series, const QStringList &categories, bool horizontal = false)
{
    // For horizontal bars the categories go on the left and the values at the bottom. Nice numbers
    // are applied after the series is attached, so the axis range comes from the data.
    auto *cats = new QBarCategoryAxis;
    cats->append(categories);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(cats, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(cats);
    series->attachAxis(values);
    values->applyNiceNumbers();
}

} // namespace

// The FigureTable and DocumentRow list kept here let table and document row indices be mapped back
// to drills and documents after a click.
struct SalesAnalysisWindow::Page {
    Chart chart;
    QWidget *widget = nullptr;
    QChartView *view = nullptr;
    QTableWidget *table = nullptr;
    QTableWidget *documents = nullptr;
    FigureTable figures;
    QVector<DocumentRow> rows;
};

SalesAnalysisWindow::SalesAnalysisWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frsalesanalysis"));
    setWindowTitle(QStringLiteral("销售分析"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1280, 720);
    // Decided once, when the window is built; it fixes the set of tabs for the window's life.
    m_factoryFigures = mayShowFactoryFigures(session().opno, factoryPriceHidden(*frdm->ADOCon));
    m_charts = {Chart::Shipped, Chart::Customers, Chart::Samples, Chart::Conversion, Chart::OpenOrders};
    if (m_factoryFigures) m_charts << Chart::Purchases << Chart::Margin;

    auto *layout = new QVBoxLayout(this);
    // buildFilters adds its rows through layout(), so the QVBoxLayout must exist first. The order
    // of these calls puts the filters on top, then the tabs, then the status line.
    buildFilters();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_tabs, 1);
    for (Chart c : m_charts) buildTab(c);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_status);
    refresh();
}

SalesAnalysisWindow::~SalesAnalysisWindow()
{
    // The finished handler is disconnected so it cannot run on a half-destroyed window. The thread
    // is waited for, because destroying a running QThread aborts the program.
    if (m_worker) {
        m_worker->disconnect(this);
        m_worker->wait();
        delete m_worker;
    }
}

void SalesAnalysisWindow::buildFilters()
{
    auto *bar = new QHBoxLayout;
    // The cast relies on the constructor having set a QVBoxLayout on the window.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    const auto label = [&](const QString &text, QWidget *box) {
        auto *l = new QLabel(text, this);
        l->setBuddy(box);
        bar->addWidget(l);
        bar->addWidget(box);
    };
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("CBperiod"));
    m_period->addItems(kPeriods);
    label(QStringLiteral("期间"), m_period);
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("DTfrom"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("DTto"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    label(QStringLiteral("从"), m_from);
    label(QStringLiteral("到"), m_to);
    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("CBcustomer"));
    fillChoices(m_customer, QStringLiteral("select intno, name from customer order by intno"));
    label(QStringLiteral("客户"), m_customer);
    m_employee = new QComboBox(this);
    m_employee->setObjectName(QStringLiteral("CBemployee"));
    fillChoices(m_employee, QStringLiteral("select name from employee order by intno"));
    label(QStringLiteral("负责人"), m_employee);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("CBcategory"));
    fillChoices(m_category, QStringLiteral("select id, name from ptype order by id"));
    label(QStringLiteral("类别"), m_category);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CBcurrency"));
    fillChoices(m_currency, QStringLiteral("select name from hbzl order by intno"));
    label(QStringLiteral("币种"), m_currency);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("SEdays"));
    m_days->setRange(0, 3650);
    m_days->setValue(90);
    m_days->setSuffix(QStringLiteral(" 天"));
    m_days->setToolTip(QStringLiteral("报价后多少天内下单算作转化"));
    label(QStringLiteral("转化期"), m_days);
    for (QComboBox *b : {m_customer, m_employee, m_category, m_currency}) b->setMaximumWidth(150);
    bar->addStretch(1);
    // The buttons on a row of their own, so that the window fits a
    // 1366-pixel screen.
    bar = new QHBoxLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    bar->addStretch(1);
    struct Button {
        const char *name, *caption;
        void (SalesAnalysisWindow::*slot)();
    };
    // Caption, object name and member slot for each button, connected in one loop.
    const Button buttons[] = {{"BtnRefresh", "刷新", &SalesAnalysisWindow::refresh},
                              {"BtnChart", "导出图表", &SalesAnalysisWindow::chartExportClicked},
                              {"BtnTable", "导出表格", &SalesAnalysisWindow::tableExportClicked},
                              {"BtnSummary", "打印汇总", &SalesAnalysisWindow::summaryClicked}};
    for (const Button &b : buttons) {
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        connect(btn, &QPushButton::clicked, this, b.slot);
        bar->addWidget(btn);
    }
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);

    // The default period is set before the change signal is connected, so no extra read starts
    // here; the constructor's own refresh does the first one.
    m_period->setCurrentIndex(int(Period::Last12Months));
    periodChosen();
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { periodChosen(); refresh(); });
    // Dates trigger a read only under the custom period. periodChosen blocks their signals while
    // it writes preset dates, so a preset change gives just one refresh.
    for (QDateEdit *d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (m_period->currentIndex() == int(Period::Custom)) refresh();
        });
    for (QComboBox *b : {m_customer, m_employee, m_category, m_currency})
        connect(b, &QComboBox::currentIndexChanged, this, &SalesAnalysisWindow::refresh);
    // The spin box rereads on editingFinished, not on every step.
    connect(m_days, &QSpinBox::editingFinished, this, &SalesAnalysisWindow::refresh);
}

void SalesAnalysisWindow::periodChosen()
{
    const bool custom = m_period->currentIndex() == int(Period::Custom);
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
    if (custom) return;
    // Preset periods are computed from today's date each time one is chosen.
    const auto [from, to] = periodDates(Period(m_period->currentIndex()), QDate::currentDate());
    const QSignalBlocker b1(m_from), b2(m_to);
    m_from->setDate(from);
    m_to->setDate(to);
}

void SalesAnalysisWindow::buildTab(Chart chart)
{
    auto p = std::make_unique<Page>();
    p->chart = chart;
    p->widget = new QWidget;
    auto *box = new QVBoxLayout(p->widget);
    box->setContentsMargins(2, 2, 2, 2);
    if (chart == Chart::Samples) {
        auto *row = new QHBoxLayout;
        // Created only on the samples tab, so m_sampleRank stays null otherwise; that is why every
        // use checks it first. Changing it redraws the samples chart and table from figures
        // already read, without a new read.
        m_sampleRank = new QComboBox(p->widget);
        m_sampleRank->setObjectName(QStringLiteral("CBsamplerank"));
        m_sampleRank->addItems({QStringLiteral("按出货数量"), QStringLiteral("按出货金额")});
        row->addWidget(new QLabel(QStringLiteral("排名依据"), p->widget));
        row->addWidget(m_sampleRank);
        row->addStretch(1);
        box->addLayout(row);
        connect(m_sampleRank, &QComboBox::currentIndexChanged, this, [this] {
            showChart(Chart::Samples);
            fillTable(Chart::Samples);
        });
    }
    auto *split = new QSplitter(Qt::Vertical, p->widget);
    box->addWidget(split);
    p->view = new QChartView(split);
    p->view->setObjectName(QStringLiteral("ChartView"));
    p->view->setRenderHint(QPainter::Antialiasing);
    p->view->setMinimumHeight(260);
    auto *bottom = new QSplitter(Qt::Horizontal, split);
    p->table = new QTableWidget(bottom);
    p->table->setObjectName(QStringLiteral("FigureGrid"));
    p->documents = new QTableWidget(bottom);
    p->documents->setObjectName(QStringLiteral("DocumentGrid"));
    p->documents->setColumnCount(kDocumentHeadings.size());
    p->documents->setHorizontalHeaderLabels(kDocumentHeadings);
    for (QTableWidget *t : {p->table, p->documents}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->verticalHeader()->setDefaultSectionSize(22);
        t->verticalHeader()->hide();
    }
    p->documents->setToolTip(QStringLiteral("双击打开单据"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    connect(p->table, &QTableWidget::cellClicked, this, [this, chart](int row, int) { drill(chart, row); });
    connect(p->documents, &QTableWidget::cellDoubleClicked, this,
            [this, chart](int row, int) { openDocument(chart, row); });
    // Tabs are added in m_charts order, so the tab index equals the index into m_charts that the
    // export code uses.
    m_tabs->addTab(p->widget, chartTitle(chart));
    m_pages.push_back(std::move(p));
}

SalesAnalysisWindow::Page *SalesAnalysisWindow::page(Chart chart) const
{
    for (const auto &p : m_pages)
        if (p->chart == chart) return p.get();
    // Null for a chart that has no tab, such as the purchases chart when factory figures are
    // hidden.
    return nullptr;
}

QChartView *SalesAnalysisWindow::chartView(Chart chart) const { return page(chart) ? page(chart)->view : nullptr; }
QTableWidget *SalesAnalysisWindow::table(Chart chart) const { return page(chart) ? page(chart)->table : nullptr; }
QTableWidget *SalesAnalysisWindow::documentList(Chart chart) const
{
    return page(chart) ? page(chart)->documents : nullptr;
}

int SalesAnalysisWindow::currentPage() const { return m_tabs->currentIndex(); }

Filter SalesAnalysisWindow::filter() const
{
    Filter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.custintno = m_customer->currentData().toString();
    f.employee = m_employee->currentData().toString();
    f.splbh = m_category->currentData().toString();
    f.hbzl = m_currency->currentData().toString();
    f.conversionDays = m_days->value();
    return f;
}

void SalesAnalysisWindow::refresh()
{
    // A change during a read only sets m_again; the finish handler then reads again once. Several
    // changes during one read therefore lead to a single further read with the latest filter.
    if (m_worker) {
        // Read again once the running reading ends.
        m_again = true;
        return;
    }
    m_again = false;
    const Filter f = filter();
    const bool factory = m_factoryFigures;
    const QString path = databasePath(), key = databaseKey();
    auto result = std::make_shared<Figures>();
    auto error = std::make_shared<QString>();
    m_status->setText(QStringLiteral("正在统计..."));
    // The lambda captures copies of the filter, flag, path and key, and results come back through
    // shared pointers. Only Error is caught; its message is passed back as text.
    m_worker = QThread::create([=] {
        try {
            Database db;
            db.open(path, key);
            *result = computeFigures(db, f, QDate::currentDate(), factory);
        } catch (const Error &e) {
            *error = e.message();
        }
    });
    connect(m_worker, &QThread::finished, this, [=, this] {
        // The handler runs in the window's thread. m_worker is cleared before any new read,
        // because refresh refuses to start while m_worker is set. When m_again is set, this read's
        // result is dropped.
        m_worker->deleteLater();
        m_worker = nullptr;
        if (m_again) {
            refresh();
            return;
        }
        if (!error->isEmpty()) {
            m_status->setText(QString());
            showError(*error);
            return;
        }
        // m_shownFilter changes only on success, so drill and the summary always use the filter of
        // the figures on screen.
        m_figures = *result;
        m_shownFilter = f;
        showFigures();
    });
    m_worker->start();
}

void SalesAnalysisWindow::showFigures()
{
    for (Chart c : m_charts) {
        showChart(c);
        fillTable(c);
        // Earlier document lists are cleared, because they came from drills of the previous
        // figures.
        page(c)->documents->setRowCount(0);
        page(c)->rows.clear();
    }
    m_status->setText(QStringLiteral("统计期间 %1 至 %2。单击图中的柱或表中的行列出单据，双击单据打开。")
                          .arg(m_shownFilter.from.toString(QStringLiteral("yyyy-MM-dd")),
                               m_shownFilter.to.toString(QStringLiteral("yyyy-MM-dd"))));
    emit figuresShown();
}

void SalesAnalysisWindow::fillTable(Chart chart)
{
    Page *p = page(chart);
    // The FigureTable is stored in the page, so table row r and drills[r] refer to the same entry.
    p->figures = figureTable(chart, m_figures, m_sampleRank && m_sampleRank->currentIndex() == 1);
    QTableWidget *t = p->table;
    t->clear();
    t->setColumnCount(p->figures.headings.size());
    t->setHorizontalHeaderLabels(p->figures.headings);
    t->setRowCount(p->figures.rows.size());
    // On the samples tab, column 1 shows a thumbnail found from the row's third and second values
    // instead of text. Its rows are 40 pixels high to fit the 52×38 picture.
    const int pictureColumn = chart == Chart::Samples ? 1 : -1;
    if (chart == Chart::Samples) t->verticalHeader()->setDefaultSectionSize(40);
    for (int r = 0; r < p->figures.rows.size(); ++r) {
        const QVariantList &row = p->figures.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (c == pictureColumn) {
                const QString file = catalogue::picturePath(catalogue::localPictureFolder(), row.value(2).toString(),
                                                            row.value(1).toString());
                const QImage img = file.isEmpty() ? QImage() : catalogue::readPictureAt(file, QSize(52, 38));
                if (!img.isNull()) item->setData(Qt::DecorationRole, QPixmap::fromImage(img));
            } else {
                item->setText(cellText(row[c]));
                if (row[c].typeId() == QMetaType::Double || row[c].typeId() == QMetaType::Int)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (p->figures.alert.value(r)) item->setForeground(Qt::red);
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
    if (pictureColumn >= 0) t->setColumnWidth(pictureColumn, 60);
}

void SalesAnalysisWindow::showChart(Chart chart)
{
    Page *p = page(chart);
    QChart *c = newChart(chartTitle(chart));
    const FigureTable ft = figureTable(chart, m_figures, m_sampleRank && m_sampleRank->currentIndex() == 1);
    const auto drillRow = [this, chart](int row) {
        // Bars that have no data row carry -1 and do nothing when clicked.
        if (row >= 0) drill(chart, row);
    };
    switch (chart) {
    case Chart::Shipped: {
        // Months across, one stacked part per currency, all in RMB.
        QStringList months, currencies;
        // Months and currencies are kept in first-seen order. rowOf maps each month slot of one
        // currency to its index in m_figures.shipped. For example, with months Jan and Feb and USD
        // shipped only in Feb, the set is [0, rmb] and rowOf is [-1, r].
        for (const MonthCurrency &m : m_figures.shipped) {
            if (!months.contains(monthText(m.month))) months << monthText(m.month);
            if (!currencies.contains(m.currency)) currencies << m.currency;
        }
        auto *series = new QStackedBarSeries;
        for (const QString &cur : currencies) {
            auto *set = new QBarSet(cur.isEmpty() ? QStringLiteral("(无)") : cur);
            QVector<int> rowOf(months.size(), -1);
            for (int i = 0; i < months.size(); ++i) *set << 0.0;
            for (int r = 0; r < m_figures.shipped.size(); ++r) {
                const MonthCurrency &m = m_figures.shipped[r];
                if (m.currency != cur) continue;
                const int i = int(months.indexOf(monthText(m.month)));
                set->replace(i, m.rmb);
                rowOf[i] = r;
            }
            connect(set, &QBarSet::clicked, this, [drillRow, rowOf](int i) { drillRow(rowOf.value(i, -1)); });
            series->append(set);
        }
        c->addSeries(series);
        addAxes(c, series, months);
        c->setTitle(QStringLiteral("每月出货金额(人民币，按币种)"));
        break;
    }
    case Chart::Customers: {
        auto *series = new QPieSeries;
        for (int r = 0; r < m_figures.customers.size(); ++r) {
            const CustomerFigure &cf = m_figures.customers[r];
            QPieSlice *s = series->append(cf.custname.isEmpty() ? cf.custintno : cf.custname, cf.rmb);
            // Labels are shown only on the first eight slices; the slice index is passed as the
            // row.
            s->setLabelVisible(r < 8);
            s->setLabel(QStringLiteral("%1 %2%").arg(s->label()).arg(cf.share * 100.0, 0, 'f', 1));
            connect(s, &QPieSlice::clicked, this, [drillRow, r] { drillRow(r); });
        }
        c->addSeries(series);
        c->legend()->setAlignment(Qt::AlignRight);
        c->setTitle(QStringLiteral("客户出货金额前20名(人民币)"));
        break;
    }
    case Chart::Samples: {
        auto *series = new QHorizontalBarSeries;
        const bool byAmount = m_sampleRank && m_sampleRank->currentIndex() == 1;
        auto *set = new QBarSet(byAmount ? QStringLiteral("出货金额(人民币)") : QStringLiteral("出货数量"));
        QStringList names;
        // The largest on top.
        for (int r = int(ft.rows.size()) - 1; r >= 0; --r) {
            names << ft.rows[r].value(2).toString();
            *set << ft.rows[r].value(byAmount ? 5 : 4).toDouble();
        }
        const int n = int(ft.rows.size());
        connect(set, &QBarSet::clicked, this, [drillRow, n](int i) { drillRow(n - 1 - i); });
        series->append(set);
        c->addSeries(series);
        addAxes(c, series, names, true);
        c->setTitle(QStringLiteral("畅销样品前20名"));
        break;
    }
    case Chart::Conversion: {
        auto *series = new QBarSeries;
        auto *quoted = new QBarSet(QStringLiteral("报价行数"));
        auto *ordered = new QBarSet(QStringLiteral("转订单行数"));
        QStringList months;
        for (const ConversionMonth &m : m_figures.conversion) {
            months << monthText(m.month);
            *quoted << m.quoted;
            *ordered << m.ordered;
        }
        for (QBarSet *s : {quoted, ordered}) {
            // Bar index i is passed straight on as the row, because each month slot was appended
            // in list order.
            connect(s, &QBarSet::clicked, this, drillRow);
            series->append(s);
        }
        c->addSeries(series);
        addAxes(c, series, months);
        c->setTitle(QStringLiteral("报价转订单(%1天内)").arg(m_shownFilter.conversionDays));
        break;
    }
    case Chart::OpenOrders: {
        auto *series = new QStackedBarSeries;
        auto *onTime = new QBarSet(QStringLiteral("未到期箱数"));
        auto *late = new QBarSet(QStringLiteral("逾期箱数"));
        onTime->setColor(QColor(66, 133, 244));
        late->setColor(QColor(220, 40, 40));
        QStringList weeks;
        for (const OpenWeek &w : m_figures.open) {
            weeks << w.week.toString(QStringLiteral("MM-dd"));
            *onTime << w.cartons - w.overdue;
            *late << w.overdue;
        }
        for (QBarSet *s : {onTime, late}) {
            connect(s, &QBarSet::clicked, this, drillRow);
            series->append(s);
        }
        c->addSeries(series);
        addAxes(c, series, weeks);
        c->setTitle(QStringLiteral("未出货订单：每周交货箱数(红色为逾期)"));
        break;
    }
    case Chart::Purchases: {
        auto *series = new QBarSeries;
        auto *set = new QBarSet(QStringLiteral("采购额(厂价×数量)"));
        QStringList names;
        for (const SupplierFigure &s : m_figures.purchases) {
            names << (s.name.isEmpty() ? s.pvid : s.name);
            *set << s.purchase;
        }
        connect(set, &QBarSet::clicked, this, drillRow);
        series->append(set);
        c->addSeries(series);
        addAxes(c, series, names);
        break;
    }
    case Chart::Margin: {
        auto *series = new QBarSeries;
        auto *selling = new QBarSet(QStringLiteral("出货金额(人民币)"));
        auto *factory = new QBarSet(QStringLiteral("厂价金额"));
        auto *margin = new QBarSet(QStringLiteral("毛利"));
        QStringList months;
        for (const MarginMonth &m : m_figures.margin) {
            months << monthText(m.month);
            *selling << m.selling;
            *factory << m.factory;
            *margin << m.margin();
        }
        for (QBarSet *s : {selling, factory, margin}) {
            connect(s, &QBarSet::clicked, this, drillRow);
            series->append(s);
        }
        c->addSeries(series);
        addAxes(c, series, months);
        break;
    }
    }
    // setChart gives up ownership of the previous chart, so it is deleted here together with its
    // series and their click connections.
    QChart *old = p->view->chart();
    p->view->setChart(c);
    delete old;
}

void SalesAnalysisWindow::drill(Chart chart, int row)
{
    Page *p = page(chart);
    // Rows beyond the drills table, or a page that does not exist, are ignored. When the query
    // throws, the error is shown and the earlier document list stays.
    if (!p || row < 0 || row >= p->figures.drills.size()) return;
    const Drill &d = p->figures.drills[row];
    p->table->selectRow(row);
    try {
        p->rows = documentsBehind(*frdm->ADOCon, d.kind, d.applied(m_shownFilter), d.postedOnly);
    } catch (const Error &e) {
        showError(e.message());
        return;
    }
    QTableWidget *t = p->documents;
    t->setRowCount(p->rows.size());
    for (int r = 0; r < p->rows.size(); ++r) {
        const DocumentRow &doc = p->rows[r];
        const QVariantList cells{doc.intno, doc.billdate, doc.outdate, doc.custname, doc.currency, doc.amount};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cellText(cells[c]));
            if (c == cells.size() - 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
    m_status->setText(QStringLiteral("%1：%2 张").arg(kindCaption(d.kind)).arg(p->rows.size()));
}

void SalesAnalysisWindow::openDocument(Chart chart, int row)
{
    Page *p = page(chart);
    if (!p || row < 0 || row >= p->rows.size()) return;
    const DocumentRow &doc = p->rows[row];
    QWidget *window = nullptr;
    switch (doc.kind) {
    case DocumentKind::Quotation:
        // Each kind stores the document number in the session before its window is built.
        session().curbjintno = doc.intno;
        window = new documents::Tfrfbjdetail;
        break;
    case DocumentKind::Shipment:
        session().curoutintno = doc.intno;
        window = new documents::Tfrfoutdetail;
        break;
    case DocumentKind::Order: {
        session().curplanintno = doc.intno;
        // An order's pass value chooses between the posted view and the editor.
        const bool posted =
            frdm->ADOCon->scalar(QStringLiteral("select pass from planlist where intno=:p1"), {{"p1", doc.intno}}).toBool();
        if (posted) {
            window = new documents::Tfrfplandetail;
        } else {
            // An order not posted yet opens in its editor, as from the order list.
            session().docflag = QStringLiteral("F");
            window = new documents::Tfrplandetail;
        }
        break;
    }
    }
    showChildWindow(this, window);
}

void SalesAnalysisWindow::closeEvent(QCloseEvent *e)
{
    // Only the handler is cut off here; the running thread is waited for in the destructor, which
    // WA_DeleteOnClose brings about.
    if (m_worker) m_worker->disconnect(this);
    QWidget::closeEvent(e);
}

void registerAnalysisFunctions()
{
    // Opens a new window each time, as function M35 under the trading right.
    registerFunction(QStringLiteral("M35"), Right::Trading, [](QWidget *mainWindow) {
        showChildWindow(mainWindow, new SalesAnalysisWindow);
    });
}

} // namespace sl::analysis
