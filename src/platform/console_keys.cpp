// Terminal key sequences to PC keys. xterm, VT220, rxvt and the Linux console send the function
// and cursor keys as ESC "[" parameters final (CSI), ESC "O" final (SS3) or, on the Linux
// console, ESC "[[" letter; Alt comes as an Escape before the key, or as the key with its 8th bit
// set (Meta). Typed text is UTF-8 and becomes the CP437 byte of its character.
#include "platform/console_keys.h"

#include "platform/cp437.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr char kEscape = 0x1b;
constexpr size_t kLongestSequence = 32;

struct Decoded {
  size_t used = 0; // 0: more bytes are needed
  std::string key; // "" with used > 0: bytes that name no PC key, dropped
};

// One row per sequence: the introducer after ESC, the final byte, the first parameter (the key
// number of VT220 "~" sequences; -1 any), the PC key.
struct SequenceKey {
  std::string_view introducer; // "[" CSI, "O" SS3, "" either, "[[" the Linux console
  char final;
  int number;
  uint8_t scan;
};

constexpr SequenceKey kSequenceKeys[] = {
    {"", 'A', -1, scan::kUp},         {"", 'B', -1, scan::kDown},
    {"", 'C', -1, scan::kRight},      {"", 'D', -1, scan::kLeft},
    {"", 'H', -1, scan::kHome},       {"", 'F', -1, scan::kEnd},
    {"", 'P', -1, scan::kF1},         {"", 'Q', -1, scan::kF2},
    {"", 'R', -1, scan::kF3},         {"", 'S', -1, scan::kF4},
    {"O", 'c', -1, scan::kCtrlRight}, // rxvt
    {"[", '~', 1, scan::kHome},       {"[", '~', 2, scan::kIns},
    {"[", '~', 3, scan::kDel},        {"[", '~', 4, scan::kEnd},
    {"[", '~', 5, scan::kPgUp},       {"[", '~', 6, scan::kPgDn},
    {"[", '~', 7, scan::kHome},       {"[", '~', 8, scan::kEnd}, // rxvt
    {"[", '~', 11, scan::kF1},        {"[", '~', 12, scan::kF2},
    {"[", '~', 13, scan::kF3},        {"[", '~', 14, scan::kF4},
    {"[", '~', 15, scan::kF5},        {"[", '~', 17, scan::kF6},
    {"[", '~', 18, scan::kF7},        {"[", '~', 19, scan::kF8},
    {"[", '~', 20, scan::kF9},        {"[", '~', 21, scan::kF10},
    {"[[", 'A', -1, scan::kF1},       {"[[", 'B', -1, scan::kF2},
    {"[[", 'C', -1, scan::kF3},       {"[[", 'D', -1, scan::kF4},
    {"[[", 'E', -1, scan::kF5},
};

// A modifier (xterm's second parameter, 1 + Shift 1, Alt 2, Ctrl 4) that makes another PC key;
// any other modifier leaves the key as it is.
struct ModifiedKey {
  uint8_t scan;
  int modifierBit;
  uint8_t modified;
};
constexpr ModifiedKey kModifiedKeys[] = {
    {scan::kRight, 4, scan::kCtrlRight},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string AltKey(char letter) { return ExtendedKey(scan::Alt(letter)); }

// The body of a CSI or SS3 sequence: parameters, intermediates, one final byte.
struct Body {
  std::vector<int> numbers;
  char final = 0;
  size_t end = 0;      // just past the final byte
  bool whole = false;  // the final byte has come
  bool broken = false; // a byte no sequence holds: dropped up to it
};

// A whole sequence may be of any length; an unfinished one is given up once it is longer than
// any key's, so that noise cannot hold bytes back for ever.
Body ReadBody(std::string_view in, size_t from) {
  Body body;
  int number = -1;
  for (size_t at = from; at < in.size(); ++at) {
    const auto c = static_cast<unsigned char>(in[at]);
    if (c >= '0' && c <= '9') {
      number = std::min((number < 0 ? 0 : number) * 10 + (c - '0'), 9999);
    } else if (c == ';') {
      body.numbers.push_back(number);
      number = -1;
    } else if (c >= 0x20 && c <= 0x3F) {
      // other parameter and intermediate bytes carry nothing a key needs
    } else if (c >= 0x40 && c <= 0x7E) {
      body.numbers.push_back(number);
      body.final = static_cast<char>(c);
      body.end = at + 1;
      body.whole = true;
      return body;
    } else {
      body.end = at;
      body.broken = true;
      return body;
    }
  }
  if (in.size() - from > kLongestSequence) {
    body.end = in.size();
    body.broken = true;
  }
  return body;
}

int ModifierOf(const Body &body) {
  if (body.numbers.size() >= 2)
    return body.numbers[1];
  // Older xterms sent the modifier alone: ESC [ 5 C for Ctrl-Right.
  if (body.final != '~' && !body.numbers.empty() && body.numbers[0] > 1)
    return body.numbers[0];
  return 1;
}

std::string KeyOfSequence(std::string_view introducer, const Body &body) {
  const int number = body.numbers.empty() ? -1 : body.numbers[0];
  for (const SequenceKey &row : kSequenceKeys) {
    const bool introducerFits =
        row.introducer == introducer || (row.introducer.empty() && introducer != "[[");
    if (!introducerFits || row.final != body.final || (row.number >= 0 && row.number != number))
      continue;
    const int modifier = ModifierOf(body) - 1;
    for (const ModifiedKey &m : kModifiedKeys)
      if (m.scan == row.scan && modifier > 0 && (modifier & m.modifierBit) != 0)
        return ExtendedKey(m.modified);
    return ExtendedKey(row.scan);
  }
  return {};
}

// ESC and one more byte with nothing after it: Alt+letter, or the Escape key alone.
Decoded EscapeAlone(std::string_view in) {
  if (in.size() >= 2 && IsLetter(in[1]))
    return {2, AltKey(in[1])};
  return {1, std::string(1, kEscape)};
}

Decoded DecodeSequence(std::string_view in, bool noMoreBytes) {
  const bool linuxConsole = in.size() >= 3 && in[1] == '[' && in[2] == '[';
  const std::string_view introducer = linuxConsole ? "[[" : in.substr(1, 1);
  const size_t from = 1 + introducer.size();
  Body body;
  if (linuxConsole) {
    if (in.size() > from)
      body = Body{{}, in[from], from + 1, true, false};
  } else {
    body = ReadBody(in, from);
  }
  if (body.broken)
    return {body.end, {}};
  if (!body.whole)
    return noMoreBytes ? EscapeAlone(in) : Decoded{};
  return {body.end, KeyOfSequence(introducer, body)};
}

Decoded DecodeEscape(std::string_view in, bool noMoreBytes) {
  if (in.size() < 2)
    return noMoreBytes ? Decoded{1, std::string(1, kEscape)} : Decoded{};
  if (in[1] == '[' || in[1] == 'O')
    return DecodeSequence(in, noMoreBytes);
  return EscapeAlone(in);
}

// A byte with the 8th bit set that starts no UTF-8 character: a Meta key.
Decoded MetaKey(uint8_t byte) {
  const char base = static_cast<char>(byte & 0x7F);
  return {1, IsLetter(base) ? AltKey(base) : std::string()};
}

size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

Decoded DecodeHighByte(std::string_view in, bool noMoreBytes) {
  const auto lead = static_cast<uint8_t>(in[0]);
  const size_t length = Utf8Length(lead);
  if (length == 0)
    return MetaKey(lead);
  char32_t character = lead & (0x7F >> length);
  for (size_t at = 1; at < length; ++at) {
    if (at >= in.size())
      return noMoreBytes ? MetaKey(lead) : Decoded{};
    const auto next = static_cast<uint8_t>(in[at]);
    if ((next & 0xC0) != 0x80)
      return MetaKey(lead);
    character = (character << 6) | (next & 0x3F);
  }
  const int byte = character < 0x80 ? -1 : UnicodeToCp437(character);
  return {length, byte < 0 ? std::string() : std::string(1, static_cast<char>(byte))};
}

Decoded Decode(std::string_view in, bool noMoreBytes) {
  const auto first = static_cast<uint8_t>(in[0]);
  if (first == kEscape)
    return DecodeEscape(in, noMoreBytes);
  if (first >= 0x80)
    return DecodeHighByte(in, noMoreBytes);
  if (first == 0x7F) // the Backspace key of most terminals; the PC's gave BS
    return {1, "\b"};
  return {1, std::string(1, static_cast<char>(first))};
}

} // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMicros) {
  if (!pending_.empty() && nowMicros >= Deadline())
    Drain(true); // what waited past its deadline was whole before these bytes came
  pending_.append(bytes);
  lastFeed_ = nowMicros;
  Drain(false);
}

std::string KeyDecoder::Next(int64_t nowMicros) {
  if (keys_.empty() && !pending_.empty() && nowMicros >= Deadline())
    Drain(true);
  if (keys_.empty())
    return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Ready(int64_t nowMicros) const {
  return !keys_.empty() || (!pending_.empty() && nowMicros >= Deadline());
}

int64_t KeyDecoder::Deadline() const {
  return pending_.empty() ? kNoDeadline : lastFeed_ + kEscapeTimeoutMicros;
}

void KeyDecoder::Clear() {
  pending_.clear();
  keys_.clear();
}

void KeyDecoder::Drain(bool noMoreBytes) {
  while (!pending_.empty()) {
    Decoded d = Decode(pending_, noMoreBytes);
    if (d.used == 0)
      return;
    if (!d.key.empty())
      keys_.push_back(std::move(d.key));
    pending_.erase(0, d.used);
  }
}

} // namespace platform
