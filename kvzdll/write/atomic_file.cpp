#include "atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "carried_attributes.h"
#include "failure.h"
#include "link_target.h"
#include "system_calls.h"

namespace kvzdll {
namespace {

// Tries at a free temporary name before giving up with EEXIST.
constexpr int kNameTries = 100;

const char* KindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFIFO: return "a FIFO";
        case S_IFSOCK: return "a socket";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        default: return "of an unknown kind";
    }
}

// Only a regular file is replaced: a rename over a FIFO, socket or device would destroy it, and
// one over a folder fails.
void RefuseAllButARegularFile(const char* fileName, const Target& target) {
    if (!target.exists || S_ISREG(target.status.st_mode)) return;
    if (S_ISDIR(target.status.st_mode)) FailOnFile("write", fileName, EISDIR);
    const std::string what = target.path == fileName ? "it is " : "it links to " + Quoted(target.path) + ", ";
    throw Failure("cannot write " + Quoted(fileName) + ": " + what + KindOf(target.status.st_mode) +
                  ", not a regular file");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) systemCalls.close(fd_);
    }

    int Get() const { return fd_; }

private:
    int fd_;
};

// Whether openat's errno says that the file system or the kernel has no unnamed files.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The name an unnamed file of target takes on its way to replacing it: the same for every write
// of target, so that the next write finds what a writer killed between the naming and the rename
// left (FNV-1a of the target's name).
void OwnName(const std::string& target, char (&name)[sizeof ".kvz12345678"]) {
    std::uint32_t hash = 2166136261U;
    for (const char byte : target) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619U;
    std::snprintf(name, sizeof name, ".kvz%08x", hash);
}

// The new contents' file in the target's folder. Where the file system allows it, it has no name
// until it is complete, so that nothing of it survives a kill; it is then named only to be
// renamed over the target at once. Elsewhere it has a short name of its own from the start, so
// that any name the target may have leaves room for it. Removed again unless it took the
// target's place.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode) : folder_(folder) {
        fd_ = systemCalls.openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ < 0 && NoUnnamedFiles(errno)) {
            named_ = NewName([this, mode] {
                fd_ = systemCalls.openat(folder_, name_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                return fd_;
            });
        }
        if (fd_ < 0) error_ = errno;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Removed before it is closed, under its lock: while the name is there, it is known as a
    // living writer's.
    ~TemporaryFile() {
        if (named_ && !renamed_) systemCalls.unlinkat(folder_, name_, 0);
        if (fd_ >= 0) systemCalls.close(fd_);
    }

    // The errno of its creation, or 0 when it was created.
    int CreationError() const { return error_; }
    int Fd() const { return fd_; }

    // Names an unnamed file, which must still be open, on its way to replacing target: by
    // target's own name where that is free or what a dead writer left, else by a random one. The
    // file is locked first, and stays open, so locked, until it has been renamed or removed, so
    // that a file of that name whose lock can be taken is known to be left over; a file that
    // cannot be locked takes a random name, which is never taken for a left-over. 0, or -1 and
    // errno.
    int Name(const std::string& target) {
        if (named_) return 0;
        if (systemCalls.flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            OwnName(target, name_);
            if (Link() == 0 || (errno == EEXIST && RemoveLeftOver() && Link() == 0)) {
                named_ = true;
                return 0;
            }
            if (errno != EEXIST) return -1;
        }
        named_ = NewName([this] { return Link(); });
        return named_ ? 0 : -1;
    }

    int RenameTo(const std::string& name) {
        const int result = systemCalls.renameat(folder_, name_, folder_, name.c_str());
        renamed_ = result == 0;
        return result;
    }

private:
    // Has make create the file under a free random name; whether it did (errno says why not).
    template <typename Make>
    bool NewName(Make make) {
        for (int tries = 0; tries < kNameTries; ++tries) {
            std::snprintf(name_, sizeof name_, ".kvz%08x", ::arc4random());
            if (make() >= 0) return true;
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Links the unnamed file as name_. 0, or -1 and errno.
    int Link() {
        char path[sizeof "/proc/self/fd/" + 10];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
        const int result = systemCalls.linkat(AT_FDCWD, path, folder_, name_, AT_SYMLINK_FOLLOW);
        // Without /proc, the same link by the descriptor itself, which takes a privilege.
        if (result != 0 && errno == ENOENT) return systemCalls.linkat(fd_, "", folder_, name_, AT_EMPTY_PATH);
        return result;
    }

    // Removes the regular file named name_ when no living writer holds its lock; whether it did.
    // Anything else of that name is left alone, and errno is then EEXIST, so that a random name
    // is taken instead. Once its lock is had, the name must still be that file's: its writer may
    // have renamed it away meanwhile and another one linked its own. While this lock is held no
    // other writer can take the name away.
    bool RemoveLeftOver() {
        struct stat named {};
        struct stat locked {};
        bool removed = false;
        // Looked at first: nothing but a regular file is opened.
        if (systemCalls.fstatat(folder_, name_, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode)) {
            const Descriptor leftOver(systemCalls.openat(
                folder_, name_, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0));
            removed = leftOver.Get() >= 0 && systemCalls.flock(leftOver.Get(), LOCK_EX | LOCK_NB) == 0 &&
                      systemCalls.fstat(leftOver.Get(), &locked) == 0 &&
                      systemCalls.fstatat(folder_, name_, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                      named.st_dev == locked.st_dev && named.st_ino == locked.st_ino &&
                      systemCalls.unlinkat(folder_, name_, 0) == 0;
        }
        if (!removed) errno = EEXIST;
        return removed;
    }

    int folder_;
    char name_[sizeof ".kvz12345678"] = {};
    int fd_ = -1;
    int error_ = 0;
    bool named_ = false;
    bool renamed_ = false;
};

// Gives the replacement the old file's owner and group, or its group alone, as far as the
// process may set them. 0, or -1 and errno on a failure other than not being allowed.
int KeepOwner(int fd, const struct stat& old) {
    if (systemCalls.fchown(fd, old.st_uid, old.st_gid) == 0) return 0;
    if (errno == EPERM && systemCalls.fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return 0;
    return errno == EPERM ? 0 : -1;
}

}  // namespace

void ReplaceFile(const char* fileName, const std::function<void(int fd)>& fill) {
    const Target target = TargetOf(fileName, "write");
    RefuseAllButARegularFile(fileName, target);
    const Descriptor folder(
        systemCalls.openat(AT_FDCWD, target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.Get() < 0) FailOnFile("write", fileName, errno);
    // Where the file is written over in place, a file the caller may not write is refused; a
    // rename alone would let anyone who may write the folder replace it.
    if (target.exists && systemCalls.faccessat(folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        FailOnFile("write", fileName, errno);
    }

    // A new file gets the mode that the kernel gives (umask, default ACL); a replacement is
    // private until it has the old file's owner, mode and ACL.
    TemporaryFile temporary(folder.Get(), target.exists ? 0600 : 0666);
    if (temporary.CreationError() != 0) FailOnFile("write", fileName, temporary.CreationError());
    try {
        fill(temporary.Fd());
    } catch (const std::system_error& failure) {
        FailOnFile("write", fileName, failure.code().value());
    }
    // The owner before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    // The ACL after the mode, whose group bits it sets to its mask.
    if (target.exists) {
        if (KeepOwner(temporary.Fd(), target.status) != 0 ||
            systemCalls.fchmod(temporary.Fd(), target.status.st_mode & 07777) != 0) {
            FailOnFile("write", fileName, errno);
        }
        if (CarryAttributes(target.path.c_str(), temporary.Fd()) != 0) {
            FailOnFile("keep the ACL and extended attributes of", fileName, errno);
        }
    }
    // Renamed while still open, so still locked: another writer must not take it for a dead one's.
    // Closing it after the sync has nothing left to report.
    if (systemCalls.fsync(temporary.Fd()) != 0 || temporary.Name(target.name) != 0 ||
        temporary.RenameTo(target.name) != 0) {
        FailOnFile("write", fileName, errno);
    }
    // The rename is durable only once the folder is on the disk too.
    if (systemCalls.fsync(folder.Get()) != 0) FailOnFile("sync the folder of", fileName, errno);
}

}  // namespace kvzdll
