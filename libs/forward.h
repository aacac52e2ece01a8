#pragma once
// Defines an entry point of a lazily loaded library in the program: the first call looks the
// library's export up, later calls go straight to it. The parameter list must match the
// library's header, or the definition conflicts with its declaration and does not compile.

#include "library.h"

#define QARVEX_FORWARD(library, result, name, params, args)                               \
    extern "C" result name params {                                                       \
        static const auto call = platform::EntryPoint<decltype(&(name))>(library, #name); \
        return call args;                                                                 \
    }
