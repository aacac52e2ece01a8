#pragma once
// The document type declaration's parser: its internal subset, every declaration checked.

#include "dtd.h"
#include "tree.h"

namespace kvzdll {

// Parses the document type declaration that starts with "<!DOCTYPE" at begin, checking every
// declaration of its internal subset, and returns the position after its closing '>'.
// standalone is what the XML declaration says. Texts that the tree will hold (replacement
// texts, default values) are kept with tree.Copy. Throws NotWellFormed.
const char* ParseDoctype(const char* begin, const char* end, bool standalone, Tree& tree, Dtd& dtd);

}  // namespace kvzdll
