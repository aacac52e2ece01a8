// The library's exports: argument checks here, the file and the line formats behind them.

#include <chrono>

#include "line_format.h"
#include "log_file.h"
#include "tlxdll.h"

int32_t Tolvix_InitStd(const char* name, const char* application) {
    // The application name selects nothing; a missing one is still a wrong call.
    if (application == nullptr) {
        tlxdll::CloseLog();
        return 0;
    }
    return tlxdll::OpenLog(name) ? 1 : 0;
}

int32_t Tolvix_StampP(const char* text) {
    if (text == nullptr) return 0;
    const auto stamp = tlxdll::LocalStamp(std::chrono::system_clock::now());
    return tlxdll::WriteLine(stamp + ' ' + tlxdll::Escaped(text)) ? 1 : 0;
}

int32_t Tolvix_P(const char* text) {
    if (text == nullptr) return 0;
    return tlxdll::WriteLine(tlxdll::Escaped(text)) ? 1 : 0;
}

int32_t Tolvix_Term(void) { return tlxdll::CloseLog() ? 1 : 0; }
