#pragma once
// Runs of ordinary bytes skipped in one step: the reader stops only at the bytes that matter
// where it stands (markup, quotes, references), at controls and at bytes outside ASCII, whose
// characters CheckedCharacter decodes and checks.

#include <array>
#include <cstdint>
#include <string_view>

namespace kvzdll {

// Which bytes end a plain run: bit b of word[b / 64].
struct StopBytes {
    std::array<bool, 256> stops{};
};

// Controls (all but TAB, LF and CR), bytes from 0x80 and the bytes of special.
constexpr StopBytes MakeStops(std::string_view special) {
    StopBytes bytes;
    for (int b = 0; b < 256; ++b)
        bytes.stops[b] = b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r');
    for (const char c : special) bytes.stops[static_cast<unsigned char>(c)] = true;
    return bytes;
}

inline constexpr StopBytes kTextStops = MakeStops("<&]");
inline constexpr StopBytes kDoubleQuotedStops = MakeStops("\"<&\t\n\r");
inline constexpr StopBytes kSingleQuotedStops = MakeStops("'<&\t\n\r");
inline constexpr StopBytes kCommentStops = MakeStops("-");
inline constexpr StopBytes kInstructionStops = MakeStops("?");
inline constexpr StopBytes kCdataStops = MakeStops("]");

// The first byte from at that is one of stops, or end.
inline const char* SkipPlain(const char* at, const char* end, const StopBytes& stops) {
    while (at < end && !stops.stops[static_cast<unsigned char>(*at)]) ++at;
    return at;
}

// Past the character at at, a control or one outside ASCII, when it is a valid UTF-8 sequence
// of an XML Char ([2]); throws NotWellFormed otherwise.
const char* CheckedCharacter(const char* at, const char* end);

}  // namespace kvzdll
