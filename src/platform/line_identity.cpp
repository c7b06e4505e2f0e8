/*
 * Remembers the device and inode of the descriptors last opened as the caller's line, so that
 * another descriptor can be compared with them by file, not by number. Each open replaces the pair
 * and moves the generation on; a close changes neither.
 */
#include "platform/line.h"

#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

struct FileId {
  dev_t device;
  ino_t inode;
};

std::vector<FileId> &LineFiles() {
  static std::vector<FileId> files;
  return files;
}
uint64_t generation = 0;

// False for a negative or closed descriptor, and then neither `id` nor `mode` is written.
bool IdOf(int fd, FileId &id, mode_t *mode = nullptr) {
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0)
    return false;
  id = {st.st_dev, st.st_ino};
  if (mode)
    *mode = st.st_mode;
  return true;
}

} // namespace

CallerLineFiles RememberCallerLine(int inFd, int outFd) {
  auto &files = LineFiles();
  files.clear();
  ++generation;
  FileId in{}, out{};
  mode_t outMode = 0;
  const bool inOpen = IdOf(inFd, in);
  const bool outOpen = IdOf(outFd, out, &outMode);
  if (inOpen)
    files.push_back(in);
  if (outOpen)
    files.push_back(out);
  // Two closed descriptors both hold zeroed ids, so the open flags must be tested before the ids.
  return {inOpen && outOpen && in.device == out.device && in.inode == out.inode,
          outOpen && S_ISSOCK(outMode)};
}

uint64_t CallerLineGeneration() { return generation; }

bool IsCallerLineFd(int fd) {
  FileId id{};
  if (!IdOf(fd, id))
    return false;
  for (const FileId &line : LineFiles())
    if (line.device == id.device && line.inode == id.inode)
      return true;
  return false;
}

bool SameFile(int fdA, int fdB) {
  FileId a{}, b{};
  return IdOf(fdA, a) && IdOf(fdB, b) && a.device == b.device && a.inode == b.inode;
}

} // namespace platform
