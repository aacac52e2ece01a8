/*
 * Scans from one stop to the next, judging hyphens itself and leaving other stops to
 * CheckedCharacter, and returns a view of the source.
 */
#include "comment.h"

#include "not_well_formed.h"
#include "text_scan.h"

namespace kvzdll {

Comment ReadComment(const char* at, const char* end) {
    const char* const start = at + 4;
    for (at = start;;) {
        at = SkipPlain(at, end, kCommentStops);
        if (at == end) Refuse(start - 4, Rule::kSyntax, "the comment is not closed");
        if (*at == '-') {
            if (at + 1 < end && at[1] == '-') {
                // In "<!--a--->" a third hyphen follows the first two, so it is refused.
                if (at + 2 == end || at[2] != '>') Refuse(at, Rule::kSyntax, "\"--\" inside a comment");
                return {{start, static_cast<std::size_t>(at - start)}, at + 3};
            }
            ++at;
            continue;
        }
        at = CheckedCharacter(at, end);
    }
}

}  // namespace kvzdll
