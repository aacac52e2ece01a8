// The program's side of TLXDLL: every entry point, resolved on its first call.

#include "forward.h"
#include "tlxdll.h"

namespace {
platform::Library tlxdll("TLXDLL", TLXDLL_SOVERSION);
}

QARVEX_FORWARD(tlxdll, int32_t, Tolvix_InitStd, (const char* name, const char* application),
               (name, application))
QARVEX_FORWARD(tlxdll, int32_t, Tolvix_StampP, (const char* text), (text))
QARVEX_FORWARD(tlxdll, int32_t, Tolvix_P, (const char* text), (text))
QARVEX_FORWARD(tlxdll, int32_t, Tolvix_Term, (void), ())
