// Every drop-file reader on any bytes, then its write-back when the read went through. The first
// byte chooses the format; the rest is the file. Reading and writing back may end in a fatal
// error, a drop-file stop or a silent end; any other way out (a crash, an out-of-bounds access,
// another exception) is a fault.
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/files.h"
#include "platform/process.h"
#include "state/state.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Format {
  const char *fileName;
  void (*read)();
  void (*write)(); // nullptr: no write-back
};

constexpr std::array<Format, 9> kFormats = {{
    {"DOOR.SYS", ReadDoorSys, WriteDoorSys},
    {"PCBOARD.SYS", ReadPcboardSys, WritePcboardSys},
    {"USERS.SYS", ReadUsersSys, WriteUsersSys},
    {"CALLINFO.BBS", ReadCallinfo, WriteCallinfo},
    {"DORINFO1.DEF", ReadDorinfo, WriteDorinfo},
    {"SFDOORS.DAT", ReadSfdoors, WriteSfdoors},
    {"USERINFO.DAT", ReadUserinfo, WriteUserinfo},
    {"GTUSER.BBS", ReadGtuser, nullptr},
    {"TRIBBS.SYS", ReadTribbs, WriteTribbs},
}};

// A directory of its own, on a RAM disk where there is one: every write-back is synced.
const std::string &WorkDir() {
  static const std::string dir = [] {
    std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/hatchway-fuzz-drop-XXXXXX"
                                                      : "/tmp/hatchway-fuzz-drop-XXXXXX";
    if (!mkdtemp(tmpl.data()))
      std::abort();
    unsetenv("PCBDAT");
    return tmpl;
  }();
  return dir;
}

template <class Step> bool EndsCleanly(Step step) {
  try {
    step();
    return true;
  } catch (const DoorError &) {
  } catch (const DropFileStop &) {
  } catch (const platform::ProcessEnd &end) {
    if (end.code != 0)
      std::abort();
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const Format &format = kFormats[data[0] % kFormats.size()];
  const std::string path = WorkDir() + "/" + format.fileName;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  platform::CloseAllFiles();
  ResetAllState();
  dropFilePath = path;
  if (EndsCleanly(format.read) && format.write) {
    hangUpRequested = static_cast<int16_t>(data[0] / kFormats.size() % 2);
    DropInfo.timeLeft = DropInfo.minutesLeft;
    EndsCleanly(format.write);
  }
  platform::CloseAllFiles();
  ResetAllState();
  return 0;
}
