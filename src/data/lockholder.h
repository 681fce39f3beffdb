#pragma once
// Who holds a row lock of the file engine: the host name for people, with
// the machine id and the boot that tell two machines of one name apart.
#include <QString>

namespace sl {

QString rowLockHolderId();

} // namespace sl
