#pragma once
// An element's text, in the two forms the tree holds it: a plain document is read with its
// text kept in the element itself (pugixml's parse_embed_pcdata: no node per text, a smaller
// tree built faster), every other document and every text set since as text and CDATA children.
// Whatever reads or replaces a text goes through here, so that both forms read alike.

#include <pugixml.hpp>

namespace kvzdll {

bool IsTextNode(pugi::xml_node node);

// The text kept in element itself, which comes before any child; "" when there is none.
inline const char* OwnText(pugi::xml_node element) { return element.value(); }

// Calls visit with each piece of element's text, in order: its own text, then its text and
// CDATA children.
template <typename Visit>
void ForEachTextPiece(pugi::xml_node element, Visit visit) {
    if (*OwnText(element) != '\0') visit(OwnText(element));
    for (const pugi::xml_node child : element.children()) {
        if (IsTextNode(child)) visit(child.value());
    }
}

// Takes all of element's text away, in either form.
void DropText(pugi::xml_node element);

}  // namespace kvzdll
