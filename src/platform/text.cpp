/*
 * Cuts, trims and upper-cases texts into new strings, and turns numbers to text and back. No
 * function keeps state, and out-of-range positions or values are clamped or give an empty text.
 * Trimming removes spaces only, while NumberOf also skips tabs.
 */
#include "platform/text.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string StripLeadingBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string StripTrailingBlanks(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string StripBlanks(std::string_view text) {
  return StripTrailingBlanks(StripLeadingBlanks(text));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LeftText(std::string_view text, size_t n) { return std::string(text.substr(0, n)); }

// The min keeps the subtraction from wrapping below zero: the last 5 of "abc" are "abc".
std::string RightText(std::string_view text, size_t n) {
  return std::string(text.substr(text.size() - std::min(n, text.size())));
}

// Position 0 or one past the end gives an empty text; "abcd" from 2 for 2 gives "bc".
std::string MidText(std::string_view text, size_t start, size_t n) {
  if (start < 1 || start > text.size())
    return {};
  return std::string(text.substr(start - 1, n));
}

int64_t NumberOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  // 2^63, the magnitude of the lowest int64 and one more than the highest, so one limit serves
  // both signs.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  uint64_t whole = 0;
  // Held at the limit before it is passed: ten times a 19-digit number wraps round 64 bits.
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // With 922337203685477580 so far, a digit 8 lands exactly on the limit and a 9 is held there;
    // once held, it stays for all further digits.
    whole = whole > (kLimit - digit) / 10 ? kLimit : whole * 10 + digit;
  }
  // The fraction only decides the rounding: above one half up, exactly one half to the even.
  if (i < text.size() && text[i] == '.') {
    int firstDigit = -1;
    bool restNonZero = false;
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      if (firstDigit < 0)
        firstDigit = text[i] - '0';
      else if (text[i] != '0')
        restNonZero = true;
    }
    // The magnitude is rounded before the sign is applied: 2.5 gives 2, 3.5 gives 4, 2.51 gives 3
    // and -2.5 gives -2.
    if (firstDigit > 5 || (firstDigit == 5 && (restNonZero || whole % 2 == 1)))
      whole = std::min(whole + 1, kLimit);
  }
  // The limit itself does not fit a positive int64, so it is caught before the cast and negation.
  if (negative)
    return whole >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(whole);
  return whole >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(whole);
}

int16_t Saturate16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

int32_t Saturate32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string PlainNumber(int64_t value) { return std::to_string(value); }

std::string SignedBlankNumber(int64_t value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}
