#pragma once
// Line and column of a mistake in a document's text.

#include <cstddef>
#include <string_view>

namespace kvzdll {

struct TextPosition {
    std::size_t line;    // from 1; CR LF, LF and a lone CR each end a line
    std::size_t column;  // from 1, in characters
};

// Where the character at offset of the UTF-8 text utf8 stands.
TextPosition PositionIn(std::string_view utf8, std::size_t offset);

}  // namespace kvzdll
