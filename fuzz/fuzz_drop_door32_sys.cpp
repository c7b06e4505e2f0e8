// DOOR32.SYS: any bytes as the drop file, read, then the line it picks decided (without opening
// anything). The format has no write-back.
#include "door/port_open.h"
#include "door/command_tail.h"
#include "drop_fuzz.h"
#include "dropfile/getsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzdrop::Clear();
  fuzzdrop::Put("DOOR32.SYS", {reinterpret_cast<const char *>(data), size});
  fuzzdrop::ReadAndWrite("DOOR32.SYS", ReadDoor32Sys, [] {
    CommandTailItems tail;
    tail.fossil = DropInfo.nodeNumber & 1;
    (void)ChooseLine(tail);
  });
  return 0;
}
