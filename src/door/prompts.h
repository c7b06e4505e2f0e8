// Ready-made screens: the "Press ENTER" prompts, the paged and the raw file display, the
// top-ten list and the field blanker, published in hatchway/door.h.
#pragma once
#include "hatchway/door.h"
