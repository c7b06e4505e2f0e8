/*
 * Runs a program on a pseudo-terminal and plays the caller at the other end. The constructor forks
 * the program and keeps the master side; Send writes to it, and the waiting methods read through
 * ReadSome, which appends to output_ and advances bytesRead_. ReadChunk bypasses output_. WaitExit
 * reaps the child, and the destructor kills one not yet reaped. SampleProcess stands apart: it
 * reads /proc, so it needs a process that is still running.
 */
#include "pty_session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace bench {

namespace {

// The figures are of the door as a BBS starts it: no setting of the framework's own.
void ClearFrameworkEnvironment() {
  // Names are collected first because unsetenv alters the array being walked. This runs in the
  // child, so the benchmark's own environment stays as it was.
  std::vector<std::string> names;
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "HATCHWAY_", 9) == 0)
      names.emplace_back(*e, std::strcspn(*e, "="));
  for (const std::string &name : names)
    unsetenv(name.c_str());
}

} // namespace

PtySession::PtySession(const std::string &program, const std::vector<std::string> &args,
                       const std::string &workDir) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  termios raw{};
  // Raw mode turns off the terminal's own echo, so a byte that comes back was written by the
  // program; the echo timings depend on this.
  cfmakeraw(&raw);
  cfsetspeed(&raw, B38400);
  // Taken before the fork, so start-up times include fork and exec.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, &raw, &ws);
  if (pid_ < 0)
    throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (chdir(workDir.c_str()) != 0)
      _exit(126);
    ClearFrameworkEnvironment();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const auto &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // A failed exec does not reach the constructor's caller; it shows as exit status 127 in
    // WaitExit. _exit keeps the child from flushing stdio buffers copied from the parent.
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (master_ >= 0)
    close(master_);
  // After reaping, the pid may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void PtySession::Send(const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      if (errno == EAGAIN) {
        ReadSome(1);
        continue;
      }
      return;
    }
    done += static_cast<size_t>(n);
  }
}

bool PtySession::ReadSome(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0)
    return false;
  char buf[65536];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0)
    return false;
  output_.append(buf, static_cast<size_t>(n));
  // A running total that trimming and Consume() leave alone, so WaitForByte can compare it where
  // output_.size() might shrink.
  bytesRead_ += static_cast<uint64_t>(n);
  // Keep memory bounded in long runs; searches look only at recent output.
  if (output_.size() > (1u << 20))
    output_.erase(0, output_.size() - (1u << 16));
  return true;
}

bool PtySession::ReadChunk(int timeoutMs, std::string &chunk) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0)
    return false;
  // Sized as the read buffer, then cut to what arrived; the contents mean something only when the
  // result is true.
  chunk.resize(65536);
  ssize_t n = read(master_, chunk.data(), chunk.size());
  if (n <= 0)
    return false;
  chunk.resize(static_cast<size_t>(n));
  bytesRead_ += static_cast<uint64_t>(n);
  return true;
}

void PtySession::DrainUntilQuiet(int quietMs, int maxMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  while (ReadSome(quietMs) && Clock::now() < deadline) {
  }
}

// Searches before reading, so text already received matches at once, and a needle split across two
// reads is still found. A match is not consumed: call Consume() before waiting for the same text
// again.
bool PtySession::WaitFor(const std::string &needle, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (output_.find(needle) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Whole milliseconds: 0.7 ms left counts as 0 and ends the wait. A negative value must not
    // reach poll, which would wait forever.
    if (left.count() <= 0)
      return false;
    ReadSome(static_cast<int>(left.count()));
  }
  return true;
}

Clock::time_point PtySession::WaitForByte(int timeoutMs) {
  // Bytes already in output_ do not count, but bytes still unread in the pty do, so EchoOnce
  // drains before it sends the key.
  uint64_t before = bytesRead_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (bytesRead_ == before) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return Clock::time_point::max();
    ReadSome(static_cast<int>(left.count()));
  }
  return Clock::now();
}

void PtySession::Drain(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return;
    ReadSome(static_cast<int>(left.count()));
  }
}

// Reads between checks, since a program blocked on a full terminal could never exit. Returns the
// exit code, 128 plus the signal (SIGKILL, 9, gives 137), or -1 after killing at the timeout.
int PtySession::WaitExit(rusage *usage, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    pid_t r = wait4(pid_, &status, WNOHANG, usage);
    if (r == pid_) {
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, usage);
      reaped_ = true;
      return -1;
    }
    if (master_ >= 0)
      ReadSome(5);
    else
      usleep(5000);
  }
}

int PtySession::HangUpAndWait(rusage *usage, int timeoutMs) {
  close(master_);
  // Keeps the destructor from closing a descriptor number that may since have been reused.
  master_ = -1;
  return WaitExit(usage, timeoutMs);
}

ProcSample SampleProcess(pid_t pid) {
  ProcSample s;
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  uint64_t ns = 0;
  if (sched >> ns)
    s.cpuSeconds = static_cast<double>(ns) / 1e9;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The match is anchored at the line start, and both counts are summed: 40 voluntary and 2
    // nonvoluntary give 42.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      s.contextSwitches += std::strtoull(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
    if (line.rfind("VmHWM:", 0) == 0)
      s.peakResidentKb = std::strtoull(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
  }
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  while (std::getline(io, line))
    if (line.rfind("syscw:", 0) == 0)
      s.writeCalls = std::strtoull(line.substr(6).c_str(), nullptr, 10);
  return s;
}

} // namespace bench
