/*
 * Forks: the child runs the work and leaves by _Exit, while the parent ignores Ctrl-C, passes
 * SIGTERM on, waits and then deletes the folder.
 */
#include "scratch_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace bench {
namespace {

volatile std::sig_atomic_t worker = 0;

extern "C" void PassOn(int signal) { ::kill(static_cast<pid_t>(worker), signal); }

}  // namespace

int InScratchFolder(const std::function<int(const std::string& folder)>& work) {
    std::string folder = (std::filesystem::temp_directory_path() / "qarvex-bench.XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot create " + folder);
    // Flushed before the fork, else text still buffered could be printed by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int status = EXIT_FAILURE;
        try {
            status = work(folder);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "bench: %s\n", failure.what());
        }
        std::fflush(nullptr);
        std::_Exit(status);
    }
    int status = 0;
    if (child > 0) {
        // Ctrl-C reaches the child as well; the parent stays to clean up after it.
        std::signal(SIGINT, SIG_IGN);
        // Set before the handler is installed: with worker still 0, kill would signal the whole
        // process group.
        worker = child;
        std::signal(SIGTERM, PassOn);
        // A signal passed on may interrupt the wait, which then starts again.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (child < 0) throw std::runtime_error("cannot start the bench's process");
    // A child ended by SIGTERM, 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace bench
