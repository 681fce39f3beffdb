/*
 * An administrator's maintenance window for three jobs: run one SQL statement on the program's
 * database, show a query's rows in the grid, or append every row of one table to another table.
 * The other table can be in the same database or in a second file opened from disk. Both database
 * boxes hold the program's database at index 0 and, once a file is opened, that file at index 1;
 * databaseFor and jetSource read those indexes, and fillTables refills a table list whenever its
 * box changes. An opened file is kept either as m_jet (read only, source box only) or m_other (a
 * database, offered in both boxes), never both. Sqlexe and 开始 back up the database they change
 * before changing it.
 */
#include "dbcopy.h"

#include "dbcopyrules.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/jetfile.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "shell/keyfilters.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"
#include "shell/shellconfig.h"
#include "shell/uifont.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl {

namespace {

// Label of index 0 in both database boxes, which stands for frdm->ADOCon.
const QString kThisDatabase = QStringLiteral("本数据库");

QComboBox *tableBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // A table of another file that the list does not name can be typed.
    c->setEditable(true);
    // A typed name is not added to the list, and it survives only until the next fillTables: if
    // the refilled list lacks it, the edit text is cleared.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(120);
    return c;
}

QComboBox *databaseBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItem(kThisDatabase);
    // Lets the box widen to fit the file name that openOtherFile puts at index 1.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setMinimumWidth(110);
    return c;
}

} // namespace

Tfrdbcopy::Tfrdbcopy() : QWidget(nullptr)
{
    installProgramKeys();
    setObjectName(QStringLiteral("frdbcopy"));
    setWindowTitle(QStringLiteral("成批数据转换、删除、合并"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setFont(songti(13));
    resize(684, 530);

    // The grid shows frdm->AQcom, the same dataset that queryClick opens and sqlExeClick runs, so
    // it shows whatever that dataset last read.
    DBGrid1 = new DatasetGrid(frdm->AQcom, QString(), {}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(QStringLiteral("update product set dj=round(dj*100)/100,dj_j=round(dj_j*100)/100,spmz=round\n"
                                       "(spmz*100)/100,spzz=round(spzz*100)/100,sptj=round(sptj*100)/100"));
    Memo1->setFixedHeight(110);

    Button1 = new QPushButton(QStringLiteral("Sqlexe"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("执行上面的语句（执行前先备份数据库）"));
    Button2 = new QPushButton(QStringLiteral("查表"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setToolTip(QStringLiteral("在上面的表格中显示查询结果"));
    Button3 = new QPushButton(QStringLiteral("开始"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("将源表的全部记录追加到目标表（执行前先备份目标数据库）"));
    auto *openFile = new QPushButton(QStringLiteral("打开数据文件…"), this);
    openFile->setObjectName(QStringLiteral("OpenFile"));
    openFile->setToolTip(QStringLiteral("选择另一个数据文件作为源或目标"));

    m_sourceDb = databaseBox(this, QStringLiteral("SourceDb"));
    m_targetDb = databaseBox(this, QStringLiteral("TargetDb"));
    Table1 = tableBox(this, QStringLiteral("Table1"));
    Table2 = tableBox(this, QStringLiteral("Table2"));

    auto *copy = new QGridLayout;
    copy->setHorizontalSpacing(6);
    copy->addWidget(new QLabel(QStringLiteral("源(Table1):"), this), 0, 0, Qt::AlignRight);
    copy->addWidget(m_sourceDb, 0, 1);
    copy->addWidget(Table1, 0, 2);
    copy->addWidget(new QLabel(QStringLiteral("目标(Table2):"), this), 1, 0, Qt::AlignRight);
    copy->addWidget(m_targetDb, 1, 1);
    copy->addWidget(Table2, 1, 2);
    copy->addWidget(openFile, 0, 3);
    copy->addWidget(Button3, 1, 3);
    // Only the table boxes' column takes extra width.
    copy->setColumnStretch(2, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addLayout(copy, 1);
    middle->addSpacing(16);
    middle->addLayout(buttons);

    auto *note = new QLabel(QStringLiteral("Table1为源表,Table2为目标表,若表是服务器SQL-SERVER的表,则要用ODBC与database建立连接。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    auto *how = new QLabel(QStringLiteral("“开始”将源表的全部记录按同名字段追加到目标表（目标表原有记录保留），在一个事务中完成，"
                                          "中途出错则目标表不变。“Sqlexe”和“开始”修改数据前先将数据库备份到 BAK 文件夹。"),
                           this);
    how->setObjectName(QStringLiteral("Label2"));
    how->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label3"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setStyleSheet(QStringLiteral("color: #1a4fa0;"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 6);
    v->setSpacing(6);
    v->addWidget(DBGrid1, 1);
    v->addWidget(Memo1);
    v->addLayout(middle);
    v->addWidget(m_status);
    v->addWidget(how);
    v->addWidget(note);

    connect(Button1, &QPushButton::clicked, this, [this] { sqlExeClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { queryClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { startClick(); });
    connect(openFile, &QPushButton::clicked, this, [this] {
        const QString path = MessageService::instance().openFile(QStringLiteral("选择数据文件"), programFolder(),
                                                                  QStringLiteral("数据文件 (*.mdb *.db *.asp);;所有文件 (*)"));
        if (!path.isEmpty()) openOtherFile(path);
    });
    // The signal also fires when openOtherFile removes or selects index 1, which is why the table
    // lists follow the box even without the explicit calls there.
    connect(m_sourceDb, &QComboBox::currentIndexChanged, this, [this] { fillTables(m_sourceDb, Table1); });
    connect(m_targetDb, &QComboBox::currentIndexChanged, this, [this] { fillTables(m_targetDb, Table2); });
    // The first fill lists the program's database, because both boxes start at index 0.
    fillTables(m_sourceDb, Table1);
    fillTables(m_targetDb, Table2);
}

Tfrdbcopy::~Tfrdbcopy() = default;

void Tfrdbcopy::showEvent(QShowEvent *e)
{
    centreOnScreen(this);
    QWidget::showEvent(e);
}

void Tfrdbcopy::closeEvent(QCloseEvent *e)
{
    // Closing the shared dataset drops the rows the grid showed; a second database file is closed
    // as well.
    frdm->AQcom->close();
    if (m_other) m_other->close();
    QWidget::closeEvent(e);
}

Database *Tfrdbcopy::databaseFor(const QComboBox *choice) const
{
    // Index 1 maps to m_other only when it is set; otherwise, for example with an old office file
    // at index 1, the program's database is returned, so the source box is checked with jetSource
    // first.
    return choice->currentIndex() == 1 && m_other ? m_other.get() : frdm->ADOCon;
}

bool Tfrdbcopy::jetSource() const
{
    return m_jet && m_sourceDb->currentIndex() == 1;
}

void Tfrdbcopy::fillTables(QComboBox *choice, QComboBox *tables)
{
    // Keeps the chosen table across a refill when the new list has the same name. For example,
    // "product" stays chosen when both databases have it, and an unknown name becomes empty edit
    // text.
    const QString kept = tables->currentText();
    tables->clear();
    if (choice == m_sourceDb && jetSource()) tables->addItems(m_jet->tables());
    else tables->addItems(admin::copyableTables(*databaseFor(choice)));
    tables->setCurrentIndex(tables->findText(kept));
    if (tables->currentIndex() < 0) tables->setEditText(QString());
}

QString Tfrdbcopy::sqlText() const
{
    // The memo's lines are joined into one statement. An empty string returned here means nothing
    // is run, and both click handlers stop on it.
    const QString sql = admin::statementFromLines(Memo1->toPlainText().split(QLatin1Char('\n')));
    if (admin::severalStatements(sql)) {
        showMessage(QStringLiteral("一次只能执行一条语句,请分开执行！"));
        return {};
    }
    return sql;
}

QString Tfrdbcopy::backup(Database &db)
{
    // The backup is named after "sldb" for the program's database or after the other file's base
    // name; "shop.old.db" gives "shop.old".
    const QString base = &db == frdm->ADOCon ? QStringLiteral("sldb") : QFileInfo(m_otherPath).completeBaseName();
    m_lastBackup = admin::backupBeforeChange(db, base);
    // This replaces the status text; startClick then appends its row count to it.
    m_status->setText(QStringLiteral("修改前已将数据库备份到：%1（只保留最近%2份）")
                          .arg(QDir::toNativeSeparators(m_lastBackup))
                          .arg(admin::keptChangeCopies()));
    return m_lastBackup;
}

bool Tfrdbcopy::sqlExeClick()
{
    const QString sql = sqlText();
    if (sql.isEmpty()) return false;
    Dataset *q = frdm->AQcom;
    // Closed before the backup and the new SQL, so the dataset holds no earlier query while the
    // statement runs.
    q->close();
    // Nothing is changed unless the copy was written.
    backup(*frdm->ADOCon);
    q->setSql(sql);
    q->execSql();
    // The dataset is closed right after execution, so the grid shows no rows after Sqlexe.
    q->close();
    showMessage(QStringLiteral("处理完毕！"));
    return true;
}

bool Tfrdbcopy::queryClick()
{
    const QString sql = sqlText();
    if (sql.isEmpty()) return false;
    Dataset *q = frdm->AQcom;
    q->close();
    q->setSql(sql);
    // The rows are read into the dataset; a statement that would change
    // something is undone.
    Database &db = *frdm->ADOCon;
    db.begin(false);
    // If opening fails, the transaction is rolled back, any rollback error is swallowed, and the
    // original error is rethrown, so no transaction stays open.
    try {
        q->open();
    } catch (...) {
        try { db.rollback(); } catch (...) {}
        throw;
    }
    // Rolled back on success too, so a query never commits.
    db.rollback();
    DBGrid1->resizeColumnsToContents();
    showMessage(QStringLiteral("可查看数据表了."));
    return true;
}

bool Tfrdbcopy::startClick()
{
    if (jetSource()) {
        // In this branch the source name is not trimmed and must match a name in m_jet->tables()
        // exactly; the target name is trimmed.
        const QString from = Table1->currentText(), to = Table2->currentText().trimmed();
        Database *target = databaseFor(m_targetDb);
        // A non-empty reason from tableRefusal stops the copy before any backup.
        if (const QString why = admin::tableRefusal(*target, to); !why.isEmpty()) {
            showMessage(why);
            return false;
        }
        // Needed because the editable box accepts names that the old file does not hold.
        if (!m_jet->tables().contains(from)) {
            showMessage(QStringLiteral("请选择源表。"));
            return false;
        }
        backup(*target);
        QString notes;
        // The notes from the copy are appended after the row count.
        const int rows = admin::copySourceTableRows(*m_jet, from, *target, to, &notes);
        m_status->setText(m_status->text()
                          + QStringLiteral("\n已将 %1 的 %2 条记录追加到 %3。%4").arg(from).arg(rows).arg(to, notes));
        return true;
    }
    Database *source = databaseFor(m_sourceDb);
    Database *target = databaseFor(m_targetDb);
    const QString from = Table1->currentText().trimmed(), to = Table2->currentText().trimmed();
    // The source is checked first, and only the first refusal is shown.
    for (auto [db, name] : {std::pair{source, from}, std::pair{target, to}})
        if (const QString why = admin::tableRefusal(*db, name); !why.isEmpty()) {
            showMessage(why);
            return false;
        }
    // The same table in the same database is refused regardless of case, so "Product" to "product"
    // stops here.
    if (source == target && from.compare(to, Qt::CaseInsensitive) == 0) {
        showMessage(QStringLiteral("源表与目标表是同一个表。"));
        return false;
    }
    backup(*target);
    const int rows = admin::copyTableRows(*source, from, *target, to);
    m_status->setText(m_status->text() + QStringLiteral("\n已将 %1 的 %2 条记录追加到 %3。").arg(from).arg(rows).arg(to));
    return true;
}

bool Tfrdbcopy::openOtherFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        showMessage(QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // A server database has no file to compare; comparing canonical paths also catches another
    // spelling of the same file.
    if (!frdm->ADOCon->isServer() && info.canonicalFilePath() == QFileInfo(frdm->ADOCon->path()).canonicalFilePath()) {
        showMessage(QStringLiteral("该文件就是本数据库。"));
        return false;
    }
    if (isJetFile(path)) {
        // An old office database: read only, offered as the source.
        std::unique_ptr<JetFile> jet;
        try {
            jet = std::make_unique<JetFile>(path);
        } catch (const Error &e) {
            showMessage(e.message());
            return false;
        }
        // Assigned only after the file opened, so a failure above leaves the previous file in use.
        m_jet = std::move(jet);
        m_other.reset();
        m_otherPath = path;
        // The old file goes only into the source box; the target box just loses its index 1, so
        // this file can never be a target.
        for (QComboBox *c : {m_sourceDb, m_targetDb})
            if (c->count() > 1) c->removeItem(1);
        m_sourceDb->addItem(QStringLiteral("%1 (%2)").arg(info.fileName(), m_jet->version()));
        m_sourceDb->setItemData(1, QDir::toNativeSeparators(info.absoluteFilePath()), Qt::ToolTipRole);
        m_sourceDb->setCurrentIndex(1);
        fillTables(m_sourceDb, Table1);
        fillTables(m_targetDb, Table2);
        return true;
    }
    auto db = std::make_unique<Database>();
    try {
        db->open(path, databaseKey());
    } catch (const LockError &) {
        throw;
    } catch (const DbError &e) {
        // Only the not-a-database error leads to the prompt; any other database error propagates,
        // as does a failure of the second open below.
        if (e.code() != dbcode::NotADb) throw;
        // Another key, or a file that is not encrypted (empty key).
        const auto key = MessageService::instance().passwordPrompt(
            QStringLiteral("提示信息"), QStringLiteral("请输入该数据文件的密码（未加密的文件直接按确定）:"), QString());
        // A cancelled prompt returns false and leaves the current file, boxes and tables
        // unchanged.
        if (!key) return false;
        db->open(path, *key);
    }
    // Any previously opened database object is destroyed here.
    m_other = std::move(db);
    m_jet.reset();
    m_otherPath = path;
    // Here index 1 is added to both boxes, but neither box's selection is set, hence the explicit
    // refills below.
    for (QComboBox *c : {m_sourceDb, m_targetDb}) {
        if (c->count() > 1) c->removeItem(1);
        c->addItem(info.fileName());
        c->setItemData(1, QDir::toNativeSeparators(info.absoluteFilePath()), Qt::ToolTipRole);
    }
    fillTables(m_sourceDb, Table1);
    fillTables(m_targetDb, Table2);
    return true;
}

void openDataProcessing(QWidget *mainWindow)
{
    // The warning comes first, then the access code, and only then the operator check, so even a
    // correct code fails unless the operator is "999".
    showMessage(QStringLiteral("这是系统管理员对数据的处理维护，若没有管理员授权，请不要使用此功能！"));
    const QString typed =
        InputBoxps(QStringLiteral("提示信息"), QStringLiteral("请输入操作密码:          "), QString());
    if (!admin::accessCodeAccepted(typed)) {
        showWarning(QStringLiteral("输入密码错误,请重新操作！"));
        return;
    }
    if (session().opno != QLatin1String("999")) {
        showMessage(QStringLiteral("该用户无权使用此功能！"));
        return;
    }
    // A new window is made on every successful call.
    openChildWindow(mainWindow, new Tfrdbcopy);
}

void registerDataProcessing()
{
    // Registered with Right::None; the access checks are those in openDataProcessing.
    registerFunction(QStringLiteral("M59"), Right::None, [](QWidget *mainWindow) { openDataProcessing(mainWindow); });
}

} // namespace sl
