#include "byte_masks.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <cstddef>

namespace kvzdll {
namespace {

// Bytes other than the spaces that do not exceed ' ' (controls, and from 0x80 up as signed
// bytes) are refused, so what exceeds ' ' is all that is not space.
#if defined(__SSE2__)
Masks classify_sse2(const char* bytes) {
    Masks masks{};
    const auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const auto bits = [](__m128i v) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
    };
    for (std::size_t part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part + 1));
        const __m128i cr = same(v, '\r');
        const __m128i line_space = _mm_or_si128(_mm_or_si128(same(v, '\n'), same(v, '\t')), cr);
        const __m128i control = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
        const __m128i open = same(v, '<');
        __m128i refused = _mm_or_si128(_mm_andnot_si128(line_space, control), same(v, '&'));
        refused = _mm_or_si128(refused, _mm_and_si128(open, _mm_or_si128(same(next, '!'), same(next, '?'))));
        refused = _mm_or_si128(refused, _mm_and_si128(same(v, ']'), same(next, ']')));
        const auto shift = static_cast<int>(16 * part);
        masks.open |= bits(open) << shift;
        masks.close |= bits(same(v, '>')) << shift;
        masks.double_quote |= bits(same(v, '"')) << shift;
        masks.single_quote |= bits(same(v, '\'')) << shift;
        masks.equals |= bits(same(v, '=')) << shift;
        masks.slash |= bits(same(v, '/')) << shift;
        masks.text |= bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))) << shift;
        masks.refused |= bits(refused) << shift;
        masks.cr |= bits(cr) << shift;
    }
    return masks;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i same(__m256i v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t bits(__m256i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(v)));
}

// The same, 32 bytes at a time, where the processor has AVX2; refused bytes and CR are tested,
// not sorted out.
[[gnu::target("avx2")]] Masks classify_avx2(const char* bytes) {
    Masks masks{};
    __m256i refused = _mm256_setzero_si256();
    __m256i cr = _mm256_setzero_si256();
    for (std::size_t part = 0; part < 2; ++part) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * part));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * part + 1));
        const __m256i cr_here = same(v, '\r');
        const __m256i line_space = _mm256_or_si256(_mm256_or_si256(same(v, '\n'), same(v, '\t')), cr_here);
        const __m256i control = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v);
        const __m256i open = same(v, '<');
        refused =
            _mm256_or_si256(refused, _mm256_or_si256(_mm256_andnot_si256(line_space, control), same(v, '&')));
        refused = _mm256_or_si256(refused,
                                  _mm256_and_si256(open, _mm256_or_si256(same(next, '!'), same(next, '?'))));
        refused = _mm256_or_si256(refused, _mm256_and_si256(same(v, ']'), same(next, ']')));
        cr = _mm256_or_si256(cr, cr_here);
        const auto shift = static_cast<int>(32 * part);
        masks.open |= bits(open) << shift;
        masks.close |= bits(same(v, '>')) << shift;
        masks.double_quote |= bits(same(v, '"')) << shift;
        masks.single_quote |= bits(same(v, '\'')) << shift;
        masks.equals |= bits(same(v, '=')) << shift;
        masks.slash |= bits(same(v, '/')) << shift;
        masks.text |= bits(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(0x20))) << shift;
    }
    masks.refused = _mm256_testz_si256(refused, refused) == 0 ? 1 : 0;
    masks.cr = _mm256_testz_si256(cr, cr) == 0 ? 1 : 0;
    return masks;
}

using Classify = Masks (*)(const char*);

Classify best_classify() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? classify_avx2 : classify_sse2;
}

const Classify best = best_classify();

}  // namespace

Masks classify(const char* bytes) { return best(bytes); }
#else
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Masks classify(const char* bytes) {
    Masks masks{};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const char next = bytes[i + 1];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c == '<') masks.open |= bit;
        if (c == '>') masks.close |= bit;
        if (c == '"') masks.double_quote |= bit;
        if (c == '\'') masks.single_quote |= bit;
        if (c == '=') masks.equals |= bit;
        if (c == '/') masks.slash |= bit;
        if (c == '\r') masks.cr |= bit;
        if (c > ' ' && c < 0x80) masks.text |= bit;
        if ((c < 0x20 && !is_space(static_cast<char>(c))) || c >= 0x80 || c == '&' ||
            (c == '<' && (next == '!' || next == '?')) || (c == ']' && next == ']')) {
            masks.refused |= bit;
        }
    }
    return masks;
}
#endif

}  // namespace kvzdll
