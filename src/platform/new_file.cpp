#include "platform/new_file.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kPatternMark = ".hw";
constexpr size_t kRandomLength = 6;
constexpr int kNameTries = 100;

std::string DirectoryOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomNameFor(const std::string &target) {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::string name = target + std::string(kPatternMark);
  for (size_t i = 0; i < kRandomLength; ++i)
    name += kChars[generator() % kChars.size()];
  return name;
}

enum class LockResult { Held, Busy, Refused };

LockResult LockWhole(int fd, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
    return LockResult::Held;
  return errno == EAGAIN || errno == EACCES ? LockResult::Busy : LockResult::Refused;
}

// The writer's lock. Where the file system has no such locks the writer goes on without one;
// its file can then never be swept, but it is named only for the instant before the rename.
LockResult LockNewFile(int fd) {
  if (StepRefused(ReplaceStep::Lock))
    return LockResult::Refused;
  return LockWhole(fd, F_WRLCK);
}

bool SameFile(int fd, const std::string &path) {
  struct stat open{}, named{};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A file system that has no unnamed files says so in one of these ways.
bool UnnamedFilesRefused(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

bool LinkUnnamed(int fd, const std::string &name) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0)
    return false;
  // Without /proc the descriptor itself is linked (a privilege not every door has).
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// A reader's lock is refused while the writer lives; taken, the writer is gone.
void RemoveIfDead(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return;
  struct stat st{};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockWhole(fd, F_RDLCK) == LockResult::Held &&
      SameFile(fd, path))
    ::unlink(path.c_str());
  ::close(fd);
}

} // namespace

bool IsReplacementName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kPatternMark.size() + kRandomLength ||
      !name.starts_with(base) || name.substr(base.size(), kPatternMark.size()) != kPatternMark)
    return false;
  for (char c : name.substr(name.size() - kRandomLength))
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return false;
  return true;
}

NewFile::~NewFile() { Discard(); }

void NewFile::Discard() {
  if (!name_.empty())
    ::unlink(name_.c_str());
  name_.clear();
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

bool NewFile::Create() {
  // Unnamed, nothing of it can be left behind until it is complete.
  if (!StepRefused(ReplaceStep::CreateUnnamed))
    fd_ = ::open(DirectoryOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    LockNewFile(fd_);
    return true;
  }
  return UnnamedFilesRefused(errno) && CreateNamed();
}

bool NewFile::CreateNamed() {
  for (int tries = 0; tries < kNameTries; ++tries) {
    if (StepRefused(ReplaceStep::CreateNamed))
      return false;
    std::string name = RandomNameFor(target_);
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) {
      if (errno == EEXIST)
        continue;
      return false;
    }
    name_ = name;
    // Between its creation and its lock a sweeper may have taken it for a dead writer's.
    if (LockNewFile(fd_) != LockResult::Busy && SameFile(fd_, name_))
      return true;
    if (!SameFile(fd_, name_))
      name_.clear();
    Discard();
  }
  errno = EEXIST;
  return false;
}

bool NewFile::Name() {
  for (int tries = 0; name_.empty() && tries < kNameTries; ++tries) {
    if (StepRefused(ReplaceStep::Link))
      return false;
    std::string name = RandomNameFor(target_);
    if (LinkUnnamed(fd_, name))
      name_ = name;
    else if (errno != EEXIST)
      return false;
  }
  if (name_.empty())
    errno = EEXIST;
  return !name_.empty();
}

bool NewFile::NameAndRenameOver() {
  if (!Name())
    return false;
  if (StepRefused(ReplaceStep::Rename) || ::rename(name_.c_str(), target_.c_str()) != 0)
    return false;
  name_.clear();
  Discard(); // the lock goes with it: the file is the target now
  return true;
}

void SweepDeadNewFiles(const std::string &target) {
  StepRefused(ReplaceStep::Sweep);
  std::string dir = DirectoryOf(target);
  std::string base = BaseOf(target);
  DIR *d = opendir(dir.c_str());
  if (!d)
    return;
  std::vector<std::string> found;
  while (dirent *e = readdir(d))
    if (IsReplacementName(e->d_name, base))
      found.push_back(dir + "/" + e->d_name);
  closedir(d);
  for (const std::string &path : found)
    RemoveIfDead(path);
}

} // namespace platform
