#include "xml_names.h"

#include <cstdio>

namespace kvz {

char32_t decode_utf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t code;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return kInvalid;
    }
    if (text.size() - at < static_cast<std::size_t>(length - 1)) return kInvalid;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i - 1]);
        if ((next & 0xC0) != 0x80) return kInvalid;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
    at += length - 1;
    return code;
}

namespace {

bool in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool is_name_start(char32_t c) {
    return in(c, 'a', 'z') || in(c, 'A', 'Z') || c == '_' || c == ':' || in(c, 0xC0, 0xD6) ||
           in(c, 0xD8, 0xF6) || in(c, 0xF8, 0x2FF) || in(c, 0x370, 0x37D) || in(c, 0x37F, 0x1FFF) ||
           in(c, 0x200C, 0x200D) || in(c, 0x2070, 0x218F) || in(c, 0x2C00, 0x2FEF) || in(c, 0x3001, 0xD7FF) ||
           in(c, 0xF900, 0xFDCF) || in(c, 0xFDF0, 0xFFFD) || in(c, 0x10000, 0xEFFFF);
}

bool is_name_char(char32_t c) {
    return is_name_start(c) || in(c, '0', '9') || c == '-' || c == '.' || c == 0xB7 || in(c, 0x300, 0x36F) ||
           in(c, 0x203F, 0x2040);
}

}  // namespace

bool is_xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || in(c, 0x20, 0xD7FF) || in(c, 0xE000, 0xFFFD) ||
           in(c, 0x10000, 0x10FFFF);
}

void append_utf8(std::string& text, char32_t code) {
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

bool is_xml_name(std::string_view name) {
    if (name.empty()) return false;
    std::size_t at = 0;
    if (!is_name_start(decode_utf8(name, at))) return false;
    while (at < name.size()) {
        if (!is_name_char(decode_utf8(name, at))) return false;
    }
    return true;
}

bool is_xml_nmtoken(std::string_view token) {
    if (token.empty()) return false;
    for (std::size_t at = 0; at < token.size();) {
        if (!is_name_char(decode_utf8(token, at))) return false;
    }
    return true;
}

std::optional<std::string> xml_text_fault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const auto byte = static_cast<unsigned char>(text[at]);
        // Most text is printable ASCII: skip the decoder for it.
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        const char32_t code = decode_utf8(text, at);
        if (code == kInvalid) return "byte " + std::to_string(start + 1) + " is not valid UTF-8";
        if (!is_xml_char(code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            return std::string(hex) + " at byte " + std::to_string(start + 1) + " is not an XML character";
        }
    }
    return std::nullopt;
}

}  // namespace kvz
