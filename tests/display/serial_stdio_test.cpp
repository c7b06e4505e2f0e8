// The standard-I/O line (the connection a BBS hands over) on a socketpair, a pipe pair and a pty.
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/line.h"
#include "platform/line_stdio.h"
#include "platform/process.h"
#include "platform/wait.h"
#include "state/state.h"
#include "support/scheduled_clock.h"
#include "support/serial_peer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Runs the kit's standard-I/O line over real descriptors, with a Peer playing the caller at the
// other end. The SerialStdio tests run once for each kind of connection; the later suites build
// their own sockets and pipes to control which end closes. Where elapsed time matters, a scheduled
// clock replaces the real one and its callbacks act as the caller while a send is blocked.
// AwaitDoorInput comes between what the peer does and the kit's next look, so that the look finds
// it already there.
int handlerRuns = 0;
void CountRun() { ++handlerRuns; }

class SerialStdio : public ::testing::TestWithParam<PeerKind> {
protected:
  // The peer must exist before its descriptors are handed over, and that happens after the kit's
  // reset so the next open uses them.
  void SetUp() override {
    ResetAllState();
    platform::ResetProcessState();
    platform::InstallSignalHandlers();
    platform::ClearTerminationSignal();
    SerialReset();
    peer = std::make_unique<Peer>(GetParam());
    platform::StandardIo().SetDescriptors(peer->DoorIn(), peer->DoorOut());
    handlerRuns = 0;
  }
  // The reset runs while the peer's descriptors are still open, since the peer is destroyed only
  // after this. Then descriptors 0 and 1 and the real clock are put back, so nothing points into
  // the fixture.
  void TearDown() override {
    SerialReset();
    platform::StandardIo().SetDescriptors(0, 1);
    platform::SetClock(nullptr);
  }
  // Returns what the open wrote into `word`, which is 0x1954 when the line answered.
  int32_t Open() {
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 1);
    return word;
  }
  void OpenArmed() {
    // A fatal assertion needs a function returning void, and on failure it leaves this helper
    // only, not the test that called it.
    ASSERT_EQ(Open(), 0x1954);
    SerialBindCarrierLoss(CountRun);
    SerialEnableCarrierEvent(true);
  }
  // What the door receives: waits in the platform's wait (real clock) until `count` bytes.
  std::string Receive(size_t count) {
    std::string got;
    // A limit of five real seconds turns missing bytes into a failed comparison instead of a test
    // that hangs.
    const int64_t giveUp = platform::NowMicros() + 5'000'000;
    while (got.size() < count && platform::NowMicros() < giveUp) {
      if (SerialCharWaiting())
        got += char(SerialReadChar());
      else
        platform::WaitForInput(giveUp);
    }
    return got;
  }
  // Called after the open by the tests that measure time. Now reads this clock whether or not it
  // is installed, so such a test must install it first.
  void UseScheduledClock() { platform::SetClock(&clock); }
  int64_t Now() { return clock.MonotonicMicros(); }

  std::unique_ptr<Peer> peer;
  ScheduledClock clock;
};

// 17 is XON and 19 is XOFF, which the line takes out of the input as flow control. That leaves 254
// values which must arrive unchanged.
std::string EveryByteBut17And19() {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (b != 17 && b != 19)
      bytes += char(b);
  return bytes;
}

TEST_P(SerialStdio, EveryByteCrossesBothWaysUnchanged) {
  OpenArmed();
  const std::string all = EveryByteBut17And19();
  peer->Write(all + all);
  EXPECT_EQ(Receive(2 * all.size()), all + all);
  std::string every;
  // Outbound all 256 values are sent, XON and XOFF among them: the kit acts on those two only when
  // they come from the caller.
  for (int b = 0; b < 256; ++b)
    every += char(b);
  SerialSend(every);
  EXPECT_EQ(peer->Read(every.size()), every);
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_EQ(handlerRuns, 0);
}

TEST_P(SerialStdio, XoffPausesSendingUntilXonAndNeitherReachesTheReader) {
  OpenArmed();
  UseScheduledClock();
  peer->Write("a\x13");
  peer->AwaitDoorInput();
  // Starts false, so the test also fails if the callback never runs.
  bool quietWhilePaused = false;
  // Runs inside SerialSend, when its wait brings the clock to eight seconds. It first notes
  // whether anything went out during the pause and only then sends the XON that lets the send
  // finish.
  clock.After(8'000'000, [&] {
    quietWhilePaused = !peer->Receives();
    peer->Write("\x11" "b");
    peer->AwaitDoorInput();
  });
  const int64_t before = Now();
  SerialSend("held");
  EXPECT_TRUE(quietWhilePaused) << "bytes went out while the caller held XOFF";
  EXPECT_EQ(Now() - before, 8'000'000);
  EXPECT_EQ(peer->Read(4), "held");
  // The "a" came in front of the XOFF and the "b" behind the XON, so flow control must be removed
  // without losing its neighbours.
  std::string got;
  while (SerialCharWaiting())
    got += char(SerialReadChar());
  EXPECT_EQ(got, "ab");
  EXPECT_EQ(SerialCarrierLost(), 0);
}

TEST_P(SerialStdio, AnXoffNeverFollowedByXonEndsTheSendAsALostCarrier) {
  OpenArmed();
  UseScheduledClock();
  peer->Write("\x13");
  peer->AwaitDoorInput();
  const int64_t before = Now();
  SerialSend("walked away");
  // The send gives up after 300 seconds of scheduled time, and the held text is dropped rather
  // than sent late.
  EXPECT_EQ(Now() - before, 300'000'000);
  EXPECT_FALSE(peer->Receives());
  EXPECT_EQ(SerialCarrierLost(), 1);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_P(SerialStdio, TheCallersHangUpIsTakenOnceAndLaterSendsReturnAtOnce) {
  OpenArmed();
  UseScheduledClock();
  peer->HangUp();
  peer->AwaitDoorInput();
  // This look finds the hang-up and records it; the handler waits for TakeLineEvents.
  EXPECT_EQ(SerialCharWaiting(), 0);
  EXPECT_EQ(handlerRuns, 0);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
  const int64_t before = Now();
  // A large text, so a send that still tried the dead line would have much to write. It must
  // return without any time passing.
  SerialSend(std::string(100000, 'x'));
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(SerialCharWaiting(), 0);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(SerialCarrierLost(), 1);
}

TEST_P(SerialStdio, ASendIntoAHungUpLineIsALostCarrier) {
  OpenArmed();
  UseScheduledClock();
  peer->HangUp();
  peer->AwaitDoorInput();
  // Nothing has looked at the line since the hang-up, so the send has to discover it.
  SerialSend("anyone there?");
  EXPECT_TRUE(SerialCarrierEventPending());
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
}

// The caller takes part of a long send and then drops: the send stops there, without waiting out
// the stall limit, and the loss is taken once.
TEST_P(SerialStdio, AHangUpInTheMiddleOfALongSendEndsItAsALostCarrier) {
  OpenArmed();
  UseScheduledClock();
  std::string taken;
  clock.After(1'000'000, [&] {
    taken = peer->Read(1000);
    peer->HangUp();
  });
  const int64_t before = Now();
  // Eight mebibytes keep the send waiting for room until the callback at one second takes 1000
  // bytes and hangs up. The time is only compared with the 300-second limit, because it must end
  // on the hang-up and not on the stall.
  SerialSend(std::string(8 << 20, 'x'));
  EXPECT_EQ(taken, std::string(1000, 'x'));
  EXPECT_LT(Now() - before, 300'000'000);
  EXPECT_EQ(SerialCarrierLost(), 1);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_P(SerialStdio, PurgeDiscardsWhatWasReceived) {
  OpenArmed();
  peer->Write("abc");
  peer->AwaitDoorInput();
  // This look brings "abc" into the kit before "def" is written, so the purge has to discard both
  // what the kit already holds and what still lies in the connection.
  ASSERT_EQ(SerialCharWaiting(), 1);
  peer->Write("def");
  peer->AwaitDoorInput();
  SerialPurgeInput();
  EXPECT_EQ(SerialCharWaiting(), 0);
  peer->Write("g");
  EXPECT_EQ(Receive(1), "g");
}

TEST_P(SerialStdio, APortResetLeavesTheCallerConnected) {
  OpenArmed();
  SerialEnableCarrierEvent(false);
  SerialClose();
  // Written while the port is closed. The connection keeps the byte, and the next open must find
  // it.
  peer->Write("k");
  ASSERT_EQ(Open(), 0x1954);
  SerialEnableCarrierEvent(true);
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_EQ(Receive(1), "k");
  SerialSend("still here");
  EXPECT_EQ(peer->Read(10), "still here");
  EXPECT_EQ(handlerRuns, 0);
}

TEST_P(SerialStdio, TheEndOfTheProcessReturnsTheDescriptorsAsFound) {
  // Read before the open, because opening changes the flags and these are the values to be
  // restored.
  const int inFlags = fcntl(peer->DoorIn(), F_GETFL);
  const int outFlags = fcntl(peer->DoorOut(), F_GETFL);
  ASSERT_EQ(Open(), 0x1954);
  EXPECT_NE(fcntl(peer->DoorIn(), F_GETFL) & O_NONBLOCK, 0);
  SerialClose();
  EXPECT_NE(fcntl(peer->DoorIn(), F_GETFL) & O_NONBLOCK, 0) << "held through a port reset";
  // The flags are given back at the end of the process, not at SerialClose, which may be followed
  // by another open.
  EXPECT_THROW(platform::EndProcess(0), platform::ProcessEnd);
  EXPECT_EQ(fcntl(peer->DoorIn(), F_GETFL), inFlags);
  EXPECT_EQ(fcntl(peer->DoorOut(), F_GETFL), outFlags);
  // F_GETFD gives -1 for a closed descriptor, so any other answer shows it is still open.
  EXPECT_NE(fcntl(peer->DoorIn(), F_GETFD), -1) << "the connection's descriptors stay open";
  EXPECT_NE(fcntl(peer->DoorOut(), F_GETFD), -1);
}

TEST_P(SerialStdio, DroppingDtrEndsTheConnectionForGood) {
  OpenArmed();
  SerialEnableCarrierEvent(false);
  SerialSetDtr(0);
  EXPECT_EQ(SerialCarrierLost(), 1);
  if (GetParam() == PeerKind::Socket) {
    EXPECT_TRUE(peer->SeesEnd()) << "a socket is shut down";
  }
  SerialSetDtr(1);
  SerialSend("ATH1\r\n");
  SerialClose();
  // The open still answers although the connection has ended; only the carrier state tells that
  // the caller is gone.
  ASSERT_EQ(Open(), 0x1954);
  EXPECT_EQ(SerialCarrierLost(), 1) << "a port reset does not bring the caller back";
  SerialSend("more");
  // For the socket the end was already checked above, so here only the pipes and the pty are asked
  // for stray bytes.
  if (GetParam() != PeerKind::Socket) {
    EXPECT_FALSE(peer->Receives());
  }
}

TEST_P(SerialStdio, TheLineIsKnownAsTheCallersWhereverItIsDuplicated) {
  ASSERT_EQ(Open(), 0x1954);
  // The copy has a different number but refers to the same open file, so the line cannot be
  // recognised by comparing numbers.
  const int copy = dup(peer->DoorOut());
  EXPECT_TRUE(platform::IsCallerLineFd(copy));
  EXPECT_TRUE(platform::StandardIo().IsConnectionFd(copy));
  SerialClose();
  EXPECT_TRUE(platform::IsCallerLineFd(copy)) << "still the caller after the port is released";
  const int other = open("/dev/null", O_WRONLY | O_CLOEXEC);
  EXPECT_FALSE(platform::IsCallerLineFd(other));
  EXPECT_FALSE(platform::StandardIo().IsConnectionFd(other));
  close(other);
  close(copy);
}

std::string KindName(const ::testing::TestParamInfo<PeerKind> &param) {
  return PeerKindName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Connections, SerialStdio,
                         ::testing::Values(PeerKind::Socket, PeerKind::Pipes, PeerKind::Pty),
                         KindName);

// A flood fills the bounded buffer; what does not fit stays with the connection, none is lost.
class SerialStdioFlood : public SerialStdio {};

TEST_P(SerialStdioFlood, AFullBufferStopsReadingAndLosesNothing) {
  OpenArmed();
  std::string flood;
  // The pattern repeats every 23 bytes, so a lost block shifts the letters after it. Losing 4096
  // bytes, for example, moves them by two, and the comparison shows it.
  for (int i = 0; i < 20000; ++i)
    flood += char('a' + i % 23);
  peer->Write(flood);
  ASSERT_EQ(SerialCharWaiting(), 1);
  int left = 0;
  ioctl(peer->DoorIn(), FIONREAD, &left);
  // FIONREAD counts what the door has not read yet. At most kCapacity bytes can have moved into
  // the buffer, so at least the rest must still be here.
  EXPECT_GE(left, int(flood.size() - platform::ReceiveBuffer::kCapacity));
  EXPECT_EQ(Receive(flood.size()), flood);
}

// The peer writes all 20000 bytes before the door reads any, so the connection itself must be able
// to hold them. The pty is not among these kinds.
INSTANTIATE_TEST_SUITE_P(Connections, SerialStdioFlood,
                         ::testing::Values(PeerKind::Socket, PeerKind::Pipes),
                         KindName);

// A wait's poll stands for the next carrier test only where it would have seen the hang-up;
// a caller who stops reading a pipe of its own, or half-closes a socket, must still be found.
TEST(SerialStdioWait, TheCarrierTestAfterAWaitFindsEveryHangUp) {
  enum class Setup { Socket, SocketHalfClosed, PipesOutputClosed, Pipes };
  struct Case {
    const char *name;
    Setup setup;
    bool lost;
  };
  const Case cases[] = {
      {"socket, caller types", Setup::Socket, false},
      {"socket, caller types and half-closes", Setup::SocketHalfClosed, true},
      {"pipes, caller types", Setup::Pipes, false},
      {"pipes, caller types and stops reading", Setup::PipesOutputClosed, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SerialReset();
    // The second pair stays at -1 in the socket cases, which the cleanup loop takes as nothing to
    // close.
    int a[2], b[2] = {-1, -1};
    const bool socket = c.setup == Setup::Socket || c.setup == Setup::SocketHalfClosed;
    if (socket) {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, a), 0);
      platform::StandardIo().SetDescriptors(a[0], a[0]);
    } else {
      ASSERT_EQ(pipe(a), 0);
      ASSERT_EQ(pipe(b), 0);
      // The door reads from the first pipe and writes to the second, so the caller types into a[1]
      // and reads from b[0].
      platform::StandardIo().SetDescriptors(a[0], b[1]);
    }
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 1);
    ASSERT_EQ(word, 0x1954);
    ASSERT_EQ(write(a[1], "k", 1), 1);
    // Only the sending half is shut: the "k" is still readable and the end of file comes behind
    // it.
    if (c.setup == Setup::SocketHalfClosed)
      shutdown(a[1], SHUT_WR);
    // The input pipe shows no sign of this, so the loss can be found only by testing the output.
    if (c.setup == Setup::PipesOutputClosed)
      close(b[0]);
    pollfd ready{a[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 2000), 1);
    platform::WaitForInput(platform::NowMicros() + 2'000'000);
    EXPECT_EQ(SerialCarrierLost(), c.lost ? 1 : 0);
    // The key typed before the loss must still be delivered, even when the carrier test has just
    // reported it.
    EXPECT_EQ(SerialReadChar(), 'k');
    SerialReset();
    platform::StandardIo().SetDescriptors(0, 1);
    // The end closed above is replaced by -1, since closing its number again could hit a
    // descriptor opened since.
    for (int fd : {a[0], a[1], b[1], c.setup == Setup::PipesOutputClosed ? -1 : b[0]})
      if (fd >= 0)
        close(fd);
  }
}

// The standard-I/O line opened, from a fresh start, on one end of a new socketpair: `ends[0]` is
// the door's, `ends[1]` the caller's; `word` gets what the open answered.
void OpenOnSocketPair(int (&ends)[2], int32_t &word) {
  SerialReset();
  // The assertion leaves only this helper, which is why the tests call it inside
  // ASSERT_NO_FATAL_FAILURE and get the answer through a reference.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  platform::StandardIo().SetDescriptors(ends[0], ends[0]);
  word = 0;
  SerialOpen(1, word, 0, 0, 0, 3, 1);
}

// A carrier test that found nothing waiting spares the next read; a byte that comes after it is
// still taken by the next wait.
TEST(SerialStdioWait, AByteAfterAnEmptyCarrierTestIsTakenByTheNextWait) {
  int a[2];
  int32_t word = 0;
  ASSERT_NO_FATAL_FAILURE(OpenOnSocketPair(a, word));
  ASSERT_EQ(word, 0x1954);
  // This test finds no input and lets the next read be spared. The wait below must cancel that, or
  // the "k" would go unseen.
  EXPECT_EQ(SerialCarrierLost(), 0);
  ASSERT_EQ(write(a[1], "k", 1), 1);
  pollfd ready{a[0], POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1);
  platform::WaitForInput(platform::NowMicros() + 2'000'000);
  EXPECT_TRUE(platform::StandardIo().InputReady());
  EXPECT_EQ(SerialReadChar(), 'k');
  SerialReset();
  platform::StandardIo().SetDescriptors(0, 1);
  close(a[0]);
  close(a[1]);
}

// A key is read and echoed with no probe of its own: the read and the write stand for it. What
// the caller does next (types, hangs up, half-closes) is still found by the next wait and the
// carrier test after it.
TEST(SerialStdioWait, AfterAKeyAndItsEchoTheNextWaitSeesWhatCame) {
  enum class Then { Types, HangsUp, HalfCloses };
  const std::pair<Then, bool> cases[] = {
      {Then::Types, false}, {Then::HangsUp, true}, {Then::HalfCloses, true}};
  for (const auto &[then, lost] : cases) {
    SCOPED_TRACE(static_cast<int>(then));
    int a[2];
    int32_t word = 0;
    ASSERT_NO_FATAL_FAILURE(OpenOnSocketPair(a, word));
    ASSERT_EQ(write(a[1], "k", 1), 1);
    platform::WaitForInput(platform::NowMicros() + 2'000'000);
    EXPECT_EQ(SerialCarrierLost(), 0);
    EXPECT_EQ(SerialReadChar(), 'k');
    SerialSend("k");
    char echo = 0;
    ASSERT_EQ(read(a[1], &echo, 1), 1);
    EXPECT_EQ(echo, 'k');
    if (then == Then::Types)
      ASSERT_EQ(write(a[1], "m", 1), 1);
    else if (then == Then::HalfCloses)
      shutdown(a[1], SHUT_WR);
    else
      close(a[1]);
    // Each of the three actions makes the socket readable, an end of file included, so this holds
    // the test until the kit has something to find.
    pollfd ready{a[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 2000), 1);
    EXPECT_EQ(SerialReadChar(), 0); // a read just came back short: this one is spared
    platform::WaitForInput(platform::NowMicros() + 2'000'000);
    EXPECT_EQ(SerialCarrierLost(), lost ? 1 : 0);
    if (then == Then::Types) {
      EXPECT_EQ(SerialReadChar(), 'm');
    }
    SerialReset();
    platform::StandardIo().SetDescriptors(0, 1);
    close(a[0]);
    if (then != Then::HangsUp)
      close(a[1]);
  }
}

TEST(SerialStdioOpen, AnswersOnlyWhenInputReadsAndOutputWrites) {
  SerialReset();
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const int readOnly = p[0], writeOnly = p[1];
  // Duplicating and closing at once gives a descriptor number that is not open.
  const int closedFd = dup(readOnly);
  close(closedFd);
  struct Case {
    const char *name;
    int in, out;
    bool answers;
  };
  const Case cases[] = {
      {"pipe pair", readOnly, writeOnly, true},
      {"input write-only", writeOnly, writeOnly, false},
      {"output read-only", readOnly, readOnly, false},
      {"input closed", closedFd, writeOnly, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::StandardIo().SetDescriptors(c.in, c.out);
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 1);
    EXPECT_EQ(word == 0x1954, c.answers);
    EXPECT_EQ(SerialIsOpen(), c.answers);
    SerialClose();
  }
  platform::StandardIo().SetDescriptors(0, 1);
  close(readOnly);
  close(writeOnly);
}

} // namespace
