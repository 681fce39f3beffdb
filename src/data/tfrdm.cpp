#include "tfrdm.h"

#include "appconfig.h"
#include "errors.h"
#include "formats.h"
#include "password.h"
#include "session.h"

#include <QDir>
#include <QFileInfo>

namespace sl {

Tfrdm *frdm = nullptr;

Dataset *Tfrdm::make(const QString &name, Dataset::Kind kind, const QString &sql)
{
    auto *ds = new Dataset(ADOCon, name, kind, sql, this);
    m_datasets.append(ds);
    return ds;
}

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

    RMDBDataSet1 = {QStringLiteral("RMDBDataSet1"), AQoutdetail};
    RMDBDataSet2 = {QStringLiteral("RMDBDataSet2"), AQoutlist};
    RMDBDataSet3 = {QStringLiteral("RMDBDataSet3"), ATcompany};
    RMDBDataSet4 = {QStringLiteral("RMDBDataSet4"), Atconfig};
    RMDBDataSet5 = {QStringLiteral("RMDBDataSet5"), AQprovider};

    applyFixedFormats(*this);
    if (!frdm) frdm = this;
}

Tfrdm::~Tfrdm()
{
    try { disconnectDatabase(); } catch (...) {}
    if (frdm == this) frdm = nullptr;
}

Dataset *Tfrdm::dataset(const QString &name) const
{
    for (Dataset *d : m_datasets)
        if (d->objectName().compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void Tfrdm::connectDatabase() { connectTo(databasePath(), databaseKey()); }

void Tfrdm::connectTo(const QString &path, const QString &key)
{
    disconnectDatabase();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool fresh = !QFileInfo::exists(path);
    m_path = path;
    m_key = key;
    try {
        ADOCon->open(path, key, fresh);
        ADOCon->createSchema();
        if (fresh) seedNewDatabase();
    } catch (...) {
        ADOCon->close();
        if (fresh) QFile::remove(path);
        throw;
    }
}

void Tfrdm::disconnectDatabase()
{
    for (Dataset *d : m_datasets) d->close();
    ADOCon->close();
}

void Tfrdm::releaseFile()
{
    for (Dataset *d : m_datasets) d->close();
    ADOCon->close();
}

void Tfrdm::retakeFile()
{
    if (!ADOCon->isOpen()) ADOCon->open(m_path, m_key, false);
    ATcompany->open();
}

void Tfrdm::seedNewDatabase()
{
    Transaction tx(*ADOCon);
    for (const char *t : {"bjlist", "planlist", "outlist"})
        ADOCon->exec(QStringLiteral("insert into nextno (tablename, intno) values (:p1, '0000000001')"),
                     {{"p1", QLatin1String(t)}});
    ADOCon->exec(QStringLiteral(
        "insert into config (amountformat, priceformat, qtyformat, weightformat, qtypformat, dateseparator, "
        "dateformat, dateeditmask, prechar, autobj, bcszbj, djbl, imename, picpath, picfilename, toppath, remark, "
        "remark1, rmark, lmark, nmark, rpicpath, npicpath, flashbj, startbj, upbj, downbj) values "
        "('0.00', '0.00', '0.', '0.00', '0.00', '-', 'yyyy-mm-dd', '0000/00/00;1;', 'SL-', false, 'F', 1.0, '', "
        "'d:\\sltrade\\picture\\', '', 'h:\\sltrade\\works\\', '', '', '', '', '', '', '', true, true, 'T', 'T')"));
    ADOCon->exec(QStringLiteral("insert into company (name) values ('')"));
    ADOCon->exec(QStringLiteral("insert into dateconfig (bz) values (false)"));
    ADOCon->exec(QStringLiteral("insert into opcrl (bh, xm, pw, rh) values ('999', :p1, :p2, '')"),
                 {{"p1", QStringLiteral("系统管理员")}, {"p2", hashPassword(presetAdminPassword())}});
    tx.commit();
}

QString Tfrdm::applySettings(bool atStart)
{
    Atconfig->close();
    Atconfig->open();
    QString picture;
    if (!Atconfig->isEmpty()) {
        setProgramDateFormat(Atconfig->asString(QStringLiteral("dateseparator")) == QLatin1String("-") ? QChar('-') : QChar('.'),
                             Atconfig->asString(QStringLiteral("dateformat")));
        const QString amount = Atconfig->asString(QStringLiteral("amountformat"));
        const QString price = Atconfig->asString(QStringLiteral("priceformat"));
        const QString qty = Atconfig->asString(QStringLiteral("qtyformat"));
        const QString weight = Atconfig->asString(QStringLiteral("weightformat"));
        const QString volume = Atconfig->asString(QStringLiteral("qtypformat"));
        auto set = [](Dataset *d, std::initializer_list<const char *> fields, const QString &fmt) {
            for (const char *f : fields) d->setDisplayFormat(QLatin1String(f), fmt);
        };
        for (Dataset *d : {AQbjlist, AQplanlist, AQoutlist}) {
            set(d, {"amount"}, amount);
            set(d, {"hjss", "hjsl"}, qty);
            set(d, {"hjmz", "hjzz"}, weight);
            set(d, {"hjtj"}, volume);
        }
        for (Dataset *d : {AQbjdetail, Aqplandetail, AQoutdetail}) {
            set(d, {"amount"}, amount);
            set(d, {"dj", "dj_j"}, price);
            set(d, {"sl", "ss", "sl_s"}, qty);
            set(d, {"spmz", "spzz"}, weight);
            set(d, {"sptj"}, volume);
        }
        set(Aqkcsp, {"dj", "dj_j"}, price);
        set(Aqkcsp, {"sl_s", "ss"}, qty);
        set(Aqkcsp, {"spmz", "spzz"}, weight);
        set(Aqkcsp, {"sptj"}, volume);
        set(Aqcproduct, {"dj", "dj_j"}, price);
        set(Aqcproduct, {"sl_s"}, qty);
        set(Aqcproduct, {"spmz", "spzz"}, weight);
        set(Aqcproduct, {"sptj"}, volume);
        session().barcodeflag = Atconfig->asString(QStringLiteral("bcszbj"));
        if (atStart) {
            session().imename = Atconfig->asString(QStringLiteral("imename")).trimmed();
            picture = Atconfig->asString(QStringLiteral("picfilename")).trimmed();
        }
    }
    Atconfig->close();
    return picture;
}

void applyFixedFormats(Tfrdm &dm)
{
    for (Dataset *d : {dm.AQoutdetail, dm.Aqplandetail, dm.Aqkcsp})
        for (const char *f : {"l", "w", "h", "spnh"}) d->setDisplayFormat(QLatin1String(f), QStringLiteral("0.#"));
    for (const char *f : {"l1", "w1", "h1", "spzs"}) dm.Aqkcsp->setDisplayFormat(QLatin1String(f), QStringLiteral("0.#"));
    dm.Aqcustomer->setDisplayFormat(QStringLiteral("sprate"), QStringLiteral("0.00#"));
    dm.AQhbzl->setDisplayFormat(QStringLiteral("hbhl"), QStringLiteral("0.00#"));
    dm.Aqcproduct->setDisplayFormat(QStringLiteral("sprate"), QStringLiteral("0.###"));
}

} // namespace sl
