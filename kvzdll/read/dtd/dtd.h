#pragma once
// The document type declaration: what its internal subset declares that reading the rest of the
// document needs (general entities, attribute defaults and types), and the reading of it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expansion_budget.h"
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
    // The general entity called name as declared (the first declaration binds), or nullptr; the
    // five predefined entities are not among them, whether declared again or not.
    const Entity* General(std::string_view name) const;
    // What the attribute-list declarations say of the attributes of element, in declared order
    // (the first definition of an attribute binds).
    std::span<const AttributeDefinition> Attributes(std::string_view element) const;
    // Whether a reference to an undeclared general entity breaks the rule that an entity must be
    // declared (no DOCTYPE, or one that reads whole, or standalone="yes"), rather than standing
    // for a declaration that nothing read, which leaves it as written.
    bool UndeclaredIsError() const { return standalone_ || !unread_; }
    // What entity references may still bring into the document, shared by its content and its
    // attribute values.
    ExpansionBudget& Budget() const { return budget_; }

private:
    friend class DoctypeReader;
    std::unordered_map<std::string_view, Entity> general_;
    std::unordered_map<std::string_view, std::vector<AttributeDefinition>> attributes_;
    bool standalone_ = false;
    // An external subset or a parameter-entity reference: then declarations may exist that
    // nothing here read.
    bool unread_ = false;
    mutable ExpansionBudget budget_;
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

// The character that the predefined entity name stands for (XML 1.0, 4.6): "<" for lt, "&" for
// amp, and so on; empty for any other name.
std::string_view PredefinedEntity(std::string_view name);
// The same for a default value in an attribute-list declaration, whose undeclared references wait
// for the end of the DTD to know whether they are an error: they stay as written, and the first
// one's place goes to firstUndeclared, when it holds none yet. A default read in a parameter
// entity's replacement text (inDocument false) has no line ends left to normalise: a CR there
// came from a character reference and stands alone.
void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
                        const char*& firstUndeclared, bool inDocument);

}  // namespace kvzdll
