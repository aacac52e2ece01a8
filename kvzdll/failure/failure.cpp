#include "failure.h"

#include <string.h>

#include "not_well_formed.h"
#include "text_position.h"

namespace kvzdll {

namespace {

// The most characters of a name or value that a message quotes: a name of a hundred megabytes
// must not cost a message of that size, nor its copies in the caller.
constexpr std::size_t kMostQuoted = 256;

bool StartsACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) != 0x80; }

// The length of text's first kMostQuoted characters (or bytes that are no UTF-8).
std::size_t QuotedLength(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (StartsACharacter(text[at]) && ++characters > kMostQuoted) return at;
    }
    return text.size();
}

}  // namespace

std::string Quoted(std::string_view text) {
    const std::size_t length = QuotedLength(text);
    std::string result;
    result.reserve(length + 40);
    result += '"';
    result += text.substr(0, length);
    result += '"';
    if (length < text.size()) result += " (and " + std::to_string(text.size() - length) + " bytes more)";
    return result;
}

std::string SystemMessage(int error) {
    // The English text, not strerror's translation into the locale's encoding: every text the
    // library gives is UTF-8, whatever locale the host program chose.
    const char* text = ::strerrordesc_np(error);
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
    return "syntax";
}

}  // namespace

void FailOnRule(const char* file, std::string_view text, const NotWellFormed& error) {
    const TextPosition at = PositionIn(text, static_cast<std::size_t>(error.at - text.data()));
    throw Failure(Quoted(file) + " line " + std::to_string(at.line) + ", column " +
                  std::to_string(at.column) + ": " + RuleWord(error.rule) + ": " + error.what);
}

}  // namespace kvzdll
