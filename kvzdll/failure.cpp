/*
 * Builds failure messages and throws them as Failure, so the Fail functions never return to their
 * caller. File errors turn an errno value into words through SystemMessage. A broken XML rule
 * arrives as a NotWellFormed, whose pointer into the text becomes a line and column.
 */
#include "failure.h"

#include <string.h>

#include <optional>

#include "not_well_formed.h"
#include "text_position.h"
#include "text_scan.h"

namespace kvzdll {

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string SystemMessage(int error) {
    // The English text, not strerror's translation into the locale's encoding: every text the
    // library gives is UTF-8, whatever locale the host program chose.
    const char* text = ::strerrordesc_np(error);
    // A number the C library does not know gives null, so 99999 reads "Unknown error 99999".
    return text != nullptr ? text : "Unknown error " + std::to_string(error);
}

void FailOnFile(const char* what, const char* file, int error) {
    throw Failure("cannot " + std::string(what) + " " + Quoted(file) + ": " + SystemMessage(error));
}

namespace {

const char* RuleWord(Rule rule) {
    switch (rule) {
        case Rule::kEncoding: return "encoding";
        case Rule::kCharacter: return "character";
        case Rule::kName: return "name";
        case Rule::kSyntax: return "syntax";
        case Rule::kDeclaration: return "declaration";
        case Rule::kReference: return "reference";
        case Rule::kEntity: return "entity";
        case Rule::kAttribute: return "attribute";
        case Rule::kElement: return "element";
    }
    // Reached only by a value outside the enumerators, since each listed case returns.
    return "syntax";
}

}  // namespace

void FailOnRule(const char* file, std::string_view text, const NotWellFormed& error) {
    const char* const end = text.data() + text.size();
    std::optional<NotWellFormed> fault;
    // An error at end has no byte to examine, so it is told as it stands. Otherwise a fault from
    // CharacterFault replaces the error's place, rule and wording together.
    if (error.at >= text.data() && error.at < end) fault = CharacterFault(error.at, end);
    const NotWellFormed& told = fault ? *fault : error;
    const TextPosition at = PositionIn(text, static_cast<std::size_t>(told.at - text.data()));
    throw Failure(Quoted(file) + " line " + std::to_string(at.line) + ", column " +
                  std::to_string(at.column) + ": " + RuleWord(told.rule) + ": " + told.what);
}

}  // namespace kvzdll
