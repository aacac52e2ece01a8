#pragma once
// An allocator for the test program that fails one allocation of the calling thread on demand:
// operator new throws std::bad_alloc, malloc, calloc and realloc answer null with ENOMEM. Linked
// into a program, it serves the program and every library it loads.

namespace failing_allocator {

// From now on, the nth allocation of this thread fails (1 is the next); the others succeed.
void FailNth(long nth);
// Stops counting; whether the allocation chosen by FailNth failed.
bool Disarm();

}  // namespace failing_allocator
