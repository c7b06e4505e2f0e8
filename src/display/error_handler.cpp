/*
 * Ends the door after a run-time error, given a BASIC error number and a line number.
 * DoorErrorHandler shows the error on the local screen, appends a line to the log, tells the sysop
 * on standard error, closes the serial port and ends the process, in that order. Failures to write
 * the log or to close the port are caught and reported rather than thrown, so that the later steps
 * still run. The cause stored by SetErrorCause is the one piece of state kept between calls, and
 * it must be set before the handler runs.
 */
#include "display/error_handler.h"

#include "display/local_copy.h"
#include "display/display.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/console_device.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

struct ErrorText {
  int16_t number;
  const char *message;
};

// The numbers have gaps (8 and 12, for example). ErrorMessage compares entry by entry, so an
// addition needs no particular place, but of two entries with the same number only the first would
// be found.
constexpr std::array kErrorTable = {
    ErrorText{1, "NEXT without FOR"},      ErrorText{2, "Syntax Error"},
    ErrorText{3, "RETURN without GOSUB"},  ErrorText{4, "Out of DATA"},
    ErrorText{5, "Illegal Function Call"}, ErrorText{6, "Overflow"},
    ErrorText{7, "Out of Memory"},         ErrorText{9, "Subscript out of range"},
    ErrorText{10, "Duplicate Definition"}, ErrorText{11, "Division by Zero"},
    ErrorText{13, "Type Mismatch"},        ErrorText{14, "Out of String Space"},
    ErrorText{24, "Device Timeout"},       ErrorText{26, "FOR without NEXT"},
    ErrorText{29, "WHILE without WEND"},   ErrorText{30, "WEND without WHILE"},
    ErrorText{50, "FIELD overflow"},       ErrorText{52, "Bad File Number"},
    ErrorText{53, "File not found"},       ErrorText{54, "Bad File Mode"},
    ErrorText{55, "File already OPEN"},    ErrorText{57, "Device I/O Error"},
    ErrorText{58, "File Already Exists"},  ErrorText{61, "Disk Full"},
    ErrorText{62, "Input Past End"},       ErrorText{63, "Bad record number"},
    ErrorText{64, "Bad file name"},        ErrorText{68, "Device unavailable"},
    ErrorText{70, "Permission denied"},    ErrorText{75, "Path/File access error"},
    ErrorText{76, "Path not found"},
};

constexpr const char *kLogName = "HATCHWAY.ERR";
constexpr const char *kHandlerMiddle = " in Line";
constexpr int16_t kBigRow = 8, kBigColumn = 20;
constexpr int kMessageRow = 20, kMessageColumn = 20;
constexpr uint8_t kBrightWhite = 15;

// Empty means no cause is known. A value stays until the next SetErrorCause replaces it.
std::string errorCause;

// A blank (or "-"), the digits, a blank.
std::string SignedField(int16_t value) { return SignedBlankNumber(value) + " "; }

// The remainder keeps the field at two digits, with a leading zero: 7 gives "07".
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Turns both kinds of failure, a refused open and a DoorError from the write, into false with the
// reason in `why`; on success `why` is left as it was.
bool AppendToLog(const std::string &line, std::string &why) {
  platform::SharedFile log;
  if (!log.TryOpen(kLogName, platform::OpenMode::Append)) {
    // Read errno before any other call can change it.
    why = std::strerror(errno);
    return false;
  }
  try {
    log.Write(line);
  } catch (const DoorError &error) {
    why = error.cause;
    return false;
  }
  return true;
}

// In a standard-I/O call standard error is often the caller's line, and the caller gets nothing.
// Before that line is open, standard input and output stand for it; in a local run or a call on
// a serial device they are the BBS's own.
bool StderrReachesCaller() {
  if (platform::IsCallerLineFd(STDERR_FILENO))
    return true;
  if (DropInfo.localMode != 0 || fossilMode != 1)
    return false;
  return platform::SameFile(STDERR_FILENO, STDIN_FILENO) ||
         platform::SameFile(STDERR_FILENO, STDOUT_FILENO);
}

// When standard error would reach the caller the text is dropped, not sent elsewhere.
void TellSysop(const std::string &text) {
  if (!StderrReachesCaller())
    platform::SayOnStderrAtEnd("Hatchway: " + text);
}

void ShowErrorScreen(const char *message) {
  platform::ConsoleDevice &console = platform::Console();
  // The handler owns the screen now: a sequence cut short by the failure must not swallow the
  // message, and a window left open by the status line must not move it.
  console.Reset();
  LocalClearScreen();
  platform::LocalBeep();
  // This attribute is for the message line, which ShowBigErrorMessage writes without setting a
  // colour; the big letters get theirs as an argument.
  int16_t attribute = 0;
  PackAttribute(28, 0, attribute);
  console.SetAttribute(static_cast<uint8_t>(attribute));
  ShowBigErrorMessage(message);
  console.SetAttribute(kBrightWhite);
  console.Write("  Aborting.......\r\n");
  // Holds the screen for 36 timer ticks, just under two seconds, unless a key ends the wait.
  DelaySecondsOrKey(2);
}

// No handler of the door may stay on the port after it ends: the kit puts back what it changed.
void ReleasePort() {
  if (DropInfo.localMode != 0 || !SerialIsOpen())
    return;
  try {
    // An error let out here would keep the handler from reaching EndProcess.
    SerialClose();
  } catch (const DoorError &error) {
    TellSysop("the port could not be released: " + error.cause);
  }
}

} // namespace

// Leaves the cursor behind the message, so what the caller writes next continues on that line.
void ShowBigErrorMessage(const std::string &message) {
  int16_t attribute = 0;
  PackAttribute(31, 4, attribute);
  DrawBigText("ERROR!", "#", kBigRow, kBigColumn, attribute);
  platform::Video().SetCursor(kMessageRow, kMessageColumn);
  platform::Console().Write(message);
}

// Never returns null: a number without an entry, such as 8, gets the fallback. The texts are
// literals, so the pointer stays valid.
const char *ErrorMessage(int16_t number) {
  for (const ErrorText &entry : kErrorTable)
    if (entry.number == number)
      return entry.message;
  return "Undefined error";
}

std::string ErrorLogLine(int16_t number, int16_t location, const std::string &middle) {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  return "Hatchway: ERROR # " + SignedField(number) + middle + SignedField(location) + " ON " +
         TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + std::to_string(now.year) + " AT " +
         TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + "\r\n";
}

std::string HandlerLogLine(int16_t number, int16_t location) {
  return ErrorLogLine(number, location, kHandlerMiddle);
}

std::string ErrorSummary(int16_t number, int16_t location, const std::string &cause) {
  std::string text = "error " + std::to_string(number) + " (" + ErrorMessage(number) +
                     ") in line " + std::to_string(location);
  return cause.empty() ? text : text + ": " + cause;
}

bool AppendErrorLog(const std::string &line) {
  std::string why;
  return AppendToLog(line, why);
}

void SetErrorCause(std::string cause) { errorCause = std::move(cause); }

[[noreturn]] void DoorErrorHandler(int16_t &number, int16_t &location) {
  ShowErrorScreen(ErrorMessage(number));
  // Built after the screen's pause, so the logged time can be up to two seconds later than the
  // error.
  std::string line = HandlerLogLine(number, location);
  std::string why;
  // The log line ends in CR LF; the last two characters are cut off to quote it inside the sysop's
  // message.
  if (!AppendToLog(line, why))
    TellSysop(std::string(kLogName) + " could not be written (" + why +
              "); the error was: " + line.substr(0, line.size() - 2));
  TellSysop(ErrorSummary(number, location, errorCause));
  ReleasePort();
  platform::EndProcess(0);
}
