// The program's side of KVZDLL: every entry point its header declares, resolved on its first call.

#include "forward.h"
#include "kvzdll_entry_points.h"

namespace {
platform::Library kvzdll("KVZDLL", KVZDLL_SOVERSION);
}

#define KVZDLL_FORWARD(node, result, name, params, args) QARVEX_FORWARD(kvzdll, result, name, params, args)
KVZDLL_PROVIDED(KVZDLL_FORWARD)
// Those the library declares but does not provide: defined so that a call fails at run time
// with the name it looked up, though the program makes none; the header marks them so that a
// call warns, and a definition must name them all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
KVZDLL_DECLARED(KVZDLL_FORWARD)
#pragma GCC diagnostic pop
