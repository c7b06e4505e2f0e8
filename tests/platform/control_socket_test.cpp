// The door's control socket: where it lives and what it refuses, what it answers, and how the
// listing tells live doors from dead ones and from sockets another user planted.
#include "platform/call_directory.h"
#include "platform/console_client.h"
#include "platform/control_message.h"
#include "platform/control_socket.h"
#include "platform/run_directory.h"
#include "platform/wait.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Plays both ends of the control socket, mostly within one process: the fixture opens the door's
// socket in a temporary run directory, a client descriptor sends requests, and Serve runs the
// door's waits in which they are answered. A reply can therefore be expected only after Serve has
// run. The run directory reaches the platform code through HATCHWAY_RUN_DIR, which has to be set
// before the socket is opened. Cases about other users or dead processes fork a child, and those
// that need another user are skipped unless run as root.
constexpr uid_t kNobody = 65534;

class ControlSocketTest : public ::testing::Test {
protected:
  // The fixed values return as text in the status reply, in this order, so a change here must be
  // matched in the status test.
  void SetUp() override {
    setenv("HATCHWAY_RUN_DIR", runDir_.c_str(), 1);
    platform::SetCallStatusSource([] {
      return platform::CallStatus{"Askwell", "Jane Caller", 42, 7, 13};
    });
  }
  // The socket, the status source and the variable belong to the whole process, so they are put
  // back for the next test. Closing also runs where a test opened no socket or has closed it
  // already.
  void TearDown() override {
    platform::CloseControlSocket();
    platform::SetCallStatusSource(nullptr);
    unsetenv("HATCHWAY_RUN_DIR");
  }
  // The door's side: its waits, for a moment, as a call's input loop runs them.
  static void Serve() {
    // Each wait gets a deadline 20 ms ahead, so five idle rounds take about 100 ms. More than one
    // round leaves room for a connection and its request to be handled in separate waits.
    for (int i = 0; i < 5; ++i)
      platform::WaitForInput(NowMicros() + 20'000);
  }
  // WaitForInput is passed a point in time on the steady clock, in microseconds, and not a
  // duration.
  static int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  void Open(int node = 3) {
    std::string why;
    ASSERT_TRUE(platform::OpenControlSocket(node, why)) << why;
  }
  // Expects the socket to belong to the current user. The caller closes the descriptor. EXPECT is
  // used because ASSERT cannot be used in a function that returns a value.
  static int Connect(const std::string &path) {
    std::string why;
    const int fd = platform::ConnectToCall(path, geteuid(), why);
    EXPECT_GE(fd, 0) << why;
    return fd;
  }
  testsupport::TempDir temp_;
  // Must stay below temp_, from which it is initialised. The directory is not made here, so
  // opening the socket has to create it, and a test can first put a symbolic link in its place.
  std::string runDir_ = temp_ / "run";
};

TEST(RunDirectory, TheSettingWinsAndOtherwiseTheUidNamesIt) {
  setenv("HATCHWAY_RUN_DIR", "/somewhere/else", 1);
  EXPECT_EQ(platform::RunDirectoryPath(), "/somewhere/else");
  unsetenv("HATCHWAY_RUN_DIR");
  const std::string uid = std::to_string(geteuid());
  struct stat st{};
  // The expected path depends on the machine: for uid 1000 it is /run/user/1000/hatchway if
  // /run/user/1000 exists, otherwise /var/tmp/hatchway-1000.
  const bool runtime = stat(("/run/user/" + uid).c_str(), &st) == 0;
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(platform::RunDirectoryPath(),
            runtime ? "/run/user/" + uid + "/hatchway" : "/var/tmp/hatchway-" + uid);
  unsetenv("TMPDIR");
}

TEST(RunDirectory, IsMadePrivateAndRefusedWhenNotAPlainDirectoryOfOurOwn) {
  testsupport::TempDir temp;
  std::string why;
  ASSERT_TRUE(platform::PrepareRunDirectory(temp / "run", why)) << why;
  struct stat st{};
  ASSERT_EQ(stat((temp / "run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The link leads to the directory accepted just above, so only the link itself can be the reason
  // for the refusal.
  ASSERT_EQ(symlink((temp / "run").c_str(), (temp / "link").c_str()), 0);
  EXPECT_FALSE(platform::PrepareRunDirectory(temp / "link", why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos);

  testsupport::WriteFileBytes(temp / "file", "x");
  EXPECT_FALSE(platform::PrepareRunDirectory(temp / "file", why));

  ASSERT_EQ(mkdir((temp / "theirs").c_str(), 0700), 0);
  // Stands after the checks that any user can make, so those still run without root.
  if (geteuid() != 0)
    GTEST_SKIP() << "making a directory of another user needs root";
  ASSERT_EQ(chown((temp / "theirs").c_str(), kNobody, kNobody), 0);
  EXPECT_FALSE(platform::PrepareRunDirectory(temp / "theirs", why));
  EXPECT_NE(why.find("another user"), std::string::npos);
}

TEST(SocketNames, TellNodeProcessAndStartAndNothingElseParses) {
  const platform::CallSocketName name{12, 4321, 987654};
  // Starts as the opposite of the expected result, which shows that parsing sets it; the second
  // parse does the same from false to true.
  bool pending = true;
  EXPECT_EQ(platform::SocketFileName(name), "node12-4321-987654.sock");
  EXPECT_EQ(platform::ParseSocketFileName("node12-4321-987654.sock", pending), name);
  EXPECT_FALSE(pending);
  EXPECT_EQ(platform::ParseSocketFileName(platform::PendingSocketFileName(name), pending), name);
  EXPECT_TRUE(pending);
  // Among these are names with a part missing or one too many, a pid of 0, text before or after
  // the pattern, and a number too large even for 64 bits.
  for (const char *other : {"node12-4321.sock", "node-1-2.sock", "nodeX-1-2.sock", "node1-0-2.sock",
                            "node1-2-3.sockx", "xnode1-2-3.sock", "node1-2-3", ".sock", "node.new",
                            "node1-2-3-4.sock", "node1-99999999999999999999-3.sock"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(platform::ParseSocketFileName(other, pending).has_value());
  }
}

TEST_F(ControlSocketTest, TheSocketIsPrivateNamedAfterNodeAndProcessAndGoesWhenClosed) {
  Open(3);
  const std::string path = platform::ControlSocketPath();
  bool pending = true;
  const auto name = platform::ParseSocketFileName(path.substr(path.rfind('/') + 1), pending);
  ASSERT_TRUE(name.has_value()) << path;
  EXPECT_EQ(name->node, 3);
  EXPECT_EQ(name->pid, getpid());
  EXPECT_FALSE(pending) << "renamed into place once it listens";
  struct stat st{};
  // lstat looks at the name itself, so a link to a socket would not pass.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  platform::CloseControlSocket();
  EXPECT_NE(lstat(path.c_str(), &st), 0);
}

TEST_F(ControlSocketTest, ARunDirectoryThatIsASymlinkGivesNoSocketAndSaysWhy) {
  // The target is a private directory of the same user, which leaves the link as the only thing to
  // refuse.
  ASSERT_EQ(mkdir((temp_ / "real").c_str(), 0700), 0);
  ASSERT_EQ(symlink((temp_ / "real").c_str(), runDir_.c_str()), 0);
  std::string why;
  EXPECT_FALSE(platform::OpenControlSocket(3, why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos);
  EXPECT_EQ(platform::ControlSocketPath(), "");
}

TEST_F(ControlSocketTest, ARunDirectoryTooDeepForASocketPathGivesNoSocket) {
  // On Linux a socket address holds 108 bytes. The 100 letters fit as a directory name, but not
  // together with the path before them and the socket's file name after them.
  const std::string deep = temp_ / std::string(100, 'd');
  setenv("HATCHWAY_RUN_DIR", deep.c_str(), 1);
  std::string why;
  EXPECT_FALSE(platform::OpenControlSocket(3, why));
  EXPECT_NE(why.find("too long"), std::string::npos);
}

TEST_F(ControlSocketTest, AStatusRequestIsAnsweredWithTheCallsFields) {
  Open(3);
  const int fd = Connect(platform::ControlSocketPath());
  ASSERT_TRUE(platform::SendControl(fd, {"status"}));
  // Both ends share this thread, so the door has to serve before the client waits for the reply.
  Serve();
  platform::ControlWords words;
  ASSERT_EQ(platform::ReceiveControlWithin(fd, 1000, words), platform::ControlRead::Message);
  // The node comes from Open(3), and the five fields after it from the fixture's status source.
  EXPECT_EQ(words, (platform::ControlWords{"status", "3", "Askwell", "Jane Caller", "42", "7",
                                           "13", "0"}));
  close(fd);
}

// None of these may stall the door or get an answer; a good request after them still does.
TEST_F(ControlSocketTest, GarbageHugeAndSilentConnectionsAreClosedAndTheDoorAnswersOn) {
  Open(3);
  const std::string path = platform::ControlSocketPath();
  // All the connections are made before the door serves, so it meets them together.
  const int garbage = Connect(path), huge = Connect(path), silent = Connect(path);
  const int closing = Connect(path);
  // Closed before the door's first wait, so its peer is already gone when the door gets to it.
  close(closing);
  const int carrying = Connect(path);
  platform::SendControl(carrying, {"status"}, STDIN_FILENO); // a descriptor nobody asked for
  platform::SendControl(garbage, {"\x01\xff nonsense", "x"});
  platform::SendControl(huge, {std::string(platform::kControlMessageMax * 4, 's')});
  Serve();
  platform::ControlWords words;
  EXPECT_EQ(platform::ReceiveControlWithin(garbage, 1000, words), platform::ControlRead::Closed);
  EXPECT_EQ(platform::ReceiveControlWithin(huge, 1000, words), platform::ControlRead::Closed);
  EXPECT_EQ(platform::ReceiveControlWithin(carrying, 1000, words), platform::ControlRead::Message)
      << "the descriptor is closed unread, the request answered";
  // With no time to wait, this tells a connection still open but quiet from one the door has
  // closed.
  EXPECT_EQ(platform::ReceiveControlWithin(silent, 0, words), platform::ControlRead::Nothing)
      << "a silent connection is given its time";
  const int good = Connect(path);
  platform::SendControl(good, {"status"});
  Serve();
  EXPECT_EQ(platform::ReceiveControlWithin(good, 1000, words), platform::ControlRead::Message);
  for (int fd : {garbage, huge, silent, good, carrying})
    close(fd);
}

TEST(DetachKey, IsCtrlBracketUnlessTheSettingNamesACharacterOrACaretControl) {
  struct Case {
    const char *setting;
    unsigned char key;
  };
  // A caret control flips bit 0x40 of the upper-case character: 'A' 0x41 gives 0x01, ']' 0x5d
  // gives 0x1d and '?' 0x3f gives 0x7f. A lone caret is itself, and settings of other forms fall
  // back to 0x1d.
  for (const Case &c : {Case{nullptr, 0x1d}, Case{"", 0x1d}, Case{"^A", 0x01}, Case{"^a", 0x01},
                        Case{"^]", 0x1d}, Case{"^?", 0x7f}, Case{"q", 'q'}, Case{"^", '^'},
                        Case{"ctrl-a", 0x1d}, Case{"^1", 0x1d}}) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    // Null stands for an unset variable, a different case from one set to the empty string.
    if (c.setting)
      setenv("HATCHWAY_DETACH_KEY", c.setting, 1);
    else
      unsetenv("HATCHWAY_DETACH_KEY");
    EXPECT_EQ(platform::DetachKey(), c.key);
  }
  unsetenv("HATCHWAY_DETACH_KEY");
}

// A child that becomes `nobody` and runs `body`, whose exit code the parent gets.
template <class Body> int AsNobody(Body body, const std::function<void()> &meanwhile = [] {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the child no longer has the right to change it.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
      _exit(99);
    // _exit skips destructors and the test framework, so the child does not remove the parent's
    // temporary directory.
    _exit(body());
  }
  // Runs in the parent before it waits, while the child is working, so that the door can serve it.
  meanwhile();
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Connects directly, because ConnectToCall checks the socket's owner and would stop the child
// before the door could refuse it.
int RawConnect(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
    return -1;
  return fd;
}

TEST_F(ControlSocketTest, AnotherUsersConnectionIsRefusedEvenWhenTheModesWouldLetItIn) {
  if (geteuid() != 0)
    GTEST_SKIP() << "connecting as another user needs root";
  Open(3);
  const std::string path = platform::ControlSocketPath();
  // Opened up on purpose, so that only the peer-credential check stands in the way.
  chmod(temp_.Path().c_str(), 0755);
  chmod(runDir_.c_str(), 0755);
  chmod(path.c_str(), 0666);
  const int code = AsNobody(
      [&] {
        const int fd = RawConnect(path);
        if (fd < 0)
          return 2;
        platform::SendControl(fd, {"status"});
        platform::ControlWords words;
        // Only a closed connection gives 0; an answer and running out of time both give 1.
        return platform::ReceiveControlWithin(fd, 3000, words) == platform::ControlRead::Closed
                   ? 0
                   : 1;
      },
      [] {
        // Twenty rounds take about two seconds, time for the child to change user, connect and
        // send.
        for (int i = 0; i < 20; ++i)
          Serve();
      });
  EXPECT_EQ(code, 0) << "2: could not connect; 1: it was answered";
}

TEST_F(ControlSocketTest, ASocketPlantedByAnotherUserGetsNothingAndIsNamed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "planting a socket as another user needs root";
  Open(3);
  chmod(temp_.Path().c_str(), 0755);
  // Comes after Open, and lets the other user create a socket beside the door's.
  chmod(runDir_.c_str(), 0777);
  // `ready` brings the planted path to the parent, and `stop` keeps the child alive until the
  // parent has looked. Both must exist before the fork.
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  std::string planted;
  AsNobody(
      [&] {
        const pid_t self = getpid();
        // Names a live process with its real start time, so the socket cannot be passed over as a
        // dead door's.
        const platform::CallSocketName name{3, self, platform::ProcessStartTime(self).value_or(0)};
        const std::string path = runDir_ + "/" + platform::SocketFileName(name);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        chmod(path.c_str(), 0666);
        listen(fd, 4);
        [[maybe_unused]] ssize_t n = write(ready[1], path.c_str(), path.size());
        char byte;
        n = read(stop[0], &byte, 1);
        unlink(path.c_str());
        return 0;
      },
      [&] {
        char buffer[256] = {};
        // The path arrives without a terminator; the zeroed buffer and the byte held back supply
        // it.
        ASSERT_GT(read(ready[0], buffer, sizeof buffer - 1), 0);
        planted = buffer;
        std::string why;
        bool foreign = false;
        EXPECT_LT(platform::ConnectToCall(planted, geteuid(), why, &foreign), 0);
        EXPECT_TRUE(foreign) << why;
        std::vector<std::string> ignored;
        const auto calls = platform::ListRunningCalls(runDir_, geteuid(), ignored);
        ASSERT_EQ(calls.size(), 1u) << "only the door's own";
        EXPECT_EQ(calls[0].path, platform::ControlSocketPath());
        EXPECT_EQ(ignored, std::vector<std::string>{planted});
        // Releases the child to remove its socket and exit, which AsNobody then waits for.
        [[maybe_unused]] ssize_t n = write(stop[1], "x", 1);
      });
  for (int fd : {ready[0], ready[1], stop[0], stop[1]})
    close(fd);
}

// A socket file left where no listener is: bound, then its socket closed.
void LeaveSocket(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  // Closing a bound socket does not remove its file.
  close(fd);
}

TEST_F(ControlSocketTest, SocketsOfGoneDoorsAreRemovedAndLiveOnesListed) {
  Open(3);
  const pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  // Until it is reaped, the exited child would still hold its pid.
  waitpid(gone, nullptr, 0);
  const uint64_t started = platform::ProcessStartTime(getpid()).value();
  struct Case {
    const char *what;
    platform::CallSocketName name;
    bool pending;
    bool kept;
  };
  // Pid and start time decide together: this process's pid with started + 1 matches no process and
  // is removed, while with started it is kept, though nothing listens there.
  const Case cases[] = {
      {"a pid that is gone", {4, gone, 1}, false, false},
      {"a pid taken again by a later process", {5, getpid(), started + 1}, false, false},
      {"a starting door's name of a gone pid", {6, gone, 1}, true, false},
      {"a live door still starting", {7, getpid(), started}, true, true},
  };
  for (const Case &c : cases)
    LeaveSocket(runDir_ + "/" +
                (c.pending ? platform::PendingSocketFileName(c.name)
                           : platform::SocketFileName(c.name)));
  // An ordinary file under a dead door's name, to show that the name alone does not get it
  // removed.
  testsupport::WriteFileBytes(runDir_ + "/" + platform::SocketFileName({8, gone, 1}), "not mine");
  std::vector<std::string> ignored;
  const auto calls = platform::ListRunningCalls(runDir_, geteuid(), ignored);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.pending ? platform::PendingSocketFileName(c.name)
                                       : platform::SocketFileName(c.name);
    EXPECT_EQ(access((runDir_ + "/" + file).c_str(), F_OK) == 0, c.kept);
  }
  EXPECT_EQ(access((runDir_ + "/" + platform::SocketFileName({8, gone, 1})).c_str(), F_OK), 0)
      << "only sockets are removed";
  // The door still starting keeps its file but is not listed.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name.node, 3);
  EXPECT_FALSE(calls[0].answered) << "this door is not waiting, so it cannot answer";
}

} // namespace
