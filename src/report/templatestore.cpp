/*
 * Finds report templates in the user's report folder and puts a factory copy in place when one is
 * missing. The path helpers build every file name from the two folder functions.
 * copyFactoryTemplate copies through a temporary file that is renamed onto the target.
 * locateTemplate returns an existing file at once; otherwise it warns, or asks the user, and then
 * returns the path only when restoreTemplate reports success.
 */
#include "templatestore.h"

#include "reportapi.h"

#include "data/appconfig.h"
#include "shell/messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

namespace rpt {

QString templateFolder() { return sl::programFolder() + "report/"; }
// The factory copies are part of the program, not of its data: they are
// found beside the executable (or where it is installed), wherever the data is.
QString factoryFolder() { return sl::resourcePath(QStringLiteral("report0")) + '/'; }
QString templatePath(const QString &name) { return templateFolder() + name + ".rmf"; }
QString factoryTemplatePath(const QString &name) { return factoryFolder() + name + ".rmf"; }

bool copyFactoryTemplate(const QString &name)
{
    const QString from = factoryTemplatePath(name);
    const QString to = templatePath(name);
    // A blank name is rejected before any folder is made, and the factory copy must be a regular
    // file.
    if (name.trimmed().isEmpty() || !QFileInfo(from).isFile()) return false;
    if (!QDir().mkpath(templateFolder())) return false;
    // The temporary name starts with a dot and carries eight characters of a fresh UUID, so two
    // copies made at once do not share a file. It sits in the target folder, so the rename stays
    // within one folder.
    const QString temp = templateFolder() + "." + name + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
    if (!QFile::copy(from, temp)) return false;
    // QFile::copy keeps the source's permissions, so a read-only factory file would otherwise stay
    // read-only in the user's folder.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::WriteOwner | QFile::ReadOwner);
    // On failure the temporary file is removed, and the existing template, if there is one, is not
    // touched.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

QString locateTemplate(const QString &name)
{
    const QString path = templatePath(name);
    if (QFileInfo(path).isFile()) return path;
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(factoryTemplatePath(name)).isFile()) {
        sl::showWarning(QStringLiteral("找不到报表文件 %1，系统的默认报表中也没有它。").arg(shown));
        return {};
    }
    if (!sl::askOkCancel(QStringLiteral("找不到报表文件 %1。\n是否恢复默认报表?").arg(shown))) return {};
    return restoreTemplate(name, false) ? path : QString();
}

} // namespace rpt
