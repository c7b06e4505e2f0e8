// Text and binary files built for tests: fixtures read whole, lines joined and split, bytes
// patched.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// The bytes of tests/fixtures/<relative>.
std::string FixtureBytes(const std::string &relative);
// Lines joined, each ended by CR LF (or by `end`).
std::string JoinLines(const std::vector<std::string> &lines, const std::string &end = "\r\n");
// A file's lines split at CR LF or LF; a last line without its end still counts.
std::vector<std::string> SplitLines(const std::string &bytes);

// Bytes put into a copy at an offset; a 2-byte little-endian integer.
std::string Patched(std::string bytes, size_t offset, const std::string &data);
std::string Le16(int value);

} // namespace testsupport
