#pragma once
// Length-counted narrow text handed from a library to its caller.
//
// The library allocates with SharedTextNew and the caller releases with SharedTextFree.
// Both sides take the memory from the C library's allocator, which a process has only once,
// so a text may cross any library boundary. The length sits in the 32 bits before the first
// character and a NUL follows the last, so the text can also be read as a C string.

#include <cstdint>

// A new text holding length bytes copied from bytes; nullptr when memory runs out.
char* SharedTextNew(const char* bytes, int32_t length);

// The number of bytes in text, not counting the closing NUL; 0 for nullptr.
int32_t SharedTextLength(const char* text);

// Releases text; nullptr is ignored.
void SharedTextFree(char* text);
