/*
 * Chooses and checks the directory that holds the call sockets, and builds and reads the names of
 * the files in it. A name carries the node, the pid and the start time of the owning process.
 * SocketOwnerAlive compares that time with what /proc reports now, which tells the owner from a
 * later process that was given the same pid. Failures come back as false with a reason, or as an
 * empty optional.
 */
#include "platform/run_directory.h"

#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsDirectory(const std::string &path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unsigned decimal digits only, within the type's range.
template <class T> bool ParseNumber(const std::string &text, T &value) {
  // Nineteen digits at most keep stoull from throwing: 9999999999999999999 still fits in 64 bits.
  // A sign or a blank is refused here too.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long long n = std::stoull(text);
  value = static_cast<T>(n);
  // Converting back shows whether the type was too narrow: with a 32-bit pid, 4294967297 would
  // become 1, which differs and is refused.
  return static_cast<unsigned long long>(value) == n;
}

// The first line of a small file such as /proc's, read without the stream library, whose locale
// a call never needs otherwise; "" when it cannot be read.
std::string FirstLineOf(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.find('\n') != std::string::npos)
      break;
  }
  close(fd);
  // Without a newline find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find('\n'));
}

// The owner of a run directory from what lstat found at `path`; false, with the reason, when it is
// a symbolic link or no directory.
bool DirectoryOwner(const std::string &path, const struct stat &st, uid_t &owner,
                    std::string &why) {
  if (S_ISLNK(st.st_mode)) {
    why = path + " is a symbolic link";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = path + " is not a directory";
    return false;
  }
  owner = st.st_uid;
  return true;
}

} // namespace

std::string RunDirectoryPath() {
  // A variable that is set but empty counts as unset, as TMPDIR does below.
  if (HasEnv("HATCHWAY_RUN_DIR") && !GetEnv("HATCHWAY_RUN_DIR").empty())
    return GetEnv("HATCHWAY_RUN_DIR");
  const std::string uid = std::to_string(geteuid());
  const std::string runtime = "/run/user/" + uid;
  if (IsDirectory(runtime))
    return runtime + "/hatchway";
  const std::string tmp = GetEnv("TMPDIR").empty() ? "/tmp" : GetEnv("TMPDIR");
  return tmp + "/hatchway-" + uid;
}

bool PrepareRunDirectory(const std::string &path, std::string &why) {
  // Made only when it is not there: every start finds it, and a look costs less than a make
  // that fails.
  struct stat st{};
  // lstat does not follow a link, so DirectoryOwner can see and refuse one.
  if (lstat(path.c_str(), &st) != 0) {
    // EEXIST is no failure: another process may have made it since the look above. The second
    // lstat then examines whatever is there now.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot make " + path + ": " + std::strerror(errno);
      return false;
    }
    if (lstat(path.c_str(), &st) != 0) {
      why = path + ": " + std::strerror(errno);
      return false;
    }
  }
  uid_t owner = 0;
  if (!DirectoryOwner(path, st, owner, why))
    return false;
  if (owner != geteuid()) {
    why = path + " belongs to another user";
    return false;
  }
  return true;
}

// Unlike PrepareRunDirectory, this makes nothing and accepts any owner, leaving the caller to
// judge the uid.
bool RunDirectoryOwner(const std::string &path, uid_t &owner, std::string &why) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  return DirectoryOwner(path, st, owner, why);
}

std::optional<uint64_t> ProcessStartTime(pid_t pid) {
  const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may hold blanks; the fields are counted after its end.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  constexpr const char *kBlanks = " \t\n\v\f\r";
  size_t at = close + 1;
  // Field 3, the process state, is the first after the name, and field 22 is the start time in
  // clock ticks since boot. The search for the parenthesis runs from the end because the name may
  // hold one itself: in "7 (a) b) S 1" the fields resume at S.
  for (int n = 3; n <= 22; ++n) {
    at = stat.find_first_not_of(kBlanks, at);
    if (at == std::string::npos)
      return std::nullopt;
    // The last field may have no blank after it; npos is then cut down to the end of the text.
    const size_t end = std::min(stat.find_first_of(kBlanks, at), stat.size());
    if (n == 22) {
      uint64_t started = 0;
      return ParseNumber(stat.substr(at, end - at), started) ? std::optional<uint64_t>(started)
                                                            : std::nullopt;
    }
    at = end;
  }
  return std::nullopt;
}

std::string SocketFileName(const CallSocketName &name) {
  return "node" + std::to_string(name.node) + "-" + std::to_string(name.pid) + "-" +
         std::to_string(name.started) + ".sock";
}

std::string PendingSocketFileName(const CallSocketName &name) {
  std::string file = SocketFileName(name);
  // Drops the five characters of ".sock": node2-345-6789.sock becomes node2-345-6789.new.
  return file.substr(0, file.size() - 5) + ".new";
}

std::optional<CallSocketName> ParseSocketFileName(const std::string &file, bool &pending) {
  auto endsWith = [&](const std::string &end) {
    return file.size() > end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
  };
  // Set even when the name is then refused, so it means something only together with a result.
  pending = endsWith(".new");
  if (file.rfind("node", 0) != 0 || (!pending && !endsWith(".sock")))
    return std::nullopt;
  const size_t endLength = pending ? 4 : 5;
  if (file.size() < 4 + endLength)
    return std::nullopt;
  const std::string middle = file.substr(4, file.size() - 4 - endLength);
  const size_t first = middle.find('-');
  // A missing first hyphen carries over as npos, so the one test below covers both.
  const size_t second = first == std::string::npos ? first : middle.find('-', first + 1);
  if (second == std::string::npos)
    return std::nullopt;
  CallSocketName name;
  // In "2-345-6789" the hyphens are at 1 and 5, giving node 2, pid 345 and start time 6789. A
  // third hyphen would fall into the last part and fail the digit test.
  if (!ParseNumber(middle.substr(0, first), name.node) ||
      !ParseNumber(middle.substr(first + 1, second - first - 1), name.pid) ||
      !ParseNumber(middle.substr(second + 1), name.started) || name.pid <= 0)
    return std::nullopt;
  return name;
}

bool SocketOwnerAlive(const CallSocketName &name) {
  const std::optional<uint64_t> started = ProcessStartTime(name.pid);
  // A process that is gone has no start time and counts as dead, as does one whose start time
  // differs.
  return started && *started == name.started;
}

} // namespace platform
