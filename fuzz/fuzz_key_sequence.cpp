// The key intake's sequence unit takes any bytes at any pace: no crash, a byte that ends
// sequences (a control byte other than ESC, DEL, a byte above 127) always comes out as itself,
// nothing is held with no deadline, and nothing stays pending for longer than the pause bound.
// Input: pairs of a pause (the low two bits: none, 50, 100 or 200 ms) and a byte.
#include "door/key_sequence.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

bool EndsSequences(uint8_t byte) { return byte != 0x1B && (byte < 0x20 || byte >= 0x7F); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KeySequence sequence;
  int64_t now = 0;
  bool pending = false;
  for (size_t i = 0; i + 1 < size; i += 2) {
    now += int64_t{data[i] & 3} * 50'000;
    if (pending)
      sequence.Expire(now);
    const uint8_t byte = data[i + 1];
    const bool wasPending = sequence.Pending();
    const SequenceStep step = sequence.Feed(byte, now);
    pending = sequence.Pending();
    if (EndsSequences(byte) || (!wasPending && byte != 0x1B))
      Check(step.kind == SequenceStep::Kind::Byte && step.byte == byte && !pending);
    else
      Check(step.kind != SequenceStep::Kind::Byte);
    if (step.kind == SequenceStep::Kind::Sequence && step.cursor != 0)
      Check(step.cursor >= 'A' && step.cursor <= 'D');
    Check(pending == (sequence.Deadline() != std::numeric_limits<int64_t>::max()));
    if (pending)
      Check(sequence.Deadline() == now + KeySequence::kPauseMicros);
  }
  return 0;
}
