#include "canonical.h"

#include <stdexcept>

#include <pugixml.hpp>

namespace {

bool IsWhitespace(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

CanonicalElement Element(pugi::xml_node node) {
    CanonicalElement result{node.name(), {}, {}, {}};
    for (const pugi::xml_attribute attribute : node.attributes()) {
        result.attributes.emplace_back(attribute.name(), attribute.value());
    }
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) result.text += child.value();
        if (child.type() == pugi::node_element) result.children.push_back(Element(child));
    }
    if (!result.children.empty() && IsWhitespace(result.text)) result.text.clear();
    return result;
}

}  // namespace

CanonicalElement ReadCanonical(const std::filesystem::path& file) {
    // References decoded and nothing else: no line-end or whitespace conversion of the values,
    // whitespace-only text kept; PIs and the notations of the document type are left out.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_file(file.c_str(), pugi::parse_escapes | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) throw std::runtime_error("cannot read " + file.string() + ": " + parsed.description());
    return Element(document.document_element());
}
