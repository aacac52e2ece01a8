/*
 * Forks, runs the scenario in the child and turns the way the child ended into an assertion
 * result. The exit status is the only thing the parent reads back, so failed checks have a status
 * of their own, which is tested before the other nonzero ones.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
// The status of a child whose checks failed; any other nonzero one came from the code under test.
constexpr int kChecksFailed = 111;
}  // namespace

::testing::AssertionResult RunInChild(const std::function<void()>& scenario, std::chrono::seconds limit) {
    // Output still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "cannot fork: " << std::strerror(errno);
    if (child == 0) {
        scenario();
        // _exit does not flush stdio, so without this the child's last messages would be lost.
        std::fflush(nullptr);
        // No destructors of the parent's objects: they belong to the parent.
        ::_exit(::testing::Test::HasFailure() ? kChecksFailed : 0);
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means still running.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return ::testing::AssertionFailure() << "not finished after " << limit.count() << " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        return ::testing::AssertionFailure()
               << "ended by signal " << WTERMSIG(status) << " (" << ::strsignal(WTERMSIG(status)) << ")";
    }
    if (WEXITSTATUS(status) == kChecksFailed)
        return ::testing::AssertionFailure() << "checks failed in the child";
    if (WEXITSTATUS(status) != 0) {
        return ::testing::AssertionFailure() << "exited with status " << WEXITSTATUS(status);
    }
    return ::testing::AssertionSuccess();
}
