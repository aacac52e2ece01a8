#include "page_mapping.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace kvzdll {
namespace {

using Clock = std::chrono::steady_clock;

// A kept mapping is taken for a block at least half its size, so that a small block never holds
// the memory that a large one would need.
constexpr std::size_t kMostWaste = 2;
// A 2 MiB page faulted in slower than this came from memory that the host had taken back, where
// one costs several times its 512 small pages (those come from smaller free blocks, which it does
// not take); at hand, one costs a tenth of this.
constexpr auto kSlowHugePage = std::chrono::microseconds(1500);
// How long small pages are chosen after a slow huge one: long enough for the rest of a read's
// mappings, short enough that the next read tries a huge page again.
constexpr auto kSmallPagesFor = std::chrono::milliseconds(200);

struct Mapping {
    char* start;
    std::size_t size;
    std::uint64_t freedIn = 0;  // the read during which it was freed, once it is kept
};

std::size_t RoundedUp(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

class Mappings {
public:
    char* Take(std::size_t size, bool populate) {
        const std::size_t rounded = RoundedUp(size);
        if (rounded < size) return nullptr;
        {
            const std::lock_guard lock(mutex_);
            auto best = kept_.end();
            for (auto at = kept_.begin(); at != kept_.end(); ++at) {
                if (at->size >= rounded && at->size / kMostWaste <= rounded &&
                    (best == kept_.end() || at->size < best->size)) {
                    best = at;
                }
            }
            if (best != kept_.end()) {
                const Mapping taken = *best;
                kept_.erase(best);
                keptBytes_ -= taken.size;
                used_.push_back(taken);
                return taken.start;
            }
        }
        char* const start = Map(rounded, populate);
        if (start == nullptr) return nullptr;
        const std::lock_guard lock(mutex_);
        used_.push_back({start, rounded});
        return start;
    }

    // The size of the mapping that starts at bytes, taken out of use and kept; 0 when none does.
    std::size_t Give(const char* bytes) noexcept {
        const std::lock_guard lock(mutex_);
        const auto at =
            std::find_if(used_.begin(), used_.end(), [&](const Mapping& m) { return m.start == bytes; });
        if (at == used_.end()) return 0;
        Mapping given = *at;
        given.freedIn = read_.load(std::memory_order_relaxed);
        used_.erase(at);
        // Never fails for want of memory: room for every mapping was made when it was taken.
        kept_.push_back(given);
        keptBytes_ += given.size;
        return given.size;
    }

    std::size_t SizeOf(const char* bytes) noexcept {
        const std::lock_guard lock(mutex_);
        const auto at =
            std::find_if(used_.begin(), used_.end(), [&](const Mapping& m) { return m.start == bytes; });
        return at == used_.end() ? 0 : at->size;
    }

    void Release(std::size_t bound) noexcept {
        // Most reads map nothing: they need not wait for the lock.
        if (keptBytes_.load(std::memory_order_relaxed) <= bound) return;
        const std::lock_guard lock(mutex_);
        std::sort(kept_.begin(), kept_.end(),
                  [](const Mapping& a, const Mapping& b) { return a.size < b.size; });
        while (keptBytes_ > bound) {
            const Mapping gone = kept_.back();
            kept_.pop_back();
            keptBytes_ -= gone.size;
            ::munmap(gone.start, gone.size);
        }
    }

    // A count of its own, with no lock: every read, however small, starts one. A mapping given
    // back while it starts is freed in the read before or in this one, as either would be.
    std::uint64_t StartRead() noexcept { return read_.fetch_add(1, std::memory_order_relaxed) + 1; }

    void ReleaseFreedBefore(std::uint64_t read) noexcept {
        if (keptBytes_.load(std::memory_order_relaxed) == 0) return;
        const std::lock_guard lock(mutex_);
        const auto gone = std::stable_partition(kept_.begin(), kept_.end(),
                                                [&](const Mapping& m) { return m.freedIn >= read; });
        for (auto at = gone; at != kept_.end(); ++at) {
            keptBytes_ -= at->size;
            ::munmap(at->start, at->size);
        }
        kept_.erase(gone, kept_.end());
    }

    std::size_t KeptBytes() noexcept {
        const std::lock_guard lock(mutex_);
        return keptBytes_;
    }

private:
    // A new mapping of size bytes (a multiple of kHugePage) aligned to kHugePage: in 2 MiB pages
    // while they pay, else in small ones; mapped at once when populate says so.
    char* Map(std::size_t size, bool populate) {
        {
            // The lists never allocate while a mapping is given back.
            const std::lock_guard lock(mutex_);
            used_.reserve(used_.size() + kept_.size() + 1);
            kept_.reserve(used_.size() + kept_.size() + 1);
        }
        const std::size_t spare = kHugePage - 1;
        void* const raw =
            ::mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        char* const rawStart = static_cast<char*>(raw);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(rawStart);
        char* const start = rawStart + (kHugePage - address % kHugePage) % kHugePage;
        if (start != rawStart) ::munmap(rawStart, static_cast<std::size_t>(start - rawStart));
        const std::size_t after = static_cast<std::size_t>(rawStart + size + spare - (start + size));
        if (after != 0) ::munmap(start + size, after);

        // Chunk by chunk, each timed: the host may have taken back part of the free memory and
        // not the rest, and where it has, the rest is cheaper in small pages. A block that is
        // not filled whole at once (an array reserved from an estimate) has its first page
        // timed only, and the rest mapped as it is written, so that it takes little more memory
        // than it holds.
        const std::size_t timed = populate ? size : kHugePage;
        std::size_t done = 0;
        bool huge = HugePagesPay();
        if (huge) {
            ::madvise(start, size, MADV_HUGEPAGE);
            while (huge && done < timed) {
                const Clock::time_point before = Clock::now();
                Touch(start + done, kHugePage);
                done += kHugePage;
                huge = Clock::now() - before <= kSlowHugePage;
            }
            if (!huge) {
                const std::lock_guard lock(mutex_);
                smallPagesUntil_ = Clock::now() + kSmallPagesFor;
            }
        }
        if (!huge) {
            ::madvise(start + done, size - done, MADV_NOHUGEPAGE);
            if (populate) Touch(start + done, size - done);
        }
        return start;
    }

    bool HugePagesPay() {
        const std::lock_guard lock(mutex_);
        return Clock::now() >= smallPagesUntil_;
    }

    // Maps the pages of size bytes at start in one call; a kernel without the call faults them
    // in as they are written.
    static void Touch(char* start, std::size_t size) {
        if (::madvise(start, size, MADV_POPULATE_WRITE) != 0) start[0] = 0;
    }

    std::mutex mutex_;
    std::vector<Mapping> used_;
    std::vector<Mapping> kept_;
    // Changed under the lock only.
    std::atomic<std::size_t> keptBytes_ = 0;
    Clock::time_point smallPagesUntil_{};
    std::atomic<std::uint64_t> read_ = 0;
};

Mappings& TheMappings() {
    // Never destroyed: blocks may be freed by the destructors of other statics.
    static Mappings* const kMappings = new Mappings;
    return *kMappings;
}

bool MayBeMapped(const char* bytes) { return reinterpret_cast<std::uintptr_t>(bytes) % kHugePage == 0; }

}  // namespace

char* AllocateBytes(std::size_t size, bool populate) {
    if (size < kMappedFrom) return static_cast<char*>(std::malloc(size));
    return TheMappings().Take(size, populate);
}

char* AllocateArray(std::size_t count, std::size_t size) {
    if (count > static_cast<std::size_t>(-1) / size) throw std::bad_array_new_length();
    char* const bytes = AllocateBytes(count * size);
    if (bytes == nullptr) throw std::bad_alloc();
    return bytes;
}

void FreeBytes(char* bytes) noexcept {
    if (bytes == nullptr) return;
    if (MayBeMapped(bytes) && TheMappings().Give(bytes) != 0) return;
    std::free(bytes);
}

char* ResizeBytes(char* bytes, std::size_t oldSize, std::size_t size) {
    const std::size_t mapped = MayBeMapped(bytes) ? TheMappings().SizeOf(bytes) : 0;
    if (mapped == 0 && size < kMappedFrom) return static_cast<char*>(std::realloc(bytes, size));
    if (mapped >= size) return bytes;
    char* const grown = AllocateBytes(size);
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, bytes, std::min(oldSize, size));
    FreeBytes(bytes);
    return grown;
}

void ReleaseKeptMappings(std::size_t bound) noexcept { TheMappings().Release(bound); }

MappingsOfARead::MappingsOfARead() noexcept : read_(TheMappings().StartRead()) {}

MappingsOfARead::~MappingsOfARead() { TheMappings().ReleaseFreedBefore(read_); }

std::size_t KeptMappingBytes() noexcept { return TheMappings().KeptBytes(); }

}  // namespace kvzdll
