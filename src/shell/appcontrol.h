#pragma once
// Ending the program from anywhere (a refused login, "关闭系统" of the error
// window). Tests replace the way it ends so that they can see it happen.
#include <functional>

namespace sl {

// Ends the program: leaves every running event loop. Without an event loop
// running yet, the program leaves as soon as one starts.
void terminateApplication(int code = 0);
// True once terminateApplication() was called (start-up stops at once then).
bool terminating();
// Tests: replace the ending (nullptr restores it) and clear the flag.
void setTerminateHandler(std::function<void(int)> handler);
void resetTerminating();

} // namespace sl
