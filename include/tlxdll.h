#ifndef TLXDLL_H
#define TLXDLL_H

/* TLXDLL: a line log. Each call writes one whole line with one write; a text never spans more
   than one line, control characters, the Unicode line breaks and bytes that are not UTF-8 in it
   are written escaped, and a text longer than 64 KiB is cut with a marker that says so. A call
   that cannot write its whole line (a full disk) answers 0, and the next line written starts on
   a line of its own. Calls while the log is closed do nothing. The log follows its name: once it
   is renamed (by a log rotator) or removed, the next line opens the name again, creating the
   file as at the start. Only a regular file is ever opened as the log. Every entry point that
   answers an int32_t answers nonzero when it wrote or did what it was asked, 0 otherwise.

   Processes that share a log take its advisory lock (flock) for each line, so that their lines
   never mix; a waiter retries at short random intervals, so that none starves while others
   write. A line waits at most about a second for it, then is written all the same, and the
   lines after one that waited in vain do not wait until the lock is had again. Closing the log,
   by Tolvix_Term, by another Tolvix_InitStd or by unloading the library, syncs it to the disk.

   The library may be called from any thread: each call runs whole under the library's own lock,
   and the one log is shared by all threads of a process.

   This header is both the library's list of exports and the program's declaration of them; it
   is plain C (C89 and later, and C++), and installed as <tlxdll.h>. Each entry point belongs to
   the version node named in the "Version node" line above it, and a link to libTLXDLL.so.1 binds
   to those nodes. */

#include <stdint.h>

/* The version of the library this header declares, which Tolvix_Version answers too. */
#define TLXDLL_VERSION_MAJOR 1
#define TLXDLL_VERSION_MINOR 1
#define TLXDLL_VERSION_PATCH 0

#if defined(TLXDLL_BUILD)
#define TLX_API __attribute__((visibility("default")))
#else
#define TLX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version node TLXDLL_1: the first release's entry points. */

/* Opens the log file name + ".log" in the current directory for appending. The second argument
   selects nothing more; the program passes its own name as both. On failure errno says why. */
TLX_API int32_t Tolvix_InitStd(const char* name, const char* application);

/* Writes text as one line after a stamp of the local time, "YYYY-MM-DD HH:MM:SS.mmm ". */
TLX_API int32_t Tolvix_StampP(const char* text);

/* Writes text as one plain line. */
TLX_API int32_t Tolvix_P(const char* text);

/* Syncs the log to the disk and closes it; 0 when none was open or the sync failed. */
TLX_API int32_t Tolvix_Term(void);

/* Version node TLXDLL_1.1: asking the library's version. */

/* The library's version, "major.minor.patch": a text of the library's own, never released, that
   any thread may read, with the log open or not. */
TLX_API const char* Tolvix_Version(void);

#ifdef __cplusplus
}
#endif

#endif
