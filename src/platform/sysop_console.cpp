// Interim: no terminal is attached yet, so the local screen lives in memory only.
#include "platform/sysop_console.h"

namespace platform {

bool AttachSysopConsole(bool) { return false; }
void DetachSysopConsole() {}
bool SysopConsoleAttached() { return false; }
void RefreshSysopConsole() {}
int SysopConsoleFd() { return -1; }
std::string SysopConsoleTermType() { return {}; }
void SuspendSysopConsole() {}
void ResumeSysopConsole() {}

} // namespace platform
