#pragma once
// Operator passwords. The column opcrl.pw keeps a salted, slow hash of the
// password, never the password itself:
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
#include <QByteArray>
#include <QString>

namespace sl {

// A new stored form for the password: fresh random 16-byte salt, the current
// iteration count, 32-byte PBKDF2-HMAC-SHA256 derived key.
QString hashPassword(const QString &plain);
// Whether plain matches a stored form made by hashPassword() (with whatever
// iteration count it records). Anything that is not such a form is false.
// The derived keys are compared in constant time.
bool verifyPassword(const QString &plain, const QString &stored);
// Whether text has the shape of a stored form made by hashPassword().
bool isPasswordHash(const QString &text);

// Iterations used by new hashes (default 60000). Tests lower it so that
// they stay fast; verification always uses the count stored in the hash.
void setPasswordIterations(int iterations);
int passwordIterations();

// PBKDF2 with HMAC-SHA256 as the pseudo-random function; dkLen in bytes.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int dkLen);

} // namespace sl
