/*
 * Holds the process-wide exit code, end hooks, notes and command tail, and ends the program by
 * throwing instead of calling exit. EndProcess runs the hooks, writes the notes and then throws,
 * so the stack unwinds to whoever catches ProcessEnd. The lists are built at first use, so
 * registering does not depend on the order of static initialisation.
 */
#include "platform/process.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {
int storedCode = 0;
bool storedSet = false;
std::vector<EndHook> &Hooks() {
  static std::vector<EndHook> hooks;
  return hooks;
}
std::vector<std::string> &EndNotes() {
  static std::vector<std::string> notes;
  return notes;
}
std::string &Tail() {
  static std::string tail;
  return tail;
}

void WriteEndNotes() {
  std::vector<std::string> notes;
  // Taken out before writing, so a second end does not repeat them.
  notes.swap(EndNotes());
  for (const std::string &note : notes) {
    std::string out = note + "\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, out.data(), out.size());
  }
}
} // namespace

void AddEndHook(EndHook hook) {
  auto &h = Hooks();
  // A hook added twice keeps its first place in the order.
  if (std::find(h.begin(), h.end(), hook) == h.end())
    h.push_back(hook);
}

void SayOnStderrAtEnd(std::string text) { EndNotes().push_back(std::move(text)); }

[[noreturn]] void EndProcess(int code) {
  // A copy, so a hook may add or clear hooks without upsetting the loop; one added now does not
  // run in this end.
  auto hooks = Hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    (*it)();
  WriteEndNotes();
  throw ProcessEnd{storedSet ? storedCode : code};
}

void SetStoredExitCode(int code) {
  // 256 is stored as 0, and -1 as 255.
  storedCode = code & 0xFF;
  storedSet = true;
}
bool HasStoredExitCode() { return storedSet; }
int StoredExitCode() { return storedCode; }

void SetCommandLine(int argc, char **argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      tail += ' ';
    tail += argv[i];
  }
  Tail() = tail;
}

void SetCommandTail(std::string tail) { Tail() = std::move(tail); }
const std::string &CommandTail() { return Tail(); }

std::string GetEnv(const std::string &name) {
  const char *v = std::getenv(name.c_str());
  return v ? v : "";
}
bool HasEnv(const std::string &name) { return std::getenv(name.c_str()) != nullptr; }

void ResetProcessState() {
  storedCode = 0;
  storedSet = false;
  Hooks().clear();
  EndNotes().clear();
}

} // namespace platform

[[noreturn]] void ThrowDoorError(int16_t number, int16_t location, std::string cause,
                                 std::string file) {
  throw DoorError{number, location, std::move(cause), std::move(file)};
}
