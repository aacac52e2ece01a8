#include "name_hash.h"

#include <sys/random.h>

#include <random>

namespace kvzdll {
HashKey ProcessHashKey() {
    HashKey key{};
    if (getrandom(&key, sizeof key, 0) == static_cast<ssize_t>(sizeof key)) return key;
    // No random source answered (a seccomp filter, an old kernel): the C++ library's own.
    std::random_device device;
    key.first = (std::uint64_t{device()} << 32) | device();
    key.second = (std::uint64_t{device()} << 32) | device();
    return key;
}

}  // namespace kvzdll
