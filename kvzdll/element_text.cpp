#include "element_text.h"

namespace kvzdll {

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void DropText(pugi::xml_node element) {
    // An element's own text is what its text() answers first; setting that to nothing lets go
    // of it (pugixml sets an element's value no other way).
    if (*OwnText(element) != '\0') element.text().set("");
    for (pugi::xml_node child = element.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (IsTextNode(child)) element.remove_child(child);
        child = next;
    }
}

}  // namespace kvzdll
