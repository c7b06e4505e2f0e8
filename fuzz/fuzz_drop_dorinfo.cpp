// DORINFOx.DEF: the first byte is the x of the name (the node), the rest the file.
#include "drop_fuzz.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Pieces input(data, size);
  char node = static_cast<char>(input.Byte());
  if (node == '/' || node == '\0' || node == '\\')
    node = '1';
  const std::string name = std::string("DORINFO") + node + ".DEF";
  fuzzdrop::Clear();
  fuzzdrop::Put(name, input.Rest());
  fuzzdrop::ReadAndWrite(name, ReadDorinfo, WriteDorinfo);
  return 0;
}
