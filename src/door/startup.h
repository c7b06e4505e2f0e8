// Start-up's understanding of a call, apart from what it does about it: --check runs the same
// steps as DoorStart.
#pragma once
#include "door/command_tail.h"

// The call state initialised, the command tail read, then the local defaults or
// the configuration file and the drop file it names, read into the caller record. Opens no line
// and attaches no console; where start-up gives up it shows the screens of startup_screens.h
// (thrown instead while startupLookOnly is 1) or raises the fatal error.
CommandTailItems ReadCallSources();
// The first name from the user name when the drop file gave none, and local
// mode decided by the rate, whatever a reader set.
void CompleteCallerRecord();
