#pragma once
// The document type declaration: what its internal subset declares that reading the rest of the
// document needs (general entities, attribute defaults and types), and the reading of it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tree.h"

namespace kvzdll {

struct Entity {
    std::string_view name;
    // The replacement text of an internal entity: its literal with character and parameter-entity
    // references replaced and general-entity references left as written (XML 1.0, 4.5).
    std::string_view text;
    // Where its declaration stands in the document, for a mistake found in its text.
    const char* declaredAt = nullptr;
    bool external = false;  // SYSTEM or PUBLIC: never read
    bool unparsed = false;  // NDATA
};

struct AttributeDefinition {
    std::string_view name;
    // Declared CDATA (or not declared): its value keeps its spaces as they are.
    bool cdata = true;
    // The default value, normalised for the type, for #FIXED and plain defaults.
    std::optional<std::string_view> value;
};

class Dtd {
public:
    // The general entity called name as declared (the first declaration binds), or nullptr.
    const Entity* General(std::string_view name) const;
    // What the attribute-list declarations say of the attributes of element, in declared order
    // (the first definition of an attribute binds).
    std::span<const AttributeDefinition> Attributes(std::string_view element) const;
    // Whether a reference to an undeclared general entity breaks the rule that an entity must be
    // declared (no DOCTYPE, or one that reads whole, or standalone="yes"), rather than standing
    // for a declaration that nothing read, which leaves it as written.
    bool UndeclaredIsError() const;
};

// Reads the document type declaration that starts with "<!DOCTYPE" at begin, checking every
// declaration of its internal subset, and returns the position after its closing '>'.
// standalone is what the XML declaration says. Texts that the tree will hold (replacement
// texts, default values) are kept with tree.Copy. Throws NotWellFormed.
const char* ReadDoctype(const char* begin, const char* end, bool standalone, Tree& tree, Dtd& dtd);

// The value of an attribute as the application sees it (XML 1.0, 3.3.3): literal is what stands
// between the quotes, line ends not yet normalised; references are replaced through dtd,
// recursively, and non-CDATA values have their spaces collapsed. Throws NotWellFormed for '<'
// (also from an entity), a reference to an external or unparsed entity, an undeclared entity
// where that is an error, or an expansion beyond the bounds.
void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out);

}  // namespace kvzdll
