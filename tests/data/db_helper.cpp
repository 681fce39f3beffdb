// Another machine on the same database, for the tests of several machines:
//
//   sl_db_helper draw N TABLE   draws N document numbers of TABLE and prints
//                               one per line
//   sl_db_helper lock TABLE KEY takes the header lock of one row, prints
//                               "locked" and waits until it is killed
//
// The database is the one the program would use (SLTRADES_HOME and the
// engine settings of the environment).
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/numbering.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        sl::Database db;
        db.open(sl::databasePath(), sl::databaseKey());
        if (args.value(0) == QLatin1String("draw")) {
            const int n = args.value(1).toInt();
            for (int i = 0; i < n; ++i)
                std::printf("%s\n", qPrintable(sl::numbering::drawDocumentNumber(db, args.value(2))));
            return 0;
        }
        if (args.value(0) == QLatin1String("lock")) {
            db.takeRowLock(args.value(1), args.value(2));
            std::printf("locked\n");
            std::fflush(stdout);
            for (;;) QThread::sleep(60);
        }
    } catch (const sl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: sl_db_helper draw N TABLE | lock TABLE KEY\n");
    return 2;
}
