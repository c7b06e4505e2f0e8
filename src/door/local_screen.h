// Output to the local (sysop's) screen only, through the console device into the text area (the
// positioning and writing of local_copy.h): the messages start-up and the end of call show
// before the port is open or after the caller is gone.
#pragma once
#include "display/local_copy.h"

#include <cstdint>
#include <string>

void LocalLine(const std::string &text); // the text and a line end

// The stop screen of a missing drop file and of a reader's stop: the screen cleared, a beep,
// the message in light red on black at row 19, column 20, a 4-second pause a local key ends.
void ShowStopMessage(const std::string &message);
