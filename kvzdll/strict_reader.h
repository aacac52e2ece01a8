#pragma once
// The complete reading of a document: every well-formedness rule of XML 1.0, the internal DTD
// subset (internal entities expanded, attribute defaults supplied, tokenized values normalised)
// and bounded entity expansion, by expat. Nothing outside the file is ever opened.

#include <string_view>

#include <pugixml.hpp>

namespace kvzdll {

// Builds in document the tree of the UTF-8 text utf8 (no byte order mark), whatever encoding
// its declaration names. Throws Failure with the line, the column and the rule broken.
void ReadStrictly(pugi::xml_document& document, std::string_view utf8, const char* fileName);

// The same reading without the tree: throws what ReadStrictly would, in far less memory.
void CheckStrictly(std::string_view utf8, const char* fileName);

}  // namespace kvzdll
