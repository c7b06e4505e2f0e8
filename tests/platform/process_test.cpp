// The process: the command tail as DOS handed it over, the environment, and how the program ends
// (the end hooks, the lines for the sysop after them, the stored exit code).
#include "platform/process.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string order;
void FirstHook() { order += "first "; }
void SecondHook() { order += "second "; }

int EndCode(int code) {
  try {
    platform::EndProcess(code);
  } catch (const platform::ProcessEnd &end) {
    return end.code;
  }
}

TEST(Process, CommandTailIsTheArgumentsJoinedByBlanks) {
  struct Case {
    std::vector<std::string> argv;
    const char *tail;
  };
  const Case cases[] = {
      {{"askwell"}, ""},
      {{"askwell", "LOCAL"}, "LOCAL"},
      {{"askwell", "/bbs/node1/ASK.CFG", "/FD"}, "/bbs/node1/ASK.CFG /FD"},
      {{"askwell", "two words", "x"}, "two words x"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.argv;
    std::vector<char *> argv;
    for (std::string &a : args)
      argv.push_back(a.data());
    platform::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(platform::CommandTail(), c.tail);
  }
  platform::SetCommandTail("");
}

TEST(Process, UnsetVariablesReadAsEmpty) {
  setenv("HATCHWAY_TEST_SET", "C:\\PCB", 1);
  unsetenv("HATCHWAY_TEST_UNSET");
  EXPECT_EQ(platform::GetEnv("HATCHWAY_TEST_SET"), "C:\\PCB");
  EXPECT_TRUE(platform::HasEnv("HATCHWAY_TEST_SET"));
  EXPECT_EQ(platform::GetEnv("HATCHWAY_TEST_UNSET"), "");
  EXPECT_FALSE(platform::HasEnv("HATCHWAY_TEST_UNSET"));
  unsetenv("HATCHWAY_TEST_SET");
}

// The hooks run last-registered first, once each however often they were added; the lines for
// the sysop come after them, once; the stored code wins over the end's own.
TEST(Process, EndRunsTheHooksThenTellsTheSysop) {
  platform::ResetProcessState();
  order.clear();
  platform::AddEndHook(FirstHook);
  platform::AddEndHook(SecondHook);
  platform::AddEndHook(FirstHook);
  platform::SayOnStderrAtEnd("Hatchway: one");
  platform::SayOnStderrAtEnd("Hatchway: two");

  char name[] = "/tmp/hatchway-stderr-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  const int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  const int first = EndCode(4);
  platform::SetStoredExitCode(62);
  const int second = EndCode(4);
  dup2(saved, STDERR_FILENO);
  close(saved);

  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 62);
  EXPECT_EQ(order, "second first second first ");
  std::string told(64, '\0');
  told.resize(static_cast<size_t>(pread(file, told.data(), told.size(), 0)));
  close(file);
  EXPECT_EQ(told, "Hatchway: one\nHatchway: two\n");
  platform::ResetProcessState();
}

} // namespace
