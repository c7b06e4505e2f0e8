/*
 * Keeps the current local keyboard registered as a wait source, releases scripted keys by the
 * monotonic clock, and counts beeps before passing them to an optional hook.
 */
#include "platform/keyboard.h"

#include "platform/clock.h"

namespace platform {

void ScriptedKeyboard::Push(std::string key, int64_t dueMicros) {
  keys_.push_back({std::move(key), dueMicros});
}

void ScriptedKeyboard::PushText(const std::string &text, int64_t dueMicros) {
  for (char c : text)
    Push(std::string(1, c), dueMicros);
}

std::string ScriptedKeyboard::ReadKey() {
  if (!InputReady())
    return {};
  std::string key = keys_.front().key;
  keys_.pop_front();
  return key;
}

bool ScriptedKeyboard::InputReady() {
  // Only the front key's time counts: with keys pushed as due at 500 and then 100, both wait until
  // 500.
  return !keys_.empty() && keys_.front().due <= CurrentClock().MonotonicMicros();
}

int64_t ScriptedKeyboard::NextDeadline() {
  return keys_.empty() ? kNoDeadline : keys_.front().due;
}

namespace {
NoKeyboard noKeyboard;
LocalKeyboard *current = &noKeyboard;
BeepHook beepHook = nullptr;
uint64_t beeps = 0;
} // namespace

LocalKeyboard &Keyboard() { return *current; }

void SetKeyboard(LocalKeyboard *keyboard) {
  // Done before the reassignment, while current still points to the old source.
  RemoveWaitSource(current);
  current = keyboard ? keyboard : &noKeyboard;
  AddWaitSource(current);
}

void SetBeepHook(BeepHook hook) { beepHook = hook; }

void LocalBeep() {
  // Counted even when no hook is set.
  ++beeps;
  if (beepHook)
    beepHook();
}

uint64_t LocalBeepCount() { return beeps; }

} // namespace platform
