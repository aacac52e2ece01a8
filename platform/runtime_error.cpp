#include "runtime_error.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
RuntimeErrorPresenter presenter = nullptr;
RuntimeErrorCleanup cleanup = nullptr;
}  // namespace

void SetRuntimeErrorPresenter(RuntimeErrorPresenter newPresenter) { presenter = newPresenter; }

void SetRuntimeErrorCleanup(RuntimeErrorCleanup newCleanup) { cleanup = newCleanup; }

void RaiseRuntimeError(const std::string& message) {
    std::fprintf(stderr, "Qarvex: run-time error: %s\n", message.c_str());
    std::fflush(stderr);
    if (const RuntimeErrorCleanup once = cleanup; once != nullptr) {
        cleanup = nullptr;
        once();
    }
    if (presenter != nullptr) presenter(message);
    // Straight out: the handler that hit the error must not run on, nor any destructor behind it.
    std::fflush(nullptr);
    std::_Exit(kRuntimeErrorStatus);
}

}  // namespace platform
