#pragma once
// The bench run again as a child process, for what must be measured in a process of its own.

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Starts the bench with arguments and answers the number that it prints, or nothing when it
// fails.
std::optional<double> NumberFromChild(const std::vector<std::string>& arguments);

}  // namespace bench
