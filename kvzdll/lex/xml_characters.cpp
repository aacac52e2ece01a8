/*
 * Holds the character classes of XML as range tests on code points, and measures and checks names
 * by them. IsNameChar builds on IsNameStartChar; the two whole-string checks compare the end of
 * the run of name characters with the end of the string.
 */
#include "xml_characters.h"

#include "utf8.h"

namespace kvzdll {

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

// Takes ASCII bytes as well, so a name that mixes both kinds is measured in one call.
const char* NonAsciiNameCharsEnd(const char* begin, const char* end) {
    const char* at = begin;
    while (at < end) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) {
            if ((kAsciiNameBytes[byte] & 2) == 0) break;
            ++at;
            continue;
        }
        std::size_t next = 0;
        const std::string_view rest(at, static_cast<std::size_t>(end - at));
        // kInvalid lies outside every range, so a broken sequence ends the run before its lead
        // byte.
        if (!IsNameChar(DecodeUtf8(rest, next))) break;
        at += next;
    }
    return at;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || In(c, 0x20, 0xD7FF) || In(c, 0xE000, 0xFFFD) ||
           In(c, 0x10000, 0x10FFFF);
}

bool IsXmlName(std::string_view name) {
    if (!NameStartsAt(name.data(), name.data() + name.size())) return false;
    // The run is measured from the first byte again, which works because each NameStartChar is
    // also a NameChar.
    return NameCharsEnd(name.data(), name.data() + name.size()) == name.data() + name.size();
}

bool IsXmlNmtoken(std::string_view token) {
    // An empty token would pass the comparison below, its run ending where it begins.
    return !token.empty() &&
           NameCharsEnd(token.data(), token.data() + token.size()) == token.data() + token.size();
}

}  // namespace kvzdll
