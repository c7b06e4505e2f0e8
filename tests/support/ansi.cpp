/*
 * Builds escape sequences as text; numbers go in unchecked, in decimal, row before column.
 */
#include "support/ansi.h"

namespace testsupport {

std::string Sgr(const std::string &parameters) { return "\x1b[" + parameters + "m"; }

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
}

} // namespace testsupport
