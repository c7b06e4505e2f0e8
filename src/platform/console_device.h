// The local console device: every byte of the local copy of output passes through it into
// VideoMemory, rendered as a DOS console with an ANSI driver shows it.
//
// The dialect: ESC [ row ; column H (or f), ESC [ n A / B / C / D, ESC [ s and ESC [ u,
// ESC [ 2 J (clear the window and home; 0 J and 1 J clear below and above the cursor),
// ESC [ K (to the end of the row; 1 K to its start, 2 K the whole row), ESC [ ... m (0 reset,
// 1 bright, 2 and 22 normal, 5 and 6 blink, 25 no blink, 7 reverse, 27 no reverse, 8 hidden,
// 28 shown, 30-37 foreground, 39 default foreground, 40-47 background, 49 default background);
// CR to column 1, LF down one row in the same column, BS one left (nothing erased), TAB blanks to
// the next multiple of 8, BEL the local beep; every other byte is a CP437 cell. Sequences with a
// private marker (ESC [ ? 7 h) and unknown finals are read and ignored. Output stays inside the
// text window of VideoMemory: positions are clamped to it and scrolling moves only its rows.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

class ConsoleDevice {
public:
  // Renders bytes; escape sequences split across calls are kept in the parser's state.
  void Write(std::string_view bytes);
  void Reset(); // attribute 7, parser in ground state, saved cursor at 1,1

  uint8_t Attribute() const { return attr_; }
  void SetAttribute(uint8_t attr);

  enum class State : uint8_t { Ground, Escape, Csi };
  static constexpr int kStates = 3;

private:
  // The parser's state lives here so that a sequence may arrive one byte at a time.
  State state_ = State::Ground;
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;
  std::array<int, kMaxParams> params_{};
  int paramCount_ = 0;       // parameters begun so far (0: none written)
  bool paramOverflow_ = false; // more parameters than kMaxParams: the rest are dropped
  bool privateMarker_ = false; // "?", "=", ">" or "<" seen: the sequence is ignored
  // Graphic rendition as the ANSI driver keeps it; the attribute byte is derived from it.
  uint8_t foreground_ = 7, background_ = 0;
  bool bright_ = false, blink_ = false, reverse_ = false, hidden_ = false;
  uint8_t attr_ = 7;
  int savedRow_ = 1, savedColumn_ = 1;
  void Feed(uint8_t byte);
  void UpdateAttribute();
  int Param(int index, int fallback) const;
  friend struct ConsoleActions;
};

ConsoleDevice &Console();

} // namespace platform
