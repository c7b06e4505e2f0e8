#include "door/key_sequence.h"

#include <array>

namespace {

using State = KeySequence::State;
using Kind = SequenceStep::Kind;

constexpr uint8_t kEsc = 0x1B;

enum class Action : uint8_t {
  Collect,   // the sequence goes on
  Parameter, // the sequence goes on, and has a parameter now
  Dollar,    // ends the sequence after a parameter (rxvt's shifted keys), else goes on
  Complete,  // the last byte: the sequence is one key
  Cursor,    // the last byte of a cursor key
};

constexpr uint8_t Bit(State s) { return static_cast<uint8_t>(1u << static_cast<unsigned>(s)); }
constexpr uint8_t kCsi = Bit(State::CsiStart) | Bit(State::Csi);

struct Row {
  uint8_t states; // the states this row applies in
  uint8_t low, high;
  Action action;
  State next;
};

// The first row that matches the state and the byte decides. Control bytes, DEL, ESC and bytes
// above 127 never get here: they end any pending sequence (Feed).
constexpr std::array kRows{
    Row{Bit(State::Escape), '[', '[', Action::Collect, State::CsiStart},
    Row{Bit(State::Escape), 'O', 'O', Action::Collect, State::Ss3},
    Row{Bit(State::Escape), 0x20, 0x7E, Action::Complete, State::Ground}, // Alt+key
    Row{Bit(State::CsiStart), '[', '[', Action::Collect, State::CsiBracket}, // ESC [ [ A
    Row{Bit(State::CsiStart), 'A', 'D', Action::Cursor, State::Ground},
    Row{kCsi, 0x30, 0x3F, Action::Parameter, State::Csi},
    Row{kCsi, '$', '$', Action::Dollar, State::Csi},
    Row{kCsi, 0x20, 0x2F, Action::Collect, State::Csi},
    Row{kCsi, 0x40, 0x7E, Action::Complete, State::Ground},
    Row{Bit(State::CsiBracket), 0x20, 0x7E, Action::Complete, State::Ground},
    Row{Bit(State::Ss3), 'A', 'D', Action::Cursor, State::Ground},
    Row{Bit(State::Ss3), 0x20, 0x7E, Action::Complete, State::Ground},
    // Junk ends where the sequence it was would have ended.
    Row{Bit(State::Junk), 0x20, 0x3F, Action::Collect, State::Junk},
    Row{Bit(State::Junk), 0x40, 0x7E, Action::Complete, State::Ground},
};

bool EndsAnySequence(uint8_t byte) { return byte < 0x20 || byte >= 0x7F; }

const Row &RowFor(State state, uint8_t byte) {
  for (const Row &row : kRows)
    if ((row.states & Bit(state)) != 0 && byte >= row.low && byte <= row.high)
      return row;
  // Every state but Ground has a row for each byte from 20h to 7Eh.
  return kRows.back();
}

SequenceStep Step(Kind kind, uint8_t byte = 0, char cursor = 0) { return {kind, byte, cursor}; }

} // namespace

SequenceStep KeySequence::Begin(int64_t nowMicros) {
  Reset();
  state_ = State::Escape;
  length_ = 1;
  lastMicros_ = nowMicros;
  return Step(Kind::Held);
}

SequenceStep KeySequence::Feed(uint8_t byte, int64_t nowMicros) {
  // ESC starts a sequence, also in the middle of one (ESC ESC [ A is Alt+Up on some terminals).
  if (byte == kEsc)
    return Begin(nowMicros);
  // Any other control byte, DEL or a byte above 127 ends what is pending and is taken as itself,
  // so an Enter or a Backspace typed after a lone Escape is never lost.
  if (state_ == State::Ground || EndsAnySequence(byte)) {
    Reset();
    return Step(Kind::Byte, byte);
  }
  if (++length_ > kMaxLength) {
    state_ = State::Junk;
    length_ = kMaxLength + 1;
  }
  const Row &row = RowFor(state_, byte);
  const bool junk = state_ == State::Junk;
  const bool ends = row.action == Action::Complete || row.action == Action::Cursor ||
                    (row.action == Action::Dollar && parameter_);
  if (ends) {
    const char cursor = row.action == Action::Cursor ? static_cast<char>(byte) : 0;
    Reset();
    return junk ? Step(Kind::Held) : Step(Kind::Sequence, 0, cursor);
  }
  parameter_ = parameter_ || row.action == Action::Parameter;
  state_ = row.next;
  lastMicros_ = nowMicros;
  return Step(Kind::Held);
}

int64_t KeySequence::Deadline() const {
  return Pending() ? lastMicros_ + kPauseMicros : std::numeric_limits<int64_t>::max();
}

bool KeySequence::Expire(int64_t nowMicros) {
  if (!Pending() || nowMicros < Deadline())
    return false;
  Reset();
  return true;
}
