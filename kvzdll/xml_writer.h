#pragma once
// Serialising a document tree as indented UTF-8 XML that reads back to the same values.
//
// pugixml's own save loses values: it leaves CR in text unescaped, whitespace-only text is then
// dropped by the parser, and indentation inside mixed content becomes part of the text. Here:
// - text escapes & < > and CR; a whitespace-only text starts with a character reference;
// - attribute values escape & < > " and TAB, LF, CR, which the parser would turn into spaces;
// - an element with no content is <name/>, with text only <name>text</name>, with elements
//   only one child per line; one with text and elements has its whole content inline;
// - lines are indented two spaces a level down to level 32, and no further below it.

#include <pugixml.hpp>

namespace kvzdll {

// Writes the declaration and the element root with everything in it to fd.
// Throws std::system_error with the errno of a failed write.
void WriteXml(pugi::xml_node root, int fd);

}  // namespace kvzdll
