// The caller record (hatchway/caller_record.h) and the reset of all shared state.
#pragma once
#include "hatchway/caller_record.h"

// Puts the caller record and every shared field of the framework back to program start.
void ResetAllState();
