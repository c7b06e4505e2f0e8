// Colour-coded output to the caller and the local screen, and its companions: all published
// (hatchway/display.h).
#pragma once
#include "hatchway/display.h"
