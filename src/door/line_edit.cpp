// The editing steps of a line-input pass: Backspace (also back across a wrapped line), Enter and
// printable keys with their echo and the word wrap at column 80.
#include "door/line_input_call.h"

#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr int16_t kLastColumn = 80;

uint8_t FirstByte(const std::string &key) { return static_cast<uint8_t>(key[0]); }
// "Compares greater than" the one-character strings 31 and 127, as key strings are compared.
bool Printable(const std::string &key) { return !key.empty() && FirstByte(key) > 31; }
bool HighAscii(const std::string &key) { return !key.empty() && FirstByte(key) > 127; }
// Most terminals of today send DEL for their Backspace key; it erases as Ctrl-H does and is never
// stored.
bool CallerBackspace(const std::string &key) { return IsKey(key, '\b') || IsKey(key, '\x7f'); }

int32_t TypedLength(const LineInputCall &call) {
  return static_cast<int32_t>(inputText.size()) + call.wraps.TotalLength();
}

int16_t ClampColumn(int32_t column) {
  return static_cast<int16_t>(std::clamp<int32_t>(column, 1, kLastColumn));
}

// Without the local display there is no local erase to report a position, so the framework's
// column follows the text the way the erase would have moved it; else the next echo would be
// placed one column right of where the caller's cursor is.
void StepCursorBack() {
  if (cursorColumn > 1) {
    --cursorColumn;
  } else if (cursorRow > 1) {
    --cursorRow;
    cursorColumn = kLastColumn;
  }
}

// Text typed without echo was never shown, so only the text loses its character: erasing would
// wipe what stood on the screen before it (the prompt).
void EraseLastCharacter(const LineInputCall &call) {
  if (call.echo == 1) {
    if (DropInfo.localDisplay == -1)
      LocalBackspace(cursorRow, cursorColumn);
    else
      StepCursorBack();
    if (DropInfo.localMode == 0)
      SerialSend(std::string{'\b', ' ', '\b'});
  }
  inputText.pop_back();
  ShowLocalCursorAtDoorCursor();
}

// Backspace over the first character of a wrapped line: the previous screen line comes back,
// its trailing blank included, with the cursor after it.
void TakeBackPart(LineInputCall &call) {
  bool firstPart = call.wraps.Count() == 1;
  inputText = call.wraps.TakeLast();
  int32_t start = firstPart ? call.entryColumn : 1;
  cursorColumn = ClampColumn(static_cast<int32_t>(inputText.size()) + start);
  cursorRow = static_cast<int16_t>(cursorRow - 1);
  DoorPrint("", 15, 0, 0, 0, cursorRow, cursorColumn, 0, 0, 0, 0);
}

void BackspaceStep(LineInputCall &call) {
  if (!inputText.empty())
    EraseLastCharacter(call);
  if (inputText.empty() && !call.wraps.Empty())
    TakeBackPart(call);
}

// The word after the last blank moves to column 1 of the next line; the line up to and with the
// blank becomes a wrap part. A text without a blank runs on at column 80.
void WrapWord(LineInputCall &call) {
  size_t blank = inputText.rfind(' ');
  if (blank == std::string::npos)
    return;
  std::string word = inputText.substr(blank + 1);
  call.wraps.Add(inputText.substr(0, blank + 1), call.maxLength > 0);
  int32_t afterBlank = static_cast<int32_t>(blank) + 1;
  cursorColumn = ClampColumn(cursorColumn - static_cast<int32_t>(inputText.size()) + afterBlank);
  suppressCodesOnce = 1;
  DoorPrint(std::string(word.size(), ' '), call.echoFore, call.echoBack, 0, 0, cursorRow,
            cursorColumn, 1, 0, 0, 0);
  suppressCodesOnce = 1;
  DoorPrint(word, call.echoFore, call.echoBack, 0, 0, cursorRow, cursorColumn, 0, 0, 0, 0);
  inputText = word;
}

bool LineIsFull(const LineInputCall &call) {
  return call.maxLength > 0 && TypedLength(call) >= call.maxLength;
}

PassEnd PrintableStep(LineInputCall &call) {
  const std::string &v = call.remote.key, &u = call.local;
  if ((HighAscii(v) || HighAscii(u)) && allowHighAscii == 0)
    return PassEnd::Next;
  lastKeyTime = SecondsOfDay();
  suppressCodesOnce = 1;
  if (LineIsFull(call) && call.stopAtMax == 0) {
    DoorPrint("", 15, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    return PassEnd::Next;
  }
  // The local key wins a pass both sides typed in, but only when it is a character itself: an
  // extended key or a control key must not land in the text in place of the caller's byte.
  const std::string &key = Printable(u) ? u : v;
  if (call.echo == 1)
    DoorPrint(key, call.echoFore, call.echoBack, 0, 0, 0, 0, 0, 0, 0, 0);
  suppressCodesOnce = 0;
  inputText += key;
  if (cursorColumn >= kLastColumn)
    WrapWord(call);
  if (LineIsFull(call) && call.stopAtMax == 1)
    return PassEnd::Finish;
  return PassEnd::Next;
}

} // namespace

PassEnd EditStep(LineInputCall &call) {
  const std::string &v = call.remote.key, &u = call.local;
  if (CallerBackspace(v) || IsKey(u, '\b')) {
    BackspaceStep(call);
    return PassEnd::Next;
  }
  if (IsKey(v, '\r') || IsKey(u, '\r'))
    return PassEnd::Finish;
  if (Printable(v) || Printable(u))
    return PrintableStep(call);
  return PassEnd::Next;
}
