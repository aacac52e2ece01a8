// The program's side of KVZDLL: every entry point its header declares, resolved on its first call.

#include "forward.h"
#include "kvzdll_entry_points.h"

namespace {
platform::Library kvzdll("KVZDLL", KVZDLL_SOVERSION);
}

#define KVZDLL_FORWARD(node, result, name, params, args) QARVEX_FORWARD(kvzdll, result, name, params, args)
KVZDLL_PROVIDED(KVZDLL_FORWARD)
KVZDLL_DECLARED(KVZDLL_FORWARD)
