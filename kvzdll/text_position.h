#pragma once
// Line and column of a parse error. The parser reports where it stopped as a byte offset into
// its UTF-8 form of the file, which is the file itself unless it came in another encoding.

#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

namespace kvz {

struct TextPosition {
    std::size_t line;    // from 1; CR LF, LF and a lone CR each end a line
    std::size_t column;  // from 1, in characters
};

// Where the character at utf8_offset of the UTF-8 form of bytes (in encoding) stands.
TextPosition position_in(std::string_view bytes, pugi::xml_encoding encoding, std::size_t utf8_offset);

}  // namespace kvz
