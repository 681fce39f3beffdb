/*
 * Builds the sample catalogue TFrkcsp on ListWindowBase. It lists products joined to providers
 * through the shared dataset Aqkcsp, and rebuilds the SQL each time from selectLine, kSecondLine,
 * one condition and an order. The search box, the category combo, the chooser and header clicks
 * all end in search(). The marked lists, listWhere and the deletion of marked samples build their
 * own SQL the same way. Marks are stored in product.szbj, so the picture import and export, the
 * document imports and deleteMarked all relist the marked rows from the database. Session rights
 * decide which supplier and factory price columns are filled and shown.
 */
#include "kcsp.h"

#include "catalogue.h"
#include "frimg.h"
#include "frinput.h"
#include "kcspimage.h"
#include "frexport.h"
#include "frfind.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/pickertargets.h"
#include "report/reportapi.h"
#include "shell/functions.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QWheelEvent>

namespace sl {

namespace {

QPointer<TFrkcsp> &current()
{
    // Holds the newest catalogue window for instance(). QPointer clears itself if the window is
    // deleted without closing.
    static QPointer<TFrkcsp> w;
    return w;
}

// kFirstLine ends in a comma so that kSecondLine continues the same select list. The join
// condition ends kSecondLine, so each added condition starts with "and".
const QString kFirstLine = QStringLiteral(
    "select top 5000 a.intno,szbj,gsbh,barcode,sphh,spmc,pvintno,b.id,b.name,tel,movetel,tel2,movetel2,fax,"
    "persondeal,addr,email,url,spbzxh,splb,dj_j,dj,l,w,h,sl_s,spnh,ss,spmz,spzz,");
// The same list with a.pintno and a.orderid added. Only deleteMarked uses it.
const QString kDeleteFirstLine = QStringLiteral(
    "select top 5000 a.intno,a.pintno,a.orderid,szbj,gsbh,barcode,sphh,spmc,pvintno,b.id,b.name,tel,movetel,tel2,"
    "movetel2,fax,persondeal,addr,email,url,spbzxh,splb,dj_j,dj,l,w,h,sl_s,spnh,ss,spmz,spzz,");
const QString kSecondLine = QStringLiteral(
    "sptj,spds,spzs,spbs,spdate,units,xgdate,opname,sptime,remark,l1,w1,h1,spmc1,spbzxh1,splb1,splbh from product a,"
    "provider b where a.pvintno=b.intno");

// The supplier's columns: only operators with the trading right see them.
const QStringList kSupplierFields = {QStringLiteral("b.id"),     QStringLiteral("b.name"),   QStringLiteral("tel"),
                                     QStringLiteral("movetel"),  QStringLiteral("tel2"),     QStringLiteral("movetel2"),
                                     QStringLiteral("fax"),      QStringLiteral("persondeal"), QStringLiteral("addr"),
                                     QStringLiteral("email"),    QStringLiteral("url")};

// Replaces one item of a select list ("b.id" -> "'' as id").
QString blankItem(QString line, const QString &item, const QString &blank)
{
    // The alias is the text after the last dot. For example, "b.id" becomes "'' as id" and "dj_j"
    // becomes "null as dj_j". Items are compared trimmed, so " tel" also matches. An item that is
    // not in the list leaves the line as it was. The trailing empty item after kFirstLine's last
    // comma survives split and join.
    QString name = item.section(QLatin1Char('.'), -1);
    QStringList items = line.split(QLatin1Char(','));
    for (QString &i : items)
        if (i.trimmed() == item) i = blank + QStringLiteral(" as ") + name;
    return items.join(QLatin1Char(','));
}

// caption is the chooser text. line is the SQL appended to the listing. Every line uses :p1, which
// search() fills.
struct Condition {
    const char *caption;
    const char *line;
};
// This order is the chooser's order. Only 登录日期 compares with >= rather than like.
const Condition kConditions[] = {
    {"公司编号", "and (gsbh like :p1)"},     {"货号", "and (sphh like :p1)"},       {"品名", "and (spmc like :p1)"},
    {"厂号", "and (id like :p1)"},           {"厂名", "and (name like :p1)"},       {"电话1", "and (tel like :p1)"},
    {"手机1", "and (movetel like :p1)"},     {"电话2", "and (tel2 like :p1)"},      {"手机2", "and (movetel2 like :p1)"},
    {"联系人", "and (persondeal like :p1)"}, {"类别", "and (SPLB like :p1)"},       {"登录日期", "and (spdate>=:p1)"},
    {"条码", "and (barcode like :p1)"}};

// These captions are left out of the chooser for operators without the trading right. They are the
// searches on provider columns.
const QStringList kSupplierChoices = {QStringLiteral("厂号"),  QStringLiteral("厂名"),  QStringLiteral("电话1"),
                                      QStringLiteral("手机1"), QStringLiteral("电话2"), QStringLiteral("手机2"),
                                      QStringLiteral("联系人")};

// Indexes into the grid column list set in the constructor: 0 szbj, 2 sphh, 13 dj, 14 dj_j, 15 ss.
constexpr int kMarkColumn = 0;
constexpr int kPriceColumn = 13;
constexpr int kFactoryPriceColumn = 14;
constexpr int kCartonColumn = 15;
constexpr int kItemNumberColumn = 2;


// 售价 and 箱数 take typed numbers; a typed value is posted when the editor
// closes. Text that is not a number leaves the old value.
class TypedNumberDelegate : public GridDelegate {
public:
    TypedNumberDelegate(Dataset *ds, QObject *parent) : GridDelegate(parent), m_ds(ds) {}
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(editor);
        // Text from anything but a line editor, or an inactive dataset, is ignored.
        if (!box || !m_ds->active()) return;
        try {
            // The dataset is moved to the edited row and put into edit before the value is set, so
            // the value lands on that record.
            m_ds->moveTo(index.row());
            if (m_ds->state() == Dataset::State::Browse) m_ds->edit();
            model->setData(index, box->text(), Qt::EditRole);
        } catch (const Error &e) {
            // A failed conversion or write drops the pending edit, so the row is not left half
            // edited.
            if (m_ds->state() != Dataset::State::Browse) m_ds->cancel();
            showWarning(e.message());
            return;
        }
        // Written once the editor is gone: the write reloads the row.
        Dataset *ds = m_ds;
        // Queued so the post runs after this call returns and the editor is destroyed. Posting
        // reloads the row while the editor still exists otherwise.
        QMetaObject::invokeMethod(
            ds,
            [ds] {
                // Checked again inside the call, because a listing or another post may already
                // have written the row before the queued call runs.
                if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
            },
            Qt::QueuedConnection);
    }

private:
    Dataset *m_ds;
};


} // namespace

TFrkcsp::TFrkcsp(QWidget *parent) : ListWindowBase(parent)
{
    setObjectName(QStringLiteral("Frkcsp"));
    setWindowTitle(QStringLiteral("样品资料:每一个样品都与某一厂家相关联,请先输入厂家资料"));
    // Set at construction, so instance() returns the most recent catalogue, even before it is
    // shown.
    current() = this;

    ListSetup s;
    s.dataset = frdm->Aqkcsp;
    s.table = QStringLiteral("product");
    // Each entry is field, caption and width. The order fixes the column indexes used above and
    // the 4 to 10 supplier range in applyRights.
    s.columns = {{"szbj", "选", 20},          {"gsbh", "公司编号", 84},   {"sphh", "货号", 75},
                 {"spmc", "品名", 117},       {"id", "厂家号", 0},        {"name", "厂家名", 58},
                 {"tel", "电话1", 68},        {"movetel", "手机1", 82},   {"tel2", "电话2", 66},
                 {"movetel2", "手机2", 81},   {"persondeal", "联系人", 40}, {"spbzxh", "包装方式", 54},
                 {"splb", "产品类别", 53},    {"dj", "售价", 49},         {"dj_j", "厂价", 50},
                 {"ss", "箱数", 35},          {"l", "长", 34},            {"w", "宽", 31},
                 {"h", "高", 29},             {"sptj", "体积", 60},       {"sl_s", "外箱装量", 50},
                 {"spds", "单位", 39},        {"spzs", "内盒装量", 51},   {"spnh", "内盒个数", 37},
                 {"spmz", "毛重", 56},        {"spzz", "净重", 55},       {"barcode", "条形码", 64},
                 {"spbs", "记录本数", 64},    {"spdate", "登录日期", 64}, {"spmc1", "英文品名", 116},
                 {"spbzxh1", "英文包装方式", 77}, {"splb1", "英文类别名", 71}, {"remark", "备注", 113}};
    for (const Condition &c : kConditions) {
        // Supplier columns are searched only by those who may see them.
        if (!session().hasTradingRight() && kSupplierChoices.contains(QString::fromUtf8(c.caption))) continue;
        s.search.append({QString::fromUtf8(c.caption), QString::fromUtf8(c.line)});
    }
    s.initialChooserText = QStringLiteral("货号");
    s.chineseColumns = {QStringLiteral("品名"), QStringLiteral("厂名"), QStringLiteral("联系人")};
    s.spacerCount = 3;
    s.hints = {{"ToolButtonAdd", "添加新样品"}, {"ToolButtonModify", "样品祥细资料"},
               {"ToolButtonDelete", "删除选择样品"}, {"ToolButtonFind", "查找"}, {"ToolButtonExit", "退出"}};
    s.formButtons = {
        {"ToolButtonSuperFind", "超级查找", "多功能查找", [this] { Tfrfind::showFor(this); }, "find"},
        {"ToolButtonExport", "导出", "导出Excel", [this] { exportClick(); }, "open"}};
    s.statusHint = QStringLiteral("右击显示功能菜单，双击选择样品到已打开单据。");
    s.printEnabled = false;
    // Every change of the box searches already; leaving it keeps the row.
    s.searchOnLeave = false;
    s.closeOnExit = {frdm->Aqkcsp, frdm->AQptype, frdm->AQpackage, frdm->AQcom};
    s.designSize = {911, 553};
    setup(s);

    // This window's captions on the shared buttons.
    action(QStringLiteral("ToolButtonModify"))->setText(QStringLiteral("明细"));
    action(QStringLiteral("ToolButtonExit"))->setText(QStringLiteral("返回"));
    action(QStringLiteral("ToolButtonPick"))->setVisible(false);
    action(QStringLiteral("ToolButtonPrint"))->setVisible(false);
    chooser()->setToolTip(QStringLiteral("选项"));
    searchBox()->setToolTip(QStringLiteral("输入要查找内容"));

    m_category = new QComboBox(toolBar());
    m_category->setObjectName(QStringLiteral("CategoryBox"));
    m_category->setToolTip(QStringLiteral("先在主菜单中录入,以便选择"));
    m_category->hide();
    // Both the category combo and the search box search on every change. chooserSwitched blocks
    // them while it resets them.
    connect(m_category, &QComboBox::currentTextChanged, this, [this] { search(); });
    connect(searchBox(), &QLineEdit::textChanged, this, [this] { search(); });
    connect(chooser(), &QComboBox::currentIndexChanged, this, [this] { chooserSwitched(); });
    searchBox()->installEventFilter(this);

    m_markHint = new QLabel(QStringLiteral("第一列为设置要进行处理的样品，单击工具栏的‘清除标记’可全部清空。"), statusBar());
    m_markHint->setObjectName(QStringLiteral("StatusMarkHint"));
    statusBar()->insertWidget(1, m_markHint);

    DatasetGrid *g = grid();
    SortingHeader *header = installSortingHeader(g);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });

    g->setCurrentCellColor(QColor(255, 0, 255));
    g->datasetModel()->setEditable(true);
    // Rows whose szbj is true are drawn blue. The field index is looked up on each call, so a
    // listing without szbj paints no row blue.
    g->datasetModel()->setRowColor([](int row) {
        Dataset *ds = frdm->Aqkcsp;
        const int f = ds->fieldIndex(QStringLiteral("szbj"));
        if (f < 0) return QColor();
        const QVariant v = ds->value(row, f);
        return v.toBool() ? QColor(Qt::blue) : QColor();
    });
    g->setItemDelegateForColumn(kMarkColumn, new CheckBoxDelegate(g));
    g->setItemDelegateForColumn(kPriceColumn, new TypedNumberDelegate(frdm->Aqkcsp, g));
    g->setItemDelegateForColumn(kCartonColumn, new TypedNumberDelegate(frdm->Aqkcsp, g));
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // A click on column 0 toggles the mark, so a click there does the same as Space.
        if (i.isValid() && i.column() == kMarkColumn) toggleMark();
        // 货号 shows the sample's large picture; any other column puts it away.
        if (i.isValid() && i.column() == kItemNumberColumn) Tfrimg::showLarge();
        else if (i.isValid()) Tfrimg::closeLarge();
    });
    Dataset *ds = frdm->Aqkcsp;
    // Both signals refresh the record count in the status bar.
    connect(ds, &Dataset::currentChanged, this, [this] { setCount(QStringLiteral("查找到的记录数:")); });
    connect(ds, &Dataset::rowChanged, this, [this] { setCount(QStringLiteral("查找到的记录数:")); });

    buildMenus();
}

TFrkcsp::~TFrkcsp()
{
    if (current() == this) current() = nullptr;
}

TFrkcsp *TFrkcsp::instance() { return current(); }

QAction *TFrkcsp::menuAction(const QString &objectName) const { return m_menuActions.value(objectName); }

void TFrkcsp::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Each action is stored under its object name in m_menuActions, which menuAction(),
    // showFactoryPriceState and applyRights look up.
    const auto add = [this](QMenu *m, const char *name, const QString &caption, std::function<void()> run) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { run(); });
        m_menuActions.insert(QLatin1String(name), a);
        return a;
    };

    QMenu *reports = bar->addMenu(QStringLiteral("快捷报表"));
    add(reports, "ActionCustomerQuote", QStringLiteral("快捷客户报价单"), [this] { quickPrint(QStringLiteral("kcsp2")); });
    add(reports, "ActionInternalQuote", QStringLiteral("快捷内部报价单"), [this] { quickPrint(QStringLiteral("kcsp")); });
    add(reports, "ActionPictureSet", QStringLiteral("显示打印图象集"), [this] { quickPrint(QStringLiteral("kcsppics")); });
    add(reports, "ActionBrowsePictures", QStringLiteral("浏览选中样品图片"), [this] { quickPrint(QStringLiteral("kcsppic")); });
    add(reports, "ActionExportTxt", QStringLiteral("导出为TXT文件"), [this] { exportTxt(); });

    QMenu *design = bar->addMenu(QStringLiteral("设计报表格式"));
    add(design, "ActionDesignCustomer", QStringLiteral("设计客户报价单"), [this] { designReport(QStringLiteral("kcsp2")); });
    add(design, "ActionDesignInternal", QStringLiteral("设计内部报价单"), [this] { designReport(QStringLiteral("kcsp")); });
    design->addSeparator();
    add(design, "ActionRestoreCustomer", QStringLiteral("恢复客户报价单默认样式"),
        [] { rpt::restoreTemplate(QStringLiteral("kcsp2"), true); });
    add(design, "ActionRestoreInternal", QStringLiteral("恢复内部报价单默认样式"),
        [] { rpt::restoreTemplate(QStringLiteral("kcsp"), true); });

    QMenu *io = bar->addMenu(QStringLiteral("导入/导出"));
    add(io, "ActionToQuotation", QStringLiteral("将选中样品导入报价单"), [this] { importMarked(callmode::Quotation); });
    add(io, "ActionToOrder", QStringLiteral("将选中样品导入订货单"), [this] { importMarked(callmode::Order); });
    add(io, "ActionToShipment", QStringLiteral("将选中样品导入出货单"), [this] { importMarked(callmode::Shipment); });
    add(io, "ActionExportPictures", QStringLiteral("导出选中样品图片"), [this] { exportMarkedPictures(this); });
    add(io, "ActionImportPictures", QStringLiteral("批量导入图片到选中样品"), [this] { openPictureImport(this); })
        ->setToolTip(QStringLiteral("先选中要导入图片的样品"));

    QMenu *more = bar->addMenu(QStringLiteral("附加功能"));
    add(more, "ActionMultiFind", QStringLiteral("多功能查找"), [this] { Tfrfind::showFor(this); });
    add(more, "ActionMarkAll", QStringLiteral("选择当前显示样品"), [this] { markAllListed(); });
    add(more, "ActionClearMarks", QStringLiteral("清除选择标记"), [this] { clearMarks(); });
    add(more, "ActionListMarked", QStringLiteral("显示被选中样品"), [this] { listMarked(); });
    add(more, "ActionFactoryPrice", QStringLiteral("进货价显示/隐藏"), [this] { switchFactoryPrice(); });
    add(more, "ActionDeleteMarked", QStringLiteral("删除所选样品资料"), [this] { deleteMarked(); });
    add(more, "ActionUpload", QStringLiteral("将选中样品上传到网站"), [this] { runFunction(QStringLiteral("WEBUPLOAD"), this); });
    add(more, "ActionPictureGrid", QStringLiteral("浏览样品图像"), [this] { openPictureGrid(this); });

    // The right-click menu holds the report, import/export and extra menus. The report design menu
    // is not in it.
    auto *popup = new QMenu(grid());
    for (QMenu *m : {reports, io, more}) popup->addMenu(m);
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &p) { popup->popup(grid()->viewport()->mapToGlobal(p)); });
}

// --- listing ---

QString TFrkcsp::selectLine(bool forOutput) const
{
    // Worked cases: an operator without the trading right gets '' for the eleven provider columns
    // and null for dj_j in the grid. An administrator exporting while bz is set gets dj_j as null.
    const Session &s = session();
    QString line = kFirstLine;
    if (!s.hasTradingRight())
        for (const QString &f : kSupplierFields) line = blankItem(line, f, QStringLiteral("''"));
    // The factory price: in the grid for whoever may pick samples into
    // documents (the column shows to 999 only); printed and exported only
    // where the column shows.
    const bool factoryPrice = forOutput ? (s.isAdministrator() && !factoryPriceHidden()) : s.hasTradingRight();
    if (!factoryPrice) line = blankItem(line, QStringLiteral("dj_j"), QStringLiteral("null"));
    return line;
}

void TFrkcsp::search()
{
    // m_busy stops a search that starts while one is running, for example from a text change
    // during open(). Done clears the flag on every return and on a thrown exception.
    if (m_busy) return;
    m_busy = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_busy};

    const QString column = chooser()->currentText();
    const QString typed = searchBox()->text().trimmed();
    // An invalid date is refused before the dataset is touched, so the previous listing stays.
    if (column == QStringLiteral("登录日期") && !typed.isEmpty()) {
        try {
            textToDate(typed);
        } catch (const ConversionError &) {
            showMessage(searchBox()->text() + QStringLiteral("是无效日期!"));
            searchBox()->setFocus();
            return;
        }
    }
    Dataset *ds = dataset();
    const bool byCategory = column == QStringLiteral("类别");
    // For 类别 the value comes from the category combo, because the search box is hidden for that
    // column.
    const QString value = byCategory ? m_category->currentText().trimmed() : typed;
    const SearchColumn *c = searchColumn(column);
    // The untrimmed text is tested, so a box holding only spaces is not unfiltered. Its trimmed
    // value is empty, though, so no condition is added and every sample is listed.
    const bool unfiltered = searchBox()->text().isEmpty() && m_category->currentText().isEmpty();
    // A column with no condition leaves the dataset as it is. Only the count is refreshed.
    if (unfiltered || c) {
        ds->close();
        ds->setSql(selectLine(false));
        ds->addSql(kSecondLine);
        if (!unfiltered && c && !value.isEmpty()) {
            ds->addSql(c->condition);
            // For example, 货号 with "A12" adds "and (sphh like :p1)" with p1 = "%A12%". 登录日期 with a
            // date compares spdate with that day at 00:00.
            if (column == QStringLiteral("登录日期"))
                ds->setParam(QStringLiteral("p1"), storageDateTime(QDateTime(textToDate(value), QTime(0, 0))));
            else
                ds->setParam(QStringLiteral("p1"), QString(QLatin1Char('%') + value + QLatin1Char('%')));
        }
        // m_sortField is appended as it is. sortBy sets it from the clicked column's field.
        ds->addSql(QStringLiteral("ORDER BY ") + m_sortField);
        ds->open();
    }
    setCount(QStringLiteral("查找到记录数:"));
}

void TFrkcsp::listWhere(const QStringList &conditions, const Params &params)
{
    Dataset *ds = dataset();
    // A typed price or carton count is kept, not dropped by the new listing.
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
    ds->close();
    ds->setSql(selectLine(false));
    ds->addSql(kSecondLine);
    for (const QString &c : conditions) ds->addSql(c);
    // Listings from here are ordered by gsbh, not by the header's sort field.
    ds->addSql(QStringLiteral("order by gsbh"));
    // Parameters are set after all conditions are added, so every condition's parameter exists
    // when it is set.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) ds->setParam(it.key(), it.value());
    ds->open();
    setCount(QStringLiteral("查找到记录数:"));
}

void TFrkcsp::exportClick() { showChildWindow(this, new Tfrexport); }

void TFrkcsp::setCount(const QString &prefix)
{
    // The count label is found by its name StatusCount. If there is no such label, nothing is
    // written.
    if (auto *count = statusBar()->findChild<QLabel *>(QStringLiteral("StatusCount"))) {
        Dataset *ds = dataset();
        count->setText(prefix + QString::number(ds->active() ? ds->recordCount() : 0));
    }
}

void TFrkcsp::listMarkedWith(const QString &order, bool forOutput)
{
    Dataset *ds = dataset();
    ds->close();
    // forOutput selects the print and export rule for dj_j in selectLine, rather than the grid
    // rule.
    ds->setSql(selectLine(forOutput));
    ds->addSql(kSecondLine);
    ds->addSql(QStringLiteral("and szbj=true"));
    if (!order.isEmpty()) ds->addSql(order);
    ds->open();
    setCount(QStringLiteral("查找到记录数:"));
}

void TFrkcsp::listMarked() { listMarkedWith(QStringLiteral("order by gsbh")); }

// Used by the picture import and export, which pair files with rows in database order.
void TFrkcsp::listMarkedUnordered() { listMarkedWith(QString()); }

void TFrkcsp::chooserSwitched()
{
    const QString column = chooser()->currentText();
    {
        // Signals are blocked while clearing, so the reset itself does not start searches. One
        // search follows at the end of each branch.
        const QSignalBlocker b1(searchBox());
        const QSignalBlocker b2(m_category);
        searchBox()->clear();
        m_category->setCurrentIndex(-1);
    }
    if (column == QStringLiteral("类别")) {
        // The combo takes the search box's place on the tool bar. eventFilter keeps it there when
        // the tool bar changes.
        m_category->setGeometry(searchBox()->geometry());
        searchBox()->hide();
        m_category->show();
        m_category->raise();
        m_category->setFocus();
        search();
        return;
    }
    m_category->hide();
    searchBox()->show();
    // After the blocker has ended, setText triggers a search through textChanged. The explicit
    // search at the end covers columns whose box stays empty.
    if (column == QStringLiteral("公司编号"))
        searchBox()->setText(frdm->ADOCon->scalar(QStringLiteral("select prechar from config")).toString().trimmed());
    else if (column == QStringLiteral("登录日期"))
        searchBox()->setText(dateToText(QDate::currentDate().addDays(-30)));
    searchBox()->setFocus();
    search();
}

void TFrkcsp::sortBy(int column)
{
    const auto &cols = grid()->datasetModel()->columns();
    // A click outside the known columns is ignored. For example, column 13 sorts by "dj".
    if (column < 0 || column >= cols.size()) return;
    m_sortField = cols[column].field;
    if (auto *h = dynamic_cast<SortingHeader *>(grid()->horizontalHeader())) h->setSortedSection(column);
    search();
}

// --- rights and the factory price ---

bool TFrkcsp::factoryPriceHidden() const
{
    // The bz value of the first dateconfig row by id decides whether the factory price is hidden.
    return frdm->ADOCon->scalar(QStringLiteral("select bz from dateconfig order by id")).toBool();
}

void TFrkcsp::showFactoryPriceState()
{
    const bool hidden = factoryPriceHidden();
    QAction *a = m_menuActions.value(QStringLiteral("ActionFactoryPrice"));
    a->setText(hidden ? QStringLiteral("显示厂价") : QStringLiteral("隐藏厂价"));
    // Column 14 is shown only to an administrator while bz is not set.
    grid()->setColumnHidden(kFactoryPriceColumn, hidden || !session().isAdministrator());
}

void TFrkcsp::applyRights()
{
    const Session &s = session();
    showFactoryPriceState();
    if (!s.isAdministrator()) {
        grid()->setColumnHidden(kFactoryPriceColumn, true);
        action(QStringLiteral("ToolButtonDelete"))->setEnabled(false);
        m_menuActions.value(QStringLiteral("ActionFactoryPrice"))->setVisible(false);
    }
    if (!s.hasTradingRight()) {
        // Columns 4 to 10 are id, name, tel, movetel, tel2, movetel2 and persondeal, the provider
        // columns that selectLine blanks for these operators.
        for (int c = 4; c <= 10; ++c) grid()->setColumnHidden(c, true);
        action(QStringLiteral("ToolButtonAdd"))->setEnabled(false);
    }
}

void TFrkcsp::switchFactoryPrice()
{
    if (!session().isAdministrator()) return;
    Dataset *t = frdm->ATdateconfig;
    if (!t->active()) t->open();
    // An empty table gets a first row with bz set, so the first switch hides the factory price.
    // Otherwise the first row's bz flips.
    if (t->isEmpty()) {
        t->append();
        t->setValue(QStringLiteral("bz"), true);
    } else {
        t->first();
        t->edit();
        t->setValue(QStringLiteral("bz"), !t->asBool(QStringLiteral("bz")));
    }
    t->post();
    // The caption and the column visibility follow the new value at once.
    showFactoryPriceState();
}

// --- showing and closing ---

void TFrkcsp::showEvent(QShowEvent *e)
{
    // filling stops a nested show from filling the combo again. The combo is filled only while it
    // is empty, so ptype is read once per window.
    static bool filling = false;
    if (!filling && !m_category->count()) {
        filling = true;
        // Blocked so that adding names does not search. Index -1 leaves no category chosen.
        const QSignalBlocker b(m_category);
        Dataset *t = frdm->AQptype;
        t->close();
        t->setSql(QStringLiteral("SELECT * from ptype"));
        t->open();
        const int f = t->fieldIndex(QStringLiteral("name"));
        for (int r = 0; r < t->recordCount(); ++r) m_category->addItem(t->value(r, f).toString().trimmed());
        t->close();
        m_category->setCurrentIndex(-1);
        filling = false;
    }
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    ListWindowBase::showEvent(e);
    // Rights are applied on every show, after the base class's own show handling.
    applyRights();
    // The clerk types the search at once; Down or Enter moves into the rows.
    if (first) searchBox()->setFocus();
}

void TFrkcsp::changeEvent(QEvent *e)
{
    // A window opened from the catalogue (picture grid, import, export,
    // editor) is not hidden under the large picture, which stays on top.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) Tfrimg::closeLarge();
    ListWindowBase::changeEvent(e);
}

void TFrkcsp::closeEvent(QCloseEvent *e)
{
    if (current() == this) current() = nullptr;
    ListWindowBase::closeEvent(e);
}

bool TFrkcsp::eventFilter(QObject *o, QEvent *e)
{
    DatasetGrid *g = grid();
    if (g && o == g && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex i = g->currentIndex();
        // Insert is swallowed, so the grid never starts a new row from the keyboard.
        if (k->key() == Qt::Key_Insert) return true;
        if (k->key() == Qt::Key_Space && i.isValid() && i.column() == kMarkColumn) {
            toggleMark();
            return true;
        }
        // F2 or a printable key on 售价 or 箱数 starts typing there. Other keys go to the base filter.
        if (i.isValid() && (i.column() == kPriceColumn || i.column() == kCartonColumn) &&
            (k->key() == Qt::Key_F2 || (!k->text().isEmpty() && k->text().at(0).isPrint()))) {
            // An editor already open gets the key itself, so typing continues in it.
            if (QWidget *open = g->indexWidget(i)) {
                QApplication::sendEvent(open, e);
                return true;
            }
            g->edit(i);
            // A printable key replaces the old value. For example, typing "7" on a price of 12.5
            // opens the editor showing "7". F2 keeps the old text.
            if (k->key() != Qt::Key_F2)
                if (auto *box = qobject_cast<QLineEdit *>(g->indexWidget(i))) {
                    box->clear();
                    box->insert(k->text());
                }
            return true;
        }
    } else if (g && o == g->viewport() && e->type() == QEvent::Wheel) {
        // Each notch moves one row.
        Dataset *ds = dataset();
        if (ds->active() && !ds->isEmpty()) {
            // Scrolling down, with a negative delta, moves to the next record, and scrolling up to
            // the prior one.
            if (static_cast<QWheelEvent *>(e)->angleDelta().y() < 0)
                ds->next();
            else
                ds->prior();
        }
        // Always consumed, so the view never scrolls by itself, even on an empty or inactive
        // dataset.
        return true;
    } else if (o == searchBox() && e->type() == QEvent::MouseButtonDblClick &&
               chooser()->currentText() == QStringLiteral("登录日期")) {
        const QString text = searchBox()->text().trimmed();
        try {
            // An empty box opens the picker directly. Text that is not a date is reported and no
            // picker opens.
            if (!text.isEmpty()) textToDate(text);
        } catch (const ConversionError &) {
            showMessage(searchBox()->text() + QStringLiteral("是无效日期!"));
            searchBox()->setFocus();
            return true;
        }
        pickDateForBox(searchBox());
        return true;
    }
    const bool handled = ListWindowBase::eventFilter(o, e);
    // Runs after the base filter on any tool bar event, so the category combo follows the search
    // box when the tool bar is laid out again.
    if (o == toolBar() && m_category) m_category->setGeometry(searchBox()->geometry());
    return handled;
}

// --- marks ---

void TFrkcsp::toggleMark()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    // Each toggle is written at once with sptime set to now, so the mark is in the database before
    // any relisting.
    ds->edit();
    ds->setValue(QStringLiteral("szbj"), !ds->asBool(QStringLiteral("szbj")));
    ds->setValue(QStringLiteral("sptime"), QDateTime::currentDateTime());
    ds->post();
}

void TFrkcsp::markAllListed()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    // All rows are marked inside one transaction. Unlike toggleMark, sptime is not set. The
    // listing is left on its first row.
    Transaction t(*frdm->ADOCon);
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->setValue(QStringLiteral("szbj"), true);
        ds->post();
    }
    t.commit();
    ds->first();
}

void TFrkcsp::clearMarks()
{
    // Changes every product row, not only the listed ones: it clears szbj and sets ss to 1. The
    // search then relists with the current filter.
    frdm->ADOCon->exec(QStringLiteral("update product set ss=1,szbj=false"));
    search();
}

// --- new, details, picking ---

void TFrkcsp::addClick()
{
    // Without the trading right, adding does nothing. The tool button is also disabled by
    // applyRights.
    if (!session().hasTradingRight()) return;
    Session &s = session();
    s.editflag = QStringLiteral("T");
    s.addflag = QStringLiteral("T");
    openSampleEditor(this);
}

void TFrkcsp::modifyClick()
{
    Tfrimg::closeLarge();
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    // Every operator may look at a sample; the editor hides what the
    // operator's number may not see or change.
    Session &s = session();
    // "F" in both flags and the record's intno tell the editor which sample to open, and that the
    // sample already exists.
    s.editflag = QStringLiteral("F");
    s.addflag = QStringLiteral("F");
    s.editintno = ds->asString(QStringLiteral("intno"));
    openSampleEditor(this);
}

void TFrkcsp::fillLine(Dataset *line, bool quotation, bool withUnits)
{
    Dataset *ds = dataset();
    const auto text = [&](const char *f) { line->setValue(QLatin1String(f), ds->asString(QLatin1String(f))); };
    const auto number = [&](const char *f) { line->setValue(QLatin1String(f), ds->asFloat(QLatin1String(f))); };
    // Copies the catalogue's current row into the document's current line. l1, w1 and h1 are
    // copied only for a quotation, and spds only when withUnits is set. ss starts at 1.
    if (line->state() == Dataset::State::Browse) line->edit();
    line->setValue(QStringLiteral("spintno"), ds->asString(QStringLiteral("intno")));
    line->setValue(QStringLiteral("pvid"), ds->asString(QStringLiteral("pvintno")));
    for (const char *f : {"gsbh", "sphh", "spmc", "spmc1", "spbzxh", "spbzxh1", "units"}) text(f);
    for (const char *f : {"l", "w", "h"}) number(f);
    if (quotation)
        for (const char *f : {"l1", "w1", "h1"}) number(f);
    number("sl_s");
    if (withUnits) text("spds");
    for (const char *f : {"spnh", "spmz", "spzz", "sptj", "dj_j", "dj"}) number(f);
    text("splbh");
    line->setValue(QStringLiteral("ss"), 1.0);
    // A shipment line taking a sample no longer delivers an order line.
    if (line->hasField(QStringLiteral("planintno"))) line->setValue(QStringLiteral("planintno"), QString());
    line->post();
}

void TFrkcsp::pickClick()
{
    Tfrimg::closeLarge();
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    Session &s = session();
    // Opened from the menu or from a supplier's products, a double-click shows the details and the
    // catalogue stays open.
    if (s.callmode == callmode::Menu || s.callmode == callmode::SupplierProducts) {
        modifyClick();
        return;
    }
    if (callmode::isDocument(s.callmode)) {
        if (SampleLinePickTarget *t = pickTarget<SampleLinePickTarget>(s.callmode)) {
            Dataset *line = t->sampleLines();
            // Only an open document with a current line is filled. In every mode other than the
            // two above, the catalogue closes afterwards.
            if (line && line->active() && !line->isEmpty()) {
                fillLine(line, s.callmode == callmode::Quotation, true);
                t->sampleLineTaken();
            }
        }
    }
    close();
}

void TFrkcsp::importMarked(int mode)
{
    SampleLinePickTarget *t = pickTarget<SampleLinePickTarget>(mode);
    Dataset *line = t ? t->sampleLines() : nullptr;
    // Each mode names its own document in the message when that document is not open. Nothing else
    // changes.
    if (!line || !line->active()) {
        showMessage(mode == callmode::Quotation ? QStringLiteral("报价单没有打开,不能导入报价单!")
                    : mode == callmode::Order   ? QStringLiteral("订货单没有打开,不能导入订货单!")
                                                : QStringLiteral("出货单没有打开,不能导入出货单!"));
        return;
    }
    Dataset *ds = dataset();
    if (ds->active() && ds->state() != Dataset::State::Browse) ds->post();
    listMarkedWith(QString());
    // For example, 201 marked samples stop the import before any line is written, and the
    // catalogue keeps listing the marked samples.
    if (ds->recordCount() > 200) {
        showMessage(QStringLiteral("选择导出记录太多,不能导出!"));
        return;
    }
    Session &s = session();
    // Lines are copied only when the session's call mode is the requested document. In every case
    // the mode is reset to 0 and the catalogue closes.
    if (s.callmode == mode) {
        const QString document = mode == callmode::Quotation ? s.curbjintno
                                 : mode == callmode::Order   ? s.curplanintno
                                                             : s.curoutintno;
        for (ds->first(); !ds->eof(); ds->next()) {
            // An empty document first gets a line to fill. Each fill is followed by a new line
            // that carries the document's number in mainintno.
            if (line->isEmpty()) line->append();
            fillLine(line, mode == callmode::Quotation, false);
            // The next sample goes into a new line; its number is drawn
            // when it is written.
            line->append();
            line->setValue(QStringLiteral("mainintno"), document);
            line->post();
        }
        t->sampleLineTaken();
    }
    s.callmode = 0;
    close();
}

// --- deleting ---

void TFrkcsp::deleteClick()
{
    // The password check runs before the rights check and before the dataset is checked.
    if (!checkOperatorPassword()) return;
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无此权限,请用999登录系统！"));
        return;
    }
    if (!askOkCancel(QStringLiteral("确实要删除当前记录?"))) return;
    // Deletes by intno from the current record, then relists with the current search.
    frdm->ADOCon->exec(QStringLiteral("delete from product ") + QStringLiteral("WHERE intno=:p1"),
                       {{QStringLiteral("p1"), ds->asString(QStringLiteral("intno"))}});
    search();
}

void TFrkcsp::deleteMarked()
{
    Dataset *ds = dataset();
    if (!ds->active() || ds->isEmpty()) return;
    if (!session().isAdministrator()) {
        showMessage(QStringLiteral("该用户无此权限,请用999登录系统！"));
        return;
    }
    const QString answer =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作员密码,以防误删除..........."), QString())
            .trimmed();
    // An empty answer is refused even if the stored password is empty.
    if (answer.isEmpty() || answer != session().oppassword) {
        showWarning(QStringLiteral("输入操作员密码错误,请重新操作！"));
        return;
    }
    // The marked samples are listed with the wider select list and stay on screen while the user
    // confirms.
    ds->close();
    ds->setSql(kDeleteFirstLine);
    ds->addSql(kSecondLine);
    ds->addSql(QStringLiteral("and szbj=true"));
    ds->open();
    setCount(QStringLiteral("查找到记录数:"));
    if (ds->isEmpty()) {
        showMessage(QStringLiteral("没有选定要删除记录!"));
        search();
        return;
    }
    // Exactly the samples listed now go, whatever is marked afterwards.
    QStringList shown;
    const int f = ds->fieldIndex(QStringLiteral("intno"));
    // The intno values are collected before asking, so exactly the rows shown are deleted, even if
    // the marks change meanwhile.
    for (int r = 0; r < ds->recordCount(); ++r) shown << ds->value(r, f).toString();
    if (!askOkCancel(QStringLiteral("确实要删除所选如下记录?"))) {
        search();
        return;
    }
    {
        // All rows are deleted in one transaction, then the normal search listing returns.
        Transaction t(*frdm->ADOCon);
        for (const QString &intno : shown)
            frdm->ADOCon->exec(QStringLiteral("delete from product WHERE intno=:p1"), {{QStringLiteral("p1"), intno}});
        t.commit();
    }
    search();
}

} // namespace sl
