// The line a DOOR32.SYS call runs on, from lines 1 and 2 and the command tail, for every kind of
// descriptor line 2 can name; and the other kinds' lines as before.
#include "door/command_tail.h"
#include "door/port_open.h"
#include "dropfile/getsys.h"
#include "platform/handed_descriptor.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Checks how ChooseLine turns the drop file's comm type and handle, plus the command tail, into a
// line kind or a cause text, and how UseLineChoice applies that choice. SetUp opens one descriptor
// of each kind and only then records the inherited set, so a test can name any of them as the BBS
// would. The drop file values are global state: Choose resets them and fills them anew on each
// call, so whatever a test adds itself must be set after Choose.
class LineChoiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetAllState();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, connected), 0);
    ASSERT_EQ(pipe(pipeEnds), 0);
    listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and parallel runs do not collide.
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr *>(&any), sizeof any), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    datagram = socket(AF_UNIX, SOCK_DGRAM, 0);
    unconnected = socket(AF_INET, SOCK_STREAM, 0);
    file = open((dir / "plain").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(openpty(&ptyMaster, &ptySlave, nullptr, nullptr, nullptr), 0);
    // Duplicating and closing at once yields a number that was just valid and is now free, so the
    // "not open" cases need no guessed value.
    closedFd = dup(file);
    close(closedFd);
    // Has to follow every open above: a descriptor missing from this record is reported as not
    // open, even if it is a good socket.
    platform::RecordInheritedDescriptors();
  }
  void TearDown() override {
    // closedFd is left out because it is closed already, and its number may since belong to
    // something else.
    for (int fd : {connected[0], connected[1], pipeEnds[0], pipeEnds[1], listening, datagram,
                   unconnected, file, ptyMaster, ptySlave})
      close(fd);
  }
  LineChoice Choose(const std::string &type, const std::string &handle, bool fd) {
    ResetAllState();
    DropFileKind = kDropDoor32;
    // Any text other than 0, 1 or 2 becomes -1, so the "7" row below stands for a comm type that
    // is none of the known ones.
    DropInfo.commType = type == "0" ? 0 : type == "1" ? 1 : type == "2" ? 2 : int16_t(-1);
    DropInfo.commHandleText = handle;
    CommandTailItems tail;
    tail.fossil = fd ? 1 : 0;
    return ChooseLine(tail);
  }

  testsupport::TempDir dir;
  // The -1 defaults matter when an ASSERT stops SetUp early: TearDown still runs, and close(-1)
  // merely fails.
  int connected[2] = {-1, -1}, pipeEnds[2] = {-1, -1};
  int listening = -1, datagram = -1, unconnected = -1, file = -1;
  int ptyMaster = -1, ptySlave = -1, closedFd = -1;
};

std::string N(int fd) { return std::to_string(fd); }

TEST_F(LineChoiceTest, CommTypeHandleAndFd) {
  struct Case {
    std::string type, handle;
    LineKind withoutFd; // and a cause exactly when `fatal`
    bool fatal;
    LineKind withFd;
  };
  // Type 2 accepts only a connected stream socket and type 1 only a terminal; a matching handle
  // wins even with /FD. Type 0 ignores the handle. Every row that is fatal without /FD falls back
  // to standard I/O with it. Of the two large numbers, the twenty nines overflow an int, while
  // 2147483647 fits but is not open.
  const Case cases[] = {
      {"2", N(connected[0]), LineKind::Telnet, false, LineKind::Telnet},
      {"1", N(ptySlave), LineKind::NamedDevice, false, LineKind::NamedDevice},
      {"0", "0", LineKind::Local, false, LineKind::StandardIo},
      {"0", N(connected[0]), LineKind::Local, false, LineKind::StandardIo},
      {"2", "-1", LineKind::Local, true, LineKind::StandardIo},
      {"2", "-7", LineKind::Local, true, LineKind::StandardIo},
      {"2", "abc", LineKind::Local, true, LineKind::StandardIo},
      {"2", "", LineKind::Local, true, LineKind::StandardIo},
      {"2", "99999999999999999999", LineKind::Local, true, LineKind::StandardIo},
      {"2", "2147483647", LineKind::Local, true, LineKind::StandardIo},
      {"2", N(closedFd), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(file), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(pipeEnds[0]), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(listening), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(datagram), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(unconnected), LineKind::Local, true, LineKind::StandardIo},
      {"2", N(ptySlave), LineKind::Local, true, LineKind::StandardIo},
      {"1", N(connected[0]), LineKind::Local, true, LineKind::StandardIo},
      {"1", N(pipeEnds[1]), LineKind::Local, true, LineKind::StandardIo},
      {"1", N(closedFd), LineKind::Local, true, LineKind::StandardIo},
      {"7", N(connected[0]), LineKind::Local, true, LineKind::StandardIo},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("type " + c.type + " handle \"" + c.handle + "\"");
    LineChoice without = Choose(c.type, c.handle, false);
    EXPECT_EQ(without.kind, c.withoutFd);
    EXPECT_EQ(!without.cause.empty(), c.fatal) << without.cause;
    LineChoice with = Choose(c.type, c.handle, true);
    EXPECT_EQ(with.kind, c.withFd);
    EXPECT_EQ(with.cause, "");
  }
  // Telnet carries the descriptor itself, a named device the path of the terminal behind it.
  EXPECT_EQ(Choose("2", N(connected[0]), false).fd, connected[0]);
  EXPECT_EQ(Choose("1", N(ptySlave), false).device, ttyname(ptySlave));
}

TEST_F(LineChoiceTest, TheCauseNamesWhatTheDescriptorIs) {
  EXPECT_NE(Choose("2", N(pipeEnds[0]), false).cause.find("is a pipe"), std::string::npos);
  EXPECT_NE(Choose("2", N(listening), false).cause.find("listening"), std::string::npos);
  EXPECT_NE(Choose("2", N(closedFd), false).cause.find("not open"), std::string::npos);
}

TEST_F(LineChoiceTest, ADescriptorOpenedAfterTheStartIsNotTheBbss) {
  const int late = socket(AF_UNIX, SOCK_STREAM, 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // The number the BBS named, taken by a socket the door opened itself.
  const int taken = dup2(pair[0], closedFd);
  // By its kind alone this connected stream socket would pass as Telnet; only the record made in
  // SetUp tells it apart.
  EXPECT_NE(Choose("2", N(taken), false).cause.find("not open"), std::string::npos);
  for (int fd : {late, pair[0], pair[1], taken})
    close(fd);
}

TEST_F(LineChoiceTest, StartUpTakesTheChoice) {
  LineChoice choice = Choose("0", "0", false);
  // Both rates start as a remote call's, so LOCAL below can only come from UseLineChoice.
  DropInfo.baudRate = DropInfo.lockedRate = "38400";
  UseLineChoice(choice);
  EXPECT_EQ(DropInfo.baudRate, "LOCAL"); // a local call without /FD
  EXPECT_EQ(DropInfo.lockedRate, "LOCAL");

  choice = Choose("2", N(connected[0]), true);
  // Set after Choose, which resets the state. The handle is a connected socket, so the choice is
  // Telnet despite /FD, and the standard-I/O mode must go.
  fossilMode = 1;
  UseLineChoice(choice);
  EXPECT_EQ(fossilMode, 0); // a "*" from the caller is then a character like any other

  choice = Choose("2", "-1", false);
  try {
    UseLineChoice(choice);
    FAIL() << "no error";
  } catch (const DoorError &error) {
    EXPECT_EQ(error.number, 68);
    EXPECT_EQ(error.location, 32);
    EXPECT_NE(error.cause.find("DOOR32.SYS"), std::string::npos);
  }
}

// --check runs from the sysop's shell: a descriptor not open there is the line its comm type
// names, as the BBS would hand it; one that is open but of the wrong kind is still the error.
TEST_F(LineChoiceTest, ALookOnlyStartTakesADescriptorNotOpenAsTheBbss) {
  struct Case {
    std::string type, handle;
    LineKind kind;
    bool notOpenHere, fatal;
  };
  // Only a plausible number that is not open gets the benefit of the doubt: -1 can never be a
  // descriptor and stays fatal, as does the pipe. With type 0 the handle is not consulted, so
  // notOpenHere stays false even for the closed one.
  const Case cases[] = {
      {"2", N(closedFd), LineKind::Telnet, true, false},
      {"1", N(closedFd), LineKind::NamedDevice, true, false},
      {"2", N(connected[0]), LineKind::Telnet, false, false},
      {"2", N(pipeEnds[0]), LineKind::Local, false, true},
      {"2", "-1", LineKind::Local, false, true},
      {"0", N(closedFd), LineKind::Local, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("type " + c.type + " handle \"" + c.handle + "\"");
    // The returned choice is dropped, as it was made without the look-only flag; ChooseLine runs
    // again below with the flag set.
    Choose(c.type, c.handle, false); // sets the drop file's lines 1 and 2
    startupLookOnly = 1;
    const LineChoice choice = ChooseLine(CommandTailItems{});
    startupLookOnly = 0;
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.notOpenHere, c.notOpenHere);
    EXPECT_EQ(!choice.cause.empty(), c.fatal) << choice.cause;
  }
}

// For DOOR.SYS the baud rate text decides between local and direct, and /FD overrides it: the last
// check still has 38400 set, yet gives standard I/O.
TEST_F(LineChoiceTest, OtherKindsKeepTheirLine) {
  ResetAllState();
  DropFileKind = kDropDoorSys;
  CommandTailItems tail;
  DropInfo.baudRate = "LOCAL";
  EXPECT_EQ(ChooseLine(tail).kind, LineKind::Local);
  DropInfo.baudRate = "38400";
  EXPECT_EQ(ChooseLine(tail).kind, LineKind::Direct);
  tail.fossil = 1;
  EXPECT_EQ(ChooseLine(tail).kind, LineKind::StandardIo);
}

} // namespace
