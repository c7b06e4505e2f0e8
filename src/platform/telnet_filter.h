// The telnet protocol on a connection a BBS set up: the caller's client's commands and
// negotiation taken out of what it sends, and bytes 255 doubled in what the door sends.
#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

namespace telnet {
constexpr uint8_t kSe = 240;
constexpr uint8_t kSb = 250;
constexpr uint8_t kWill = 251;
constexpr uint8_t kWont = 252;
constexpr uint8_t kDo = 253;
constexpr uint8_t kDont = 254;
constexpr uint8_t kIac = 255;
constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
} // namespace telnet

// Bytes in, the caller's data out; its state survives any split of the input. Bounded: it
// stores no subnegotiation, and it owes each answer at most once per option (at most 1536 bytes
// of answers in a whole call), so no flood of negotiation can make it grow or loop.
class TelnetFilter {
public:
  // Decodes `count` received bytes into `out` (room for `count`); returns the data bytes.
  size_t Decode(const uint8_t *in, size_t count, uint8_t *out);
  // Answers owed to the client, oldest first; the sender drops what it has sent.
  const std::string &Owed() const { return owed_; }
  void Sent(size_t count) { owed_.erase(0, count); }

private:
  enum class State : uint8_t { Data, Command, Option, Sub, SubCommand };
  void Command(uint8_t byte, uint8_t *out, size_t &n);
  void Negotiate(uint8_t verb, uint8_t option);
  void Answer(uint8_t verb, uint8_t option, std::bitset<256> &once);
  void Deliver(uint8_t byte, uint8_t *out, size_t &n);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  bool afterCr_ = false; // a CR was delivered: a NUL or LF right after it is its pair
  std::bitset<256> wontSent_, dontSent_;
  std::string owed_;
};

// The bytes as they go on the wire: every 255 doubled.
std::string TelnetEscape(const std::string &bytes);

} // namespace platform
