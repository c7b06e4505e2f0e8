/*
 * Lists the running calls, or picks one of them by node and process and connects the sysop's
 * terminal to it. Both ways start alike: OpenRunDirectory finds the directory and its owner, and
 * Calls gathers the doors in it. That owner is handed on to the listing and to the connection, so
 * that both are held to the same user. Lists go to standard output, while complaints go to
 * standard error and leave the lists usable in a pipe.
 */
#include "door/console_command.h"

#include "platform/call_directory.h"
#include "platform/console_client.h"
#include "platform/run_directory.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kNothingToAttach = 1;
constexpr int kUsageError = 2;

struct Target {
  int node = 0;
  pid_t pid = 0; // 0: whichever door has the node
};

// Takes digits only, so a sign or a blank is refused. The limit of nine digits keeps the value at
// 999999999 or less, which std::stol and the later casts to int and pid_t can hold; on failure
// value is left alone.
bool ParseNumber(const std::string &text, long &value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stol(text);
  return true;
}

// "3" gives node 3 and any process, "3:1234" gives node 3 and process 1234. "3:" is refused
// because the number is empty, and "3:0" because 0 already means that no process was named.
std::optional<Target> ParseTarget(const std::string &word) {
  const size_t colon = word.find(':');
  long node = 0, pid = 0;
  if (!ParseNumber(word.substr(0, colon), node))
    return std::nullopt;
  if (colon != std::string::npos && (!ParseNumber(word.substr(colon + 1), pid) || pid == 0))
    return std::nullopt;
  return Target{static_cast<int>(node), static_cast<pid_t>(pid)};
}

// Text that is too long is cut, which keeps the columns aligned and also keeps width - text.size()
// from wrapping below zero.
std::string Cell(std::string text, size_t width, bool right = false) {
  if (text.size() > width)
    text.resize(width);
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

void PrintCalls(const std::vector<platform::RunningCall> &calls) {
  std::printf("%s\n", "node  pid      door          caller                  left  in door  idle  "
                      "console");
  for (const platform::RunningCall &call : calls) {
    std::string line = Cell(std::to_string(call.name.node), 4, true) + "  " +
                       Cell(std::to_string(call.name.pid), 7) + "  ";
    // Without an answer only the node and process from the call's name are known, so the status
    // words are not touched.
    if (!call.answered) {
      line += "(not answering)";
    } else {
      // Words 1 to 6 are read without a test of the count: an answered call must carry at least
      // seven words.
      const platform::ControlWords &s = call.status;
      line += Cell(s[1], 12) + "  " + Cell(s[2], 22) + "  " + Cell(s[3], 4, true) + "  " +
              Cell(s[4], 7, true) + "  " + Cell(s[5], 4, true) + "  " +
              (s[6] == "1" ? "attached" : "-");
    }
    std::printf("%s\n", line.c_str());
  }
}

bool OpenRunDirectory(std::string &dir, uid_t &owner) {
  dir = platform::RunDirectoryPath();
  std::string why;
  if (platform::RunDirectoryOwner(dir, owner, why))
    return true;
  std::fprintf(stderr, "--console: no calls (%s)\n", why.c_str());
  return false;
}

std::vector<platform::RunningCall> Calls(const std::string &dir, uid_t owner) {
  std::vector<std::string> ignored;
  std::vector<platform::RunningCall> calls = platform::ListRunningCalls(dir, owner, ignored);
  for (const std::string &path : ignored)
    std::fprintf(stderr, "--console: %s is not a door of the run directory's owner; ignored\n",
                 path.c_str());
  return calls;
}

int ListCalls() {
  std::string dir;
  uid_t owner = 0;
  // Having no run directory counts as having no calls, so listing still succeeds; Attach gives 1
  // for the same case.
  if (!OpenRunDirectory(dir, owner))
    return 0;
  const std::vector<platform::RunningCall> calls = Calls(dir, owner);
  if (calls.empty())
    std::printf("no calls in %s\n", dir.c_str());
  else
    PrintCalls(calls);
  return 0;
}

int Attach(const Target &target) {
  std::string dir;
  uid_t owner = 0;
  if (!OpenRunDirectory(dir, owner))
    return kNothingToAttach;
  std::vector<platform::RunningCall> matching;
  // The temporary list lives until the loop ends, so its entries can be moved out.
  for (platform::RunningCall &call : Calls(dir, owner))
    if (call.name.node == target.node && (target.pid == 0 || call.name.pid == target.pid))
      matching.push_back(std::move(call));
  if (matching.empty()) {
    std::fprintf(stderr, "--console: no call on node %d\n", target.node);
    return kNothingToAttach;
  }
  // A node number alone can fit several doors; none is chosen for the sysop, who gets the process
  // numbers to pick from.
  if (matching.size() > 1) {
    PrintCalls(matching);
    std::fprintf(stderr, "--console: several doors on node %d; pick one with --console %d:PID\n",
                 target.node, target.node);
    return kNothingToAttach;
  }
  std::string why;
  const int fd = platform::ConnectToCall(matching[0].path, owner, why);
  if (fd < 0) {
    std::fprintf(stderr, "--console: node %d: %s\n", target.node, why.c_str());
    return kNothingToAttach;
  }
  // Writes out buffered text before the attached console takes over.
  std::fflush(stdout);
  return platform::RunAttachedConsole(fd, target.node);
}

} // namespace

int RunConsoleCommand(const std::vector<std::string> &args) {
  if (args.empty())
    return ListCalls();
  // More than one word is treated like a word that cannot be parsed: both end in the usage line.
  const std::optional<Target> target = args.size() == 1 ? ParseTarget(args[0]) : std::nullopt;
  if (!target) {
    std::fprintf(stderr, "usage: --console [NODE[:PID]]\n");
    return kUsageError;
  }
  return Attach(*target);
}
