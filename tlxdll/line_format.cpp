#include "line_format.h"

#include <string>

#include <stdio.h>
#include <time.h>

namespace tlxdll {

std::string LocalStamp(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    const auto sinceEpoch = floor<milliseconds>(instant.time_since_epoch());
    const time_t seconds = floor<std::chrono::seconds>(sinceEpoch).count();
    const auto millis = (sinceEpoch - floor<std::chrono::seconds>(sinceEpoch)).count();

    tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
             static_cast<int>(millis));
    return stamp;
}

namespace {

// The line breaks of Unicode beyond CR and LF, in UTF-8, with their escapes.
struct UnicodeBreak {
    std::string_view utf8;
    std::string_view escape;
};
constexpr UnicodeBreak kUnicodeBreaks[] = {
    {"\xc2\x85", "\\u0085"},      // NEXT LINE
    {"\xe2\x80\xa8", "\\u2028"},  // LINE SEPARATOR
    {"\xe2\x80\xa9", "\\u2029"},  // PARAGRAPH SEPARATOR
};

// Room kept at the end of a cut text for its marker: "\[cut: " and 20 digits and " more bytes]".
constexpr std::size_t kMarkerRoom = 40;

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

// The escaped form of the character that rest starts with, appended to out; answers how many
// bytes of rest it took.
std::size_t AppendEscaped(std::string_view rest, std::string& out) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (const auto& unicodeBreak : kUnicodeBreaks) {
        if (rest.starts_with(unicodeBreak.utf8)) {
            out += unicodeBreak.escape;
            return unicodeBreak.utf8.size();
        }
    }
    const auto byte = static_cast<unsigned char>(rest[0]);
    switch (byte) {
        case '\r': out += "\\r"; return 1;
        case '\n': out += "\\n"; return 1;
        case '\t': out += "\\t"; return 1;
        case '\\': out += "\\\\"; return 1;
        default: break;
    }
    if (byte >= 0x20 && byte < 0x7f) {
        out += rest[0];
        return 1;
    }
    if (const std::size_t length = byte >= 0x80 ? Utf8Length(rest) : 0; length > 0) {
        out += rest.substr(0, length);
        return length;
    }
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xf];
    return 1;
}

}  // namespace

std::string Escaped(std::string_view text, std::size_t maxBytes) {
    std::string out;
    // Where the text would be cut should it not fit: the last character boundary that leaves
    // room for the marker, in out and in text.
    std::size_t cutOut = 0;
    std::size_t cutAt = 0;
    std::size_t at = 0;
    while (at < text.size() && out.size() <= maxBytes) {
        if (out.size() + kMarkerRoom <= maxBytes) {
            cutOut = out.size();
            cutAt = at;
        }
        at += AppendEscaped(text.substr(at), out);
    }
    if (at == text.size() && out.size() <= maxBytes) return out;
    out.resize(cutOut);
    // snprintf rather than std::to_string, whose table of digits GCC makes a unique symbol, which
    // would keep the library loaded after a host's dlclose.
    char marker[kMarkerRoom];
    snprintf(marker, sizeof marker, "\\[cut: %zu more bytes]", text.size() - cutAt);
    out += marker;
    return out;
}

}  // namespace tlxdll
