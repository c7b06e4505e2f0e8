/*
 * Walks the bytes sequence by sequence, the lead byte setting how many continuation bytes must
 * follow; an empty string passes.
 */
#include "support/utf8_check.h"

namespace testsupport {

bool ValidUtf8(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Leads 80 to BF are continuation bytes, C0 and C1 start only overlong forms, and those above
    // F4 lie past U+10FFFF.
    if ((lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) || i + length > bytes.size())
      return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    i += length;
  }
  return true;
}

} // namespace testsupport
