#include "text_position.h"

namespace kvz {

TextPosition position_in(std::string_view utf8, std::size_t offset) {
    TextPosition position{1, 1};
    bool after_cr = false;
    for (std::size_t at = 0; at < utf8.size() && at < offset; ++at) {
        const char c = utf8[at];
        if (c == '\n' && after_cr) {
            // the second half of CR LF
        } else if (c == '\n' || c == '\r') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // continuation bytes belong to the character before them
            ++position.column;
        }
        after_cr = c == '\r';
    }
    return position;
}

}  // namespace kvz
