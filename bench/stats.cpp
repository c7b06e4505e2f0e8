/*
 * Turns samples into percentiles and a printable summary, sorting a copy so that the caller's
 * vector keeps its order.
 */
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

double Percentile(std::vector<double> values, double p) {
  if (values.empty())
    return NAN;
  std::sort(values.begin(), values.end());
  // The rank may fall between two samples: for 1, 2, 4, 8 and p 50 it is 1.5, giving 2 + (4 - 2) *
  // 0.5 = 3.
  double rank = p / 100.0 * static_cast<double>(values.size() - 1);
  size_t lo = static_cast<size_t>(std::floor(rank));
  // At p 100 lo is already the last index, so hi must stop there.
  size_t hi = std::min(lo + 1, values.size() - 1);
  double frac = rank - static_cast<double>(lo);
  return values[lo] + (values[hi] - values[lo]) * frac;
}

double Median(const std::vector<double> &values) { return Percentile(values, 50); }

std::string MedianAndSpread(const std::vector<double> &values, int precision) {
  if (values.empty())
    return "n/a";
  auto [mn, mx] = std::minmax_element(values.begin(), values.end());
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f (%.*f..%.*f, n=%zu)", precision, Median(values), precision,
                *mn, precision, *mx, values.size());
  return buf;
}

} // namespace bench
