// A remote call with a sysop console: the real program, the caller on one pseudo-terminal, the
// sysop console on another named by HATCHWAY_CONSOLE. The sysop's F5 opens a shell on the
// console while the caller waits, and the caller's screen and answer come back after it.
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;

// The sysop's terminal. What the door (and the shell) draw on it is read all the time, so that
// a full terminal never holds the door up.
class SysopTerminal {
public:
  SysopTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    reader_ = std::thread([this] { ReadAll(); });
  }
  ~SysopTerminal() {
    close(slave_);
    stop_ = true;
    reader_.join();
    close(master_);
  }
  SysopTerminal(const SysopTerminal &) = delete;
  SysopTerminal &operator=(const SysopTerminal &) = delete;

  std::string Name() const { return ttyname(slave_); }
  void Type(const std::string &bytes) const {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // True once `text` has been drawn; the patience only keeps a broken door from hanging the test.
  bool WaitFor(const std::string &text) {
    std::unique_lock lock(mutex_);
    return drawn_.wait_for(lock, std::chrono::seconds(20),
                           [&] { return output_.find(text) != std::string::npos; });
  }

private:
  void ReadAll() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) != 1)
        continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0)
        continue;
      std::lock_guard lock(mutex_);
      output_.append(buf, static_cast<size_t>(n));
      drawn_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable drawn_;
  std::string output_;
  std::thread reader_;
};

TEST(SysopShellCall, F5OpensAShellOnTheConsoleAndTheCallerComesBackWhereItWas) {
  SurveyDoor door({"What is your name?"});
  // The shell says which terminal it has, then waits for the sysop to type on it.
  const std::string shell = door / "sysop-shell";
  door.Write("sysop-shell", "#!/bin/sh\n"
                            "echo \"shell on $(tty)\"\n"
                            "read reply\n"
                            "echo \"$reply\" > shell-said.txt\n");
  chmod(shell.c_str(), 0755);
  SysopTerminal console;
  testsupport::CallerOptions options = door.Call();
  options.environment = {{"HATCHWAY_CONSOLE", console.Name()},
                         {"HATCHWAY_CONSOLE_TERM", "xterm-256color"},
                         {"SHELL", shell}};
  PtyCaller caller(options);

  ASSERT_TRUE(caller.WaitFor("What is your name?"));
  caller.Send("Ann");
  // The echo of the last letter: the door has taken all three before the sysop's key.
  ASSERT_TRUE(caller.WaitFor(std::string(";3f") + testsupport::kAnswerColour + "n"));
  console.Type("\x1b[15~"); // F5 as xterm sends it
  const size_t away = caller.After("Sysop has exited to DOS ...");
  ASSERT_NE(away, std::string::npos) << caller.Output();
  ASSERT_TRUE(console.WaitFor("shell on " + console.Name()));
  console.Type("done here\n");
  const size_t back = caller.After("I'm back. Thanks for waiting!", away);
  ASSERT_NE(back, std::string::npos) << caller.Output().substr(away);
  EXPECT_EQ(door.Read("shell-said.txt"), "done here\n") << "the shell read the sysop's console";

  caller.Send("\r"); // the prompt after the shell
  const size_t redrawn = caller.After("hat is your name?", back);
  ASSERT_NE(redrawn, std::string::npos) << "the caller's screen is rebuilt";
  caller.Send(" Lee\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_NE(door.Read("curr_ans.txt").find("Ann Lee"), std::string::npos)
      << "the interrupted answer went on where it was";
  EXPECT_EQ(caller.Output().substr(away).find("shell on"), std::string::npos)
      << "nothing of the shell reached the caller";
}

} // namespace
