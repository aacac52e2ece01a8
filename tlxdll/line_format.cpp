#include "line_format.h"

#include <algorithm>
#include <iterator>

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

}  // namespace

std::string Escaped(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        const auto* unicodeBreak =
            std::find_if(std::begin(kUnicodeBreaks), std::end(kUnicodeBreaks),
                         [rest](const UnicodeBreak& b) { return rest.starts_with(b.utf8); });
        if (unicodeBreak != std::end(kUnicodeBreaks)) {
            out += unicodeBreak->escape;
            at += unicodeBreak->utf8.size() - 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        switch (byte) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += kHexDigits[byte >> 4];
                    out += kHexDigits[byte & 0xf];
                } else {
                    out += text[at];
                }
        }
    }
    return out;
}

}  // namespace tlxdll
