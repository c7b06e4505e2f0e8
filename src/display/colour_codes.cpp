// The colour-code translation of DoorPrint: prefixes stripped from the plain copy, spans turned
// into colour sequences in the coloured copy. Both run in one pass over their text.
#include "display/colour_codes.h"
#include "display/display.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kResetSequence = "\x1b[0m";

// Byte -> index into kColourMarkers, or -1.
constexpr std::array<int8_t, 256> kMarkerIndex = [] {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (size_t i = 0; i < kColourMarkers.size(); ++i)
    table[static_cast<uint8_t>(kColourMarkers[i].marker)] = static_cast<int8_t>(i);
  return table;
}();

int MarkerIndex(char byte) { return kMarkerIndex[static_cast<uint8_t>(byte)]; }

// What the characters directly before an opening marker do to its span; the two-character
// prefixes come first, as they are tried first.
struct PrefixRule {
  std::string_view prefix;
  int16_t dim;    // taken from the marker's colour
  int16_t blinks; // 1: the span blinks
};
constexpr std::array<PrefixRule, 4> kPrefixRules = {{
    {"%*", 8, 1},
    {"*%", 8, 1},
    {"*", 8, 0},
    {"%", 0, 1},
}};

// A prefix of `length` characters followed by a marker at `at`.
bool PrefixedCodeAt(std::string_view text, size_t at, size_t length) {
  if (at + length >= text.size() || MarkerIndex(text[at + length]) < 0)
    return false;
  for (const PrefixRule &rule : kPrefixRules)
    if (rule.prefix.size() == length && text.compare(at, length, rule.prefix) == 0)
      return true;
  return false;
}

// The span scan. Each position of the coloured copy falls in one class; each class has its
// action. Inserted sequences hold no marker, so scanning the original text in order sees what
// a rescan of the rebuilt copy from the span's start would see.
enum ScanClass : uint8_t { kText, kOpener, kCloser };

struct SpanScan {
  const std::string &in;
  std::vector<size_t> partner;  // next position of the same marker, npos when none
  std::vector<uint8_t> closing; // 1: this marker closes a span already opened
  std::array<int, kColourMarkers.size()> spans{};
  std::string out;
  std::string restSequence; // ESC [0m and the call's colours, after every span
  int16_t backColour;
};

ScanClass ClassAt(const SpanScan &scan, size_t at) {
  if (scan.closing[at])
    return kCloser;
  if (MarkerIndex(scan.in[at]) >= 0 && scan.partner[at] != std::string::npos)
    return kOpener;
  return kText;
}

void CopyByte(SpanScan &scan, size_t at) { scan.out += scan.in[at]; }

void OpenSpan(SpanScan &scan, size_t at) {
  const int index = MarkerIndex(scan.in[at]);
  int16_t colour = kColourMarkers[index].colour;
  int16_t blinks = 0;
  const std::string_view before = scan.out;
  for (const PrefixRule &rule : kPrefixRules) {
    if (before.size() >= rule.prefix.size() &&
        before.compare(before.size() - rule.prefix.size(), rule.prefix.size(), rule.prefix) == 0) {
      scan.out.resize(scan.out.size() - rule.prefix.size());
      colour = static_cast<int16_t>(colour - rule.dim);
      blinks = rule.blinks;
      break;
    }
  }
  scan.out += kResetSequence;
  scan.out += BlinkingColourSequence(colour, scan.backColour, blinks);
  scan.closing[scan.partner[at]] = 1;
  ++scan.spans[index];
}

void CloseSpan(SpanScan &scan, size_t) { scan.out += scan.restSequence; }

using ScanAction = void (*)(SpanScan &, size_t);
constexpr std::array<ScanAction, 3> kScanActions = {&CopyByte, &OpenSpan, &CloseSpan};

// The first position from `at` on that holds a marker, the text's size when none does.
size_t NextMarker(const std::string &text, size_t at) {
  while (at < text.size() && MarkerIndex(text[at]) < 0)
    ++at;
  return at;
}

std::vector<size_t> NextSameMarker(const std::string &text) {
  std::vector<size_t> next(text.size(), std::string::npos);
  std::array<size_t, kColourMarkers.size()> seen;
  seen.fill(std::string::npos);
  for (size_t at = text.size(); at-- > 0;) {
    const int index = MarkerIndex(text[at]);
    if (index < 0)
      continue;
    next[at] = seen[index];
    seen[index] = at;
  }
  return next;
}

// Each span deletes the leftmost occurrence of its marker from the plain copy twice; repeated,
// that is the first 2 x spans occurrences of each marker.
void DeleteSpanMarkers(std::string &plain, const std::array<int, kColourMarkers.size()> &spans) {
  std::array<int, kColourMarkers.size()> left;
  for (size_t i = 0; i < spans.size(); ++i)
    left[i] = 2 * spans[i];
  std::string kept;
  kept.reserve(plain.size());
  for (char byte : plain) {
    const int index = MarkerIndex(byte);
    if (index >= 0 && left[index] > 0) {
      --left[index];
      continue;
    }
    kept += byte;
  }
  plain = std::move(kept);
}

} // namespace

int16_t MarkerColour(char byte) {
  const int index = MarkerIndex(byte);
  return index < 0 ? int16_t{-1} : kColourMarkers[index].colour;
}

// Walks the text from its first position to the length it had at the start: at each position a
// two-character prefix with its marker goes first, then a one-character prefix with its marker,
// and the walk moves on whether or not it deleted.
// Every prefix begins with "*" or "%": the bytes before the next of them go over as they are, a
// run at a time. Each step moves on by a byte at least, so the walk never runs out of positions
// before the text ends.
void StripCodePrefixes(std::string &text) {
  const std::string in = text;
  std::string out;
  out.reserve(in.size());
  size_t read = 0;
  while (read < in.size()) {
    const size_t prefix = std::min(in.find_first_of("*%", read), in.size());
    out.append(in, read, prefix - read);
    read = prefix;
    if (read == in.size())
      break;
    if (PrefixedCodeAt(in, read, 2))
      read += 3;
    if (PrefixedCodeAt(in, read, 1))
      read += 2;
    if (read < in.size())
      out += in[read++];
  }
  text = std::move(out);
}

void TranslateColourSpans(std::string &coloured, std::string &plain, int16_t foreColour,
                          int16_t backColour, int16_t blink) {
  SpanScan scan{coloured, NextSameMarker(coloured), std::vector<uint8_t>(coloured.size(), 0),
                {}, {}, {}, backColour};
  scan.out.reserve(coloured.size() * 2);
  scan.restSequence = std::string(kResetSequence) +
                      BlinkingColourSequence(foreColour, backColour, blink);
  // Only a marker can open or close a span: the text between markers is copied a run at a time.
  for (size_t at = 0; at < coloured.size(); ++at) {
    const size_t marker = NextMarker(coloured, at);
    scan.out.append(coloured, at, marker - at);
    if (marker == coloured.size())
      break;
    at = marker;
    kScanActions[ClassAt(scan, at)](scan, at);
  }
  coloured = std::move(scan.out);
  DeleteSpanMarkers(plain, scan.spans);
}
