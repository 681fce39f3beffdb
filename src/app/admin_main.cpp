// sltrades-admin: the database tools without windows.
//   init          create or upgrade the database in the program folder
//   check         open with the key, check integrity, list tables and rows
//   backup DIR    write a consistent copy to DIR/sldb.mdb
//   demo N        fill the database with N demo samples and related data
#include "data/appconfig.h"
#include "data/database.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage()
{
    err << "用法: sltrades-admin init | check | backup DIR | demo N\n"
           "程序目录: " << sl::programFolder() << "\n";
    return 2;
}

void connectAndUpgrade(sl::Tfrdm &dm)
{
    dm.connectDatabase();
    sl::upgradeAfterConnect(dm);
    sl::upgradeAfterLogin(dm);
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
            const bool existed = QFileInfo::exists(sl::databasePath());
            connectAndUpgrade(dm);
            out << (existed ? "数据库已升级: " : "数据库已创建: ") << sl::databasePath() << "\n";
            return 0;
        }
        if (cmd == QLatin1String("check")) {
            if (!QFileInfo::exists(sl::databasePath())) {
                err << "数据库文件不存在: " << sl::databasePath() << "\n";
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
            return integrity == QLatin1String("ok") && missing == 0 ? 0 : 1;
        }
        if (cmd == QLatin1String("backup")) {
            if (args.size() < 2) return usage();
            QDir().mkpath(args[1]);
            sl::Database db;
            db.open(sl::databasePath(), sl::databaseKey());
            const QString target = QDir(args[1]).filePath(QStringLiteral("sldb.mdb"));
            db.exportCopy(target);
            out << "已备份到: " << target << "\n";
            return 0;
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
