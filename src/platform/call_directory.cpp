/*
 * Finds the running doors through the socket files in a directory and asks each one it can reach
 * for its status. ListRunningCalls sorts the files, removes stale ones, connects and sends every
 * request before GatherStatus waits for the answers, so slow doors share one deadline instead of
 * adding up. The lists of calls and descriptors run in parallel: entry i of one belongs to entry i
 * of the other, with -1 where there is no connection. ConnectToCall hands out a descriptor only
 * after checking the listener's user id.
 */
#include "platform/call_directory.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

struct Found {
  CallSocketName name;
  std::string path;
  bool pending;
};

std::vector<Found> SocketFiles(const std::string &dir) {
  std::vector<Found> found;
  DIR *d = opendir(dir.c_str());
  // A directory that cannot be opened counts as one without calls.
  if (d == nullptr)
    return found;
  while (dirent *entry = readdir(d)) {
    bool pending = false;
    if (auto name = ParseSocketFileName(entry->d_name, pending))
      found.push_back({*name, dir + "/" + entry->d_name, pending});
  }
  closedir(d);
  std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
    // readdir gives no useful order; node first, then pid, makes the listing stable.
    return std::tie(a.name.node, a.name.pid) < std::tie(b.name.node, b.name.pid);
  });
  return found;
}

// Only sockets are removed, and only those of doors that are gone.
void RemoveIfStale(const Found &file) {
  // lstat does not follow a symbolic link, so a link to a socket is not taken for one.
  struct stat st{};
  if (lstat(file.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !SocketOwnerAlive(file.name))
    unlink(file.path.c_str());
}

// The answers of every connected door, gathered in one bounded wait.
void GatherStatus(std::vector<RunningCall> &calls, std::vector<int> &fds) {
  std::vector<pollfd> polls;
  for (int fd : fds)
    polls.push_back({fd, POLLIN, 0});
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kStatusAnswerMillis);
  auto waiting = std::count_if(fds.begin(), fds.end(), [](int fd) { return fd >= 0; });
  while (waiting > 0 && Clock::now() < end) {
    // The cast cuts off fractions, so 0.4 ms left would become a poll of 0 ms and a busy loop;
    // adding 1 makes it wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count() + 1;
    if (poll(polls.data(), polls.size(), static_cast<int>(left)) <= 0 && errno != EINTR)
      break;
    for (size_t i = 0; i < polls.size(); ++i) {
      if (polls[i].fd < 0 || polls[i].revents == 0)
        continue;
      ControlWords words;
      // The word status and its seven values make eight; a shorter or different message leaves the
      // call unanswered.
      if (ReceiveControl(polls[i].fd, words) == ControlRead::Message && words[0] == "status" &&
          words.size() >= 8) {
        calls[i].answered = true;
        calls[i].status.assign(words.begin() + 1, words.end());
      }
      // Each door gets one reading, whatever it brought; poll skips negative descriptors, so this
      // slot stays quiet from now on.
      polls[i].fd = -1;
      --waiting;
    }
  }
}

} // namespace

int ConnectToCall(const std::string &path, uid_t owner, std::string &why, bool *foreign) {
  if (foreign != nullptr)
    *foreign = false;
  sockaddr_un address{};
  // The terminating NUL must fit too, so a path as long as sun_path is already too long.
  if (path.size() >= sizeof address.sun_path) {
    why = "the path is too long";
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    // Taken before close, which may change errno.
    why = std::strerror(errno);
    if (fd >= 0)
      close(fd);
    return -1;
  }
  unsigned uid = 0;
  // A peer whose user id cannot be read is treated like one with the wrong id.
  if (!PeerUid(fd, uid) || uid != owner) {
    why = "its listener is not the run directory's owner";
    if (foreign != nullptr)
      *foreign = true;
    close(fd);
    return -1;
  }
  return fd;
}

std::vector<RunningCall> ListRunningCalls(const std::string &dir, uid_t owner,
                                          std::vector<std::string> &ignored) {
  std::vector<RunningCall> calls;
  std::vector<int> fds;
  for (const Found &file : SocketFiles(dir)) {
    RemoveIfStale(file);
    if (file.pending || !SocketOwnerAlive(file.name))
      continue; // a door still starting, or one that is gone
    std::string why;
    bool foreign = false;
    const int fd = ConnectToCall(file.path, owner, why, &foreign);
    if (foreign) {
      ignored.push_back(file.path);
      continue;
    }
    // A failed connection also reaches the else branch and stores its -1, so the call is still
    // listed, only without an answer.
    if (fd >= 0 && !SendControl(fd, {"status"})) {
      close(fd);
      fds.push_back(-1);
    } else {
      fds.push_back(fd);
    }
    calls.push_back({file.name, file.path, false, {}});
  }
  GatherStatus(calls, fds);
  for (int fd : fds)
    if (fd >= 0)
      close(fd);
  return calls;
}

} // namespace platform
