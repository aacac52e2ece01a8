#pragma once
// The first read of a process, each in a process of its own, by KVZDLL and pugixml in turn: once
// while the memory that the process before it freed is at hand, and once after some seconds of
// rest, when this machine's host has taken the free memory back (it does so about 2 s after it
// is freed) and each page of it costs more to map again.

#include <string>
#include <string_view>
#include <vector>

#include "benchmarks.h"

namespace bench {

inline constexpr std::string_view kFirstReadOption = "--first-read";

// In the fresh process (bench --first-read LIBRARY WARM_UP FILE): loads and releases WARM_UP, so
// that the library's code is paged in, then prints the seconds that the read of FILE takes.
// Answers the exit status.
int PrintTimeOfFirstRead(std::string_view library, const char* warmUp, const char* file);

// Measures the first reads of files, prints their table and targets; answers whether the targets
// are met.
bool MeasureFirstReads(const std::vector<OrderFile>& files, const std::string& warmUp);

}  // namespace bench
