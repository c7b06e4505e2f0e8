// The two-row status line on rows 24 and 25 of the local screen, and the time counters.
#pragma once
#include "hatchway/display.h"

// The time counters DrawStatusLine computes first: minutesInDoor, minutesUsed and timeLeft (the
// minutes brought, less timeAdjust, less the minutes in the door, never below 0).
void UpdateTimeCounters();

// The call came with a PCBoard drop file (PCBOARD.SYS or USERS.SYS): only these have the
// one-character sysop flag, and their key help names the PCBoard keys.
bool PcboardCall();
