// The two-row status line on rows 24 and 25 of the local screen, and the time counters.
#pragma once

void DrawStatusLine();
void ToggleStatusHelp();
