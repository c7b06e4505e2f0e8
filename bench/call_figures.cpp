// Figures of a call: start-up, keys, memory, many nodes, a pause, idle. Door and floor run
// alternately, so that what the machine does meanwhile falls on both.
#include "figures.h"
#include "stats.h"
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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
