#pragma once
// The characters of XML 1.0 and its names, on UTF-8 text: whitespace, Char, NameStartChar and
// NameChar, and the runs of name characters that every name and name token is measured by.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "utf8.h"

namespace kvzdll {

// [3] S: the four characters that XML takes for whitespace. One look in a table, without a
// branch for each of the four: runs of indentation are skipped byte by byte.
inline constexpr std::array<bool, 256> kSpaceBytes = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\n', '\r'}) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

constexpr bool IsXmlSpace(char c) { return kSpaceBytes[static_cast<unsigned char>(c)]; }

// Whether code is an XML 1.0 Char.
bool IsXmlChar(char32_t code);

// [4] NameStartChar and [4a] NameChar.
bool IsNameStartChar(char32_t code);
bool IsNameChar(char32_t code);

// Which ASCII bytes are NameStartChars (1) and NameChars (2); none from 0x80 up.
inline constexpr std::array<unsigned char, 256> kAsciiNameBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 128; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        const bool part = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        table[c] = static_cast<unsigned char>((start ? 1 : 0) | (part ? 2 : 0));
    }
    return table;
}();

// Whether a NameStartChar stands at at, before end: the one test of where a name may begin.
inline bool NameStartsAt(const char* at, const char* end) {
    if (at >= end) return false;
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80) return (kAsciiNameBytes[byte] & 1) != 0;
    std::size_t next = 0;
    return IsNameStartChar(DecodeUtf8(std::string_view(at, static_cast<std::size_t>(end - at)), next));
}

// The end of the run of NameChars outside ASCII and after it that starts at begin.
const char* NonAsciiNameCharsEnd(const char* begin, const char* end);

// The end of the run of NameChars in UTF-8 that starts at begin and stops at end at the latest:
// begin itself when there is none. Every name and name token is measured by it.
inline const char* NameCharsEnd(const char* begin, const char* end) {
    const char* at = begin;
    const auto nameByte = [](char c) { return (kAsciiNameBytes[static_cast<unsigned char>(c)] & 2) != 0; };
    // Past the ASCII run: on through the characters outside ASCII, if one stands there.
    const auto measured = [end](const char* ascii) {
        return ascii < end && static_cast<unsigned char>(*ascii) >= 0x80 ? NonAsciiNameCharsEnd(ascii, end)
                                                                         : ascii;
    };
    // Most names are short: byte by byte costs less for them than setting up the vector test,
    // which takes the longer ones.
    constexpr std::ptrdiff_t kShort = 16;
    if (end - at > kShort) {
        for (const char* const stop = at + kShort; at < stop; at += 4) {
            if (!nameByte(at[0])) return measured(at);
            if (!nameByte(at[1])) return measured(at + 1);
            if (!nameByte(at[2])) return measured(at + 2);
            if (!nameByte(at[3])) return measured(at + 3);
        }
    }
#if defined(__SSE2__)
    // Sixteen bytes at a time: letters, digits, '-', '.', ':' and '_'. Bytes from 0x80 up stop
    // it, for the loops below to decode.
    const auto inRange = [](__m128i v, char low, char high) {
        const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(low));
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low))), offset);
    };
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i letter = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        // '-' to ':' holds '/', which is no name character.
        const __m128i punctuation =
            _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), inRange(v, '-', ':'));
        const __m128i name =
            _mm_or_si128(_mm_or_si128(letter, punctuation), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        const auto other = static_cast<unsigned>(_mm_movemask_epi8(name)) ^ 0xFFFFu;
        if (other != 0) {
            at += __builtin_ctz(other);
            break;
        }
        at += 16;
    }
#endif
    while (at < end && nameByte(*at)) ++at;
    return measured(at);
}

// Whether token is an XML 1.0 Nmtoken: NameChars, at least one.
bool IsXmlNmtoken(std::string_view token);

// Whether name is an XML 1.0 Name: a NameStartChar followed by NameChars.
bool IsXmlName(std::string_view name);

}  // namespace kvzdll
