// The door killed (SIGKILL from its parent) before each step of its DOOR.SYS write-back and once it
// is done, on each of the ways the file is replaced: DOOR.SYS is always the old bytes or the whole
// new text (in place, between the write and the cut, the new text followed by old bytes), and
// after the next call's write-back nothing else is in the directory.
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/file_replace.h"
#include "state/state.h"
#include "support/child_process.h"
#include "support/drop_files.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ReplaceStep;
using testsupport::ReadFileBytes;

constexpr std::array<const char *, 13> kStepNames = {
    "Sweep",       "CreateUnnamed", "CreateNamed", "Lock",       "Write",
    "Sync",        "Link",          "Rename",      "OpenInPlace", "WriteInPlace",
    "CutInPlace",  "SyncInPlace",   "Done"};

// The child's side: it tells the parent which step it stopped before and waits to be killed.
int stopPipe = -1;
int stopAt = 0; // 0: never
int stepsSeen = 0;
bool unnamedRefused = false;

int StopAtStep(ReplaceStep step) {
  if (++stepsSeen == stopAt) {
    const char which = static_cast<char>(step);
    [[maybe_unused]] ssize_t n = write(stopPipe, &which, 1);
    for (;;)
      pause();
  }
  return unnamedRefused && step == ReplaceStep::CreateUnnamed ? EOPNOTSUPP : 0;
}

struct KillPath {
  const char *name;
  bool directoryWritable;
  bool unnamedRefused; // a file system without O_TMPFILE
  const char *states;  // the step each kill came before, and what DOOR.SYS then held
};

const KillPath kPaths[] = {
    {"unnamed new file renamed over it", true, false,
     "Sweep:old CreateUnnamed:old Lock:old Write:old Sync:old Link:old Rename:old Done:new "
     "finished:new"},
    {"named new file renamed over it", true, true,
     "Sweep:old CreateUnnamed:old CreateNamed:old Lock:old Write:old Sync:old Rename:old "
     "Done:new finished:new"},
    {"in place, the directory refusing new files", false, false,
     "Sweep:old CreateUnnamed:old OpenInPlace:old WriteInPlace:old CutInPlace:new+old "
     "SyncInPlace:new Done:new finished:new"},
};

class DoorSysKill : public testsupport::DropFileTest {
protected:
  DoorSysKill() {
    chmod(dir.Path().c_str(), 0755);
    mkdir(node.c_str(), 0755);
    testsupport::GiveToOrdinaryUser(node);
    // Blanks the reader strips: the new text is shorter than the old.
    old = testsupport::FixtureBytes("dropfile/door_sys/full.sys") + std::string(300, ' ') + "\r\n";
    PutOld();
  }
  ~DoorSysKill() override { chmod(node.c_str(), 0755); }

  void PutOld() {
    testsupport::WriteFileBytes(file, old);
    testsupport::GiveToOrdinaryUser(file);
  }

  // A call's end as the door runs it, in a child as the ordinary user; stopped before its
  // stopAt-th step when that is not 0. The child's pid.
  pid_t StartWriteBack(int stopAtStep, int reportFd) {
    const pid_t pid = fork();
    if (pid == 0) {
      testsupport::BecomeOrdinaryUser();
      stopPipe = reportFd;
      stopAt = stopAtStep;
      platform::SetReplaceStepHook(StopAtStep);
      try {
        dropFilePath = file;
        ReadDoorSys();
        DropInfo.timeLeft = 55;
        WriteDoorSys();
      } catch (const DoorError &error) {
        _exit(error.number);
      }
      _exit(0);
    }
    return pid;
  }

  // Runs a write-back, killed before its stopAt-th step; the step's name ("finished" when it
  // ended first).
  std::string KillAt(int stopAtStep) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = StartWriteBack(stopAtStep, fds[1]);
    close(fds[1]);
    char which = 0;
    const bool stopped = read(fds[0], &which, 1) == 1;
    close(fds[0]);
    if (stopped)
      kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!stopped) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    return stopped ? kStepNames.at(static_cast<size_t>(which)) : "finished";
  }

  std::string Held(const std::string &newText) const {
    const std::string now = ReadFileBytes(file);
    if (now == old)
      return "old";
    if (now == newText)
      return "new";
    if (now == newText + old.substr(newText.size()))
      return "new+old";
    return "other bytes";
  }

  std::string node = dir / "node1";
  std::string file = node + "/DOOR.SYS";
  std::string old;
};

TEST_F(DoorSysKill, DropFileIsOldOrWholeNewAtEveryKillAndNoDebrisSurvives) {
  for (const KillPath &path : kPaths) {
    SCOPED_TRACE(path.name);
    unnamedRefused = path.unnamedRefused;
    chmod(node.c_str(), path.directoryWritable ? 0755 : 0555);
    PutOld();
    ASSERT_EQ(KillAt(0), "finished");
    const std::string newText = ReadFileBytes(file);
    ASSERT_LT(newText.size(), old.size());
    std::string states;
    for (int stop = 1; states.find("finished") == std::string::npos; ++stop) {
      PutOld();
      const std::string step = KillAt(stop);
      states += step + ":" + Held(newText) + " ";
      // The next call's write-back sweeps what the killed one left.
      KillAt(0);
      EXPECT_EQ(testsupport::DirectoryNames(node), std::vector<std::string>{"DOOR.SYS"})
          << "after a kill before step " << stop;
      EXPECT_EQ(ReadFileBytes(file), newText);
      ASSERT_LT(stop, 20);
    }
    EXPECT_EQ(states, std::string(path.states) + " ");
  }
}

} // namespace
