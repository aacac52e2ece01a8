#include "tlxdll/line_format.h"

#include <stdio.h>
#include <time.h>

namespace tlxdll {

std::string localStamp(std::chrono::system_clock::time_point instant) {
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

std::string escaped(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += hexDigits[byte >> 4];
                    out += hexDigits[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace tlxdll
