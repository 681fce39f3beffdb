// The program's start up to the painted login dialog, timed from outside as
// a whole process (farm-bench), for offices of any size:
//   bench_startup prepare FOLDER N   makes an office of N demo samples in
//                                    FOLDER, the start-up picture off
//   bench_startup FOLDER             starts the program on that office and
//                                    ends once the login dialog is painted
#include "data/appconfig.h"
#include "data/database.h"
#include "data/demodata.h"
#include "data/tfrdm.h"
#include "shell/errorreport.h"
#include "shell/frpassword.h"
#include "shell/mainwindow.h"
#include "shell/messageservice.h"
#include "shell/pickdate.h"
#include "shell/icons.h"
#include "shell/uifont.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Ends the program (the connection closed as at any exit) after the login
// dialog's first paint.
class LoginPainted : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!m_seen && e->type() == QEvent::Paint && qobject_cast<sl::TFrpassword *>(o)) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                sl::frdm->disconnectDatabase();
                std::fflush(nullptr);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool prepare = argc == 4 && QByteArray(argv[1]) == "prepare";
    if (argc != 2 && !prepare) {
        std::fprintf(stderr, "usage: bench_startup prepare FOLDER SAMPLES | bench_startup FOLDER\n");
        return 2;
    }
    qputenv("SLTRADES_HOME", QDir(QString::fromLocal8Bit(argv[prepare ? 2 : 1])).absolutePath().toLocal8Bit() + '/');
    sl::Application app(argc, argv);
    if (prepare) {
        QDir().mkpath(sl::worksFolder());
        sl::Tfrdm dm;
        dm.connectDatabase();
        sl::DemoSizes sizes;
        sizes.samples = QByteArray(argv[3]).toInt();
        sizes.documents = 20;
        sl::fillDemoData(*dm.ADOCon, sizes);
        dm.ADOCon->exec(QStringLiteral("update config set flashbj=false"));
        return 0;
    }
    sl::installChineseTranslations();
    sl::applyProgramStyle(app);
    sl::initShellResources();
    LoginPainted watch;
    app.installEventFilter(&watch);
    sl::Tfrmain mainWindow;
    sl::Tfrdm dm;
    sl::TFrm_ErrorMessage errorWindow;
    sl::Tfrpickdate picker;
    mainWindow.showMaximized();
    return app.exec();
}
