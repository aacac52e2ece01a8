#pragma once
// The one table that the bench prints: throughput, the ratios to pugixml and to the memchr
// floor, peak memory, and whether each target is met.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks.h"
#include "median_reporter.h"

namespace bench {

// Peak bytes of a read over the process's baseline, by library and item count.
using Peaks = std::map<std::pair<std::string, std::size_t>, std::size_t>;

// Prints the table to stdout, and the reads of the files withSubset; answers whether every
// target is met.
bool PrintResults(const std::vector<OrderFile>& files, const std::vector<OrderFile>& withSubset,
                  const MedianReporter& times, const Peaks& peaks);

}  // namespace bench
