#include "platform/control_socket.h"

#include "platform/clock.h"
#include "platform/control_message.h"
#include "platform/process.h"
#include "platform/pty_console.h"
#include "platform/run_directory.h"
#include "platform/sysop_console.h"
#include "platform/wait.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A connection that has not yet said what it wants gets this long, then it is closed.
constexpr int64_t kFirstMessageMicros = 2'000'000;

std::function<CallStatus()> &StatusSource() {
  static std::function<CallStatus()> source;
  return source;
}

bool FitsSocketPath(const std::string &path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un AddressOf(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Only this user, and root, may ask anything of the door.
bool PeerAllowed(int fd) {
  unsigned uid = 0;
  return PeerUid(fd, uid) && (uid == 0 || uid == geteuid());
}

std::string StatusWord(int value) { return std::to_string(value); }

// An accepted connection waiting for its first message.
class PendingConnection final : public WaitSource {
public:
  PendingConnection(int fd, int node, int64_t deadline) : fd_(fd), node_(node), deadline_(deadline) {}
  ~PendingConnection() override {
    RemoveWaitSource(this);
    if (fd_ >= 0)
      close(fd_);
  }
  PendingConnection(const PendingConnection &) = delete;
  PendingConnection &operator=(const PendingConnection &) = delete;
  int WaitFd() const override { return fd_; }
  int64_t NextDeadline() override { return Done() ? kNoDeadline : deadline_; }
  bool InputReady() override;
  void OnReadable(short revents) override;
  bool Done() const { return fd_ < 0; }

private:
  void Answer(const ControlWords &words);
  // Closed now; the object goes with the next connection or the socket (a wait may be walking
  // its sources at this moment).
  void Drop() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }
  int fd_;
  int node_;
  int64_t deadline_;
};

class Listener final : public WaitSource {
public:
  int fd = -1;
  int node = 0;
  std::string path;
  std::string preparedDir; // the run directory checked for the next open
  std::vector<std::unique_ptr<PendingConnection>> pending;
  int WaitFd() const override { return fd; }
  // Closed only by CloseControlSocket, which takes it out of the wait first.
  bool KeepsItsDescriptor() const override { return true; }
  void OnReadable(short revents) override;
  void Serve();
};

Listener &TheListener() {
  static Listener listener;
  return listener;
}

// Only a wait's deadline passes here: the time given to say something is up.
bool PendingConnection::InputReady() {
  if (fd_ >= 0 && CurrentClock().MonotonicMicros() >= deadline_)
    Drop();
  return false;
}

void PendingConnection::OnReadable(short) {
  ControlWords words;
  const ControlRead read = ReceiveControl(fd_, words);
  if (read == ControlRead::Nothing)
    return;
  if (read == ControlRead::Closed) {
    Drop();
    return;
  }
  Answer(words);
}

void PendingConnection::Answer(const ControlWords &words) {
  if (words[0] == "status") {
    const CallStatus status = StatusSource() ? StatusSource()() : CallStatus{};
    SendControl(fd_, {"status", StatusWord(node_), status.door, status.caller,
                      StatusWord(status.minutesLeft), StatusWord(status.minutesInDoor),
                      StatusWord(status.idleSeconds), StatusWord(AttachedConsoles() > 0 ? 1 : 0)});
    Drop();
  } else if (words[0] == "attach") {
    if (SysopShellRunning()) {
      SendControl(fd_, {"refused", "the sysop's shell is running on node " + StatusWord(node_) +
                                       "; attach again when it has ended"});
      Drop();
      return;
    }
    const int fd = fd_;
    fd_ = -1;
    AttachOverConnection(fd, words, node_);
  } else {
    Drop(); // not a word of this protocol
  }
}

void Listener::OnReadable(short) { Serve(); }

void CloseAtEnd() { CloseControlSocket(); }

} // namespace

void SetCallStatusSource(std::function<CallStatus()> source) { StatusSource() = std::move(source); }

bool PrepareControlSocket(std::string &why) {
  Listener &listener = TheListener();
  listener.preparedDir.clear();
  std::string dir = RunDirectoryPath();
  if (!PrepareRunDirectory(dir, why))
    return false;
  listener.preparedDir = std::move(dir);
  return true;
}

bool OpenControlSocket(int node, std::string &why) {
  Listener &listener = TheListener();
  if (listener.fd >= 0)
    return true;
  if (listener.preparedDir.empty() && !PrepareControlSocket(why))
    return false;
  const std::string dir = std::exchange(listener.preparedDir, {});
  const CallSocketName name{node, getpid(), ProcessStartTime(getpid()).value_or(0)};
  const std::string path = dir + "/" + SocketFileName(name);
  const std::string pendingPath = dir + "/" + PendingSocketFileName(name);
  if (!FitsSocketPath(path) || !FitsSocketPath(pendingPath)) {
    why = "the path " + path + " is too long for a socket";
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    why = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  unlink(pendingPath.c_str());
  const sockaddr_un address = AddressOf(pendingPath);
  // Made 0600 from the start: no moment in which another user could connect.
  const mode_t mask = umask(0177);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  umask(mask);
  // Renamed into place only once it listens, so that a starting door is never taken for a dead one.
  if (!bound || listen(fd, 8) != 0 || rename(pendingPath.c_str(), path.c_str()) != 0) {
    why = "cannot set up " + path + ": " + std::strerror(errno);
    if (bound)
      unlink(pendingPath.c_str());
    close(fd);
    return false;
  }
  listener.fd = fd;
  listener.node = node;
  listener.path = path;
  AddWaitSource(&listener);
  AddEndHook(&CloseAtEnd);
  return true;
}

void CloseControlSocket() {
  Listener &listener = TheListener();
  listener.preparedDir.clear();
  if (listener.fd < 0)
    return;
  RemoveWaitSource(&listener);
  listener.pending.clear();
  unlink(listener.path.c_str());
  close(listener.fd);
  listener.fd = -1;
  listener.path.clear();
}

std::string ControlSocketPath() { return TheListener().path; }

void Listener::Serve() {
  std::erase_if(pending, [](const auto &p) { return p->Done(); });
  for (;;) {
    const int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0)
      return;
    if (!PeerAllowed(accepted)) {
      close(accepted);
      continue;
    }
    auto connection = std::make_unique<PendingConnection>(
        accepted, node, CurrentClock().MonotonicMicros() + kFirstMessageMicros);
    // Whatever has already arrived is answered now; otherwise the wait watches for it.
    connection->OnReadable(POLLIN);
    if (!connection->Done()) {
      AddWaitSource(connection.get());
      pending.push_back(std::move(connection));
    }
  }
}

short WaitServingControl(int fd) {
  Listener &listener = TheListener();
  std::vector<pollfd> fds = {{fd, POLLIN, 0}};
  std::vector<PendingConnection *> owners = {nullptr};
  int64_t deadline = kNoDeadline;
  for (const auto &connection : listener.pending) {
    if (connection->Done())
      continue;
    fds.push_back({connection->WaitFd(), POLLIN, 0});
    owners.push_back(connection.get());
    deadline = std::min(deadline, connection->NextDeadline());
  }
  if (listener.fd >= 0)
    fds.push_back({listener.fd, POLLIN, 0});
  WaitForDescriptors(fds.data(), fds.size(), deadline);
  for (size_t i = 1; i < owners.size(); ++i) {
    if (fds[i].revents != 0)
      owners[i]->OnReadable(fds[i].revents);
    owners[i]->InputReady(); // one whose time is up goes
  }
  if (listener.fd >= 0 && fds.back().revents != 0)
    listener.Serve();
  return fds[0].revents;
}

} // namespace platform
