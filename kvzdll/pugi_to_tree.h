#pragma once
// The tree of a document that pugixml holds, as the library's own: the step between the
// readers that build pugixml's tree and the cursor and writer, which use the library's.

#include <string_view>

#include <pugixml.hpp>

#include "tree.h"

namespace kvzdll {

// Builds in tree (empty) what document holds: elements, attributes, text (an element's own
// first), comments and processing instructions. Names and values that lie in kept, whose block
// the tree keeps, stay there; the rest is copied.
void CopyToTree(const pugi::xml_document& document, Tree& tree, std::string_view kept = {});

}  // namespace kvzdll
