#pragma once
// What XML 1.0 lets a document hold, checked on UTF-8 before it goes into the tree, so that
// every file the library writes can be read back.

#include <optional>
#include <string>
#include <string_view>

namespace kvz {

// Whether name is an XML 1.0 Name: a NameStartChar followed by NameChars.
bool is_xml_name(std::string_view name);

// Why text cannot be the value of an attribute or a text, e.g. "U+0001 at byte 3 is not an
// XML character"; nothing when it is valid UTF-8 made only of XML 1.0 Chars.
std::optional<std::string> xml_text_fault(std::string_view text);

}  // namespace kvz
