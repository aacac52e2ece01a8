#pragma once
// Bytes sorted 64 at a time into bit masks, one per kind of byte that the checks of a plain
// document look at (plain_document.h), with the processor's widest vectors. Each way of sorting
// is a set of static functions of the same names, defined here so that the scans, written once
// as templates, are compiled with them inlined; those for AVX2 only inline into code compiled
// for AVX2 and PCLMUL.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kvzdll {

// Which of 64 bytes are of each kind that the scans of plain_document.cpp look at: bit i for byte i.
struct Masks {
    std::uint64_t open;   // '<'
    std::uint64_t close;  // '>'
    std::uint64_t doubleQuote;
    std::uint64_t singleQuote;
    std::uint64_t equals;
    std::uint64_t slash;
    std::uint64_t text;  // all but TAB, LF, CR and space
    // Of these two only whether any bit is set counts: bytes outside printable ASCII but the
    // spaces, '&', "<!", "<?", "]]"; and CR.
    std::uint64_t refused;
    std::uint64_t cr;
};

// Each bit the parity of the set bits of x up to and including it, by shifts.
inline std::uint64_t PrefixParityByShifts(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Bytes other than the spaces that do not exceed ' ' (controls, and from 0x80 up as signed
// bytes) are refused, so what exceeds ' ' is all that is not space. Each Classify reads
// bytes[0, 64] (the byte after the last too) and answers the masks of bytes[0, 64).
#if defined(__SSE2__)
struct Sse2Bytes {
    static Masks Classify(const char* bytes) {
        Masks masks{};
        const auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const auto bits = [](__m128i v) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
        };
        __m128i refused = _mm_setzero_si128();
        __m128i cr = _mm_setzero_si128();
        for (std::size_t part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part + 1));
            const __m128i crHere = same(v, '\r');
            const __m128i lineSpace = _mm_or_si128(_mm_or_si128(same(v, '\n'), same(v, '\t')), crHere);
            const __m128i control = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
            const __m128i open = same(v, '<');
            refused = _mm_or_si128(refused, _mm_or_si128(_mm_andnot_si128(lineSpace, control), same(v, '&')));
            refused =
                _mm_or_si128(refused, _mm_and_si128(open, _mm_or_si128(same(next, '!'), same(next, '?'))));
            refused = _mm_or_si128(refused, _mm_and_si128(same(v, ']'), same(next, ']')));
            cr = _mm_or_si128(cr, crHere);
            const auto shift = static_cast<int>(16 * part);
            masks.open |= bits(open) << shift;
            masks.close |= bits(same(v, '>')) << shift;
            masks.doubleQuote |= bits(same(v, '"')) << shift;
            masks.singleQuote |= bits(same(v, '\'')) << shift;
            masks.equals |= bits(same(v, '=')) << shift;
            masks.slash |= bits(same(v, '/')) << shift;
            masks.text |= bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))) << shift;
        }
        masks.refused = static_cast<std::uint64_t>(_mm_movemask_epi8(refused));
        masks.cr = static_cast<std::uint64_t>(_mm_movemask_epi8(cr));
        return masks;
    }
    static std::uint64_t PrefixParity(std::uint64_t x) { return PrefixParityByShifts(x); }
};

// The same, 32 bytes at a time, where the processor has AVX2 (and so PCLMUL).
struct Avx2Bytes {
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Same(__m256i v, char c) {
        return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
    }
    [[gnu::target("avx2"), gnu::always_inline]] static std::uint64_t Bits(__m256i low, __m256i high) {
        return static_cast<unsigned>(_mm256_movemask_epi8(low)) |
               static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
    }
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Refused(__m256i v, __m256i next) {
        // TAB, LF and CR are the bytes that the table, looked up by their low nibble, gives back.
        const __m256i spaces =
            _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1);
        const __m256i lineSpace = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(spaces, v), v);
        const __m256i control = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v);
        const __m256i markup =
            _mm256_and_si256(Same(v, '<'), _mm256_or_si256(Same(next, '!'), Same(next, '?')));
        const __m256i brackets = _mm256_and_si256(Same(v, ']'), Same(next, ']'));
        return _mm256_or_si256(_mm256_or_si256(_mm256_andnot_si256(lineSpace, control), Same(v, '&')),
                               _mm256_or_si256(markup, brackets));
    }
    [[gnu::target("avx2")]] static Masks Classify(const char* bytes) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
        const __m256i lowNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 1));
        const __m256i highNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 33));
        const __m256i refusedBytes = _mm256_or_si256(Refused(low, lowNext), Refused(high, highNext));
        const __m256i cr = _mm256_or_si256(Same(low, '\r'), Same(high, '\r'));
        const __m256i space = _mm256_set1_epi8(0x20);
        Masks masks;
        masks.open = Bits(Same(low, '<'), Same(high, '<'));
        masks.close = Bits(Same(low, '>'), Same(high, '>'));
        masks.doubleQuote = Bits(Same(low, '"'), Same(high, '"'));
        masks.singleQuote = Bits(Same(low, '\''), Same(high, '\''));
        masks.equals = Bits(Same(low, '='), Same(high, '='));
        masks.slash = Bits(Same(low, '/'), Same(high, '/'));
        masks.text = Bits(_mm256_cmpgt_epi8(low, space), _mm256_cmpgt_epi8(high, space));
        masks.refused = _mm256_testz_si256(refusedBytes, refusedBytes) == 0 ? 1 : 0;
        masks.cr = _mm256_testz_si256(cr, cr) == 0 ? 1 : 0;
        return masks;
    }
    // A carry-less multiplication by all ones.
    [[gnu::target("avx2,pclmul")]] static std::uint64_t PrefixParity(std::uint64_t x) {
        const __m128i product =
            _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }
};

// Whether this processor has AVX2 and PCLMUL.
bool HasAvx2();
#else
struct PortableBytes {
    static Masks Classify(const char* bytes);
    static std::uint64_t PrefixParity(std::uint64_t x) { return PrefixParityByShifts(x); }
};
#endif

}  // namespace kvzdll
