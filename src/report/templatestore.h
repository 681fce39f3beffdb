#pragma once
// Where templates live: programFolder() + "report/N.rmf", with the factory
// copies in report0/N.rmf among the program's own files (resourcePath()).
#include <QString>

namespace rpt {

QString templateFolder();          // ends with '/'
QString factoryFolder();           // ends with '/'
QString templatePath(const QString &name);
QString factoryTemplatePath(const QString &name);

// Copies the factory template over the user's one (creating the folder),
// through a temporary file, so a failed copy leaves the current template as
// it was. False when there is no factory copy or the copy fails.
bool copyFactoryTemplate(const QString &name);

// The template file to print or design with. When report/N.rmf is missing the
// user is told which file is missing and, when report0 holds the factory
// copy, asked whether to restore it. Returns the path, or empty when there is
// no template to use.
QString locateTemplate(const QString &name);

} // namespace rpt
