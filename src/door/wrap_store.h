#pragma once
#include <array>
#include <cstdint>
#include <string>

// The finished screen lines of a wrapped input, each with the blank at which it was cut.
class WrapStore {
public:
  static constexpr int kSlots = 20;
  void Clear();
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  int32_t TotalLength() const;
  // A part past the 20th: an input with a length limit keeps all of its text (the limit bounds
  // it) by adding the line to the last part; one without a limit (the chat) lets the oldest part
  // go, so that the store never grows without end.
  void Add(const std::string &part, bool keepAllText);
  // Takes the last part out.
  std::string TakeLast();
  std::string Joined() const;

private:
  std::array<std::string, kSlots> parts_{};
  int count_ = 0;
};
