// PCBOARD.DAT as ReadPcboardDat finds it beside PCBOARD.SYS: any bytes.
#include "drop_fuzz.h"
#include "dropfile/getsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Clear();
  fuzzdrop::Put("PCBOARD.DAT", {reinterpret_cast<const char *>(data), size});
  fuzzdrop::ReadAndWrite(
      "PCBOARD.SYS",
      [] {
        DropFileKind = kDropPcboardSys;
        ReadPcboardDat();
      },
      fuzzdrop::NoWriter);
  return 0;
}
