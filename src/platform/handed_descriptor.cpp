#include "platform/handed_descriptor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct Inherited {
  int fd;
  dev_t device;
  ino_t inode;
};

struct Record {
  bool taken = false;
  std::vector<Inherited> open;
  // Numbers from here up were not looked at: one found open there was handed over, since the
  // door's own opens take the lowest free numbers and enough were free below it.
  int handedFrom = std::numeric_limits<int>::max();
};
Record record;

// One poll tells which low numbers are open (a closed one answers POLLNVAL), at far less than
// listing /proc/self/fd costs a process that has just started. A BBS hands over low numbers.
constexpr int kPolledNumbers = 256;
// Free numbers among the polled ones that keep the door's own opens below them.
constexpr int kFreeForOwnOpens = 64;

bool StatOf(int fd, struct stat &st) { return fd >= 0 && fstat(fd, &st) == 0; }

void Note(int fd) {
  struct stat st {};
  if (StatOf(fd, st))
    record.open.push_back({fd, st.st_dev, st.st_ino});
}

// Where /proc is missing, the low numbers a BBS hands over are tried one by one.
void NoteByTrying() {
  for (int fd = 0; fd < 1024; ++fd)
    if (fcntl(fd, F_GETFD) >= 0)
      Note(fd);
}

// False, with nothing noted, when the numbers cannot be polled or too few of them are free to
// tell.
bool NoteByPolling() {
  std::array<pollfd, kPolledNumbers> numbers{};
  for (int fd = 0; fd < kPolledNumbers; ++fd)
    numbers[fd] = {fd, 0, 0};
  if (poll(numbers.data(), numbers.size(), 0) < 0)
    return false;
  const auto free = std::count_if(numbers.begin(), numbers.end(),
                                  [](const pollfd &p) { return (p.revents & POLLNVAL) != 0; });
  if (free < kFreeForOwnOpens)
    return false;
  for (const pollfd &p : numbers)
    if ((p.revents & POLLNVAL) == 0)
      Note(p.fd);
  record.handedFrom = kPolledNumbers;
  return true;
}

// Every open number, from the process's descriptor table.
bool NoteFromProc() {
  DIR *fds = opendir("/proc/self/fd");
  if (!fds)
    return false;
  const int own = dirfd(fds);
  while (const dirent *entry = readdir(fds)) {
    char *end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && fd != own)
      Note(static_cast<int>(fd));
  }
  closedir(fds);
  return true;
}

bool WasInherited(int fd, const struct stat &now) {
  if (!record.taken || fd >= record.handedFrom)
    return true;
  return std::any_of(record.open.begin(), record.open.end(), [&](const Inherited &i) {
    return i.fd == fd && i.device == now.st_dev && i.inode == now.st_ino;
  });
}

HandedDescriptor SocketKind(int fd) {
  int type = 0, listening = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
    return {HandedKind::Other, "a socket whose type cannot be read"};
  if (type != SOCK_STREAM)
    return {HandedKind::Other, "a datagram socket, not a stream"};
  length = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening)
    return {HandedKind::Other, "a listening socket, not a connection"};
  sockaddr_storage peer{};
  length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
    return {HandedKind::Other, "a stream socket without a peer"};
  return {HandedKind::StreamSocket, "a connected stream socket"};
}

} // namespace

void RecordInheritedDescriptors() {
  record = Record{};
  record.taken = true;
  if (NoteByPolling())
    return;
  if (!NoteFromProc())
    NoteByTrying();
}

HandedDescriptor InspectHanded(int fd) {
  struct stat st {};
  if (!StatOf(fd, st) || !WasInherited(fd, st))
    return {HandedKind::NotOpen, "not open"};
  if (S_ISSOCK(st.st_mode))
    return SocketKind(fd);
  if (isatty(fd))
    return {HandedKind::Terminal, "a terminal"};
  if (S_ISFIFO(st.st_mode))
    return {HandedKind::Other, "a pipe"};
  if (S_ISREG(st.st_mode))
    return {HandedKind::Other, "a file"};
  if (S_ISDIR(st.st_mode))
    return {HandedKind::Other, "a directory"};
  return {HandedKind::Other, "a device that is no terminal"};
}

std::string TerminalPath(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) == 0)
    return name;
  return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace platform
