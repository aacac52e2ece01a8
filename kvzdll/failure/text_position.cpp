#include "text_position.h"

namespace kvzdll {

TextPosition PositionIn(std::string_view utf8, std::size_t offset) {
    TextPosition position{1, 1};
    bool afterCr = false;
    for (std::size_t at = 0; at < utf8.size() && at < offset; ++at) {
        const char c = utf8[at];
        if (c == '\n' && afterCr) {
            // the second half of CR LF
        } else if (c == '\n' || c == '\r') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // continuation bytes belong to the character before them
            ++position.column;
        }
        afterCr = c == '\r';
    }
    return position;
}

}  // namespace kvzdll
