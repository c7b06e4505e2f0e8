// Showing files: the paged text/ANSI display and the raw block display.
#include "door/hatchway.h"
#include "door/input_wait.h"
#include "door/key_intake.h"
#include "door/screen_file.h"
#include "door/supervision.h"
#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "display/sysop_screen.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr int16_t kPageLines = 21;
constexpr int64_t kRawBlock = 256;
constexpr size_t kRawBatch = 128 * kRawBlock;
const std::string kLineTail("\0\r\n", 3); // what follows every plain line to the caller

bool LocalDisplayOn() { return DropInfo.localDisplay == -1; }
bool CallerOnLine() { return DropInfo.localMode == 0; }

void ShowFileNotFound() {
  DoorNewLine(1);
  DoorPrint("File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  DelaySeconds(2);
}

void SendPending(std::string &pending) {
  if (!pending.empty()) {
    SerialSend(pending);
    pending.clear();
  }
}

// A screen that moves the cursor (up, down, right, left, save-cursor) is sent whole, since
// breaking it into pages would tear the picture. It is streamed a block at a time: the lines
// joined without their ends, the local copy then a line end, the caller's copy then a NUL. Each
// block goes to the caller as soon as the next one is read, the last one with the NUL.
void ShowAnimated(ScreenFile &screen) {
  LineJoiner joiner;
  std::string joined, unsent;
  screen.ForEachBlock([&](std::string_view block) {
    joined.clear();
    const bool more = joiner.Feed(block, joined);
    if (LocalDisplayOn()) {
      LocalMirror(joined);
    }
    if (CallerOnLine()) {
      SendPending(unsent);
      unsent.swap(joined);
    }
    return more;
  });
  joined.clear();
  joiner.Finish(joined);
  if (LocalDisplayOn()) {
    LocalMirror(joined + lineEnd);
  }
  if (CallerOnLine()) {
    unsent += joined;
    unsent += '\0';
    SendPending(unsent);
  }
  cursorRow = static_cast<int16_t>(std::clamp(joiner.Lines(), int(kTextTop), int(kTextBottom)));
}

void ShowPlainLine(const std::string &line, int16_t displayMode) {
  // Mode 2 writes through DoorPrint, which reaches the caller whether or not the local display
  // is on: with the local display off the caller still sees the file.
  if (displayMode == 2) {
    DoorPrint(line, 15, 0, 0, 0, cursorRow, cursorColumn, 0, 0, 0, 0);
  } else if (LocalDisplayOn()) {
    // The console device keeps its state from one write to the next: the line and its end
    // need not be joined first.
    LocalColour(15, 0);
    LocalMirror(line);
    LocalMirror(lineEnd);
  }
  if (CallerOnLine() && displayMode != 2) {
    SerialSend(line);
    SerialSend(kLineTail);
  }
  cursorRow = static_cast<int16_t>(std::min(cursorRow + 1, kTextBottom));
  cursorColumn = 1;
}

// A page cycle reaches the caller in one write: the wipe of the last prompt, the clear, the
// page's lines and the next prompt are gathered until the prompt waits for the key.
void ShowPlain(platform::SharedFile &file, int16_t displayMode) {
  const SerialBatch batch;
  int16_t pageLineCount = 1;
  std::string line;
  while (file.ReadLine(line)) {
    ShowPlainLine(line, displayMode);
    if (++pageLineCount == kPageLines + 1) {
      DoorPressEnterOrExit();
      if (UpperCase(inputText) == "E") {
        break;
      }
      pageLineCount = 1;
      DoorCls(0);
    }
  }
}

bool IsAbortByte(uint8_t byte) {
  const char upper = static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
  return upper == 'Q' || upper == 'X' || upper == ' ';
}

// One pass of the raw display's abort test: the caller's Q, X or blank, or any local key.
bool RawDisplayAborted(int16_t noAbort) {
  if (CallerOnLine() && noAbort == 0 && IsAbortByte(SerialReadChar())) {
    return true;
  }
  const bool localKey = !platform::Keyboard().ReadKey().empty();
  return localKey && noAbort == 0;
}

void SendRawBlocks(const std::string &name, int16_t noAbort) {
  platform::SharedFile file(name, platform::OpenMode::Read, 3);
  int64_t left = file.Size();
  // Each block starts where the one before it ended, so one seek serves them all: a seek per
  // block would throw away the file's read buffer and fetch it again for every 256 bytes.
  file.Seek(0);
  // The caller's blocks go out a batch at a time, not in a write of their own each: the abort
  // test still runs before every block, and a block taken before an abort is still sent.
  std::string pending;
  do {
    if (RawDisplayAborted(noAbort)) {
      break;
    }
    const int64_t length = std::min(kRawBlock, left);
    left -= length;
    const std::string block = file.Read(static_cast<size_t>(length));
    if (LocalDisplayOn()) {
      LocalMirror(block);
    }
    if (CallerOnLine()) {
      pending += block;
    }
    if (pending.size() >= kRawBatch) {
      SendPending(pending);
    }
  } while (left > 0);
  SendPending(pending); // the last batch, also when an abort cut it short
}

// End mode 2: waits for the caller's Q, X or blank (other bytes are read and dropped) or any
// local key. Every pass makes the carrier test and the time and inactivity checks, so a caller
// who drops or walks away here ends the call as anywhere else the door waits.
void WaitForAbortKey() {
  lastKeyTime = SecondsOfDay();
  for (;;) {
    DoorTimeCheck(lastKeyTime);
    DoorGetKey(); // carrier test and one received byte; in local mode the local key
    if (InputGateClosed()) {
      return; // nobody is left to answer
    }
    if (CallerOnLine()) {
      if (inputText.size() == 1 && IsAbortByte(static_cast<uint8_t>(inputText[0]))) {
        return;
      }
      if (!platform::Keyboard().ReadKey().empty()) {
        return;
      }
    } else if (!inputText.empty()) {
      return;
    }
    // Until a byte, a key, or the moment the time check has something to do; what was due now
    // was done by this pass's check.
    WaitForInputOrSeconds(std::max(1, SecondsUntilTimeCheckDue(lastKeyTime, SecondsOfDay())));
  }
}

} // namespace

void DoorShowFile(std::string &name, int16_t pauseAtEnd, int16_t displayMode) {
  name = StripBlanks(name);
  if (!FileOpensForReading(name)) {
    ShowFileNotFound();
    return;
  }
  if (displayMode == 1) {
    DoorCls(0);
  } else {
    DoorPrint("", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  }
  ScreenFile screen(name, 4);
  if (screen.MovesCursor()) {
    ShowAnimated(screen);
  } else {
    ShowPlain(screen.File(), displayMode);
  }
  if (pauseAtEnd == 1) {
    DoorPressEnter();
  }
}

void DoorShowRawFile(std::string &name, int16_t endMode, int16_t noAbort) {
  name = StripBlanks(name);
  if (!FileOpensForReading(name)) {
    ShowFileNotFound();
    return;
  }
  {
    const WholeScreenWindow window; // the file may cover the status rows
    SendRawBlocks(name, noAbort);
  }
  if (endMode == 1) {
    DoorPressEnter();
  } else if (endMode == 2) {
    WaitForAbortKey();
  }
}
