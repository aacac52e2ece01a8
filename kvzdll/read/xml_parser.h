#pragma once
// The one parser of XML 1.0 (fifth edition): one forward pass over a document's UTF-8 text that
// checks every well-formedness rule and builds the tree as it goes.

#include <string_view>

#include "tree.h"

namespace kvzdll {

// Parses the document text [begin, end): UTF-8, line ends normalised (encoding.h), a NUL
// at end, its XML declaration (of declarationLength bytes) read already. Names and values stay
// views into the text, which the tree must keep. Returns the root element's name. Throws
// NotWellFormed.
std::string_view ParseDocument(const char* begin, const char* end, std::size_t declarationLength,
                               bool standalone, Tree& tree);

}  // namespace kvzdll
