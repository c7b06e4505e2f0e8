// Hostile versions of a well-formed input file: empty, cut short, grown, and with each line (or
// each blank-separated word of a line) replaced by bytes no BBS should write.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hostile {

struct Variant {
  std::string label; // what was done, for the failure message
  std::string bytes;
};

// Texts that stand in for a line or a word: a 1 MB line, NUL and 0xFF bytes, numbers with signs,
// exponents and 30 digits, values just past the 16- and 32-bit ranges.
const std::vector<std::string> &HostileTexts();

// A text file: empty; cut after each line and inside each line; each line replaced by every
// hostile text; each word of each line likewise; no line end at the end; lone LF line ends.
// Each is handed to `visit` as it is made (a few of them are a megabyte).
using VariantVisitor = std::function<void(const Variant &)>;
void ForEachTextVariant(const std::string &wellFormed, const VariantVisitor &visit);
// A binary record file: empty, one byte short, one byte long, cut at every 16 bytes, every byte
// 0x00, 0xFF or '9'.
void ForEachBinaryVariant(const std::string &wellFormed, const VariantVisitor &visit);

// Runs a step that may end the call. "" when it returned, or ended the way the framework ends a
// call on bad input (a DoorError, a DropFileStop, the end of the process: with code 0 only,
// unless `anyExitCode`); otherwise what went wrong.
std::string Misbehaviour(const std::function<void()> &step, bool anyExitCode = false);

} // namespace hostile
