#include "dtd.h"

namespace kvzdll {

const Entity* Dtd::General(std::string_view name) const {
    const auto found = general_.find(name);
    return found == general_.end() ? nullptr : &found->second;
}

std::span<const AttributeDefinition> Dtd::Attributes(std::string_view element) const {
    const auto found = attributes_.find(element);
    if (found == attributes_.end()) return {};
    return found->second;
}

std::string_view PredefinedEntity(std::string_view name) {
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "amp") return "&";
    if (name == "apos") return "'";
    if (name == "quot") return "\"";
    return {};
}

}  // namespace kvzdll
