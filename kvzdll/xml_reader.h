#pragma once
// Loading a document file into a pugixml tree.

#include <pugixml.hpp>

namespace kvzdll {

// Replaces document with the one in fileName, whose single root element must be called root.
// Throws Failure naming the file and what is wrong; document is then empty.
void ReadDocument(pugi::xml_document& document, const char* fileName, const char* root);

}  // namespace kvzdll
