// The caller's escape sequences as one unit each: what a terminal sends for one key (a cursor or
// function key, Alt+key) or one report is taken whole, so that none of its bytes reaches an
// answer, the chat or the echo. Bounded: no buffer, a length cap and a pause cap.
#pragma once
#include <cstdint>
#include <limits>

// What one received byte amounts to.
struct SequenceStep {
  enum class Kind : uint8_t {
    Byte,     // an ordinary byte, to be taken as a key (it may have ended a pending sequence)
    Held,     // part of a sequence not yet complete
    Sequence, // the last byte of a sequence: the whole is one key
  };
  Kind kind = Kind::Held;
  uint8_t byte = 0;  // Byte: the byte itself
  char cursor = 0;   // Sequence: 'A' (up), 'B' (down), 'C' (right), 'D' (left) for a cursor key
};

class KeySequence {
public:
  // A terminal's longest key is far shorter. Past this a sequence is junk: it is no key (and no
  // activity of the caller's), and the rest of it, up to its end, is swallowed without a trace.
  static constexpr int kMaxLength = 32;
  // The longest pause between two bytes of one sequence (a network may split it).
  static constexpr int64_t kPauseMicros = 150'000;

  SequenceStep Feed(uint8_t byte, int64_t nowMicros);
  bool Pending() const { return state_ != State::Ground; }
  // When a pending sequence is given up if nothing more comes; no deadline when none is pending.
  int64_t Deadline() const;
  // Gives up a pending sequence whose pause has passed; true when one was dropped.
  bool Expire(int64_t nowMicros);
  void Reset() { *this = KeySequence{}; }

  enum class State : uint8_t { Ground, Escape, CsiStart, Csi, CsiBracket, Ss3, Junk };

private:
  SequenceStep Begin(int64_t nowMicros);

  State state_ = State::Ground;
  int length_ = 0;          // bytes so far, ESC included, counted up to one past the cap
  bool parameter_ = false;  // a parameter byte was seen (a "$" after one ends the sequence)
  int64_t lastMicros_ = 0;  // when the last byte of the pending sequence came
};
