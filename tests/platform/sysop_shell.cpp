// The sysop's shell runs on the console terminal given to it, never on anything else the door
// holds open, with ordinary signal handling.
#include "platform/interactive_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Holds a variable at a value, or unset when value is null, until the scope ends, then puts back
// what was there before. Tests change SHELL through it, so one test's shell cannot leak into the
// next.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer getenv returns may not
    // survive a change to the environment.
    if (const char *old = std::getenv(name))
      old_ = old, hadOld_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (hadOld_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

private:
  std::string name_, old_;
  // Tells a variable that was unset from one that was empty; old_ is empty in both cases.
  bool hadOld_ = false;
};

// A pseudo-terminal standing in for the sysop console.
struct Console {
  int master = -1, slave = -1;
  Console() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Console() {
    close(master);
    close(slave);
  }
  // Bytes written to the master become keyboard input on the slave. They wait in the terminal, so
  // a test can type before the shell has started.
  void Type(const std::string &text) const {
    EXPECT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // What the shell wrote; it has ended, so everything is already buffered.
  std::string Screen() const {
    std::string out;
    // The test itself still holds the slave open, so a read of a drained master would block
    // instead of reporting an end. Non-blocking mode makes that read return -1, which ends the
    // loop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char buf[4096];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0)
      out.append(buf, static_cast<size_t>(n));
    return out;
  }
};

void WriteScript(const std::string &path, const std::string &body) {
  testsupport::WriteFileBytes(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

TEST(SysopShellPath, AbsoluteShellOrTheSystemOne) {
  struct Case {
    const char *shell;
    const char *expected;
  };
  // Only a path that starts with a slash is taken. Unset, empty, "bash" and "./sh" all give
  // /bin/sh.
  const Case cases[] = {
      {nullptr, "/bin/sh"}, {"", "/bin/sh"},     {"/bin/bash", "/bin/bash"},
      {"bash", "/bin/sh"},  {"./sh", "/bin/sh"}, {"/usr/local/bin/fish", "/usr/local/bin/fish"},
  };
  for (const Case &c : cases) {
    ScopedEnv env("SHELL", c.shell);
    EXPECT_EQ(platform::SysopShellPath(), c.expected) << (c.shell ? c.shell : "(unset)");
  }
}

TEST(SysopShell, RunsOnTheConsoleTerminalAlone) {
  testsupport::TempDir dir;
  Console console;
  int callerLine[2];
  ASSERT_EQ(pipe(callerLine), 0); // inheritable, as a line handed over by a BBS is
  const std::string script = dir / "shell";
  // The braces put the 2>/dev/null in place before the inner redirection is tried, so the
  // complaint about a closed descriptor is hidden and only line-closed shows. Status 3 is one the
  // shell would not give by chance.
  WriteScript(script, "tty\n"
                      "echo \"term=$TERM\"\n"
                      "{ echo leaked >&" +
                          std::to_string(callerLine[1]) +
                          "; } 2>/dev/null || echo line-closed\n"
                          "exit 3\n");
  ScopedEnv env("SHELL", script.c_str());

  const int status = platform::RunInteractiveShell(console.slave, "vt100");

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const std::string screen = console.Screen();
  EXPECT_NE(screen.find(ttyname(console.slave)), std::string::npos) << screen;
  EXPECT_NE(screen.find("term=vt100"), std::string::npos) << screen;
  EXPECT_NE(screen.find("line-closed"), std::string::npos) << screen;
  // The test's own write end has to go first, or the read below would wait for ever on an empty
  // pipe. With no writer left it returns 0 if nothing was written, and 1 if "leaked" got through.
  close(callerLine[1]);
  char byte;
  EXPECT_EQ(read(callerLine[0], &byte, 1), 0) << "the shell wrote to the caller's line";
  close(callerLine[0]);
}

TEST(SysopShell, SignalsTheDoorIgnoresAreOrdinaryInTheShell) {
  testsupport::TempDir dir;
  Console console;
  const std::string script = dir / "shell";
  WriteScript(script, "grep SigIgn /proc/$$/status\n");
  ScopedEnv env("SHELL", script.c_str());
  // An ignored signal stays ignored across exec, so the script would inherit this unless the
  // disposition is reset on the way to the shell.
  auto *saved = signal(SIGPIPE, SIG_IGN);

  platform::RunInteractiveShell(console.slave, "");

  signal(SIGPIPE, saved);
  const std::string screen = console.Screen();
  const size_t at = screen.find("SigIgn:");
  ASSERT_NE(at, std::string::npos) << screen;
  // The 7 skips "SigIgn:", and strtoull passes over the blank before the hexadecimal mask. Signal
  // n is bit n-1, so SIGPIPE, 13 on Linux, is bit 12 or 0x1000.
  const unsigned long long ignored = std::strtoull(screen.c_str() + at + 7, nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0U) << screen;
  EXPECT_EQ(ignored & (1ULL << (SIGTTOU - 1)), 0U) << screen;
}

TEST(SysopShell, AShellThatCannotStartFallsBackToAnInteractiveSystemShell) {
  Console console;
  ScopedEnv env("SHELL", "/nonexistent/shell");
  // The terminal may echo the typed line, but that holds the unsolved sum; answer-42 appears only
  // if a shell ran it. Without the exit the interactive shell would wait for more input and the
  // test would hang.
  console.Type("echo answer-$((6*7)); exit 0\n");

  const int status = platform::RunInteractiveShell(console.slave, "");

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(console.Screen().find("answer-42"), std::string::npos);
}

// A LOCAL run: the console is the door's own controlling terminal. The shell gets the foreground
// (so that Ctrl-C and Ctrl-Z reach its jobs, not the door) and the door has it back afterwards.
TEST(SysopShell, OnTheDoorsOwnTerminalTheShellHasTheForegroundAndGivesItBack) {
  testsupport::TempDir dir;
  Console console;
  const std::string script = dir / "shell";
  // set -- splits the stat line into fields: 1 is the process id, 5 its process group and 8 the
  // terminal's foreground group. The script's name has no blank, which would shift the later
  // fields.
  WriteScript(script, "set -- $(cat /proc/$$/stat)\n"
                      "echo \"pid=$1 group=$5 foreground=$8.\"\n");
  ScopedEnv env("SHELL", script.c_str());
  // A child plays the door, since setsid fails in a process group leader and would otherwise move
  // the test program itself to a new session.
  const pid_t door = fork();
  ASSERT_NE(door, -1);
  if (door == 0) {
    // The door's session, with the console as its controlling terminal.
    signal(SIGTTOU, SIG_IGN);
    // The order matters: only a session leader without a controlling terminal can take one with
    // TIOCSCTTY.
    if (setsid() == -1 || ioctl(console.slave, TIOCSCTTY, 0) == -1)
      _exit(10);
    const int status = platform::RunInteractiveShell(console.slave, "");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      _exit(11);
    // _exit leaves at once, so the child never goes on to run the remaining tests. The codes tell
    // the parent which step failed.
    _exit(tcgetpgrp(console.slave) == getpgrp() ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no terminal, 11: shell failed, 12: foreground kept";
  const std::string screen = console.Screen();
  const size_t at = screen.find("pid=");
  ASSERT_NE(at, std::string::npos) << screen;
  const std::string pid = screen.substr(at + 4, screen.find(' ', at) - at - 4);
  // The closing full stop keeps process id 12 from matching a foreground group of 123.
  EXPECT_NE(screen.find("group=" + pid + " foreground=" + pid + "."), std::string::npos) << screen;
}

TEST(SysopShell, NoTerminalNoShell) { EXPECT_EQ(platform::RunInteractiveShell(-1, ""), -1); }

} // namespace
