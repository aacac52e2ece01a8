#pragma once
// Attribute values normalised through the document type declaration.

#include <string>
#include <string_view>

#include "dtd.h"

namespace kvzdll {

// The value of an attribute as the application sees it (XML 1.0, 3.3.3): literal is what stands
// between the quotes, its line ends normalised with the rest of the text (encoding.h);
// references are replaced through dtd, recursively, and non-CDATA values have their spaces
// collapsed. Throws NotWellFormed for '<'
// (also from an entity), a reference to an external or unparsed entity, an undeclared entity
// where that is an error, or an expansion beyond the bounds.
void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out);

// The same for a default value in an attribute-list declaration, whose undeclared references wait
// for the end of the DTD to know whether they are an error: they stay as written, and the first
// one's place goes to firstUndeclared, when it holds none yet. A default read in a parameter
// entity's replacement text (inDocument false) has no line ends left to normalise: a CR there
// came from a character reference and stands alone.
void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
                        const char*& firstUndeclared, bool inDocument);

}  // namespace kvzdll
