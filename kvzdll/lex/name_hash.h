#pragma once
// The hash of the tables that the reader keys by names from the document (entities, element
// types, attribute names). A document chooses its names, so an unkeyed hash lets it choose
// names that all fall into one bucket and turn every look-up into a walk of them; this one is
// SipHash-1-3 (as the hash tables of Python and Rust use it) under a key drawn once per process,
// which a document cannot know.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvzdll {

struct HashKey {
    std::uint64_t first;
    std::uint64_t second;
};

namespace name_hash_detail {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void Round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    void Absorb(std::uint64_t word) {
        v3 ^= word;
        Round();
        v0 ^= word;
    }
};

}  // namespace name_hash_detail

// SipHash-1-3 of bytes under key, their words read in little-endian order. Inline: the reader
// hashes a name at every start tag of a document with a DTD.
inline std::uint64_t KeyedHash(std::string_view bytes, HashKey key) {
    name_hash_detail::SipState state{key.first ^ 0x736f6d6570736575ULL, key.second ^ 0x646f72616e646f6dULL,
                                     key.first ^ 0x6c7967656e657261ULL, key.second ^ 0x7465646279746573ULL};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        state.Absorb(word);
    }
    std::uint64_t last = 0;
    std::memcpy(&last, at, left);
    state.Absorb(last | static_cast<std::uint64_t>(bytes.size()) << 56);
    state.v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i) state.Round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

// The key of this process, drawn from the system's random source on first use.
HashKey ProcessHashKey();

struct NameHash {
    std::size_t operator()(std::string_view name) const {
        static const HashKey kKey = ProcessHashKey();
        return static_cast<std::size_t>(KeyedHash(name, kKey));
    }
};

}  // namespace kvzdll
