/*
 * Lays out the benchmark table on stdout, one line per figure. The row functions first turn
 * samples into text, then pass it to the same print routine as the header, so the columns line up.
 * A median without samples becomes n/a.
 */
#include "table.h"

#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

std::string Median(const std::vector<double> &values, int precision) {
  if (values.empty())
    return "n/a";
  char buf[32];
  // Qualified because the two-argument Median here hides the one from stats.h.
  std::snprintf(buf, sizeof buf, "%.*f", precision, bench::Median(values));
  return buf;
}

void Print(const std::string &what, const std::string &floor, const std::string &door,
           const std::string &ratio, const std::string &spread, const std::string &goal) {
  std::printf("%-44s %10s %10s %7s  %-24s %s\n", what.c_str(), floor.c_str(), door.c_str(),
              ratio.c_str(), spread.c_str(), goal.c_str());
  // Shows each row at once even when stdout is a pipe or a file.
  std::fflush(stdout);
}

std::string Spread(const std::vector<double> &values, int precision) {
  if (values.empty())
    return "";
  auto [mn, mx] = std::minmax_element(values.begin(), values.end());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f..%.*f n=%zu", precision, *mn, precision, *mx,
                values.size());
  return buf;
}

} // namespace

void PrintHeader() {
  Print("figure", "floor", "door", "ratio", "door's spread", "goal");
}

void CompareRow(const std::string &what, const std::vector<double> &floor,
                const std::vector<double> &door, int precision, const std::string &goal) {
  std::string ratio = "n/a";
  // An empty side would give a NaN median, and NaN passes the test against 0, so emptiness is
  // checked separately.
  if (!floor.empty() && !door.empty() && bench::Median(floor) != 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", bench::Median(door) / bench::Median(floor));
    ratio = buf;
  }
  Print(what, Median(floor, precision), Median(door, precision), ratio, Spread(door, precision),
        goal);
}

void DoorRow(const std::string &what, const std::vector<double> &door, int precision,
             const std::string &goal) {
  // The dash marks a figure without a floor, unlike n/a, which means no samples.
  Print(what, "-", Median(door, precision), "", Spread(door, precision), goal);
}

} // namespace bench
