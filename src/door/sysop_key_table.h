// The local key dispatch of the line input: rows of {keyCode, condition, action}. The rows that
// end an input live here; the sysop's hot keys add their own table with AddSysopKeyRows.
#pragma once
#include <cstdint>
#include <span>

// What the interrupted input does after a local key's row has run.
enum class KeyOutcome : int16_t {
  GoOn,          // the input goes on (the overall limit, then the next pass)
  FinishNormal,  // the normal finish: line end unless noNewLineOnce, wrapped parts joined
  ReturnAtOnce,  // return with inputText as it stands: no line end, no joining
};

struct SysopKeyRow {
  int16_t keyCode;          // lastKeyCode of the local key
  bool (*condition)();      // nullptr: always
  KeyOutcome (*action)();   // a small named routine
};

// Codes of the local keys the framework acts on (NUL + scan code read as a little-endian word).
namespace keycode {
constexpr int16_t kBackspace = 8, kEnter = 13, kEscape = 27;
constexpr int16_t kAltX = 0x2D00, kAltN = 0x3100;
constexpr int16_t kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF7 = 0x4100, kF8 = 0x4200;
constexpr int16_t kF9 = 0x4300, kF10 = 0x4400;
constexpr int16_t kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00;
constexpr int16_t kRight = 0x4D00, kDown = 0x5000, kPgDn = 0x5100, kIns = 0x5200;
constexpr int16_t kDel = 0x5300, kCtrlRight = 0x7400;
} // namespace keycode

// Adds a table the dispatch walks after the tables added before it (the rows that end an input
// always come first). The rows must outlive the program: pass a static table. Adding the same
// table twice has no effect. Call it from code that runs before the first input (start-up or the
// module's own set-up routine): a static object in a file nothing else references is left out of
// a static library's link.
void AddSysopKeyRows(std::span<const SysopKeyRow> rows);

// Runs the first row whose code is keyCode and whose condition holds; GoOn when none does.
KeyOutcome DispatchSysopKey(int16_t keyCode);

// Takes an added table out again (tests that add a table of their own).
void RemoveSysopKeyRows(std::span<const SysopKeyRow> rows);
