#include "text_position.h"

namespace kvz {
namespace {

struct Character {
    char32_t code;
    std::size_t width;       // bytes in the file
    std::size_t utf8_width;  // bytes in the UTF-8 form
};

std::size_t utf8_width_of(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

char32_t unit(std::string_view bytes, std::size_t at, std::size_t size, bool big_endian) {
    char32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (big_endian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

// The character at bytes[at]; a truncated one at the end counts as its remaining bytes.
Character character_at(std::string_view bytes, std::size_t at, pugi::xml_encoding encoding) {
    const std::size_t left = bytes.size() - at;
    switch (encoding) {
        case pugi::encoding_utf16_le:
        case pugi::encoding_utf16_be: {
            const bool big = encoding == pugi::encoding_utf16_be;
            if (left < 2) return {0, left, 0};
            const char32_t first = unit(bytes, at, 2, big);
            if (first >= 0xD800 && first <= 0xDBFF && left >= 4) {
                const char32_t second = unit(bytes, at + 2, 2, big);
                if (second >= 0xDC00 && second <= 0xDFFF) return {0x10000, 4, 4};
            }
            return {first, 2, utf8_width_of(first)};
        }
        case pugi::encoding_utf32_le:
        case pugi::encoding_utf32_be: {
            if (left < 4) return {0, left, 0};
            const char32_t code = unit(bytes, at, 4, encoding == pugi::encoding_utf32_be);
            return {code, 4, utf8_width_of(code)};
        }
        case pugi::encoding_latin1: {
            const auto code = static_cast<unsigned char>(bytes[at]);
            return {code, 1, utf8_width_of(code)};
        }
        default: {
            // UTF-8 as it stands: continuation bytes belong to the character before them.
            const auto lead = static_cast<unsigned char>(bytes[at]);
            std::size_t width = 1;
            while (width < left && width < 4 && lead >= 0xC0 &&
                   (static_cast<unsigned char>(bytes[at + width]) & 0xC0) == 0x80) {
                ++width;
            }
            const char32_t code =
                width == 3 && lead == 0xEF && bytes.substr(at, 3) == "\xEF\xBB\xBF" ? 0xFEFF : lead;
            return {code, width, width};
        }
    }
}

}  // namespace

TextPosition position_in(std::string_view bytes, pugi::xml_encoding encoding, std::size_t utf8_offset) {
    TextPosition position{1, 1};
    std::size_t utf8 = 0;
    bool after_cr = false;
    for (std::size_t at = 0; at < bytes.size() && utf8 < utf8_offset;) {
        const Character c = character_at(bytes, at, encoding);
        const bool byte_order_mark = at == 0 && c.code == 0xFEFF;
        at += c.width;
        utf8 += c.utf8_width;
        if (c.code == '\n' && after_cr) {
            // the second half of CR LF
        } else if (c.code == '\n' || c.code == '\r') {
            ++position.line;
            position.column = 1;
        } else if (!byte_order_mark) {
            ++position.column;
        }
        after_cr = c.code == '\r';
    }
    return position;
}

}  // namespace kvz
