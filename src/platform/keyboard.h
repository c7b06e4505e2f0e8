// The local (sysop's) keyboard: a read that never waits and gives PC keys.
#pragma once
#include "platform/wait.h"

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// Keys come as "" (none), one character, or NUL + scan code for an extended key
// (F1-F10 3Bh-44h, Home 47h, Up 48h, PgUp 49h, Left 4Bh, Right 4Dh, End 4Fh, Down 50h,
// PgDn 51h, Ins 52h, Del 53h, Ctrl-Right 74h, Alt+letter the letter's scan code).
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

// Extended key strings.
inline std::string ExtendedKey(uint8_t scan) { return std::string(1, '\0') + char(scan); }

LocalKeyboard &Keyboard();
void SetKeyboard(LocalKeyboard *keyboard); // nullptr: no keyboard

// The local beep: the sysop console's bell when one is attached; never a byte to the caller.
using BeepHook = void (*)();
void SetBeepHook(BeepHook hook);
void LocalBeep();
uint64_t LocalBeepCount(); // for tests

} // namespace platform
