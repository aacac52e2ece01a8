#pragma once
// What a failed read of a file says, taken apart by the forms that kvzdll.h gives a read's last
// error.

#include <string>
#include <string_view>

namespace kvzdll_read {

struct ReadFailure {
    // kRefused or kTrouble (exit_status.h).
    int status;
    // "FILE:LINE:COLUMN: RULE: what" for a broken rule, as compilers and editors write a
    // position; otherwise the library's own text, to say after the command's name.
    std::string text;
    bool located;
};

// fileName as it was given to the read, and the last error the read left.
ReadFailure DescribeReadFailure(std::string_view fileName, std::string_view lastError);

// The line on standard error.
void Report(const ReadFailure& failure);

}  // namespace kvzdll_read
