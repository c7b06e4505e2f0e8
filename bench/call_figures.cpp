// Figures of a call: start-up, keys, memory, many nodes, a pause, idle. Door and floor run
// alternately, so that what the machine does meanwhile falls on both.
#include "figures.h"
#include "stats.h"
#include "table.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

Programs programs;

double Micros(Clock::duration d) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
         1000.0;
}

std::unique_ptr<PtySession> StartCall(const NodeDir &dir, const std::string &cfg) {
  return std::make_unique<PtySession>(programs.door, std::vector<std::string>{cfg, "/FD"},
                                      dir.Path());
}

std::unique_ptr<PtySession> StartFloor(const NodeDir &dir, const std::vector<std::string> &args) {
  return std::make_unique<PtySession>(programs.floor, args, dir.Path());
}

std::vector<std::vector<double>> RunAndRead(const std::string &command) {
  std::vector<std::vector<double>> rows;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return rows;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::vector<double> row;
    for (double v; in >> v;)
      row.push_back(v);
    if (!row.empty())
      rows.push_back(row);
  }
  pclose(pipe);
  return rows;
}

// Exec to the first byte on the line: from the spawn to the first byte readable on the master.
void StartupFigures() {
  const int runs = programs.quick ? 5 : 20;
  NodeDir dir(3);
  std::vector<double> doorMs, floorMs;
  auto once = [&](bool door, std::vector<double> &into) {
    auto s = door ? StartCall(dir) : StartFloor(dir, {});
    auto first = s->WaitForByte(5000);
    if (first != Clock::time_point::max())
      into.push_back(Micros(first - s->Started()) / 1000.0);
  };
  for (int i = 0; i < runs; ++i) {
    once(true, doorMs);
    once(false, floorMs);
  }
  CompareRow("exec to first byte, ms (median of " + std::to_string(runs) + ")", floorMs, doorMs,
             3, "ratio <= 1.3");
}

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

} // namespace

void KeyFigures() {
  const int keys = programs.quick ? 100 : 500;
  KeyPair pair;
  if (!pair.ready) {
    DoorRow("keystroke to echo", {}, 0, "the door did not reach its first question");
    return;
  }
  std::vector<double> doorUs, floorUs;
  const ProcSample door0 = SampleProcess(pair.door->Pid());
  const ProcSample floor0 = SampleProcess(pair.floor->Pid());
  for (int i = 0; i < keys; ++i) {
    doorUs.push_back(EchoOnce(*pair.door));
    floorUs.push_back(EchoOnce(*pair.floor));
  }
  const ProcSample door1 = SampleProcess(pair.door->Pid());
  const ProcSample floor1 = SampleProcess(pair.floor->Pid());
  std::erase(doorUs, -1.0);
  std::erase(floorUs, -1.0);
  auto p = [](const std::vector<double> &v, double at) {
    return v.empty() ? std::vector<double>{} : std::vector<double>{Percentile(v, at)};
  };
  CompareRow("keystroke to echo p50, us", p(floorUs, 50), p(doorUs, 50), 0, "ratio <= 1.05");
  CompareRow("keystroke to echo p99, us", p(floorUs, 99), p(doorUs, 99), 0, "ratio <= 1.10");
  // Each measured key is two keys to the program: the key and the Backspace after it.
  const auto cpuPerKey = [keys](const ProcSample &a, const ProcSample &b) {
    return std::vector<double>{(b.cpuSeconds - a.cpuSeconds) * 1e6 / (2.0 * keys)};
  };
  CompareRow("CPU per key, us", cpuPerKey(floor0, floor1), cpuPerKey(door0, door1), 1, "");
  const int counted = programs.quick ? 100 : 400;
  const double doorCalls = SyscallsPerKey(*pair.door, counted);
  const double floorCalls = SyscallsPerKey(*pair.floor, counted);
  if (doorCalls < 0 || floorCalls < 0)
    DoorRow("system calls per key (strace -c)", {}, 2, "strace not available");
  else
    CompareRow("system calls per key (strace -c)", {floorCalls}, {doorCalls}, 2, "door <= 3");
}

// Answers every question of a call as fast as the line allows; returns the longest time from an
// Enter to the next question (the answer-file locks are taken inside it), in ms.
double AnswerAll(PtySession &s, int questions) {
  double longest = 0;
  if (!s.WaitFor(NodeDir::Question(1), 10000))
    return -1;
  for (int q = 1; q <= questions; ++q) {
    s.Consume();
    s.Send("answer " + std::to_string(q) + "\r");
    auto sent = Clock::now();
    if (q < questions && !s.WaitFor(NodeDir::Question(q + 1), 20000))
      return -1;
    longest = std::max(longest, Micros(Clock::now() - sent) / 1000.0);
  }
  return longest;
}

// Peak resident memory of a whole call (3 questions and a closing screen), read from the door's
// own accounting at the closing screen's prompt, the last wait of the call. The exit status's
// ru_maxrss is no use here: Linux carries the high-water mark of the forked copy of this program
// across the exec into it.
void MemoryFigures() {
  std::vector<double> mb;
  for (int i = 0; i < (programs.quick ? 2 : 5); ++i) {
    NodeDir dir(3);
    dir.WriteFile("exit.ans", "That was all.\r\n");
    auto call = StartCall(dir);
    AnswerAll(*call, 3);
    if (!call->WaitFor("to Continue", 10000))
      continue;
    mb.push_back(static_cast<double>(SampleProcess(call->Pid()).peakResidentKb) / 1024.0);
    call->Send("\r");
    rusage ru{};
    call->WaitExit(&ru, 15000);
  }
  DoorRow("peak resident memory of a call, MB", mb, 2, "<= 4");
}

// 16 nodes at once in one door directory, 100 questions each.
void NodeFigures() {
  const int nodes = 16, questions = programs.quick ? 20 : 100;
  std::vector<double> rates, waits;
  for (int run = 0; run < (programs.quick ? 1 : 3); ++run) {
    NodeDir dir(questions);
    std::vector<std::unique_ptr<PtySession>> calls;
    for (int n = 1; n <= nodes; ++n)
      calls.push_back(StartCall(dir, dir.AddNode(n)));
    std::vector<double> longest(nodes, 0);
    auto start = Clock::now();
    std::vector<std::thread> callers;
    for (int n = 0; n < nodes; ++n)
      callers.emplace_back([&, n] { longest[n] = AnswerAll(*calls[n], questions); });
    for (auto &t : callers)
      t.join();
    double secs = Micros(Clock::now() - start) / 1e6;
    rates.push_back(nodes * questions / secs);
    waits.push_back(*std::max_element(longest.begin(), longest.end()));
    for (auto &c : calls) {
      rusage ru{};
      c->WaitExit(&ru, 15000);
    }
  }
  DoorRow(std::to_string(nodes) + " nodes x " + std::to_string(questions) +
              " answers: answers stored/s",
          rates, 0, "");
  DoorRow("  longest Enter-to-next-question, ms", waits, 2, "lock wait <= 100");
}

// A pause sleeps: the CPU of DelaySeconds(2) on the real clock, and how long it lasts (36 ticks
// of the PC timer, 1.98 s less a partial first tick).
void DelayFigures() {
  std::vector<double> cpu, wall;
  for (const auto &row : RunAndRead(programs.delayCpu + (programs.quick ? " 1" : " 3")))
    if (row.size() == 2) {
      cpu.push_back(row[0]);
      wall.push_back(row[1]);
    }
  DoorRow("DelaySeconds(2), CPU ms", cpu, 3, "< 5");
  DoorRow("DelaySeconds(2), wall ms", wall, 1, "1923..1978");
}

// A caller sitting at the first question and the floor waiting for its key, side by side; CPU
// and context switches over 45 and 60 idle seconds (the port resets fall at 50 to 55 s).
void IdleFigures() {
  const int calls = 3;
  std::vector<std::unique_ptr<NodeDir>> dirs;
  std::vector<std::unique_ptr<PtySession>> sessions; // the doors, then the floor
  for (int i = 0; i < calls; ++i) {
    dirs.push_back(std::make_unique<NodeDir>(3));
    sessions.push_back(StartCall(*dirs.back()));
  }
  sessions.push_back(StartFloor(*dirs.front(), {}));
  for (int i = 0; i < calls; ++i)
    sessions[i]->WaitFor(NodeDir::Question(1), 5000);
  sessions.back()->WaitFor("Press", 5000);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int first = programs.quick ? 10 : 45, rest = programs.quick ? 5 : 15;
  std::vector<ProcSample> start, at45, at60;
  for (auto &s : sessions)
    start.push_back(SampleProcess(s->Pid()));
  auto drainAll = [&](int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end)
      for (auto &s : sessions)
        s->Drain(20);
  };
  drainAll(first);
  for (auto &s : sessions)
    at45.push_back(SampleProcess(s->Pid()));
  drainAll(rest);
  for (auto &s : sessions)
    at60.push_back(SampleProcess(s->Pid()));
  auto figures = [&](const std::vector<ProcSample> &at, int seconds, size_t from, size_t to,
                     std::vector<double> &cpu, std::vector<double> &wakeups) {
    for (size_t i = from; i < to; ++i) {
      cpu.push_back(100.0 * (at[i].cpuSeconds - start[i].cpuSeconds) / seconds);
      wakeups.push_back(double(at[i].contextSwitches - start[i].contextSwitches) / seconds);
    }
  };
  std::vector<double> doorCpu45, doorWake45, floorCpu45, floorWake45;
  std::vector<double> doorCpu60, doorWake60, floorCpu60, floorWake60;
  figures(at45, first, 0, calls, doorCpu45, doorWake45);
  figures(at45, first, calls, calls + 1, floorCpu45, floorWake45);
  figures(at60, first + rest, 0, calls, doorCpu60, doorWake60);
  figures(at60, first + rest, calls, calls + 1, floorCpu60, floorWake60);
  const std::string f = std::to_string(first) + " s", all = std::to_string(first + rest) + " s";
  CompareRow("idle CPU, % of one core, first " + f, floorCpu45, doorCpu45, 4, "<= 0.02");
  CompareRow("idle wake-ups/s, first " + f, floorWake45, doorWake45, 3, "<= 0.1");
  CompareRow("idle CPU, % of one core, " + all, floorCpu60, doorCpu60, 4, "");
  CompareRow("idle wake-ups/s, " + all + " (port resets)", floorWake60, doorWake60, 3, "");
}

} // namespace bench
