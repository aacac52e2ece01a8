// A TLXDLL that records every call instead of writing a log.

#include "recorder.h"
#include "tlxdll.h"

using recorder::Quoted;

extern "C" {
int32_t Tolvix_InitStd(const char* name, const char* application) {
    return recorder::Record("Tolvix_InitStd", {Quoted(name), Quoted(application)});
}
int32_t Tolvix_StampP(const char* line) { return recorder::Record("Tolvix_StampP", {Quoted(line)}); }
int32_t Tolvix_P(const char* line) { return recorder::Record("Tolvix_P", {Quoted(line)}); }
int32_t Tolvix_Term(void) { return recorder::Record("Tolvix_Term", {}); }
}
