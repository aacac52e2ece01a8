#pragma once
// The one table that the bench prints: throughput, the ratios to pugixml and to the memchr
// floor, peak memory, the forms against the plain documents, and whether each target is met.

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "benchmarks.h"
#include "median_reporter.h"

namespace bench {

// Peak bytes of a read over the process's baseline, by contender and item count: a library's
// name for the plain documents, PeakKey(form) for KVZDLL reading another form.
using Peaks = std::map<std::pair<std::string, std::size_t>, std::size_t>;

std::string PeakKey(Form form);

// Prints the tables to stdout; answers whether every target that has figures is met.
bool PrintResults(const Documents& documents, const MedianReporter& times, const Peaks& peaks);

}  // namespace bench
