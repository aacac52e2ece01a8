/*
 * Holds the byte sorting that is not inlined from the header: with SSE2, the processor test that
 * tells whether the AVX2 functions may run, and elsewhere a byte-by-byte sorter that fills the
 * same masks.
 */
#include "byte_masks.h"
#include "xml_names.h"

namespace kvzdll {

#if defined(__SSE2__)
bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}
#else
Masks PortableBytes::Classify(const char* bytes) {
    Masks masks{};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const char next = bytes[i + 1];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c == '<') masks.open |= bit;
        if (c == '>') masks.close |= bit;
        if (c == '"') masks.doubleQuote |= bit;
        if (c == '\'') masks.singleQuote |= bit;
        if (c == '=') masks.equals |= bit;
        if (c == '/') masks.slash |= bit;
        if (c == '\r') masks.cr |= bit;
        if (c > ' ' && c < 0x80) masks.text |= bit;
        // A pair is judged at its first byte, so "]]" at 63 and 64 still sets bit 63.
        if ((c < 0x20 && !IsXmlSpace(static_cast<char>(c))) || c >= 0x80 || c == '&' ||
            (c == '<' && (next == '!' || next == '?')) || (c == ']' && next == ']')) {
            masks.refused |= bit;
        }
    }
    return masks;
}
#endif

}  // namespace kvzdll
