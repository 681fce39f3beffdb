#pragma once
// Small file helpers of the tests: a file's fingerprint, to show that a
// refused operation left it byte-identical.
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace sl::test {

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace sl::test
