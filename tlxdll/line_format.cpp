#include "line_format.h"

#include <stdio.h>
#include <time.h>

#include <string>

#include "escapes.h"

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

// Room kept at the end of a cut text for its marker: "\[cut: " and 20 digits and " more bytes]".
constexpr std::size_t kMarkerRoom = 40;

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
        at += shared_text::AppendEscaped(text.substr(at), out, shared_text::EscapeForm::kLogLine);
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
