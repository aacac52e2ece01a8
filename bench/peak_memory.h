#pragma once
// The peak memory of one read, measured in a fresh process: in the bench's own process, memory
// freed by an earlier benchmark would be taken again without showing in its peak. The bench
// runs itself again with the option below; that process compares its peak resident size
// (VmHWM; ru_maxrss would carry the parent's peak over the exec) after the read with the one
// before it. It first reads a one-item document, so that the library's code and static data,
// paged in once per process, are not counted as memory of the document.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

inline constexpr std::string_view kPeakOption = "--peak-read";

// In the fresh process (bench --peak-read LIBRARY WARM_UP FILE): loads and releases WARM_UP,
// then loads FILE with LIBRARY and prints the bytes by which the peak grew. Answers the exit
// status.
int PrintPeakOfRead(std::string_view library, const char* warmUp, const char* file);

// Starts that process and answers what it printed, or nothing when a read failed.
std::optional<std::size_t> PeakOfRead(std::string_view library, const std::string& warmUp,
                                      const std::string& file);

}  // namespace bench
