// sltrades-admin: the database tools without windows.
//   init          create or upgrade the database in the program folder (or
//                 on the server the settings choose)
//   check         open with the key, check integrity, list tables and rows
//                 (on the server: connection, schema, rows)
//   backup DIR    write a consistent copy to DIR/sldb.mdb (server: a pg_dump
//                 in custom format, DIR/sldb.dump)
//   restore FILE  server only: put a pg_dump backup back, in one transaction
//   demo N        fill the database with N demo samples and related data
//   rekey         change the database key (new key on standard input or
//                 --key-file FILE, never on the command line)
//   migrate FROM TO [--replace]
//                 copy a whole database between the file and a server
//                 (each a file path or a server location such as
//                 postgresql://user@host/dbname) in one transaction on TO
//   import-jet FILE [--replace] [--known-operator NO]
//                 move an office's old Jet (.mdb) database into this one, in
//                 one transaction; the known operator's password (standard
//                 input) lets the other operators' old passwords be decoded
#include "data/appconfig.h"
#include "data/database.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/fileutil.h"
#include "data/jetfile.h"
#include "data/keysettings.h"
#include "data/migrate.h"
#include "data/movein.h"
#include "data/pgserver.h"
#include "data/schema.h"
#include "data/seed.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"
#include "catalogue/picturestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <optional>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage()
{
    err << "用法: sltrades-admin init | check | backup DIR | restore FILE | demo N | rekey [--key-file FILE]\n"
           "                      | migrate FROM TO [--replace] | import-jet FILE [--replace] [--known-operator NO]\n"
           "rekey 更换数据库密钥: 新密钥从标准输入读取(一行), 或从 --key-file 指定的文件的第一行读取。\n"
           "migrate 在数据库文件和数据库服务器之间复制整个数据库; FROM 和 TO 各是一个数据库文件路径\n"
           "        或服务器连接(例如 postgresql://sltrades@dbserver/sltrades, 密码放在 ~/.pgpass)。\n"
           "        目标数据库已有数据时拒绝, 加 --replace 则用源数据库的内容替换它。\n"
           "import-jet 把旧的 Jet (Access .mdb) 数据库导入本数据库(一次完成, 出错则不写入任何数据)。\n"
           "        本数据库已有样品、单据或客户厂家资料时拒绝, 加 --replace 则用旧数据库的内容替换它们。\n"
           "        --known-operator NO: 该操作员在旧系统中的密码(从标准输入读取)用来解开其他操作员的旧密码。\n"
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

int importJetCommand(const QStringList &args)
{
    sl::MoveInOptions o;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--replace")) o.replace = true;
        else if (args[i] == QLatin1String("--known-operator") && i + 1 < args.size()) o.knownOperator = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) file = args[i];
        else return usage();
    }
    if (file.isEmpty()) return usage();
    // The file is read before anything of ours is opened: a damaged file
    // changes nothing.
    sl::JetFile jet(QFileInfo(file).absoluteFilePath());
    if (!o.knownOperator.isEmpty()) {
        const QString prompt = QStringLiteral("操作员 %1 在旧系统中的密码: ").arg(o.knownOperator);
        const bool ok = isatty(STDIN_FILENO) ? readHiddenLine(prompt, &o.knownPassword) : readKeyLine(stdin, &o.knownPassword);
        if (!ok) {
            err << "没有读到操作员 " << o.knownOperator << " 的密码, 数据库未改动。\n";
            return 1;
        }
    }
    out << "从 " << jet.path() << " (" << jet.version() << ")\n导入到 " << sl::databasePath() << "\n";
    out.flush();
    sl::Tfrdm dm;
    connectAndUpgrade(dm);
    sl::Database &db = *dm.ADOCon;
    o.progress = [](const QString &line) { out << line << "\n"; out.flush(); };
    o.hasPicture = [&db, folders = std::optional<sl::catalogue::PictureFolders>()](const QString &code, const QString &category) mutable {
        // The picture folder setting is the office's own, just imported.
        if (!folders)
            folders = sl::catalogue::pictureFolders(
                db.query(QStringLiteral("SELECT TOP 1 picpath from config")).rows.value(0).value(0).toString());
        for (const QString &folder : {folders->local, folders->host}) {
            const QString path = folder.isEmpty() ? QString() : sl::catalogue::picturePath(folder, code, category);
            if (!path.isEmpty() && QFileInfo(path).isFile()) return true;
        }
        return false;
    };
    const sl::MoveInReport report = sl::moveIn(db, jet, o);
    // What the program does at every start, now over the imported rows.
    sl::upgradeAfterConnect(dm);
    sl::upgradeAfterLogin(dm);
    for (const QString &line : report.lines()) out << line << "\n";
    out << "导入完成。\n";
    return 0;
}

} // namespace

// What a location is called in messages: the file path, or the server
// without any password.
QString describe(const QString &location)
{
    return sl::isServerLocation(location) ? sl::displayLocation(location) : location;
}

// The server: connection, every table and column of the schema, row counts
// and the rows the program cannot work without.
int checkServer()
{
    sl::Database db;
    db.open(sl::databasePath(), QString());
    out << "连接: " << describe(sl::databasePath()) << "  "
        << db.queryNative(QStringLiteral("SELECT version()")).rows.value(0).value(0).toString().section(' ', 0, 1) << "\n";
    int missing = 0;
    for (const sl::TableDef &t : sl::schemaTables()) {
        if (!db.hasTable(t.name)) {
            out << QString("%1").arg(t.name, -12) << " 缺少此表\n";
            ++missing;
            continue;
        }
        QStringList absent;
        for (const sl::ColumnDef &c : t.columns)
            if (!db.hasColumn(t.name, c.name)) absent << c.name;
        const qint64 n = db.queryNative(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).rows[0][0].toLongLong();
        out << QString("%1").arg(t.name, -12) << n;
        if (!absent.isEmpty()) out << "  缺少字段: " << absent.join(QStringLiteral(", "));
        out << "\n";
        missing += int(absent.size());
    }
    const QStringList seeds = missing == 0 ? sl::missingSeedRows(db) : QStringList();
    for (const QString &m : seeds) out << "缺少基础记录: " << m << "\n";
    out << "结构检查: " << (missing == 0 ? "ok" : "不完整（运行 sltrades-admin init 补齐）") << "\n";
    return missing == 0 && seeds.isEmpty() ? 0 : 1;
}

int migrateCommand(const QStringList &args)
{
    sl::MigrationOptions o;
    QStringList ends;
    for (const QString &a : args) {
        if (a == QLatin1String("--replace")) o.replace = true;
        else ends << a;
    }
    if (ends.size() != 2) return usage();
    auto location = [](const QString &a) {
        // A server location as it is; anything else is a database file.
        return sl::isServerLocation(a) ? a : QFileInfo(a).absoluteFilePath();
    };
    o.from = location(ends[0]);
    o.to = location(ends[1]);
    o.fromKey = o.toKey = sl::databaseKey();
    o.progress = [](const QString &line) { out << line << "\n"; out.flush(); };
    out << "从 " << describe(o.from) << "\n复制到 " << describe(o.to) << "\n";
    const sl::MigrationResult r = sl::migrateDatabase(o);
    for (const QString &a : r.adjusted) err << "注意: " << a << "\n";
    qint64 rows = 0;
    for (const auto &t : r.tables) rows += t.rows;
    out << "迁移完成: " << r.tables.size() << " 个表, " << rows << " 行, 行数和校验值一致。\n";
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString cmd = args[0];
    try {
        if (cmd == QLatin1String("init")) {
            sl::Tfrdm dm;
            if (sl::databaseIsServer()) {
                connectAndUpgrade(dm);
                out << "数据库已准备好: " << describe(sl::databasePath()) << "\n";
                return 0;
            }
            const bool existed = QFileInfo(sl::databasePath()).size() > 0;
            connectAndUpgrade(dm);
            out << (existed ? "数据库已升级: " : "数据库已创建: ") << sl::databasePath() << "\n";
            return 0;
        }
        if (cmd == QLatin1String("check")) {
            if (sl::databaseIsServer()) return checkServer();
            if (!QFileInfo::exists(sl::databasePath())) {
                err << "数据库文件不存在: " << sl::databasePath() << "\n";
                return 1;
            }
            if (QFileInfo(sl::databasePath()).size() == 0) {
                err << "数据库文件是空的（0 字节，可能是上次建立时被中断或磁盘已满）: " << sl::databasePath() << "\n"
                    << "运行 sltrades-admin init 或启动程序会重新建立数据库。\n";
                return 1;
            }
            // A key change that did not finish explains a file the key does not open.
            if (const QString state = sl::interruptedKeyChangeState(sl::databasePath()); !state.isEmpty())
                err << state << "\n";
            sl::Database db;
            db.open(sl::databasePath(), sl::databaseKey());
            // A sound file also owes no check to a program left open on it.
            const QString integrity = db.integrityCheck().section(QLatin1Char('\n'), 0, 0);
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
            const QString target = QDir(args[1]).filePath(db.isServer() ? QStringLiteral("sldb.dump") : QStringLiteral("sldb.mdb"));
            db.exportCopy(target);
            out << "已备份到: " << target << "\n";
            return 0;
        }
        if (cmd == QLatin1String("restore")) {
            if (args.size() != 2) return usage();
            if (!sl::databaseIsServer()) {
                err << "restore 只用于数据库服务器。数据库文件请用程序的“数据备份恢复”。\n";
                return 1;
            }
            sl::restoreServerDatabase(sl::databasePath(), args[1]);
            out << "已从 " << args[1] << " 恢复: " << describe(sl::databasePath()) << "\n";
            return 0;
        }
        if (cmd == QLatin1String("migrate")) return migrateCommand(args.mid(1));
        if (cmd == QLatin1String("import-jet")) return importJetCommand(args.mid(1));
        if (cmd == QLatin1String("rekey")) {
            if (sl::databaseIsServer()) {
                err << "数据库服务器不使用数据库密钥; 服务器的密码请在服务器上更改(ALTER ROLE ... PASSWORD),\n"
                       "并更新各台电脑的 ~/.pgpass。\n";
                return 1;
            }
            return rekeyCommand(args.mid(1));
        }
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
