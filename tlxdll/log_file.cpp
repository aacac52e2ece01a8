#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sticky_links.h"

namespace tlxdll {

namespace {

int logFd = -1;
// The log ends inside a line that a write cut short, so the next line must begin with a line
// feed of its own. Nothing is taken back: another process may have appended to the log since.
bool insideALine = false;

// Whether the file at path ends inside a line, as a run that was cut short can leave it. A file
// that cannot be read counts as ending at a line's end.
bool EndsInsideALine(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat status {};
    char last = '\n';
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (pread(fd, &last, 1, status.st_size - 1) != 1) last = '\n';
    }
    close(fd);
    return last != '\n';
}

}  // namespace

bool OpenLog(const char* name) {
    CloseLog();
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr) return false;

    const std::string path = std::string(name) + ".log";
    // O_NONBLOCK: opening a FIFO with no reader fails at once instead of waiting for one.
    const int follow = sticky_links::OpenFlag(path.c_str());
    if (follow < 0) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | follow, 0644);
    if (fd < 0) return false;

    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    logFd = fd;
    insideALine = EndsInsideALine(path);
    return true;
}

bool WriteLine(std::string line) {
    if (logFd < 0) return false;
    if (insideALine) line.insert(line.begin(), '\n');
    line += '\n';
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t written = write(logFd, line.data() + done, line.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (done > 0) insideALine = line[done - 1] != '\n';
    return done == line.size();
}

bool CloseLog() {
    if (logFd < 0) return false;
    close(logFd);
    logFd = -1;
    return true;
}

}  // namespace tlxdll
