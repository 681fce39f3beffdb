/*
 * Edits one catalogue sample, the current row of frdm->Aqkcsp, together with the supplier it
 * belongs to, in a window built from a supplier group, a sample group and a picture panel.
 * EditorWindowBase drives loading and locking; this class changes how boxes are formatted
 * (loadBox), adds the derived values (loadSample) and applies operator rights (applyRestrictions).
 * When the clerk leaves a box, boxLeft recalculates volume, cubic feet, container loads and sales
 * price, or looks the entry up in the package and category tables. State is shared through the
 * Session flags editflag, addflag, callmode and editpvintno. m_openingPicker stops leave handling
 * while a picker list opens.
 */
#include "kcspdetail.h"

#include "catalogue/barcode.h"
#include "catalogue/cartons.h"
#include "catalogue/samplechecks.h"
#include "catalogue/samplecodes.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "partners/partners.h"
#include "shell/formhelpers.h"
#include "shell/keyfilters.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"


#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace sl {

namespace {


// Negative decimals are clamped to zero; for example fixed(2.5, 2) gives "2.50" and fixed(2.5, -1)
// gives "3" or "2" by rounding with no fraction.
QString fixed(double v, int decimals) { return QString::number(v, 'f', qMax(0, decimals)); }

// Shortest form of a stored number ("24", "0.5").
QString shortest(double v) { return QString::number(v, 'g', 15); }

} // namespace

double Tfrkcspdetail::number(const QString &text) { return text.trimmed().toDouble(); }

// Tries each accepted layout in turn and returns the first valid parse, so dashes, slashes and
// dots are all accepted, and single-digit month and day pass the third or fourth pattern. An empty
// or unmatched text gives a null QDate, which dateLeft rejects.
QDate Tfrkcspdetail::dateOf(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy/M/d", "yyyy.MM.dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

namespace {

// The same layout loadBox writes for stored dates, so a new sample's dates and loaded ones look
// alike.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The decimal count is the format's length less two, or less three for a price format containing a
// comma: "0.000" gives 3. An empty or one-character format clamps to 0.
int decimalsOf(const QString &format, bool price)
{
    const int n = format.size() - (price && format.contains(',') ? 3 : 2);
    return qMax(0, n);
}

// Only the Base colour role changes, on a copy of the widget's palette; other roles stay as they
// were.
void setBase(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

// Cyan, painted by eventFilter on an editable sample box that takes focus and reset to white by
// boxLeft.
QColor Tfrkcspdetail::focusColour() { return QColor(0, 255, 255); }

Tfrkcspdetail::Tfrkcspdetail(QWidget *parent)
    : EditorWindowBase(frdm->Aqkcsp, QStringLiteral("product"), ModifyCheck | Navigation | SaveButton | NewButton,
                       parent)
{
    setObjectName(QStringLiteral("frkcspdetail"));
    setWindowTitle(title());
    setAttribute(Qt::WA_DeleteOnClose);

    // The standard controls under the names clerks' manuals and tests use.
    modifyCheck()->setObjectName(QStringLiteral("CheckBox1"));
    saveButton()->setObjectName(QStringLiteral("Bpost"));
    newButton()->setObjectName(QStringLiteral("Button1"));
    // Base navigation buttons are renamed; a name findChild does not find is skipped, so a missing
    // button is no error.
    const std::pair<const char *, const char *> nav[] = {
        {"ButtonFirst", "BitBtn1"}, {"ButtonPrior", "BitBtn3"}, {"ButtonNext", "BitBtn4"}, {"ButtonLast", "BitBtn2"}};
    for (const auto &[from, to] : nav)
        if (auto *b = findChild<QPushButton *>(QLatin1String(from))) {
            b->setObjectName(QLatin1String(to));
            b->setToolTip(b->text());
            // Moving to another sample shows its picture at the panel's size.
            connect(b, &QPushButton::clicked, this, [this] { zoom(3); });
        }
    // The append button sits right after the New button and keeps the shown record's boxes while
    // giving it a fresh code (appendClick).
    m_append = new QPushButton(QStringLiteral("添加"), this);
    m_append->setObjectName(QStringLiteral("Bappend"));
    m_append->setToolTip(QStringLiteral("新增时复制上一记录"));
    m_append->setAutoDefault(true);
    connect(m_append, &QPushButton::clicked, this, &Tfrkcspdetail::appendClick);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Button6"));
    m_cancel->setFocusPolicy(Qt::TabFocus);
    // Cancel goes straight to the base window's back handling; it takes focus only by Tab, not by
    // click.
    connect(m_cancel, &QPushButton::clicked, this, &EditorWindowBase::backClick);
    modifyRow()->insertWidget(modifyRow()->indexOf(newButton()) + 1, m_append);
    modifyRow()->addWidget(m_cancel);

    auto *content = new QWidget(this);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    // buildSupplierGroup stores the group in m_supplierGroup, so the layout can add it only after
    // this call.
    buildSupplierGroup(content);
    v->addWidget(m_supplierGroup);
    auto *h = new QHBoxLayout;
    // The sample group and picture panel share the width three to two.
    h->addWidget(buildSampleGroup(), 3);
    h->addWidget(buildPicturePanel(), 2);
    v->addLayout(h, 1);
    auto *status = new QStatusBar(content);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("新增样品时,若原已有厂家资料,则双击厂家号即可到厂家资料选取。")), 1);
    status->addWidget(new QLabel(QStringLiteral("主机图片存放位置在系统选项中设置,本机图片在本系统文件夹的picture下.")), 1);
    v->addWidget(status);
    setContent(content);
    // Edit2 becomes the code box that codeBox() returns to newClick, appendClick, updateBarcode
    // and boxLeft.
    setCodeBox(lineEdit("Edit2"));
    setDesignSize({800, 580});

    // Enter passes over the drop-downs and date boxes; the arrow keys visit
    // every box in the window's order.
    QList<QWidget *> enter;
    // Every name here must already exist as a QLineEdit built by the group builders above;
    // lineEdit returns null for an unknown name.
    for (const char *n : {"Edit25", "Edit3",  "Edit33", "Edit1",  "Edit4",  "Edit26", "Edit27", "Edit5",
                          "Edit31", "Edit32", "Edit34", "Edit2",  "Edit19", "Edit7",  "Edit6",  "Edit8",
                          "Edit22", "Edit11", "Edit12", "Edit13", "Edit14", "Edit10", "Edit23", "Edit24",
                          "Edit28", "Edit29", "Edit30", "Edit15", "Edit16", "Edit17", "Edit18", "Edit9", "Edit20"})
        enter << lineEdit(n);
    setEnterOrder(enter);

    // textChanged also fires for text set by code, so a proposed or copied code refreshes the
    // barcode too.
    connect(lineEdit("Edit2"), &QLineEdit::textChanged, this, [this] { updateBarcode(); });
    // The clerk's choice or typing in the ratio box prices the sample again;
    // the ratio the editor sets itself does not.
    connect(m_ratio, &QComboBox::textActivated, this, [this] { updateSalesPrice(); });
    connect(m_ratio->lineEdit(), &QLineEdit::textEdited, this, [this] { updateSalesPrice(); });
    // The three pick targets are keyed by call mode and removed with the same keys in the
    // destructor.
    setPickTarget<SupplierPickTarget>(callmode::SampleEditor, this);
    setPickTarget<CategoryPickTarget>(callmode::CategoryPick, this);
    setPickTarget<PackagePickTarget>(callmode::PackagePick, this);
}

Tfrkcspdetail::~Tfrkcspdetail()
{
    clearPickTarget<SupplierPickTarget>(callmode::SampleEditor, this);
    clearPickTarget<CategoryPickTarget>(callmode::CategoryPick, this);
    clearPickTarget<PackagePickTarget>(callmode::PackagePick, this);
}

// Only disables; applyRestrictions later shows or hides these buttons but never enables them
// again.
void Tfrkcspdetail::setViewOnly()
{
    m_viewOnly = true;
    for (QPushButton *b : {saveButton(), m_append, newButton(), m_savePicture}) b->setEnabled(false);
}

// Returns null when no QLineEdit has that object name; callers here dereference the result
// directly.
QLineEdit *Tfrkcspdetail::lineEdit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

void Tfrkcspdetail::buildSupplierGroup(QWidget *)
{
    auto *group = addFieldGroup(QStringLiteral("厂家资料"), {
        {"Edit25", "id", "厂号", KeySet::Any, false, 0, 0, 1},
        {"Edit3", "name", "厂名", KeySet::Any, true, 0, 2, 3},
        {"Edit33", "addr", "地址", KeySet::Any, true, 1, 0, 5},
        {"Edit1", "tel", "电话1", KeySet::Phone, false, 2, 0, 1},
        {"Edit4", "movetel", "手机1", KeySet::Any, false, 2, 2, 1},
        {"Edit26", "tel2", "电话2", KeySet::Any, false, 2, 4, 1},
        {"Edit27", "movetel2", "手机2", KeySet::Any, false, 3, 0, 1},
        {"Edit5", "persondeal", "联系人", KeySet::Any, true, 3, 2, 1},
        {"Edit31", "fax", "传 真", KeySet::Any, false, 3, 4, 1},
        {"Edit32", "email", "E-mail", KeySet::Any, false, 4, 0, 1},
        {"Edit34", "url", "网址", KeySet::Any, false, 4, 2, 3},
    });
    group->setObjectName(QStringLiteral("GroupBoxSupplier"));
    // These boxes are saved to the supplier row: its widths are the limits.
    for (const char *c : {"id", "name", "addr", "tel", "movetel", "tel2", "movetel2", "persondeal", "fax", "email", "url"}) {
        // Box limits follow the provider table's column widths; a width of zero or less leaves the
        // QLineEdit default of 32767.
        const int width = columnWidth(QStringLiteral("provider"), QLatin1String(c));
        static_cast<QLineEdit *>(box(QLatin1String(c)))->setMaxLength(width > 0 ? width : 32767);
    }
    auto *grid = static_cast<QGridLayout *>(group->layout());
    grid->setVerticalSpacing(2);
    // Column 5 takes the spare width so the picker button placed in column 6 stays at the right
    // edge.
    grid->setColumnStretch(5, 1);
    lineEdit("Edit25")->setToolTip(QStringLiteral("双击到厂家资料选取厂号"));
    // The "..." button and a double-click on the supplier code (boxDoubleClicked) both end in
    // pickSupplier.
    m_supplierPick = new QPushButton(QStringLiteral("..."), group);
    m_supplierPick->setObjectName(QStringLiteral("ButtonSupplierPick"));
    m_supplierPick->setFixedWidth(24);
    m_supplierPick->setFocusPolicy(Qt::NoFocus);
    connect(m_supplierPick, &QPushButton::clicked, this, &Tfrkcspdetail::pickSupplier);
    grid->addWidget(m_supplierPick, 0, 6);
    m_supplierGroup = group;
}

QWidget *Tfrkcspdetail::buildSampleGroup()
{
    QGroupBox *group = fieldGroup(QStringLiteral("样品资料"), 2);
    group->setObjectName(QStringLiteral("GroupBoxSample"));
    auto *grid = static_cast<QGridLayout *>(group->layout());
    // Boxes of the sample group in the window's order: object name, column,
    // label, keys, Chinese input, grid row and column, and what an emptied
    // number box becomes (nullptr: nothing).
    enum Kind { Edit, Combo, Date };
    struct Row {
        Kind kind;
        const char *name, *column, *label;
        KeySet keys;
        bool chinese, zero;
        int row, col;
    };
    static const Row rows[] = {
        {Edit, "Edit2", "gsbh", "公司编号", KeySet::Any, false, false, 0, 0},
        {Edit, "Edit19", "barcode", "条码", KeySet::Any, false, false, 0, 2},
        {Edit, "Edit7", "sphh", "产品货号", KeySet::Any, false, false, 1, 0},
        {Edit, "Edit6", "spbs", "本次", KeySet::Any, true, false, 1, 2},
        {Edit, "Edit8", "spmc", "产品名称", KeySet::Any, true, false, 2, 0},
        {Edit, "Edit22", "spmc1", "英文品名", KeySet::Any, false, false, 2, 2},
        {Combo, "ComboBox1", "spbzxh", "包装方式", KeySet::Any, true, false, 3, 0},
        {Combo, "CBspbzxh1", "spbzxh1", "英文包装", KeySet::Any, false, false, 3, 2},
        {Edit, "Edit11", "spzs", "内盒装量", KeySet::Number, false, true, 4, 0},
        {Edit, "Edit12", "spnh", "内盒个数", KeySet::Digits, false, true, 4, 2},
        {Edit, "Edit13", "sl_s", "外箱装量", KeySet::Digits, false, true, 5, 0},
        {Combo, "CBspds", "spds", "/单位", KeySet::Any, false, false, 5, 2},
        {Edit, "Edit14", "splbh", "类别编号", KeySet::Any, false, false, 6, 0},
        {Combo, "ComboBox2", "splb", "类别名称", KeySet::Any, true, false, 6, 2},
        {Combo, "CBsplb1", "splb1", "类别英文名", KeySet::Any, false, false, 7, 0},
        {Edit, "Edit10", "l", "外箱规格", KeySet::Number, false, true, 8, 0},
        {Edit, "Edit23", "w", "", KeySet::Number, false, true, 8, 0},
        {Edit, "Edit24", "h", "", KeySet::Number, false, true, 8, 0},
        {Edit, "Edit28", "l1", "产品尺寸", KeySet::Number, false, true, 9, 0},
        {Edit, "Edit29", "w1", "", KeySet::Number, false, true, 9, 0},
        {Edit, "Edit30", "h1", "", KeySet::Number, false, true, 9, 0},
        {Edit, "Edit15", "spmz", "毛重", KeySet::Number, false, true, 10, 0},
        {Edit, "Edit16", "spzz", "净重", KeySet::Number, false, true, 10, 2},
        {Edit, "Edit17", "dj_j", "出厂价", KeySet::Number, false, true, 11, 0},
        {Edit, "Edit18", "dj", "销售价", KeySet::Number, false, true, 11, 2},
        {Edit, "Edit9", "units", "元/单位", KeySet::Any, true, false, 12, 0},
        {Date, "MaskEdit1", "spdate", "登录日期", KeySet::Number, false, false, 13, 0},
        {Date, "MaskEdit2", "xgdate", "修改日期", KeySet::Number, false, false, 13, 2},
        {Edit, "Edit20", "remark", "备注", KeySet::Any, true, false, 14, 0},
    };
    // Set by a size row and reused by the two unlabelled rows that follow it, so those rows must
    // come right after their size box in the table.
    QHBoxLayout *triple = nullptr;
    for (const Row &r : rows) {
        QWidget *w = nullptr;
        if (r.kind == Combo) {
            auto *c = new QComboBox(group);
            c->setObjectName(QLatin1String(r.name));
            c->setEditable(true);
            addBox(c, QLatin1String(r.column), true, r.chinese);
            w = c;
        } else {
            QLineEdit *e = addEdit(QLatin1String(r.name), QLatin1String(r.column), r.keys, r.chinese);
            if (r.zero && r.keys != KeySet::Number) installZeroWhenEmpty(e);
            if (r.kind == Date) {
                e->setMaxLength(10);
                e->setToolTip(QStringLiteral("双击选取日期"));
            }
            w = e;
        }
        m_sampleBoxes << w;
        // Edit10 and Edit28 start a three-box line (length × width × height); an empty label marks
        // a row that joins the last such line.
        const bool sizeBox = QByteArray(r.name) == "Edit10" || QByteArray(r.name) == "Edit28";
        const bool sizeTail = *r.label == '\0';
        if (sizeBox) {
            triple = new QHBoxLayout;
            triple->addWidget(w);
            placeField(group, QString::fromUtf8(r.label), triple, w, r.row, r.col);
        } else if (r.kind == Date) {
            // The date picker opens on a double-click or with "…".
            auto *line = new QHBoxLayout;
            line->setSpacing(2);
            line->addWidget(w);
            auto *pick = new QPushButton(QStringLiteral("..."), group);
            pick->setObjectName(QLatin1String(r.name) + QStringLiteral("Pick"));
            pick->setFixedWidth(24);
            pick->setFocusPolicy(Qt::NoFocus);
            line->addWidget(pick);
            auto *e = static_cast<QLineEdit *>(w);
            installDatePicker(e);
            connect(pick, &QPushButton::clicked, this, [e] {
                try {
                    if (!e->isReadOnly()) pickDateForBox(e);
                } catch (const ConversionError &) {
                    // The box's own check says what is wrong when it is left.
                }
            });
            // The picker button is handed to the base window together with the boxes it locks.
            addLockedWidget(pick);
            placeField(group, QString::fromUtf8(r.label), line, w, r.row, r.col);
        } else if (sizeTail) {
            triple->addWidget(new QLabel(QStringLiteral("×"), group));
            triple->addWidget(w);
        } else {
            // Row 14 (remark) spans three grid columns; every other single box takes one.
            placeField(group, QString::fromUtf8(r.label), w, r.row, r.col, r.row == 14 ? 3 : 1);
        }
    }
    // The combo boxes are found by the object names in the rows table, so renaming a row there
    // needs the same name here.
    m_package = findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    m_package1 = findChild<QComboBox *>(QStringLiteral("CBspbzxh1"));
    m_units = findChild<QComboBox *>(QStringLiteral("CBspds"));
    // The units drop-down holds two fixed entries; clearForNew selects PCS.
    m_units->addItems({QStringLiteral("PCS"), QStringLiteral("DOZ")});
    m_category = findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    m_category1 = findChild<QComboBox *>(QStringLiteral("CBsplb1"));
    // Category numbers have two characters; a new sample starts with "00" (clearForNew).
    lineEdit("Edit14")->setMaxLength(2);
    lineEdit("Edit14")->setToolTip(QStringLiteral("双击进入类别表选取子类别号."));
    for (QComboBox *c : {m_package, m_package1}) c->setToolTip(QStringLiteral("双击进入包装形式表选取."));

    // Outside the Enter order: volume, cubic feet, ratio, operator, loads.
    m_volume = new QLineEdit(group);
    m_volume->setObjectName(QStringLiteral("Esptj"));
    installKeyFilter(m_volume, KeySet::Number);
    installZeroWhenEmpty(m_volume);
    addBox(m_volume, QStringLiteral("sptj"), false);
    m_cubicFeet = new QLineEdit(group);
    m_cubicFeet->setObjectName(QStringLiteral("Esptj1"));
    installKeyFilter(m_cubicFeet, KeySet::Number);
    // Cubic feet is not bound to a column; loadSample derives it from the stored volume each time
    // a sample is shown.
    addBox(m_cubicFeet, QString(), false);
    auto *vol = new QHBoxLayout;
    vol->addWidget(m_volume);
    vol->addWidget(new QLabel(QStringLiteral("材积"), group));
    vol->addWidget(m_cubicFeet);
    placeField(group, QStringLiteral("体积"), vol, m_volume, 7, 2);
    // Being in m_sampleBoxes gives these boxes the focus colour and makes clearForNew empty them.
    m_sampleBoxes << m_volume << m_cubicFeet;

    m_ratio = new QComboBox(group);
    m_ratio->setObjectName(QStringLiteral("ComboBox3"));
    m_ratio->setEditable(true);
    m_ratio->setToolTip(QStringLiteral("选项"));
    // Preset mark-up ratios; the box stays editable and accepts only number keys, so any other
    // ratio can be typed.
    for (const char *r : {"1.01", "1.02", "1.03", "1.04", "1.05", "1.1", "1.15", "1.2", "1.25", "1.3", "1.35", "1.4",
                          "1.45", "1.5"})
        m_ratio->addItem(QLatin1String(r));
    installKeyFilter(m_ratio, KeySet::Number);
    addBox(m_ratio, QString(), false);
    placeField(group, QStringLiteral("点率"), m_ratio, 12, 2);
    m_operator = new QLineEdit(group);
    m_operator->setObjectName(QStringLiteral("Edit21"));
    addBox(m_operator, QStringLiteral("opname"), false);
    auto *who = new QHBoxLayout;
    who->addWidget(m_operator);
    placeField(group, QStringLiteral("修改人"), who, m_operator, 15, 0);
    m_sampleBoxes << m_ratio << m_operator;

    auto *loads = new QHBoxLayout;
    const char *names[] = {"Edit35", "Edit36", "Edit37", "Edit38"};
    // Four read-only boxes in the label's order, filled only by updateContainers.
    for (int i = 0; i < 4; ++i) {
        m_loads[i] = new QLineEdit(group);
        m_loads[i]->setObjectName(QLatin1String(names[i]));
        setBoxReadOnly(m_loads[i], true);
        loads->addWidget(m_loads[i]);
    }
    grid->addWidget(new QLabel(QStringLiteral("20'/40'/40'HQ/45'装柜数量:"), group), 16, 0, 1, 2, Qt::AlignRight);
    grid->addLayout(loads, 16, 2, 1, 2);
    return group;
}

void Tfrkcspdetail::readSettings()
{
    // A default Settings value is kept when config has no rows; only the first row is read.
    Settings s;
    const ResultSet rs = frdm->ADOCon->query(QStringLiteral("SELECT * from config"));
    if (!rs.rows.isEmpty()) {
        auto value = [&](const char *c) {
            const int i = rs.columnIndex(QLatin1String(c));
            // A column missing from config yields a null QVariant, so its setting becomes an empty
            // string, zero or false.
            return i < 0 ? QVariant() : rs.rows.first().value(i);
        };
        s.prechar = value("prechar").toString();
        s.picpath = value("picpath").toString();
        s.autobj = value("autobj").toInt() != 0;
        // A null mark-up ratio counts as 1.0, which showRecord shows as "1.000".
        s.djbl = value("djbl").isNull() ? 1.0 : value("djbl").toDouble();
        s.priceDecimals = decimalsOf(value("priceformat").toString(), true);
        s.volumeDecimals = decimalsOf(value("qtypformat").toString(), false);
        s.weightDecimals = decimalsOf(value("weightformat").toString(), false);
    }
    m_settings = s;
}

void Tfrkcspdetail::fillDropDowns()
{
    // Texts shown before the refill are put back as edit text, so refilling never loses what the
    // clerk typed. Each row adds its two names at the same index in both lists.
    auto fill = [](QComboBox *a, QComboBox *b, const QString &table) {
        const QString ta = a->currentText(), tb = b->currentText();
        a->clear();
        b->clear();
        for (const auto &row : frdm->ADOCon->query(QStringLiteral("SELECT name, name1 from %1").arg(table)).rows) {
            a->addItem(row.value(0).toString().trimmed());
            b->addItem(row.value(1).toString().trimmed());
        }
        a->setEditText(ta);
        b->setEditText(tb);
    };
    fill(m_package, m_package1, QStringLiteral("package"));
    fill(m_category, m_category1, QStringLiteral("ptype"));
}

void Tfrkcspdetail::showRecord()
{
    Session &s = session();
    // m_loading is raised while the drop-downs and settings are reloaded, before any record or new
    // sample is shown.
    m_loading = true;
    fillDropDowns();
    readSettings();
    m_loading = false;
    // The configured ratio is shown with three decimals, for example 1.05 becomes "1.050".
    m_ratio->setEditText(fixed(m_settings.djbl, 3));
    m_folders = catalogue::pictureFolders(m_settings.picpath);
    if (m_settings.picpath.trimmed().isEmpty())
        showMessage(QStringLiteral("没有设置主机图片位置,请到系统设置选项进行设置！"));
    m_pictureFolder = m_folders.local;
    // Any editflag other than "F" opens the window on a new sample and skips the base showRecord
    // entirely.
    if (s.editflag != QLatin1String("F")) {
        newClick();
        return;
    }
    EditorWindowBase::showRecord();
}

void Tfrkcspdetail::loadBox(QWidget *box, const QString &column)
{
    Dataset *ds = dataset();
    // With no active or non-empty dataset the base loading is used unchanged.
    if (!ds->active() || ds->isEmpty()) {
        EditorWindowBase::loadBox(box, column);
        return;
    }
    // Columns are compared in lower case. Weights, prices and volume use the configured decimals,
    // counts and sizes the shortest form (24.0 shows "24"), and an invalid stored date shows
    // today.
    const QString c = column.toLower();
    auto *e = qobject_cast<QLineEdit *>(box);
    if (e && (c == "spmz" || c == "spzz")) e->setText(fixed(ds->asFloat(c), m_settings.weightDecimals));
    else if (e && (c == "dj_j" || c == "dj")) e->setText(fixed(ds->asFloat(c), m_settings.priceDecimals));
    else if (e && c == "sptj") e->setText(fixed(ds->asFloat(c), m_settings.volumeDecimals));
    else if (e && (c == "spzs" || c == "spnh" || c == "sl_s" || c == "l" || c == "w" || c == "h" || c == "l1"
                   || c == "w1" || c == "h1"))
        e->setText(shortest(ds->asFloat(c)));
    else if (e && (c == "spdate" || c == "xgdate")) {
        const QDateTime d = ds->asDateTime(c);
        e->setText(d.isValid() ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : today());
    } else EditorWindowBase::loadBox(box, column);
}

void Tfrkcspdetail::loadRecord()
{
    // m_loading covers only the base load; loadSample, restrictions and the picture follow once
    // every bound box holds the row's text.
    m_loading = true;
    EditorWindowBase::loadRecord();
    m_loading = false;
    loadSample();
    applyRestrictions();
    showPicture();
}

// What loading the current row of the catalogue adds to the bound boxes.
void Tfrkcspdetail::loadSample()
{
    Session &s = session();
    Dataset *ds = dataset();
    // The session keeps the sample's and supplier's internal numbers for the rest of the program.
    s.editintno = ds->asString(QStringLiteral("intno"));
    s.editpvintno = ds->asString(QStringLiteral("pvintno"));
    const ResultSet rs = frdm->ADOCon->query(QStringLiteral("SELECT id from provider WHERE (intno=:p1)"),
                                             {{QStringLiteral("p1"), s.editpvintno}});
    // The supplier code box is filled from provider by internal number; no match leaves it empty.
    lineEdit("Edit25")->setText(rs.rows.isEmpty() ? QString() : rs.rows.first().value(0).toString());
    // The loaded code and category are remembered before any edit.
    m_oldCode = lineEdit("Edit2")->text();
    m_oldCategory = lineEdit("Edit14")->text();
    // Cubic feet are the stored volume times the conversion constant, shown with the volume
    // decimals.
    m_cubicFeet->setText(fixed(number(m_volume->text()) * catalogue::kCubicFeetPerCubicMetre, m_settings.volumeDecimals));
    updateContainers();
}

void Tfrkcspdetail::clearForNew()
{
    // The defaults of a new sample; the supplier boxes are set by "新增".
    m_loading = true;
    for (QWidget *b : m_sampleBoxes) {
        // The code box keeps the proposed code and the ratio keeps the configured mark-up.
        if (b == codeBox() || b == m_ratio) continue;
        if (auto *e = qobject_cast<QLineEdit *>(b)) e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(b)) c->setEditText(QString());
    }
    // Counts, sizes, weights and the sales price start at "0", the factory price at "0.00".
    for (const char *n : {"Edit11", "Edit12", "Edit13", "Edit10", "Edit23", "Edit24", "Edit28", "Edit29", "Edit30",
                          "Edit15", "Edit16", "Edit18"})
        lineEdit(n)->setText(QStringLiteral("0"));
    lineEdit("Edit17")->setText(QStringLiteral("0.00"));
    lineEdit("Edit14")->setText(QStringLiteral("00"));
    lineEdit("Edit9")->setText(QStringLiteral("PCS"));
    m_units->setEditText(QStringLiteral("PCS"));
    lineEdit("MaskEdit1")->setText(today());
    lineEdit("MaskEdit2")->setText(today());
    m_volume->setText(QStringLiteral("0"));
    m_cubicFeet->clear();
    m_operator->setText(session().opname);
    // m_proposal must already hold the new proposal; newClick and appendClick call
    // proposeSampleCodes first.
    lineEdit("Edit6")->setText(m_proposal.spbs);
    for (QLineEdit *l : m_loads) l->clear();
    m_loading = false;
}

void Tfrkcspdetail::proposeSampleCodes()
{
    m_proposal = catalogue::proposeSampleCode(*frdm->ADOCon, m_settings.prechar);
}

void Tfrkcspdetail::newClick()
{
    Session &s = session();
    // Without trading rights nothing changes.
    if (!s.hasTradingRight()) return;
    proposeSampleCodes();
    // In SupplierProducts mode with a current supplier row, that supplier is filled in and checked
    // through supplierCodeExit.
    const bool oneSupplier = s.callmode == callmode::SupplierProducts;
    m_saveRight = true;
    m_chosenPicture.clear();
    EditorWindowBase::newClick(); // editflag "T", the proposed code, defaults, "修改" ticked
    if (oneSupplier && frdm->AQprovider->active() && !frdm->AQprovider->isEmpty()) {
        lineEdit("Edit25")->setText(frdm->AQprovider->asString(QStringLiteral("id")).trimmed());
        supplierCodeExit();
    } else {
        // Otherwise the sample gets a new supplier: addflag "T", a fresh provider code used both
        // as the shown code and as editpvintno, and empty supplier boxes.
        s.addflag = QStringLiteral("T");
        const QString key = numbering::nextRowCode(*frdm->ADOCon, QStringLiteral("provider"), QStringLiteral("intno"), 6);
        for (QWidget *b : supplierBoxes()) static_cast<QLineEdit *>(b)->clear();
        lineEdit("Edit25")->setText(key);
        s.editpvintno = key;
        // New pictures go to the host folder when one is set up, else to the local one.
        m_pictureFolder = m_folders.hasHost() ? m_folders.host : m_folders.local;
    }
    lineEdit("Edit19")->clear();
    lineEdit("Edit6")->setText(m_proposal.spbs);
    // Undoes the masking and read-only state that applyRestrictions and applyLock may have left on
    // the factory price.
    lineEdit("Edit17")->setEchoMode(QLineEdit::Normal);
    setBoxReadOnly(lineEdit("Edit17"), false);
    saveButton()->show();
    showPicture();
    (oneSupplier ? static_cast<QWidget *>(codeBox()) : lineEdit("Edit25"))->setFocus();
    // Marked clean only after every default is in place, so the defaults alone do not count as
    // changes.
    markClean();
}

void Tfrkcspdetail::appendClick()
{
    Session &s = session();
    if (!s.hasTradingRight()) return;
    m_saveRight = true;
    proposeSampleCodes();
    m_chosenPicture.clear();
    // Unlike newClick, the supplier boxes and addflag stay as they are and all other boxes keep
    // the shown sample's values; only code, batch, barcode, dates, operator and factory price are
    // reset.
    m_pictureFolder = m_folders.hasHost() ? m_folders.host : m_folders.local;
    s.editflag = QStringLiteral("T");
    codeBox()->setText(m_proposal.gsbh);
    lineEdit("Edit6")->setText(m_proposal.spbs);
    lineEdit("Edit19")->clear();
    lineEdit("MaskEdit1")->setText(today());
    lineEdit("MaskEdit2")->setText(today());
    m_operator->setText(s.opname);
    lineEdit("Edit17")->setText(QStringLiteral("0.00"));
    lineEdit("Edit17")->setEchoMode(QLineEdit::Normal);
    saveButton()->show();
    // Marks the copied record as modified.
    setModify(true);
    showPicture();
    codeBox()->setFocus();
}

QList<QWidget *> Tfrkcspdetail::supplierBoxes() const
{
    QList<QWidget *> out;
    // Same columns, in the same order, as the supplier group; newClick casts each box to
    // QLineEdit.
    for (const char *c : {"id", "name", "addr", "tel", "movetel", "tel2", "movetel2", "persondeal", "fax", "email", "url"})
        out << box(QLatin1String(c));
    return out;
}

void Tfrkcspdetail::applyLock(bool editable)
{
    EditorWindowBase::applyLock(editable);
    setBoxReadOnly(m_cubicFeet, !editable);
    m_ratio->setEnabled(editable);
    setBoxReadOnly(m_operator, !editable);
    // Even while editing, operators whose number does not start with '9' cannot change the factory
    // price or the ratio, which is fixed at "1.00".
    if (editable && !session().opno.startsWith(QLatin1Char('9'))) {
        setBoxReadOnly(lineEdit("Edit17"), true);
        m_ratio->setEditText(QStringLiteral("1.00"));
        m_ratio->setEnabled(false);
    }
}

// Operators without full rights see an existing sample with the factory
// price (and without trading rights the supplier and remark) hidden.
void Tfrkcspdetail::applyRestrictions()
{
    const QString opno = session().opno;
    // "999" also starts with '9', so the administrator always has trading rights too.
    const bool admin = opno == QLatin1String("999");
    const bool trading = opno.startsWith(QLatin1Char('9'));
    // A masked box keeps its text (the save needs it) but shows nothing.
    auto mask = [](QLineEdit *e) { e->setEchoMode(QLineEdit::NoEcho); };
    // Echo and visibility are reset first so each record starts unmasked before this operator's
    // limits apply.
    lineEdit("Edit17")->setEchoMode(QLineEdit::Normal);
    lineEdit("Edit20")->setEchoMode(QLineEdit::Normal);
    m_supplierGroup->setVisible(trading);
    for (QPushButton *b : {saveButton(), m_append, newButton(), m_savePicture}) b->setVisible(true);
    // Only the administrator keeps the right to save an existing sample.
    m_saveRight = admin;
    if (!admin) {
        mask(lineEdit("Edit17"));
        saveButton()->hide();
    }
    if (!trading) {
        m_ratio->setEditText(QStringLiteral("1.00"));
        m_ratio->setEnabled(false);
        mask(lineEdit("Edit20"));
        // Without trading rights all four editing buttons are hidden.
        for (QPushButton *b : {saveButton(), m_append, newButton(), m_savePicture}) b->hide();
    }
}

bool Tfrkcspdetail::supplierCodeExit()
{
    QLineEdit *code = lineEdit("Edit25");
    Session &s = session();
    const QString typed = code->text().trimmed();
    // An empty supplier code is refused and the focus returns to the box.
    if (typed.isEmpty()) {
        showMessage(QStringLiteral("厂家号不能为空,请输入厂家号！"));
        code->setFocus();
        return false;
    }
    const ResultSet rs = frdm->ADOCon->query(
        QStringLiteral("SELECT intno, id, tel, name, movetel, tel2, movetel2, persondeal, fax, Email, addr, url "
                       "from provider WHERE (id=:p1)"),
        {{QStringLiteral("p1"), typed}});
    // Duplicate supplier codes are reported and, outside SupplierProducts mode, the supplier
    // picker opens; the first row is still used below.
    if (rs.rows.size() > 1) {
        showMessage(QStringLiteral("厂家号出现二个以上相同，请到厂家资料查询并修改！！"));
        if (s.callmode != callmode::SupplierProducts) {
            s.callmode = callmode::SampleEditor;
            openSupplierPicker(this);
        }
    }
    // The supplier boxes are filled only when the first row's id equals the typed text exactly; an
    // unknown code keeps the boxes and addflag as they were, yet still returns true.
    if (!rs.rows.isEmpty() && rs.rows.first().value(1).toString() == typed) {
        const auto &row = rs.rows.first();
        s.addflag = QStringLiteral("F");
        s.editpvintno = row.value(0).toString();
        // The row's column 0 is intno, so box i takes query column i + 1; this list must follow
        // the SELECT's column order.
        const char *cols[] = {"id", "tel", "name", "movetel", "tel2", "movetel2", "persondeal", "fax", "email", "addr", "url"};
        for (int i = 0; i < 11; ++i) setBoxText(QLatin1String(cols[i]), row.value(i + 1).toString());
    }
    return true;
}

void Tfrkcspdetail::pickSupplier()
{
    Session &s = session();
    // An existing supplier (addflag "F") or SupplierProducts mode keeps the supplier fixed.
    if (s.addflag == QLatin1String("F")) {
        showMessage(QStringLiteral("非新增样品状态,不能选其它厂家！"));
        return;
    }
    if (s.callmode == callmode::SupplierProducts) {
        showMessage(QStringLiteral("由厂家查产品状态不能选其它厂家！"));
        return;
    }
    // Sets the call mode under which the constructor registered this window as the supplier pick
    // target; closeEvent resets it.
    s.callmode = callmode::SampleEditor;
    openSupplierPicker(this);
}

void Tfrkcspdetail::takeSupplierCode(const QString &id)
{
    // The picked code is trimmed and then checked and filled exactly as if typed and left.
    lineEdit("Edit25")->setText(id.trimmed());
    supplierCodeExit();
}

void Tfrkcspdetail::boxDoubleClicked(QWidget *b)
{
    // Double-clicks on any other box are ignored.
    if (b == lineEdit("Edit25")) pickSupplier();
    else if (b == lineEdit("Edit14")) pickCategory();
    else if (b == m_package || b == m_package1) pickPackage();
}

void Tfrkcspdetail::pickCategory()
{
    // A disabled window means a picker list is already open.
    if (!isEnabled()) return;
    if (!modifying()) {
        showMessage(TFrptype::notPickingText());
        return;
    }
    // While the list opens, focus leaves the box; boxLeft skips its checks until this scope ends.
    const QScopedValueRollback<bool> opening(m_openingPicker, true);
    TFrptype *list = openCategoryPicker(this);
    // Closing the category list refills the drop-downs so entries added there appear.
    connect(list, &QObject::destroyed, this, [this] { fillDropDowns(); });
}

void Tfrkcspdetail::takeCategory(const QString &id, const QString &name, const QString &name1)
{
    lineEdit("Edit14")->setText(id);
    m_category->setEditText(name);
    m_category1->setEditText(name1);
}

void Tfrkcspdetail::pickPackage()
{
    // A double-click in a drop-down reaches both its text box and the
    // drop-down; the first opens the list and disables this window.
    if (!modifying() || !isEnabled()) return;
    const QScopedValueRollback<bool> opening(m_openingPicker, true);
    TFrpackage *list = openPackagePicker(this);
    connect(list, &QObject::destroyed, this, [this] { fillDropDowns(); });
}

void Tfrkcspdetail::takePackage(const QString &name, const QString &name1)
{
    m_package->setEditText(name);
    m_package1->setEditText(name1);
}

void Tfrkcspdetail::lookUp(QWidget *b)
{
    // Each entry names a box, the table and column its text is matched against, and the boxes
    // filled from the first matching row.
    struct LookUp {
        QWidget *box;
        const char *table, *column;
        QList<std::pair<QWidget *, const char *>> fills;
        const char *notFound;
    };
    const LookUp lookUps[] = {
        {m_package, "package", "name", {{m_package1, "name1"}}, "查无此包装方式,请重新录入！"},
        {m_package1, "package", "name1", {{m_package, "name"}}, "查无此包装方式,请重新录入！"},
        {lineEdit("Edit14"), "ptype", "id", {{m_category, "name"}, {m_category1, "name1"}}, "查无此类别号,请重新录入！"},
        {m_category, "ptype", "name", {{lineEdit("Edit14"), "id"}, {m_category1, "name1"}}, "查无此类别名,请重新录入！"},
        {m_category1, "ptype", "name1", {{lineEdit("Edit14"), "id"}, {m_category, "name"}}, "查无此类别名,请重新录入！"},
    };
    // A box with no entry here is not looked up.
    for (const LookUp &l : lookUps) {
        if (l.box != b) continue;
        QString text;
        if (auto *c = qobject_cast<QComboBox *>(b)) text = c->currentText();
        else text = static_cast<QLineEdit *>(b)->text();
        // Only something typed or chosen is looked up: an empty box (the
        // clerk about to open its list) is no unknown entry.
        if (text.trimmed().isEmpty()) return;
        // Table and column come only from the fixed entries above; the typed text is bound as a
        // parameter.
        const ResultSet rs = frdm->ADOCon->query(
            QStringLiteral("SELECT * from %1 WHERE (%2=:p1)").arg(QLatin1String(l.table), QLatin1String(l.column)),
            {{QStringLiteral("p1"), text.trimmed()}});
        // An unknown entry is reported and the paired boxes keep their text.
        if (rs.rows.isEmpty()) {
            showMessage(QString::fromUtf8(l.notFound));
            return;
        }
        for (const auto &[target, column] : l.fills) {
            const QString v = rs.rows.first().value(rs.columnIndex(QLatin1String(column))).toString().trimmed();
            if (auto *c = qobject_cast<QComboBox *>(target)) c->setEditText(v);
            else static_cast<QLineEdit *>(target)->setText(v);
        }
        return;
    }
}

void Tfrkcspdetail::cartonLeft()
{
    QLineEdit *l = lineEdit("Edit10"), *w = lineEdit("Edit23"), *h = lineEdit("Edit24");
    // Empty size boxes become "0"; a size whose text is exactly "0" leaves the volume and loads as
    // they were.
    for (QLineEdit *e : {l, w, h})
        if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    if (l->text() == "0" || w->text() == "0" || h->text() == "0") return;
    const auto t = catalogue::volumeTexts(number(l->text()), number(w->text()), number(h->text()));
    // When no volume texts can be formed, nothing changes.
    if (!t) return;
    m_volume->setText(t->cubicMetres);
    m_cubicFeet->setText(t->cubicFeet);
    updateContainers();
}

void Tfrkcspdetail::volumeLeft()
{
    if (m_volume->text().isEmpty()) m_volume->setText(QStringLiteral("0"));
    // Cubic feet follow from the volume, and the container loads are recalculated.
    m_cubicFeet->setText(catalogue::cubicFeetText(number(m_volume->text())));
    updateContainers();
}

void Tfrkcspdetail::cubicFeetLeft()
{
    if (m_cubicFeet->text().isEmpty()) m_cubicFeet->setText(QStringLiteral("0"));
    // The volume follows back from the cubic feet.
    m_volume->setText(catalogue::cubicMetresText(number(m_cubicFeet->text())));
}

void Tfrkcspdetail::updateContainers()
{
    // The volume that is saved (the carton size's when it is complete), not
    // the box text, which shows it with the settings' volume decimals once the
    // sample is opened again.
    const double volume = catalogue::savedVolume(number(lineEdit("Edit10")->text()), number(lineEdit("Edit23")->text()),
                                                 number(lineEdit("Edit24")->text()), number(m_volume->text()));
    // Uses the carton quantity (Edit13); when no loads can be computed, all four boxes are
    // cleared.
    const auto loads = catalogue::containerLoads(number(lineEdit("Edit13")->text()), volume);
    for (int i = 0; i < 4; ++i) m_loads[i]->setText(loads ? QString::number((*loads)[i]) : QString());
}

void Tfrkcspdetail::updateSalesPrice()
{
    QLineEdit *factory = lineEdit("Edit17");
    // An empty factory price becomes "0" and an empty ratio "1.0"; the sales price is their
    // product with two decimals, for example 10 × 1.05 gives "10.50".
    if (factory->text().isEmpty()) factory->setText(QStringLiteral("0"));
    if (m_ratio->currentText().isEmpty()) m_ratio->setEditText(QStringLiteral("1.0"));
    lineEdit("Edit18")->setText(fixed(number(factory->text()) * number(m_ratio->currentText()), 2));
}

void Tfrkcspdetail::updateBarcode()
{
    // The barcode is set only when barcode generation is on; a code it cannot use leaves the
    // barcode box as it is.
    if (session().barcodeflag != QLatin1String("T")) return;
    const catalogue::SampleBarcode b = catalogue::barcodeFromCode(codeBox()->text());
    if (b.ok()) lineEdit("Edit19")->setText(b.digits);
}

bool Tfrkcspdetail::dateLeft(QLineEdit *e)
{
    // Any layout dateOf accepts passes; otherwise the text is reported and the focus goes back to
    // the box.
    if (dateOf(e->text()).isValid()) return true;
    showMessage(e->text() + QStringLiteral("是无效日期!"));
    e->setFocus();
    return false;
}

void Tfrkcspdetail::boxLeft(QWidget *b)
{
    // An editable box returns to white; a read-only box keeps its current colour.
    setBase(b, boxReadOnly(b) ? b->palette().color(QPalette::Base) : QColor(Qt::white));
    if (m_openingPicker) return;
    // When not modifying, only the supplier code box passes, and its branch also needs modifying,
    // so nothing is recalculated.
    if (!modifying() && b != lineEdit("Edit25")) return;
    if (b == lineEdit("Edit25")) {
        if (modifying()) supplierCodeExit();
    } else if (b == lineEdit("Edit7")) {
        // Leaving the item number may propose a code, which in turn refreshes the barcode through
        // textChanged.
        if (auto code = catalogue::codeOnItemNumberExit(m_settings.autobj, m_settings.prechar,
                                                        lineEdit("Edit25")->text(), lineEdit("Edit7")->text()))
            codeBox()->setText(*code);
    } else if (b == lineEdit("Edit10") || b == lineEdit("Edit23") || b == lineEdit("Edit24")) {
        cartonLeft();
    } else if (b == m_volume) {
        volumeLeft();
    } else if (b == m_cubicFeet) {
        cubicFeetLeft();
    } else if (b == lineEdit("Edit13")) {
        updateContainers();
    } else if (b == lineEdit("Edit17")) {
        updateSalesPrice();
    } else if (b == lineEdit("MaskEdit1") || b == lineEdit("MaskEdit2")) {
        dateLeft(static_cast<QLineEdit *>(b));
    } else {
        // Every other box goes to lookUp, which ignores boxes outside its table.
        lookUp(b);
    }
}

bool Tfrkcspdetail::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        auto *w = qobject_cast<QWidget *>(o);
        // Focus lands on a combo's inner line edit, so it is mapped to the combo that
        // m_sampleBoxes holds.
        if (auto *c = w ? qobject_cast<QComboBox *>(w->parentWidget()) : nullptr) w = c;
        if (m_sampleBoxes.contains(w) && !boxReadOnly(w)) setBase(w, focusColour());
    }
    // The event is always passed on to the base filter and never consumed here.
    return EditorWindowBase::eventFilter(o, e);
}

void Tfrkcspdetail::closeEvent(QCloseEvent *e)
{
    EditorWindowBase::closeEvent(e);
    // The base may refuse the close; the cleanup below runs only once it is accepted.
    if (!e->isAccepted()) return;
    if (session().callmode == callmode::SampleEditor) session().callmode = 0;
    // Only a window without a parent re-enables the widget stored in its "opener" property; with
    // no such property nothing happens.
    if (QWidget *opener = parentWidget() ? nullptr : property("opener").value<QWidget *>()) opener->setEnabled(true);
}

} // namespace sl
