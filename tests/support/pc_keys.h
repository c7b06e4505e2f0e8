// Scan codes of the PC's extended keys, as the local keyboard delivers them after a NUL.
#pragma once
#include <cstdint>

namespace testsupport::scan {

constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40;
constexpr uint8_t kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
constexpr uint8_t kCtrlRight = 0x74, kAltX = 0x2D, kAltN = 0x31;

} // namespace testsupport::scan
