// Names for parameterised test cases: GoogleTest takes only letters, digits and underscores.
#pragma once
#include <string>

namespace testsupport {

std::string TestName(const std::string &text);

} // namespace testsupport
