// Hatchway layer: platform
// Fatal errors: a door raises one with ThrowDoorError; the framework's one trap shows it, logs it
// to HATCHWAY.ERR and ends the call without a write-back.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Error numbers of the framework's table.
enum ErrorNumber : int16_t {
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

} // namespace platform

// A fatal error: number from the error table (53 file not found, 61 disk full, ...), location the
// step of the failing routine. The one trap turns it into DoorErrorHandler.
struct DoorError {
  int16_t number;
  int16_t location;
  std::string cause; // for HATCHWAY.ERR readers and stderr, never shown to the caller
  std::string file;  // the file the failing operation was on, as the system named it ("": none)
};

// A drop-file reader that must stop the call with a message; start-up shows it and ends with 0.
struct DropFileStop {
  std::string message;
};

[[noreturn]] void ThrowDoorError(int16_t number, int16_t location, std::string cause = {},
                                 std::string file = {});
