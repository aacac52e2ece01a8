#pragma once
// [15] Comment, read in one place for the content, the prolog and the internal subset.

#include <string_view>

namespace kvzdll {

struct Comment {
    std::string_view text;  // between "<!--" and "-->"
    const char* end;        // after "-->"
};

// The comment whose "<!--" is at at, its characters checked. Throws NotWellFormed for "--"
// inside it or before its end, and for one that is not closed.
Comment ReadComment(const char* at, const char* end);

}  // namespace kvzdll
