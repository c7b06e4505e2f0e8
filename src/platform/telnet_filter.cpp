#include "platform/telnet_filter.h"


namespace platform {

using namespace telnet;

namespace {

// Options the BBS set up before the door and that stay in force: the door echoes, sends no
// go-ahead, and both ways are 8 bits.
bool InForce(uint8_t option) {
  return option == kBinary || option == kEcho || option == kSuppressGoAhead;
}

} // namespace

size_t TelnetFilter::Decode(const uint8_t *in, size_t count, uint8_t *out) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = in[i];
    switch (state_) {
    case State::Data:
      if (byte == kIac)
        state_ = State::Command;
      else
        Deliver(byte, out, n);
      break;
    case State::Command:
      Command(byte, out, n);
      break;
    case State::Option:
      Negotiate(verb_, byte);
      state_ = State::Data;
      break;
    case State::Sub: // nothing of a subnegotiation is kept, so nothing of it can grow
      if (byte == kIac)
        state_ = State::SubCommand;
      break;
    case State::SubCommand:
      if (byte == kSe)
        state_ = State::Data;
      else if (byte == kIac || byte < kSe)
        state_ = State::Sub; // a 255 inside it, or a stray byte
      else
        Command(byte, out, n); // a client that never ended it: its next command ends it
      break;
    }
  }
  return n;
}

// The byte after an IAC.
void TelnetFilter::Command(uint8_t byte, uint8_t *out, size_t &n) {
  state_ = State::Data;
  if (byte == kIac)
    Deliver(byte, out, n);
  else if (byte >= kWill) {
    verb_ = byte;
    state_ = State::Option;
  } else if (byte == kSb)
    state_ = State::Sub;
  // Every other command (NOP, GA, AYT, BRK, IP ...) and a byte below 240 go with the IAC.
}

void TelnetFilter::Deliver(uint8_t byte, uint8_t *out, size_t &n) {
  const bool pairOfCr = afterCr_ && (byte == 0 || byte == '\n');
  afterCr_ = byte == '\r';
  if (!pairOfCr)
    out[n++] = byte;
}

// Nothing is started, and nothing is answered twice: a client that repeats itself gets silence,
// so no two ends can keep each other negotiating.
void TelnetFilter::Negotiate(uint8_t verb, uint8_t option) {
  if (verb == kDo && !InForce(option))
    Answer(kWont, option, wontSent_);
  else if (verb == kDont)
    Answer(kWont, option, wontSent_);
  else if (verb == kWont)
    Answer(kDont, option, dontSent_);
  // WILL of any option may be the client's late answer to the BBS's own DO (window size,
  // terminal type): refusing it would break the BBS after the door.
}

void TelnetFilter::Answer(uint8_t verb, uint8_t option, std::bitset<256> &once) {
  if (once.test(option))
    return;
  once.set(option);
  owed_ += static_cast<char>(kIac);
  owed_ += static_cast<char>(verb);
  owed_ += static_cast<char>(option);
}

std::string TelnetEscape(const std::string &bytes) {
  std::string wire;
  wire.reserve(bytes.size());
  for (char c : bytes) {
    wire += c;
    if (static_cast<uint8_t>(c) == kIac)
      wire += c;
  }
  return wire;
}

} // namespace platform
