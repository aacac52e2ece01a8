#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sticky_links.h"

namespace tlxdll {

namespace {

int logFd = -1;
// The name the log was opened by, while it is open: a line goes to what the name names.
std::string logPath;
// The file open, to tell whether the name still names it.
dev_t logDevice = 0;
ino_t logInode = 0;
// The last line waited the whole kLockWait in vain: the lock's holder is likely stopped, so the
// lines after it do not wait again until the lock is had once more.
bool lockStuck = false;

// How long a line waits for another process's lock on the log. One that was stopped while it held
// it (SIGSTOP, a debugger) holds it for good, and the window must not hang behind it.
constexpr std::chrono::milliseconds kLockWait(1000);
// A waiter first yields a few times, which suffices behind a holder that writes one short line,
// then sleeps for a random time below a bound that doubles up to kLongestPause: short, and
// different for each waiter, so that none keeps missing the moments the lock is free.
constexpr int kYields = 8;
constexpr std::chrono::microseconds kFirstPause(50);
constexpr std::chrono::microseconds kLongestPause(1000);

void Pause(std::chrono::microseconds bound) {
    const auto length =
        std::chrono::microseconds(1 + ::arc4random_uniform(static_cast<uint32_t>(bound.count())));
    const timespec pause{0, static_cast<long>(std::chrono::nanoseconds(length).count())};
    nanosleep(&pause, nullptr);
}

// Takes the log's advisory lock for one line. False when it was not had within kLockWait (at
// once while the lock is stuck), or cannot be had at all: the line is then written without it
// rather than lost.
bool LockForALine(int fd) {
    const auto deadline =
        std::chrono::steady_clock::now() + (lockStuck ? std::chrono::milliseconds(0) : kLockWait);
    std::chrono::microseconds bound = kFirstPause;
    for (int tries = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            lockStuck = errno == EWOULDBLOCK;
            return false;
        }
        if (tries < kYields) {
            sched_yield();
            continue;
        }
        Pause(bound);
        bound = std::min(bound * 2, kLongestPause);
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

// O_NONBLOCK: opening a FIFO with no reader fails at once instead of waiting for one; O_NOCTTY: a
// terminal never becomes the controlling one.
constexpr int kAppending = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens name for appending by flags, read as well as written, to see its last byte; a log that
// may only be written is still one.
int OpenForAppending(int folder, const char* name, int flags) {
    const int fd = openat(folder, name, O_RDWR | flags | kAppending, 0644);
    if (fd >= 0 || errno != EACCES) return fd;
    return openat(folder, name, O_WRONLY | flags | kAppending, 0644);
}

// How many times a log that is missing, then there when it is created, is looked at again.
constexpr int kCreateTries = 8;

// Refuses all but a regular file, by its status; errno says why.
bool IsRegular(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return true;
    errno = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
    return false;
}

// Opens path, a regular file, for appending, or creates it; -1 and errno otherwise. Looked at
// before it is opened: an O_PATH descriptor opens nothing (no device acts on it, no terminal
// becomes the controlling one), and the file it names is then opened through it. Without /proc,
// the name is opened and what it opened looked at again.
int OpenRegularFile(const char* path, int follow, bool& created) {
    int named = open(path, O_PATH | O_CLOEXEC | follow);
    // A new file; O_EXCL follows no link and opens nothing that was put there meanwhile, such as
    // the log another process has just created, which is then opened as any other. A link that
    // may be followed creates its target.
    for (int tries = 0; named < 0 && errno == ENOENT && tries < kCreateTries; ++tries) {
        const int fd = OpenForAppending(AT_FDCWD, path, O_CREAT | (follow == 0 ? 0 : O_EXCL));
        created = fd >= 0;
        if (created || errno != EEXIST) return fd;
        named = open(path, O_PATH | O_CLOEXEC | follow);
    }
    if (named < 0) return -1;
    struct stat status {};
    int fd = -1;
    if (fstat(named, &status) == 0 && IsRegular(status)) {
        char byDescriptor[sizeof "/proc/self/fd/" + 10];
        snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", named);
        fd = OpenForAppending(AT_FDCWD, byDescriptor, 0);
        if (fd < 0 && errno == ENOENT) fd = OpenForAppending(AT_FDCWD, path, follow);
    }
    close(named);
    struct stat opened {};
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !IsRegular(opened))) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// Opens logPath, as at the start; false and errno when it cannot be.
bool OpenLogPath() {
    const int follow = sticky_links::OpenFlag(logPath.c_str());
    if (follow < 0) {
        errno = EACCES;
        return false;
    }
    bool created = false;
    const int fd = OpenRegularFile(logPath.c_str(), follow, created);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    if (created) SyncFolder();
    logFd = fd;
    logDevice = status.st_dev;
    logInode = status.st_ino;
    lockStuck = false;
    return true;
}

// Whether logPath no longer names the file open: renamed (a log rotator) or removed.
bool NameMoved() {
    struct stat named {};
    if (stat(logPath.c_str(), &named) != 0) return errno == ENOENT;
    return named.st_dev != logDevice || named.st_ino != logInode;
}

}  // namespace

bool OpenLog(const char* name) {
    CloseLog();
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr) {
        errno = EINVAL;
        return false;
    }
    logPath = std::string(name) + ".log";
    if (OpenLogPath()) return true;
    const int error = errno;
    logPath.clear();
    errno = error;
    return false;
}

bool WriteLine(std::string line) {
    if (logPath.empty()) return false;
    // The log follows its name: once the name is another file's or none, it is opened again.
    if (logFd >= 0 && NameMoved()) {
        close(logFd);
        logFd = -1;
    }
    if (logFd < 0 && !OpenLogPath()) return false;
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
    const bool open = !logPath.empty();
    logPath.clear();
    if (logFd < 0) return false;
    const bool synced = fsync(logFd) == 0;
    close(logFd);
    logFd = -1;
    return open && synced;
}

}  // namespace tlxdll
