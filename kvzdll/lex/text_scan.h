#pragma once
// Runs of ordinary bytes skipped in one step: the reader stops only at the bytes that matter
// where it stands (markup, quotes, references), at controls and at bytes outside ASCII, whose
// characters CheckedCharacter decodes and checks. Sixteen bytes are looked at at once where
// the processor has SSE2 (every x86-64 has): a run of text, a name or a value is mostly
// skipped without looking at its bytes one by one.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "xml_characters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvzdll {

// The bytes that end a plain run in one place of the grammar: controls (all but TAB, LF and
// CR), bytes from 0x80 up and up to four special ones.
struct StopBytes {
    std::array<bool, 256> stops{};
    std::array<char, 4> special{};
    bool lineSpace = false;  // TAB, LF and CR are stops
};

constexpr StopBytes MakeStops(std::string_view special) {
    StopBytes bytes;
    bytes.lineSpace = special.find('\n') != std::string_view::npos;
    for (int b = 0; b < 256; ++b)
        bytes.stops[b] = b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r');
    for (const char c : special) bytes.stops[static_cast<unsigned char>(c)] = true;
    for (std::size_t i = 0; i < bytes.special.size(); ++i)
        bytes.special[i] = special[i < special.size() ? i : 0];
    return bytes;
}

inline constexpr StopBytes kTextStops = MakeStops("<&]");
// TAB, LF and CR count in a value: they become spaces.
inline constexpr StopBytes kDoubleQuotedStops = MakeStops("\"<&\t\n\r");
inline constexpr StopBytes kSingleQuotedStops = MakeStops("'<&\t\n\r");
inline constexpr StopBytes kCommentStops = MakeStops("-");
inline constexpr StopBytes kInstructionStops = MakeStops("?");
inline constexpr StopBytes kCdataStops = MakeStops("]");

// The first byte from at that is one of stops, or end.
inline const char* SkipPlain(const char* at, const char* end, const StopBytes& stops) {
#if defined(__SSE2__)
    // The vector test takes every byte below 0x20 or from 0x80 up (as signed bytes, both less
    // than 0x20), but TAB, LF and CR where they are no stops, and the special ones.
    const __m128i control = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i a = _mm_set1_epi8(stops.special[0]);
    const __m128i b = _mm_set1_epi8(stops.special[1]);
    const __m128i c = _mm_set1_epi8(stops.special[2]);
    const __m128i d = _mm_set1_epi8(stops.special[3]);
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i controls = _mm_cmplt_epi8(v, control);
        if (!stops.lineSpace) {
            const __m128i space =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineFeed)),
                             _mm_cmpeq_epi8(v, carriageReturn));
            controls = _mm_andnot_si128(space, controls);
        }
        const __m128i found = _mm_or_si128(
            _mm_or_si128(controls, _mm_cmpeq_epi8(v, a)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, c)), _mm_cmpeq_epi8(v, d)));
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (bits != 0) return at + __builtin_ctz(bits);
        at += 16;
    }
#endif
    while (at < end && !stops.stops[static_cast<unsigned char>(*at)]) ++at;
    return at;
}

// Whether the bytes from at, before end, start with prefix.
inline bool StartsWith(const char* at, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - at) >= prefix.size() &&
           std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

// The first byte from at that is no whitespace ([3] S), or end. Most runs are none, told by one
// byte; of the rest most are a line end and its indentation, whose spaces go eight bytes at a
// time.
inline const char* SkipSpace(const char* at, const char* end) {
    if (at == end || !IsXmlSpace(*at)) return at;
    ++at;
    constexpr std::uint64_t kSpaces = 0x2020202020202020;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t other = word ^ kSpaces;  // a byte of it is zero where a space stands
        if (other == 0) {
            at += 8;
            continue;
        }
        at += std::countr_zero(other) / 8;
        if (!IsXmlSpace(*at)) return at;
        ++at;
    }
    while (at < end && IsXmlSpace(*at)) ++at;
    return at;
}

struct NotWellFormed;

// The refusal of the character at at (before end) when it is none that XML allows: bytes that
// are no UTF-8 sequence ("encoding") or a character that is no XML Char ([2], "character").
// Whatever rule a mistake at at seems to break, a character that may stand nowhere is the
// fault there, so every refusal is told by this one where it applies.
std::optional<NotWellFormed> CharacterFault(const char* at, const char* end);

// The refusal that error, a mistake in text, is told by: CharacterFault's at its place when it
// has one, else error itself.
NotWellFormed ToldFault(std::string_view text, const NotWellFormed& error);

// Past the character at at, a control or one outside ASCII, when it is a valid UTF-8 sequence
// of an XML Char ([2]); throws NotWellFormed otherwise.
const char* CheckedCharacterSlowly(const char* at, const char* end);

inline const char* CheckedCharacter(const char* at, const char* end) {
    // The common sequences checked here: two bytes (U+0080 to U+07FF), and three from U+1000 to
    // U+CFFF and U+E000 to U+FFFD, where neither an overlong form nor a surrogate can be.
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const std::ptrdiff_t left = end - at;
    if (p[0] >= 0xC2 && p[0] <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) return at + 2;
    if (p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED && left >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80 && !(p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)) {
        return at + 3;
    }
    return CheckedCharacterSlowly(at, end);
}

}  // namespace kvzdll
