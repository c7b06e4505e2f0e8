// The PC's extended keys: the scan code the keyboard gives after a NUL for each key the
// framework knows. The local keyboard delivers them, the sysop console's decoder makes them from
// terminal sequences, and the door's key codes are built from them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace platform {

namespace scan {
inline constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
inline constexpr uint8_t kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
inline constexpr uint8_t kCtrlRight = 0x74;

// The letter keys A to Z: Alt+letter gives the letter key's own scan code.
inline constexpr std::array<uint8_t, 26> kLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
// Alt with a letter, either case.
constexpr uint8_t Alt(char letter) { return kLetters[static_cast<size_t>((letter | 0x20) - 'a')]; }
inline constexpr uint8_t kAltX = Alt('X'), kAltN = Alt('N');
} // namespace scan

// The key string of an extended key: NUL, then its scan code.
inline std::string ExtendedKey(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

} // namespace platform
