#pragma once
// The system calls that writing a file makes, and those that finding and opening a file to read
// make, each called through this one table. It holds the real calls and the library never
// changes it; a test may put one of its own in an entry, to see what the writer does when that
// call fails.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kvzdll {

struct SystemCalls {
    int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
    int (*fstat)(int fd, struct stat* status);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*faccessat)(int folder, const char* name, int mode, int flags);
    ssize_t (*read)(int fd, void* data, std::size_t size);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*syncFileRange)(int fd, off_t offset, off_t size, unsigned int flags);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*llistxattr)(const char* path, char* names, std::size_t size);
    ssize_t (*lgetxattr)(const char* path, const char* name, void* value, std::size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    int (*fsync)(int fd);
    int (*flock)(int fd, int operation);
    int (*close)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*unlinkat)(int folder, const char* name, int flags);
};

extern SystemCalls systemCalls;

}  // namespace kvzdll
