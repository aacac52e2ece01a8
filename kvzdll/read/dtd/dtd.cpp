/*
 * Resolves entity and element names against what the DTD declared. Each lookup goes from a name to
 * a place in an array, and the pointer returned leads into that array, so it holds only until the
 * array grows. Declared builds on General and adds the rule on undeclared entities.
 */
#include "dtd.h"

#include "failure.h"
#include "not_well_formed.h"

namespace kvzdll {

bool ElementType::Add(const AttributeDefinition& definition) {
    const auto place = static_cast<std::uint32_t>(definitions_.size());
    if (!index_.Insert(definition.name, place).second) return false;
    definitions_.push_back(definition);
    // Keeps this array in step with definitions_; 0 matches no tag, since tags count from 1.
    lastGivenIn_.push_back(0);
    if (definition.value) defaults_.push_back(place);
    return true;
}

const Entity* Dtd::General(std::string_view name) const {
    const std::uint32_t* place = generalPlaces_.Find(name);
    return place == nullptr ? nullptr : &general_[*place];
}

const Entity* Dtd::Declared(std::string_view name, const char* at, ReferencePlace place) const {
    const Entity* entity = General(name);
    const bool outsideParameterEntities = place != ReferencePlace::kDefaultInParameterEntity;
    const bool counts =
        entity != nullptr && !(standalone_ && outsideParameterEntities && entity->inParameterEntity);
    if (counts) return entity;
    // With standalone_ and skipped_ false but unread_ true, an unknown name yields nullptr in the
    // document yet is refused in a default.
    const bool error = place == ReferencePlace::kDocument
                           ? UndeclaredIsError()
                           : !skipped_ || (standalone_ && outsideParameterEntities);
    if (!error) return nullptr;
    // A declaration found but not counted implies standalone_, so error was true and it always
    // ends here.
    if (entity != nullptr) {
        RefuseNamed(at, Rule::kReference, "the entity ", name,
                    " is declared in a parameter entity, which a standalone document may not rely on");
    }
    RefuseNamed(
        at, Rule::kReference, "the entity ", name,
        place == ReferencePlace::kDocument ? " is not declared" : " is not declared before the default");
}

const ElementType* Dtd::Element(std::string_view element) const {
    const std::uint32_t* place = elementPlaces_.Find(element);
    return place == nullptr ? nullptr : &elements_[*place];
}

std::span<const AttributeDefinition> Dtd::Attributes(std::string_view element) const {
    const ElementType* type = Element(element);
    return type == nullptr ? std::span<const AttributeDefinition>() : type->Definitions();
}

std::string_view PredefinedEntity(std::string_view name) {
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "amp") return "&";
    if (name == "apos") return "'";
    if (name == "quot") return "\"";
    // Empty can only mean no match, as each predefined entity gives one character; case matters,
    // so "LT" lands here.
    return {};
}

}  // namespace kvzdll
