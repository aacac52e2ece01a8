// The library's version, as its header's version macros give it (TLXDLL_VERSION, from the build).

#include "tlxdll.h"

const char* Tolvix_Version(void) { return TLXDLL_VERSION; }
