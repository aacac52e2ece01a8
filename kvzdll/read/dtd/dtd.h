#pragma once
// The document type declaration: what its internal subset declares that parsing the rest of the
// document needs (general entities, attribute defaults and types).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expansion_budget.h"
#include "name_table.h"

namespace kvzdll {

struct Entity {
    std::string_view name;
    // The replacement text of an internal entity: its literal with character and parameter-entity
    // references replaced and general-entity references left as written (XML 1.0, 4.5).
    std::string_view text;
    bool external = false;           // SYSTEM or PUBLIC: never read
    bool unparsed = false;           // NDATA
    bool inParameterEntity = false;  // declared in a parameter entity's replacement text
};

struct AttributeDefinition {
    std::string_view name;
    // Declared CDATA (or not declared): its value keeps its spaces as they are.
    bool cdata = true;
    // The default value, normalised for the type, for #FIXED and plain defaults.
    std::optional<std::string_view> value;
};

// What the attribute-list declarations say of one element type: looked up once a start tag,
// then each attribute by its name, so that neither costs the number of definitions.
class ElementType {
public:
    static constexpr std::size_t kNotDefined = static_cast<std::size_t>(-1);

    // In declared order.
    std::span<const AttributeDefinition> Definitions() const { return definitions_; }
    // The place of name's definition in Definitions(), or kNotDefined.
    std::size_t Find(std::string_view name) const {
        const std::uint32_t* place = index_.Find(name);
        return place == nullptr ? kNotDefined : *place;
    }
    // The places of the definitions that give a value; an element leaves the others alone.
    std::span<const std::uint32_t> Defaults() const { return defaults_; }
    // Notes that the start tag numbered tag gives the attribute defined at place; answers whether
    // it gave it before. Tags are numbered from 1, in document order.
    bool GiveIn(std::size_t place, std::size_t tag) const {
        const bool again = lastGivenIn_[place] == tag;
        lastGivenIn_[place] = tag;
        return again;
    }
    // Whether the start tag numbered tag gives the attribute defined at place.
    bool GivenIn(std::size_t place, std::size_t tag) const { return lastGivenIn_[place] == tag; }
    // The first definition of an attribute binds: false, and nothing kept, for a later one.
    bool Add(const AttributeDefinition& definition);

private:
    std::vector<AttributeDefinition> definitions_;
    NameTable<std::uint32_t> index_;
    std::vector<std::uint32_t> defaults_;
    // For each definition, the last start tag that gave it: what the reading of the document
    // notes as it goes, so that neither a tag nor its defaults look for it among those given.
    mutable std::vector<std::size_t> lastGivenIn_;
};

// Where an entity reference stands, for WFC: Entity Declared.
enum class ReferencePlace {
    kDocument,                 // content or an attribute value, in the document or an entity's text
    kDefault,                  // a default value in the internal subset
    kDefaultInParameterEntity  // a default value in a parameter entity's replacement text
};

class Dtd {
public:
    // The general entity called name as declared (the first declaration binds), or nullptr; the
    // five predefined entities are not among them, whether declared again or not.
    const Entity* General(std::string_view name) const;
    // WFC: Entity Declared, for a reference to name at at: the entity it stands for, or nullptr
    // when none is declared and the reference stays as written, since a declaration may exist
    // that nothing read. Refuses NotWellFormed where the rule says that the entity must be
    // declared: without a DTD, with an internal subset that references no parameter entity, or
    // with standalone="yes", where a declaration in a parameter entity does not count for a
    // reference outside one; and, whatever else, before any reference in a default value.
    const Entity* Declared(std::string_view name, const char* at, ReferencePlace place) const;
    // The attribute-list declarations of element, or nullptr when none was kept.
    const ElementType* Element(std::string_view element) const;
    // Their definitions, in declared order (none without any).
    std::span<const AttributeDefinition> Attributes(std::string_view element) const;
    // Whether a reference in the document to an undeclared general entity breaks the rule that
    // an entity must be declared (no DOCTYPE, or one that reads whole, or standalone="yes").
    bool UndeclaredIsError() const { return standalone_ || !unread_; }
    // What entity references and attribute defaults may still bring into the document, shared by
    // its content and its attribute values.
    ExpansionBudget& Budget() const { return budget_; }

private:
    friend class DoctypeParser;
    // Each in an array, found by its name through a table of places in it.
    std::vector<Entity> general_;
    NameTable<std::uint32_t> generalPlaces_;
    std::vector<ElementType> elements_;
    NameTable<std::uint32_t> elementPlaces_;
    bool standalone_ = false;
    // An external subset or a parameter-entity reference: then declarations may exist that
    // nothing here read.
    bool unread_ = false;
    // A parameter entity that was not read, so that declarations may precede what follows it.
    bool skipped_ = false;
    mutable ExpansionBudget budget_;
};

// The character that the predefined entity name stands for (XML 1.0, 4.6): "<" for lt, "&" for
// amp, and so on; empty for any other name.
std::string_view PredefinedEntity(std::string_view name);

}  // namespace kvzdll
