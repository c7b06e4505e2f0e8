/*
 * Runs the caller's line over a serial device, in raw mode with the requested settings, and puts
 * back the termios, DTR and RTS it found. Close restores them but keeps the descriptor, so opening
 * the same path again starts from the same found state; Release also closes the descriptor and
 * forgets the path. Carrier needs both a poll without hang-up and, where the modem lines can be
 * read, DCD.
 */
#include "platform/line_serial_device.h"

#include "platform/process.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

struct SpeedCode {
  int32_t bps;
  speed_t code;
};
constexpr std::array<SpeedCode, 13> kSpeeds{{{300, B300},
                                             {600, B600},
                                             {1200, B1200},
                                             {2400, B2400},
                                             {4800, B4800},
                                             {9600, B9600},
                                             {19200, B19200},
                                             {38400, B38400},
                                             {57600, B57600},
                                             {115200, B115200},
                                             {230400, B230400},
                                             {460800, B460800},
                                             {921600, B921600}}};

// A speed not in the table changes nothing: the one found on the device stays.
void ApplySpeed(termios &t, int32_t speed) {
  for (const SpeedCode &s : kSpeeds)
    if (s.bps == speed) {
      cfsetispeed(&t, s.code);
      cfsetospeed(&t, s.code);
    }
}

void ApplyFraming(termios &t, int16_t dataBits, int16_t parity) {
  constexpr std::array<tcflag_t, 4> kSizes{CS5, CS6, CS7, CS8};
  if (dataBits >= 5 && dataBits <= 8) {
    t.c_cflag &= ~tcflag_t(CSIZE);
    t.c_cflag |= kSizes[dataBits - 5];
  }
  if (parity == 'N')
    t.c_cflag &= ~tcflag_t(PARENB | PARODD);
  else if (parity == 'E')
    t.c_cflag = (t.c_cflag | PARENB) & ~tcflag_t(PARODD);
  else if (parity == 'O')
    t.c_cflag |= PARENB | PARODD;
}

void ApplyFlow(termios &t, int16_t flow) {
  t.c_cflag &= ~tcflag_t(CRTSCTS);
  if (flow & kFlowRtsCts)
    t.c_cflag |= CRTSCTS;
  // Only sets the bits: raw mode has cleared them already, so this must run after
  // MakeRawInputOutput.
  if (flow & kFlowXonXoff)
    t.c_iflag |= IXON | IXOFF;
}

[[noreturn]] void DeviceError(int16_t number, int16_t location, const std::string &path,
                              int error) {
  ThrowDoorError(number, location, "serial device " + path + ": " + std::strerror(error), path);
}

} // namespace

termios DeviceTermios(termios t, const LineSettings &settings) {
  MakeRawInputOutput(t);
  if (settings.speed != 0)
    ApplySpeed(t, settings.speed);
  ApplyFraming(t, settings.dataBits, settings.parity);
  ApplyFlow(t, settings.flow);
  t.c_cflag |= CREAD;
  // With CLOCAL off the driver heeds the modem's carrier; with HUPCL off a last close does not
  // drop DTR.
  t.c_cflag &= ~tcflag_t(HUPCL | CLOCAL);
  return t;
}

int16_t DeviceOpenErrorNumber(int error) { return (error == EACCES || error == EPERM) ? 70 : 68; }

SerialDeviceLine &SerialDevice() {
  static SerialDeviceLine line;
  return line;
}

void SerialDeviceLine::Open(const std::string &path, const LineSettings &settings) {
  Close();
  if (path != path_)
    Release();
  if (fd_ < 0) {
    // O_NONBLOCK keeps the open from waiting for carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      DeviceError(DeviceOpenErrorNumber(errno), 1, path, errno);
    termios found{};
    if (tcgetattr(fd, &found) != 0) {
      // Saved first, since close may overwrite errno.
      int error = errno;
      close(fd);
      DeviceError(68, 2, path, error);
    }
    fd_ = fd;
    path_ = path;
    found_ = found;
    modemReadable_ = ioctl(fd, TIOCMGET, &modemFound_) == 0;
  }
  // Built from what was found, not from the current state, so settings of an earlier open do not
  // carry over.
  termios raw = DeviceTermios(found_, settings);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    int error = errno;
    Release();
    DeviceError(68, 3, path, error);
  }
  flow_ = settings.flow;
  // The carrier of a device is its DCD as well, which no poll shows.
  SetDescriptorsInUse(fd_, fd_, false, false);
  RememberCallerLine(fd_, fd_);
  MarkOpened();
}

void SerialDeviceLine::PutBackFound(bool withHangUpOnClose) {
  termios back = found_;
  if (!withHangUpOnClose)
    back.c_cflag &= ~tcflag_t(HUPCL);
  tcsetattr(fd_, TCSANOW, &back);
  int lines = 0;
  if (modemReadable_ && ioctl(fd_, TIOCMGET, &lines) == 0) {
    // Only DTR and RTS go back to their found state; the other bits are written as just read.
    constexpr int kOurs = TIOCM_DTR | TIOCM_RTS;
    lines = (lines & ~kOurs) | (modemFound_ & kOurs);
    ioctl(fd_, TIOCMSET, &lines);
  }
}

void SerialDeviceLine::Close() {
  if (!IsOpen())
    return;
  PutBackFound(false);
  MarkClosed();
}

void SerialDeviceLine::Release() {
  // Does nothing after a failed tcsetattr in Open, as the line was not marked open; the descriptor
  // is still restored and closed below.
  Close();
  if (fd_ < 0)
    return;
  PutBackFound(true);
  close(fd_);
  fd_ = -1;
  path_.clear();
}

void SerialDeviceLine::SetDtr(bool on) {
  if (!IsOpen())
    return;
  int dtr = TIOCM_DTR;
  // Failing to lower DTR counts as a lost line; failing to raise it is ignored.
  if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &dtr) != 0 && !on)
    MarkLost();
}

bool SerialDeviceLine::ProbeCarrier() {
  if (!DescriptorLine::ProbeCarrier())
    return false;
  int lines = 0;
  if (ioctl(fd_, TIOCMGET, &lines) == 0)
    return (lines & TIOCM_CAR) != 0;
  return errno != EIO; // EIO: the device was hung up
}

void SerialDeviceLine::HoldBack(bool on) {
  // TCIOFF sends the caller an XOFF and TCION an XON.
  if (flow_ & kFlowXonXoff)
    tcflow(fd_, on ? TCIOFF : TCION);
  if (flow_ & kFlowRtsCts) {
    int rts = TIOCM_RTS;
    ioctl(fd_, on ? TIOCMBIC : TIOCMBIS, &rts);
  }
}

} // namespace platform
