/*
 * DOS file names become Linux paths here, matched without regard to case, and SharedFile opens,
 * reads, writes and locks what they lead to. Buffered reading rests on FillBuffer, which appends
 * file bytes to readBuffer_, while readPos_ marks how far they have been consumed; writes go
 * straight to the descriptor. Failed system calls that throw have their errno turned into a door
 * error number. Open files are listed in a registry so that CloseAllFiles can reach them, and name
 * lookup keeps its last results in variables shared by the whole process.
 */
#include "platform/files.h"

#include "platform/process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Built at first use, so a file opened while other static objects are still being set up finds it
// ready.
std::set<SharedFile *> &Registry() {
  static std::set<SharedFile *> files;
  return files;
}

constexpr char kCtrlZ = 0x1A;
constexpr size_t kReadChunk = 64 * 1024;

bool Exists(const std::string &path) {
  struct stat st{};
  // lstat does not follow links, so a link whose target is gone still counts as an existing name
  // and is kept as written.
  return lstat(path.c_str(), &st) == 0;
}

bool EqualNoCase(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The entry of `dir` whose name matches `name` without regard to case, or "" when none does.
std::string FindNoCase(const std::string &dir, const std::string &name) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return {};
  std::string found;
  while (dirent *e = readdir(d)) {
    // The first match in directory order wins when several names differ only in case; WalkNoCase
    // comes here only after the exact spelling was not found.
    if (EqualNoCase(name, e->d_name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::vector<std::string> SplitPath(const std::string &path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    // Empty parts are dropped: "/a//b/" gives "a" and "b". WalkNoCase puts the leading and the
    // trailing slash back itself.
    if (slash > start)
      parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// `dir` and one more part of a path below it ("" is the working directory).
std::string JoinPart(const std::string &dir, const std::string &part) {
  return dir.empty() || dir.back() == '/' ? dir + part : dir + '/' + part;
}

// Backslashes to slashes; a drive letter to HATCHWAY_DRIVE_<letter> or nothing.
std::string LinuxForm(std::string_view dosName) {
  std::string path(dosName);
  std::replace(path.begin(), path.end(), '\\', '/');
  // With HATCHWAY_DRIVE_C set to "/bbs", "C:\DATA\X.DAT" becomes "/bbs/DATA/X.DAT", and "C:X.DAT"
  // becomes "/bbs/X.DAT" through the slash added below. With the variable empty they become
  // "/DATA/X.DAT" and "X.DAT", the latter relative to the working directory.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    std::string drive = GetEnv(std::string("HATCHWAY_DRIVE_") +
                               static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    std::string rest = path.substr(2);
    if (!drive.empty()) {
      if (!rest.empty() && rest[0] != '/' && drive.back() != '/')
        drive += '/';
      path = drive + rest;
    } else {
      path = rest;
    }
  }
  return path;
}

int OpenFlags(OpenMode mode) {
  switch (mode) {
  case OpenMode::Read:
    return O_RDONLY;
  case OpenMode::Write:
    return O_WRONLY | O_CREAT | O_TRUNC;
  case OpenMode::Append:
    return O_WRONLY | O_CREAT | O_APPEND;
  // The one writing mode without O_CREAT: the file must already exist.
  case OpenMode::ReadWrite:
    return O_RDWR;
  }
  return O_RDONLY;
}

} // namespace

[[noreturn]] void ThrowFileError(int err, const std::string &path, int16_t location, const char *what) {
  // ENOENT is given for a missing file and for a missing directory alike, so the parent is looked
  // at to choose between the two error numbers.
  bool missingDir = err == ENOENT && !ParentDirectoryExists(path);
  ThrowDoorError(ErrorNumberFromErrno(err, missingDir), location,
                 std::string(what) + " " + path + ": " + std::strerror(err), path);
}

void WriteAllBytes(int fd, std::string_view bytes, const std::string &path, int16_t location) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes nothing of a non-empty text counts as a full disk; going round again
    // might never end.
    if (n <= 0)
      ThrowFileError(n < 0 ? errno : ENOSPC, path, location, "write");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// directoryMissing matters for ENOENT alone. An errno not listed here ends as kDeviceIoError.
int16_t ErrorNumberFromErrno(int err, bool directoryMissing) {
  switch (err) {
  case ENOENT:
    return directoryMissing ? kPathNotFound : kFileNotFound;
  case ENOTDIR:
    return kPathNotFound;
  case ENOSPC:
  case EFBIG:
  case EDQUOT:
    return kDiskFull;
  case EACCES:
  case EPERM:
  case EROFS:
  case ETXTBSY:
    return kPermissionDenied;
  case EISDIR:
  case ELOOP:
    return kPathFileAccessError;
  case ENAMETOOLONG:
    return kBadFileName;
  case EBADF:
    return kBadFileNumber;
  case ENXIO:
  case ENODEV:
    return kDeviceUnavailable;
  default:
    return kDeviceIoError;
  }
}

namespace {

// The last name a walk found, kept for the very next resolve only: a file is often tested and
// then opened by the same name at once, and the second walk would read the same directories.
struct LastWalk {
  std::string written;
  std::string found;
};
LastWalk lastWalk;

std::string WalkNoCase(const std::string &path) {
  bool absolute = path[0] == '/';
  std::string resolved = absolute ? "/" : "";
  bool searching = true; // once a part is missing, the rest is kept as written
  for (const std::string &part : SplitPath(path)) {
    std::string dir = resolved.empty() ? "." : resolved;
    std::string name = part;
    // An exact match is preferred, and a directory is read only when there is none. If the disk
    // holds /bbs/data/USERS.DAT, "/bbs/DATA/users.dat" keeps "bbs", then finds "data" and
    // "USERS.DAT". If nothing matched "DATA", the rest would stay as written, so a file about to
    // be created gets the spelling asked for.
    if (searching && part != "." && part != ".." && !Exists(JoinPart(resolved, part))) {
      std::string match = FindNoCase(dir, part);
      if (match.empty())
        searching = false;
      else
        name = match;
    }
    resolved = JoinPart(resolved, name);
  }
  // SplitPath lost the trailing slash; the size test keeps a plain "/" from becoming "//".
  if (path.size() > 1 && path.back() == '/')
    resolved += '/';
  return resolved;
}

std::string nameAsWritten; // the sysop's spelling of the last name noted, in its Linux form

} // namespace

void NoteNameAsWritten(std::string_view dosName) { nameAsWritten = LinuxForm(dosName); }

std::string ResolveDosPath(std::string_view dosName) {
  std::string path = LinuxForm(dosName);
  // Taken out and cleared before any return, so a remembered walk serves one following resolve at
  // most, even when that one is for another name.
  LastWalk last = std::move(lastWalk);
  lastWalk = {};
  if (path.empty() || Exists(path))
    return path;
  // The path is not empty here, so a nameAsWritten that was never set cannot match. The noted
  // spelling is used only if it exists exactly so on disk.
  if (strcasecmp(nameAsWritten.c_str(), path.c_str()) == 0 && Exists(nameAsWritten))
    return nameAsWritten;
  // Only a name that was found, and is still there, stands for a new walk.
  if (last.written == path && Exists(last.found))
    return last.found;
  std::string resolved = WalkNoCase(path);
  // Stored even when the walk found nothing; the Exists test above then rejects it, unless the
  // file has been created in the meantime.
  lastWalk = {path, resolved};
  return resolved;
}

bool ParentDirectoryExists(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return true;
  // For "/x" the part before the slash is empty, and the parent is the root. A name with no slash
  // lies in the working directory, which is taken to exist.
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st{};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

SharedFile::SharedFile(const std::string &dosName, OpenMode mode, int16_t location)
    : location_(location) {
  if (!TryOpen(dosName, mode))
    ThrowFileError(errno, path_, location, "open");
}

SharedFile::~SharedFile() { Close(); }

SharedFile::SharedFile(SharedFile &&other) noexcept { *this = std::move(other); }

SharedFile &SharedFile::operator=(SharedFile &&other) noexcept {
  if (this == &other)
    return *this;
  Close();
  fd_ = other.fd_;
  path_ = std::move(other.path_);
  location_ = other.location_;
  readBuffer_ = std::move(other.readBuffer_);
  readPos_ = other.readPos_;
  unreadHint_ = other.unreadHint_;
  sawCtrlZ_ = other.sawCtrlZ_;
  eof_ = other.eof_;
  // The registry holds addresses of objects, so a moved file needs its old entry removed and a new
  // one made. Setting the other's fd_ to -1 keeps its destructor from closing the descriptor that
  // now belongs here.
  if (other.fd_ >= 0) {
    other.Unregister();
    other.fd_ = -1;
    Register();
  }
  return *this;
}

// On false, errno holds the reason, and the constructor builds its error from it. Whatever this
// object had open is closed first, even if the new open then fails.
bool SharedFile::TryOpen(const std::string &dosName, OpenMode mode) {
  Close();
  path_ = ResolveDosPath(dosName);
  readBuffer_.clear();
  readPos_ = 0;
  sawCtrlZ_ = eof_ = false;
  if (path_.empty()) {
    errno = ENOENT;
    return false;
  }
  int fd;
  do {
    fd = ::open(path_.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return false;
  struct stat st{};
  // Linux lets a directory be opened for reading, and only the later read would fail, so it is
  // turned away here. errno is set after the close, which could change it.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  unreadHint_ = static_cast<uint64_t>(std::max<off_t>(st.st_size, 0));
  fd_ = fd;
  Register();
  return true;
}

void SharedFile::Close() {
  if (fd_ < 0)
    return;
  Unregister();
  ::close(fd_);
  fd_ = -1;
}

void SharedFile::Register() { Registry().insert(this); }
void SharedFile::Unregister() { Registry().erase(this); }

// True means that at least one byte was added. The unread part is moved to the front first, so a
// position a caller holds in the buffer shifts down by the old readPos_.
bool SharedFile::FillBuffer() {
  if (eof_ || fd_ < 0)
    return false;
  if (readPos_ > 0) {
    readBuffer_.erase(0, readPos_);
    readPos_ = 0;
  }
  const size_t old = readBuffer_.size();
  const size_t chunk = ChunkSize();
  readBuffer_.resize(old + chunk);
  size_t n = 0;
  try {
    n = ReadFile(readBuffer_.data() + old, chunk);
  } catch (...) {
    // Cuts off the room made for the read; otherwise its zero bytes would pass for file contents
    // after the exception.
    readBuffer_.resize(old);
    throw;
  }
  readBuffer_.resize(old + n);
  return n > 0;
}

// One more byte than the size says is left, so that a file read whole meets its end in the
// same read; at least a little, since a file may grow while it is read.
size_t SharedFile::ChunkSize() const {
  constexpr uint64_t kLeast = 512;
  // With 100 bytes left the chunk is 512, with 10,000 left it is 10,001, and with a million left
  // it is 65,536.
  return static_cast<size_t>(std::clamp<uint64_t>(unreadHint_ + 1, kLeast, kReadChunk));
}

size_t SharedFile::ReadInto(char *into, size_t max) {
  // Buffered bytes come first and are not topped up from the file, so a result shorter than max
  // does not mean the end has been reached.
  if (readPos_ < readBuffer_.size()) {
    const size_t take = std::min(max, readBuffer_.size() - readPos_);
    std::memcpy(into, readBuffer_.data() + readPos_, take);
    readPos_ += take;
    return take;
  }
  return ReadFile(into, max);
}

size_t SharedFile::ReadFile(char *into, size_t max) {
  if (eof_ || fd_ < 0)
    return 0;
  ssize_t n;
  do {
    n = ::read(fd_, into, max);
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    ThrowFileError(errno, path_, location_, "read");
  if (n == 0)
    eof_ = true;
  // The hint is unsigned and stops at zero: a file that has grown may give 25 bytes where 10 were
  // expected.
  unreadHint_ -= std::min<uint64_t>(unreadHint_, static_cast<uint64_t>(n));
  return static_cast<size_t>(n);
}

// May read from the file, and so may throw. A Ctrl-Z as the next byte ends the text for this
// method and ReadLine, but stays in the buffer; Read and ReadAll pass over it as an ordinary byte.
bool SharedFile::AtEnd() {
  if (sawCtrlZ_)
    return true;
  while (readPos_ >= readBuffer_.size()) {
    if (!FillBuffer())
      return true;
  }
  return readBuffer_[readPos_] == kCtrlZ;
}

// Where the line that runs through `from` ends in the buffer: its LF or a Ctrl-Z before it,
// npos when the buffer holds neither. Two memchr passes, not a test of every byte against both.
size_t SharedFile::LineStop(size_t from) const {
  const char *base = readBuffer_.data();
  const size_t size = readBuffer_.size();
  const void *lf = std::memchr(base + from, '\n', size - from);
  const size_t end = lf ? static_cast<size_t>(static_cast<const char *>(lf) - base) : size;
  // Searched only up to the LF, so that a Ctrl-Z in a later line does not end this one.
  if (const void *z = std::memchr(base + from, kCtrlZ, end - from))
    return static_cast<size_t>(static_cast<const char *>(z) - base);
  return lf ? end : std::string::npos;
}

bool SharedFile::ReadLine(std::string &line) {
  line.clear();
  if (AtEnd())
    return false;
  size_t scanned = readPos_;
  for (;;) {
    const size_t stop = LineStop(scanned);
    if (stop != std::string::npos) {
      line.assign(readBuffer_, readPos_, stop - readPos_);
      if (readBuffer_[stop] == kCtrlZ) {
        sawCtrlZ_ = true;
        // Left standing on the Ctrl-Z, not after it: the text ends here, and sawCtrlZ_ makes AtEnd
        // say so until a Seek or a new open.
        readPos_ = stop;
      } else {
        readPos_ = stop + 1;
      }
      break;
    }
    // What has been searched is not searched again, so a long line costs one pass. With readPos_
    // 100 and 300 bytes held, scanned becomes 300; the refill moves the unread 200 to the front,
    // and the search goes on at 200, where the new bytes begin.
    scanned = readBuffer_.size();
    size_t before = readPos_;
    if (!FillBuffer()) {
      // The file ended without a line end; what is left is still given as a line.
      line.assign(readBuffer_, readPos_, std::string::npos);
      readPos_ = readBuffer_.size();
      break;
    }
    scanned -= before - readPos_; // FillBuffer moved the unread part to the front
  }
  // CR LF and a lone LF both end a line; the CR of a CR LF is not part of it.
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

std::string SharedFile::Read(size_t n) {
  // Fewer than n bytes come back only when the file has no more. readPos_ never passes the
  // buffer's size, so the unsigned difference cannot wrap.
  while (readBuffer_.size() - readPos_ < n && FillBuffer()) {
  }
  size_t take = std::min(n, readBuffer_.size() - readPos_);
  std::string out = readBuffer_.substr(readPos_, take);
  readPos_ += take;
  return out;
}

bool SharedFile::LoadWhole(size_t limit) {
  // "<=" and not "<": with exactly limit bytes held, one more read is needed to meet the end and
  // set eof_. Nothing is consumed, so after false the bytes loaded so far can still be read in the
  // usual way.
  while (readBuffer_.size() - readPos_ <= limit && FillBuffer()) {
  }
  return eof_ && readBuffer_.size() - readPos_ <= limit;
}

// The view points into readBuffer_ and is good only until the next call that fills or clears the
// buffer.
std::string_view SharedFile::Buffered() const {
  return std::string_view(readBuffer_).substr(readPos_);
}

std::string SharedFile::ReadAll() {
  while (FillBuffer()) {
  }
  std::string out = readBuffer_.substr(readPos_);
  readPos_ = readBuffer_.size();
  return out;
}

// The bytes go to the descriptor's own offset, which after a buffered read lies behind everything
// buffered, not at readPos_. In ReadWrite mode a Seek therefore belongs between reading and
// writing.
void SharedFile::Write(std::string_view bytes) {
  if (fd_ < 0)
    ThrowDoorError(kBadFileNumber, location_, "write on a closed file " + path_, path_);
  WriteAllBytes(fd_, bytes, path_, location_);
}

void SharedFile::Seek(int64_t offset) {
  // Buffered bytes belong to the old position, and the end marks must go too, or reading could not
  // resume after a Seek back from the end.
  readBuffer_.clear();
  readPos_ = 0;
  sawCtrlZ_ = eof_ = false;
  if (lseek(fd_, offset, SEEK_SET) < 0)
    ThrowFileError(errno, path_, location_, "seek");
  unreadHint_ = static_cast<uint64_t>(std::max<int64_t>(Size() - offset, 0));
}

int64_t SharedFile::Size() const {
  struct stat st{};
  // A closed file gives 0, the same as an empty one.
  if (fd_ < 0 || fstat(fd_, &st) != 0)
    return 0;
  return st.st_size;
}

// Neither the descriptor's offset nor the buffer changes with the length.
void SharedFile::Truncate(int64_t length) {
  if (ftruncate(fd_, length) != 0)
    ThrowFileError(errno, path_, location_, "truncate");
}

void SharedFile::Sync() {
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
    ThrowFileError(errno, path_, location_, "sync");
}

bool SharedFile::TryLock() {
  int access = fcntl(fd_, F_GETFL) & O_ACCMODE;
  struct flock lock{};
  // A write lock needs a descriptor open for writing and a read lock one open for reading.
  // Read-only users can thus hold the lock together, while a writer holds it alone.
  lock.l_type = access == O_RDONLY ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Length 0 reaches to the end of the file however far it grows, so later appends are covered as
  // well.
  lock.l_len = 0;
  // This kind of lock belongs to the open file, not to the process: two SharedFile objects opened
  // on one file exclude each other even here, and closing one does not release the other's lock.
  if (fcntl(fd_, F_OFD_SETLK, &lock) == 0)
    return true;
  // Someone else holds the lock, which may pass, so the caller can try again. Any other error
  // would come back at each attempt and is thrown.
  if (errno == EAGAIN || errno == EACCES)
    return false;
  ThrowDoorError(kPermissionDenied, location_,
                 "the file system refuses whole-file locks on " + path_ + ": " +
                     std::strerror(errno),
                 path_);
}

void SharedFile::Unlock() {
  struct flock lock{};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd_, F_OFD_SETLK, &lock);
}

void CloseAllFiles() {
  // Close takes the file out of the registry, which would upset a loop over the set itself, so the
  // loop runs over a copy.
  std::vector<SharedFile *> files(Registry().begin(), Registry().end());
  for (SharedFile *f : files)
    f->Close();
}

size_t OpenFileCount() { return Registry().size(); }

bool PathExists(const std::string &dosName) {
  std::string path = ResolveDosPath(dosName);
  struct stat st{};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string WhyCannotRead(const std::string &dosName) {
  std::string path = ResolveDosPath(dosName);
  if (path.empty())
    return std::strerror(ENOENT);
  // Non-blocking, so that a FIFO named as a file cannot hang the test.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return std::strerror(errno);
  struct stat st{};
  // Opening also succeeds for directories and devices, so the type is checked as well. An empty
  // result means the file can be read, which is what CanOpenForReading tests.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? "" : "not a regular file";
}

bool CanOpenForReading(const std::string &dosName) { return WhyCannotRead(dosName).empty(); }

std::optional<int64_t> FileSize(const std::string &dosName) {
  struct stat st{};
  if (stat(ResolveDosPath(dosName).c_str(), &st) != 0)
    return std::nullopt;
  return st.st_size;
}

bool DeleteFile(const std::string &dosName) {
  // A symbolic link is itself removed, not its target. A name that leads nowhere gives false.
  return ::unlink(ResolveDosPath(dosName).c_str()) == 0;
}

} // namespace platform
