#pragma once
// What the writer can write: values and comments checked on UTF-8 before they go into the tree,
// so that every file the library writes can be read back.

#include <optional>
#include <string>
#include <string_view>

namespace kvzdll {

// Why text cannot be the value of an attribute or a text, e.g. "U+0001 at byte 3 is not an
// XML character"; nothing when it is valid UTF-8 made only of XML 1.0 Chars.
std::optional<std::string> XmlTextFault(std::string_view text);

// Why text cannot be a comment's (XML 1.0 [15]: Chars, no "--", no final "-"); nothing when it
// can.
std::optional<std::string> XmlCommentFault(std::string_view text);

}  // namespace kvzdll
