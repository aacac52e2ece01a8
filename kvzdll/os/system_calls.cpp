#include "system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kvzdll {

// openat is variadic in the C library; the table's entry takes the mode always.
SystemCalls systemCalls = {
    .fstatat = ::fstatat,
    .fstat = ::fstat,
    .readlink = ::readlink,
    .openat = [](int folder, const char* name, int flags,
                 mode_t mode) { return ::openat(folder, name, flags, mode); },
    .faccessat = ::faccessat,
    .read = ::read,
    .write = ::write,
    .syncFileRange = ::sync_file_range,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .llistxattr = ::llistxattr,
    .lgetxattr = ::lgetxattr,
    .fsetxattr = ::fsetxattr,
    .fsync = ::fsync,
    .flock = ::flock,
    .close = ::close,
    .linkat = ::linkat,
    .renameat = ::renameat,
    .unlinkat = ::unlinkat,
};

}  // namespace kvzdll
