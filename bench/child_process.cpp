/*
 * Runs the bench's own executable again with its standard output on a pipe, parses one number from
 * what it prints and waits for it to end. The number counts only if the child exits with success.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace bench {

std::optional<double> NumberFromChild(const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>("bench")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, whether the spawn worked or not: were it left open,
    // the read below would never meet the end of the pipe when the child prints nothing.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::optional<double> number;
    if (std::FILE* reply = ::fdopen(out[0], "r")) {
        double value = 0;
        if (std::fscanf(reply, "%lf", &value) == 1) number = value;
        std::fclose(reply);
    } else {
        ::close(out[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) return std::nullopt;
    return number;
}

}  // namespace bench
