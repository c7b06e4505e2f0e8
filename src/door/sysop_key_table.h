// The local key dispatch of the line input: rows of {keyCode, condition, action}. The rows that
// end an input live here; the sysop's hot keys add their own table with AddSysopKeyRows.
#pragma once
#include "platform/pc_keys.h"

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

// Codes of the local keys the framework acts on: lastKeyCode reads a key's two bytes as a
// little-endian word, so an extended key (NUL + scan code) is its scan code times 256.
namespace keycode {
constexpr int16_t OfExtendedKey(uint8_t scanCode) { return static_cast<int16_t>(scanCode << 8); }
namespace scan = platform::scan;
constexpr int16_t kBackspace = 8, kEnter = 13, kEscape = 27;
constexpr int16_t kAltX = OfExtendedKey(scan::kAltX), kAltN = OfExtendedKey(scan::kAltN);
constexpr int16_t kF3 = OfExtendedKey(scan::kF3), kF4 = OfExtendedKey(scan::kF4);
constexpr int16_t kF5 = OfExtendedKey(scan::kF5), kF7 = OfExtendedKey(scan::kF7);
constexpr int16_t kF8 = OfExtendedKey(scan::kF8), kF9 = OfExtendedKey(scan::kF9);
constexpr int16_t kF10 = OfExtendedKey(scan::kF10), kHome = OfExtendedKey(scan::kHome);
constexpr int16_t kUp = OfExtendedKey(scan::kUp), kPgUp = OfExtendedKey(scan::kPgUp);
constexpr int16_t kLeft = OfExtendedKey(scan::kLeft), kRight = OfExtendedKey(scan::kRight);
constexpr int16_t kDown = OfExtendedKey(scan::kDown), kPgDn = OfExtendedKey(scan::kPgDn);
constexpr int16_t kIns = OfExtendedKey(scan::kIns), kDel = OfExtendedKey(scan::kDel);
constexpr int16_t kCtrlRight = OfExtendedKey(scan::kCtrlRight);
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
