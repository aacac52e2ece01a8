#pragma once
// Loading a document file into a pugixml tree.

#include <pugixml.hpp>

namespace kvz {

// Replaces document with the one in file_name, whose single root element must be called root.
// Throws Failure naming the file and what is wrong; document is then empty.
void read_document(pugi::xml_document& document, const char* file_name, const char* root);

}  // namespace kvz
