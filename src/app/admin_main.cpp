// sltrades-admin: the database tools without windows.
//   init          create or upgrade the database in the program folder
//   check         open with the key, check integrity, list tables and rows
//   backup DIR    write a consistent copy to DIR/sldb.mdb
//   demo N        fill the database with N demo samples and related data
//   rekey         change the database key (new key on standard input or
//                 --key-file FILE, never on the command line)
#include "data/appconfig.h"
#include "data/database.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/keysettings.h"
#include "data/schema.h"
#include "data/seed.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage()
{
    err << "用法: sltrades-admin init | check | backup DIR | demo N | rekey [--key-file FILE]\n"
           "rekey 更换数据库密钥: 新密钥从标准输入读取(一行), 或从 --key-file 指定的文件的第一行读取。\n"
           "程序目录: " << sl::programFolder() << "\n";
    return 2;
}

void connectAndUpgrade(sl::Tfrdm &dm)
{
    dm.connectDatabase();
    sl::upgradeAfterConnect(dm);
    sl::upgradeAfterLogin(dm);
}

// One line; only the line end is dropped, spaces belong to the key.
bool readKeyLine(FILE *in, QString *line)
{
    std::string s;
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        s.push_back(char(c));
    }
    if (!any) return false;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    *line = QString::fromUtf8(s.data(), qsizetype(s.size()));
    return true;
}

// The terminal settings to put back if the user presses Ctrl+C while the
// typed key is hidden; otherwise the shell would stay without echo.
termios savedTerminal;

void restoreTerminalAndDie(int sig)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool readHiddenLine(const QString &prompt, QString *line)
{
    err << prompt;
    err.flush();
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return readKeyLine(stdin, line);
    termios hidden = savedTerminal;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    hidden.c_lflag |= ECHONL;
    const int sigs[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int s : sigs) std::signal(s, restoreTerminalAndDie);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    const bool ok = readKeyLine(stdin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    for (int s : sigs) std::signal(s, SIG_DFL);
    return ok;
}

// The new key never comes from the arguments: they are visible to every
// user of the machine in the process list and stay in the shell history.
int rekeyCommand(const QStringList &args)
{
    QString newKey;
    if (args.size() == 2 && args[0] == QLatin1String("--key-file")) {
        FILE *f = std::fopen(QFile::encodeName(args[1]).constData(), "rb");
        const bool ok = f && readKeyLine(f, &newKey);
        if (f) std::fclose(f);
        if (!ok) {
            err << "无法从文件读取新密钥: " << args[1] << "\n";
            return 1;
        }
    } else if (!args.isEmpty()) {
        return usage();
    } else if (isatty(STDIN_FILENO)) {
        QString again;
        if (!readHiddenLine(QStringLiteral("新密钥: "), &newKey)
            || !readHiddenLine(QStringLiteral("再输入一次新密钥: "), &again)) {
            err << "没有读到新密钥, 数据库未改动。\n";
            return 1;
        }
        if (newKey != again) {
            err << "两次输入的密钥不一致, 数据库未改动。\n";
            return 1;
        }
    } else if (!readKeyLine(stdin, &newKey)) {
        err << "标准输入没有新密钥, 数据库未改动。\n";
        return 1;
    }

    const QString path = sl::databasePath();
    if (!QFileInfo::exists(path)) {
        err << "数据库文件不存在: " << path << "\n";
        return 1;
    }
    try {
        sl::changeDatabaseKey(newKey);
    } catch (const sl::LockError &) {
        err << "数据库正被其他程序打开, 无法更换密钥: " << path << "\n"
               "请让所有人退出晟澜玩具贸易管理(及其他打开此数据库的程序)后再试。数据库未改动。\n";
        return 1;
    }
    out << "数据库密钥已更换: " << path << "\n"
        << "新密钥已写入设置文件(仅所有者可读): " << sl::programFolder() << "sltrades.ini\n"
        << "更换之前做的备份仍需用原来的密钥打开。\n";
    if (sl::databaseKeyFromEnvironment())
        err << "注意: 环境变量 SLTRADES_DB_KEY 决定程序使用的密钥, 它仍是原来的密钥。"
               "请把它改为新密钥, 否则程序将打不开数据库。\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString cmd = args[0];
    try {
        if (cmd == QLatin1String("init")) {
            sl::Tfrdm dm;
            const bool existed = QFileInfo(sl::databasePath()).size() > 0;
            connectAndUpgrade(dm);
            out << (existed ? "数据库已升级: " : "数据库已创建: ") << sl::databasePath() << "\n";
            return 0;
        }
        if (cmd == QLatin1String("check")) {
            if (!QFileInfo::exists(sl::databasePath())) {
                err << "数据库文件不存在: " << sl::databasePath() << "\n";
                return 1;
            }
            if (QFileInfo(sl::databasePath()).size() == 0) {
                err << "数据库文件是空的（0 字节，可能是上次建立时被中断或磁盘已满）: " << sl::databasePath() << "\n"
                    << "运行 sltrades-admin init 或启动程序会重新建立数据库。\n";
                return 1;
            }
            sl::Database db;
            db.open(sl::databasePath(), sl::databaseKey());
            const QString integrity = db.queryNative(QStringLiteral("PRAGMA integrity_check")).rows.value(0).value(0).toString();
            out << "完整性检查: " << integrity << "\n";
            int missing = 0;
            for (const sl::TableDef &t : sl::schemaTables()) {
                if (!db.hasTable(t.name)) {
                    out << QString("%1").arg(t.name, -12) << " 缺少此表\n";
                    ++missing;
                    continue;
                }
                const qint64 n = db.queryNative(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).rows[0][0].toLongLong();
                out << QString("%1").arg(t.name, -12) << n << "\n";
            }
            // A database without its seed rows cannot be logged into or
            // number documents.
            const QStringList seeds = missing == 0 ? sl::missingSeedRows(db) : QStringList();
            for (const QString &m : seeds) out << "缺少基础记录: " << m << "\n";
            return integrity == QLatin1String("ok") && missing == 0 && seeds.isEmpty() ? 0 : 1;
        }
        if (cmd == QLatin1String("backup")) {
            if (args.size() < 2) return usage();
            sl::makePrivateFolder(args[1]);
            sl::Database db;
            db.open(sl::databasePath(), sl::databaseKey());
            const QString target = QDir(args[1]).filePath(QStringLiteral("sldb.mdb"));
            db.exportCopy(target);
            out << "已备份到: " << target << "\n";
            return 0;
        }
        if (cmd == QLatin1String("rekey")) return rekeyCommand(args.mid(1));
        if (cmd == QLatin1String("demo")) {
            bool ok = false;
            const int n = args.value(1).toInt(&ok);
            if (!ok || n <= 0) return usage();
            sl::Tfrdm dm;
            connectAndUpgrade(dm);
            sl::DemoSizes sizes;
            sizes.samples = n;
            sl::fillDemoData(*dm.ADOCon, sizes);
            out << "演示数据已写入: " << n << " 个样品\n";
            return 0;
        }
    } catch (const sl::Error &e) {
        err << "错误: " << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << "错误: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
