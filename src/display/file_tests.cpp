// The two file tests a door makes before it opens a file, in the published form and plainly.
#include "display/display.h"

#include "platform/files.h"

namespace {

std::string UpToNul(const std::string &name) { return name.substr(0, name.find('\0')); }

} // namespace

bool FileIsPresent(const std::string &name) {
  const std::string plain = UpToNul(name);
  return !plain.empty() && platform::PathExists(plain);
}

bool FileOpensForReading(const std::string &name) {
  const std::string plain = UpToNul(name);
  return !plain.empty() && platform::CanOpenForReading(plain);
}

int16_t FileExists(const std::string &name) { return FileIsPresent(name) ? 0 : -1; }

int16_t FileCanOpen(const std::string &name) { return FileOpensForReading(name) ? -1 : 0; }
