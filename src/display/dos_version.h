// The DOS version the machine services report: published in hatchway/display.h; tests report
// an older one to reach the failure it causes.
#pragma once
#include "hatchway/display.h"

#include <cstdint>

// Tests reach the DOS-version failure by reporting an older version.
void SetReportedDosVersion(int16_t major, int16_t minor);
