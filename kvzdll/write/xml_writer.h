#pragma once
// Serialising a document tree as indented UTF-8 XML that reads back to the same values:
// - text escapes & < > and CR; an element's first text, where it is spaces, tabs and line feeds
//   up to the next node that is not text, starts with a character reference, so that it reads
//   back as text and not as indentation;
// - attribute values escape & < > " and TAB, LF, CR, which the parser would turn into spaces;
// - an element with no content (empty text is none) is <name/>, with text only
//   <name>text</name>, with elements only one child per line; one with text, or with comments
//   and processing instructions but no element, has its whole content inline, where indentation
//   would become part of its text;
// - comments and processing instructions stand where they are, around the root too, on lines
//   of their own unless their element is written inline;
// - lines are indented two spaces a level down to level 32, and no further below it.

#include "tree.h"

namespace kvzdll {

// Writes the declaration and the document, comments and processing instructions around the
// root included, to fd.
// Throws std::system_error with the errno of a failed write.
void WriteXml(const Tree& tree, int fd);

}  // namespace kvzdll
