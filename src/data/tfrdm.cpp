/*
 * Builds the shared data module: one connection, one registered dataset per table or scratch
 * query, the five report bridges and the fixed field formats. connectDatabase passes the
 * configured path and key to connectTo. For a file location, connectTo clears abandoned temporary
 * files, has createDatabaseFile make a missing or empty database, then opens the file, brings the
 * schema up and adds missing seed rows. A server location is opened and filled the same way,
 * without the file steps. applySettings later reads the config row and pushes its formats into the
 * datasets.
 */
#include "tfrdm.h"

#include "appconfig.h"
#include "errors.h"
#include "formats.h"
#include "password.h"
#include "pgserver.h"
#include "fileutil.h"
#include "keysettings.h"
#include "seed.h"
#include "starterrows.h"
#include "session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace sl {

// Set by the first Tfrdm constructed and cleared by that same object's destructor.
Tfrdm *frdm = nullptr;

// Every dataset is registered in m_datasets, so dataset(), disconnectDatabase and releaseFile
// reach it, including one that has no member pointer.
Dataset *Tfrdm::make(const QString &name, Dataset::Kind kind, const QString &sql)
{
    auto *ds = new Dataset(ADOCon, name, kind, sql, this);
    m_datasets.append(ds);
    return ds;
}

// ADOCon is a plain pointer to the Database that m_db owns. The datasets are made on it before any
// connection exists.
Tfrdm::Tfrdm(QObject *parent) : QObject(parent), m_db(new Database)
{
    setObjectName(QStringLiteral("frdm"));
    ADOCon = m_db.get();
    using K = Dataset::Kind;
    AQcom = make(QStringLiteral("AQcom"), K::Query, {});
    AQcom1 = make(QStringLiteral("AQcom1"), K::Query, {});
    AQbjlist = make(QStringLiteral("AQbjlist"), K::Query, QStringLiteral("select * from bjlist"));
    AQbjdetail = make(QStringLiteral("AQbjdetail"), K::Query, QStringLiteral("select * from bjdetail"));
    AQplanlist = make(QStringLiteral("AQplanlist"), K::Query, QStringLiteral("select * from planlist"));
    Aqplandetail = make(QStringLiteral("Aqplandetail"), K::Query, QStringLiteral("select * from plandetail"));
    AQoutlist = make(QStringLiteral("AQoutlist"), K::Query, QStringLiteral("select * from outlist"));
    AQoutdetail = make(QStringLiteral("AQoutdetail"), K::Query, QStringLiteral("select * from outdetail"));
    Aqkcsp = make(QStringLiteral("Aqkcsp"), K::Query,
                  QStringLiteral("select a.intno,szbj,gsbh,barcode,sphh,spmc,units,pvintno,b.id,b.name,tel,movetel,"
                                 "tel2,movetel2,fax,persondeal,addr,email,url,spbzxh,splb,dj_j,dj,l,w,h,sl_s,spnh,ss,"
                                 "spmz,spzz,\nsptj,spds,spzs,spbs,spdate,xgdate,opname,sptime,remark,l1,w1,h1,spmc1,"
                                 "spbzxh1,splb1,splbh from product a,provider b where a.pvintno=b.intno"));
    AQKCSPXLS = make(QStringLiteral("AQKCSPXLS"), K::Query, {});
    AQprovider = make(QStringLiteral("AQprovider"), K::Query, QStringLiteral("SELECT * from provider"));
    Aqcustomer = make(QStringLiteral("Aqcustomer"), K::Query, QStringLiteral("SELECT * from customer"));
    Aqcproduct = make(QStringLiteral("Aqcproduct"), K::Query, QStringLiteral("SELECT * from cproduct where intno=:intno"));
    AQemployee = make(QStringLiteral("AQemployee"), K::Query, QStringLiteral("SELECT * from employee"));
    AQpackage = make(QStringLiteral("AQpackage"), K::Query, QStringLiteral("SELECT * from package"));
    AQptype = make(QStringLiteral("AQptype"), K::Query, QStringLiteral("SELECT * from ptype"));
    AQsubtype = make(QStringLiteral("AQsubtype"), K::Query, QStringLiteral("SELECT * from subtype"));
    AQmark = make(QStringLiteral("AQmark"), K::Query, QStringLiteral("SELECT * from mark"));
    AQhbzl = make(QStringLiteral("AQhbzl"), K::Query, QStringLiteral("SELECT * from hbzl"));
    AQpcyh = make(QStringLiteral("AQpcyh"), K::Query, QStringLiteral("SELECT * from pcyh"));
    // Container types with their measures (the load planner and its options tab).
    make(QStringLiteral("AQhjgg"), K::Query, QStringLiteral("SELECT * from hjgg"));
    AQcountry = make(QStringLiteral("AQcountry"), K::Query, QStringLiteral("SELECT * from country"));
    AQexport = make(QStringLiteral("AQexport"), K::Query, QStringLiteral("SELECT * from export"));
    Atconfig = make(QStringLiteral("Atconfig"), K::Table, QStringLiteral("config"));
    ATcompany = make(QStringLiteral("ATcompany"), K::Table, QStringLiteral("company"));
    ATdateconfig = make(QStringLiteral("ATdateconfig"), K::Table, QStringLiteral("dateconfig"));
    ATopcrl = make(QStringLiteral("ATopcrl"), K::Table, QStringLiteral("opcrl"));
    ATapperror = make(QStringLiteral("ATapperror"), K::Table, QStringLiteral("apperror"));

    AQbjlist->setPessimistic(true);
    AQoutlist->setPessimistic(true);

    // Typed text in these fields: empty stores 0, a number is stored, anything
    // else is a conversion error and the field keeps its value.
    for (Dataset *d : {AQbjdetail, Aqplandetail, AQoutdetail})
        for (const char *f : {"ss", "sl_s", "dj", "dj_j"}) d->setFloatEntryRule(QLatin1String(f));
    for (const char *f : {"ss", "dj"}) Aqkcsp->setFloatEntryRule(QLatin1String(f));

    // The customer history follows the current customer.
    Aqcproduct->setMaster(Aqcustomer, QStringLiteral("intno"), QStringLiteral("intno"));

    // Each bridge pairs the name a report template uses with the dataset it reads.
    RMDBDataSet1 = {QStringLiteral("RMDBDataSet1"), AQoutdetail};
    RMDBDataSet2 = {QStringLiteral("RMDBDataSet2"), AQoutlist};
    RMDBDataSet3 = {QStringLiteral("RMDBDataSet3"), ATcompany};
    RMDBDataSet4 = {QStringLiteral("RMDBDataSet4"), Atconfig};
    RMDBDataSet5 = {QStringLiteral("RMDBDataSet5"), AQprovider};

    // Applied once here; applySettings sets other fields, so these formats stay.
    applyFixedFormats(*this);
    // Only the first module becomes the global one; later ones leave frdm alone.
    if (!frdm) frdm = this;
}

Tfrdm::~Tfrdm()
{
    // Errors while closing are swallowed, because a destructor must not throw.
    try { disconnectDatabase(); } catch (...) {}
    if (frdm == this) frdm = nullptr;
}

// A linear scan that returns the first name equal to name, ignoring case, so "aqhjgg" finds the
// hjgg dataset; an unknown name gives nullptr.
Dataset *Tfrdm::dataset(const QString &name) const
{
    for (Dataset *d : m_datasets)
        if (d->objectName().compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void Tfrdm::connectDatabase()
{
    const QString path = databasePath();
    // Finishing an interrupted key change applies to file locations only. If connectTo then
    // throws, nothing is logged.
    const bool finished = !isServerLocation(path) && finishInterruptedKeyChange(path);
    connectTo(path, databaseKey());
    if (finished)
        ADOCon->exec(QStringLiteral("insert into apperror (capt, titl, name, rq) values (:p1, :p2, :p3, :p4)"),
                     {{"p1", QStringLiteral("数据库密钥")}, {"p2", QStringLiteral("完成上次中断的密钥更换")},
                      {"p3", QStringLiteral("数据库已是新密钥而 sltrades.ini 仍是旧密钥；启动时已换上新的设置文件。")},
                      {"p4", QDateTime::currentDateTime()}});
}

// Every connect first closes all datasets and any open connection.
void Tfrdm::connectTo(const QString &path, const QString &key)
{
    disconnectDatabase();
    if (isServerLocation(path)) {
        // Path and key are stored before opening, so retakeFile reopens the same database.
        m_path = path;
        m_key = key;
        // The works folder still holds the program's other files and is what
        // the backups copy.
        makePrivateFolder(worksFolder());
        try {
            ADOCon->open(path, key, false);
            // A new server database is filled here; several machines starting
            // at once make it one after another (createSchema's write lock).
            ADOCon->createSchema();
            // A failure in open, createSchema or seeding closes the connection in the catch below
            // and rethrows, so a failed start leaves nothing open.
            const QStringList added = ensureSeedRows(*ADOCon);
            // Only a database without its settings row is new.
            if (starterListsForNewDatabases() && added.contains(QStringLiteral("config"))) addAllStarterRows(*ADOCon);
        } catch (...) {
            ADOCon->close();
            throw;
        }
        return;
    }
    // The check runs before m_path is set, so a refused folder leaves the stored path and key as
    // they were.
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        throw DbError(databaseErrorText(dbcode::CantOpen, path), dbcode::CantOpen);
    m_path = path;
    m_key = key;
    // Runs before the existence check, so leftovers of crashed creations are gone before a new one
    // starts.
    removeAbandonedNewFiles(path);
    const QFileInfo file(path);
    // A missing file or one of zero bytes counts as no database. createDatabaseFile already adds
    // seed and starter rows to it.
    if (!file.exists() || file.size() == 0) createDatabaseFile(path, key);
    try {
        ADOCon->open(path, key, false);
        // Nothing is written into a damaged file: the upgrade would make it
        // worse and the last good backup is what the office needs. A file
        // that every program closed properly is not read whole at every
        // start; after a crash it is checked while the start goes on, and
        // whatever would write waits for that check.
        if (ADOCon->leftOpenBefore()) ADOCon->checkInBackground();
        ADOCon->createSchema();
        const QStringList added = ensureSeedRows(*ADOCon);
        // On a file made just now the settings row already exists, so starter rows are added here
        // only when an existing file had lost that row.
        if (starterListsForNewDatabases() && added.contains(QStringLiteral("config"))) addAllStarterRows(*ADOCon);
    } catch (...) {
        ADOCon->close();
        throw;
    }
}

void removeAbandonedNewFiles(const QString &path)
{
    // A creation cut off by a crash leaves its file under the temporary name;
    // once its process is gone nobody will finish it.
    const QFileInfo db(path);
    const QString prefix = db.fileName() + QStringLiteral(".new-");
    for (const QFileInfo &f : QDir(db.absolutePath()).entryInfoList({prefix + '*'}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        // Takes the digits after ".new-" up to the first '.' or '-': "sldb.mdb.new-1234-journal"
        // and "sldb.mdb.new-1234.lck" both give 1234.
        const qint64 pid = f.fileName().mid(prefix.size()).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        // Names whose part after ".new-" is not a positive number are left alone, and so are this
        // process's own files.
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
        // kill with signal 0 only probes the process. Success, or EPERM (the process exists but
        // belongs to another user), means it still runs, so its files are kept.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
        QFile::remove(f.absoluteFilePath());
    }
}

void createDatabaseFile(const QString &path, const QString &key)
{
    // The new file is made complete under another name beside it and only
    // then put in place, so a start cut off half-way leaves no half-made
    // database that nobody can log into.
    const QString tmp = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    // Removes the temporary file and its ".lck" and "-journal" companions. It runs first to clear
    // what an earlier run with the same pid left behind.
    auto cleanUp = [&] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral(".lck"));
        QFile::remove(tmp + QStringLiteral("-journal"));
    };
    cleanUp();
    try {
        Database db;
        db.open(tmp, key, true);
        db.createSchema();
        ensureSeedRows(db);
        if (starterListsForNewDatabases()) addAllStarterRows(db);
        db.close();
    } catch (...) {
        cleanUp();
        throw;
    }
    // The lock file is dropped before the sync; only the database file itself is placed.
    QFile::remove(tmp + QStringLiteral(".lck"));
    if (!syncFile(tmp)) {
        cleanUp();
        throw DbError(databaseErrorText(dbcode::IoErr, path), dbcode::IoErr);
    }
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(path);
    bool placed;
    // rename replaces only a zero-byte file at path. A file with content goes to link, which
    // refuses to overwrite it.
    if (QFileInfo::exists(path) && QFileInfo(path).size() == 0) {
        placed = std::rename(from.constData(), to.constData()) == 0;
    } else {
        // link() never replaces: when another copy of the program made the
        // file meanwhile, that one is kept and this one dropped.
        placed = ::link(from.constData(), to.constData()) == 0 || errno == EEXIST;
    }
    // errno is saved before cleanUp, whose file removals may change it.
    const int err = errno;
    // After a link the data stays reachable under path, so removing the temporary name loses
    // nothing.
    cleanUp();
    if (!placed) {
        // ENOSPC maps to Full, EROFS or EACCES to ReadOnly, and any other error to CantOpen.
        const int code = err == ENOSPC ? dbcode::Full : err == EROFS || err == EACCES ? dbcode::ReadOnly
                                                                                          : dbcode::CantOpen;
        throw DbError(databaseErrorText(code, path), code);
    }
    // Syncs the folder so that the new name itself survives a crash.
    syncFolderOf(path);
}

void Tfrdm::disconnectDatabase()
{
    // The datasets are closed before the connection they read through.
    for (Dataset *d : m_datasets) d->close();
    ADOCon->close();
}

// The same steps as disconnectDatabase, kept as the release half of the pair with retakeFile.
void Tfrdm::releaseFile()
{
    for (Dataset *d : m_datasets) d->close();
    ADOCon->close();
}

void Tfrdm::retakeFile()
{
    // Reopens with the stored path and key only when the connection is closed. No schema or seed
    // step runs here, and only ATcompany is reopened.
    if (!ADOCon->isOpen()) ADOCon->open(m_path, m_key, false);
    ATcompany->open();
}

// ensureSeedRows adds only missing rows, so calling this on a seeded database adds nothing.
void Tfrdm::seedNewDatabase() { ensureSeedRows(*ADOCon); }

QString Tfrdm::applySettings(bool atStart)
{
    // Closing and reopening rereads the current config row. With no row, nothing changes and an
    // empty picture name is returned.
    Atconfig->close();
    Atconfig->open();
    QString picture;
    if (!Atconfig->isEmpty()) {
        // Any separator other than "-" selects '.'.
        setProgramDateFormat(Atconfig->asString(QStringLiteral("dateseparator")) == QLatin1String("-") ? QChar('-') : QChar('.'),
                             Atconfig->asString(QStringLiteral("dateformat")));
        const QString amount = Atconfig->asString(QStringLiteral("amountformat"));
        const QString price = Atconfig->asString(QStringLiteral("priceformat"));
        const QString qty = Atconfig->asString(QStringLiteral("qtyformat"));
        const QString weight = Atconfig->asString(QStringLiteral("weightformat"));
        const QString volume = Atconfig->asString(QStringLiteral("qtypformat"));
        // Applies one format string to several fields of one dataset.
        auto set = [](Dataset *d, std::initializer_list<const char *> fields, const QString &fmt) {
            for (const char *f : fields) d->setDisplayFormat(QLatin1String(f), fmt);
        };
        for (Dataset *d : {AQbjlist, AQplanlist, AQoutlist}) {
            set(d, {"amount"}, amount);
            set(d, {"hjss", "hjsl"}, qty);
            set(d, {"hjmz", "hjzz"}, weight);
            set(d, {"hjtj"}, volume);
        }
        // The scratch query of the workbook exports reads the same line
        // columns: its numbers are written as these show them.
        for (Dataset *d : {AQbjdetail, Aqplandetail, AQoutdetail, AQKCSPXLS}) {
            set(d, {"amount"}, amount);
            set(d, {"dj", "dj_j"}, price);
            set(d, {"sl", "ss", "sl_s"}, qty);
            set(d, {"spmz", "spzz"}, weight);
            set(d, {"sptj"}, volume);
        }
        set(AQKCSPXLS, {"css", "csl"}, qty);
        set(Aqkcsp, {"dj", "dj_j"}, price);
        set(Aqkcsp, {"sl_s", "ss"}, qty);
        set(Aqkcsp, {"spmz", "spzz"}, weight);
        set(Aqkcsp, {"sptj"}, volume);
        set(Aqcproduct, {"dj", "dj_j"}, price);
        set(Aqcproduct, {"sl_s"}, qty);
        set(Aqcproduct, {"spmz", "spzz"}, weight);
        set(Aqcproduct, {"sptj"}, volume);
        // barcodeflag is refreshed on every call; imename and the picture only at start, so later
        // calls leave them as they were.
        session().barcodeflag = Atconfig->asString(QStringLiteral("bcszbj"));
        if (atStart) {
            session().imename = Atconfig->asString(QStringLiteral("imename")).trimmed();
            picture = Atconfig->asString(QStringLiteral("picfilename")).trimmed();
        }
    }
    // Atconfig is left closed, whether or not a row was found.
    Atconfig->close();
    return picture;
}

void applyFixedFormats(Tfrdm &dm)
{
    // These fields get formats that the config row does not carry, so applySettings never
    // overwrites them.
    for (Dataset *d : {dm.AQoutdetail, dm.Aqplandetail, dm.Aqkcsp, dm.AQKCSPXLS})
        for (const char *f : {"l", "w", "h", "spnh"}) d->setDisplayFormat(QLatin1String(f), QStringLiteral("0.#"));
    for (Dataset *d : {dm.Aqkcsp, dm.AQKCSPXLS})
        for (const char *f : {"l1", "w1", "h1", "spzs"}) d->setDisplayFormat(QLatin1String(f), QStringLiteral("0.#"));
    dm.Aqcustomer->setDisplayFormat(QStringLiteral("sprate"), QStringLiteral("0.00#"));
    dm.AQhbzl->setDisplayFormat(QStringLiteral("hbhl"), QStringLiteral("0.00#"));
    dm.Aqcproduct->setDisplayFormat(QStringLiteral("sprate"), QStringLiteral("0.###"));
}

} // namespace sl
