// Figures of keys typed at a waiting prompt: keystroke to echo, CPU and system calls per key.
// A percentile of a few hundred keys moves by more than the goals allow from one run to the
// next, so the figures come from several rounds, each with a fresh door and floor taking turns
// key by key; each figure is the median of the rounds' figures, and the spread is across rounds.
#include "figures.h"
#include "stats.h"
#include "table.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

// Both sides wait for a key: the door at its first question, the floor after its prompt.
struct KeyPair {
  NodeDir dir{3};
  std::unique_ptr<PtySession> door = StartCall(dir);
  std::unique_ptr<PtySession> floor = StartFloor(dir, {});
  bool ready = door->WaitFor(NodeDir::Question(1), 5000) && floor->WaitFor("Press", 5000);
  KeyPair() {
    door->DrainUntilQuiet(100);
    floor->DrainUntilQuiet(100);
  }
};

// One key and the time to the first byte of its echo, in us, after everything before it has
// arrived; then a Backspace takes it back (not measured), so the answer never fills.
double EchoOnce(PtySession &s) {
  s.DrainUntilQuiet(1);
  const auto sent = Clock::now();
  s.Send("a");
  const auto got = s.WaitForByte(2000);
  s.DrainUntilQuiet(1);
  s.Send("\b");
  s.WaitForByte(2000);
  return got == Clock::time_point::max() ? -1 : Micros(got - sent);
}

// System calls of `keys` keys, counted by strace attached to the running process.
double SyscallsPerKey(PtySession &s, int keys) {
  char out[] = "/tmp/askwell-bench-strace-XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0)
    return -1;
  close(fd);
  const pid_t tracer = fork();
  if (tracer == 0) {
    const std::string pid = std::to_string(s.Pid());
    execlp("strace", "strace", "-c", "-f", "-qq", "-o", out, "-p", pid.c_str(),
           static_cast<char *>(nullptr));
    _exit(127);
  }
  // strace has no signal of its own for "attached"; it attaches within a few milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int i = 0; i < keys / 2; ++i) {
    s.Send("a");
    s.WaitForByte(2000);
    s.DrainUntilQuiet(1);
    s.Send("\b");
    s.WaitForByte(2000);
    s.DrainUntilQuiet(1);
  }
  kill(tracer, SIGINT);
  int status = 0;
  waitpid(tracer, &status, 0);
  // The summary's last line: "100.00 seconds usecs/call calls [errors] total".
  std::ifstream summary(out);
  std::string line, total;
  while (std::getline(summary, line))
    if (line.find(" total") != std::string::npos)
      total = line;
  unlink(out);
  std::istringstream in(total);
  std::string percent, seconds, usecs;
  double calls = -1;
  if (!(in >> percent >> seconds >> usecs >> calls))
    return -1;
  return calls / keys;
}

// One side's figures of a round.
struct EchoFigures {
  std::vector<double> p50, p99, cpuPerKey;
  void Add(std::vector<double> &micros, const ProcSample &before, const ProcSample &after,
           int keys) {
    std::erase(micros, -1.0);
    if (micros.empty())
      return;
    p50.push_back(Percentile(micros, 50));
    p99.push_back(Percentile(micros, 99));
    // Each measured key is two keys to the program: the key and the Backspace after it.
    cpuPerKey.push_back((after.cpuSeconds - before.cpuSeconds) * 1e6 / (2.0 * keys));
  }
};

// A fresh pair's first keys fault in the code of the echo path; the figures are of a caller
// typing along, after them.
constexpr int kWarmUpKeys = 20;

// Door and floor take turns, and which of them goes first alternates, so that neither always
// follows the other's echo.
bool EchoRound(int keys, EchoFigures &door, EchoFigures &floor) {
  KeyPair pair;
  if (!pair.ready)
    return false;
  for (int i = 0; i < kWarmUpKeys; ++i) {
    EchoOnce(*pair.door);
    EchoOnce(*pair.floor);
  }
  std::vector<double> doorUs, floorUs;
  const ProcSample door0 = SampleProcess(pair.door->Pid());
  const ProcSample floor0 = SampleProcess(pair.floor->Pid());
  for (int i = 0; i < keys; ++i) {
    if (i % 2 == 0) {
      doorUs.push_back(EchoOnce(*pair.door));
      floorUs.push_back(EchoOnce(*pair.floor));
    } else {
      floorUs.push_back(EchoOnce(*pair.floor));
      doorUs.push_back(EchoOnce(*pair.door));
    }
  }
  const ProcSample door1 = SampleProcess(pair.door->Pid());
  const ProcSample floor1 = SampleProcess(pair.floor->Pid());
  door.Add(doorUs, door0, door1, keys);
  floor.Add(floorUs, floor0, floor1, keys);
  return true;
}

void SyscallRow() {
  KeyPair pair;
  const int counted = programs.quick ? 100 : 400;
  const double doorCalls = pair.ready ? SyscallsPerKey(*pair.door, counted) : -1;
  const double floorCalls = pair.ready ? SyscallsPerKey(*pair.floor, counted) : -1;
  if (doorCalls < 0 || floorCalls < 0)
    DoorRow("system calls per key (strace -c)", {}, 2, "strace not available");
  else
    CompareRow("system calls per key (strace -c)", {floorCalls}, {doorCalls}, 2, "door <= 3");
}

} // namespace

void KeyFigures() {
  const int rounds = programs.quick ? 2 : 5, keys = programs.quick ? 200 : 1000;
  EchoFigures door, floor;
  for (int r = 0; r < rounds; ++r)
    if (!EchoRound(keys, door, floor)) {
      DoorRow("keystroke to echo", {}, 0, "the door did not reach its first question");
      return;
    }
  const std::string of = " (" + std::to_string(rounds) + " x " + std::to_string(keys) + " keys)";
  CompareRow("keystroke to echo p50, us" + of, floor.p50, door.p50, 0, "ratio <= 1.05");
  CompareRow("keystroke to echo p99, us" + of, floor.p99, door.p99, 0, "ratio <= 1.10");
  CompareRow("CPU per key, us", floor.cpuPerKey, door.cpuPerKey, 1, "");
  SyscallRow();
}

} // namespace bench
