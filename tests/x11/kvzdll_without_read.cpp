// A KVZDLL without KVZ_readFile: enough for the program to start and for the write command to
// fail on its first call and log why; the read command then finds no entry point to call.

#include <cstring>

#include "kvzdll.h"
#include "shared_text.h"

namespace {
char* Shared(const char* text) { return SharedTextNew(text, int32_t(std::strlen(text))); }
}  // namespace

extern "C" {
char* KVZ_getDate(void) { return Shared("2026-12-22"); }
char* KVZ_getVersion(void) { return Shared("0.0.1"); }
char* KVZ_getLastError(void) { return Shared("this library makes no documents"); }
int32_t KVZ_newFile(const char*) { return 0; }
}
