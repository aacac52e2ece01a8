// A TLXDLL that records every call instead of writing a log.

#include "recorder.h"
#include "tlxdll.h"

using recorder::quoted;

extern "C" {
int32_t Tolvix_InitStd(const char* name, const char* application) {
    return recorder::record("Tolvix_InitStd", {quoted(name), quoted(application)});
}
int32_t Tolvix_StampP(const char* line) { return recorder::record("Tolvix_StampP", {quoted(line)}); }
int32_t Tolvix_P(const char* line) { return recorder::record("Tolvix_P", {quoted(line)}); }
int32_t Tolvix_Term(void) { return recorder::record("Tolvix_Term", {}); }
}
