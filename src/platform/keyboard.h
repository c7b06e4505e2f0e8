// The local (sysop's) keyboard: a read that never waits and gives PC keys.
#pragma once
#include "platform/pc_keys.h"
#include "platform/wait.h"

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// Keys come as "" (none), one character, or NUL + scan code for an extended key (the codes are
// in platform/pc_keys.h; ExtendedKey makes the string).
class LocalKeyboard : public WaitSource {
public:
  virtual std::string ReadKey() = 0;
  virtual void Flush() {
    while (!ReadKey().empty()) {
    }
  }
};

// No keyboard attached: a remote call without a sysop console.
class NoKeyboard final : public LocalKeyboard {
public:
  std::string ReadKey() override { return {}; }
};

// A queue of keys for tests, each due at a moment of the monotonic clock (0: at once).
class ScriptedKeyboard final : public LocalKeyboard {
public:
  void Push(std::string key, int64_t dueMicros = 0);
  void PushText(const std::string &text, int64_t dueMicros = 0); // one key per character
  std::string ReadKey() override;
  bool InputReady() override;
  int64_t NextDeadline() override;
  bool Empty() const { return keys_.empty(); }
  size_t Pending() const { return keys_.size(); }

private:
  struct Key {
    std::string key;
    int64_t due;
  };
  std::deque<Key> keys_;
};

LocalKeyboard &Keyboard();
void SetKeyboard(LocalKeyboard *keyboard); // nullptr: no keyboard

// The local beep: the sysop console's bell when one is attached; never a byte to the caller.
using BeepHook = void (*)();
void SetBeepHook(BeepHook hook);
void LocalBeep();
uint64_t LocalBeepCount(); // for tests

} // namespace platform
