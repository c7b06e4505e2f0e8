/*
 * Turns one well-formed file into many damaged copies, and judges how code that read such a copy
 * ended. The text and binary generators build each variant and pass it straight to the visitor, so
 * a caller can lay out a call, run it and drop the bytes before the next one. Variants are passed
 * by reference to short-lived objects, so a visitor must copy what it keeps. The last part picks
 * the temporary directory while the program starts up.
 */
#include "hostile_inputs.h"

#include "platform/process.h"
#include "support/drop_files.h"

#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace hostile {

namespace {

std::vector<std::string> Words(const std::string &line) {
  std::vector<std::string> words;
  size_t start = 0;
  // With <= the loop runs once more when a blank ends the line, giving a last empty word. Doubled
  // blanks give empty words too, so JoinWords rebuilds the line byte for byte; an empty line
  // yields one empty word.
  while (start <= line.size()) {
    size_t blank = line.find(' ', start);
    if (blank == std::string::npos)
      blank = line.size();
    words.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

std::string JoinWords(const std::vector<std::string> &words) {
  std::string line;
  for (size_t i = 0; i < words.size(); ++i)
    line += (i ? " " : "") + words[i];
  return line;
}

std::string Labelled(const std::string &text) {
  if (text.size() > 40)
    return std::to_string(text.size()) + "-byte text";
  std::string shown;
  for (unsigned char c : text)
    shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c))
                                : "\\x" + std::to_string(c);
  return "\"" + shown + "\"";
}

void AddCuts(const std::string &bytes, const VariantVisitor &out) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\n')
      continue;
    out(Variant{"cut after the line ending at byte " + std::to_string(at),
                   bytes.substr(0, at + 1)});
    // With CRLF line ends this leaves a lone CR: "ab\r\n" is cut to "ab\r" here and kept whole by
    // the cut above.
    out(Variant{"cut inside the line end at byte " + std::to_string(at), bytes.substr(0, at)});
  }
}

void AddReplacements(const std::vector<std::string> &lines, const VariantVisitor &out) {
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string> words = Words(lines[n]);
    for (const std::string &text : HostileTexts()) {
      std::vector<std::string> changed = lines;
      changed[n] = text;
      out(Variant{"line " + std::to_string(n + 1) + " = " + Labelled(text),
                     testsupport::JoinLines(changed)});
      // A megabyte in place of a word adds nothing to a megabyte in place of its line.
      const bool wordSized = text.size() < 100;
      // A line of a single word is skipped, as replacing that word would repeat the whole-line
      // variant. Words come from the untouched line, so each variant has just one word changed.
      for (size_t w = 0; wordSized && words.size() > 1 && w < words.size(); ++w) {
        std::vector<std::string> word = words;
        word[w] = text;
        changed[n] = JoinWords(word);
        out(Variant{"line " + std::to_string(n + 1) + " word " + std::to_string(w + 1) +
                           " = " + Labelled(text),
                       testsupport::JoinLines(changed)});
      }
    }
  }
}

} // namespace

const std::vector<std::string> &HostileTexts() {
  // Built once and shared by reference. Texts with a NUL need an explicit length, since a plain
  // literal would end at the first NUL.
  static const std::vector<std::string> texts = {
      std::string(1 << 20, '7'),
      std::string("\0\xff\0", 3),
      std::string(40, '\xff'),
      "-1",
      "+32767",
      "-32768",
      "32768",
      "-32769",
      "65536",
      "2147483648",
      "-2147483649",
      "1e9",
      "-1E-9",
      "9.5e30",
      std::string(30, '9'),
      "18446744073709551620",
      "-" + std::string(30, '9'),
      "0." + std::string(30, '5'),
      "--5",
      "+",
      ".",
      "\x1a",
      "a\rb",
      "",
  };
  return texts;
}

void ForEachTextVariant(const std::string &wellFormed, const VariantVisitor &out) {
  out(Variant{"empty file", ""});
  AddCuts(wellFormed, out);
  const std::vector<std::string> lines = testsupport::SplitLines(wellFormed);
  AddReplacements(lines, out);
  std::string noEnd = testsupport::JoinLines(lines);
  // Takes off the final CR and LF. The input must hold at least one line, or the unsigned
  // subtraction would wrap round.
  noEnd.resize(noEnd.size() - 2);
  out(Variant{"no line end at the end", noEnd});
  out(Variant{"lone LF line ends", testsupport::JoinLines(lines, "\n")});
  out(Variant{"a 1 MB line appended", wellFormed + std::string(1 << 20, 'x') + "\r\n"});
}

void ForEachBinaryVariant(const std::string &wellFormed, const VariantVisitor &out) {
  const Variant whole[] = {
      {"empty file", ""},
      {"one byte short", wellFormed.substr(0, wellFormed.size() - 1)},
      {"one byte long", wellFormed + std::string(1, '\xff')},
      {"every byte 0x00", std::string(wellFormed.size(), '\0')},
      {"every byte 0xFF", std::string(wellFormed.size(), '\xff')},
      {"every byte '9'", std::string(wellFormed.size(), '9')},
      {"every byte 0x80", std::string(wellFormed.size(), '\x80')},
  };
  for (const Variant &variant : whole)
    out(variant);
  // Starts at 16 because the empty file was tried above, and stops short of the full size: 40
  // bytes are cut at 16 and 32.
  for (size_t at = 16; at < wellFormed.size(); at += 16)
    out(Variant{"cut at byte " + std::to_string(at), wellFormed.substr(0, at)});
}

std::string Misbehaviour(const std::function<void()> &step, bool anyExitCode) {
  try {
    // Handlers are tried in order, so the accepted ways to end a call stand before the general
    // ones. Only exceptions are caught here; a crash by signal still ends the test program.
    step();
  } catch (const DoorError &) {
  } catch (const DropFileStop &) {
  } catch (const platform::ProcessEnd &end) {
    if (end.code != 0 && !anyExitCode)
      return "ended the process with " + std::to_string(end.code);
  } catch (const std::exception &e) {
    return std::string("threw ") + e.what();
  } catch (...) {
    return "threw something unknown";
  }
  return "";
}

} // namespace hostile

namespace {

// These tests write back thousands of small drop files, each synced to disk; on a RAM disk the
// syncs cost nothing and the suite stays quick. A TMPDIR chosen by the runner is kept.
const bool kTempOnRamDisk = [] {
  // Creating files in a directory takes both write and search permission. Where the RAM disk is
  // missing or closed to us, TMPDIR stays unset.
  if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK | X_OK) == 0)
    setenv("TMPDIR", "/dev/shm", 0);
  return true;
}();

} // namespace
