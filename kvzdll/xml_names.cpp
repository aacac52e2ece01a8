/*
 * Decodes and encodes UTF-8 and tests code points against the character ranges of XML 1.0.
 * DecodeUtf8 feeds both the name scan and the text check, one code point a call. Its kInvalid lies
 * outside the ranges tested here, so the name scan stops at malformed bytes without a test of its
 * own, while XmlTextFault tells them apart to word its message.
 */
#include "xml_names.h"

#include <cstdio>

namespace kvzdll {

// text[at] is read unchecked, so at must be below text.size(). The continuation bytes are passed
// only once the whole sequence has been accepted.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t code;
    char32_t smallest;
    // C0 and C1 could only start overlong forms, and F5 and up only code points above U+10FFFF, so
    // none of them counts as a lead.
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
    // The lead ranges let some bad forms through: E0 80 AF adds up to 0x2F, below the 0x800 that
    // three bytes must reach, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
    at += length - 1;
    return code;
}

namespace {

bool In(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

}  // namespace

bool IsNameStartChar(char32_t c) {
    return In(c, 'a', 'z') || In(c, 'A', 'Z') || c == '_' || c == ':' || In(c, 0xC0, 0xD6) ||
           In(c, 0xD8, 0xF6) || In(c, 0xF8, 0x2FF) || In(c, 0x370, 0x37D) || In(c, 0x37F, 0x1FFF) ||
           In(c, 0x200C, 0x200D) || In(c, 0x2070, 0x218F) || In(c, 0x2C00, 0x2FEF) || In(c, 0x3001, 0xD7FF) ||
           In(c, 0xF900, 0xFDCF) || In(c, 0xFDF0, 0xFFFD) || In(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || In(c, '0', '9') || c == '-' || c == '.' || c == 0xB7 ||
           In(c, 0x300, 0x36F) || In(c, 0x203F, 0x2040);
}

const char* NonAsciiNameCharsEnd(const char* begin, const char* end) {
    const char* at = begin;
    while (at < end) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) {
            if ((kAsciiNameBytes[byte] & 2) == 0) break;
            ++at;
            continue;
        }
        // next counts from at, which itself stays on the first byte of a refused character, so
        // that the end returned never falls inside one.
        std::size_t next = 0;
        const std::string_view rest(at, static_cast<std::size_t>(end - at));
        if (!IsNameChar(DecodeUtf8(rest, next))) break;
        at += next;
    }
    return at;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || In(c, 0x20, 0xD7FF) || In(c, 0xE000, 0xFFFD) ||
           In(c, 0x10000, 0x10FFFF);
}

// Does not check code, which must be a code point that UTF-8 can hold. U+20AC, for one, takes the
// three-byte branch and becomes E2 82 AC.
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

bool IsXmlName(std::string_view name) {
    if (!NameStartsAt(name.data(), name.data() + name.size())) return false;
    return NameCharsEnd(name.data(), name.data() + name.size()) == name.data() + name.size();
}

bool IsXmlNmtoken(std::string_view token) {
    // A scan over nothing is at its end at once, so an empty token has to be refused separately.
    return !token.empty() &&
           NameCharsEnd(token.data(), token.data() + token.size()) == token.data() + token.size();
}

std::optional<std::string> XmlTextFault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // DecodeUtf8 moves at even when it fails; the message needs where the character began,
        // counted from 1.
        const std::size_t start = at;
        const auto byte = static_cast<unsigned char>(text[at]);
        // Most text is printable ASCII: skip the decoder for it.
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        const char32_t code = DecodeUtf8(text, at);
        if (code == kInvalid) return "byte " + std::to_string(start + 1) + " is not valid UTF-8";
        if (!IsXmlChar(code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            return std::string(hex) + " at byte " + std::to_string(start + 1) + " is not an XML character";
        }
    }
    return std::nullopt;
}

std::optional<std::string> XmlCommentFault(std::string_view text) {
    if (std::optional<std::string> fault = XmlTextFault(text)) return fault;
    if (const std::size_t dashes = text.find("--"); dashes != std::string_view::npos) {
        return "\"--\" at byte " + std::to_string(dashes + 1) + " would end the comment";
    }
    // The closing "-->" would turn it into "--->", which has "--" inside the comment.
    if (text.ends_with('-')) return "a final \"-\" would run into the comment's end";
    return std::nullopt;
}

}  // namespace kvzdll
