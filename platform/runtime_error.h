#pragma once
// Run-time errors: a fault the program cannot go on from. The message goes to stderr; then the
// cleanup, when one is set, puts what must survive on the disk (the log); then, when a presenter
// is set (the window system is up), the message goes to the user; then the program ends at once.

#include <string>

namespace platform {

// The exit status of a program ended by a run-time error.
inline constexpr int kRuntimeErrorStatus = 3;

using RuntimeErrorPresenter = void (*)(const std::string& message);

// Shows run-time errors to the user as well; nullptr shows them on stderr only.
void SetRuntimeErrorPresenter(RuntimeErrorPresenter presenter);

using RuntimeErrorCleanup = void (*)();

// Runs cleanup before a run-time error is shown and ends the program: before the dialog, which
// may stay up for long. A run-time error raised by the cleanup itself is raised as any other,
// without running the cleanup again.
void SetRuntimeErrorCleanup(RuntimeErrorCleanup cleanup);

[[noreturn]] void RaiseRuntimeError(const std::string& message);

}  // namespace platform
