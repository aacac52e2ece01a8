/*
 * Converts between UTF-8 bytes and code points, one character per call. Decoding picks length,
 * first bits and smallest allowed value from the lead byte, gathers six bits from each byte that
 * follows, and checks the range last.
 */
#include "utf8.h"

namespace kvzdll {

char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t code;
    char32_t smallest;
    // C0 and C1 could only start overlong forms, and F5 upwards only codes past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return kInvalid;
    }
    // at is already past the lead byte, so length - 1 bytes must remain.
    if (text.size() - at < static_cast<std::size_t>(length - 1)) return kInvalid;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i - 1]);
        if ((next & 0xC0) != 0x80) return kInvalid;
        // For C3 A9: 0x03 shifted by six, with 0x29 put in, gives 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    // E0 80 80 gives 0, below 0x800, and ED A0 80 gives the surrogate 0xD800; both are refused
    // here.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
    at += length - 1;
    return code;
}

// The caller must pass a valid code point, as none is checked here. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace kvzdll
