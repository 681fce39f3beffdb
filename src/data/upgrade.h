#pragma once
// The schema upgrade run at every start: steps 1-2 right after connecting,
// steps 3-6 after the login.
#include <QStringList>

namespace sl {
class Tfrdm;

// Each returns the statements it ran (for tests and the log).
QStringList upgradeAfterConnect(Tfrdm &dm);
QStringList upgradeAfterLogin(Tfrdm &dm);

} // namespace sl
