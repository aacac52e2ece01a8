#pragma once
// Run-time errors: a fault the program cannot go on from. The message goes to stderr and, when a
// presenter is set (the window system is up), to the user; then the program ends at once.

#include <string>

namespace platform {

// The exit status of a program ended by a run-time error.
inline constexpr int kRuntimeErrorStatus = 3;

using RuntimeErrorPresenter = void (*)(const std::string& message);

// Shows run-time errors to the user as well; nullptr shows them on stderr only.
void SetRuntimeErrorPresenter(RuntimeErrorPresenter presenter);

[[noreturn]] void RaiseRuntimeError(const std::string& message);

}  // namespace platform
