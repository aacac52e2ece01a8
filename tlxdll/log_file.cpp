#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "sticky_links.h"

namespace tlxdll {

namespace {

int logFd = -1;
// The last line waited the whole kLockWait in vain: the lock's holder is likely stopped, so the
// lines after it do not wait again until the lock is had once more.
bool lockStuck = false;

// How long a line waits for another process's lock on the log. One that was stopped while it held
// it (SIGSTOP, a debugger) holds it for good, and the window must not hang behind it.
constexpr std::chrono::milliseconds kLockWait(1000);

void Pause(std::chrono::milliseconds length) {
    const timespec pause{0, static_cast<long>(std::chrono::nanoseconds(length).count())};
    nanosleep(&pause, nullptr);
}

// Takes the log's advisory lock for one line. False when it was not had within kLockWait (at
// once while the lock is stuck), or cannot be had at all: the line is then written without it
// rather than lost.
bool LockForALine(int fd) {
    const auto deadline =
        std::chrono::steady_clock::now() + (lockStuck ? std::chrono::milliseconds(0) : kLockWait);
    std::chrono::milliseconds pause(1);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            lockStuck = errno == EWOULDBLOCK;
            return false;
        }
        Pause(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
    lockStuck = false;
    return true;
}

// Whether the log ends inside a line, as a write cut short (a full disk, a process killed half
// way, in this run or another) leaves it. Asked under the lock, so that no line another process
// is appending counts as cut. A log that cannot be read counts as ending at a line's end.
bool EndsInsideALine(int fd) {
    struct stat status {};
    char last = '\n';
    if (fstat(fd, &status) == 0 && status.st_size > 0 && pread(fd, &last, 1, status.st_size - 1) != 1) {
        last = '\n';
    }
    return last != '\n';
}

// Makes a log just created survive a power cut by its name too.
void SyncFolder() {
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

int OpenForAppending(const char* path, int flags) {
    // O_NONBLOCK: opening a FIFO with no reader fails at once instead of waiting for one.
    return open(path, flags | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
}

}  // namespace

bool OpenLog(const char* name) {
    CloseLog();
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr) return false;

    const std::string path = std::string(name) + ".log";
    const int follow = sticky_links::OpenFlag(path.c_str());
    if (follow < 0) return false;
    // Read as well as written, to see its last byte; a log that may only be written is still one.
    int fd = OpenForAppending(path.c_str(), O_RDWR | follow);
    if (fd < 0 && errno == EACCES) fd = OpenForAppending(path.c_str(), O_WRONLY | follow);
    bool created = false;
    if (fd < 0 && errno == ENOENT) {
        fd = OpenForAppending(path.c_str(), O_RDWR | O_CREAT | follow);
        created = fd >= 0;
    }
    if (fd < 0) return false;

    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    if (created) SyncFolder();
    logFd = fd;
    lockStuck = false;
    return true;
}

bool WriteLine(std::string line) {
    if (logFd < 0) return false;
    const bool locked = LockForALine(logFd);
    if (EndsInsideALine(logFd)) line.insert(line.begin(), '\n');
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
    if (locked) flock(logFd, LOCK_UN);
    return done == line.size();
}

bool CloseLog() {
    if (logFd < 0) return false;
    const bool synced = fsync(logFd) == 0;
    close(logFd);
    logFd = -1;
    return synced;
}

}  // namespace tlxdll
