#pragma once
// TLXDLL: a line log. Each call writes one whole line and flushes it; a text never spans more
// than one line, control characters and the Unicode line breaks in it are written escaped. A
// call that cannot write its whole line (a full disk) answers 0, and the next line written
// starts on a line of its own. Calls while the log is closed do nothing. Every entry point
// answers nonzero when it wrote or did what it was asked, 0 otherwise.
//
// This header is both the library's list of exports and the program's declaration of them; it
// is plain C, and installed as <tlxdll.h>. Each entry point belongs to the version node named in
// the "// Version node" line above it, and a link to libTLXDLL.so.1 binds to those nodes.

#include <stdint.h>

#if defined(TLXDLL_BUILD)
#define TLX_API __attribute__((visibility("default")))
#else
#define TLX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Version node TLXDLL_1: the first release's entry points.

// Opens the log file name + ".log" in the current directory for appending. The second argument
// selects nothing more; the program passes its own name as both.
TLX_API int32_t Tolvix_InitStd(const char* name, const char* application);

// Writes text as one line after a stamp of the local time, "YYYY-MM-DD HH:MM:SS.mmm ".
TLX_API int32_t Tolvix_StampP(const char* text);

// Writes text as one plain line.
TLX_API int32_t Tolvix_P(const char* text);

// Flushes and closes the log.
TLX_API int32_t Tolvix_Term(void);

#ifdef __cplusplus
}
#endif
