// Terminal settings of the line: the direct backend on a pty slave named by HATCHWAY_COM1, and the
// standard-I/O backend on a pty, both raw while open and put back as found.
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/line.h"
#include "platform/line_serial_device.h"
#include "platform/line_stdio.h"
#include "platform/process.h"
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pty whose slave stands for the BBS's serial port, in the cooked state a BBS may leave it.
struct PtyPort {
  // The caller's end. A test that hangs up closes it and sets it back to -1, so that the
  // destructor does not close the number a second time.
  int master = -1;
  // Stays open for the life of the object, so the settings can be read while the door has the
  // device closed. It also counts as one descriptor on the device.
  int slave = -1;
  std::string path;
  // The settings as the driver took them, which the door must put back.
  termios found{};

  PtyPort() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    path = ttyname(slave);
    tcgetattr(slave, &found);
    // HUPCL and CLOCAL are on and CRTSCTS is off, the opposite of what the door sets, so a door
    // that left them alone would be noticed.
    found.c_cflag |= HUPCL | CLOCAL;
    found.c_cflag &= ~tcflag_t(CRTSCTS);
    cfsetispeed(&found, B2400);
    cfsetospeed(&found, B2400);
    tcsetattr(slave, TCSANOW, &found);
    // Read back because tcsetattr succeeds even when the driver takes only part of the request;
    // comparing with the request itself could fail for no fault of the door.
    tcgetattr(slave, &found);
  }
  ~PtyPort() {
    close(slave);
    if (master >= 0)
      close(master);
  }
  // Terminal settings belong to the device, not to a descriptor, so this one sees what the door
  // set through its own.
  termios Now() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
};

// Compares field by field, as the bytes of the whole structure may include padding that differs
// between equal settings.
bool SameTermios(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b) &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Covers echo, line editing, signals, CR/LF translation, bit stripping and output processing. Flow
// control is left to the tests, since the two backends set it differently.
void ExpectRaw(const termios &t) {
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

// The port is a member, so it exists before SetUp names it and is still open when TearDown has the
// door put its settings back.
class SerialDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ResetAllState();
    platform::ResetProcessState();
    SerialReset();
    setenv("HATCHWAY_COM1", port.path.c_str(), 1);
  }
  void TearDown() override {
    // Comes before the pty closes: a device still held from one test must not reach the next.
    SerialReset();
    unsetenv("HATCHWAY_COM1");
  }
  // Zero for speed or data bits keeps what the device has. The 3 asks for both kinds of flow
  // control, and the last 0 selects the device backend, where the standard-I/O tests pass 1.
  void Open(int32_t speed = 0, int16_t dataBits = 0) {
    int32_t irq = 0;
    SerialOpen(1, irq, dataBits, 0, speed, 3, 0);
  }
  PtyPort port;
};

TEST_F(SerialDevice, RawWhileOpenAndTheTermiosFoundPutBackOnClose) {
  Open();
  const termios open = port.Now();
  ExpectRaw(open);
  // With HUPCL on, closing the descriptor could drop DTR; with CLOCAL on, the driver would ignore
  // a lost carrier.
  EXPECT_EQ(open.c_cflag & (HUPCL | CLOCAL), 0u) << "only the door's own hang-up drops DTR";
  EXPECT_NE(open.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(open.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
  EXPECT_EQ(cfgetospeed(&open), speed_t(B2400)) << "speed 0 keeps the BBS's speed";
  EXPECT_EQ(open.c_cflag & CSIZE, port.found.c_cflag & CSIZE);
  SerialClose();
  // SerialClose restores everything but HUPCL, which comes back only at the end of the process.
  termios withoutHangUp = port.found;
  withoutHangUp.c_cflag &= ~tcflag_t(HUPCL);
  EXPECT_TRUE(SameTermios(port.Now(), withoutHangUp)) << "HUPCL stays off until the door ends";
  // EndProcess throws ProcessEnd here instead of ending the test program, after it has put the
  // settings back.
  try {
    platform::EndProcess(0);
  } catch (const platform::ProcessEnd &) {
  }
  EXPECT_TRUE(SameTermios(port.Now(), port.found));
}

// How many of this process's descriptors are open on the device.
int DescriptorsOn(const std::string &device) {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    // readlink writes no terminating zero. The array is cleared in each round and the call gets
    // one byte less than its size, so target always ends in one.
    char link[64], target[256] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (readlink(link, target, sizeof target - 1) > 0 && device == target)
      ++count;
  }
  return count;
}

// The last close of a tty with HUPCL set drops DTR, which would hang the caller up at every idle
// port reset: between the close and the next open the device stays held, HUPCL off.
TEST_F(SerialDevice, APortResetHoldsTheDeviceAndTheNextByteArrives) {
  // The baseline includes the fixture's own slave descriptor, so the checks below count only what
  // the door adds.
  const int before = DescriptorsOn(port.path);
  Open();
  SerialClose();
  EXPECT_EQ(DescriptorsOn(port.path), before + 1);
  EXPECT_EQ(port.Now().c_cflag & HUPCL, 0u);
  // Sent while the port is closed, in the cooked state and without a line end. It must survive
  // until the next open makes the device raw, so that open may not flush the input.
  ASSERT_EQ(write(port.master, "k", 1), 1);
  Open();
  EXPECT_EQ(DescriptorsOn(port.path), before + 1) << "the held device is taken up again";
  ExpectRaw(port.Now());
  // Waits on the fixture's descriptor until the byte is readable, without taking it from the door.
  pollfd p{port.slave, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  EXPECT_EQ(SerialCharWaiting(), 1);
  EXPECT_EQ(SerialReadChar(), 'k');
  EXPECT_EQ(SerialCarrierLost(), 0);
  // Unlike SerialClose, SerialReset also gives up the held device and restores HUPCL.
  SerialReset();
  EXPECT_EQ(DescriptorsOn(port.path), before);
  EXPECT_TRUE(SameTermios(port.Now(), port.found));
}

TEST_F(SerialDevice, ASpeedGivenIsSet) {
  Open(9600);
  const termios open = port.Now();
  EXPECT_EQ(cfgetospeed(&open), speed_t(B9600));
  SerialReset();
  EXPECT_TRUE(SameTermios(port.Now(), port.found));
}

// DeviceTermios works on a structure and needs no device. That matters here, because a Linux pty
// forces eight bits and no parity and could not show the 7E case.
TEST(SerialDeviceTermios, SettingsGivenAreAppliedAndZeroKeepsWhatTheBbsSet) {
  termios found{};
  found.c_cflag = CS7 | PARENB | CSTOPB | HUPCL | CLOCAL | CREAD;
  // IXANY is on at the start and must go in every case, as no expected xonXoff value contains it.
  found.c_iflag = ICRNL | IXANY;
  found.c_oflag = OPOST | ONLCR;
  found.c_lflag = ECHO | ICANON | ISIG;
  cfsetispeed(&found, B2400);
  cfsetospeed(&found, B2400);
  struct Case {
    const char *name;
    // Speed, data bits, parity and flow. Flow is a pair of bits: 1 turns on XON/XOFF, 2 RTS/CTS
    // and 3 both, while 0 turns both off.
    platform::LineSettings settings;
    // Expected for both directions. A speed with no matching constant, such as 12345, leaves the
    // 2400 found.
    speed_t speed;
    tcflag_t size, parity, crtscts, xonXoff;
  };
  const tcflag_t keptParity = PARENB;
  const Case cases[] = {
      {"all kept, flow 3", {0, 0, 0, 3}, B2400, CS7, keptParity, CRTSCTS, IXON | IXOFF},
      {"9600 8N1", {9600, 8, 'N', 3}, B9600, CS8, 0, CRTSCTS, IXON | IXOFF},
      {"115200 7E", {115200, 7, 'E', 3}, B115200, CS7, PARENB, CRTSCTS, IXON | IXOFF},
      {"odd parity", {0, 0, 'O', 3}, B2400, CS7, PARENB | PARODD, CRTSCTS, IXON | IXOFF},
      {"speed not in the table", {12345, 0, 0, 3}, B2400, CS7, keptParity, CRTSCTS, IXON | IXOFF},
      {"no flow", {0, 0, 0, 0}, B2400, CS7, keptParity, 0, 0},
      {"XON/XOFF only", {0, 0, 0, 1}, B2400, CS7, keptParity, 0, IXON | IXOFF},
      {"RTS/CTS only", {0, 0, 0, 2}, B2400, CS7, keptParity, CRTSCTS, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const termios t = platform::DeviceTermios(found, c.settings);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u) << "stop bits stay as found";
    EXPECT_EQ(t.c_cflag & CRTSCTS, c.crtscts);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), c.xonXoff);
    EXPECT_EQ(t.c_cflag & (HUPCL | CLOCAL), 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    ExpectRaw(t);
  }
}

TEST_F(SerialDevice, BytesCrossBothWaysAndTheHangUpIsALostCarrier) {
  Open();
  // These are bytes a cooked line would change or act on, plus some with the high bit set. The
  // length is given because the text begins with a zero byte, which would otherwise end it at
  // once.
  const std::string bytes("\0\r\n\x7f\x80\xfe\xff", 7);
  ASSERT_EQ(write(port.master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  std::string got;
  // A deadline for the whole exchange, so a lost byte fails the comparison instead of hanging the
  // test.
  const int64_t giveUp = platform::NowMicros() + 5'000'000;
  while (got.size() < bytes.size() && platform::NowMicros() < giveUp) {
    if (SerialCharWaiting())
      got += char(SerialReadChar());
    else
      platform::WaitForInput(giveUp);
  }
  EXPECT_EQ(got, bytes);
  SerialSend(bytes);
  char buf[16] = {};
  pollfd p{port.master, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  EXPECT_EQ(read(port.master, buf, sizeof buf), ssize_t(bytes.size()));
  EXPECT_EQ(std::string(buf, bytes.size()), bytes);
  EXPECT_EQ(SerialCarrierLost(), 0) << "a pty has no DCD: present until it hangs up";
  // Closing the master hangs up the slave, which is how a pty shows that the caller has gone.
  close(port.master);
  port.master = -1;
  EXPECT_EQ(SerialCarrierLost(), 1);
}

// What the caller's side of the pty receives within a short grace period.
std::string Drain(int fd) {
  std::string got;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  // The 200 ms start again after each piece, so the loop ends at the first quiet spell; a hang-up
  // ends it through the read.
  while (poll(&p, 1, 200) == 1) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0)
      break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// A caller who sends faster than the door reads is held back by XOFF when the receive buffer
// fills, and let go by XON once the door has read it down; nothing is lost.
TEST_F(SerialDevice, AFillingBufferHoldsTheCallerBackAndReadingLetsGo) {
  Open();
  std::string flood;
  // 100 bytes past the mark at which the caller is held back. Those sent before the XOFF takes
  // effect must still fit in the buffer.
  for (size_t i = 0; i < platform::ReceiveBuffer::kHoldMark + 100; ++i)
    flood += char('a' + i % 26);
  ASSERT_EQ(write(port.master, flood.data(), flood.size()), ssize_t(flood.size()));
  std::string got;
  const int64_t giveUp = platform::NowMicros() + 5'000'000;
  // Waits for the first bytes without reading any, so the buffer can only fill.
  while (!SerialCharWaiting() && platform::NowMicros() < giveUp)
    platform::WaitForInput(giveUp);
  // Exactly one XOFF, and no XON while nothing has been read.
  EXPECT_EQ(Drain(port.master), "\x13");
  while (got.size() < flood.size() && platform::NowMicros() < giveUp) {
    if (SerialCharWaiting())
      got += char(SerialReadChar());
    else
      platform::WaitForInput(giveUp);
  }
  EXPECT_EQ(got, flood);
  // Reading everything takes the buffer from above the hold mark to empty, and that must send a
  // single XON, not one for each byte.
  EXPECT_EQ(Drain(port.master), "\x11");
}

// A pty has no modem lines, so the request to drop DTR cannot succeed. Reporting the carrier as
// lost lets the door end the call all the same; raising DTR must not have that effect.
TEST_F(SerialDevice, DtrThatCannotBeDroppedTakesTheLineAsLost) {
  Open();
  SerialSetDtr(1);
  EXPECT_EQ(SerialCarrierLost(), 0);
  SerialSetDtr(0);
  EXPECT_EQ(SerialCarrierLost(), 1);
}

TEST_F(SerialDevice, TheDeviceNeverBecomesTheControllingTerminal) {
  // The check runs in a child because setsid takes away the controlling terminal, which the test
  // program itself should keep.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid(); // a session leader without a terminal would take the first one it opens
    int code = 0;
    try {
      Open();
      // /dev/tty opens only for a process that has a controlling terminal, so a failed open is the
      // good result, code 0. Code 2 stands for an exception.
      code = open("/dev/tty", O_RDWR) < 0 ? 0 : 1;
    } catch (...) {
      code = 2;
    }
    // Leaves at once, so the child neither goes on with the remaining tests nor runs the exit
    // handlers copied from the parent.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialDevice, ADeviceThatCannotBeOpenedIsAFatalError) {
  struct Case {
    const char *name;
    int16_t port;
    const char *named; // HATCHWAY_COM<port>, nullptr: not set
    // Text the cause must contain. Without a variable, port n falls back to /dev/ttyS(n - 1), so
    // port 15 names /dev/ttyS14; port 0 has no such name.
    std::string causeHas;
  };
  const Case cases[] = {
      {"missing device", 1, "/nonexistent/ttyX", "/nonexistent/ttyX"},
      {"not a terminal", 1, "/dev/null", "/dev/null"},
      {"unnamed port", 15, nullptr, "/dev/ttyS14"},
      {"no port at all", 0, nullptr, "no serial port"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string variable = "HATCHWAY_COM" + std::to_string(c.port);
    if (c.named)
      setenv(variable.c_str(), c.named, 1);
    else
      unsetenv(variable.c_str());
    int32_t irq = 0;
    try {
      SerialOpen(c.port, irq, 0, 0, 0, 3, 0);
      ADD_FAILURE() << "opened";
    } catch (const DoorError &e) {
      EXPECT_EQ(e.number, 68);
      EXPECT_NE(e.cause.find(c.causeHas), std::string::npos) << e.cause;
    }
    // A failed open must leave no half-open port behind, or the next case would start from it.
    EXPECT_FALSE(SerialIsOpen());
  }
}

TEST(SerialDeviceErrors, PermissionIsSeventyAndEverythingElseSixtyEight) {
  struct Case {
    int error;
    int16_t number;
  };
  const Case cases[] = {{EACCES, 70}, {EPERM, 70}, {ENOENT, 68},
                        {EBUSY, 68},  {ENXIO, 68}, {EIO, 68}};
  for (const Case &c : cases)
    EXPECT_EQ(platform::DeviceOpenErrorNumber(c.error), c.number) << c.error;
}

// The standard-I/O line on a pty: the BBS's terminal is raw while the door holds it.
class SerialStdioTerminal : public ::testing::Test {
protected:
  void SetUp() override {
    ResetAllState();
    platform::ResetProcessState();
    SerialReset();
    // The slave serves as both input and output, in place of descriptors 0 and 1.
    platform::StandardIo().SetDescriptors(port.slave, port.slave);
  }
  void TearDown() override {
    // The reset must come first, while the line still points at the pty; only then are the
    // program's own descriptors put back.
    SerialReset();
    platform::StandardIo().SetDescriptors(0, 1);
  }
  void Open() {
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 1);
    // SerialOpen stores this value in its second argument on this backend. A failed ASSERT leaves
    // only this helper, and the test itself runs on.
    ASSERT_EQ(word, 0x1954);
  }
  PtyPort port;
};

// Between the close and the open of a port reset the terminal stays raw: a cooked one would echo
// the caller's bytes, hold them for a line and turn a Ctrl-C into a signal.
TEST_F(SerialStdioTerminal, RawWhileHeldAndPutBackWhenTheProcessEnds) {
  Open();
  const termios open = port.Now();
  ExpectRaw(open);
  EXPECT_EQ(open.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(open.c_iflag & (IXON | IXOFF), 0u) << "the door takes XON/XOFF itself";
  SerialClose();
  EXPECT_TRUE(SameTermios(port.Now(), open)) << "a port reset keeps the terminal raw";
  Open();
  EXPECT_TRUE(SameTermios(port.Now(), open));
  // Only the end of the process restores the terminal here, where the device backend already puts
  // back most settings on close.
  EXPECT_THROW(platform::EndProcess(3), platform::ProcessEnd);
  EXPECT_TRUE(SameTermios(port.Now(), port.found));
}

TEST_F(SerialStdioTerminal, ASignalThatKillsTheDoorStillPutsTheTerminalBack) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, 1);
    raise(SIGINT);
    // Reached only if the signal did not kill the child; the WIFSIGNALED check then fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child must die of SIGINT itself, not exit normally after tidying up, so that its parent
  // sees the true cause.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  // Parent and child share one terminal, so the parent can read here what the child restored
  // before it died.
  EXPECT_TRUE(SameTermios(port.Now(), port.found));
}

} // namespace
