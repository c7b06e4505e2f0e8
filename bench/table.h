// The benchmark table: each figure of the door beside the floor's from the same run, the ratio
// door / floor and the goal.
#pragma once
#include <string>
#include <vector>

namespace bench {

void PrintHeader();
// Medians of both sides with the door's spread; the ratio of the medians.
void CompareRow(const std::string &what, const std::vector<double> &floor,
                const std::vector<double> &door, int precision, const std::string &goal);
// A figure the floor has no counterpart for (or that is measured once, not per run).
void DoorRow(const std::string &what, const std::vector<double> &door, int precision,
             const std::string &goal);

} // namespace bench
