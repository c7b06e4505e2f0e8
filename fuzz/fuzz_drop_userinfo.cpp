// USERINFO.DAT on top of the DOOR.SYS beside it: the first two bytes give the length of the
// DOOR.SYS, the rest is USERINFO.DAT. Both readers run, then the USERINFO.DAT writer.
#include "drop_fuzz.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Pieces input(data, size);
  const size_t doorSysLength = input.Byte() * 256u + input.Byte();
  fuzzdrop::Clear();
  fuzzdrop::Put("DOOR.SYS", input.Take(doorSysLength));
  fuzzdrop::Put("USERINFO.DAT", input.Rest());
  fuzzdrop::ReadAndWrite(
      "USERINFO.DAT",
      [] {
        const std::string userinfo = dropFilePath;
        dropFilePath = fuzzdrop::PathOf("DOOR.SYS");
        ReadDoorSys();
        dropFilePath = userinfo;
        ReadUserinfo();
      },
      WriteUserinfo);
  return 0;
}
