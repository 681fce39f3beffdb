#pragma once
// "成批数据转换、删除、合并": the administrator's tool that runs typed
// statements, shows the result of a query and appends all rows of one table
// to another (of this database or of another data file). Reached through
// the hidden Help menu entry "数据处理" after the access code.
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sl {

class Database;
class DatasetGrid;
class JetFile;

class Tfrdbcopy : public QWidget {
    Q_OBJECT
public:
    Tfrdbcopy();
    ~Tfrdbcopy() override;

    QPlainTextEdit *memo() const { return Memo1; }
    DatasetGrid *grid() const { return DBGrid1; }
    QComboBox *sourceTableBox() const { return Table1; }
    QComboBox *targetTableBox() const { return Table2; }
    QComboBox *sourceDatabaseBox() const { return m_sourceDb; }
    QComboBox *targetDatabaseBox() const { return m_targetDb; }
    // Where the last copy of the database before a change was written.
    QString lastBackup() const { return m_lastBackup; }
    QLabel *statusLabel() const { return m_status; }

    // "Sqlexe": the copy of the database, then the statement. False when
    // nothing was typed. Errors of the database are thrown to the error report.
    bool sqlExeClick();
    // "查表": the result in the grid. The query only reads: whatever the
    // statement would change is rolled back.
    bool queryClick();
    // "开始": the copy of the target database, then the rows of Table1
    // appended to Table2. False (with a message) when a table is not usable.
    bool startClick();
    // Opens another data file (with our key, else the key asked for) and
    // offers it as source and target; an old Jet (.mdb) file is offered as a
    // source only. False when it was not opened.
    bool openOtherFile(const QString &path);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Database *databaseFor(const QComboBox *choice) const;
    void fillTables(QComboBox *choice, QComboBox *tables);
    QString backup(Database &db);
    QString sqlText() const;

    DatasetGrid *DBGrid1;
    QPlainTextEdit *Memo1;
    QComboBox *Table1, *Table2, *m_sourceDb, *m_targetDb;
    QPushButton *Button1, *Button2, *Button3;
    QLabel *m_status;
    bool jetSource() const;
    std::unique_ptr<Database> m_other;
    std::unique_ptr<JetFile> m_jet;
    QString m_otherPath;
    QString m_lastBackup;
};

// The opener of "数据处理": the warning, the access code, the operator
// "999", then the window (the main window disabled while it is open).
void openDataProcessing(QWidget *mainWindow);
// Registers M59.
void registerDataProcessing();

} // namespace sl
