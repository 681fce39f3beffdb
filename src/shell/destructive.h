#pragma once
// A question before something that cannot be undone (system
// initialisation, year-end processing, restoring a backup): "确定" and
// "取消" with 取消 the default button, so a hurried Enter changes nothing.
#include <QString>

namespace sl {

bool askDestructive(const QString &text, const QString &title = QStringLiteral("提示！"));
// Whether the question being shown now was asked through askDestructive
// (the dialogs make 取消 their default button then).
bool askingDestructive();

} // namespace sl
