// Operator password hashing: new Argon2id hashes, the PBKDF2 rows earlier
// versions wrote, rows that must be refused before any hashing, and which
// stored forms are replaced at the next login.
#include "data/password.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace sl;

namespace {

// Rows as earlier versions stored them, made with Debian's Python:
//   k = hashlib.pbkdf2_hmac('sha256', pw.encode('utf-8'), salt, iterations, n)
//   "pbkdf2-sha256$%d$%s$%s" % (iterations, base64.b64encode(salt), base64.b64encode(k))
// pw "888888", salt b"sltrades-salt-16", 60000 iterations, n = 32
const QString kLegacyPreset =
    QStringLiteral("pbkdf2-sha256$60000$c2x0cmFkZXMtc2FsdC0xNg==$akpmA1/vRXUg5ZgjofGVPPZslXRdalEE1hB+LrUUpwE=");
// pw "密码12", salt b"sltrades-salt-16", 1000 iterations, n = 32
const QString kLegacyChinese =
    QStringLiteral("pbkdf2-sha256$1000$c2x0cmFkZXMtc2FsdC0xNg==$IaITVG7cqib0TB85wD0quqD+kYBLVU4ycHxlD757q4A=");
// pw "1234", salt b"0123456789abcdef", 1 iteration, n = 32
const QString kLegacyOneRound =
    QStringLiteral("pbkdf2-sha256$1$MDEyMzQ1Njc4OWFiY2RlZg==$AnQy9UD4jtfmXgdqVyxmnv4WYzRN1PISL7aVtd0G6gE=");
// pw "1234", salt b"0123456789abcdef", 1000 iterations, n = 16
const QString kLegacyShortKey = QStringLiteral("pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$lthrw4diKhMqjsP6Pb8Utw==");

// An Argon2id form with the given cost; salt and hash are well-formed base64
// (16 and 32 bytes) but belong to no password.
QString argonForm(const QString &cost, const QString &prefix = QStringLiteral("$argon2id$v=19$"))
{
    // With the default prefix the result splits at '$' into six parts, the first one empty. The
    // last two are a 22-character salt and a 43-character hash; callers cut, extend or edit this
    // form to build malformed rows.
    return prefix + cost + QStringLiteral("$c2x0cmFkZXMtc2FsdC0xNg$MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY");
}

} // namespace

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    // Every test starts at the tests' low cost, and cleanup restores it after each one. A test
    // that switches to the real cost therefore cannot slow down the tests after it.
    void initTestCase() { setPasswordCostForTests(true); }
    void cleanup() { setPasswordCostForTests(true); }

    void storedForm();
    void verify_data();
    void verify();
    void saltDiffers();
    void costRecordedInHash();
    void legacyRows_data();
    void legacyRows();
    void refusedWithoutWork_data();
    void refusedWithoutWork();
    void needsRehash_data();
    void needsRehash();
};

// At the cost the program really uses: the form, and that it fits opcrl.pw.
void TestPassword::storedForm()
{
    setPasswordCostForTests(false);
    const QString h = hashPassword(QStringLiteral("123456"));
    // The real cost is m=65536 KiB of memory, two passes and one lane.
    QVERIFY2(h.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(h));
    QVERIFY2(h.size() <= 128, qPrintable(QString::number(h.size())));
    // The six parts are an empty first part, then algorithm, version, cost, salt and hash.
    QCOMPARE(h.split('$').size(), 6);
    QVERIFY(!h.contains(QStringLiteral("123456")));
    QVERIFY(isPasswordHash(h));
    QVERIFY(verifyPassword(QStringLiteral("123456"), h));
    QVERIFY(!verifyPassword(QStringLiteral("123457"), h));
    // A fresh hash made at the current cost never asks to be rehashed.
    QVERIFY(!passwordNeedsRehash(h));
}

void TestPassword::verify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "admin1" << "admin1" << true;
    QTest::newRow("other") << "admin1" << "admin2" << false;
    QTest::newRow("case") << "admin1" << "ADMIN1" << false;
    QTest::newRow("prefix") << "admin1" << "admin" << false;
    // The typed password is not trimmed, unlike a stored row, whose surrounding blanks legacyRows
    // accepts.
    QTest::newRow("trailing blank kept") << "admin1" << "admin1 " << false;
    // An empty password still hashes and verifies against itself.
    QTest::newRow("empty password") << "" << "" << true;
    QTest::newRow("empty typed") << "x" << "" << false;
    QTest::newRow("chinese") << "密码" << "密码" << true;
}

void TestPassword::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(verifyPassword(typed, hashPassword(stored)), matches);
}

void TestPassword::saltDiffers()
{
    const QString a = hashPassword(QStringLiteral("same"));
    const QString b = hashPassword(QStringLiteral("same"));
    QVERIFY(a != b);
    // Section 4 is the salt. A new salt per call is what makes the two hashes of one password
    // differ.
    QVERIFY(a.section('$', 4, 4) != b.section('$', 4, 4));
    QVERIFY(verifyPassword(QStringLiteral("same"), a));
    QVERIFY(verifyPassword(QStringLiteral("same"), b));
}

// A hash keeps verifying with the cost it was made with after the cost for
// new hashes changed, and the recorded cost is part of what is checked.
void TestPassword::costRecordedInHash()
{
    const QString cheap = hashPassword(QStringLiteral("pw"));
    // The tests' cost is m=8, t=1, p=1.
    QVERIFY(cheap.contains(QStringLiteral("$m=8,t=1,p=1$")));
    setPasswordCostForTests(false);
    // Verification takes m, t and p from the stored hash, not from the current setting. Switching
    // to the real cost therefore leaves older hashes valid.
    QVERIFY(verifyPassword(QStringLiteral("pw"), cheap));
    QString tampered = cheap;
    tampered.replace(QStringLiteral("$m=8,t=1,"), QStringLiteral("$m=8,t=2,"));
    // Changing t keeps the row well-formed, but two passes give a different hash, so the password
    // no longer matches.
    QVERIFY(isPasswordHash(tampered));
    QVERIFY(!verifyPassword(QStringLiteral("pw"), tampered));
}

void TestPassword::legacyRows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("preset password") << kLegacyPreset << "888888" << true;
    QTest::newRow("wrong password") << kLegacyPreset << "888889" << false;
    QTest::newRow("chinese password") << kLegacyChinese << "密码12" << true;
    QTest::newRow("one iteration") << kLegacyOneRound << "1234" << true;
    QTest::newRow("16-byte key") << kLegacyShortKey << "1234" << true;
    QTest::newRow("16-byte key, wrong") << kLegacyShortKey << "1235" << false;
    // The iteration count feeds the derivation, so 60001 rounds give a different key and the row
    // no longer matches.
    QTest::newRow("count altered") << QString(kLegacyPreset).replace("$60000$", "$60001$") << "888888" << false;
    // Blanks around a stored row are ignored.
    QTest::newRow("blanks around the row") << " " + kLegacyPreset + "  " << "888888" << true;
}

void TestPassword::legacyRows()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // isPasswordHash judges only the stored form, so it accepts each row, including those typed
    // wrongly.
    QVERIFY(isPasswordHash(stored));
    QCOMPARE(verifyPassword(typed, stored), matches);
}

// Each of these would take from a third of a second to minutes, or gigabytes,
// if it were run; each is refused before any hashing.
void TestPassword::refusedWithoutWork_data()
{
    QTest::addColumn<QString>("text");
    const QString salt = QStringLiteral("c2x0cmFkZXMtc2FsdC0xNg==");
    const QString key = QStringLiteral("akpmA1/vRXUg5ZgjofGVPPZslXRdalEE1hB+LrUUpwE=");
    const QString pbkdf2 = QStringLiteral("pbkdf2-sha256$%1$%2$%3");
    // Each limit is probed just past its edge: 1000001 iterations, 262145 KiB, 17 passes and 9
    // lanes. Values already shown to verify, such as 1000 iterations or m=65536,t=2,p=1, lie
    // inside.
    QTest::newRow("pbkdf2 10 000 000 iterations") << pbkdf2.arg("10000000", salt, key);
    QTest::newRow("pbkdf2 one iteration too many") << pbkdf2.arg("1000001", salt, key);
    QTest::newRow("pbkdf2 huge iterations") << pbkdf2.arg("2000000000", salt, key);
    QTest::newRow("pbkdf2 zero iterations") << pbkdf2.arg("0", salt, key);
    QTest::newRow("pbkdf2 iterations not a number") << pbkdf2.arg("x", salt, key);
    QTest::newRow("pbkdf2 salt not base64") << pbkdf2.arg("1000", "***", key);
    QTest::newRow("pbkdf2 empty hash") << pbkdf2.arg("1000", salt, "");
    QTest::newRow("pbkdf2 truncated") << kLegacyPreset.left(60);
    QTest::newRow("pbkdf2 three parts") << QStringLiteral("pbkdf2-sha256$1000$%1").arg(salt);
    QTest::newRow("other scheme") << QStringLiteral("md5$1000$%1$%2").arg(salt, key);

    QTest::newRow("argon2 4 GiB") << argonForm("m=4194304,t=2,p=1");
    QTest::newRow("argon2 just over 256 MiB") << argonForm("m=262145,t=1,p=1");
    QTest::newRow("argon2 1000 passes") << argonForm("m=65536,t=1000,p=1");
    QTest::newRow("argon2 17 passes") << argonForm("m=65536,t=17,p=1");
    QTest::newRow("argon2 no passes") << argonForm("m=65536,t=0,p=1");
    QTest::newRow("argon2 no lanes") << argonForm("m=65536,t=2,p=0");
    QTest::newRow("argon2 9 lanes") << argonForm("m=65536,t=2,p=9");
    // With two lanes, 15 KiB leaves each lane 7.5 KiB, below 8.
    QTest::newRow("argon2 memory below 8 KiB a lane") << argonForm("m=15,t=1,p=2");
    // 18446744073709551617 does not fit in 64 bits and must be refused, not reduced to a small
    // cost.
    QTest::newRow("argon2 memory overflows") << argonForm("m=18446744073709551617,t=2,p=1");
    // A plus sign is refused even though the value is otherwise the real memory cost.
    QTest::newRow("argon2 signed memory") << argonForm("m=+65536,t=2,p=1");
    // The cost fields must appear in the order m, t, p, and all three are required.
    QTest::newRow("argon2 cost out of order") << argonForm("t=2,m=65536,p=1");
    QTest::newRow("argon2 cost missing") << argonForm("m=65536,t=2");
    // Only version 19 and only the argon2id variant are accepted.
    QTest::newRow("argon2 other version") << argonForm("m=65536,t=2,p=1", "$argon2id$v=16$");
    QTest::newRow("argon2 no version") << argonForm("m=65536,t=2,p=1", "$argon2id$");
    QTest::newRow("argon2i") << argonForm("m=65536,t=2,p=1", "$argon2i$v=19$");
    QTest::newRow("argon2 hash cut off") << argonForm("m=65536,t=2,p=1").chopped(30);
    QTest::newRow("argon2 no hash") << argonForm("m=65536,t=2,p=1").section('$', 0, 4);
    QTest::newRow("argon2 salt not base64") << argonForm("m=65536,t=2,p=1").replace("c2x0cmFkZXMtc2FsdC0xNg", "***********");
    QTest::newRow("argon2 extra field") << argonForm("m=65536,t=2,p=1") + "$AAAA";
    // The default form is 97 characters long. An 86-character salt makes it 161, above the 128
    // that storedForm requires.
    QTest::newRow("argon2 longer than the column")
        << argonForm("m=65536,t=2,p=1").replace("c2x0cmFkZXMtc2FsdC0xNg", QString(86, 'A'));
    QTest::newRow("prefix only") << "$argon2id$";
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("garbage") << "aabbcc";
}

void TestPassword::refusedWithoutWork()
{
    QFETCH(QString, text);
    QElapsedTimer timer;
    timer.start();
    // Each row must be refused whatever is typed, including an empty password or the row itself.
    QVERIFY(!isPasswordHash(text));
    QVERIFY(!verifyPassword(QStringLiteral("888888"), text));
    QVERIFY(!verifyPassword(text, text));
    QVERIFY(!verifyPassword(QString(), text));
    // Honest work on the cheapest of these rows takes over 300 ms.
    QVERIFY2(timer.elapsed() < 50, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
}

void TestPassword::needsRehash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("lowCost");
    QTest::addColumn<bool>("needed");
    // PBKDF2 rows need rehashing whatever the current cost.
    QTest::newRow("pbkdf2 row") << kLegacyPreset << false << true;
    QTest::newRow("pbkdf2 row, tests' cost") << kLegacyShortKey << true << true;
    QTest::newRow("interactive cost") << argonForm("m=65536,t=2,p=1") << false << false;
    // A stored cost that differs from the current setting in either direction asks for a rehash.
    QTest::newRow("interactive cost while tests lower it") << argonForm("m=65536,t=2,p=1") << true << true;
    QTest::newRow("tests' cost") << argonForm("m=8,t=1,p=1") << true << false;
    QTest::newRow("tests' cost in real use") << argonForm("m=8,t=1,p=1") << false << true;
    QTest::newRow("more passes") << argonForm("m=65536,t=3,p=1") << false << true;
    QTest::newRow("more memory") << argonForm("m=131072,t=2,p=1") << false << true;
    QTest::newRow("two lanes") << argonForm("m=65536,t=2,p=2") << false << true;
    // Another Argon2 variant needs rehashing even when its cost equals the real cost.
    QTest::newRow("argon2i") << argonForm("m=65536,t=2,p=1", "$argon2i$v=19$") << false << true;
}

void TestPassword::needsRehash()
{
    QFETCH(QString, stored);
    QFETCH(bool, lowCost);
    QFETCH(bool, needed);
    // The cost set here lasts only for this row, since cleanup resets it.
    setPasswordCostForTests(lowCost);
    QCOMPARE(passwordNeedsRehash(stored), needed);
}

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
