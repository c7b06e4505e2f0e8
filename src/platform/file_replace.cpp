// A file the BBS reads again after the call (its drop file) is replaced so that a kill, a full
// disk or a directory the door may not write never leaves it cut short, blank or with debris.
#include "platform/file_replace.h"

#include "platform/files.h"
#include "platform/new_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

ReplaceStepHook stepHook = nullptr;

// The file a name stands for, symbolic links followed; the name itself when it does not exist.
std::string FollowLinks(const std::string &path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf))
    return buf;
  return path;
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Owner and group where permitted (a door not run as the file's owner may still keep its group);
// the mode after, since a change of owner may clear set-id bits.
void TakeOwnerAndMode(int fd, const std::string &path) {
  struct stat old{};
  if (stat(path.c_str(), &old) != 0) {
    fchmod(fd, 0666 & ~CurrentUmask());
    return;
  }
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] int groupOnly = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  fchmod(fd, old.st_mode & 07777);
}

bool RefusedByPermission(int err) { return err == EACCES || err == EPERM; }

// A file system that cannot sync (a pipe, some virtual ones) has nothing to sync.
bool SyncFailed(ReplaceStep step, int fd) {
  return StepRefused(step) || (fsync(fd) != 0 && errno != EINVAL && errno != EROFS);
}

// The normal way: a new file written, synced, named and renamed over the old one. False when the
// directory refuses the new file or the rename by permission; the new file is then gone.
bool ReplaceThroughNewFile(const std::string &path, std::string_view contents, int16_t location) {
  NewFile file(path);
  if (!file.Create()) {
    if (RefusedByPermission(errno))
      return false;
    ThrowFileError(errno, path, location, "create a new file beside");
  }
  TakeOwnerAndMode(file.Fd(), path);
  if (StepRefused(ReplaceStep::Write))
    ThrowFileError(errno, path, location, "write");
  WriteAllBytes(file.Fd(), contents, path, location);
  if (SyncFailed(ReplaceStep::Sync, file.Fd()))
    ThrowFileError(errno, path, location, "sync");
  if (!file.NameAndRenameOver()) {
    if (RefusedByPermission(errno))
      return false;
    ThrowFileError(errno, path, location, "rename");
  }
  return true;
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0)
      ::close(fd);
  }
};

// The fallback: the old file itself, never cut before the new text is in it. After a kill it
// holds the old text, the whole new text or, between the write and the cut, the whole new text
// followed by old bytes.
void RewriteInPlace(const std::string &path, std::string_view contents, int16_t location) {
  Descriptor file{StepRefused(ReplaceStep::OpenInPlace)
                      ? -1
                      : ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0)
    ThrowFileError(errno, path, location, "open");
  if (StepRefused(ReplaceStep::WriteInPlace))
    ThrowFileError(errno, path, location, "write");
  WriteAllBytes(file.fd, contents, path, location); // at offset 0: the file was just opened
  if (StepRefused(ReplaceStep::CutInPlace) ||
      ftruncate(file.fd, static_cast<off_t>(contents.size())) != 0)
    ThrowFileError(errno, path, location, "truncate");
  if (SyncFailed(ReplaceStep::SyncInPlace, file.fd))
    ThrowFileError(errno, path, location, "sync");
}

} // namespace

bool StepRefused(ReplaceStep step) {
  int err = stepHook ? stepHook(step) : 0;
  if (err == 0 || step == ReplaceStep::Sweep || step == ReplaceStep::Done)
    return false;
  errno = err;
  return true;
}

void SetReplaceStepHook(ReplaceStepHook hook) { stepHook = hook; }

void ReplaceFileContents(const std::string &dosName, std::string_view contents,
                         int16_t location) {
  std::string path = FollowLinks(ResolveDosPath(dosName));
  if (!ParentDirectoryExists(path))
    ThrowFileError(ENOENT, path, location, "open");
  SweepDeadNewFiles(path);
  if (!ReplaceThroughNewFile(path, contents, location))
    RewriteInPlace(path, contents, location);
  StepRefused(ReplaceStep::Done);
}

} // namespace platform
