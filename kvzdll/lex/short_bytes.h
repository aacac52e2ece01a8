#pragma once
// Names compared and read in words rather than by a call: most of them are a few bytes long,
// and a call to the C library's memcmp or memcpy costs more than the bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvzdll {

namespace short_bytes {
template <typename Word>
Word Load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
}  // namespace short_bytes

// Whether the size bytes at a and b are the same: two overlapping words from each for up to 16.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    using short_bytes::Load;
    if (size >= 16) return std::memcmp(a, b, size) == 0;
    if (size >= 8) {
        return Load<std::uint64_t>(a) == Load<std::uint64_t>(b) &&
               Load<std::uint64_t>(a + size - 8) == Load<std::uint64_t>(b + size - 8);
    }
    if (size >= 4) {
        return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
               Load<std::uint32_t>(a + size - 4) == Load<std::uint32_t>(b + size - 4);
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The first bytes of the size at at, up to eight, as one word: the same for the same bytes.
inline std::uint64_t HeadWord(const char* at, std::size_t size) {
    using short_bytes::Load;
    if (size >= 8) return Load<std::uint64_t>(at);
    if (size >= 4) {
        // Two words that overlap where size is under 8: the bytes they share are the same.
        return Load<std::uint32_t>(at) | std::uint64_t{Load<std::uint32_t>(at + size - 4)}
                                             << (8 * (size - 4));
    }
    if (size == 0) return 0;
    return std::uint64_t{static_cast<unsigned char>(at[0])} |
           std::uint64_t{static_cast<unsigned char>(at[size / 2])} << 8 |
           std::uint64_t{static_cast<unsigned char>(at[size - 1])} << 16;
}

}  // namespace kvzdll
