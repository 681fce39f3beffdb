// Operator password hashing.
#include "data/password.h"

#include <QtTest>

using namespace sl;

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setPasswordIterations(1000); }

    void knownVectors_data();
    void knownVectors();
    void storedForm();
    void verify_data();
    void verify();
    void saltDiffers();
    void iterationsRecordedInHash();
    void notAHash_data();
    void notAHash();
};

// PBKDF2-HMAC-SHA256 test vectors (the RFC 6070 inputs with SHA-256).
void TestPassword::knownVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("dkLen");
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("c=1") << QByteArray("password") << QByteArray("salt") << 1 << 32
                         << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("c=2") << QByteArray("password") << QByteArray("salt") << 2 << 32
                         << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    QTest::newRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                            << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // dkLen above one block: the second block continues with index 2.
    QTest::newRow("two blocks") << QByteArray("passwordPASSWORDpassword")
                                << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096 << 40
                                << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"
                                              "c635518c7dac47e9");
    QTest::newRow("NUL bytes, short key") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096 << 16
                                          << QByteArray("89b69d0516f829893c696226650a8687");
}

void TestPassword::knownVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, dkLen);
    QFETCH(QByteArray, hex);
    QCOMPARE(pbkdf2Sha256(password, salt, iterations, dkLen).toHex(), hex);
}

void TestPassword::storedForm()
{
    const QString h = hashPassword(QStringLiteral("123456"));
    const QStringList parts = h.split('$');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[0], QStringLiteral("pbkdf2-sha256"));
    QCOMPARE(parts[1], QStringLiteral("1000"));
    QCOMPARE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    QVERIFY(!h.contains(QStringLiteral("123456")));
    QVERIFY(isPasswordHash(h));
    // The stored form fits the password column at the default count too.
    setPasswordIterations(60000);
    QVERIFY(hashPassword(QStringLiteral("abcdef")).size() <= 128);
    setPasswordIterations(1000);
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
    QTest::newRow("trailing blank kept") << "admin1" << "admin1 " << false;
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
    QVERIFY(a.section('$', 2, 2) != b.section('$', 2, 2));
    QVERIFY(verifyPassword(QStringLiteral("same"), a));
    QVERIFY(verifyPassword(QStringLiteral("same"), b));
}

// A hash made with an older count still verifies after the count changed.
void TestPassword::iterationsRecordedInHash()
{
    setPasswordIterations(7);
    const QString old = hashPassword(QStringLiteral("pw"));
    setPasswordIterations(1000);
    QCOMPARE(old.section('$', 1, 1), QStringLiteral("7"));
    QVERIFY(verifyPassword(QStringLiteral("pw"), old));
    // The count is part of what is checked: altering it breaks the match.
    QString tampered = old;
    tampered.replace(QStringLiteral("$7$"), QStringLiteral("$8$"));
    QVERIFY(!verifyPassword(QStringLiteral("pw"), tampered));
}

void TestPassword::notAHash_data()
{
    QTest::addColumn<QString>("text");
    const QString salt = QString::fromLatin1(QByteArray(16, 'a').toBase64());
    const QString key = QString::fromLatin1(QByteArray(32, 'b').toBase64());
    QTest::newRow("empty") << "";
    QTest::newRow("old encoded password") << "aabbcc";
    QTest::newRow("other scheme") << QStringLiteral("md5$1000$%1$%2").arg(salt, key);
    QTest::newRow("three parts") << QStringLiteral("pbkdf2-sha256$1000$%1").arg(salt);
    QTest::newRow("iterations not a number") << QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(salt, key);
    QTest::newRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key);
    QTest::newRow("huge iterations") << QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(salt, key);
    QTest::newRow("salt not base64") << QStringLiteral("pbkdf2-sha256$1000$***$%1").arg(key);
    QTest::newRow("empty hash") << QStringLiteral("pbkdf2-sha256$1000$%1$").arg(salt);
}

// Text that is not a stored hash never verifies, whatever is typed.
void TestPassword::notAHash()
{
    QFETCH(QString, text);
    QVERIFY(!isPasswordHash(text));
    QVERIFY(!verifyPassword(text, text));
    QVERIFY(!verifyPassword(QString(), text));
}

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
