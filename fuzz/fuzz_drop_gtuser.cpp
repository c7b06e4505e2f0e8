// GTUSER.BBS: any bytes as the drop file (it has no writer).
#include "drop_fuzz.h"
#include "dropfile/getsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Clear();
  fuzzdrop::Put("GTUSER.BBS", {reinterpret_cast<const char *>(data), size});
  fuzzdrop::ReadAndWrite("GTUSER.BBS", ReadGtuser, fuzzdrop::NoWriter);
  return 0;
}
