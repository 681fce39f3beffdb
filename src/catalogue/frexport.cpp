/*
 * Runs the export dialog. On opening it refills table export with the columns the operator may
 * see, plus a ticked picture row. The grid over AQexport lets the user tick rows by click, space
 * or the select-all box. Export reads the ticks, opens the sample query on AQKCSPXLS, asks for a
 * file, writes the workbook with optional pictures and hands it to the opener. Both datasets
 * belong to the shared data module and are closed on close and destruction.
 */
#include "frexport.h"

#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "exportcolumns.h"
#include "picturestore.h"
#include "report/workbookpictures.h"
#include "report/datasetsource.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace sl {

namespace {

constexpr int kTickColumn = 0;
// Above this many marked samples the note about slow exports is shown.
constexpr int kManyMarked = 200;

// Empty until setWorkbookOpener is called; openWithDesktop then falls back to QDesktopServices.
WorkbookOpener &opener()
{
    static WorkbookOpener open;
    return open;
}

bool openWithDesktop(const QString &path)
{
    if (opener()) return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}


// Restores the cursor on every exit from its scope, early returns and exceptions included.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void setWorkbookOpener(WorkbookOpener open) { opener() = std::move(open); }

Tfrexport::Tfrexport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frexport"));
    setWindowTitle(QStringLiteral("导出Excel"));
    setFont(formFont());

    auto *heading = new QLabel(QStringLiteral("请选择要导出数据选项"), this);
    heading->setObjectName(QStringLiteral("Label1"));

    Dataset *list = frdm->AQexport;
    list->close();
    // The grid is built over the closed AQexport; prepare() at the end of the constructor fills
    // and opens it.
    m_grid = new DatasetGrid(list, QStringLiteral("export"), {{"szbj", "选", 20}, {"fieldnamecn", "导出项目", 161}}, this);
    m_grid->setItemDelegateForColumn(kTickColumn, new CheckBoxDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->installEventFilter(this);
    // A click on the tick column flips the tick at once instead of starting an edit.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.column() == kTickColumn) toggleTick();
    });

    m_hint = new QLabel(QStringLiteral("你选择导出记录超过200条,导出速度可能很慢,请采用多次小批量导出!"), this);
    m_hint->setObjectName(QStringLiteral("LabelHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #c00000"));
    m_hint->hide();

    m_all = new QCheckBox(QStringLiteral("全选"), this);
    m_all->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) { tickAll(on); });
    auto *exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("Button1"));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportWorkbook(); });
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Button2"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_all);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
    setFixedSize(277, 446);

    prepare();
}

Tfrexport::~Tfrexport()
{
    // The datasets are closed only while the data module still exists.
    if (frdm) {
        frdm->AQexport->close();
        frdm->AQKCSPXLS->close();
    }
}

QStringList Tfrexport::allowedFields()
{
    const Session &s = session();
    // The factory price goes where the catalogue shows it: to the
    // administrator, while it is not switched off for everybody.
    const bool priceShown =
        s.isAdministrator() && !frdm->ADOCon->scalar(QStringLiteral("select bz from dateconfig order by id")).toBool();
    return allowedExportFields(s.hasTradingRight(), priceShown);
}

void Tfrexport::prepare()
{
    Database *db = frdm->ADOCon;
    // Counts the same marked samples that the export query selects.
    const int marked = db->scalar(QStringLiteral("select count(*) from product a,provider b "
                                                 "where a.pvintno=b.intno and szbj=true"))
                           .toInt();
    // A note only: the list is rebuilt all the same, so it never offers the
    // columns of an earlier opening.
    m_hint->setVisible(marked > kManyMarked);

    Dataset *list = frdm->AQexport;
    list->close();
    {
        // Emptying, resetting the counter and refilling run under one Transaction committed after
        // the last insert; resetting the counter lets intId restart at 1, so ordering by intid
        // gives the fixed list order.
        Transaction t(*db);
        db->exec(QStringLiteral("delete from export"));
        db->exec(QStringLiteral("ALTER TABLE export ") + QStringLiteral("ALTER COLUMN intId COUNTER (1, 1)"));
        const QStringList allowed = allowedFields();
        for (const ExportColumn &c : exportColumns()) {
            if (!allowed.contains(QLatin1String(c.field))) continue;
            db->exec(QStringLiteral("insert into export (fieldnameen, fieldnamecn) values (:p1, :p2)"),
                     {{QStringLiteral("p1"), QLatin1String(c.field)}, {QStringLiteral("p2"), QString::fromUtf8(c.caption)}});
        }
        // The picture row goes in last and already ticked.
        db->exec(QStringLiteral("insert into export (szbj, fieldnameen, fieldnamecn) values (true, :p1, :p2)"),
                 {{QStringLiteral("p1"), QLatin1String(kPhotoField)}, {QStringLiteral("p2"), QString::fromUtf8(kPhotoCaption)}});
        t.commit();
    }
    list->setSql(QStringLiteral("SELECT * from export order by intid"));
    list->open();
    // Blocked so that unticking the box does not run tickAll and rewrite the table.
    const QSignalBlocker b(m_all);
    m_all->setChecked(false);
}

void Tfrexport::toggleTick()
{
    Dataset *list = frdm->AQexport;
    if (!list->active() || list->isEmpty()) return;
    list->edit();
    // Flips the tick of the current record only; an inactive or empty list is left alone.
    list->setValue(QStringLiteral("szbj"), !list->asBool(QStringLiteral("szbj")));
    list->post();
}

void Tfrexport::tickAll(bool on)
{
    // Updates every row of the table directly, then refresh makes the open grid show it.
    frdm->ADOCon->exec(on ? QStringLiteral("update export set szbj=true") : QStringLiteral("update export set szbj=false"));
    Dataset *list = frdm->AQexport;
    if (list->active()) list->refresh();
}

QString Tfrexport::exportWorkbook()
{
    // The ticked columns in list order; only names of the fixed list that
    // this operator may see reach the query.
    Dataset *list = frdm->AQexport;
    QStringList ticked;
    if (list->active()) {
        const int tick = list->fieldIndex(QStringLiteral("szbj"));
        const int name = list->fieldIndex(QStringLiteral("fieldnameen"));
        for (int r = 0; r < list->recordCount(); ++r)
            if (list->value(r, tick).toBool()) ticked << list->value(r, name).toString().trimmed();
    }
    Dataset *ds = frdm->AQKCSPXLS;
    ds->close();
    // allowedFields() is asked again here, so a ticked column no longer allowed for this operator
    // is dropped by exportQuery.
    ds->setSql(exportQuery(ticked, allowedFields()));
    ds->open();
    // Closes AQKCSPXLS on every return below: cancelled, failed or done.
    struct CloseAfter {
        Dataset *ds;
        ~CloseAfter() { ds->close(); }
    } closeAfter{ds};

    const QString folder = programFolder() + QStringLiteral("excel");
    QDir().mkpath(folder);
    QString file = MessageService::instance().saveFile(QStringLiteral("选择导出Excel文件存放位置及文件名"),
                                                       folder + QStringLiteral("/book1.xlsx"),
                                                       QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx"));
    // An empty choice, as from a cancelled dialog, stays empty and ends the export; any other name
    // gets ".xlsx" unless it has it.
    file = workbookFileName(file);
    if (file.isEmpty()) return {};
    showMessage(QStringLiteral("若") + QDir::toNativeSeparators(file) + QStringLiteral("已打开,请先关闭!"));

    QString error;
    bool ok = false;
    int missing = 0;
    {
        WaitCursor wait;
        const rpt::DatasetSource source(ds);
        PictureFile pictureFile;
        // Pictures are looked up only when the photo row was ticked; otherwise pictureFile stays
        // empty and the sheet has no picture column.
        if (std::any_of(ticked.begin(), ticked.end(), [](const QString &t) { return isPhotoField(t); })) {
            const catalogue::PictureFolders folders = catalogue::pictureFolders(
                frdm->ADOCon->scalar(QStringLiteral("select picpath from config")).toString());
            // Finds gsbh and splbh in the rows on each call; without an splbh field the category
            // is passed empty.
            pictureFile = [folders](const rpt::DataSource &rows, int row) {
                const int code = rows.fieldIndex(QStringLiteral("gsbh"));
                const int category = rows.fieldIndex(QStringLiteral("splbh"));
                return catalogue::pictureToShow(folders, rows.value(row, code).toString(),
                                                category < 0 ? QString() : rows.value(row, category).toString())
                    .path;
            };
        }
        ok = writeSampleWorkbook(file, source, &error, pictureFile, &missing);
    }
    // On a failed write the user is warned and the file is not opened.
    if (!ok) {
        showWarning(QStringLiteral("没有发现Excel!") + QLatin1Char('\n') + error);
        return {};
    }
    if (missing > 0) showMessage(QStringLiteral("导出完毕") + rpt::missingPicturesNote(missing));
    // If no program takes the file, the user is told where it was written; the path is returned
    // either way.
    if (!openWithDesktop(file))
        showMessage(QStringLiteral("已导出到 ") + QDir::toNativeSeparators(file) +
                    QStringLiteral("\n本机没有可以打开它的程序。"));
    return file;
}

void Tfrexport::closeEvent(QCloseEvent *e)
{
    frdm->AQexport->close();
    frdm->AQKCSPXLS->close();
    QDialog::closeEvent(e);
}

bool Tfrexport::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Space on the tick column toggles like a click; other keys go on to the grid.
        if (k->key() == Qt::Key_Space && m_grid->currentIndex().column() == kTickColumn) {
            toggleTick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace sl
