// What every drop-file fuzz target shares: a private directory for the files of one input, and
// the run of a reader followed by its writer. Whatever the bytes, neither may crash, hang or read
// outside a buffer; a file error, the silent end of a PCBoard call without a connect rate and the
// USERS.SYS stop are the readers' own ways out and are not faults.
#pragma once
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "state/state.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzdrop {

// Made once per process, on a RAM disk where there is one (every write-back is synced), and
// emptied before every input (the caller log of one input must not grow into the next).
inline const std::string &Dir() {
  static const std::string dir = [] {
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/hatchway-fuzz-drop-XXXXXX"
                                                      : "/tmp/hatchway-fuzz-drop-XXXXXX";
    if (!mkdtemp(name.data()))
      std::abort();
    unsetenv("PCBDAT");
    return name;
  }();
  static const bool removedAtExit = [] {
    return std::atexit([] { std::filesystem::remove_all(Dir()); }) == 0;
  }();
  (void)removedAtExit;
  return dir;
}

inline std::string PathOf(const std::string &name) { return Dir() + "/" + name; }

inline void Clear() {
  for (const auto &entry : std::filesystem::directory_iterator(Dir()))
    std::filesystem::remove_all(entry.path());
}

inline void Put(const std::string &name, std::string_view bytes) {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The input cut into pieces: each Take(n) gives the next n bytes (fewer at the end).
class Pieces {
public:
  Pieces(const uint8_t *data, size_t size) : rest_(reinterpret_cast<const char *>(data), size) {}
  std::string_view Take(size_t n) {
    std::string_view piece = rest_.substr(0, n);
    rest_.remove_prefix(piece.size());
    return piece;
  }
  uint8_t Byte() { return rest_.empty() ? 0 : static_cast<uint8_t>(Take(1)[0]); }
  std::string_view Rest() { return Take(rest_.size()); }

private:
  std::string_view rest_;
};

// dropFilePath names `name` in the directory; the reader runs, then the writer (when there is
// one) on what the reader left, as the end of a call would.
template <typename Read, typename Write>
void ReadAndWrite(const std::string &name, Read read, Write write) {
  // A reader waits for a drop file with nothing in it to be written; on this clock the wait
  // costs no time.
  static platform::FakeClock clock;
  platform::SetClock(&clock);
  dropFilePath = PathOf(name);
  try {
    read();
    DropInfo.timeLeft = DropInfo.minutesLeft;
    write();
  } catch (const DoorError &) {
  } catch (const DropFileStop &) {
  } catch (const platform::ProcessEnd &) {
  }
  ResetAllState();
}

inline void NoWriter() {}

} // namespace fuzzdrop
