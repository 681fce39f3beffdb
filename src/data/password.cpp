#include "password.h"

#include "errors.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <atomic>
#include <cstring>
#include <optional>

namespace sl {

namespace {

// What a stored Argon2 form may ask for before we refuse to run it. Ours ask
// for 64 MiB and 2 passes; the bounds leave room for a stronger setting later
// and keep the worst honest-looking row to about two seconds.
constexpr quint64 kMaxArgonKiB = 256 * 1024;
constexpr quint64 kMaxArgonPasses = 16;
constexpr quint64 kMaxArgonLanes = 8;
// PBKDF2 rows were written with 60000 iterations; a million takes ~0.4 s.
constexpr int kMaxPbkdf2Iterations = 1000000;

const QLatin1String kArgonPrefix("$argon2id$");
const QLatin1String kPbkdf2Scheme("pbkdf2-sha256");

std::atomic<bool> g_lowCost{false};

bool sodiumReady()
{
    // sodium_init() is safe to call from several threads; the static makes it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

unsigned long long newHashOps()
{
    return g_lowCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t newHashMemory()
{
    return g_lowCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

bool isBase64Unpadded(const QString &text, int minChars, int maxChars)
{
    if (text.size() < minChars || text.size() > maxChars) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
                        || u == '/';
        if (!ok) return false;
    }
    return true;
}

// "name=<decimal>" with at most 10 digits and no sign or blanks.
std::optional<quint64> namedNumber(const QString &part, QLatin1String name)
{
    if (!part.startsWith(name) || part.size() <= name.size() || part.size() > name.size() + 10) return std::nullopt;
    quint64 value = 0;
    for (qsizetype i = name.size(); i < part.size(); ++i) {
        const char16_t u = part.at(i).unicode();
        if (u < '0' || u > '9') return std::nullopt;
        value = value * 10 + (u - '0');
    }
    return value;
}

struct ArgonCost {
    quint64 kib = 0;
    quint64 passes = 0;
    quint64 lanes = 0;
};

// The cost an Argon2id stored form records, when the form is whole and the
// cost is within bounds; nothing otherwise. Only text, no hashing.
std::optional<ArgonCost> argonCost(const QString &stored)
{
    // libsodium reads at most crypto_pwhash_STRBYTES - 1 characters.
    if (!stored.startsWith(kArgonPrefix) || stored.size() >= int(crypto_pwhash_STRBYTES)) return std::nullopt;
    const QStringList parts = stored.split(QLatin1Char('$'));
    // "", "argon2id", "v=19", "m=..,t=..,p=..", salt, hash
    if (parts.size() != 6 || parts.at(2) != QLatin1String("v=19")) return std::nullopt;
    const QStringList cost = parts.at(3).split(QLatin1Char(','));
    if (cost.size() != 3) return std::nullopt;
    const auto m = namedNumber(cost.at(0), QLatin1String("m="));
    const auto t = namedNumber(cost.at(1), QLatin1String("t="));
    const auto p = namedNumber(cost.at(2), QLatin1String("p="));
    if (!m || !t || !p) return std::nullopt;
    if (*t < 1 || *t > kMaxArgonPasses || *p < 1 || *p > kMaxArgonLanes) return std::nullopt;
    // Argon2 needs at least 8 KiB per lane.
    if (*m < 8 * *p || *m > kMaxArgonKiB) return std::nullopt;
    // Salt of 8..64 bytes, hash of 16..64 bytes.
    if (!isBase64Unpadded(parts.at(4), 11, 86) || !isBase64Unpadded(parts.at(5), 22, 86)) return std::nullopt;
    return ArgonCost{*m, *t, *p};
}

struct Pbkdf2Row {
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

std::optional<Pbkdf2Row> pbkdf2Row(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kPbkdf2Scheme) return std::nullopt;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxPbkdf2Iterations) return std::nullopt;
    Pbkdf2Row row;
    if (!decodeBase64(parts.at(2), &row.salt) || !decodeBase64(parts.at(3), &row.key)) return std::nullopt;
    if (row.salt.size() > 64 || row.key.size() < 16 || row.key.size() > 64) return std::nullopt;
    row.iterations = iterations;
    return row;
}

bool verifyArgon(const QByteArray &password, const QString &stored)
{
    if (!sodiumReady()) return false;
    const QByteArray text = stored.toLatin1();
    char form[crypto_pwhash_STRBYTES] = {};
    std::memcpy(form, text.constData(), size_t(text.size()));
    return crypto_pwhash_str_verify(form, password.constData(), size_t(password.size())) == 0;
}

bool verifyPbkdf2(const QByteArray &password, const Pbkdf2Row &row)
{
    QByteArray key(row.key.size(), Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(row.salt.constData()),
                                     int(row.salt.size()), row.iterations, EVP_sha256(), int(key.size()),
                                     reinterpret_cast<unsigned char *>(key.data()));
    return ok == 1 && CRYPTO_memcmp(key.constData(), row.key.constData(), size_t(key.size())) == 0;
}

// The typed password's bytes do not outlive the check.
struct PasswordBytes {
    explicit PasswordBytes(const QString &plain) : bytes(plain.toUtf8()) {}
    ~PasswordBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    QByteArray bytes;
};

} // namespace

QString hashPassword(const QString &plain)
{
    if (!sodiumReady()) throw Error(QStringLiteral("密码库无法初始化"));
    PasswordBytes pw(plain);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.bytes.constData(), size_t(pw.bytes.size()), newHashOps(), newHashMemory()) != 0)
        throw Error(QStringLiteral("内存不足，无法计算密码"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    const QString form = stored.trimmed();
    if (argonCost(form)) return verifyArgon(PasswordBytes(plain).bytes, form);
    if (const auto row = pbkdf2Row(form)) return verifyPbkdf2(PasswordBytes(plain).bytes, *row);
    return false;
}

bool isPasswordHash(const QString &text)
{
    const QString form = text.trimmed();
    return argonCost(form).has_value() || pbkdf2Row(form).has_value();
}

bool passwordNeedsRehash(const QString &stored)
{
    const QString form = stored.trimmed();
    const auto cost = argonCost(form);
    // PBKDF2 rows, and anything else that is not our current form.
    if (!cost || cost->lanes != 1 || !sodiumReady()) return true;
    const QByteArray text = form.toLatin1();
    char buf[crypto_pwhash_STRBYTES] = {};
    std::memcpy(buf, text.constData(), size_t(text.size()));
    return crypto_pwhash_str_needs_rehash(buf, newHashOps(), newHashMemory()) != 0;
}

void setPasswordCostForTests(bool low) { g_lowCost = low; }

} // namespace sl
