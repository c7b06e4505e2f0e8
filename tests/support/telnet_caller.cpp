#include "support/telnet_caller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Both ends of one TCP connection on the loopback: the caller's and the BBS's.
void Connect(int &caller, int &bbs) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    throw std::runtime_error("no loopback listener");
  caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(caller, reinterpret_cast<sockaddr *>(&address), length) != 0)
    throw std::runtime_error("no loopback connection");
  bbs = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (bbs < 0)
    throw std::runtime_error("no accepted connection");
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartDoor(int bbs, HandOver how, const char *stderrPath, const char *workDir,
                            char **argv, char **envp) {
  const int null = open("/dev/null", O_RDWR);
  const int errors = open(stderrPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (null < 0 || errors < 0 || chdir(workDir) != 0)
    _exit(126);
  const int line = how == HandOver::StandardIo ? bbs : null;
  dup2(line, 0);
  dup2(line, 1);
  dup2(errors, 2);
  // Not close-on-exec: the door inherits it. Where the accepted socket already has that number
  // (the test's own open descriptors decide), dup2 would do nothing and leave the flag on.
  if (how == HandOver::Descriptor && bbs == TelnetCaller::kBbsFd)
    fcntl(bbs, F_SETFD, 0);
  else if (how == HandOver::Descriptor)
    dup2(bbs, TelnetCaller::kBbsFd);
  execve(argv[0], argv, envp);
  _exit(127);
}

} // namespace

TelnetCaller::Started TelnetCaller::Start(const CallerOptions &options, HandOver how,
                                          const std::string &stderrPath) {
  Started started{};
  Connect(started.caller, started.bbs);
  // The door's control socket goes beside the door's files, in the test's own directory.
  const std::string runDir = options.workDir + "/run";
  mkdir(runDir.c_str(), 0700);
  DoorExec exec;
  PrepareDoorExec(options, runDir, exec);
  started.pid = fork();
  if (started.pid < 0)
    throw std::runtime_error("fork failed");
  if (started.pid == 0)
    StartDoor(started.bbs, how, stderrPath.c_str(), options.workDir.c_str(), exec.argv.data(),
              exec.envp.data());
  return started;
}

TelnetCaller::TelnetCaller(const CallerOptions &options, HandOver how,
                           const std::string &stderrPath)
    : TelnetCaller(Start(options, how, stderrPath)) {}

TelnetCaller::TelnetCaller(Started started)
    : PtyCaller(started.caller, started.pid), bbs_(started.bbs),
      flagsFound_(fcntl(started.bbs, F_GETFL)) {}

TelnetCaller::~TelnetCaller() {
  if (bbs_ >= 0)
    close(bbs_);
}

int TelnetCaller::WaitForDoorEnd() {
  const int code = AwaitEnd(Deadline());
  // What the door sent before it ended is all there: take it until a short look finds no more.
  for (size_t before = Output().size();; before = Output().size()) {
    ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    if (Output().size() == before)
      break;
  }
  return code;
}

} // namespace testsupport
