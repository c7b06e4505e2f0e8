// CALLINFO.BBS: any bytes as the drop file, read and written back.
#include "drop_fuzz.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Clear();
  fuzzdrop::Put("CALLINFO.BBS", {reinterpret_cast<const char *>(data), size});
  fuzzdrop::ReadAndWrite("CALLINFO.BBS", ReadCallinfo, WriteCallinfo);
  return 0;
}
