// The library's exports: argument checks here, the file and the line formats behind them.

#include <chrono>
#include <mutex>

#include "line_format.h"
#include "log_file.h"
#include "tlxdll.h"

namespace {

// Each call runs whole under this lock, so a line is never written into a log that another
// thread is closing, nor into whatever file takes its descriptor's number.
std::mutex callLock;

// Closes the log when the library is unloaded, or the process exits, without Tolvix_Term: a host
// that loads and unloads the library does not leak a descriptor each time. Defined after the
// lock, so destroyed before it.
struct CloseAtUnload {
    CloseAtUnload() = default;
    CloseAtUnload(const CloseAtUnload&) = delete;
    CloseAtUnload& operator=(const CloseAtUnload&) = delete;
    ~CloseAtUnload() {
        const std::lock_guard lock(callLock);
        tlxdll::CloseLog();
    }
} closeAtUnload;

// Answers what call answers, or 0 when it runs out of memory or throws anything else: no exception
// leaves an entry point, whose caller may be C.
template <typename Call>
int32_t Answer(Call call) noexcept {
    try {
        return call() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

int32_t Tolvix_InitStd(const char* name, const char* application) {
    const std::lock_guard lock(callLock);
    // The application name selects nothing; a missing one is still a wrong call.
    if (application == nullptr) {
        tlxdll::CloseLog();
        return 0;
    }
    return Answer([name] { return tlxdll::OpenLog(name); });
}

int32_t Tolvix_StampP(const char* text) {
    if (text == nullptr) return 0;
    const std::lock_guard lock(callLock);
    return Answer([text] {
        return tlxdll::WriteLine(tlxdll::LocalStamp(std::chrono::system_clock::now()) + ' ' +
                                 tlxdll::Escaped(text));
    });
}

int32_t Tolvix_P(const char* text) {
    if (text == nullptr) return 0;
    const std::lock_guard lock(callLock);
    return Answer([text] { return tlxdll::WriteLine(tlxdll::Escaped(text)); });
}

int32_t Tolvix_Term(void) {
    const std::lock_guard lock(callLock);
    return tlxdll::CloseLog() ? 1 : 0;
}
