#pragma once
// A dataset: SQL text with :name parameters, read into a static client-side
// cursor, with a current row, editing written back to its base table by key,
// per-field display formats and entry rules, and an optional master link.
#include "database.h"
#include "schema.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace sl {

enum class FieldType { String, Memo, Float, Integer, Boolean, DateTime, Blob, Currency, Unknown };

struct Field {
    QString name;              // as the query names it
    FieldType type = FieldType::Unknown;
    int size = 0;              // maximum characters for String fields
    QString displayFormat;     // number or date format; empty = default
    bool floatEntryRule = false; // typed text: "" -> 0, number, else ConversionError
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class Kind { Query, Table };
    enum class State { Inactive, Browse, Edit, Insert };

    // Query: sqlOrTable is the initial SQL text. Table: the table name.
    Dataset(Database *db, const QString &name, Kind kind, const QString &sqlOrTable,
            QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }
    Database *database() const { return m_db; }

    // --- SQL text and parameters (Query datasets) ---
    QString sqlText() const { return m_sql.join('\n'); }
    QStringList sqlLines() const { return m_sql; }
    void setSql(const QString &text);  // replaces the text; clears parameters
    void clearSql();
    void addSql(const QString &line);
    void setParam(const QString &name, const QVariant &value); // name without ':'
    QVariant param(const QString &name) const { return m_params.value(name); }
    QString tableName() const { return m_table; } // Table datasets

    // --- open / close ---
    void open();                 // runs the SQL; current row = first
    void close();
    void refresh();              // re-runs, keeps the current row by key
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Runs the SQL text as a statement (INSERT, UPDATE, DELETE, ALTER).
    int execSql();

    // --- cursor ---
    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_current; }   // 0-based, -1 when empty
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Moves to the first row whose field equals value; false when none.
    bool locate(const QString &field, const QVariant &value);

    // --- fields ---
    int fieldCount() const { return m_fields.size(); }
    const Field &field(int i) const { return m_fields[i]; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 if absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(const QString &field) const;
    void setFloatEntryRule(const QString &field, bool on = true);

    // Current row (edit buffer while editing).
    QVariant value(const QString &field) const;
    QString asString(const QString &field) const;   // plain text (dates in program format)
    double asFloat(const QString &field) const;
    bool asBool(const QString &field) const;        // any non-zero is true (Jet -1 too)
    QDateTime asDateTime(const QString &field) const;
    QString displayText(const QString &field) const; // with the display format

    // Any row (for grids and reports).
    QVariant value(int row, int fieldIndex) const;
    QString displayText(int row, int fieldIndex) const;

    // --- editing ---
    void edit();                 // pessimistic datasets take the row lock here
    void append();               // new empty row at the end, becomes current
    void setValue(const QString &field, const QVariant &value);
    // What typing into a box or grid cell stores: entry rules, conversions.
    // Throws ConversionError and keeps the old value on bad text.
    void setText(const QString &field, const QString &text);
    // Writes to the base table by key. A new row of a table whose key is a
    // drawn code and whose key is still empty gets the code here, in the same
    // write transaction as the insert (the row then holds it). withinWrite
    // runs inside that transaction, after the code is drawn and before the
    // row is written: it may set more values or throw to refuse the row.
    void post();
    void post(const std::function<void(Dataset &)> &withinWrite);
    void cancel();
    void deleteRow();            // deletes the current row from the base table
    bool isModified() const { return !m_changed.isEmpty(); }

    // Base table and key column that edits are written to.
    QString baseTable() const { return m_baseTable; }
    QString keyField() const { return m_keyField; }

    // Document headers: editing a row takes a lock another connection sees.
    void setPessimistic(bool on) { m_pessimistic = on; }
    bool pessimistic() const { return m_pessimistic; }

    // Master-detail: parameter `param` takes field `masterField` of master's
    // current row; the detail re-opens whenever that row changes.
    void setMaster(Dataset *master, const QString &masterField, const QString &param);
    Dataset *master() const { return m_master; }

signals:
    void opened();
    void closed();
    void rowsReset();              // open, close, refresh, append, delete
    void rowChanged(int row);      // values of one row changed
    void currentChanged(int row);  // cursor moved

private:
    void requireActive(const char *op) const;
    void requireEditing(const char *op) const;
    void runQuery();
    void describeFields(const ResultSet &rs);
    void convertRows();
    void checkWidths() const;
    QVariant toStorage(int fieldIndex, const QVariant &v) const;
    QVariant fromStorage(int fieldIndex, const QVariant &v) const;
    void setCurrent(int row);
    void releaseLock();
    void insertRow(int keyField);
    void updateRow(int keyField);
    void masterMoved();
    QString effectiveSql() const;
    Params boundParams(const QString &sql) const;

    Database *m_db;
    Kind m_kind;
    QStringList m_sql;
    QString m_table;
    Params m_params;
    State m_state = State::Inactive;
    QVector<Field> m_fields;
    QHash<QString, QString> m_formats;   // lower-case field -> format, kept across opens
    QSet<QString> m_entryRules;          // lower-case field names
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_rowIds;          // rowid per row (Table datasets)
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVector<QVariant> m_buffer;          // edit buffer
    QSet<int> m_changed;                 // changed field indexes
    int m_editRow = -1;
    QString m_baseTable;
    QString m_keyField;
    bool m_pessimistic = false;
    bool m_locked = false;
    QString m_lockKey;
    Dataset *m_master = nullptr;
    QString m_masterField, m_masterParam;
};

} // namespace sl
