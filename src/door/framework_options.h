// The options every door has, served by RunDoorProgram before the door's own.
#pragma once
#include "door/door_program.h"

#include <functional>
#include <vector>

// One row per option. `listOptions` is what --help runs: it lists these rows and the door's.
std::vector<DoorOption> FrameworkOptions(const std::function<int()> &listOptions);
