// Medians, spreads and percentiles for the benchmark table.
#pragma once
#include <string>
#include <vector>

namespace bench {

double Percentile(std::vector<double> values, double p); // p in 0..100
double Median(const std::vector<double> &values);
// "median (min..max)" with the given precision.
std::string MedianAndSpread(const std::vector<double> &values, int precision);

} // namespace bench
