/*
 * KeyedHash mixes key and bytes into four words of state, eight bytes at a time, and folds them
 * into 64 bits; ProcessHashKey draws a fresh key at each call, so a caller must keep one for its
 * hashes to agree.
 */
#include "name_hash.h"

#include <sys/random.h>

#include <bit>
#include <cstring>
#include <random>

namespace kvzdll {
namespace {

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
        Round();
        v0 ^= word;
    }
};

}  // namespace

std::uint64_t KeyedHash(std::string_view bytes, HashKey key) {
    SipState state{key.first ^ 0x736f6d6570736575ULL, key.second ^ 0x646f72616e646f6dULL,
                   key.first ^ 0x6c7967656e657261ULL, key.second ^ 0x7465646279746573ULL};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        // Copied, since at need not be aligned for a 64-bit read.
        std::memcpy(&word, at, 8);
        state.Absorb(word);
    }
    // At most 7 bytes are left, so they never reach the top byte, which holds the length modulo
    // 256: "abc" gives 0x0300000000636261.
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56;
    for (std::size_t i = 0; i < left; ++i)
        last |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    state.Absorb(last);
    state.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) state.Round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

HashKey ProcessHashKey() {
    HashKey key{};
    // A short count fails this test as an error does, and both halves are then drawn anew.
    if (getrandom(&key, sizeof key, 0) == static_cast<ssize_t>(sizeof key)) return key;
    // No random source answered (a seccomp filter, an old kernel): the C++ library's own.
    std::random_device device;
    key.first = (std::uint64_t{device()} << 32) | device();
    key.second = (std::uint64_t{device()} << 32) | device();
    return key;
}

}  // namespace kvzdll
