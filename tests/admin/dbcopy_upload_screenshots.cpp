// Draws the batch data conversion with a query result and the upload window
// in the middle of a transfer (against a slowed FTP server on 127.0.0.1) and
// saves the pictures into the folder given as argument (default
// screenshots/admin). Not a test; run it with QT_QPA_PLATFORM=offscreen or
// under Xvfb.
#include "admin/dbcopy.h"
#include "admin/upload.h"
#include "admin/webcatalogue.h"
#include "screenshots.h"
#include "support/scriptedmessages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl;

namespace {

// Waits the given number of milliseconds while the event loop keeps running, so timers, sockets
// and repaints go on during the pause. Events are handled for at most 20 ms at a time with 10 ms
// sleeps between, so a wait can run about 30 ms past the time asked for.
void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Gets a free loopback TCP port: binding with the zeroed port 0 lets the kernel choose one,
// getsockname reads it back, and the socket is closed again so the FTP server can bind that port
// itself.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    ::close(fd);
    // The port comes back in network byte order, hence ntohs.
    return ntohs(a.sin_port);
}

// The FTP server script for pyftpdlib: argv[1] is the port and argv[2] the folder it serves. It
// has one user with full rights, and its data connection writes at most 48 * 1024 bytes per
// second, so a transfer lasts long enough to be caught midway.
const char *kServer = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
a = DummyAuthorizer()
a.add_user("web", "shot", sys.argv[2], perm="elradfmwMT")
class Slow(ThrottledDTPHandler):
    write_limit = 48 * 1024
FTPHandler.authorizer = a
FTPHandler.dtp_handler = Slow
FTPServer(("127.0.0.1", int(sys.argv[1])), FTPHandler).serve_forever()
)PY";

} // namespace

int main(int argc, char **argv)
{
    test::PictureApp app(argc, argv, QStringLiteral("screenshots/admin"));
    const QString out = app.out();
    test::DemoOffice office(DemoSizes{60, 6, 6, 4});
    // Signs the session in as operator 999 before any form is built.
    session().opno = QStringLiteral("999");
    session().opname = QStringLiteral("王经理");
    test::ScriptedMessages msgs;

    {
        Tfrdbcopy form;
        // The blank line in the typed text is dropped when the statement is built from the lines,
        // so this still runs as one query.
        form.memo()->setPlainText(QStringLiteral("select gsbh, sphh, spmc, spbzxh, dj, sl_s\nfrom product\n\n"
                                                 "where spmc<>'' order by gsbh"));
        form.show();
        form.queryClick();
        // Gives the grid time to fill and repaint before the picture is grabbed.
        wait(200);
        form.grab().save(out + QStringLiteral("/dbcopy_query.png"));
        form.close();
    }

    // A website file of some size on a slowed server.
    QTemporaryDir root;
    const QString remote = root.path() + QStringLiteral("/database/products.asp");
    // The catalogue goes under the served root's database folder, so it is found there over FTP.
    admin::createWebCatalogue(remote, databaseKey());
    {
        Database web;
        web.open(remote, databaseKey());
        // The 3000 inserts of 400 characters each run in one transaction and put at least 1.2
        // million characters into the file, which takes around 24 seconds at 48 KiB per second.
        Transaction tx(web);
        for (int i = 0; i < 3000; ++i)
            web.exec(QStringLiteral("insert into products (ProduceID, Pinfo) values (:p1, :p2)"),
                     {{"p1", QStringLiteral("F-%1").arg(i)}, {"p2", QString(400, QLatin1Char('x'))}});
        tx.commit();
    }
    QFile script(office.path() + QStringLiteral("/server.py"));
    script.open(QIODevice::WriteOnly);
    script.write(kServer);
    script.close();
    const int port = freePort();
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), QString::number(port), root.path()});
    server.waitForStarted();
    // waitForStarted only means the process was launched; the 1.5 s pause gives Python time to
    // start listening on the port.
    wait(1500);
    {
        TMainForm form;
        form.hostBox()->setText(QStringLiteral("127.0.0.1:%1").arg(port));
        form.userBox()->setText(QStringLiteral("web"));
        form.passwordBox()->setText(QStringLiteral("shot"));
        form.show();
        form.uploadClick();
        QElapsedTimer t;
        t.start();
        while (form.progressBar()->value() == 0 && t.elapsed() < 20000) wait(50);
        wait(2500);
        form.grab().save(out + QStringLiteral("/upload_transfer.png"));
        form.connectClick(); // cancels
        // Lets the cancelled transfer wind down before the form is destroyed.
        wait(500);
    }
    server.kill();
    // Reaps the killed server process before main returns.
    server.waitForFinished();
    return 0;
}
