// The PCBoard side of a fuzzed call: a PCBOARD.DAT that names the user file and the caller log in
// the fuzz directory, so that the bytes of PCBOARD.SYS, USERS.SYS and the user file are what vary.
#pragma once
#include "drop_fuzz.h"

namespace fuzzdrop {

inline void PutPcboardDat(bool sysopFlagOn, bool recordLocking) {
  std::string dat;
  for (int line = 1; line <= 119; ++line) {
    if (line == 29)
      dat += PathOf("USERS");
    else if (line == 30)
      dat += PathOf("CALLER");
    else if (line == 78)
      dat += sysopFlagOn ? "-1" : "0";
    else if (line == 90)
      dat += recordLocking ? "-1" : "0";
    dat += "\r\n";
  }
  Put("PCBOARD.DAT", dat);
}

// The first byte's bits choose the end of the call and PCBOARD.DAT's two flags.
inline void UseSettings(uint8_t bits) {
  PutPcboardDat(bits & 1, bits & 2);
  hangUpRequested = (bits & 4) ? 1 : 0;
}

} // namespace fuzzdrop
