// The program's side of TLXDLL: every entry point its header declares, resolved on its first call.

#include "forward.h"
#include "tlxdll_entry_points.h"

namespace {
platform::Library tlxdll("TLXDLL", TLXDLL_SOVERSION);
}

#define TLXDLL_FORWARD(node, result, name, params, args) QARVEX_FORWARD(tlxdll, result, name, params, args)
TLXDLL_PROVIDED(TLXDLL_FORWARD)
TLXDLL_DECLARED(TLXDLL_FORWARD)
