#include "failure.h"

#include <cstring>

#include "not_well_formed.h"
#include "text_position.h"

namespace kvzdll {

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

void FailOnFile(const char* what, const char* file, int error) {
    throw Failure("cannot " + std::string(what) + " " + Quoted(file) + ": " + std::strerror(error));
}

namespace {

const char* RuleWord(Rule rule) {
    switch (rule) {
        case Rule::Encoding: return "encoding";
        case Rule::Character: return "character";
        case Rule::Name: return "name";
        case Rule::Syntax: return "syntax";
        case Rule::Declaration: return "declaration";
        case Rule::Reference: return "reference";
        case Rule::Entity: return "entity";
        case Rule::Attribute: return "attribute";
        case Rule::Element: return "element";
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
