#pragma once
// The document type declaration: what its internal subset declares that parsing the rest of the
// document needs (general entities, attribute defaults and types).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expansion_budget.h"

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
    friend class DoctypeParser;
    std::unordered_map<std::string_view, Entity> general_;
    std::unordered_map<std::string_view, std::vector<AttributeDefinition>> attributes_;
    bool standalone_ = false;
    // An external subset or a parameter-entity reference: then declarations may exist that
    // nothing here read.
    bool unread_ = false;
    mutable ExpansionBudget budget_;
};

// The character that the predefined entity name stands for (XML 1.0, 4.6): "<" for lt, "&" for
// amp, and so on; empty for any other name.
std::string_view PredefinedEntity(std::string_view name);

}  // namespace kvzdll
