// The local screen saved before the sysop's shell: 2000 character/attribute words.
#include "display/display.h"

void SaveLocalScreen(int16_t *buffer, int16_t page, int16_t noWait) {
  CopyTextScreen(buffer, page, noWait);
}
