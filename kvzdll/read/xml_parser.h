#pragma once
// The one parser of XML 1.0 (fifth edition): one forward pass over a document's UTF-8 text that
// checks every well-formedness rule and builds the tree as it goes.

#include <string_view>

#include "tree.h"

namespace kvzdll {

// What the parse throws when the root element is not called as the caller expects: found as
// soon as its start tag is read, before what it holds.
struct WrongRoot {
    std::string_view name;
};

// Parses the document text [begin, end): UTF-8, line ends normalised (encoding.h), a NUL
// at end, its XML declaration (of declarationLength bytes) read already, its root element called
// root (any name when root is null). Names and values stay views into the text, which the tree must keep.
// Throws NotWellFormed, or WrongRoot.
void ParseDocument(const char* begin, const char* end, std::size_t declarationLength, bool standalone,
                   const char* root, Tree& tree);

}  // namespace kvzdll
