/*
 * Turns every byte that isalnum rejects into an underscore, so "a b" and "a-b" both give a_b.
 */
#include "support/test_names.h"

#include <cctype>

namespace testsupport {

std::string TestName(const std::string &text) {
  std::string name;
  for (char c : text)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

} // namespace testsupport
