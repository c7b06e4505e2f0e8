// Whether bytes a caller received are well-formed UTF-8, for the calls made in that character set.
#pragma once
#include <string>

namespace testsupport {

// True when every sequence has a valid lead byte, its continuation bytes and no cut-off end.
bool ValidUtf8(const std::string &bytes);

} // namespace testsupport
