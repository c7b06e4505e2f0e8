// The one entry of a door program, published in hatchway/door.h.
#pragma once
#include "hatchway/door.h"
