// PCBOARD.SYS with the caller's user record: a settings byte, a byte giving the length of
// PCBOARD.SYS, its bytes, then the user file. Read, then written back (the log-off form too).
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "pcboard_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Pieces input(data, size);
  const uint8_t settings = input.Byte();
  const size_t sysLength = input.Byte();
  fuzzdrop::Clear();
  fuzzdrop::Put("PCBOARD.SYS", input.Take(sysLength));
  fuzzdrop::Put("USERS", input.Rest());
  fuzzdrop::UseSettings(settings);
  fuzzdrop::ReadAndWrite("PCBOARD.SYS", ReadPcboardSys, WritePcboardSys);
  return 0;
}
