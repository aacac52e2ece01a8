#pragma once
// Attribute values normalised through the document type declaration.

#include <string>
#include <string_view>

#include "dtd.h"

namespace kvzdll {

// The value of an attribute as the application sees it (XML 1.0, 3.3.3): literal is what stands
// between the quotes at place, its line ends normalised; references are replaced through dtd,
// recursively, and non-CDATA values have their spaces collapsed. Throws NotWellFormed for '<'
// (also from an entity), a reference to an external or unparsed entity, an undeclared entity
// where that is an error (Dtd::Declared), or an expansion beyond the bounds.
void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
                        ReferencePlace place = ReferencePlace::kDocument);

}  // namespace kvzdll
