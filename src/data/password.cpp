#include "password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace sl {

namespace {

constexpr int kDefaultIterations = 60000;
// Bounds a stored form must keep: a damaged or hostile row must not make the
// login spin for minutes.
constexpr int kMaxIterations = 10000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QLatin1String kScheme("pbkdf2-sha256");

std::atomic<int> g_iterations{kDefaultIterations};

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool decodeBase64(const QString &text, QByteArray *out)
{
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty()) return false;
    *out = r.decoded;
    return true;
}

bool parseStored(const QString &stored, StoredHash *h)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
    if (!decodeBase64(parts.at(2), &h->salt) || !decodeBase64(parts.at(3), &h->key)) return false;
    if (h->key.size() < 16 || h->key.size() > 64) return false;
    h->iterations = iterations;
    return true;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i)) ^ static_cast<unsigned char>(b.at(i));
    return diff == 0;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int dkLen)
{
    if (iterations < 1 || dkLen < 1) return QByteArray();
    constexpr int hLen = 32;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    out.reserve(dkLen + hLen);
    for (quint32 block = 1; out.size() < dkLen; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < hLen; ++j) t[j] = char(t.at(j) ^ u.at(j));
        }
        out += t;
    }
    out.truncate(dkLen);
    return out;
}

QString hashPassword(const QString &plain)
{
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char *>(words), kSaltBytes);
    const int iterations = passwordIterations();
    const QByteArray key = pbkdf2Sha256(plain.toUtf8(), salt, iterations, kKeyBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    StoredHash h;
    if (!parseStored(stored, &h)) return false;
    const QByteArray key = pbkdf2Sha256(plain.toUtf8(), h.salt, h.iterations, int(h.key.size()));
    return constantTimeEqual(key, h.key);
}

bool isPasswordHash(const QString &text)
{
    StoredHash h;
    return parseStored(text, &h);
}

void setPasswordIterations(int iterations) { g_iterations = qBound(1, iterations, kMaxIterations); }
int passwordIterations() { return g_iterations; }

} // namespace sl
