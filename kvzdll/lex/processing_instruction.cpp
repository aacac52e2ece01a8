/*
 * Splits one processing instruction into target and data, both views into the caller's text.
 * ReadName measures the target, SkipSpace finds where the data starts, and a loop then hops
 * between the bytes that stop SkipPlain until "?>" turns up.
 */
#include "processing_instruction.h"

#include "markup_name.h"
#include "not_well_formed.h"
#include "text_scan.h"

namespace kvzdll {

ProcessingInstruction ReadProcessingInstruction(const char* at, const char* end) {
    const std::string_view target = ReadName(at + 2, end, "the processing instruction's target");
    // Setting bit 0x20 folds ASCII case, so 'X' (0x58) becomes 'x' (0x78).
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
        if (target == "xml")
            Refuse(at, Rule::kSyntax, "the XML declaration may stand only at the very start");
        RefuseNamed(at, Rule::kSyntax, "the processing instruction target ", target, " is reserved");
    }
    const char* const afterTarget = target.data() + target.size();
    const char* const data = SkipSpace(afterTarget, end);
    // "<?a?>" passes with empty data, while "<?a+b?>" is refused at the '+'.
    if (data == afterTarget && !StartsWith(afterTarget, end, "?>")) {
        Refuse(afterTarget, Rule::kSyntax,
               "whitespace or \"?>\" expected after the processing instruction's target");
    }
    for (const char* next = data;;) {
        next = SkipPlain(next, end, kInstructionStops);
        if (next == end) Refuse(at, Rule::kSyntax, "the processing instruction is not closed");
        if (*next == '?') {
            if (next + 1 < end && next[1] == '>')
                return {target, {data, static_cast<std::size_t>(next - data)}, next + 2};
            ++next;
            continue;
        }
        next = CheckedCharacter(next, end);
    }
}

}  // namespace kvzdll
