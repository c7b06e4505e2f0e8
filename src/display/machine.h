// Small machine services: published in hatchway/display.h; here what only tests use.
#pragma once
#include "hatchway/display.h"

#include <cstdint>

// Tests reach the DOS-version failure by reporting an older version.
void SetReportedDosVersion(int16_t major, int16_t minor);
