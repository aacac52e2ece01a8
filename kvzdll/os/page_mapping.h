#pragma once
// The reader's large blocks (a file's bytes, the tree's arrays) in mappings of the library's own:
// 2 MiB-aligned and in 2 MiB pages, so that a large read takes one fault where 4 KiB pages take
// 512, and kept once freed, so that the next read finds its memory mapped already. What no read
// takes again goes back to the system (ReleaseKeptMappings). Smaller blocks come from malloc.

#include <cstddef>
#include <cstdint>

namespace kvzdll {

// Blocks of this size or more are mapped.
constexpr std::size_t kMappedFrom = std::size_t{2} << 20;
// What a mapping's size is a multiple of, and its start aligned to.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// What KVZ_reset leaves mapped of the freed mappings: a program that resets and reads a
// document of this size again takes no fresh page for it.
constexpr std::size_t kKeptOnReset = std::size_t{8} << 20;

// At least size bytes, from malloc below kMappedFrom, else from a kept mapping that fits or a new
// one. populate maps every page of a new mapping at once, for a block that is filled whole right
// away. Null when there is no memory.
char* AllocateBytes(std::size_t size, bool populate = false);
// Frees what AllocateBytes gave; null does nothing.
void FreeBytes(char* bytes) noexcept;
// The block grown to size bytes, its first oldSize bytes kept; null when there is no memory, and
// bytes is then still the caller's.
char* ResizeBytes(char* bytes, std::size_t oldSize, std::size_t size);

// Room for count items of size bytes each, as AllocateBytes gives it; throws std::bad_alloc, as
// operator new does, when there is no memory.
char* AllocateArray(std::size_t count, std::size_t size);

// Gives back to the system the freed mappings beyond bound bytes, the largest first.
void ReleaseKeptMappings(std::size_t bound) noexcept;
// Held while a read runs: at its end, the kept mappings freed before it (by the tree that it
// replaces) that it did not take go back to the system; those freed while it ran (what it
// outgrew, its own scratch, its tree when it fails) stay for the next read, which will need them
// again.
class MappingsOfARead {
public:
    MappingsOfARead() noexcept;
    MappingsOfARead(const MappingsOfARead&) = delete;
    MappingsOfARead& operator=(const MappingsOfARead&) = delete;
    ~MappingsOfARead();

private:
    std::uint64_t read_;
};

// The bytes of the freed mappings that are kept.
std::size_t KeptMappingBytes() noexcept;

// A std::vector's allocator for the tree's arrays, through AllocateBytes. Its members have the
// names that the standard library calls.
template <typename T>
struct MappedAllocator {
    using value_type = T;  // NOLINT(readability-identifier-naming)
    MappedAllocator() = default;
    template <typename U>
    explicit MappedAllocator(const MappedAllocator<U>&) {}
    T* allocate(std::size_t count) {  // NOLINT(readability-identifier-naming)
        return reinterpret_cast<T*>(AllocateArray(count, sizeof(T)));
    }
    void deallocate(T* at, std::size_t) noexcept {  // NOLINT(readability-identifier-naming)
        FreeBytes(reinterpret_cast<char*>(at));
    }
    template <typename U>
    bool operator==(const MappedAllocator<U>&) const {
        return true;
    }
};

}  // namespace kvzdll
