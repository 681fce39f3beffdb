/*
 * Plans how the cartons of a shipment or an order go into containers and shows the result in a
 * window. It reads the document and the container types for its destination, asks proposeMixes for
 * alternative container mixes and asks planMix to plan the mix held in the spin boxes. Each
 * planned container is shown as a drawing and a list of carton runs. The spin boxes hold the
 * chosen mix: choosing an alternative writes them and planChosenMix reads them. A change of lines
 * or mix must therefore end in planChosenMix, which redraws through showPlan. Printing and export
 * lay out the loadplan template from m_plan, and write back stores m_plan into an unposted
 * shipment and rereads the document.
 */
#include "loading/frloadplan.h"

#include "data/appconfig.h"
#include "data/tfrdm.h"
#include "loading/loaddrawing.h"
#include "loading/loadpaper.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/templatestore.h"
#include "report/workbook.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sl::loading {

namespace {

const QString kNoTypes = QStringLiteral("没有货柜规格,请先在系统选项的“货柜规格”中设置！");
const QString kNoLines = QStringLiteral("该单据没有可装柜的明细（箱数为 0）！");
const QString kNotComplete = QStringLiteral("所选货柜装不下全部货物,请增加货柜！");
const QString kAskWriteBack =
    QStringLiteral("将货柜类型“%1”写入出货单条款,并给没有箱号的明细按装柜顺序编箱号,是否继续？");
const QString kWrittenBack = QStringLiteral("已写回：货柜类型 %1,%2 行编了箱号,%3 行保留原箱号。");

// The flags leave out ItemIsEditable, so the cells can be selected but never edited.
QTableWidgetItem *cell(const QString &text, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidget *table(const char *name, const QStringList &headings, QWidget *parent)
{
    auto *t = new QTableWidget(0, headings.size(), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headings);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// For example, a share of 0.734 gives "73.4%".
QString percent(double share) { return QStringLiteral("%1%").arg(share * 100, 0, 'f', 1); }

} // namespace

Tfrloadplan::Tfrloadplan(DocumentKind kind, const QString &intno, QWidget *parent)
    : QWidget(parent, editorWindowFlags() | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frloadplan"));
    setWindowTitle(QStringLiteral("装柜计划"));
    setFont(formFont());
    setAttribute(Qt::WA_DeleteOnClose);

    // Both the document and the container types are read once, when the window opens. Only
    // writeBackClick rereads the document.
    m_doc = readPlanDocument(*frdm->ADOCon, kind, intno);
    m_types = readContainerTypes(*frdm->ADOCon, m_doc.destination);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelDocument"));
    QFont hf = m_heading->font();
    hf.setBold(true);
    m_heading->setFont(hf);
    m_heading->setText(QStringLiteral("%1 %2    客户：%3    目的港：%4")
                           .arg(kind == DocumentKind::Shipment ? QStringLiteral("出货单") : QStringLiteral("订货单"),
                                m_doc.intno, m_doc.customer, m_doc.destination));
    v->addWidget(m_heading);

    auto *split = new QSplitter(Qt::Horizontal, this);
    v->addWidget(split, 1);

    auto *left = new QWidget(split);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto *mixBox = new QGroupBox(QStringLiteral("装柜方案（运费最低者在前）"), left);
    auto *mv = new QVBoxLayout(mixBox);
    m_mixes = table("GridMixes", {QStringLiteral("方案"), QStringLiteral("运费"), QStringLiteral("体积利用率")}, mixBox);
    m_mixes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_mixes->setMaximumHeight(150);
    mv->addWidget(m_mixes);
    connect(m_mixes, &QTableWidget::cellClicked, this, [this](int row) { chooseAlternative(row); });
    lv->addWidget(mixBox);

    auto *chosenBox = new QGroupBox(QStringLiteral("选定货柜"), left);
    auto *cv = new QGridLayout(chosenBox);
    // The spin boxes are created in the order of m_types, so m_counts[i] is the count of type i in
    // every Mix built or read in this class.
    for (int i = 0; i < m_types.size(); ++i) {
        const ContainerType &t = m_types[i];
        auto *label = new QLabel(QStringLiteral("%1  运费 %2").arg(t.name, number(t.freight, 2)), chosenBox);
        auto *spin = new QSpinBox(chosenBox);
        spin->setObjectName(QStringLiteral("SpinContainer%1").arg(i + 1));
        spin->setRange(0, 99);
        label->setBuddy(spin);
        cv->addWidget(label, i, 0);
        cv->addWidget(spin, i, 1);
        m_counts.append(spin);
    }
    QPushButton *plan = button("ButtonPlan", QStringLiteral("按选定货柜排柜"), chosenBox);
    m_cost = new QLabel(chosenBox);
    m_cost->setObjectName(QStringLiteral("LabelCost"));
    cv->addWidget(plan, m_types.size(), 0);
    cv->addWidget(m_cost, m_types.size(), 1);
    connect(plan, &QPushButton::clicked, this, [this] { planChosenMix(); });
    lv->addWidget(chosenBox);

    auto *linesBox = new QGroupBox(QStringLiteral("明细（勾选“立放”的箱子只绕竖轴转动）"), left);
    auto *lbv = new QVBoxLayout(linesBox);
    m_lines = table("GridLines",
                    {QStringLiteral("货号"), QStringLiteral("长"), QStringLiteral("宽"), QStringLiteral("高"),
                     QStringLiteral("毛重"), QStringLiteral("箱数"), QStringLiteral("立放"), QStringLiteral("箱号")},
                    linesBox);
    lbv->addWidget(m_lines);
    lv->addWidget(linesBox, 1);
    m_misfits = new QLabel(left);
    m_misfits->setObjectName(QStringLiteral("LabelMisfits"));
    m_misfits->setStyleSheet(QStringLiteral("color: #b00000"));
    m_misfits->setWordWrap(true);
    lv->addWidget(m_misfits);

    m_containers = new QTabWidget(split);
    m_containers->setObjectName(QStringLiteral("PCcontainers"));
    split->addWidget(left);
    split->addWidget(m_containers);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({430, 900});

    auto *buttons = new QHBoxLayout;
    QPushButton *print = button("ButtonPrint", QStringLiteral("打印装柜计划"), this);
    QPushButton *pdf = button("ButtonPdf", QStringLiteral("导出PDF"), this);
    QPushButton *xlsx = button("ButtonExcel", QStringLiteral("导出到EXCEL"), this);
    m_writeBack = button("ButtonWriteBack", QStringLiteral("写回出货单"), this);
    QPushButton *close = button("ButtonReturn", QStringLiteral("退回"), this);
    m_writeBack->setVisible(kind == DocumentKind::Shipment);
    // For a posted shipment the write back button stays visible but is disabled. For an order it
    // is hidden.
    m_writeBack->setEnabled(!m_doc.posted);
    buttons->addStretch(1);
    for (QPushButton *b : {print, pdf, xlsx, m_writeBack, close})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { printClick(); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdfClick(); });
    connect(xlsx, &QPushButton::clicked, this, [this] { exportWorkbookClick(); });
    connect(m_writeBack, &QPushButton::clicked, this, [this] { writeBackClick(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    resize(1340, 720);
    // The lines table must be filled before propose() runs, because propose ends in showPlan,
    // which reads m_doc.lines.
    showLines();
    propose();
}

void Tfrloadplan::propose()
{
    // When there is an alternative, the first row (the one marked as the suggestion) is loaded
    // into the spin boxes and planned. Otherwise the current spin values, which are all 0 on
    // opening, are planned.
    m_proposal = proposeMixes(m_doc.lines, m_types);
    showAlternatives();
    if (!m_proposal.alternatives.isEmpty())
        chooseAlternative(0);
    else
        planChosenMix();
}

void Tfrloadplan::showAlternatives()
{
    m_mixes->setRowCount(m_proposal.alternatives.size());
    for (int r = 0; r < m_proposal.alternatives.size(); ++r) {
        const LoadPlan &p = m_proposal.alternatives[r];
        // Utilisation is the used volume over the total volume of the plan's containers. For
        // example, containers of 67 and 33 holding 60 and 20 give 80/100, shown as "80.0%". A plan
        // with no room shows a blank cell.
        double used = 0, room = 0;
        for (const LoadedContainer &c : p.containers) {
            used += c.usedVolume;
            room += m_types[c.type].volume();
        }
        m_mixes->setItem(r, 0, cell((r == 0 ? QStringLiteral("建议：") : QString()) + mixText(m_types, p.mix)));
        m_mixes->setItem(r, 1, cell(number(p.cost, 2), true));
        m_mixes->setItem(r, 2, cell(room > 0 ? percent(used / room) : QString(), true));
    }
    m_mixes->resizeColumnToContents(1);
    m_mixes->resizeColumnToContents(2);
}

void Tfrloadplan::showLines()
{
    m_lines->setRowCount(m_doc.lines.size());
    for (int r = 0; r < m_doc.lines.size(); ++r) {
        const LoadLine &l = m_doc.lines[r];
        auto *item = cell(l.itemNo);
        item->setBackground(lineColour(r));
        m_lines->setItem(r, 0, item);
        m_lines->setItem(r, 1, cell(number(l.length, 1), true));
        m_lines->setItem(r, 2, cell(number(l.width, 1), true));
        m_lines->setItem(r, 3, cell(number(l.height, 1), true));
        m_lines->setItem(r, 4, cell(number(l.grossKg, 2), true));
        m_lines->setItem(r, 5, cell(QString::number(l.count), true));
        auto *upright = new QCheckBox(m_lines);
        upright->setObjectName(QStringLiteral("CheckUpright%1").arg(r + 1));
        upright->setChecked(l.upright);
        // Each checkbox remembers its own row index r, so a toggle changes only that line.
        connect(upright, &QCheckBox::toggled, this, [this, r](bool on) { setUpright(r, on); });
        m_lines->setCellWidget(r, 6, upright);
        // A line with no stored carton number shows an empty cell.
        m_lines->setItem(r, 7, cell(m_doc.cartonNumbers.value(r)));
    }
    m_lines->resizeColumnsToContents();
}

void Tfrloadplan::chooseAlternative(int row)
{
    // A row outside the alternatives, such as -1 from an empty table, leaves the counts and the
    // plan unchanged.
    if (row < 0 || row >= m_proposal.alternatives.size())
        return;
    const Mix &mix = m_proposal.alternatives[row].mix;
    for (int i = 0; i < m_counts.size(); ++i)
        m_counts[i]->setValue(mix.value(i));
    m_mixes->selectRow(row);
    planChosenMix();
}

void Tfrloadplan::setChosenCount(int type, int count)
{
    // This only sets the spin box. Nothing is re-planned until planChosenMix runs.
    if (type >= 0 && type < m_counts.size())
        m_counts[type]->setValue(count);
}

void Tfrloadplan::setUpright(int line, bool upright)
{
    // The early return for an unchanged value ends the round trip below: setChecked emits toggled
    // again, and that second call finds the line already changed.
    if (line < 0 || line >= m_doc.lines.size() || m_doc.lines[line].upright == upright)
        return;
    m_doc.lines[line].upright = upright;
    if (auto *box = qobject_cast<QCheckBox *>(m_lines->cellWidget(line, 6)))
        box->setChecked(upright);
    // The proposal changes with what may lie on its side; the clerk's mix stays.
    Mix chosen(m_counts.size());
    for (int i = 0; i < m_counts.size(); ++i)
        chosen[i] = m_counts[i]->value();
    m_proposal = proposeMixes(m_doc.lines, m_types);
    showAlternatives();
    for (int i = 0; i < m_counts.size(); ++i)
        m_counts[i]->setValue(chosen[i]);
    planChosenMix();
}

void Tfrloadplan::planChosenMix()
{
    // The mix is sized to the number of types, so there is one count per type.
    Mix mix(m_types.size());
    for (int i = 0; i < m_counts.size(); ++i)
        mix[i] = m_counts[i]->value();
    m_plan = planMix(m_doc.lines, m_types, mix, true);
    showPlan();
}

void Tfrloadplan::showPlan()
{
    m_cost->setText(QStringLiteral("运费合计 %1").arg(number(m_plan.cost, 2)));
    QStringList problems;
    if (m_types.isEmpty())
        problems << kNoTypes;
    if (m_doc.lines.isEmpty())
        problems << kNoLines;
    for (const Misfit &m : m_plan.misfits)
        problems << misfitText(m_doc.lines[m.line], m);
    // The incomplete message goes first, above the problems of single lines.
    if (!m_plan.complete())
        problems.prepend(kNotComplete);
    m_misfits->setText(problems.join(QLatin1Char('\n')));

    const QVector<CartonRange> numbers = cartonNumbers(m_plan, m_doc.lines.size());
    const auto runs = runNumbers(m_plan, numbers);
    // The current tab index is remembered before the tabs are rebuilt, so the same container stays
    // in view after a re-plan when it still exists.
    const int current = m_containers->currentIndex();
    while (m_containers->count() > 0) {
        QWidget *w = m_containers->widget(0);
        m_containers->removeTab(0);
        // removeTab does not delete the page, so each page is deleted later to avoid leaking it.
        w->deleteLater();
    }
    for (int c = 0; c < m_plan.containers.size(); ++c) {
        const LoadedContainer &lc = m_plan.containers[c];
        const ContainerType &t = m_types[lc.type];
        const QString title = QStringLiteral("柜%1 %2").arg(c + 1).arg(t.name);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabContainer%1").arg(c + 1));
        auto *pv = new QVBoxLayout(page);
        auto *picture = new QLabel(page);
        picture->setObjectName(QStringLiteral("ImageContainer"));
        picture->setPixmap(QPixmap::fromImage(drawContainer(t, lc, m_doc.lines, title, QSize(880, 420))));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pv->addWidget(picture);
        QTableWidget *list = table("GridRuns",
                                   {QStringLiteral("顺序"), QStringLiteral("货号"), QStringLiteral("箱号"),
                                    QStringLiteral("箱数"), QStringLiteral("体积(m³)"), QStringLiteral("毛重(kg)")},
                                   page);
        const QVector<RunNumbers> &rs = runs[c];
        list->setRowCount(rs.size());
        for (int r = 0; r < rs.size(); ++r) {
            const LoadLine &l = m_doc.lines[rs[r].line];
            // The run covers the carton numbers first to last inclusive. For example, cartons 11
            // to 20 make 10.
            const int n = rs[r].last - rs[r].first + 1;
            auto *item = cell(l.itemNo);
            item->setBackground(lineColour(rs[r].line));
            list->setItem(r, 0, cell(QString::number(r + 1), true));
            list->setItem(r, 1, item);
            list->setItem(r, 2, cell(QStringLiteral("%1 → 柜%2").arg(cartonNumberText(rs[r].first, rs[r].last)).arg(c + 1)));
            list->setItem(r, 3, cell(QString::number(n), true));
            // The division by 1e6 turns the line's carton volume into the table's m³. For example,
            // 10 cartons of 72000 give 0.720.
            list->setItem(r, 4, cell(number(n * l.cartonVolume() / 1e6, 3), true));
            list->setItem(r, 5, cell(number(n * l.grossKg, 1), true));
        }
        list->resizeColumnsToContents();
        pv->addWidget(list, 1);
        m_containers->addTab(page, QStringLiteral("%1  %2").arg(title, percent(lc.volumeShare(t))));
    }
    if (current >= 0 && current < m_containers->count())
        m_containers->setCurrentIndex(current);
}

QString Tfrloadplan::templateFile() const { return rpt::locateTemplate(QStringLiteral("loadplan")); }

void Tfrloadplan::printClick()
{
    const QString path = templateFile();
    // When no loadplan template is found, printing does nothing.
    if (path.isEmpty())
        return;
    const auto data = loadPaperData(*frdm->ADOCon, m_doc, m_types, m_plan);
    rpt::PreviewWindow window(layoutLoadPaper(path, *data), this);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    rpt::presentPreview(window);
}

bool Tfrloadplan::exportTo(const QString &path)
{
    const QString file = templateFile();
    if (file.isEmpty())
        return false;
    const auto data = loadPaperData(*frdm->ADOCon, m_doc, m_types, m_plan);
    const rpt::Document doc = layoutLoadPaper(file, *data);
    QString error;
    // Only a name ending in .xlsx, in any case, goes to a workbook. Any other name is written as a
    // PDF.
    const bool ok = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? rpt::exportSheet(doc, path, &error)
                                                                                : rpt::exportPdf(doc, path, &error);
    if (!ok)
        showWarning(error.isEmpty() ? QStringLiteral("文件写入失败：%1").arg(path) : error);
    return ok;
}

void Tfrloadplan::exportPdfClick()
{
    const QString path = chooseSaveFile(QStringLiteral("导出PDF"), QDir::homePath() + QStringLiteral("/装柜计划_%1.pdf").arg(m_doc.intno),
                                        {QStringLiteral("PDF 文件 (*.pdf)")});
    if (!path.isEmpty() && exportTo(path))
        showMessage(QStringLiteral("已导出到 %1").arg(path));
}

void Tfrloadplan::exportWorkbookClick()
{
    const QString path = chooseSaveFile(QStringLiteral("导出到EXCEL"), QDir::homePath() + QStringLiteral("/装柜计划_%1.xlsx").arg(m_doc.intno),
                                        {QStringLiteral("Excel 文件 (*.xlsx)")});
    if (!path.isEmpty() && exportTo(path))
        showMessage(QStringLiteral("已导出到 %1").arg(path));
}

void Tfrloadplan::writeBackClick()
{
    // Write back needs a shipment and a plan with at least one container. An incomplete plan is
    // refused with a message before the clerk is asked.
    if (m_doc.kind != DocumentKind::Shipment || m_plan.containers.isEmpty())
        return;
    if (!m_plan.complete()) {
        showMessage(kNotComplete);
        return;
    }
    // termsText is called with 0 as its last argument, and its result is the container text that
    // both the question and the terms use.
    const QString text = termsText(m_types, m_plan.mix, 0);
    if (!askYesNo(kAskWriteBack.arg(text)))
        return;
    const auto result = writeBack(*frdm->ADOCon, m_doc, m_types, m_plan);
    if (const auto *refusal = std::get_if<WriteBackRefusal>(&result)) {
        showMessage(refusal->message);
        return;
    }
    const auto &done = std::get<WriteBackResult>(result);
    m_doc = [&] {
        // A fresh read would reset the upright flags, so the clerk's choices are copied back by
        // line index. m_plan and m_proposal are kept.
        PlanDocument fresh = readPlanDocument(*frdm->ADOCon, m_doc.kind, m_doc.intno);
        for (int i = 0; i < fresh.lines.size() && i < m_doc.lines.size(); ++i)
            fresh.lines[i].upright = m_doc.lines[i].upright;
        return fresh;
    }();
    // Only the carton number column is refreshed. The rest of the lines table still shows what the
    // window opened with.
    for (int r = 0; r < m_doc.cartonNumbers.size() && r < m_lines->rowCount(); ++r)
        m_lines->setItem(r, 7, cell(m_doc.cartonNumbers[r]));
    showMessage(kWrittenBack.arg(done.containerTypes).arg(done.numberedLines).arg(done.keptLines));
}

void openLoadPlan(QWidget *opener, DocumentKind kind, const QString &intno)
{
    // Without the Trading right the window is never created.
    if (!holdsRight(Right::Trading)) {
        showMessage(QStringLiteral("该用户无此权限！"));
        return;
    }
    // The window has no parent; WA_DeleteOnClose frees it when it closes.
    auto *w = new Tfrloadplan(kind, intno);
    showChildWindow(opener, w);
}

} // namespace sl::loading
