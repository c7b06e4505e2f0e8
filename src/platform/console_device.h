// The local console device: every byte of the local copy of output passes through it into
// VideoMemory, rendered as a DOS console with an ANSI driver shows it.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

class ConsoleDevice {
public:
  // Renders bytes; escape sequences split across calls are kept in the parser's state.
  void Write(std::string_view bytes);
  void Reset(); // attribute 7, parser in ground state, no saved cursor

  uint8_t Attribute() const { return attr_; }
  void SetAttribute(uint8_t attr) { attr_ = attr; }

private:
  // The parser's state lives here so that a sequence may arrive one byte at a time.
  enum class State : uint8_t { Ground, Escape, Csi };
  State state_ = State::Ground;
  static constexpr int kMaxParams = 16;
  int params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool paramStarted_ = false;
  uint8_t attr_ = 7;
  int savedRow_ = 1, savedColumn_ = 1;
  friend struct ConsoleActions;
};

ConsoleDevice &Console();

} // namespace platform
