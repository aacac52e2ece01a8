/*
 * Replaces malloc, calloc, realloc, free and the common forms of operator new and delete, so that
 * one chosen allocation of a thread can be made to fail. Each allocating replacement first asks
 * FailsNow, which counts down a counter of the calling thread. The call that brings it to 0 is
 * refused; the others go on to the C library's own functions. FailNth sets the counter, and Disarm
 * stops it and tells whether the refusal came. Freeing is not counted.
 */
#include "failing_allocator.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// The C library's own allocator, which these replacements hand every allocation that succeeds.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

// Allocations to go before the one that fails; 0 while disarmed.
thread_local long countdown = 0;
thread_local bool failed = false;

// A counter at 0 is left alone, so it never runs below 0. After FailNth(2), the first call takes
// it from 2 to 1 and succeeds, the second takes it to 0 and fails, and later ones succeed again.
bool FailsNow() {
    if (countdown == 0 || --countdown != 0) return false;
    failed = true;
    return true;
}

void* Refused() {
    errno = ENOMEM;
    return nullptr;
}

// Goes straight to __libc_malloc, since going through malloc would count one new twice. Size 0
// asks for 1 byte, because operator new must not return null.
void* NewBlock(std::size_t size) {
    if (FailsNow()) throw std::bad_alloc();
    void* block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* NewBlock(std::size_t size, const std::nothrow_t&) noexcept {
    if (FailsNow()) return nullptr;
    return __libc_malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace failing_allocator {

void FailNth(long nth) {
    failed = false;
    countdown = nth;
}

bool Disarm() {
    countdown = 0;
    return failed;
}

}  // namespace failing_allocator

extern "C" {

void* malloc(std::size_t size) { return FailsNow() ? Refused() : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
    return FailsNow() ? Refused() : __libc_calloc(count, size);
}

// A refusal leaves the old block untouched and still the caller's to free, as with a real failure
// of realloc.
void* realloc(void* block, std::size_t size) { return FailsNow() ? Refused() : __libc_realloc(block, size); }

void free(void* block) { __libc_free(block); }

}  // extern "C"

void* operator new(std::size_t size) { return NewBlock(size); }
void* operator new[](std::size_t size) { return NewBlock(size); }
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept { return NewBlock(size, tag); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return NewBlock(size, tag); }
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
