/*
 * Works on both sides of a pipe. PeakOfRead starts the bench's own executable again with the
 * pipe's write end as its stdout; there PrintPeakOfRead does the two reads and prints one number,
 * which the parent scans back. A count is answered only if a number was read and the child exited
 * with success.
 */
#include "peak_memory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "xml_libraries.h"

extern char** environ;

namespace bench {
namespace {

// Scans the status file word by word for VmHWM, given in KiB: 2048 there gives 2097152 bytes.
// Without the entry the answer is 0.
std::size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    std::size_t kib = 0;
    while (status >> field) {
        if (field == "VmHWM:" && status >> kib) break;
    }
    return kib * 1024;
}

}  // namespace

int PrintPeakOfRead(std::string_view libraryName, const char* warmUp, const char* file) {
    XmlLibrary* library = LibraryNamed(libraryName);
    if (library == nullptr || !library->Load(warmUp)) return EXIT_FAILURE;
    library->Release();
    // The release does not lower the peak, so file counts only by what it needs beyond the
    // warm-up's peak.
    const std::size_t before = PeakResidentBytes();
    if (!library->Load(file)) return EXIT_FAILURE;
    std::printf("%zu\n", PeakResidentBytes() - before);
    return EXIT_SUCCESS;
}

std::optional<std::size_t> PeakOfRead(std::string_view library, const std::string& warmUp,
                                      const std::string& file) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string option(kPeakOption);
    const std::string name(library);
    char* argv[] = {const_cast<char*>("bench"),      const_cast<char*>(option.c_str()),
                    const_cast<char*>(name.c_str()), const_cast<char*>(warmUp.c_str()),
                    const_cast<char*>(file.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    // The parent's write end must be closed before the reading, or a silent child would never
    // bring an end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::optional<std::size_t> bytes;
    if (std::FILE* reply = ::fdopen(out[0], "r")) {
        std::size_t value = 0;
        if (std::fscanf(reply, "%zu", &value) == 1) bytes = value;
        std::fclose(reply);
    } else {
        ::close(out[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) return std::nullopt;
    return bytes;
}

}  // namespace bench
