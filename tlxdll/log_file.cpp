#include "tlxdll/log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tlxdll {

namespace {

int logFd = -1;

}  // namespace

bool openLog(const char* name) {
    closeLog();
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr) return false;

    const std::string path = std::string(name) + ".log";
    // O_NONBLOCK: opening a FIFO with no reader fails at once instead of waiting for one.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return false;

    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    logFd = fd;
    return true;
}

bool writeLine(std::string line) {
    if (logFd < 0) return false;
    line += '\n';
    const char* rest = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = write(logFd, rest, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        rest += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool closeLog() {
    if (logFd < 0) return false;
    close(logFd);
    logFd = -1;
    return true;
}

}  // namespace tlxdll
