// DoorPrint and its line end and clear: every text the door shows goes to the caller and, the
// same bytes, to the local screen.
#include "display/display.h"

#include "display/colour_codes.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr int16_t kLastColumn = 80;
constexpr size_t kCentreLimit = 81; // a text this long or longer is not centred
constexpr char kBell = 7;
constexpr char kFormFeed = 12;

// ASCII only, as the case functions of the PC's BASIC; CP437 letters stay as they are.
void ConvertCase(std::string &text, int16_t caseMode) {
  if (caseMode != 1 && caseMode != -1)
    return;
  for (char &c : text) {
    if (caseMode == 1 && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (caseMode == -1 && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
}

// Pad \ 2 when the pad is above 1, else column 1.
void CentreOnLine(const std::string &plain) {
  if (plain.size() >= kCentreLimit)
    return;
  const int pad = kLastColumn - static_cast<int>(plain.size());
  cursorColumn = static_cast<int16_t>(pad > 1 ? pad / 2 : 1);
}

// Positioning and colour only for an ANSI caller.
std::string OutputString(const std::string &coloured, const std::string &plain) {
  if (DropInfo.ansiTerminal != -1)
    return plain;
  std::string output = "\x1b[" + std::to_string(cursorRow) + ';' + std::to_string(cursorColumn) +
                       'f';
  output += DropInfo.graphicsMode == -1 ? coloured : plain;
  output += "\x1b[0m";
  return output;
}

// The text of a caller without ANSI carries no colour; the local copy shows it in the
// framework's own 15 on 0 rather than in whatever colour an earlier local write left behind.
void WriteLocalCopy(const std::string &output) {
  LocalCursorAt(cursorRow, cursorColumn);
  if (DropInfo.ansiTerminal == -1) {
    LocalCallerWrite(output);
    return;
  }
  LocalColour(15, 0);
  LocalWrite(output);
}

// 8..15 lose 8, 16..23 lose 16, 24..31 lose 24, 32 and above become 0.
void ReduceBackground(int16_t &backColour) {
  if (backColour >= 32)
    backColour = 0;
  else if (backColour >= 8)
    backColour = static_cast<int16_t>(backColour % 8);
}

void ClearLocalTextArea(int16_t backColour) {
  const int16_t background = backColour >= 0 && backColour < 8 ? backColour : int16_t{0};
  int16_t attribute = 0;
  PackAttribute(15, background, attribute);
  LocalClearTextArea(static_cast<uint8_t>(attribute));
}

} // namespace

void DoorPrint(std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes) {
  TakeLineEvents();
  if (row != 0)
    cursorRow = row;
  if (column != 0)
    cursorColumn = column;
  ConvertCase(text, caseMode);
  std::string coloured = BlinkingColourSequence(foreColour, backColour, blink) + text;
  std::string plain = text;
  if (colourCodes != 0) {
    if (plain.find_first_of("*%") != std::string::npos)
      StripCodePrefixes(plain);
    if (suppressCodesOnce == 0)
      TranslateColourSpans(coloured, plain, foreColour, backColour, blink);
  }
  cursorRow = std::clamp<int16_t>(cursorRow, kTextTop, kTextBottom);
  cursorColumn = std::clamp<int16_t>(cursorColumn, 1, kLastColumn);
  if (centre == 1)
    CentreOnLine(plain);
  std::string output = OutputString(coloured, plain);
  if (DropInfo.localDisplay == -1)
    WriteLocalCopy(output);
  if (DropInfo.localMode == 0) {
    if (beep != 0)
      output += kBell;
    SerialSend(output);
  }
  const size_t advanced = static_cast<size_t>(cursorColumn) + plain.size();
  cursorColumn = static_cast<int16_t>(std::min<size_t>(advanced, kLastColumn));
  if (newLine != 0)
    DoorNewLine(1);
  LocalColour(15, 0);
  suppressCodesOnce = 0;
}

void DoorPrint(const std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes) {
  std::string copy = text;
  DoorPrint(copy, foreColour, backColour, blink, beep, row, column, newLine, centre, caseMode,
            colourCodes);
}

void DoorNewLine(int16_t count) {
  TakeLineEvents();
  if (count < 1)
    return;
  for (int16_t i = 0; i < count; ++i) {
    if (DropInfo.localMode == 0)
      SerialSend(lineEnd);
    if (DropInfo.localDisplay == -1)
      LocalWrite(lineEnd);
    ++cursorRow;
    if (cursorRow > kTextBottom) {
      cursorRow = kTextBottom;
      if (inputText != "\r" && DropInfo.localMode == 0)
        SerialSend(lineEnd);
    }
  }
  cursorColumn = 1;
}

void DoorCls(int16_t &backColour) {
  TakeLineEvents();
  cursorRow = 1;
  cursorColumn = 1;
  ReduceBackground(backColour);
  const std::string sequence = ColourSequence(15, backColour) + "\x1b[2J";
  // ANSI-BBS terminals home the cursor on a clear; VT100-family terminals (xterm, tmux, the
  // Linux console) do not, so the caller is sent the home position in the same write.
  if (DropInfo.localMode == 0)
    SerialSend(DropInfo.ansiTerminal == -1 ? sequence + "\x1b[H" : std::string(1, kFormFeed));
  if (DropInfo.localDisplay != -1)
    return;
  LocalCursorAt(1, 1);
  // A RIP terminal's reset text, locally only: the clear that follows wipes it at once.
  if (ripTerminal == 1)
    LocalWrite("!|*" + lineEnd);
  if (DropInfo.ansiTerminal == -1)
    LocalCallerWrite(sequence + lineEnd);
  else
    ClearLocalTextArea(backColour);
  DrawStatusLine();
}

void DoorCls(int16_t &&backColour) {
  int16_t colour = backColour;
  DoorCls(colour);
}
