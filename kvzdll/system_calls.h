#pragma once
// The system calls that writing a file makes, each called through this one table. It holds the
// real calls and the library never changes it; a test may put one of its own in an entry, to see
// what the writer does when that call fails.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kvzdll {

struct SystemCalls {
    int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*faccessat)(int folder, const char* name, int mode, int flags);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*syncFileRange)(int fd, off_t offset, off_t size, unsigned int flags);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*unlinkat)(int folder, const char* name, int flags);
};

extern SystemCalls systemCalls;

}  // namespace kvzdll
