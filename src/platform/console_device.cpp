#include "platform/console_device.h"

#include "platform/keyboard.h"
#include "platform/video_memory.h"

#include <algorithm>
#include <cstring>

namespace platform {

using State = ConsoleDevice::State;

// The parser's actions and the commands of the dialect. Each takes the byte that led to it.
struct ConsoleActions {
  static void Nothing(ConsoleDevice &, uint8_t) {}
  static void Print(ConsoleDevice &c, uint8_t byte) { Video().PutGlyph(byte, c.attr_); }
  static void CarriageReturn(ConsoleDevice &, uint8_t) {
    Video().SetCursor(Video().CursorRow(), 1);
  }
  static void LineFeed(ConsoleDevice &c, uint8_t) { Video().LineFeed(c.attr_); }
  static void Backspace(ConsoleDevice &, uint8_t) {
    VideoMemory &v = Video();
    v.SetCursor(v.CursorRow(), v.CursorColumn() - 1);
  }
  // The DOS console expands a tab into blanks up to the next multiple of 8.
  static void Tab(ConsoleDevice &c, uint8_t) {
    VideoMemory &v = Video();
    do
      v.PutGlyph(' ', c.attr_);
    while ((v.CursorColumn() - 1) % 8 != 0);
  }
  static void Bell(ConsoleDevice &, uint8_t) { LocalBeep(); }
  // A byte that cannot continue a sequence ends it and is taken as if no sequence had begun.
  static void Reground(ConsoleDevice &c, uint8_t byte) { c.Feed(byte); }

  static void BeginSequence(ConsoleDevice &c, uint8_t) {
    c.params_.fill(0);
    c.paramCount_ = 0;
    c.paramOverflow_ = false;
    c.privateMarker_ = false;
  }
  static void Digit(ConsoleDevice &c, uint8_t byte) {
    if (c.paramCount_ == 0)
      c.paramCount_ = 1;
    if (c.paramOverflow_)
      return;
    int &p = c.params_[c.paramCount_ - 1];
    p = std::min(p * 10 + (byte - '0'), ConsoleDevice::kMaxParamValue);
  }
  static void Separator(ConsoleDevice &c, uint8_t) {
    if (c.paramCount_ == 0)
      c.paramCount_ = 1;
    if (c.paramCount_ < ConsoleDevice::kMaxParams)
      ++c.paramCount_;
    else
      c.paramOverflow_ = true;
  }
  static void PrivateMarker(ConsoleDevice &c, uint8_t) { c.privateMarker_ = true; }
  static void Dispatch(ConsoleDevice &c, uint8_t final);

  // Commands.
  static void CursorPosition(ConsoleDevice &c);
  static void CursorUp(ConsoleDevice &c);
  static void CursorDown(ConsoleDevice &c);
  static void CursorForward(ConsoleDevice &c);
  static void CursorBack(ConsoleDevice &c);
  static void SaveCursor(ConsoleDevice &c);
  static void RestoreCursor(ConsoleDevice &c);
  static void EraseDisplay(ConsoleDevice &c);
  static void EraseLine(ConsoleDevice &c);
  static void Rendition(ConsoleDevice &c);
  static void ApplyRendition(ConsoleDevice &c, int code);
};

namespace {

using Action = void (*)(ConsoleDevice &, uint8_t);

struct Transition {
  State state;
  uint8_t first, last;
  Action action;
  State next;
};

// The escape parser. Rows are tried in order; the first whose state and byte range match wins.
constexpr std::array kTransitions = {
    Transition{State::Ground, 0x1B, 0x1B, ConsoleActions::Nothing, State::Escape},
    Transition{State::Ground, '\r', '\r', ConsoleActions::CarriageReturn, State::Ground},
    Transition{State::Ground, '\n', '\n', ConsoleActions::LineFeed, State::Ground},
    Transition{State::Ground, '\b', '\b', ConsoleActions::Backspace, State::Ground},
    Transition{State::Ground, '\t', '\t', ConsoleActions::Tab, State::Ground},
    Transition{State::Ground, 0x07, 0x07, ConsoleActions::Bell, State::Ground},
    Transition{State::Ground, 0x00, 0xFF, ConsoleActions::Print, State::Ground},
    Transition{State::Escape, '[', '[', ConsoleActions::BeginSequence, State::Csi},
    Transition{State::Escape, 0x1B, 0x1B, ConsoleActions::Nothing, State::Escape},
    Transition{State::Escape, 0x00, 0xFF, ConsoleActions::Reground, State::Ground},
    Transition{State::Csi, '0', '9', ConsoleActions::Digit, State::Csi},
    Transition{State::Csi, ';', ';', ConsoleActions::Separator, State::Csi},
    Transition{State::Csi, ':', ':', ConsoleActions::PrivateMarker, State::Csi},
    Transition{State::Csi, '<', '?', ConsoleActions::PrivateMarker, State::Csi},
    Transition{State::Csi, 0x20, 0x2F, ConsoleActions::Nothing, State::Csi},
    Transition{State::Csi, 0x40, 0x7E, ConsoleActions::Dispatch, State::Ground},
    Transition{State::Csi, 0x1B, 0x1B, ConsoleActions::Nothing, State::Escape},
    Transition{State::Csi, 0x00, 0xFF, ConsoleActions::Reground, State::Ground},
};

constexpr uint8_t kNoRow = 0xFF;
static_assert(kTransitions.size() < kNoRow);

// The rows above spread out into one entry per state and byte: the number of the row that takes
// it. Numbers, not the rows' actions: a table of 768 pointers would be relocated, and its pages
// copied, at every start of the program.
constexpr auto kTable = [] {
  std::array<std::array<uint8_t, 256>, ConsoleDevice::kStates> table{};
  for (auto &row : table)
    row.fill(kNoRow);
  for (size_t r = 0; r < kTransitions.size(); ++r) {
    const Transition &t = kTransitions[r];
    for (int b = t.first; b <= t.last; ++b) {
      uint8_t &e = table[static_cast<int>(t.state)][b];
      if (e == kNoRow)
        e = static_cast<uint8_t>(r);
    }
  }
  return table;
}();

static_assert([] {
  for (const auto &row : kTable)
    for (const uint8_t e : row)
      if (e == kNoRow)
        return false;
  return true;
}(), "every state must take every byte");

// The bytes the ground state prints as cells: all but the controls that have a row of their own
// above the printing row.
constexpr auto kGlyph = [] {
  std::array<bool, 256> glyph{};
  glyph.fill(true);
  for (const Transition &t : kTransitions)
    if (t.state == State::Ground && t.first == t.last)
      glyph[t.first] = false;
  return glyph;
}();

// Every byte that is not a glyph is a control below 20h, so a stretch of eight bytes none of
// which is below 20h is all glyphs.
static_assert([] {
  for (int b = 0x20; b < 256; ++b)
    if (!kGlyph[b])
      return false;
  return true;
}(), "the controls that end a run of glyphs are all below 20h");

// Where the run of glyphs that starts at `at` ends: eight bytes at a time while none of them can
// be a control, then byte by byte.
size_t GlyphRunEnd(const uint8_t *p, size_t at, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  for (uint64_t word; at + 8 <= size; at += 8) {
    std::memcpy(&word, p + at, 8);
    if (((word - 0x20 * kOnes) & ~word & kHighs) != 0)
      break; // some byte below 20h
  }
  while (at < size && kGlyph[p[at]])
    ++at;
  return at;
}

struct Command {
  uint8_t final;
  void (*run)(ConsoleDevice &);
};

constexpr std::array kCommands = {
    Command{'H', ConsoleActions::CursorPosition}, Command{'f', ConsoleActions::CursorPosition},
    Command{'A', ConsoleActions::CursorUp},       Command{'B', ConsoleActions::CursorDown},
    Command{'C', ConsoleActions::CursorForward},  Command{'D', ConsoleActions::CursorBack},
    Command{'s', ConsoleActions::SaveCursor},     Command{'u', ConsoleActions::RestoreCursor},
    Command{'J', ConsoleActions::EraseDisplay},   Command{'K', ConsoleActions::EraseLine},
    Command{'m', ConsoleActions::Rendition},
};

int WindowRow(int row) {
  VideoMemory &v = Video();
  return std::clamp(row, v.WindowTop(), v.WindowBottom());
}

} // namespace

void ConsoleActions::Dispatch(ConsoleDevice &c, uint8_t final) {
  if (c.privateMarker_)
    return;
  for (const Command &command : kCommands)
    if (command.final == final) {
      command.run(c);
      return;
    }
}

void ConsoleActions::CursorPosition(ConsoleDevice &c) {
  Video().SetCursor(WindowRow(c.Param(0, 1)), c.Param(1, 1));
}

void ConsoleActions::CursorUp(ConsoleDevice &c) {
  VideoMemory &v = Video();
  v.SetCursor(WindowRow(v.CursorRow() - c.Param(0, 1)), v.CursorColumn());
}

void ConsoleActions::CursorDown(ConsoleDevice &c) {
  VideoMemory &v = Video();
  v.SetCursor(WindowRow(v.CursorRow() + c.Param(0, 1)), v.CursorColumn());
}

void ConsoleActions::CursorForward(ConsoleDevice &c) {
  VideoMemory &v = Video();
  v.SetCursor(v.CursorRow(), v.CursorColumn() + c.Param(0, 1));
}

void ConsoleActions::CursorBack(ConsoleDevice &c) {
  VideoMemory &v = Video();
  v.SetCursor(v.CursorRow(), v.CursorColumn() - c.Param(0, 1));
}

void ConsoleActions::SaveCursor(ConsoleDevice &c) {
  c.savedRow_ = Video().CursorRow();
  c.savedColumn_ = Video().CursorColumn();
}

void ConsoleActions::RestoreCursor(ConsoleDevice &c) {
  Video().SetCursor(WindowRow(c.savedRow_), c.savedColumn_);
}

void ConsoleActions::EraseDisplay(ConsoleDevice &c) {
  VideoMemory &v = Video();
  int row = v.CursorRow(), column = v.CursorColumn();
  switch (c.Param(0, 0)) {
  case 0:
    v.ClearSpan(row, column, VideoMemory::kColumns, c.attr_);
    if (row < v.WindowBottom())
      v.ClearRows(row + 1, v.WindowBottom(), c.attr_);
    return;
  case 1:
    if (row > v.WindowTop())
      v.ClearRows(v.WindowTop(), row - 1, c.attr_);
    v.ClearSpan(row, 1, column, c.attr_);
    return;
  case 2:
    v.ClearWindow(c.attr_);
    v.SetCursor(v.WindowTop(), 1);
    return;
  default:
    return;
  }
}

void ConsoleActions::EraseLine(ConsoleDevice &c) {
  VideoMemory &v = Video();
  int row = v.CursorRow(), column = v.CursorColumn();
  switch (c.Param(0, 0)) {
  case 0:
    v.ClearSpan(row, column, VideoMemory::kColumns, c.attr_);
    return;
  case 1:
    v.ClearSpan(row, 1, column, c.attr_);
    return;
  case 2:
    v.ClearSpan(row, 1, VideoMemory::kColumns, c.attr_);
    return;
  default:
    return;
  }
}

void ConsoleActions::Rendition(ConsoleDevice &c) {
  int count = std::max(c.paramCount_, 1);
  for (int i = 0; i < count; ++i)
    ApplyRendition(c, c.Param(i, 0));
  c.UpdateAttribute();
}

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC colours.
constexpr std::array<uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

struct RenditionRule {
  int first, last;
  void (*apply)(ConsoleDevice &, int code);
};

} // namespace

void ConsoleActions::ApplyRendition(ConsoleDevice &c, int code) {
  static constexpr std::array kRules = {
      RenditionRule{0, 0, [](ConsoleDevice &d, int) { d.SetAttribute(7); }},
      RenditionRule{1, 1, [](ConsoleDevice &d, int) { d.bright_ = true; }},
      RenditionRule{2, 2, [](ConsoleDevice &d, int) { d.bright_ = false; }},
      RenditionRule{22, 22, [](ConsoleDevice &d, int) { d.bright_ = false; }},
      RenditionRule{5, 6, [](ConsoleDevice &d, int) { d.blink_ = true; }},
      RenditionRule{25, 25, [](ConsoleDevice &d, int) { d.blink_ = false; }},
      RenditionRule{7, 7, [](ConsoleDevice &d, int) { d.reverse_ = true; }},
      RenditionRule{27, 27, [](ConsoleDevice &d, int) { d.reverse_ = false; }},
      RenditionRule{8, 8, [](ConsoleDevice &d, int) { d.hidden_ = true; }},
      RenditionRule{28, 28, [](ConsoleDevice &d, int) { d.hidden_ = false; }},
      RenditionRule{30, 37, [](ConsoleDevice &d, int n) { d.foreground_ = kPcColour[n - 30]; }},
      RenditionRule{39, 39, [](ConsoleDevice &d, int) { d.foreground_ = 7; }},
      RenditionRule{40, 47, [](ConsoleDevice &d, int n) { d.background_ = kPcColour[n - 40]; }},
      RenditionRule{49, 49, [](ConsoleDevice &d, int) { d.background_ = 0; }},
  };
  // The rules spread out into one entry per code, so that a code finds its rule at once.
  static constexpr auto kRuleOf = [] {
    std::array<int8_t, 50> rule{};
    rule.fill(-1);
    for (size_t i = kRules.size(); i-- > 0;)
      for (int n = kRules[i].first; n <= kRules[i].last; ++n)
        rule[static_cast<size_t>(n)] = static_cast<int8_t>(i);
    return rule;
  }();
  if (code < 0 || static_cast<size_t>(code) >= kRuleOf.size() || kRuleOf[code] < 0)
    return;
  kRules[static_cast<size_t>(kRuleOf[code])].apply(c, code);
}

void ConsoleDevice::Write(std::string_view bytes) {
  // Ordinary output never leaves the text window, wherever the cursor was left by others.
  VideoMemory &v = Video();
  v.SetCursor(std::clamp(v.CursorRow(), v.WindowTop(), v.WindowBottom()), v.CursorColumn());
  const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
  const size_t size = bytes.size();
  size_t at = 0;
  while (at < size) {
    // Plain text, the bulk of every screen, goes to the cells a run at a time.
    const size_t end = state_ == State::Ground ? GlyphRunEnd(p, at, size) : at;
    if (end > at) {
      v.PutGlyphs(p + at, end - at, attr_);
      at = end;
      continue;
    }
    Feed(p[at++]);
  }
}

void ConsoleDevice::Feed(uint8_t byte) {
  const Transition &row = kTransitions[kTable[static_cast<int>(state_)][byte]];
  state_ = row.next;
  row.action(*this, byte);
}

void ConsoleDevice::Reset() {
  state_ = State::Ground;
  params_.fill(0);
  paramCount_ = 0;
  paramOverflow_ = false;
  privateMarker_ = false;
  SetAttribute(7);
  savedRow_ = 1;
  savedColumn_ = 1;
}

void ConsoleDevice::SetAttribute(uint8_t attr) {
  foreground_ = attr & 7;
  bright_ = (attr & 8) != 0;
  background_ = (attr >> 4) & 7;
  blink_ = (attr & 0x80) != 0;
  reverse_ = false;
  hidden_ = false;
  attr_ = attr;
}

void ConsoleDevice::UpdateAttribute() {
  uint8_t fg = reverse_ ? background_ : foreground_;
  uint8_t bg = reverse_ ? foreground_ : background_;
  uint8_t shown = hidden_ ? bg : static_cast<uint8_t>(fg | (bright_ ? 8 : 0));
  attr_ = static_cast<uint8_t>((blink_ ? 0x80 : 0) | (bg << 4) | shown);
}

int ConsoleDevice::Param(int index, int fallback) const {
  if (index >= paramCount_ || params_[index] == 0)
    return fallback;
  return params_[index];
}

ConsoleDevice &Console() {
  static ConsoleDevice console;
  return console;
}

} // namespace platform
