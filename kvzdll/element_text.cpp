#include "element_text.h"

namespace kvzdll {

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void DropText(pugi::xml_node element) {
    // The text kept in the element is what its text() answers first; setting that to nothing
    // lets go of it (an element's own value cannot be set otherwise).
    if (*element.value() != '\0') element.text().set("");
    for (pugi::xml_node child = element.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (IsTextNode(child)) element.remove_child(child);
        child = next;
    }
}

}  // namespace kvzdll
