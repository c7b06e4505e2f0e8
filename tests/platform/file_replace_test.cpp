// Replacing the BBS's drop file when the new file cannot be made the normal way: the directory
// refuses it by permission (then the file is rewritten in place, whole), the disk has no room or
// no inodes, the mount is read-only, the door has no descriptor left (then the error of the
// errno, the old file untouched, nothing beside it). And the sweep of files left by dead writers.
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/child_process.h"
#include "support/text_files.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::DirectoryNames;
using testsupport::JoinLines;
using testsupport::ReadFileBytes;
using testsupport::RunInChild;
using testsupport::WriteFileBytes;

const std::string kOld = JoinLines(std::vector<std::string>(40, "a line of the BBS's own file"));
const std::string kNew = JoinLines({"COM1:", "9600", "the door's write-back"});

// A node directory the ordinary user may work in, holding DOOR.SYS with the old text.
struct Node {
  Node() {
    chmod(top.Path().c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    testsupport::GiveToOrdinaryUser(dir);
    WriteFileBytes(file, kOld);
    testsupport::GiveToOrdinaryUser(file);
  }
  ~Node() { chmod(dir.c_str(), 0755); } // so that the test directory can be removed
  testsupport::TempDir top;
  std::string dir = top / "node1";
  std::string file = dir + "/DOOR.SYS";
};

// The descriptors a test took away, given back so that the outcome can be read.
void RaiseFileLimitBack() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// What a write-back did: "replaced" or its error number, the drop file after it ("old", "new" or
// "other bytes"), and every other name in its directory.
std::string WriteBackOutcome(const Node &node) {
  std::string outcome;
  try {
    platform::ReplaceFileContents(node.file, kNew, 1);
    outcome = "replaced";
  } catch (const DoorError &error) {
    outcome = "error " + std::to_string(error.number);
  }
  RaiseFileLimitBack();
  const std::string now = ReadFileBytes(node.file);
  outcome += now == kOld ? ", old" : now == kNew ? ", new" : ", other bytes";
  for (const std::string &name : DirectoryNames(node.dir))
    if (name != "DOOR.SYS")
      outcome += ", beside it " + name;
  return outcome;
}

// Where no tmpfs can be mounted, the failure the file system would give is made at the step
// where it would come.
platform::ReplaceStep faultStep;
int faultErrno = 0;
int InjectFault(platform::ReplaceStep step) { return step == faultStep ? faultErrno : 0; }

// A tmpfs over the node directory in the child with DOOR.SYS on it, or the injected failure.
bool OnTmpfs(Node &node, const std::string &options, platform::ReplaceStep step, int err) {
  if (!testsupport::MountPrivateTmpfs(node.dir, options)) {
    faultStep = step;
    faultErrno = err;
    platform::SetReplaceStepHook(InjectFault);
    return true;
  }
  WriteFileBytes(node.file, kOld);
  return true;
}

struct CreateFailure {
  const char *name;
  std::function<bool(Node &)> inChild; // sets the failure up; false: cannot be set up here
  const char *outcome;
};

const CreateFailure kCreateFailures[] = {
    {"directory the door may not write",
     [](Node &node) {
       chmod(node.dir.c_str(), 0555);
       testsupport::BecomeOrdinaryUser();
       return true;
     },
     "replaced, new"},
    {"sticky directory holding another user's file",
     [](Node &node) {
       if (!testsupport::RunningAsRoot())
         return false;
       chown(node.dir.c_str(), 0, 0);
       chmod(node.dir.c_str(), 01777);
       chown(node.file.c_str(), 0, 0);
       chmod(node.file.c_str(), 0666);
       testsupport::BecomeOrdinaryUser();
       return true;
     },
     "replaced, new"},
    // One page: the old file fills it, the new one gets no byte.
    {"no space",
     [](Node &node) { return OnTmpfs(node, "size=4k", platform::ReplaceStep::Write, ENOSPC); },
     "error 61, old"},
    {"no inodes",
     [](Node &node) {
       return OnTmpfs(node, "nr_inodes=2", platform::ReplaceStep::CreateUnnamed, ENOSPC);
     },
     "error 61, old"},
    {"read-only mount",
     [](Node &node) {
       OnTmpfs(node, "size=64k", platform::ReplaceStep::CreateUnnamed, EROFS);
       mount(nullptr, node.dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
       return true;
     },
     "error 70, old"},
    {"too many open files",
     [](Node &) {
       const int lowestFree = dup(0);
       close(lowestFree);
       rlimit limit{};
       getrlimit(RLIMIT_NOFILE, &limit);
       limit.rlim_cur = static_cast<rlim_t>(lowestFree);
       return setrlimit(RLIMIT_NOFILE, &limit) == 0;
     },
     "error 57, old"},
};

TEST(FileReplace, EachFailureToCreateTheNewFile) {
  for (const CreateFailure &c : kCreateFailures) {
    SCOPED_TRACE(c.name);
    Node node;
    const std::string outcome = RunInChild([&] {
      return c.inChild(node) ? WriteBackOutcome(node) : std::string("cannot be set up");
    });
    if (outcome == "cannot be set up")
      continue;
    EXPECT_EQ(outcome, c.outcome);
  }
}

// A lock that a writer holds, on a file of the pattern, as a live writer holds it.
int HoldWritersLock(const std::string &path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  return fd;
}

TEST(FileReplace, SweepRemovesOnlyDeadWritersFilesOfThePattern) {
  Node node;
  const std::vector<std::string> kept = {
      "DOOR.SYS",
      "DOOR.SYS.hw12345",     // too short for the pattern
      "DOOR.SYS.hw1234567",   // too long
      "DOOR.SYS.hw12-456",    // not letters and digits
      "DOOR.SYS.hwLive01",    // a live writer's
      "DOOR.SYS.hwSubdir",    // a directory
      "USERS.SYS.hwAbc123",   // another file's
  };
  for (const std::string &name : kept)
    if (name != "DOOR.SYS" && name != "DOOR.SYS.hwLive01" && name != "DOOR.SYS.hwSubdir")
      WriteFileBytes(node.dir + "/" + name, "x");
  mkdir((node.dir + "/DOOR.SYS.hwSubdir").c_str(), 0755);
  const int live = HoldWritersLock(node.dir + "/DOOR.SYS.hwLive01");
  WriteFileBytes(node.dir + "/DOOR.SYS.hwDead01", "left by a killed writer");
  WriteFileBytes(node.dir + "/DOOR.SYS.hw9zZ9zZ", "");

  platform::ReplaceFileContents(node.file, kNew, 1);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DirectoryNames(node.dir), expected);
  EXPECT_EQ(ReadFileBytes(node.file), kNew);
  close(live);
}

} // namespace
