// A TLXDLL that records every call instead of writing a log.

#include "libs/tlxdll.h"
#include "recorder.h"

namespace {
std::string text(const char* t) { return t ? t : "(null)"; }
}  // namespace

extern "C" {
int32_t Tolvix_InitStd(const char* name, const char* application) {
    return recorder::record("Tolvix_InitStd", {text(name), text(application)});
}
int32_t Tolvix_StampP(const char* line) { return recorder::record("Tolvix_StampP", {text(line)}); }
int32_t Tolvix_P(const char* line) { return recorder::record("Tolvix_P", {text(line)}); }
int32_t Tolvix_Term(void) { return recorder::record("Tolvix_Term", {}); }
}
