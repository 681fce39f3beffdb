// The website upload against a real FTP server on 127.0.0.1 (pyftpdlib,
// started and stopped by the fixture): the web catalogue file filled from
// the marked samples, their pictures in the category folders, the flags that
// make a cut run recoverable (a download or upload cut by stopping the server
// leaves its flag "F" and the local working copy intact, and the next run
// completes), a sample whose code cannot be a file name skipped, the server
// address kept in FtpHost.ini without the password, cancelling with
// "Disconnect", and the speed and remaining-time text.
#include "shellfixture.h"

#include "admin/ftpclient.h"
#include "admin/upload.h"
#include "admin/webcatalogue.h"
#include "data/appconfig.h"
#include "data/database.h"
#include "data/tfrdm.h"
#include "shell/functions.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl;
using namespace sl::admin;
using namespace sl::test;

namespace {

// Texts the program shows in its message boxes; the tests compare the recorded messages with them
// exactly, trailing spaces included.
const QString kLineFailed = QStringLiteral("因线路连接失败，无法上传数据,请重新上传!");
const QString kExists = QStringLiteral("该公司编号已存在,不能再录入！ ");
const QString kPicturesDone = QStringLiteral("图片上传完毕，继续上传数据！ ");
const QString kDone = QStringLiteral("上传数据完毕!");
// Given both to the server script and, through the fixture's environment variables, to the form,
// whose user and password boxes start with them; the tests check the password never reaches the
// status panel or FtpHost.ini.
const QString kUser = QStringLiteral("webuser");
const QString kPassword = QStringLiteral("Pw-7q2Xk9");

// pyftpdlib serving one folder to one user, on 127.0.0.1 only; transfers
// may be slowed down so that a test can stop the server in the middle.
const char *kServerScript = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
port, root, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
upload_rate, download_rate = int(sys.argv[5]), int(sys.argv[6])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
if upload_rate or download_rate:
    class Slow(ThrottledDTPHandler):
        read_limit = upload_rate
        write_limit = download_rate
    Handler.dtp_handler = Slow
server = FTPServer(("127.0.0.1", port), Handler)
server.serve_forever()
)PY";

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binds to port 0, reads back the port the kernel chose and closes the socket again, so the Python
// server can bind that port afterwards.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

// True once a TCP connect to the port succeeds, which is how start() tells the server is listening
// and not just launched.
bool accepting(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Runs the Python FTP server as a child process. The port is picked once in the constructor, so
// every restart through start() serves at the same address() and a form already pointed at it
// reaches the new server.
class FtpServer {
public:
    explicit FtpServer(const QString &root) : m_root(root), m_port(freePort())
    {
        // The script lives in this object's own temporary folder, beside the server log.
        QFile script(m_dir.path() + "/ftpserver.py");
        script.open(QIODevice::WriteOnly);
        script.write(kServerScript);
    }
    // Killing the process on destruction keeps a failed test from leaving a server running.
    ~FtpServer() { stop(); }
    // Rates in bytes per second; 0 is unlimited.
    bool start(int uploadRate = 0, int downloadRate = 0)
    {
        // Stops any running server first, so a test can restart the server with other rates.
        stop();
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Appending keeps the log of every earlier start in the same file.
        m_process.setStandardErrorFile(m_dir.path() + "/server.log", QIODevice::Append);
        // The argument order matches sys.argv in the script: port, root, user, password, upload
        // rate, then download rate. The script's read_limit slows what the client sends,
        // write_limit what it receives.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {m_dir.path() + "/ftpserver.py", QString::number(m_port), m_root, kUser, kPassword,
                         QString::number(uploadRate), QString::number(downloadRate)});
        if (!m_process.waitForStarted(10000)) return false;
        // Polls up to 200 times 50 ms, about ten seconds, for the port to accept; false if it
        // never does.
        for (int i = 0; i < 200; ++i) {
            if (accepting(m_port)) return true;
            QTest::qWait(50);
        }
        return false;
    }
    void stop()
    {
        // A no-op when nothing runs, so start() and the destructor can call it freely.
        if (m_process.state() == QProcess::NotRunning) return;
        // kill ends the process at once (SIGKILL on Unix), so a transfer in progress is cut off
        // rather than finished, which the cut-run tests depend on.
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // The host:port form the tests type into the host box and expect in FtpHost.ini.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Maps a server path to the file on disk, so tests can read what was uploaded without going
    // through FTP.
    QString file(const QString &relative) const { return m_root + '/' + relative; }

private:
    QTemporaryDir m_dir;
    // The folder the server serves as the user's home; "/htdocs/img/..." on the server is m_root +
    // "/htdocs/img/...".
    QString m_root;
    int m_port;
    QProcess m_process;
};

// Gives an empty array when the file cannot be opened, so a missing upload fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first; a failed QVERIFY here returns only from this helper, with the
// test marked failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the codes in ID order, so rows appended by an upload come after those the file already
// had.
QStringList produceIds(const QString &file)
{
    Database web;
    web.open(file, databaseKey());
    QStringList ids;
    for (const auto &row : web.query(QStringLiteral("select ProduceID from products order by ID")).rows)
        ids << row.value(0).toString();
    return ids;
}

// serverRoot is declared before server, so it is built first and its path exists when the server
// is constructed.
struct UploadFixture : ShellFixture {
    QTemporaryDir serverRoot;
    FtpServer server{serverRoot.path()};

    UploadFixture()
    {
        login(QStringLiteral("999"));
        qputenv("SLTRADES_FTP_USER", kUser.toUtf8());
        qputenv("SLTRADES_FTP_PASSWORD", kPassword.toUtf8());
        // Marked: a categorised sample with both pictures, one the website
        // has already (a large picture beside the others, no small one), one
        // whose code cannot be a file name. Not marked: one more.
        addSample("0000000001", "SL-000001", "遥控车", "03", true);
        // A marked sample without a category: its picture sits directly in the picture folder and
        // goes to /htdocs/img/ without a category folder.
        addSample("0000000002", "SL-000002", "积木", "", true);
        // Not marked, so neither its row nor its picture is uploaded, although its picture exists.
        addSample("0000000003", "SL-000003", "布娃娃", "03", false);
        // Marked, but its code holds "../", so it is refused and named in the first message of a
        // run.
        addSample("0000000004", "../SL-9", "坏编号", "03", true);
        // The first sample has a large picture in its category folder and a small one in smallpic;
        // the second has only a large one, so no small picture is sent for it.
        writeFile(programFolder() + "picture/03/SL-000001.jpg", "large-1");
        writeFile(programFolder() + "picture/smallpic/SL-000001.jpg", "small-1");
        writeFile(programFolder() + "picture/SL-000002.jpg", "large-2");
        writeFile(programFolder() + "picture/03/SL-000003.jpg", "large-3");
        // The website's file with the second sample on it.
        const QString remote = server.file("database/products.asp");
        // Written straight into the served folder before the server starts; the row for SL-000002
        // makes each run report kExists for that sample.
        createWebCatalogue(remote, databaseKey());
        Database web;
        web.open(remote, databaseKey());
        web.exec(QStringLiteral("insert into products (ProduceID, Name) values ('SL-000002', '网站上的积木')"));
    }
    ~UploadFixture()
    {
        qunsetenv("SLTRADES_FTP_USER");
        qunsetenv("SLTRADES_FTP_PASSWORD");
    }
    // Inserts one product with fixed figures; szbj takes the marked flag.
    // catalogueRowsFromMarkedSamples checks where the figures land, e.g. dj 12.5 in Price, l1 20
    // in PLong, h 50 in PackHeight, spnh 6 and sl_s 24 in the box amounts.
    void addSample(const char *intno, const QString &gsbh, const QString &spmc, const QString &splbh, bool marked)
    {
        frdm->ADOCon->exec(
            QStringLiteral("insert into product (intno, gsbh, spmc, spmc1, splbh, szbj, dj, l, w, h, l1, w1, h1, spnh, "
                           "sl_s, spmz, spzz, spbzxh, spbzxh1, spds, remark) values (:p1, :p2, :p3, 'RC car', :p4, :p5, "
                           "12.5, 60, 40, 50, 20, 10, 8, 6, 24, 15.5, 13.2, '彩盒', 'color box', 'PCS', '带遥控')"),
            {{"p1", QLatin1String(intno)}, {"p2", gsbh}, {"p3", spmc}, {"p4", splbh}, {"p5", marked}});
    }
    // A website file large enough that a slowed transfer takes a while.
    void growRemoteCatalogue()
    {
        // Adds 2500 rows of about 400 characters each, over a million characters of filler, so a
        // transfer held to 16 or 32 KB/s lasts long enough to be stopped midway.
        Database web;
        web.open(server.file("database/products.asp"), databaseKey());
        // The inserts are committed together by one transaction.
        Transaction tx(web);
        const QString filler(400, QLatin1Char('x'));
        for (int i = 0; i < 2500; ++i)
            web.exec(QStringLiteral("insert into products (ProduceID, Pinfo) values (:p1, :p2)"),
                     {{"p1", QStringLiteral("F-%1").arg(i)}, {"p2", filler + QString::number(i)}});
        tx.commit();
    }
    // Reads from the program's own database whether the last download or upload step completed; a
    // cut step leaves it false until a later run completes.
    bool flag(TransferFlag f) { return transferCompleted(*frdm->ADOCon, f); }
    // Points the form at the test server instead of the saved or default host.
    void prepare(TMainForm &form)
    {
        form.hostBox()->setText(server.address());
        form.show();
    }
    // Presses "开始上传" and waits for the run to end; true when completed.
    bool run(TMainForm &form)
    {
        // The spy exists before the click, so an emission during uploadClick itself is caught;
        // wait() then returns false, and the isEmpty check keeps that from counting as a timeout.
        // The result is the first argument of the first emission.
        QSignalSpy done(&form, &TMainForm::runFinished);
        form.uploadClick();
        if (!done.wait(60000) && done.isEmpty()) return false;
        return done.first().first().toBool();
    }
};

} // namespace

class TestUpload : public QObject {
    Q_OBJECT
private slots:
    void statusText_data();
    void statusText();
    void hostRefusal_data();
    void hostRefusal();
    void remotePathRefusal_data();
    void remotePathRefusal();
    void catalogueRowsFromMarkedSamples();
    void picturesOfMarkedSamples();
    void addressKeptWithoutPassword();
    void uploadsPicturesAndCatalogue_data();
    void uploadsPicturesAndCatalogue();
    void connectionRefused_data();
    void connectionRefused();
    void cutDownloadKeepsWorkingCopy();
    void cutUploadIsSentAgain();
    void disconnectCancelsTransfer();
    void catalogueOpensOneWindow();
};

// Worked rows: 10240 of 20480 bytes in 2000 ms is 5120 B/s, 5.00 KB/s, and the remaining 10240
// bytes take 2 s. 1024 bytes in 1000 ms is 1.00 KB/s, and the remaining 1024 × 3725 bytes take
// 3725 s, 1 h 2 min 5 s. Each time field is two characters wide, right-aligned.
void TestUpload::statusText_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    // With no time elapsed the speed is 0.00 and no remaining time is shown.
    QTest::newRow("nothing yet: no time") << false << qint64(0) << qint64(4096) << qint64(0)
                                          << "Download speed 0.00 KB/s; Time remaining ";
    QTest::newRow("upload halfway") << true << qint64(10240) << qint64(20480) << qint64(2000)
                                    << "Uploade speed 5.00 KB/s; Time remaining  0: 0: 2";
    QTest::newRow("over an hour left") << false << qint64(1024) << qint64(1024 * 3726) << qint64(1000)
                                       << "Download speed 1.00 KB/s; Time remaining  1: 2: 5";
    // A total of 0 still gives a speed, 2048 bytes in 500 ms being 4.00 KB/s, but shows zero time
    // left.
    QTest::newRow("size unknown") << false << qint64(2048) << qint64(0) << qint64(500)
                                  << "Download speed 4.00 KB/s; Time remaining  0: 0: 0";
}

void TestUpload::statusText()
{
    QFETCH(bool, upload);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    QCOMPARE(transferStatusText({upload, done, total, elapsedMs}), text);
}

// A host is accepted when hostRefusal returns an empty text. A name, an IPv4 address with port and
// a bracketed IPv6 address with port pass.
void TestUpload::hostRefusal_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("name") << "ftp.example.com" << true;
    QTest::newRow("address and port") << "127.0.0.1:2121" << true;
    QTest::newRow("IPv6 with port") << "[::1]:21" << true;
    // Refused: a blank host, a user and password in the address, a path, a port above 65535, and
    // CR LF, which would end the FTP command line and start another.
    QTest::newRow("empty") << "  " << false;
    QTest::newRow("user in the address") << "user:pw@host" << false;
    QTest::newRow("a path") << "host/dir" << false;
    QTest::newRow("port out of range") << "host:70000" << false;
    QTest::newRow("line break") << "host\r\nUSER x" << false;
}

void TestUpload::hostRefusal()
{
    QFETCH(QString, host);
    QFETCH(bool, accepted);
    QCOMPARE(admin::hostRefusal(host).isEmpty(), accepted);
}

// Remote paths must be absolute; a trailing slash is allowed, as "/" and "/database/" show. "..",
// a backslash, an empty part from "//" and CR LF are refused.
void TestUpload::remotePathRefusal_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("file") << "/htdocs/img/03/SL-1.jpg" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("folder") << "/database/" << true;
    QTest::newRow("relative") << "htdocs/img" << false;
    QTest::newRow("up a folder") << "/htdocs/img/../../etc" << false;
    QTest::newRow("backslash") << "/htdocs/img/03\\x.jpg" << false;
    QTest::newRow("empty part") << "/htdocs//x.jpg" << false;
    QTest::newRow("command in the name") << "/a.jpg\r\nDELE x" << false;
}

void TestUpload::remotePathRefusal()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(admin::remotePathRefusal(path).isEmpty(), accepted);
}

void TestUpload::catalogueRowsFromMarkedSamples()
{
    UploadFixture fx;
    // The catalogue is built in the test folder here, so no server is needed to check the rows
    // written.
    const QString file = fx.folder.path() + "web.asp";
    createWebCatalogue(file, databaseKey());
    {
        Database web;
        web.open(file, databaseKey());
        web.exec(QStringLiteral("insert into products (ProduceID, Name) values ('SL-000002', '网站上的积木')"));
    }
    // Of the three marked samples, SL-000001 is added, SL-000002 is reported as already on the
    // website and ../SL-9 is refused with its code in the text; the unmarked SL-000003 is not
    // counted anywhere.
    const CatalogueUpdate u = addMarkedSamples(*frdm->ADOCon, file, databaseKey());
    QCOMPARE(u.added, 1);
    QCOMPARE(u.existing, QStringList{"SL-000002"});
    QCOMPARE(u.refused.size(), 1);
    QVERIFY(u.refused.first().contains("../SL-9"));
    // The existing row stays first and the new one is appended.
    QCOMPARE(produceIds(file), (QStringList{"SL-000002", "SL-000001"}));

    Database web;
    web.open(file, databaseKey());
    const ResultSet rs = web.query(QStringLiteral("select * from products where ProduceID='SL-000001'"));
    const auto value = [&rs](const char *c) { return rs.rows.first().value(rs.columnIndex(QLatin1String(c))); };
    QCOMPARE(value("Name").toString(), QStringLiteral("遥控车"));
    QCOMPARE(value("NameEn").toString(), QStringLiteral("RC car"));
    QCOMPARE(value("Price").toDouble(), 12.5);
    QCOMPARE(value("PLong").toDouble(), 20.0);
    QCOMPARE(value("PackHeight").toDouble(), 50.0);
    QCOMPARE(value("InnerBoxAmount").toInt(), 6);
    QCOMPARE(value("OuterBoxAmount").toInt(), 24);
    QCOMPARE(value("GrossWeight").toDouble(), 15.5);
    QCOMPARE(value("PackStyleEn").toString(), QStringLiteral("color box"));
    QCOMPARE(value("PackUnits").toString(), QStringLiteral("PCS"));
    QCOMPARE(value("Pinfo").toString(), QStringLiteral("带遥控"));
    QCOMPARE(value("TypeNo").toString(), QStringLiteral("03"));
    QCOMPARE(value("SupTypeNo").toString(), QStringLiteral("03"));
    // Picture paths use a backslash after the category; the small picture's name ends in "s"
    // before the extension.
    QCOMPARE(value("ImgSrc1").toString(), QStringLiteral("03\\SL-000001s.jpg"));
    QCOMPARE(value("ImgSrc2").toString(), QStringLiteral("03\\SL-000001.jpg"));
    // The row the website had is left as it was.
    QCOMPARE(web.scalar("select Name from products where ProduceID='SL-000002'").toString(), QStringLiteral("网站上的积木"));
}

void TestUpload::picturesOfMarkedSamples()
{
    UploadFixture fx;
    const QString pictures = programFolder() + "picture/";
    // Only marked samples with a picture on disk give transfers; the small picture, taken from
    // smallpic, goes to the category folder with an "s" added to its name.
    const QList<PictureTransfer> list = markedPictures(*frdm->ADOCon, pictures);
    QStringList pairs;
    for (const PictureTransfer &t : list) pairs << t.local.mid(pictures.size()) + " -> " + t.remote;
    QCOMPARE(pairs, (QStringList{"03/SL-000001.jpg -> /htdocs/img/03/SL-000001.jpg",
                                 "smallpic/SL-000001.jpg -> /htdocs/img/03/SL-000001s.jpg",
                                 "SL-000002.jpg -> /htdocs/img/SL-000002.jpg"}));
}

void TestUpload::addressKeptWithoutPassword()
{
    UploadFixture fx;
    QVERIFY(fx.server.start());
    {
        TMainForm form;
        // Before any FtpHost.ini exists the host box shows "FTPHOST", while user and password come
        // from the fixture's environment variables.
        QCOMPARE(form.hostBox()->text(), QStringLiteral("FTPHOST"));
        QCOMPARE(form.userBox()->text(), kUser);
        QCOMPARE(form.passwordBox()->text(), kPassword);
        QCOMPARE(form.passwordBox()->echoMode(), QLineEdit::Password);
        // Connect is the default button until a connection is made, and the same button then reads
        // "Disconnect".
        QVERIFY(form.connectButton()->isDefault());
        fx.prepare(form);
        QSignalSpy connected(&form, &TMainForm::connectionChanged);
        // The second click on the same button disconnects.
        form.connectClick();
        QVERIFY(connected.wait(20000));
        QVERIFY(form.isConnected());
        QCOMPARE(form.connectButton()->text(), QStringLiteral("Disconnect"));
        QVERIFY(!form.connectButton()->isDefault());
        QVERIFY(!form.statusPanel()->text().contains(kPassword));
        form.connectClick();
        QVERIFY(connected.wait(20000));
        QCOMPARE(form.statusPanel()->text(), QStringLiteral("Disconnected."));
        QCOMPARE(form.connectButton()->text(), QStringLiteral("Connect"));
    }
    const QByteArray ini = readAll(programFolder() + "FtpHost.ini");
    QVERIFY(ini.contains("[Server]"));
    // The address is kept under [Server] as FTPHOST; the password is not written.
    QVERIFY(ini.contains("FTPHOST=" + fx.server.address().toUtf8()));
    QVERIFY(!ini.contains(kPassword.toUtf8()));
    // A new form reads the saved address back into its host box.
    TMainForm again;
    QCOMPARE(again.hostBox()->text(), fx.server.address());
}

void TestUpload::uploadsPicturesAndCatalogue_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<bool>("passive");
    // Covers both ways a run can start, without and with an earlier connection, and both FTP data
    // modes.
    QTest::newRow("connects itself, active mode") << false << false;
    QTest::newRow("already connected, passive mode") << true << true;
}

void TestUpload::uploadsPicturesAndCatalogue()
{
    QFETCH(bool, connectFirst);
    QFETCH(bool, passive);
    UploadFixture fx;
    QVERIFY(fx.server.start());
    TMainForm form;
    fx.prepare(form);
    form.passiveBox()->setChecked(passive);
    QSignalSpy connections(&form, &TMainForm::connectionChanged);
    if (connectFirst) {
        form.connectClick();
        QVERIFY(connections.wait(20000));
        QVERIFY(form.isConnected());
        connections.clear();
    }
    QVERIFY(fx.run(form));
    // Connected once (unless it was already) and disconnected at the end.
    QCOMPARE(connections.size(), connectFirst ? 1 : 2);
    // A completed run hides the form; a failed one leaves it shown, as cutUploadIsSentAgain
    // checks.
    QVERIFY(!form.isVisible());

    // Order: the refusal of ../SL-9, kExists for SL-000002, the end of the pictures, then the end
    // of the run.
    QCOMPARE(fx.msgs.texts(), (QStringList{fx.msgs.texts().value(0), kExists, kPicturesDone, kDone}));
    QVERIFY(fx.msgs.texts().first().contains("../SL-9"));
    QCOMPARE(readAll(fx.server.file("htdocs/img/03/SL-000001.jpg")), QByteArray("large-1"));
    QCOMPARE(readAll(fx.server.file("htdocs/img/03/SL-000001s.jpg")), QByteArray("small-1"));
    QCOMPARE(readAll(fx.server.file("htdocs/img/SL-000002.jpg")), QByteArray("large-2"));
    // No small picture exists for SL-000002, SL-000003 is not marked and ../SL-9 was refused, so
    // none of these files appear.
    QVERIFY(!QFileInfo::exists(fx.server.file("htdocs/img/SL-000002s.jpg")));
    QVERIFY(!QFileInfo::exists(fx.server.file("htdocs/img/03/SL-000003.jpg")));
    QVERIFY(!QFileInfo::exists(fx.server.file("htdocs/SL-9.jpg")));
    // The catalogue goes up under a ".part" name; none is left after a completed upload.
    QVERIFY(!QFileInfo::exists(fx.server.file("database/products.asp.part")));
    // The website now has the new sample; what it had stays; the working
    // copy is what was sent.
    QCOMPARE(produceIds(fx.server.file("database/products.asp")), (QStringList{"SL-000002", "SL-000001"}));
    // The local working copy and the file on the server have the same hash, so exactly the working
    // copy was sent.
    QCOMPARE(fileHash(webCatalogueFile()), fileHash(fx.server.file("database/products.asp")));
    QVERIFY(fx.flag(TransferFlag::Download));
    QVERIFY(fx.flag(TransferFlag::Upload));
}

void TestUpload::connectionRefused_data()
{
    QTest::addColumn<bool>("serverRunning");
    QTest::addColumn<QString>("password");
    // Both a closed port and a wrong password end in the same single "again..." message.
    QTest::newRow("nobody listening") << false << kPassword;
    QTest::newRow("wrong password") << true << "wrong";
}

void TestUpload::connectionRefused()
{
    QFETCH(bool, serverRunning);
    QFETCH(QString, password);
    UploadFixture fx;
    if (serverRunning) QVERIFY(fx.server.start());
    TMainForm form;
    fx.prepare(form);
    form.passwordBox()->setText(password);
    QVERIFY(!fx.run(form));
    QCOMPARE(fx.msgs.texts(), QStringList{"again..."});
    QVERIFY(!form.isConnected());
    // A failed connection saves no address.
    QVERIFY(!QFileInfo::exists(programFolder() + "FtpHost.ini"));
    QVERIFY(!form.statusPanel()->text().contains(password));
    // Both flags stay set because no transfer was started and so none was cut.
    QVERIFY(fx.flag(TransferFlag::Download));
    QVERIFY(fx.flag(TransferFlag::Upload));
    QVERIFY(form.uploadButton()->isEnabled());
}

// The download is held to 32 KB/s so the server can be stopped while it runs, after which the run
// fails with kLineFailed.
void TestUpload::cutDownloadKeepsWorkingCopy()
{
    UploadFixture fx;
    fx.growRemoteCatalogue();
    // The working copy of an earlier run.
    createWebCatalogue(webCatalogueFile(), databaseKey());
    {
        Database local;
        local.open(webCatalogueFile(), databaseKey());
        local.exec(QStringLiteral("insert into products (ProduceID) values ('LOCAL-1')"));
    }
    const QByteArray before = fileHash(webCatalogueFile());
    QVERIFY(fx.server.start(0, 32 * 1024));

    TMainForm form;
    fx.prepare(form);
    QSignalSpy done(&form, &TMainForm::runFinished);
    form.uploadClick();
    // Stopped in the middle of the download.
    QTRY_VERIFY_WITH_TIMEOUT(form.progressBar()->value() > 0, 20000);
    QVERIFY2(form.statusPanel()->text().startsWith("Download speed "), qPrintable(form.statusPanel()->text()));
    // Progress above zero but below the maximum proves the download is partway when the server
    // stops.
    QVERIFY(form.progressBar()->value() < form.progressBar()->maximum());
    fx.server.stop();
    QVERIFY(done.wait(60000));
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(fx.msgs.texts(), QStringList{kLineFailed});
    QVERIFY(!fx.flag(TransferFlag::Download));
    QVERIFY(fx.flag(TransferFlag::Upload));
    // The cut download leaves the working copy and its backup with the earlier hash, and only
    // products.asp and its .lck file in the database folder, so no partial download is left there.
    QCOMPARE(fileHash(webCatalogueFile()), before);
    QCOMPARE(fileHash(webCatalogueBackup()), before);
    QCOMPARE(QDir(programFolder() + "database").entryList({"products.asp*"}, QDir::Files), (QStringList{"products.asp", "products.asp.lck"}));
    QVERIFY(form.uploadButton()->isEnabled());

    // The next run, with the line back, completes on the same session.
    fx.msgs.clear();
    QVERIFY(fx.server.start());
    QVERIFY(fx.run(form));
    // mid(1) skips the first message, the refusal of ../SL-9.
    QCOMPARE(fx.msgs.texts().mid(1), (QStringList{kExists, kPicturesDone, kDone}));
    QVERIFY(fx.flag(TransferFlag::Download));
    QVERIFY(fx.flag(TransferFlag::Upload));
    const QStringList ids = produceIds(fx.server.file("database/products.asp"));
    // 2500 filler rows plus SL-000002 and the appended SL-000001; LOCAL-1 is gone, so the second
    // run downloaded the website's file over the old working copy.
    QCOMPARE(ids.size(), 2502);
    QCOMPARE(ids.last(), QStringLiteral("SL-000001"));
    QVERIFY(!ids.contains("LOCAL-1"));
}

void TestUpload::cutUploadIsSentAgain()
{
    UploadFixture fx;
    fx.growRemoteCatalogue();
    // This time the upload is held to 32 KB/s and the download is not slowed.
    QVERIFY(fx.server.start(32 * 1024, 0));
    TMainForm form;
    fx.prepare(form);
    QSignalSpy done(&form, &TMainForm::runFinished);
    form.uploadClick();
    // Stopped while the catalogue file goes up.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(fx.server.file("database/products.asp.part")).size() > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(form.statusPanel()->text().startsWith("Uploade speed "), 10000);
    // Hashed just before the stop, so the check after it shows the cut upload left the website's
    // file as it was.
    const QByteArray onServer = fileHash(fx.server.file("database/products.asp"));
    fx.server.stop();
    QVERIFY(done.wait(60000));
    QCOMPARE(done.first().first().toBool(), false);
    // The download, the samples and the pictures completed; only the catalogue upload was cut.
    QCOMPARE(fx.msgs.texts().mid(1), (QStringList{kExists, kPicturesDone, kLineFailed}));
    QVERIFY(!fx.flag(TransferFlag::Upload));
    QVERIFY(fx.flag(TransferFlag::Download));
    // The website's file was not touched; the working copy holds the new sample.
    QCOMPARE(fileHash(fx.server.file("database/products.asp")), onServer);
    QVERIFY(produceIds(webCatalogueFile()).contains("SL-000001"));
    QVERIFY(form.isVisible());

    // Sent again without downloading the website's older file over it.
    fx.msgs.clear();
    QVERIFY(fx.server.start());
    QVERIFY(fx.run(form));
    // With the upload flag cleared, the run sends the working copy without downloading first; that
    // copy already holds SL-000001, so kExists now comes twice, for SL-000002 and SL-000001.
    QCOMPARE(fx.msgs.texts().mid(1), (QStringList{kExists, kExists, kPicturesDone, kDone}));
    QVERIFY(fx.flag(TransferFlag::Upload));
    QCOMPARE(fileHash(fx.server.file("database/products.asp")), fileHash(webCatalogueFile()));
    QVERIFY(produceIds(fx.server.file("database/products.asp")).contains("SL-000001"));
}

void TestUpload::disconnectCancelsTransfer()
{
    UploadFixture fx;
    fx.growRemoteCatalogue();
    // The download is held to 16 KB/s so it is still running when Disconnect is pressed.
    QVERIFY(fx.server.start(0, 16 * 1024));
    TMainForm form;
    fx.prepare(form);
    QSignalSpy done(&form, &TMainForm::runFinished);
    form.uploadClick();
    // The upload button is disabled for as long as a run lasts.
    QVERIFY(!form.uploadButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(form.progressBar()->value() > 0, 20000);
    // The window answers while the file comes in.
    QVERIFY(form.isBusy());
    // Pressed during a run, the connect button disconnects and cancels the transfer; no message is
    // shown and the progress bar drops back to 0.
    form.connectClick();
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(fx.msgs.texts().isEmpty());
    QVERIFY(!form.isConnected());
    QCOMPARE(form.statusPanel()->text(), QStringLiteral("Disconnected."));
    QCOMPARE(form.progressBar()->value(), 0);
    QVERIFY(!fx.flag(TransferFlag::Download));
    // No working copy existed before, and the cancelled download leaves none behind.
    QVERIFY(!QFileInfo::exists(webCatalogueFile()));
}

void TestUpload::catalogueOpensOneWindow()
{
    UploadFixture fx;
    registerWebUpload();
    // Counts visible upload windows among the application's top-level widgets.
    const auto windows = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TMainForm *>(w) && w->isVisible()) ++n;
        return n;
    };
    QVERIFY(runFunction(QStringLiteral("WEBUPLOAD"), nullptr));
    // Running the function a second time leaves one visible window, not two.
    QVERIFY(runFunction(QStringLiteral("WEBUPLOAD"), nullptr));
    QCOMPARE(windows(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TMainForm *>(w)) {
            QCOMPARE(form->windowTitle(), QStringLiteral("上传数据及图片"));
            form->close();
        }
    // QTRY_COMPARE retries until the closed windows are no longer counted or the timeout runs out.
    QTRY_COMPARE(windows(), 0);
    QVERIFY(fx.msgs.texts().isEmpty());
}

// Creates the application object for the tests; the moc include is needed because TestUpload
// declares Q_OBJECT in this .cpp file.
QTEST_MAIN(TestUpload)
#include "test_upload.moc"
