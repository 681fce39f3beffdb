#pragma once
// A Jet (Access .mdb) database file, Jet 3 or Jet 4, read with mdbtools'
// library. Only reads: the file is never changed.
#include "tablesource.h"

#include <memory>

namespace sl {

// Whether the file starts as a Jet database file does (without opening it).
bool isJetFile(const QString &path);

class JetFile : public TableSource {
public:
    // Opens the file and reads its table list. Throws sl::FileOpenError when
    // the file is missing or unreadable, sl::Error when it is not a Jet file
    // or its table list is damaged (a truncated file).
    explicit JetFile(const QString &path);
    ~JetFile() override;
    JetFile(const JetFile &) = delete;
    JetFile &operator=(const JetFile &) = delete;

    // "Jet 3" or "Jet 4" (later Access versions by their name).
    QString version() const;
    QString path() const { return m_path; }

    QStringList tables() override;
    QList<SourceColumn> columns(const QString &table) override;
    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};

} // namespace sl
