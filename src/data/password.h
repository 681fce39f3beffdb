#pragma once
// Operator passwords. The column opcrl.pw (text(128)) keeps a salted, slow
// hash of the password, never the password itself. New hashes are Argon2id in
// libsodium's string form,
//   "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt base64>$<hash base64>"
// (97 characters at the interactive cost). Rows written by earlier versions,
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>",
// still verify and are replaced at the operator's next login.
#include <QString>

namespace sl {

// A new stored form for the password: Argon2id with a fresh random salt at
// libsodium's interactive cost (64 MiB, 2 passes; about 0.1 s). Throws
// sl::Error when the memory for it cannot be had.
QString hashPassword(const QString &plain);

// Whether plain matches a stored form, with the cost the stored form records.
// A stored form whose recorded cost is beyond what this program ever writes
// (Argon2 over 256 MiB or 16 passes, lanes outside 1..8, PBKDF2 over 1 000 000
// iterations), or that is damaged, is false at once: a crafted row in the
// operator table must not freeze the login. Keys are compared in constant time.
bool verifyPassword(const QString &plain, const QString &stored);

// Whether text has the shape of a stored form verifyPassword() would check.
bool isPasswordHash(const QString &text);

// Whether a stored form that just verified should be replaced by a new
// hashPassword(): every PBKDF2 row, and Argon2id rows whose cost differs from
// the one new hashes get now.
bool passwordNeedsRehash(const QString &stored);

// Tests make thousands of hashes: with low=true new hashes use libsodium's
// minimum cost (8 KiB, 1 pass), and passwordNeedsRehash() measures against
// that. Verification always uses the cost stored in the hash.
void setPasswordCostForTests(bool low);

} // namespace sl
