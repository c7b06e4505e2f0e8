// ANSI pieces for the bytes a test expects the caller to receive.
#pragma once
#include <string>

namespace testsupport {

std::string Sgr(const std::string &parameters); // ESC [ parameters m
std::string At(int row, int column);            // ESC [ row ; column f
inline const std::string kReset = "\x1b[0m";

} // namespace testsupport
