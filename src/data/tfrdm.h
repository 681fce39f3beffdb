#pragma once
// The data module: the connection, the scratch queries and one standing
// dataset per table that the forms share, plus the five report data bridges.
#include "database.h"
#include "dataset.h"

#include <QObject>
#include <memory>

namespace sl {

// A report data bridge: which dataset a template sees under its name.
struct RMDBDataSet {
    QString name;              // "RMDBDataSet1" ...
    Dataset *dataSet = nullptr;
};

class Tfrdm : public QObject {
    Q_OBJECT
public:
    explicit Tfrdm(QObject *parent = nullptr);
    ~Tfrdm() override;

    // Connect to programFolder()/works/sldb.mdb with the configured key,
    // creating the folder and a new database (schema and seed rows) when the
    // file does not exist or is empty. A damaged file is refused before
    // anything is written to it; missing seed rows are added. With the
    // server chosen in the settings it connects to that database instead and
    // fills it the same way when it is new.
    void connectDatabase();
    void connectTo(const QString &path, const QString &key);
    void disconnectDatabase();     // closes every dataset first
    bool connected() const { return ADOCon->isOpen(); }
    // Release and retake: close ATcompany and the connection / reconnect and
    // reopen ATcompany.
    void releaseFile();
    void retakeFile();

    Database *ADOCon;
    Dataset *AQcom, *AQcom1;
    Dataset *AQbjlist, *AQbjdetail, *AQplanlist, *Aqplandetail, *AQoutlist, *AQoutdetail;
    Dataset *Aqkcsp, *AQKCSPXLS, *AQprovider, *Aqcustomer, *Aqcproduct, *AQemployee;
    Dataset *AQpackage, *AQptype, *AQsubtype, *AQmark, *AQhbzl, *AQpcyh, *AQcountry, *AQexport;
    Dataset *Atconfig, *ATcompany, *ATdateconfig, *ATopcrl, *ATapperror;

    RMDBDataSet RMDBDataSet1, RMDBDataSet2, RMDBDataSet3, RMDBDataSet4, RMDBDataSet5;

    QList<Dataset *> datasets() const { return m_datasets; }
    Dataset *dataset(const QString &name) const; // case-insensitive

    // Applies the settings of the config row: program date format, number
    // formats of the standing datasets' fields, session barcodeflag and
    // (atStart) imename. Returns the background picture file named there.
    QString applySettings(bool atStart);

    // Seeds a brand-new database: nextno rows, config, company, dateconfig,
    // operator 999 with the preset password.
    void seedNewDatabase();

private:
    Dataset *make(const QString &name, Dataset::Kind kind, const QString &sql);
    std::unique_ptr<Database> m_db;
    QList<Dataset *> m_datasets;
    QString m_path, m_key;
};

extern Tfrdm *frdm;

// Makes a new database at path (schema and seed rows) under a temporary name
// beside it and puts it in place only when complete; an empty file at path
// is replaced, a file another program made meanwhile is kept.
void createDatabaseFile(const QString &path, const QString &key);
// Removes what a creation cut off by a crash left beside path (files named
// path + ".new-<pid>..." whose process no longer runs).
void removeAbandonedNewFiles(const QString &path);

// The fixed field formats that the settings do not replace.
void applyFixedFormats(Tfrdm &dm);

} // namespace sl
