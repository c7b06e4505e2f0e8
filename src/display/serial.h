// The serial-port kit: the caller's line. Three backends behind these operations: a serial
// device (direct), the BBS's standard input/output (FOSSIL flag), and a memory line for tests.
#pragma once
#include "platform/line_charset.h"

#include <cstdint>
#include <string>

namespace platform {
class MemoryLine;
}

// open: port 1..15; `word` is the interrupt line in (direct) or the status out (FOSSIL: 0x1954
// when standard input and output are usable); speed 0 keeps the line as the BBS set it; flow 3 is
// RTS/CTS plus XON/XOFF. A device that cannot be opened is a fatal error (68, or 70). An open
// port is closed first.
void SerialOpen(int16_t port, int32_t &word, int16_t dataBits, int16_t parity, int32_t speed,
                int16_t flow, int16_t fossil);
// Closes the port; the next open may follow (the port reset). The line stays held as the door set
// it: standard input/output raw and open, a serial device open with HUPCL off, so that a reset
// never hangs up or hands the caller a cooked terminal. The end of the process (or SerialReset)
// puts back everything open changed.
void SerialClose();
void SerialPurgeInput();
int16_t SerialCharWaiting();  // 1 when a received byte is waiting (raises the event on loss)
uint8_t SerialReadChar();     // next byte, 0 when none; never waits
// In order; waits for room and for the caller's XON, never longer than the keyboard-inactivity
// limit; a lost carrier (or that long a stall) stops it and raises the event.
void SerialSend(const std::string &bytes);
// Sends gathered into one write. While a batch is open, SerialSend adds to it; it goes out when
// the outermost batch ends, when a pause begins, before the program waits or sleeps, before DTR
// drops or the port closes, and whenever it reaches 64 KiB. Bytes and order are the same.
class SerialBatch {
public:
  SerialBatch();
  ~SerialBatch();
  SerialBatch(const SerialBatch &) = delete;
  SerialBatch &operator=(const SerialBatch &) = delete;
};
// Sends go out one by one again while it lasts (what waits for the caller sends everything first,
// and a sysop key taken meanwhile must not hold its output back); the batch resumes after it.
class SerialBatchPause {
public:
  SerialBatchPause();
  ~SerialBatchPause();
  SerialBatchPause(const SerialBatchPause &) = delete;
  SerialBatchPause &operator=(const SerialBatchPause &) = delete;

private:
  int depth_;
};
void SerialFlushBatch();
// Runs `then` once, right after the first send to the caller goes out (or before the first wait,
// should nothing have been sent by then); at once when no line is open. Work the caller's first
// byte need not wait for goes here.
void SerialAfterFirstSend(void (*then)());
int16_t SerialCarrierLost();  // 1 when the carrier is gone; 0 when present or the port is not open
void SerialSetDtr(int16_t on); // 0 drops DTR; on the standard-I/O line that ends the connection
bool SerialIsOpen();
// The device of COM `port` (1..15): the one HATCHWAY_COM<port> names, else /dev/ttyS<port-1>.
std::string SerialDevicePath(int16_t port);

// The caller's character set on the line, for this open and every later one (a port reset keeps
// it); CP437 until set.
void SerialUseCharset(platform::CallerCharset charset);
platform::CallerCharset SerialCharset();

// The carrier-loss event: the kit only records a loss (once per open, while enabled).
using CarrierLossHandler = void (*)();
void SerialBindCarrierLoss(CarrierLossHandler handler);
void SerialEnableCarrierEvent(bool enabled); // disabling also forgets a loss not yet taken
bool SerialCarrierEventEnabled();
bool SerialCarrierEventPending();

// An event point: runs the bound handler once (disabling the event) when a loss was recorded or
// the BBS sent SIGHUP or SIGTERM. Does nothing while the event is disabled or nothing is bound.
void TakeLineEvents();

// The line a drop file names (DOOR32.SYS) instead of the FOSSIL flag and the port number: the
// next opens use the BBS's telnet socket `fd`, or the terminal device at `path` driven directly.
// A negative fd or an empty path stops using it.
void SerialUseTelnetSocket(int fd);
void SerialUseDevicePath(const std::string &path);

// Tests: the next opens use this memory line, whatever the FOSSIL flag (nullptr: the real
// backends again). The kit never owns it.
void SerialUseMemoryLine(platform::MemoryLine *line);
// Puts the kit back to program start: the port closed, no handler, the event off.
void SerialReset();
