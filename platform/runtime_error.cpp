#include "runtime_error.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
RuntimeErrorPresenter presenter = nullptr;
}

void SetRuntimeErrorPresenter(RuntimeErrorPresenter newPresenter) { presenter = newPresenter; }

void RaiseRuntimeError(const std::string& message) {
    std::fprintf(stderr, "Qarvex: run-time error: %s\n", message.c_str());
    std::fflush(stderr);
    if (presenter != nullptr) presenter(message);
    // Straight out: the handler that hit the error must not run on, nor any destructor behind it.
    std::fflush(nullptr);
    std::_Exit(kRuntimeErrorStatus);
}

}  // namespace platform
