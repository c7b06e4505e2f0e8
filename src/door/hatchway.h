// Hatchway, the door framework core: the published routines (hatchway/door.h) and the sysop's
// side the framework keeps for itself. The front door of the `door` layer; each group is
// implemented in its own file(s).
#pragma once
#include "hatchway/door.h"

#include "door/sysop.h"
