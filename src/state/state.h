// The framework's shared fields: those a door may read or set are in hatchway/shared_fields.h;
// here are the ones only the framework itself uses. The caller record (DropInfo, DropFileKind)
// lives with the drop-file readers.
#pragma once
#include "hatchway/shared_fields.h"

#include <cstdint>
#include <string>

// ---- Output state the framework keeps for itself: display --------------------------------------
// The caller's security level as the status line first saw it (start-up draws it before anything
// can change the level): the status line shows the sysop's change since then.
extern int32_t statusLevelBase;
extern int16_t statusLevelBaseTaken; // 1/0
// The attribute the caller's terminal is left in by the output mirrored so far: the local copy of
// the next ANSI output starts from it, so both screens render the same bytes alike.
extern uint8_t callerRendition;

// ---- Call state the framework keeps for itself: start-up ------------------------------------
// 1/0: start-up is only looked at (--check): its steps run up to the caller record, but the
// screens with which it gives up are thrown as a StartupRefusal instead of shown and waited on.
extern int16_t startupLookOnly;

// ---- Fatal-error trap -----------------------------------------------------------------------
extern int16_t trappedError;    // error number being handled, 0 when none
extern int16_t trappedLocation;

// Puts every field above back to its program-start value (tests; see also ResetAllState).
void ResetSharedState();
