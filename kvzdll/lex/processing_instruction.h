#pragma once
// [16] PI, read by one function wherever one stands: around the root, in content and in the
// internal subset.

#include <string_view>

namespace kvzdll {

struct ProcessingInstruction {
    std::string_view target;
    std::string_view data;  // from the first character after the whitespace that follows the target
    const char* end;        // past its "?>"
};

// The processing instruction whose "<?" is at at, ending by end at the latest: a Name for its
// target that is not "xml" in any case ([17] PITarget), whitespace, then Chars up to the first
// "?>", '>' among them. Throws NotWellFormed.
ProcessingInstruction ReadProcessingInstruction(const char* at, const char* end);

}  // namespace kvzdll
