#pragma once
// A rule of XML 1.0 that a document's text breaks. The reader throws it where it finds the
// mistake; ReadDocument turns it into the Failure the caller sees, with the line and column of
// at in characters.

#include <string>
#include <string_view>
#include <utility>

namespace kvzdll {

// Which kind of rule is broken: a word that stays the same from release to release, so that
// tests and callers may rely on it where they may not rely on the wording.
enum class Rule {
    kEncoding,     // the encoding: detection, declaration, bytes not valid in it
    kCharacter,    // a character that XML does not allow where it stands
    kName,         // a name that is not an XML Name, or no name where one belongs
    kSyntax,       // markup that matches no production: a missing quote, '=', '>', space...
    kDeclaration,  // the XML declaration, the DOCTYPE or a declaration of the internal subset
    kReference,    // a character or entity reference: its form, its target, where it stands
    kEntity,       // an entity's declaration or replacement text, recursion, expansion bounds
    kAttribute,    // attributes: repeated names, '<' in a value
    kElement,      // elements: end tags that do not match, no root, a second root, text outside it
};

struct NotWellFormed {
    // The byte where the mistake stands: in the document's UTF-8 text or, for a mistake in an
    // entity's replacement text, in that text.
    const char* at;
    Rule rule;
    // What is wrong, in the library's own words: "'<' in the value of attribute \"x\"".
    std::string what;
};

[[noreturn]] inline void Refuse(const char* at, Rule rule, std::string what) {
    throw NotWellFormed{at, rule, std::move(what)};
}

// The same for a message about a name: before, the name in quotes, after. Built out of line, so
// that the reader's common path carries none of it.
[[noreturn, gnu::cold, gnu::noinline]] void RefuseNamed(const char* at, Rule rule, std::string_view before,
                                                        std::string_view name, std::string_view after = {});

}  // namespace kvzdll
