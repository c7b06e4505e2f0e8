#include "platform/pty_console.h"

#include "platform/console_session.h"
#include "platform/control_socket.h"
#include "platform/sysop_console.h"
#include "platform/wait.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A size the client sends; anything out of range keeps the pseudo-terminal as it is.
bool ParseSize(const ControlWords &words, size_t at, winsize &size) {
  if (words.size() < at + 2)
    return false;
  const long rows = std::strtol(words[at].c_str(), nullptr, 10);
  const long columns = std::strtol(words[at + 1].c_str(), nullptr, 10);
  if (rows < 1 || rows > 1000 || columns < 1 || columns > 1000)
    return false;
  size = winsize{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  return true;
}

// A fresh pseudo-terminal: the master for the client, the slave for the console.
bool OpenPseudoTerminal(int &master, int &slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0)
    return false;
  const char *name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
  slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) {
    close(master);
    return false;
  }
  return true;
}

class PtyConsole final : public WaitSource, public ConsoleHolder {
public:
  PtyConsole(int connection, int slave, int node)
      : connection_(connection), slave_(slave), node_(node) {}
  ~PtyConsole() override { Close(); }
  PtyConsole(const PtyConsole &) = delete;
  PtyConsole &operator=(const PtyConsole &) = delete;

  bool Gone() const { return connection_ < 0; }
  int Slave() const { return slave_; }
  int WaitFd() const override { return connection_; }
  short WaitEvents() const override { return POLLIN; }
  void OnReadable(short revents) override;

  void TakenOver() override { SendControl(connection_, {"taken"}); }
  void GivenBack() override { SendControl(connection_, {"back"}); }
  void CallEnded() override;
  void GaveUp() override;
  bool RunShellElsewhere() override;

private:
  // One message from the client; false when the connection is over.
  bool Serve(const ControlWords &words);
  void Detach(); // the client is gone: the console goes at once
  void Close();
  int connection_;
  int slave_;
  int node_;
  bool shellDone_ = false;
};

std::vector<std::unique_ptr<PtyConsole>> &Consoles() {
  static std::vector<std::unique_ptr<PtyConsole>> consoles;
  return consoles;
}

// Consoles whose client has gone are freed here, never from inside their own wait callback.
void FreeGoneConsoles() {
  std::erase_if(Consoles(), [](const auto &c) { return c->Gone(); });
}

bool PtyConsole::Serve(const ControlWords &words) {
  winsize size{};
  if (words[0] == "size" && ParseSize(words, 1, size)) {
    ioctl(slave_, TIOCSWINSZ, &size);
    if (ActiveConsoleHolder() == this)
      RefreshSysopConsole();
  } else if (words[0] == "shell-done") {
    shellDone_ = true;
  }
  return true; // anything else is not for this door and is let pass
}

void PtyConsole::OnReadable(short) {
  ControlWords words;
  for (;;) {
    const ControlRead read = ReceiveControl(connection_, words);
    if (read == ControlRead::Nothing)
      return;
    if (read == ControlRead::Closed) {
      Detach();
      return;
    }
    Serve(words);
  }
}

void PtyConsole::Detach() {
  RemoveWaitSource(this);
  ReleaseSysopConsole(this);
  Close();
}

void PtyConsole::Close() {
  RemoveWaitSource(this);
  if (slave_ >= 0)
    close(slave_);
  if (connection_ >= 0)
    close(connection_);
  slave_ = connection_ = -1;
}

// The last picture is already on the pseudo-terminal: it is closed first, so that the client
// reads all of it before it hears that the call has ended.
void PtyConsole::CallEnded() {
  if (slave_ >= 0)
    close(slave_);
  slave_ = -1;
  SendControl(connection_, {"ended", std::to_string(node_)});
  Close();
}

// The client, when it reads again, hears why before it finds the connection closed.
void PtyConsole::GaveUp() {
  SendControl(connection_, {"dropped", std::to_string(ConsoleSession::kDeadAfterSeconds)});
  Close();
}

// The client runs the shell on its own terminal; the door waits for its word, still answering
// anyone who asks (an attach meanwhile is refused) and ending the wait for the BBS's signals.
bool PtyConsole::RunShellElsewhere() {
  if (!SendControl(connection_, {"shell"}))
    return false;
  shellDone_ = false;
  while (!shellDone_ && !Gone() && PendingTerminationSignal() == 0)
    if (const short revents = WaitServingControl(connection_))
      OnReadable(revents);
  return true;
}

} // namespace

void AttachOverConnection(int connectionFd, const ControlWords &request, int node) {
  FreeGoneConsoles();
  winsize size{25, 80, 0, 0};
  ParseSize(request, 2, size);
  const std::string termType = request.size() > 1 ? request[1] : "";
  int master = -1, slave = -1;
  if (!OpenPseudoTerminal(master, slave)) {
    SendControl(connectionFd, {"refused", "the door could not open a pseudo-terminal"});
    close(connectionFd);
    return;
  }
  ioctl(slave, TIOCSWINSZ, &size);
  auto console = std::make_unique<PtyConsole>(connectionFd, slave, node);
  // The master goes to the client before the console draws anything on the slave.
  const bool handed = SendControl(connectionFd, {"attached"}, master);
  close(master);
  if (!handed || !TakeOverSysopConsole(slave, termType, console.get())) {
    SendControl(connectionFd, {"refused", "the console could not be started"});
    return; // the console, its connection and pseudo-terminal, go with it
  }
  AddWaitSource(console.get());
  Consoles().push_back(std::move(console));
}

int AttachedConsoles() {
  return static_cast<int>(
      std::count_if(Consoles().begin(), Consoles().end(), [](const auto &c) { return !c->Gone(); }));
}

} // namespace platform
