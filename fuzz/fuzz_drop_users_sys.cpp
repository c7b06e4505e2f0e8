// USERS.SYS with PCBOARD.SYS beside it and the user file: a settings byte, a byte giving the
// length of PCBOARD.SYS, two giving the length of USERS.SYS, then the three files' bytes.
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "pcboard_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Pieces input(data, size);
  const uint8_t settings = input.Byte();
  const size_t sysLength = input.Byte();
  const size_t usersSysLength = input.Byte() * 256u + input.Byte();
  fuzzdrop::Clear();
  fuzzdrop::Put("PCBOARD.SYS", input.Take(sysLength));
  fuzzdrop::Put("USERS.SYS", input.Take(usersSysLength));
  fuzzdrop::Put("USERS", input.Rest());
  fuzzdrop::UseSettings(settings);
  fuzzdrop::ReadAndWrite("USERS.SYS", ReadUsersSys, WriteUsersSys);
  return 0;
}
