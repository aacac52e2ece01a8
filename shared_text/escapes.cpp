#include "escapes.h"

#include <cstdint>
#include <cstdio>

namespace shared_text {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The length of the valid UTF-8 character of two bytes or more that rest starts with, or 0. The
// second byte's range rules out overlong forms, the surrogates and anything above U+10FFFF
// (RFC 3629, section 4).
std::size_t Utf8Length(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (InRange(lead, 0xc2, 0xdf)) {
        length = 2;
    } else if (InRange(lead, 0xe0, 0xef)) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (InRange(lead, 0xf0, 0xf4)) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    }
    if (length == 0 || rest.size() < length) return 0;
    if (!InRange(static_cast<unsigned char>(rest[1]), low, high)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(static_cast<unsigned char>(rest[i]), 0x80, 0xbf)) return 0;
    }
    return length;
}

// The code point of a valid UTF-8 character of length bytes.
char32_t CodePoint(std::string_view character) {
    static constexpr unsigned char kLeadBits[] = {0, 0, 0x1f, 0x0f, 0x07};
    char32_t point = static_cast<unsigned char>(character[0]) & kLeadBits[character.size()];
    for (std::size_t i = 1; i < character.size(); ++i) {
        point = (point << 6) | (static_cast<unsigned char>(character[i]) & 0x3f);
    }
    return point;
}

struct Range {
    char32_t first;
    char32_t last;
};

// The characters beyond ASCII that are escaped (escapes.h), in order.
constexpr Range kEscapedRanges[] = {
    {0x0080, 0x009f}, {0x00ad, 0x00ad}, {0x034f, 0x034f}, {0x061c, 0x061c}, {0x115f, 0x1160},
    {0x180e, 0x180e}, {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x206f}, {0x3164, 0x3164},
    {0xfdd0, 0xfdef}, {0xfeff, 0xfeff}, {0xffa0, 0xffa0}, {0xfff9, 0xfffb}, {0xe0000, 0xe007f},
};

bool IsEscaped(char32_t point) {
    // The last two code points of every plane are noncharacters.
    if ((point & 0xfffe) == 0xfffe) return true;
    for (const Range& range : kEscapedRanges) {
        if (point < range.first) return false;
        if (point <= range.last) return true;
    }
    return false;
}

void AppendHex(std::string& out, const char* format, unsigned value) {
    char escape[sizeof "\\U00000000"];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

std::size_t AppendEscaped(std::string_view rest, std::string& out, EscapeForm form) {
    const auto byte = static_cast<unsigned char>(rest[0]);
    const bool logLine = form == EscapeForm::kLogLine;
    switch (byte) {
        case '\r': out += "\\r"; return 1;
        case '\n': out += "\\n"; return 1;
        case '\t': out += logLine ? "\\t" : "\t"; return 1;
        case '\\': out += logLine ? "\\\\" : "\\"; return 1;
        default: break;
    }
    if (byte >= 0x20 && byte < 0x7f) {
        out += rest[0];
        return 1;
    }
    const std::size_t length = byte >= 0x80 ? Utf8Length(rest) : 0;
    if (length == 0) {
        AppendHex(out, "\\x%02x", byte);
        return 1;
    }
    const std::string_view character = rest.substr(0, length);
    if (const char32_t point = CodePoint(character); IsEscaped(point)) {
        AppendHex(out, point > 0xffff ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(point));
    } else {
        out += character;
    }
    return length;
}

std::string Escaped(std::string_view text, EscapeForm form) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) at += AppendEscaped(text.substr(at), out, form);
    return out;
}

}  // namespace shared_text
