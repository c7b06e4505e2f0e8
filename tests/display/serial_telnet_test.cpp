// The telnet line the BBS hands over by DOOR32.SYS, on a real socket: the client's negotiation
// kept out of the input, 255 doubled out, and the BBS's descriptor left as the BBS had it.
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/wait.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string IAC = "\xff";

class SerialTelnet : public ::testing::Test {
protected:
  void SetUp() override {
    ResetAllState();
    platform::ResetProcessState();
    SerialReset();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    flagsFound = fcntl(Door(), F_GETFL);
    SerialUseTelnetSocket(Door());
  }
  void TearDown() override {
    SerialReset();
    close(fds[0]);
    close(fds[1]);
  }
  int Door() const { return fds[0]; }
  int Caller() const { return fds[1]; }
  void Open() {
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 0);
    ASSERT_TRUE(SerialIsOpen());
  }
  void Type(const std::string &bytes) {
    ASSERT_EQ(write(Caller(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // What the door reads within a few seconds, up to `count` bytes.
  std::string Receive(size_t count) {
    std::string got;
    const int64_t giveUp = platform::NowMicros() + 3'000'000;
    while (got.size() < count && platform::NowMicros() < giveUp) {
      if (SerialCharWaiting())
        got += char(SerialReadChar());
      else
        platform::WaitForInput(std::min(giveUp, platform::NowMicros() + 20'000));
    }
    return got;
  }
  // What the caller has received by now (the door's sends are done when this runs).
  std::string Received() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(Caller(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
      got.append(buffer, size_t(n));
    return got;
  }

  int fds[2] = {-1, -1};
  int flagsFound = 0;
};

TEST_F(SerialTelnet, NegotiationStaysOutOfTheInputAndGetsOneAnswer) {
  Open();
  Type(IAC + "\xfd\x18" + "ab" + IAC + "\xfd\x01" + "\r");
  Type(std::string(1, '\0') + IAC + "\xfa\x1f" + std::string("\0\x50\0\x13", 4) + IAC + "\xf0" "c" +
       IAC + "\xfd\x18");
  EXPECT_EQ(Receive(4), "ab\rc");
  EXPECT_EQ(Received(), IAC + "\xfc\x18"); // one WONT TTYPE; nothing for DO ECHO
  EXPECT_EQ(SerialCarrierLost(), 0);
}

TEST_F(SerialTelnet, BytesOf255GoOutDoubledEvenWhenTheSocketTakesThemInPieces) {
  Open();
  SerialSend("x\xffy");
  EXPECT_EQ(Received(), "x\xff\xffy");
  // More than the socket holds: the caller reads while the door sends, so sends end half way.
  const std::string burst(1 << 20, '\xff');
  std::string got;
  std::thread reader([&] {
    char buffer[8192];
    while (got.size() < 2 * burst.size()) {
      ssize_t n = read(Caller(), buffer, sizeof buffer);
      if (n <= 0)
        break;
      got.append(buffer, size_t(n));
    }
  });
  SerialSend(burst);
  reader.join();
  EXPECT_EQ(got.size(), 2 * burst.size());
  EXPECT_EQ(got.find_first_not_of('\xff'), std::string::npos);
}

TEST_F(SerialTelnet, TheBbssDescriptorIsLeftAsFoundAndOpenAfterEveryEnd) {
  Open();
  EXPECT_EQ(fcntl(Door(), F_GETFL), flagsFound);
  EXPECT_NE(fcntl(Door(), F_GETFD) & FD_CLOEXEC, 0);
  // A port reset keeps the connection and the telnet state: the LF of a CR read before the
  // close is still the CR's.
  Type("a\r");
  EXPECT_EQ(Receive(2), "a\r");
  SerialClose();
  Open();
  Type("\nb");
  EXPECT_EQ(Receive(1), "b");
  SerialReset(); // the end of the process lets the line go
  EXPECT_EQ(fcntl(Door(), F_GETFL), flagsFound);
  ASSERT_EQ(send(Door(), "still", 5, MSG_NOSIGNAL), 5);
  EXPECT_EQ(Received(), "still");
}

TEST_F(SerialTelnet, DtrOffShutsTheSocketDownAndNothingMoreIsSent) {
  Open();
  SerialSetDtr(0);
  EXPECT_EQ(SerialCarrierLost(), 1);
  SerialSend("ATH1\r\n");
  char byte;
  EXPECT_EQ(recv(Caller(), &byte, 1, MSG_DONTWAIT), 0); // end of file, nothing before it
}

TEST_F(SerialTelnet, ACallerWhoHangsUpIsALostCarrier) {
  Open();
  shutdown(Caller(), SHUT_RDWR);
  pollfd hangUp{Door(), POLLRDHUP, 0};
  ASSERT_EQ(poll(&hangUp, 1, 3000), 1);
  SerialCharWaiting();
  EXPECT_EQ(SerialCarrierLost(), 1);
}

} // namespace
